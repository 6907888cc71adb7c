// Grammar checks: LL(1) conflicts and left recursion, Pascal names that clash or are no
// identifiers, terminals without a symbol, rules defined twice or never used, procedures
// nested too deep.
//
// The rule tree is first flattened into choices, sequences and elements, so that every
// analysis runs in loops over arrays and no grammar, however deep, exhausts the stack.

#include "generator/GrammarChecks.h"

#include "analysis/ConflictExample.h"

#include "generator/Writer.h"
#include "model/GenerationState.h"
#include "platform/text/TextCodec.h"
#include "reader/CharSets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <iterator>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace bramol {

namespace {

// ---- Sets of symbols: sorted vectors of symbol numbers (first sets are small) ----

using TSymbolSet = std::vector<int>;

// Adds From to Into; true when Into grew. The union is merged in place, from the back.
bool Unite(TSymbolSet& Into, const TSymbolSet& From) {
  std::size_t fresh = 0;
  for (auto a = Into.cbegin(), b = From.cbegin(); b != From.cend();) {
    if (a == Into.cend() || *b < *a) {
      ++fresh;
      ++b;
    } else if (*a < *b) {
      ++a;
    } else {
      ++a;
      ++b;
    }
  }
  if (fresh == 0) return false;
  std::size_t i = Into.size(), j = From.size(), w = Into.size() + fresh;
  Into.resize(w);
  while (j > 0) {
    if (i > 0 && Into[i - 1] >= From[j - 1]) {
      if (Into[i - 1] == From[j - 1]) --j;
      Into[--w] = Into[--i];
    } else {
      Into[--w] = From[--j];
    }
  }
  return true;
}

// The first symbol the two sets share, or -1.
int FirstCommon(const TSymbolSet& A, const TSymbolSet& B) {
  auto a = A.begin(), b = B.begin();
  while (a != A.end() && b != B.end()) {
    if (*a < *b)
      ++a;
    else if (*b < *a)
      ++b;
    else
      return *a;
  }
  return -1;
}

// ---- Tables of names ----

// Names to numbers in one array, probed in place: no allocation per name, and the names are
// views of texts that outlive the table. With FoldCase, letters of either case are one name.
template <bool FoldCase> class TNameTable {
public:
  explicit TNameTable(std::size_t Expected = 0) { Resize(Expected); }

  // The number of Name, or -1.
  int Find(std::string_view Name) const {
    const std::uint32_t h = Hash(Name);
    for (std::size_t i = h & Mask;; i = (i + 1) & Mask) {
      const TSlot& slot = Slots[i];
      if (slot.Value < 0) return -1;
      if (slot.Hash == h && Same(slot.Name, Name)) return slot.Value;
    }
  }

  // The number of Name, Value when it was new (then true).
  std::pair<int, bool> Insert(std::string_view Name, int Value) {
    if ((Count + 1) * 4 > Slots.size() * 3) Resize(Count + 1);
    const std::uint32_t h = Hash(Name);
    for (std::size_t i = h & Mask;; i = (i + 1) & Mask) {
      TSlot& slot = Slots[i];
      if (slot.Value < 0) {
        slot = {Name, h, Value};
        ++Count;
        return {Value, true};
      }
      if (slot.Hash == h && Same(slot.Name, Name)) return {slot.Value, false};
    }
  }

private:
  struct TSlot {
    std::string_view Name;
    std::uint32_t Hash = 0;
    int Value = -1;
  };

  static unsigned char Fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return FoldCase && u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 32) : u;
  }
  static std::uint32_t Hash(std::string_view Text) {
    std::uint64_t h = 14695981039346656037u;
    for (char c : Text) h = (h ^ Fold(c)) * 1099511628211u;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
  static bool Same(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    if constexpr (!FoldCase) return A == B;
    for (std::size_t i = 0; i < A.size(); ++i)
      if (Fold(A[i]) != Fold(B[i])) return false;
    return true;
  }

  // Room for Wanted names with a quarter of the slots free, the present ones placed anew.
  void Resize(std::size_t Wanted) {
    std::size_t size = 16;
    while (size * 3 < Wanted * 4 + 4) size *= 2;
    std::vector<TSlot> old = std::exchange(Slots, std::vector<TSlot>(size));
    Mask = size - 1;
    Count = 0;
    for (const TSlot& slot : old)
      if (slot.Value >= 0) {
        std::size_t i = slot.Hash & Mask;
        while (Slots[i].Value >= 0) i = (i + 1) & Mask;
        Slots[i] = slot;
        ++Count;
      }
  }

  std::vector<TSlot> Slots;
  std::size_t Mask = 0;
  std::size_t Count = 0;
};

// ---- Pascal names ----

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

bool IsPunctuation(const String80& Name) {
  return !Name.empty() && PunctChars.Contains(Name.First());
}

bool IsKeyWord(const TRuleNode& Node) {
  const unsigned char c = Node.Name.First();
  return Node.IsTerminal && !Node.IsMeta && c >= 'A' && c <= 'Z';
}

// A terminal as the user wrote it: key words bare, everything else quoted.
std::string Shown(std::string_view Name) {
  const unsigned char c = Name.empty() ? 0 : static_cast<unsigned char>(Name[0]);
  if (c >= 'A' && c <= 'Z' && IsPascalIdentifier(Name)) return std::string(Name);
  return "'" + std::string(Name) + "'";
}

