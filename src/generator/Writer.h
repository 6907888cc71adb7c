#pragma once
// The writer of the Pascal parser skeleton: its contexts, the line writer, symbol naming, and
// the steps that write the skeleton, the rule procedures, the alternatives and the groups.

#include "generator/OutputSink.h"
#include "model/GrammarDocument.h"
#include "model/RuleTree.h"
#include "model/ShortString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bramol {

// The identifiers the generated text uses, in table order.
struct TGeneratedIdentifiers {
  const char* SymbolTypeName = "TSymbol";
  const char* UnknownSymbol = "UnknownSymbol";
  const char* SymbolType = "SymbolType";
  const char* ReadSymbol = "ReadSymbol";
  const char* PrintError = "PrintError";
  const char* PError = "PError";
  const char* Expected = "Expected";
  const char* Process = "Process";
  const char* ReadSymbolAfter = "Read Symbol After";
  const char* EndSymbol = "EndSymbol";
};
inline constexpr TGeneratedIdentifiers GeneratedIdentifiers{};

// The state of one WriteParser run.
struct WriterContext {
  TGrammarDocument* Document = nullptr;
  TOutputSink* OutputFile = nullptr;
  String255 ProgramName; // in the output's own encoding
  bool BlankLinePending = false;

  // What went to OutputFile so far: at its size limit the whole walk stops.
  std::uint64_t BytesWritten = 0;
  // The line being put together, kept from one line to the next so that a line costs no memory
  // of its own.
  std::string LineText;

  // Whether while conditions may use a Pascal set: a set holds at most 256 members.
  bool SetsHoldSymbols = true;
  // The first-set collection of the group being written.
  std::unordered_set<std::string> VisitedNames;
  std::string FirstSetText;
  int FirstSetCount = 0;
  // Punctuation found by text, and rules by their leading terminal, remembered for the run.
  struct TTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view Text) const {
      return std::hash<std::string_view>{}(Text);
    }
  };
  std::unordered_map<std::string, const struct TPunctEntry*, TTextHash, std::equal_to<>>
      PunctByText;
  std::unordered_map<const TRuleNode*, const TRuleNode*> LeadingByRule;
};

// What a chain of alternatives is the body of; a group's content ends at its closing bracket.
enum class TBodyKind : std::uint8_t { RuleBody, OptionalGroup, RepeatedGroup };

// The bracket that ends the first alternative of a group's content; 0 for a rule body, which
// runs to the end of its chain.
constexpr char CloserOf(TBodyKind Kind) {
  switch (Kind) {
  case TBodyKind::OptionalGroup:
    return ']';
  case TBodyKind::RepeatedGroup:
    return '}';
  case TBodyKind::RuleBody:
    break;
  }
  return 0;
}

constexpr bool IsGroupContent(TBodyKind Kind) {
  return Kind != TBodyKind::RuleBody;
}

// The state of one rule procedure while it is written, within the run it belongs to.
struct RuleContext {
  explicit RuleContext(WriterContext& Run) : Writer(Run) {}

  WriterContext& Writer;
  TRuleNode* Node = nullptr;
  std::int32_t Level = 0;
  std::int32_t OpenTests = 0;
  std::int32_t AltIndent = 0;
  std::int32_t CaseIndent = 0;
  std::int32_t OptionalTests = 0;
  // The terminal of each open test, innermost last; grows as deep as the tests nest.
  std::vector<String80> OpenTestNames;
};

// WriteLine: one line, indented by the rule context, after a pending empty line.
void WriteLine(const RuleContext& Rule, std::string_view Line);
// A skeleton line: column 1, no pending empty line.
void WriteRaw(WriterContext& Writer, std::string_view Line);

// CapitalizeFirst: S with a first 'a'..'z' made upper case.
String255 CapitalizeFirst(std::string_view S);
// ResolveSymbolName: a rule or key word name as it is, a punctuation by its symbol name.
String80 ResolveSymbolName(WriterContext& Writer, std::string_view Symbol,
                           const TRuleNode* Where = nullptr);

// Pascal texts: a string literal's content with its quotes doubled, and a comment that
// holds Text whatever characters it has.
std::string PascalString(std::string_view Text);
std::string PascalComment(std::string_view Text);

// The steps of the writer.
// ProgramName is written as it is, in the output's own encoding (it comes from a file name).
void WriteParser(TGrammarDocument& Document, TOutputSink& OutputFile, std::string_view ProgramName);
void WriteRuleProcedure(WriterContext& Writer, TRuleNode* Head, std::int32_t Level);
void WriteAlternatives(RuleContext& Rule, TRuleNode* First, TBodyKind BodyKind);
const TRuleNode* LeadingTerminal(WriterContext& Writer, TRuleNode* Node);
void FirstSymbols(WriterContext& Writer, TRuleNode* Node);
std::string FirstSetTest(const WriterContext& Writer);
std::string WhileCondition(const WriterContext& Writer);
void WriteSequence(RuleContext& Rule, TRuleNode* First, bool Single, TBodyKind BodyKind);

} // namespace bramol
