// The checks of names: punctuation and terminals without a symbol, Pascal identifiers, names
// that clash because Pascal ignores case, the program name.

#include "Checker.h"

#include "platform/text/TextCodec.h"
#include "reader/CharSets.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace bramol::checks {

std::string Upper(std::string_view Text) {
  std::string out(Text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Capitalized(std::string_view Text) {
  std::string out(Text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  return out;
}

bool IsPascalIdentifier(std::string_view Text) {
  if (Text.empty()) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(Text[0]) && Text[0] != '_') return false;
  return std::all_of(Text.begin(), Text.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

namespace {

// The words Free Pascal refuses as a program name in its Turbo Pascal mode, upper case.
bool IsReservedWord(std::string_view UpperText) {
  static const std::unordered_set<std::string_view> Words = {"AND",
                                                             "ARRAY",
                                                             "ASM",
                                                             "BEGIN",
                                                             "CASE",
                                                             "CONST",
                                                             "CONSTRUCTOR",
                                                             "DESTRUCTOR",
                                                             "DIV",
                                                             "DO",
                                                             "DOWNTO",
                                                             "ELSE",
                                                             "END",
                                                             "FILE",
                                                             "FOR",
                                                             "FUNCTION",
                                                             "GOTO",
                                                             "IF",
                                                             "IMPLEMENTATION",
                                                             "IN",
                                                             "INHERITED",
                                                             "INTERFACE",
                                                             "LABEL",
                                                             "MOD",
                                                             "NIL",
                                                             "NOT",
                                                             "OBJECT",
                                                             "OF",
                                                             "OR",
                                                             "PACKED",
                                                             "PROCEDURE",
                                                             "PROGRAM",
                                                             "RECORD",
                                                             "REPEAT",
                                                             "SET",
                                                             "SHL",
                                                             "SHR",
                                                             "STRING",
                                                             "THEN",
                                                             "TO",
                                                             "TYPE",
                                                             "UNIT",
                                                             "UNTIL",
                                                             "USES",
                                                             "VAR",
                                                             "WHILE",
                                                             "WITH",
                                                             "XOR",
                                                             "LIBRARY",
                                                             "EXPORTS",
                                                             "THREADVAR",
                                                             "RESOURCESTRING",
                                                             "OTHERWISE"};
  return Words.count(UpperText) != 0;
}

// The identifiers every generated file declares or uses, besides the symbols and procedures.
constexpr std::array<std::string_view, 12> FixedIdentifiers = {
    "TString80",  "TSymbol",    "UnknownSymbol", "EndSymbol", "TypeSymbole", "SymbolType",
    "ReadSymbol", "PrintError", "PError",        "Writeln",   "System",      "Interprete"};

} // namespace

bool IsPunctuation(const String80& Name) {
  return !Name.empty() && PunctChars.Contains(Name.First());
}

bool IsKeyWord(const TRuleNode& Node) {
  const unsigned char c = Node.Name.First();
  return Node.IsTerminal && !Node.IsMeta && c >= 'A' && c <= 'Z';
}

std::string Shown(std::string_view Name) {
  const unsigned char c = Name.empty() ? 0 : static_cast<unsigned char>(Name[0]);
  if (c >= 'A' && c <= 'Z' && IsPascalIdentifier(Name)) return std::string(Name);
  return "'" + std::string(Name) + "'";
}

// The punctuation entry that names a punctuation text: the first whose text contains it.
const TPunctEntry* TChecker::PunctFor(const String80& Name) const {
  if (!Document.PunctTable) return nullptr;
  return Document.PunctTable->FirstThat(
      [&](const TPunctEntry& e) { return e.Punct.view().find(Name.view()) != std::string::npos; });
}

// The definitions of the punctuation table; what they define is kept in DefinedPunctuation.
void TChecker::CheckPunctuation() {
  if (!Document.PunctTable) return;
  Document.PunctTable->ForEach([&](const TPunctEntry& e) {
    const std::string text = e.Punct.str();
    if (!IsPascalIdentifier("Symb" + e.Name.str()))
      Warn(e.SourcePos, "Ponctuation " + Shown(text) + " is named " + e.Name.str() + ": Symb" +
                            e.Name.str() + " is not a Pascal identifier");
    if (!DefinedPunctuation.Insert(e.Punct.view(), 0).second) {
      Warn(e.SourcePos, "Ponctuation " + Shown(text) + " defined twice: the first is used");
      return;
    }
    // The writer names a punctuation after the first definition that contains it.
    const TPunctEntry* named = PunctFor(String80(text));
    if (named && named != &e)
      Warn(e.SourcePos, "Ponctuation " + Shown(text) + " takes the symbol Symb" +
                            named->Name.str() + " of " + Shown(named->Punct.view()) +
                            ", defined before it: define " + Shown(text) + " first");
  });
}

// The quoted terminals, each at its first place in one walk of the tree: those that are
// neither key words nor punctuation get no member of TSymbol; a punctuation that has no
// definition of its own but one that contains it takes that one's symbol.
void TChecker::CheckTerminals() {
  TNameTable<false> seen;
  ForEachNode([&](const TRuleNode& n) {
    if (!n.IsTerminal || n.IsMeta || n.IsRule) return;
    if (IsPunctuation(n.Name)) {
      if (Document.PunctTable) CheckUndefinedPunctuation(n, seen);
      return;
    }
    if (IsKeyWord(n) || !seen.Insert(n.Name.view(), 0).second) return;
    Warn(n.SourcePos, "Terminal " + Shown(n.Name) +
                          " gets no symbol: only key words (a capital first letter) and "
                          "ponctuation have one");
  });
}

void TChecker::CheckUndefinedPunctuation(const TRuleNode& Node, TNameTable<false>& Seen) {
  if (!Seen.Insert(Node.Name.view(), 0).second) return;
  if (DefinedPunctuation.Find(Node.Name.view()) >= 0) return;
  const TPunctEntry* named = PunctFor(Node.Name);
  if (named)
    Warn(Node.SourcePos, "Terminal " + Shown(Node.Name) + " takes the symbol Symb" +
                             named->Name.str() + " of " + Shown(named->Punct.view()) +
                             ", which contains it: define " + Shown(Node.Name) + " before it");
}

std::string TChecker::TName::What() const {
  switch (Kind) {
  case TNameKind::Punctuation:
    return "Ponctuation " + Shown(Source);
  case TNameKind::KeyWord:
    return "Key word " + Shown(Source);
  case TNameKind::Rule:
    break;
  }
  return "Rule " + std::string(Source);
}

// The terminal of a name, made when new; its first place is the smallest of those given.
// Those of the rule bodies are the analysis's, the others are added to them.
void TChecker::TerminalNamed(std::string_view Name, TSourcePos Pos) {
  if (const int known = D.TerminalOf.Find(Name); known >= 0) {
    TSourcePos& first = TerminalFirst[static_cast<std::size_t>(known)];
    first = std::min(first, Pos);
    return;
  }
  const auto [index, added] = ExtraByName.Insert(Name, static_cast<int>(Extra.size()));
  if (added) {
    Extra.push_back({Name, Pos});
    return;
  }
  TTerminal& known = Extra[static_cast<std::size_t>(index)];
  known.First = std::min(known.First, Pos);
}

// The members of TSymbol in the order of the enumeration: punctuation, then key words.
const std::vector<TChecker::TName>& TChecker::Members() {
  if (MembersKnown) return MemberNames;
  MembersKnown = true;
  std::vector<TName>& members = MemberNames;
  TerminalFirst.reserve(D.Terminals.size());
  for (const TData::TTerminal& t : D.Terminals) TerminalFirst.push_back(t.First);
  if (Document.PunctTable)
    Document.PunctTable->ForEach([&](const TPunctEntry& e) {
      members.push_back(
          {"Symb" + e.Name.str(), TNameKind::Punctuation, e.Punct.view(), e.SourcePos});
    });
  // rules with a capital initial are key words too, though only their uses were met
  for (const TRuleFacts& r : Rules)
    if (IsKeyWord(*r.Node)) TerminalNamed(r.Node->Name.view(), r.Node->SourcePos);
  // and so are those of a rule's second definition, which is never flattened
  for (const TRuleNode* d : D.Duplicates)
    ForEachNodeFrom(d, [&](const TRuleNode& n) {
      if (IsKeyWord(n) && D.TerminalOf.Find(n.Name.view()) < 0 &&
          ExtraByName.Find(n.Name.view()) < 0)
        TerminalNamed(n.Name.view(), n.SourcePos);
    });
  // the key words by their numbers: the analysis's terminals, then the others (Extra)
  const std::size_t known = D.Terminals.size();
  const auto name = [&](std::uint32_t K) {
    return K < known ? D.Terminals[K].Name : Extra[K - known].Name;
  };
  std::vector<std::uint32_t> order;
  for (std::size_t k = 0; k < known + Extra.size(); ++k) {
    Step();
    const std::string_view n = name(static_cast<std::uint32_t>(k));
    const unsigned char c = n.empty() ? 0 : static_cast<unsigned char>(n[0]);
    if (c >= 'A' && c <= 'Z') order.push_back(static_cast<std::uint32_t>(k));
  }
  // the order of CompareKeyWords: byte by byte, unsigned, a prefix first (the names differ)
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    Step();
    return name(a) < name(b);
  });
  members.reserve(members.size() + order.size());
  for (const std::uint32_t k : order) {
    Step();
    const std::string_view n = name(k);
    members.push_back({"Symb" + Capitalized(n), TNameKind::KeyWord, n,
                       k < known ? TerminalFirst[k] : Extra[k - known].First});
  }
  return members;
}

// Names that Pascal takes for one, since it ignores case: the later one is reported.
void TChecker::CheckClashes(std::vector<const TName*> Names, const char* Kind) {
  std::stable_sort(Names.begin(), Names.end(), [&](const TName* a, const TName* b) {
    Step();
    return a->Pos < b->Pos;
  });
  // the number of each name: 0 for the fixed identifiers, the place in Names + 1 for others
  TNameTable<true> byName(FixedIdentifiers.size() + Names.size());
  for (const std::string_view fixed : FixedIdentifiers) byName.Insert(fixed, 0);
  for (std::size_t i = 0; i < Names.size(); ++i) {
    Step();
    const TName* n = Names[i];
    const auto [known, added] = byName.Insert(n->Pascal, static_cast<int>(i) + 1);
    if (added) continue;
    if (known > 0)
      Warn(n->Pos, n->What() + " gives the " + Kind + " " + n->Pascal + ", like " +
                       Names[static_cast<std::size_t>(known) - 1]->What() +
                       ": Pascal ignores case");
    else
      Warn(n->Pos, n->What() + " gives the " + Kind + " " + n->Pascal +
                       ", a name the generated code uses already");
  }
}

void TChecker::CheckSymbolNames() {
  const std::vector<TName>& members = Members();
  for (const TName& m : members)
    if (Step(), m.Kind == TNameKind::KeyWord && !IsPascalIdentifier(m.Pascal))
      Warn(m.Pos,
           m.What() + " gives the symbol " + m.Pascal + ", which is not a Pascal identifier");
  // a punctuation defined twice is reported as such
  TNameTable<false> texts;
  std::vector<const TName*> distinct;
  distinct.reserve(members.size());
  for (const TName& m : members)
    if (Step(), m.Kind != TNameKind::Punctuation || texts.Insert(m.Source, 0).second)
      distinct.push_back(&m);
  CheckClashes(std::move(distinct), "symbol");
}

void TChecker::CheckProcedureNames() {
  std::vector<TName> names;
  names.reserve(Rules.size());
  for (std::size_t r = 0; r < Rules.size(); ++r) {
    Step();
    if (!HasProcedure(r)) continue;
    const TRuleNode& node = *Rules[r].Node;
    const std::string name = ProcedureName(node);
    if (!IsPascalIdentifier(name)) {
      Warn(node.SourcePos, "Rule " + node.Name.str() + " gives the procedure " + name +
                               ", which is not a Pascal identifier");
      continue;
    }
    names.push_back({name, TNameKind::Rule, node.Name.view(), node.SourcePos});
  }
  std::vector<const TName*> pointers;
  pointers.reserve(names.size());
  for (const TName& n : names) pointers.push_back(&n);
  CheckClashes(std::move(pointers), "procedure");
}

void TChecker::CheckProgramName() {
  const std::string name(Output.ProgramName);
  const std::string kind = Output.Unit ? "Unit name " : "Program name ";
  if (!IsPascalIdentifier(name)) {
    // Messages are code page 437 texts; a name written for a UTF-8 file is UTF-8.
    const std::string shown =
        Document.OutputAsUtf8() ? platform::Cp437FromUtf8OrEmpty(name) : name;
    Warn(NoSourcePos, (shown.empty() ? kind : kind + shown + " ") +
                          "(the grammar file's name) is not a Pascal identifier");
    return;
  }
  const std::string upper = Upper(name);
  if (IsReservedWord(upper)) {
    Warn(NoSourcePos, kind + name + " (the grammar file's name) is a reserved word of Pascal");
    return;
  }
  const auto clash = [&](std::string_view Taken) {
    if (Upper(Taken) != upper) return false;
    Warn(NoSourcePos, kind + name + " (the grammar file's name) is also the identifier " +
                          std::string(Taken) + " of the generated code: Pascal ignores case");
    return true;
  };
  for (const std::string_view fixed : FixedIdentifiers)
    if (clash(fixed)) return;
  if (Output.Unit && clash("Crt")) return;
  for (const TName& m : Members())
    if (m.Pascal.size() == name.size() && clash(m.Pascal)) return;
  // in a program the procedures of the rules stand in the program's own scope
  if (!Output.Unit)
    for (std::size_t r = 0; r < Rules.size(); ++r)
      if (Rules[r].Node->Name.size() + 7 == name.size() && HasProcedure(r) &&
          clash(ProcedureName(*Rules[r].Node)))
        return;
}

} // namespace bramol::checks