// ---- Stopping ----

// Counts the steps of the checks' work and polls, every StopPollSteps of them, whether the
// generation is to stop: the checks then end there (they run on the caller's stack, from which
// TGenerationStopped is always thrown). The count is a word of its own, not the generation
// state's, so that the loops that count keep what they walk in registers.
class TStepCounter {
public:
  void operator()(std::size_t Steps = 1) {
    Taken += Steps;
    if (Taken >= StopPollSteps) Poll();
  }

private:
  void Poll() {
    Taken = 0;
    StopWalk(StopPollSteps);
  }
  std::size_t Taken = 0;
};

// The steps a union of sets costs, for sets of Size members.
std::uint32_t SetSteps(std::size_t Size) {
  return 1 + static_cast<std::uint32_t>(std::min<std::size_t>(Size / 32, StopPollSteps));
}

// ---- The flattened grammar ----

enum class TElementKind : std::uint8_t { Terminal, RuleUse, Group };

struct TElement {
  const TRuleNode* Node = nullptr;
  int Symbol = -1; // Terminal
  int Rule = -1;   // RuleUse: the rule's number, -1 when no rule has the name
  int Choice = -1; // Group: its content
  TElementKind Kind = TElementKind::Terminal;
  bool Repeated = false;
};

// The elements of a sequence and the sequences of a choice are numbers kept in one array
// each, a run of it per sequence or choice.
struct TSequence {
  std::span<const int> Elements;
  int Choice = -1;
  const TRuleNode* Head = nullptr;
  bool Nullable = false;
  TSymbolSet First;
};

struct TChoice {
  std::span<const int> Sequences;
  int Rule = -1;
  bool Nullable = false;
  TSymbolSet First;
};

struct TRuleInfo {
  const TRuleNode* Node = nullptr;
  int Choice = -1;
  bool Reachable = false;
};

struct TTerminal {
  std::string_view Name;
  int Symbol = -1;
  TSourcePos First = NoSourcePos;
};

class TChecker {
public:
  TChecker(const TGrammarDocument& Document, const TRuleNode* RuleList,
           const TCheckedOutput& Output)
      : Document(Document), RuleList(RuleList), Output(Output), Examples(RuleList) {}

  std::vector<TGrammarWarning> Run() {
    CollectRules();
    // the one walk of every node, which tells how many there are to flatten
    CheckPunctuation();
    const std::size_t nodes = CheckTerminals();
    Flatten(nodes);
    LayOutRuns();
    ComputeFirstSets();
    MarkReachable();
    CheckRuleDefinitions();
    CheckSymbolNames();
    CheckProcedureNames();
    CheckProgramName();
    CheckNesting();
    CheckLeftRecursion();
    for (const TRuleNode* r : Examples.Shortest().NeverEnding())
      Warn(r->SourcePos, NeverEndsText(*r));
    CheckConflicts();
    KeepFirstInTextOrder();
    for (TGrammarWarning& w : Warnings) w.Note = Examples.NoteFor(w.Pos, w.Text);
    if (Dropped > 0)
      Warnings.push_back({Warnings.back().Pos,
                          std::to_string(Dropped) + " more warnings after this one are not shown"});
    return std::move(Warnings);
  }

private:
  // No one reads thousands of warnings: the first MaxWarnings in text order are kept.
  static constexpr std::size_t MaxWarnings = 100;

  static bool InTextOrder(const TGrammarWarning& A, const TGrammarWarning& B) {
    const auto key = [](TSourcePos p) { return p == NoSourcePos ? -1 : static_cast<long long>(p); };
    return key(A.Pos) < key(B.Pos);
  }

  void KeepFirstInTextOrder() {
    std::stable_sort(Warnings.begin(), Warnings.end(), InTextOrder);
    if (Warnings.size() <= MaxWarnings) return;
    Dropped += Warnings.size() - MaxWarnings;
    Warnings.resize(MaxWarnings);
  }

private:
  void Warn(TSourcePos Pos, std::string Text) {
    Warnings.push_back({Pos, std::move(Text)});
    if (Warnings.size() >= 8 * MaxWarnings) KeepFirstInTextOrder();
  }

  // ---- Rules and symbols ----

  void CollectRules() {
    for (const TRuleNode* r = RuleList; r; r = r->Alt) {
      if (!r->IsRule) continue;
      if (!RuleByName.Insert(r->Name.view(), static_cast<int>(Rules.size())).second) {
        Duplicates.push_back(r);
        continue;
      }
      Rules.push_back({r, -1, false});
    }
  }

  int FindRule(std::string_view Name) const { return RuleByName.Find(Name); }

  // The punctuation entry that names a punctuation text: the first whose text contains it.
  const TPunctEntry* PunctFor(const String80& Name) const {
    if (!Document.PunctTable) return nullptr;
    return Document.PunctTable->FirstThat([&](const TPunctEntry& e) {
      return e.Punct.view().find(Name.view()) != std::string::npos;
    });
  }

