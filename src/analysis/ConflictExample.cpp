/*
 * Requests are stored under a position and message text, and become a note only when NoteFor is
 * called with the same pair. That lookup runs a search over the grammar for the terminals leading
 * up to the conflict, then formats them with a dot before the symbol.
 */
#include "analysis/ConflictExample.h"

#include <algorithm>
#include <vector>

namespace bramol {

namespace {

// The middle dot of code page 437.
constexpr char MiddleDot = '\xFA';

bool IsIdentifier(std::string_view Text) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return !Text.empty() && (letter(Text[0]) || Text[0] == '_') &&
         std::all_of(Text.begin(), Text.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

// A terminal as the user wrote it: key words bare, everything else quoted.
std::string ShownTerminal(std::string_view Name) {
  const unsigned char c = Name.empty() ? 0 : static_cast<unsigned char>(Name[0]);
  // SELECT and Select stay bare, while select, _X and A+ are quoted; an empty name gives c = 0 and
  // comes out as two quotes.
  if (c >= 'A' && c <= 'Z' && IsIdentifier(Name)) return std::string(Name);
  return "'" + std::string(Name) + "'";
}

} // namespace

std::string ExampleNote(const std::vector<const TRuleNode*>& Prefix, std::string_view Symbol) {
  std::string note = "example: ";
  for (const TRuleNode* t : Prefix) note += ShownTerminal(t->Name.view()) + " ";
  // Symbol follows the dot unquoted, so the caller passes it in its display form.
  note += MiddleDot;
  note += " ";
  note += Symbol;
  return note;
}

std::string NeverEndsText(const TRuleNode& Rule) {
  return "Rule " + Rule.Name.str() + " never ends: every sentence of it contains " +
         Rule.Name.str() + " again";
}

std::string TConflictExamples::Key(TSourcePos Pos, const std::string& Text) {
  // The number ends at the first colon, so different pairs never share a key, even when Text holds
  // colons.
  return std::to_string(Pos) + ":" + Text;
}

void TConflictExamples::AskForChoice(TSourcePos Pos, const std::string& Text,
                                     const TRuleNode* FirstHead, std::string Symbol) {
  // The first request for a key wins. The empty IsSymbol marks it as a choice, which NoteFor
  // tests.
  Requests.try_emplace(Key(Pos, Text), TRequest{FirstHead, std::move(Symbol), {}});
}

void TConflictExamples::AskForGroup(TSourcePos Pos, const std::string& Text,
                                    const TRuleNode* Opener, std::string Symbol,
                                    TSymbolTest IsSymbol) {
  Requests.try_emplace(Key(Pos, Text), TRequest{Opener, std::move(Symbol), std::move(IsSymbol)});
}

const TShortest& TConflictExamples::Shortest() const {
  // Built on first use, then reused by later lookups.
  if (!Grammar) Grammar = std::make_unique<TShortest>(RuleList);
  return *Grammar;
}

std::string TConflictExamples::NoteFor(TSourcePos Pos, const std::string& Text) const {
  const auto at = Requests.find(Key(Pos, Text));
  // Returning here also avoids building the grammar data.
  if (at == Requests.end() || !at->second.Node) return {};
  const TRequest& r = at->second;
  std::vector<const TRuleNode*> prefix;
  const bool found =
      r.IsSymbol ? Shortest().PrefixPastGroup(r.Node, r.Symbol, r.IsSymbol, MaxExampleWork, prefix)
                 : Shortest().Prefix(r.Node, MaxExampleWork, prefix);
  return found ? ExampleNote(prefix, r.Symbol) : std::string();
}

} // namespace bramol