  // The symbol the generated parser tests for a terminal: its member of TSymbol.
  int SymbolOf(const TRuleNode& Node) {
    TTerminal& known = TerminalNamed(Node.Name.view(), Node.SourcePos);
    if (known.Symbol >= 0) return known.Symbol;
    std::string member;
    if (IsPunctuation(Node.Name)) {
      const TPunctEntry* entry = PunctFor(Node.Name);
      member = entry ? "Symb" + entry->Name.str() : "?" + Node.Name.str();
    } else {
      member = "Symb" + Capitalized(Node.Name);
    }
    // the table keeps a view of the text: it gets a home that never moves
    MemberTexts.push_back(std::move(member));
    const auto [symbol, added] =
        SymbolByMember.Insert(MemberTexts.back(), static_cast<int>(SymbolTexts.size()));
    if (added)
      SymbolTexts.push_back(Shown(Node.Name));
    else
      MemberTexts.pop_back();
    known.Symbol = symbol;
    return symbol;
  }

  // The terminal of a name, made when new; its first place is the smallest of those given.
  TTerminal& TerminalNamed(std::string_view Name, TSourcePos Pos) {
    const auto [index, added] = TerminalByName.Insert(Name, static_cast<int>(Terminals.size()));
    if (added) {
      Terminals.push_back({Name, -1, Pos});
      return Terminals.back();
    }
    TTerminal& known = Terminals[static_cast<std::size_t>(index)];
    known.First = std::min(known.First, Pos);
    return known;
  }

  // ---- Flattening ----

  int NewChoice(int Rule) {
    Choices.push_back({});
    Choices.back().Rule = Rule;
    return static_cast<int>(Choices.size()) - 1;
  }

  int NewSequence(int Choice, const TRuleNode* Head) {
    Sequences.push_back({});
    Sequences.back().Head = Head;
    const int s = static_cast<int>(Sequences.size()) - 1;
    Sequences.back().Choice = Choice;
    return s;
  }

  // Every alternative is one chain of Next links running through the first alternatives of
  // its groups; a closer ends the innermost group's first alternative. The other alternatives
  // of a choice hang from the head of the one before and are read as chains of their own.
  void Flatten(std::size_t Nodes) {
    struct TTask {
      int Choice;
      const TRuleNode* Start;
    };
    Elements.reserve(Nodes);
    ElementSequence.reserve(Nodes);
    Sequences.reserve(Nodes / 2 + Rules.size());
    Choices.reserve(Nodes / 4 + Rules.size());
    std::deque<TTask> tasks;
    for (std::size_t r = 0; r < Rules.size(); ++r) {
      Rules[r].Choice = NewChoice(static_cast<int>(r));
      tasks.push_back({Rules[r].Choice, Rules[r].Node->Next});
    }
    std::vector<int> open;
    while (!tasks.empty()) {
      const TTask task = tasks.front();
      tasks.pop_front();
      if (!task.Start) continue;
      const int rule = Choices[static_cast<std::size_t>(task.Choice)].Rule;
      open.assign(1, NewSequence(task.Choice, task.Start));
      if (task.Start->Alt) tasks.push_back({task.Choice, task.Start->Alt});
      for (const TRuleNode* n = task.Start; n; n = n->Next) {
        Step();
        TElement e;
        e.Node = n;
        if (n->IsMeta) {
          const unsigned char c = n->Name.First();
          if (c != '[' && c != '{') {
            if (open.size() > 1) open.pop_back();
            continue;
          }
          e.Kind = TElementKind::Group;
          e.Repeated = c == '{';
          e.Choice = NewChoice(rule);
          AddElement(open.back(), e);
          open.push_back(NewSequence(e.Choice, n->Next));
          if (n->Next && n->Next->Alt) tasks.push_back({e.Choice, n->Next->Alt});
          continue;
        }
        if (n->IsTerminal) {
          e.Kind = TElementKind::Terminal;
          e.Symbol = SymbolOf(*n);
        } else {
          e.Kind = TElementKind::RuleUse;
          e.Rule = FindRule(n->Name);
          StartUsed |= e.Rule == 0;
        }
        AddElement(open.back(), e);
      }
    }
  }

  void AddElement(int Sequence, const TElement& E) {
    Elements.push_back(E);
    ElementSequence.push_back(Sequence);
  }

  // The runs of ElementOrder and SequenceOrder, made once everything is flattened: the elements
  // of each sequence and the sequences of each choice, in the order they were met.
  void LayOutRuns() {
    const auto layOut = [](const std::vector<int>& Owner, std::size_t Owners,
                           std::vector<int>& Order) {
      std::vector<int> start(Owners + 1, 0);
      for (int o : Owner) ++start[static_cast<std::size_t>(o) + 1];
      for (std::size_t o = 0; o < Owners; ++o) start[o + 1] += start[o];
      Order.resize(Owner.size());
      std::vector<int> fill(start.begin(), start.end() - 1);
      for (std::size_t i = 0; i < Owner.size(); ++i)
        Order[static_cast<std::size_t>(fill[static_cast<std::size_t>(Owner[i])]++)] =
            static_cast<int>(i);
      return start;
    };
    const std::vector<int> elements = layOut(ElementSequence, Sequences.size(), ElementOrder);
    for (std::size_t q = 0; q < Sequences.size(); ++q)
      Sequences[q].Elements = std::span<const int>(ElementOrder)
                                  .subspan(static_cast<std::size_t>(elements[q]),
                                           static_cast<std::size_t>(elements[q + 1] - elements[q]));
    std::vector<int> owner(Sequences.size());
    for (std::size_t q = 0; q < Sequences.size(); ++q) owner[q] = Sequences[q].Choice;
    const std::vector<int> sequences = layOut(owner, Choices.size(), SequenceOrder);
    for (std::size_t c = 0; c < Choices.size(); ++c)
      Choices[c].Sequences =
          std::span<const int>(SequenceOrder)
              .subspan(static_cast<std::size_t>(sequences[c]),
                       static_cast<std::size_t>(sequences[c + 1] - sequences[c]));
    ElementSequence = std::vector<int>();
  }

  // ---- First sets and empty derivations ----

  // What an element can begin with, and whether it can derive nothing.
  const TSymbolSet& FirstOf(const TElement& E, bool& Nullable, TSymbolSet& Scratch) const {
    switch (E.Kind) {
    case TElementKind::Terminal:
      Nullable = false;
      Scratch.assign(1, E.Symbol);
      return Scratch;
    case TElementKind::RuleUse:
      if (E.Rule < 0) {
        Nullable = false;
        Scratch.clear();
        return Scratch;
      } else {
        const TChoice& c =
            Choices[static_cast<std::size_t>(Rules[static_cast<std::size_t>(E.Rule)].Choice)];
        Nullable = c.Nullable;
        return c.First;
      }
    case TElementKind::Group:
      Nullable = true;
      return Choices[static_cast<std::size_t>(E.Choice)].First;
    }
    return Scratch;
  }

  // A group's content is made after the choice it stands in, so going from the last choice to
  // the first settles the groups before their users; rules used before their definition take
  // further rounds, until nothing changes.
  void ComputeFirstSets() {
    TSymbolSet scratch;
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t c = Choices.size(); c-- > 0;) {
        TChoice& choice = Choices[c];
        for (int s : choice.Sequences) {
          TSequence& seq = Sequences[static_cast<std::size_t>(s)];
          bool nullable = true;
          for (int e : seq.Elements) {
            bool n = false;
            const TSymbolSet& first = FirstOf(Elements[static_cast<std::size_t>(e)], n, scratch);
            Step(SetSteps(first.size()));
            changed |= Unite(seq.First, first);
            if (!n) {
              nullable = false;
              break;
            }
          }
          if (nullable && !seq.Nullable) seq.Nullable = changed = true;
          Step(SetSteps(seq.First.size()));
          changed |= Unite(choice.First, seq.First);
          if (seq.Nullable && !choice.Nullable) choice.Nullable = changed = true;
        }
      }
    }
  }

  // ---- Reachability ----

  void MarkReachable() {
    if (Rules.empty()) return;
    // the rules each rule uses, through the choices that belong to it
    std::vector<std::vector<int>> uses(Rules.size());
    for (const TChoice& c : Choices)
      for (int s : c.Sequences)
        for (int e : Sequences[static_cast<std::size_t>(s)].Elements) {
          const TElement& el = Elements[static_cast<std::size_t>(e)];
          if (el.Kind == TElementKind::RuleUse && el.Rule >= 0)
            uses[static_cast<std::size_t>(c.Rule)].push_back(el.Rule);
        }
    std::vector<int> pending{0};
    Rules[0].Reachable = true;
    while (!pending.empty()) {
      const int r = pending.back();
      pending.pop_back();
      for (int u : uses[static_cast<std::size_t>(r)])
        if (!Rules[static_cast<std::size_t>(u)].Reachable) {
          Rules[static_cast<std::size_t>(u)].Reachable = true;
          pending.push_back(u);
        }
    }
  }

  void CheckRuleDefinitions() {
    for (const TRuleNode* d : Duplicates)
      Warn(d->SourcePos, "Rule " + d->Name.str() + " defined twice: the first definition is used");
    const std::string start = Rules.empty() ? std::string() : Rules[0].Node->Name.str();
    for (std::size_t r = 1; r < Rules.size(); ++r) {
      const TRuleNode& node = *Rules[r].Node;
      if (Rules[r].Reachable) continue;
      if (node.IsTerminal)
        Warn(node.SourcePos, "Rule " + node.Name.str() +
                                 " is never used: a name with a capital letter is a key word "
                                 "where it stands in a rule");
      else
        Warn(node.SourcePos, "Rule " + node.Name.str() + " is never used from the start rule " +
                                 start + ": it gets no procedure");
    }
  }

  // ---- Punctuation ----

  // The definitions of the punctuation table; what they define is kept in DefinedPunctuation.
  void CheckPunctuation() {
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
  // The number of nodes of the tree.
  std::size_t CheckTerminals() {
    TNameTable<false> seen;
    std::size_t nodes = 0;
    ForEachNode([&](const TRuleNode& n) {
      ++nodes;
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
    return nodes;
  }

  void CheckUndefinedPunctuation(const TRuleNode& Node, TNameTable<false>& Seen) {
    if (!Seen.Insert(Node.Name.view(), 0).second) return;
    if (DefinedPunctuation.Find(Node.Name.view()) >= 0) return;
    const TPunctEntry* named = PunctFor(Node.Name);
    if (named)
      Warn(Node.SourcePos, "Terminal " + Shown(Node.Name) + " takes the symbol Symb" +
                               named->Name.str() + " of " + Shown(named->Punct.view()) +
                               ", which contains it: define " + Shown(Node.Name) + " before it");
  }

  // Every node of the tree, in no particular order.
  template <class Fn> void ForEachNode(Fn&& Visit) const { ForEachNodeFrom(RuleList, Visit, true); }

  // The nodes of one rule (its node, then its body), or with Following those of the rules
  // after it too.
  template <class Fn>
  void ForEachNodeFrom(const TRuleNode* First, Fn&& Visit, bool Following = false) const {
    std::vector<const TRuleNode*> pending;
    if (First && !Following) {
      Visit(*First);
      First = First->Next;
    }
    for (const TRuleNode* node = First;;) {
      for (; node; node = node->Next) {
        Step();
        Visit(*node);
        if (node->Alt) pending.push_back(node->Alt);
      }
      if (pending.empty()) break;
      node = pending.back();
      pending.pop_back();
    }
  }

  // ---- Names of the enumeration, the procedures and the program ----

  enum class TNameKind { Punctuation, KeyWord, Rule };
  struct TName {
    std::string Pascal;      // as written in the generated file
    TNameKind Kind;          // what gives it, for the message
    std::string_view Source; // the punctuation, key word or rule name that gives it
    TSourcePos Pos;
    std::string What() const {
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
  };

  // The members of TSymbol in the order of the enumeration: punctuation, then key words.
  const std::vector<TName>& Members() {
    if (MembersKnown) return MemberNames;
    MembersKnown = true;
    std::vector<TName>& members = MemberNames;
    if (Document.PunctTable)
      Document.PunctTable->ForEach([&](const TPunctEntry& e) {
        members.push_back(
            {"Symb" + e.Name.str(), TNameKind::Punctuation, e.Punct.view(), e.SourcePos});
      });
    // rules with a capital initial are key words too, though only their uses were met
    for (const TRuleInfo& r : Rules)
      if (IsKeyWord(*r.Node)) TerminalNamed(r.Node->Name.view(), r.Node->SourcePos);
    // and so are those of a rule's second definition, which is never flattened
    for (const TRuleNode* d : Duplicates)
      ForEachNodeFrom(d, [&](const TRuleNode& n) {
        if (IsKeyWord(n) && TerminalByName.Find(n.Name.view()) < 0)
          TerminalNamed(n.Name.view(), n.SourcePos);
      });
    std::vector<std::pair<std::string_view, TSourcePos>> order;
    for (const TTerminal& terminal : Terminals) {
      Step();
      const std::string_view name = terminal.Name;
      const unsigned char c = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
      if (c >= 'A' && c <= 'Z') order.emplace_back(name, terminal.First);
    }
    // the order of CompareKeyWords: byte by byte, unsigned, a prefix first
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
      Step();
      return a.first < b.first;
    });
    members.reserve(members.size() + order.size());
    for (const auto& [k, first] : order) {
      Step();
      members.push_back({"Symb" + Capitalized(k), TNameKind::KeyWord, k, first});
    }
    return members;
  }

  // Names that Pascal takes for one, since it ignores case: the later one is reported.
  void CheckClashes(std::vector<const TName*> Names, const char* Kind) {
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

  void CheckSymbolNames() {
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

  // The rules that get a procedure: every rule used from the start rule (the start rule too
  // when another rule uses it).
  bool HasProcedure(std::size_t R) const { return R == 0 ? StartRuleUsed() : Rules[R].Reachable; }

  bool StartRuleUsed() const { return StartUsed; }

  static std::string ProcedureName(const TRuleNode& Rule) {
    return "Process" + Capitalized(Rule.Name);
  }

  void CheckProcedureNames() {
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

  void CheckProgramName() {
    const std::string name(Output.ProgramName);
    const std::string kind = Output.Unit ? "Unit name " : "Program name ";
    if (!IsPascalIdentifier(name)) {
      // Messages are code page 437 texts; a name written for a UTF-8 file is UTF-8.
      std::string shown;
      if (!Document.OutputAsUtf8())
        shown = name;
      else if (!platform::Utf8ToCp437(name, shown))
        shown.clear();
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

  // ---- Left recursion ----

  // The rules a rule can call before it reads a symbol: those in its leading places, past what
  // can be empty, inside groups too.
  std::vector<int> LeadingRules(std::size_t Rule) const {
    std::vector<int> out;
    std::vector<int> choices{Rules[Rule].Choice};
    TSymbolSet scratch;
    while (!choices.empty()) {
      const TChoice& c = Choices[static_cast<std::size_t>(choices.back())];
      choices.pop_back();
      for (int s : c.Sequences)
        for (int e : Sequences[static_cast<std::size_t>(s)].Elements) {
          Step();
          const TElement& el = Elements[static_cast<std::size_t>(e)];
          if (el.Kind == TElementKind::RuleUse && el.Rule >= 0) out.push_back(el.Rule);
          if (el.Kind == TElementKind::Group) choices.push_back(el.Choice);
          bool nullable = false;
          FirstOf(el, nullable, scratch);
          if (!nullable) break;
        }
    }
    return out;
  }

  // A rule that can call itself before it reads a symbol recurses for ever: the rules of each
  // cycle of leading calls (Tarjan's strongly connected components, without recursion).
  void CheckLeftRecursion() {
    const std::size_t n = Rules.size();
    std::vector<std::vector<int>> edges(n);
    for (std::size_t r = 0; r < n; ++r)
      if (Rules[r].Reachable) edges[r] = LeadingRules(r);
    std::vector<int> index(n, -1), low(n, 0), stack;
    std::vector<bool> onStack(n, false);
    int clock = 0;
    struct TFrame {
      int Rule;
      std::size_t Next;
    };
    for (std::size_t root = 0; root < n; ++root) {
      if (index[root] >= 0 || !Rules[root].Reachable) continue;
      std::vector<TFrame> frames{{static_cast<int>(root), 0}};
      index[root] = low[root] = clock++;
      stack.push_back(static_cast<int>(root));
      onStack[root] = true;
      while (!frames.empty()) {
        TFrame& f = frames.back();
        const auto v = static_cast<std::size_t>(f.Rule);
        if (f.Next < edges[v].size()) {
          const auto w = static_cast<std::size_t>(edges[v][f.Next++]);
          if (index[w] < 0) {
            index[w] = low[w] = clock++;
            stack.push_back(static_cast<int>(w));
            onStack[w] = true;
            frames.push_back({static_cast<int>(w), 0});
          } else if (onStack[w]) {
            low[v] = std::min(low[v], index[w]);
          }
          continue;
        }
        frames.pop_back();
        if (!frames.empty()) {
          const auto u = static_cast<std::size_t>(frames.back().Rule);
          low[u] = std::min(low[u], low[v]);
        }
        if (low[v] != index[v]) continue;
        std::vector<int> component;
        int w;
        do {
          w = stack.back();
          stack.pop_back();
          onStack[static_cast<std::size_t>(w)] = false;
          component.push_back(w);
        } while (static_cast<std::size_t>(w) != v);
        const bool selfLoop =
            std::find(edges[v].begin(), edges[v].end(), static_cast<int>(v)) != edges[v].end();
        if (component.size() < 2 && !selfLoop) continue;
        const TRuleNode* first = Rules[static_cast<std::size_t>(component[0])].Node;
        for (int c : component)
          if (Rules[static_cast<std::size_t>(c)].Node->SourcePos < first->SourcePos)
            first = Rules[static_cast<std::size_t>(c)].Node;
        Warn(first->SourcePos, "Left recursion in rule " + first->Name.str() +
                                   ": its procedure calls itself again before it reads a symbol");
      }
    }
  }

  // ---- Nesting of the procedures ----

  // Free Pascal compiles at most this many levels of nested procedures; in a unit the start
  // rule's body is itself a procedure, Interprete.
  static constexpr int MaxNesting = 31;

  // Each rule's procedure is declared inside the procedure of the first rule that uses it, in
  // the order of the writer's walk of the body, or higher where a later use could not reach it
  // there. The depth of first uses is a bound that costs no plan: only past it is the writer's
  // plan asked where the procedures stand. A start rule that other rules use has a procedure of
  // its own, one level below the main block.
  void CheckNesting() {
    if (Rules.empty()) return;
    const int base = (Output.Unit ? 1 : 0) + (HasProcedure(0) ? 1 : 0);
    struct TFrame {
      int Depth;
      const TRuleNode* Node;
      std::vector<const TRuleNode*> Pending;
    };
    std::vector<bool> declared(Rules.size(), false);
    declared[0] = true;
    std::vector<TFrame> frames;
    frames.push_back({base, Rules[0].Node->Next, {}});
    bool tooDeep = false;
    while (!frames.empty() && !tooDeep) {
      TFrame& f = frames.back();
      int next = -1;
      while (next < 0) {
        if (!f.Node) {
          if (f.Pending.empty()) break;
          f.Node = f.Pending.back();
          f.Pending.pop_back();
          continue;
        }
        Step();
        const TRuleNode* n = f.Node;
        f.Node = n->Next;
        if (n->Alt) f.Pending.push_back(n->Alt);
        if (n->IsTerminal) continue;
        const int r = FindRule(n->Name);
        if (r >= 0 && !declared[static_cast<std::size_t>(r)]) next = r;
      }
      if (next < 0) {
        frames.pop_back();
        continue;
      }
      declared[static_cast<std::size_t>(next)] = true;
      tooDeep = f.Depth + 1 > MaxNesting;
      frames.push_back({f.Depth + 1, Rules[static_cast<std::size_t>(next)].Node->Next, {}});
    }
    if (tooDeep) CheckPlannedNesting();
  }

  void CheckPlannedNesting() {
    // the plan only reads the tree
    const TProcedurePlan plan = PlanProcedures(const_cast<TRuleNode*>(Rules[0].Node));
    const std::size_t n = plan.Procedures.size();
    // depth below the root of the plan (the main block), parents before their children
    std::vector<int> depth(n, -1);
    std::vector<std::size_t> path;
    for (std::size_t p = 0; p < n; ++p) {
      std::size_t q = p;
      while (depth[q] < 0 && plan.Procedures[q].Parent >= 0) {
        path.push_back(q);
        q = static_cast<std::size_t>(plan.Procedures[q].Parent);
      }
      if (depth[q] < 0) depth[q] = 0;
      for (; !path.empty(); path.pop_back())
        depth[path.back()] =
            depth[static_cast<std::size_t>(plan.Procedures[path.back()].Parent)] + 1;
    }
    const TRuleNode* deepest = nullptr;
    for (std::size_t p = 0; p < n; ++p) {
      const TRuleNode* rule = plan.Procedures[p].Rule;
      if (!rule || depth[p] + (Output.Unit ? 1 : 0) <= MaxNesting) continue;
      if (!deepest || rule->SourcePos < deepest->SourcePos) deepest = rule;
    }
    if (deepest)
      Warn(deepest->SourcePos, "Procedure " + ProcedureName(*deepest) +
                                   " is nested more than 31 levels deep: Free Pascal refuses it");
  }

  // ---- Follow sets and the LL(1) conflicts ----

  // The symbols that can follow each rule of the parser. With Excluded set, the first symbols
  // of that group are not counted where the group itself follows.
  std::vector<TSymbolSet> FollowSets(int Excluded) {
    std::vector<TSymbolSet> follow(Rules.size());
    for (bool changed = true; changed;) changed = Walk<std::nullptr_t>(follow, Excluded, nullptr);
    return follow;
  }

  // Walks every choice of the rules in the parser with the set of symbols that can follow it,
  // adding to Follow what follows each rule used; true when a set grew. With Visit set, it is
  // told every group with what can follow it, and every choice.
  template <class Fn = std::nullptr_t>
  bool Walk(std::vector<TSymbolSet>& Follow, int Excluded, Fn* Visit) {
    struct TItem {
      int Choice;
      TSymbolSet Follow;
    };
    bool grew = false;
    std::vector<TItem> pending;
    TSymbolSet scratch;
    TSymbolSet after; // what can follow the element being looked at
    // sets of items done, whose storage the next items take
    std::vector<TSymbolSet> spare;
    const auto copied = [&](const TSymbolSet& From) {
      TSymbolSet set;
      if (!spare.empty()) {
        set = std::move(spare.back());
        spare.pop_back();
      }
      set.assign(From.begin(), From.end());
      return set;
    };
    for (std::size_t r = 0; r < Rules.size(); ++r) {
      if (!Rules[r].Reachable) continue;
      pending.push_back({Rules[r].Choice, copied(Follow[r])});
      while (!pending.empty()) {
        TItem item = std::move(pending.back());
        pending.pop_back();
        const TChoice& choice = Choices[static_cast<std::size_t>(item.Choice)];
        if constexpr (!std::is_same_v<Fn, std::nullptr_t>)
          (*Visit)(-1, choice, item.Choice == Rules[r].Choice, item.Follow);
        for (int s : choice.Sequences) {
          const TSequence& seq = Sequences[static_cast<std::size_t>(s)];
          Step(SetSteps(item.Follow.size()));
          after.assign(item.Follow.begin(), item.Follow.end());
          for (std::size_t i = seq.Elements.size(); i-- > 0;) {
            Step(SetSteps(after.size()));
            const int index = seq.Elements[i];
            const TElement& e = Elements[static_cast<std::size_t>(index)];
            if (e.Kind == TElementKind::RuleUse && e.Rule >= 0)
              grew |= Unite(Follow[static_cast<std::size_t>(e.Rule)], after);
            if (e.Kind == TElementKind::Group) {
              const TChoice& content = Choices[static_cast<std::size_t>(e.Choice)];
              if constexpr (!std::is_same_v<Fn, std::nullptr_t>)
                (*Visit)(index, content, false, after);
              TSymbolSet inner = copied(after);
              if (e.Repeated && index != Excluded) Unite(inner, content.First);
              pending.push_back({e.Choice, std::move(inner)});
            }
            if (index == Excluded) continue; // a group that counts as able to follow nothing
            bool nullable = false;
            const TSymbolSet& first = FirstOf(e, nullable, scratch);
            if (nullable)
              Unite(after, first);
            else
              after = first;
          }
        }
        spare.push_back(std::move(item.Follow));
      }
    }
    return grew;
  }

  // A group whose first symbols can follow it is always taken on them. That is harmless where
  // they can follow it only through the same group nested in itself, as an ELSE part that
  // belongs to the nearest IF: taking the group there reads what the outer group would.
  void CheckConflicts() {
    if (Rules.empty()) return;
    std::vector<TSymbolSet> follow = FollowSets(-1);
    struct TSuspect {
      int Element;
      int Symbol;
    };
    std::vector<TSuspect> suspects;
    auto visit = [&](int Element, const TChoice& Choice, bool RuleBody, const TSymbolSet& After) {
      if (Element < 0) {
        CheckChoice(Choice, RuleBody);
        return;
      }
      const int common = FirstCommon(Choice.First, After);
      if (common >= 0) suspects.push_back({Element, common});
    };
    Walk(follow, -1, &visit);
    // Each suspect costs a computation of the follow sets, a few walks of the whole grammar:
    // past this much work, the suspects are all reported.
    const std::size_t walk = Elements.size() + Choices.size() + 1;
    const bool refine = suspects.size() * walk * 4 <= std::size_t{1} << 26;
    for (const TSuspect& suspect : suspects) {
      int common = suspect.Symbol;
      if (refine) {
        std::vector<TSymbolSet> without = FollowSets(suspect.Element);
        common = -1;
        auto probe = [&](int Element, const TChoice& Choice, bool, const TSymbolSet& After) {
          if (Element == suspect.Element) common = FirstCommon(Choice.First, After);
        };
        Walk(without, suspect.Element, &probe);
      }
      if (common >= 0) ReportGroup(Elements[static_cast<std::size_t>(suspect.Element)], common);
    }
  }

  std::string RuleNameOf(const TChoice& Choice) const {
    return Rules[static_cast<std::size_t>(Choice.Rule)].Node->Name.str();
  }

  // Two alternatives of one choice that begin with the same symbol.
  void CheckChoice(const TChoice& Choice, bool RuleBody) {
    if (Choice.Sequences.size() < 2) return;
    const bool caseStatement = Choice.Sequences.size() > 2;
    ++ChoiceStamp;
    if (SeenIn.size() < SymbolTexts.size()) SeenIn.resize(SymbolTexts.size(), 0);
    for (int s : Choice.Sequences) {
      const TSequence& seq = Sequences[static_cast<std::size_t>(s)];
      const TSourcePos at = seq.Head ? seq.Head->SourcePos : NoSourcePos;
      if (RuleBody && seq.Nullable)
        Warn(at, "Alternative of rule " + RuleNameOf(Choice) +
                     " can be empty: the parser chooses alternatives by their first symbols and "
                     "reports an error where it should take none");
      int common = -1;
      for (int symbol : seq.First)
        if (std::exchange(SeenIn[static_cast<std::size_t>(symbol)], ChoiceStamp) == ChoiceStamp &&
            common < 0)
          common = symbol;
      if (common < 0) continue;
      const std::string t = SymbolTexts[static_cast<std::size_t>(common)];
      const std::string text =
          "LL(1) conflict in rule " + RuleNameOf(Choice) + ": " + t +
          (caseStatement ? " begins two alternatives, a duplicate case label"
                         : " begins both alternatives, so the second is never taken on " + t);
      Examples.AskForChoice(at, text, Sequences[static_cast<std::size_t>(Choice.Sequences[0])].Head,
                            t);
      Warn(at, text);
    }
  }

  // An optional or repeated group whose first symbols can also follow it.
  void ReportGroup(const TElement& Group, int Symbol) {
    const TChoice& content = Choices[static_cast<std::size_t>(Group.Choice)];
    const std::string t = SymbolTexts[static_cast<std::size_t>(Symbol)];
    const std::string where = "LL(1) conflict in rule " + RuleNameOf(content) + ": " + t;
    const std::string text =
        where + (Group.Repeated
                     ? " can begin the repeated group and follow it, so the loop always takes " + t
                     : " can begin the optional group and follow it, so the group is always "
                       "taken on " +
                           t);
    Examples.AskForGroup(
        Group.Node->SourcePos, text, Group.Node, t, [this, Symbol](std::string_view Name) {
          const int terminal = TerminalByName.Find(Name);
          return terminal >= 0 && Terminals[static_cast<std::size_t>(terminal)].Symbol == Symbol;
        });
    Warn(Group.Node->SourcePos, text);
  }

  const TGrammarDocument& Document;
  const TRuleNode* RuleList;
  TCheckedOutput Output;
  TConflictExamples Examples; // the examples under the conflicts' warnings

  std::vector<TRuleInfo> Rules;
  TNameTable<false> RuleByName; // views of the rule nodes' names
  std::vector<const TRuleNode*> Duplicates;
  bool MembersKnown = false;
  bool StartUsed = false; // another rule (or the start rule itself) uses the start rule
  // the symbols met in the choice being checked: those marked with its stamp
  std::vector<unsigned> SeenIn;
  unsigned ChoiceStamp = 0;
  std::vector<TName> MemberNames;
  // the members of TSymbol the terminals give, by their texts (those of MemberTexts)
  TNameTable<false> SymbolByMember;
  TNameTable<false> DefinedPunctuation; // the texts of the punctuation table
  std::deque<std::string> MemberTexts;
  // The terminals, by views of their names: their symbol, and where the first of them stands.
  TNameTable<false> TerminalByName;
  std::vector<TTerminal> Terminals;
  std::vector<std::string> SymbolTexts;
  std::vector<TElement> Elements;
  std::vector<int> ElementSequence; // while flattening: the sequence of each element
  std::vector<int> ElementOrder;    // the elements of each sequence, a run per sequence
  std::vector<int> SequenceOrder;   // the sequences of each choice, a run per choice
  std::vector<TSequence> Sequences;
  std::vector<TChoice> Choices;
  std::vector<TGrammarWarning> Warnings;
  std::size_t Dropped = 0;
  mutable TStepCounter Step;
};

} // namespace

std::vector<TGrammarWarning> CheckGrammar(const TGrammarDocument& Document,
                                          const TRuleNode* RuleList, const TCheckedOutput& Output) {
  try {
    return TChecker(Document, RuleList, Output).Run();
  } catch (const TGenerationStopped&) {
    return {}; // GenError tells of the stop
  }
}

} // namespace bramol
