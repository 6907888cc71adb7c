#pragma once
// The flattened grammar inside TGrammarAnalysis, for the grammar checks that read it beside
// the public facts of analysis/GrammarAnalysis.h. Not for other readers: its layout may change.

#include "analysis/GrammarAnalysis.h"
#include "model/GenerationState.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bramol {

namespace analysis {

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

// Adds From to Into; true when Into grew. The union is merged in place, from the back.
inline bool Unite(TSymbolSet& Into, std::span<const int> From) {
  std::size_t fresh = 0;
  auto a = Into.cbegin();
  for (auto b = From.begin(); b != From.end();) {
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

// Whether the two sets share a symbol.
inline bool Meet(std::span<const int> A, std::span<const int> B) {
  auto a = A.begin(), b = B.begin();
  while (a != A.end() && b != B.end()) {
    if (*a < *b)
      ++a;
    else if (*b < *a)
      ++b;
    else
      return true;
  }
  return false;
}

inline TSymbolSet Common(std::span<const int> A, std::span<const int> B) {
  TSymbolSet out;
  std::set_intersection(A.begin(), A.end(), B.begin(), B.end(), std::back_inserter(out));
  return out;
}

// A symbol whose text begins with one of these is a punctuation symbol (the reader's PunctChars).
inline bool IsPunctuationText(const String80& Name) {
  const unsigned char c = Name.First();
  return !Name.empty() && ((c >= 32 && c <= 64) || (c >= 91 && c <= 94) || (c >= 123 && c <= 126));
}

inline std::string Shown(std::string_view Name) {
  const unsigned char c = Name.empty() ? 0 : static_cast<unsigned char>(Name[0]);
  bool identifier = c >= 'A' && c <= 'Z';
  for (char ch : Name)
    identifier = identifier && ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                                (ch >= '0' && ch <= '9') || ch == '_');
  if (identifier) return std::string(Name);
  std::string quoted(1, '\'');
  quoted.append(Name).append(1, '\'');
  return quoted;
}

// Counts steps and polls, every StopPollSteps of them, whether the generation is to stop.
struct TSteps {
  void operator()(std::size_t Steps = 1) {
    Taken += Steps;
    if (Taken < StopPollSteps) return;
    Taken = 0;
    StopWalk(StopPollSteps);
  }
  std::size_t Taken = 0;
};

} // namespace analysis

struct TGrammarAnalysis::TData {
  using TSteps = analysis::TSteps;
  enum class TKind : std::uint8_t { Terminal, RuleUse, Group };
  // 16 bytes: the number an element refers to is one of three, as its kind tells, and only
  // that one is ever read.
  struct TElement {
    const TRuleNode* Node = nullptr;
    union {
      int Symbol = -1; // Terminal
      int Rule;        // RuleUse: -1 when no rule has the name
      int Choice;      // Group: its content
    };
    TKind Kind = TKind::Terminal;
    bool Repeated = false;
  };
  static_assert(sizeof(TElement) <= 16);
  struct TSequence {
    std::span<const int> Elements; // numbers of Elements
    const TRuleNode* Head = nullptr;
    int Choice = -1;
    bool Nullable = false; // its first set is made where it is asked for: SequenceFirst
  };
  struct TChoice {
    std::span<const int> Sequences; // numbers of Sequences
    int Rule = -1;
    bool Nullable = false;
    // a group's first set, a run of FirstPool; a rule body's is its rule's (ChoiceFirst)
    std::uint32_t FirstBegin = 0, FirstSize = 0;
  };
  std::vector<int> FirstPool;
  // while the first sets grow: the groups' sets, by choice number
  std::vector<TSymbolSet>* Growing = nullptr;

  const TGrammarDocument& Document;
  std::vector<TRuleFacts> Rules;
  std::vector<int> RuleChoice;
  analysis::TNameTable<false> RuleByName; // views of the rule nodes' names
  std::vector<std::string> Texts;         // by symbol number
  // by symbol number too; their texts never move, so that SymbolByMember keeps views of them
  std::deque<std::string> Members;
  analysis::TNameTable<false> SymbolByMember;
  // The terminals of the rule bodies in the order they were met, each name once, with the
  // smallest place of its uses.
  struct TTerminal {
    std::string_view Name;
    TSourcePos First = NoSourcePos;
    int Symbol = -1;
  };
  std::vector<TTerminal> Terminals;
  std::vector<const TRuleNode*> Duplicates; // rules of a name defined before
  bool StartUsed = false;                   // a rule (the start rule too) uses the start rule
  std::vector<TElement> Elements;
  std::vector<TSequence> Sequences;
  std::vector<int> ElementSequence; // while flattening: the sequence of each element
  std::vector<int> ElementOrder;    // the elements of each sequence, a run per sequence
  std::vector<int> SequenceOrder;   // the sequences of each choice, a run per choice
  std::vector<TChoice> Choices;
  // where each node stands: its element and the place of it in its sequence; a closer, -1
  struct TPlace {
    int Sequence;
    int Index;
  };
  // Made on the first question that needs it.
  mutable std::unordered_map<const TRuleNode*, TPlace> Places;
  mutable bool Placed = false;
  // The places of the nodes, found by the walk Flatten makes, which numbers the sequences in
  // the same order; a closer stands after the last element of the alternative it ends.
  void Place() const {
    if (Placed) return;
    Placed = true;
    std::deque<const TRuleNode*> tasks;
    for (const TRuleFacts& r : Rules) tasks.push_back(r.Node->Next);
    std::vector<int> open, count(Sequences.size(), 0);
    int next = 0;
    while (!tasks.empty()) {
      const TRuleNode* start = tasks.front();
      tasks.pop_front();
      if (!start) continue;
      open.assign(1, next++);
      if (start->Alt) tasks.push_back(start->Alt);
      for (const TRuleNode* n = start; n; n = n->Next) {
        const int q = open.back();
        const TPlace place{q, count[static_cast<std::size_t>(q)]};
        Places.emplace(n, place);
        if (n->IsMeta && n->Name.First() != '[' && n->Name.First() != '{') {
          if (open.size() > 1) open.pop_back();
          continue;
        }
        ++count[static_cast<std::size_t>(q)];
        if (!n->IsMeta) continue;
        open.push_back(next++);
        if (n->Next && n->Next->Alt) tasks.push_back(n->Next->Alt);
      }
    }
  }
  analysis::TNameTable<false> TerminalOf; // the terminals by their names
  std::vector<TConflict> Conflicts;
  std::vector<unsigned> SeenIn;           // CheckChoice's stamps, by symbol
  std::vector<const TRuleNode*> SeenHead; // and the alternative that had each first
  unsigned ChoiceStamp = 0;
  TSymbolSet CheckFirst, CheckScratch; // the first set of the alternative CheckChoice reads
  // what can follow each group, by the number of its content's choice (reachable rules only);
  // made on the first question, from the rules' follow sets
  mutable std::vector<TSymbolSet> GroupFollow;
  mutable bool GroupsFollowed = false;

  void FollowGroups() const {
    if (GroupsFollowed) return;
    GroupsFollowed = true;
    auto& self = const_cast<TData&>(*this); // the walk only reads, at the fixed point
    std::vector<TSymbolSet> follow(Rules.size());
    for (std::size_t r = 0; r < Rules.size(); ++r) follow[r] = Rules[r].Follow;
    GroupFollow.assign(Choices.size(), {});
    self.WalkAll(follow, -1, [&](int Element, int Choice, const TSymbolSet& After) {
      if (Element >= 0) GroupFollow[static_cast<std::size_t>(Choice)] = After;
    });
  }
  std::vector<TSymbolSet> Spare; // room for the sets of the follow walks
  struct TWalkItem {
    int Choice;
    TSymbolSet Follow;
  };
  std::vector<TWalkItem> Pending; // the choices a follow walk has still to go through
  TSymbolSet WalkScratch, WalkAfter;
  TSteps Step;

  explicit TData(const TGrammarDocument& Doc) : Document(Doc) {}

  int SymbolOf(const TRuleNode& Node) {
    const auto [index, fresh] =
        TerminalOf.Insert(Node.Name.view(), static_cast<int>(Terminals.size()));
    if (!fresh) {
      TTerminal& known = Terminals[static_cast<std::size_t>(index)];
      known.First = std::min(known.First, Node.SourcePos);
      return known.Symbol;
    }
    Terminals.push_back({Node.Name.view(), Node.SourcePos, -1});
    std::string member;
    if (analysis::IsPunctuationText(Node.Name)) {
      const TPunctEntry* entry = nullptr;
      if (Document.PunctTable)
        entry = Document.PunctTable->FirstThat([&](const TPunctEntry& e) {
          return e.Punct.view().find(Node.Name.view()) != std::string_view::npos;
        });
      member = entry ? "Symb" : "?";
      member.append(entry ? entry->Name.view() : Node.Name.view());
    } else {
      member = "Symb";
      member.append(Node.Name.view());
      if (member[4] >= 'a' && member[4] <= 'z') member[4] = static_cast<char>(member[4] - 32);
    }
    Members.push_back(std::move(member));
    const auto [symbol, added] =
        SymbolByMember.Insert(Members.back(), static_cast<int>(Texts.size()));
    if (added)
      Texts.push_back(analysis::Shown(Node.Name.view()));
    else
      Members.pop_back();
    Terminals.back().Symbol = symbol;
    return symbol;
  }

  int NewChoice(int Rule) {
    Choices.push_back({});
    Choices.back().Rule = Rule;
    return static_cast<int>(Choices.size()) - 1;
  }
  int NewSequence(int Choice, const TRuleNode* Head) {
    Sequences.push_back({});
    Sequences.back().Choice = Choice;
    Sequences.back().Head = Head;
    return static_cast<int>(Sequences.size()) - 1;
  }

  // The number of nodes of the tree, which the arrays of the flattened grammar are made for.
  std::size_t CountNodes(const TRuleNode* RuleList) {
    std::size_t nodes = 0;
    std::vector<const TRuleNode*> pending;
    for (const TRuleNode* node = RuleList;;) {
      for (; node; node = node->Next) {
        Step();
        ++nodes;
        if (node->Alt) pending.push_back(node->Alt);
      }
      if (pending.empty()) break;
      node = pending.back();
      pending.pop_back();
    }
    return nodes;
  }

  void CollectRules(const TRuleNode* RuleList) {
    for (const TRuleNode* r = RuleList; r; r = r->Alt) {
      if (!r->IsRule) continue;
      if (!RuleByName.Insert(r->Name.view(), static_cast<int>(Rules.size())).second) {
        Duplicates.push_back(r);
        continue;
      }
      Rules.push_back({r, false, false, {}, {}});
    }
  }

  // Every alternative is one chain of Next links through the first alternatives of its groups;
  // a closer ends the innermost group's first alternative. The other alternatives of a choice
  // hang from the head of the one before and are read as chains of their own.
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
      RuleChoice.push_back(NewChoice(static_cast<int>(r)));
      tasks.push_back({RuleChoice.back(), Rules[r].Node->Next});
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
          e.Kind = TKind::Group;
          e.Repeated = c == '{';
          e.Choice = NewChoice(rule);
          AddElement(open.back(), e);
          open.push_back(NewSequence(e.Choice, n->Next));
          if (n->Next && n->Next->Alt) tasks.push_back({e.Choice, n->Next->Alt});
          continue;
        }
        if (n->IsTerminal) {
          e.Kind = TKind::Terminal;
          e.Symbol = SymbolOf(*n);
        } else {
          e.Kind = TKind::RuleUse;
          e.Rule = RuleByName.Find(n->Name.view());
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

  // What an element can begin with, and whether it can derive nothing.
  std::span<const int> FirstOf(const TElement& E, bool& Nullable, TSymbolSet& Scratch) const {
    switch (E.Kind) {
    case TKind::Terminal:
      Nullable = false;
      Scratch.assign(1, E.Symbol);
      return Scratch;
    case TKind::RuleUse:
      if (E.Rule < 0) {
        Nullable = false;
        Scratch.clear();
        return Scratch;
      } else {
        const auto c = static_cast<std::size_t>(RuleChoice[static_cast<std::size_t>(E.Rule)]);
        Nullable = Choices[c].Nullable;
        return ChoiceFirst(c);
      }
    case TKind::Group:
      Nullable = true;
      return ChoiceFirst(static_cast<std::size_t>(E.Choice));
    }
    return Scratch;
  }

  // The first set of a choice: a rule body's (the first choices, one per rule) is kept once, in
  // its rule's facts.
  std::span<const int> ChoiceFirst(std::size_t Choice) const {
    if (Choice < Rules.size()) return Rules[Choice].First;
    if (Growing) return (*Growing)[Choice];
    const TChoice& c = Choices[Choice];
    return std::span<const int>(FirstPool).subspan(c.FirstBegin, c.FirstSize);
  }

  // The first set of a sequence, from its element Index on, made in Out; true when all of it
  // can be empty.
  bool SequenceFirst(const TSequence& Seq, std::size_t Index, TSymbolSet& Out,
                     TSymbolSet& Scratch) const {
    Out.clear();
    for (std::size_t i = Index; i < Seq.Elements.size(); ++i) {
      bool nullable = false;
      analysis::Unite(
          Out, FirstOf(Elements[static_cast<std::size_t>(Seq.Elements[i])], nullable, Scratch));
      if (!nullable) return false;
    }
    return true;
  }

  // A choice is computed again only when a choice it reads has grown: a work list of choices,
  // each told to the choices that read it, so that a chain of rules in any order of definition
  // costs one pass.
  void ComputeFirstSets() {
    // the choices that read each choice, a run per choice (counted, then filled)
    const auto readChoice = [&](const TElement& El) {
      if (El.Kind == TKind::Group) return El.Choice;
      if (El.Kind == TKind::RuleUse && El.Rule >= 0)
        return RuleChoice[static_cast<std::size_t>(El.Rule)];
      return -1;
    };
    std::vector<int> start(Choices.size() + 1, 0), readers;
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<int> fill;
      if (pass == 1) {
        for (std::size_t c = 0; c < Choices.size(); ++c) start[c + 1] += start[c];
        readers.resize(static_cast<std::size_t>(start.back()));
        fill.assign(start.begin(), start.end() - 1);
      }
      for (std::size_t c = 0; c < Choices.size(); ++c)
        for (int s : Choices[c].Sequences)
          for (int e : Sequences[static_cast<std::size_t>(s)].Elements) {
            const int read = readChoice(Elements[static_cast<std::size_t>(e)]);
            if (read < 0) continue;
            if (pass == 0)
              ++start[static_cast<std::size_t>(read) + 1];
            else
              readers[static_cast<std::size_t>(fill[static_cast<std::size_t>(read)]++)] =
                  static_cast<int>(c);
          }
    }
    std::vector<int> work;
    std::vector<bool> queued(Choices.size(), true);
    for (std::size_t c = 0; c < Choices.size(); ++c) work.push_back(static_cast<int>(c));
    TSymbolSet scratch;
    std::vector<TSymbolSet> growing(Choices.size());
    Growing = &growing;
    while (!work.empty()) {
      const auto c = static_cast<std::size_t>(work.back());
      work.pop_back();
      queued[c] = false;
      TChoice& choice = Choices[c];
      TSymbolSet& choiceFirst = c < Rules.size() ? Rules[c].First : growing[c];
      bool changed = false;
      for (int s : choice.Sequences) {
        TSequence& seq = Sequences[static_cast<std::size_t>(s)];
        bool nullable = true;
        for (int e : seq.Elements) {
          Step();
          bool n = false;
          changed |= analysis::Unite(choiceFirst,
                                     FirstOf(Elements[static_cast<std::size_t>(e)], n, scratch));
          if (!n) {
            nullable = false;
            break;
          }
        }
        seq.Nullable = seq.Nullable || nullable;
        if (seq.Nullable && !choice.Nullable) choice.Nullable = changed = true;
      }
      if (!changed) continue;
      for (int i = start[c]; i < start[c + 1]; ++i)
        if (const int r = readers[static_cast<std::size_t>(i)];
            !queued[static_cast<std::size_t>(r)]) {
          queued[static_cast<std::size_t>(r)] = true;
          work.push_back(r);
        }
    }
    for (std::size_t r = 0; r < Rules.size(); ++r) {
      const TChoice& c = Choices[static_cast<std::size_t>(RuleChoice[r])];
      Rules[r].CanBeEmpty = c.Nullable;
    }
    // the groups' sets, settled, laid out one after the other
    Growing = nullptr;
    std::size_t total = 0;
    for (const TSymbolSet& set : growing) total += set.size();
    FirstPool.reserve(total);
    for (std::size_t c = Rules.size(); c < Choices.size(); ++c) {
      Choices[c].FirstBegin = static_cast<std::uint32_t>(FirstPool.size());
      Choices[c].FirstSize = static_cast<std::uint32_t>(growing[c].size());
      FirstPool.insert(FirstPool.end(), growing[c].begin(), growing[c].end());
      growing[c] = TSymbolSet();
    }
  }

  // The rules that derive a finite sentence: those with an alternative whose rule uses (groups
  // can be left out) all name rules that do. Each use is counted down once, when the rule it
  // names is found to end, so the work is linear in the grammar's size whatever its order.
  void MarkEnding() {
    // uses not known to end, per body sequence (the others stay 0)
    std::vector<int> waiting(Sequences.size(), 0);
    // the body sequences using each rule, a run per rule (counted, then filled)
    std::vector<int> start(Rules.size() + 1, 0), users, fill;
    std::vector<int> ended;
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        for (std::size_t r = 0; r < Rules.size(); ++r) start[r + 1] += start[r];
        users.resize(static_cast<std::size_t>(start.back()));
        fill.assign(start.begin(), start.end() - 1);
      }
      for (std::size_t r = 0; r < Rules.size(); ++r)
        for (int s : Choices[static_cast<std::size_t>(RuleChoice[r])].Sequences) {
          for (int e : Sequences[static_cast<std::size_t>(s)].Elements) {
            Step();
            const TElement& el = Elements[static_cast<std::size_t>(e)];
            if (el.Kind != TKind::RuleUse) continue;
            if (pass == 0) ++waiting[static_cast<std::size_t>(s)]; // a use of no rule never ends
            if (el.Rule < 0) continue;
            const auto used = static_cast<std::size_t>(el.Rule);
            if (pass == 0)
              ++start[used + 1];
            else
              users[static_cast<std::size_t>(fill[used]++)] = s;
          }
          if (pass == 0 && waiting[static_cast<std::size_t>(s)] == 0 && !Rules[r].Ends) {
            Rules[r].Ends = true;
            ended.push_back(static_cast<int>(r));
          }
        }
    }
    fill = std::vector<int>();
    while (!ended.empty()) {
      const auto r = static_cast<std::size_t>(ended.back());
      ended.pop_back();
      for (int i = start[r]; i < start[r + 1]; ++i) {
        const int s = users[static_cast<std::size_t>(i)];
        Step();
        if (--waiting[static_cast<std::size_t>(s)] != 0) continue;
        const auto user = static_cast<std::size_t>(
            Choices[static_cast<std::size_t>(Sequences[static_cast<std::size_t>(s)].Choice)].Rule);
        if (Rules[user].Ends) continue;
        Rules[user].Ends = true;
        ended.push_back(static_cast<int>(user));
      }
    }
  }

  // The rules the start rule reaches: a walk of the choices of the rules reached, a group's
  // content met through its group (each choice is read once, with the rule it belongs to).
  void MarkReachable() {
    if (Rules.empty()) return;
    std::vector<int> pending{RuleChoice[0]};
    Rules[0].Reachable = true;
    while (!pending.empty()) {
      const auto c = static_cast<std::size_t>(pending.back());
      pending.pop_back();
      for (int s : Choices[c].Sequences)
        for (int e : Sequences[static_cast<std::size_t>(s)].Elements) {
          Step();
          const TElement& el = Elements[static_cast<std::size_t>(e)];
          if (el.Kind == TKind::Group) {
            pending.push_back(el.Choice);
          } else if (el.Kind == TKind::RuleUse && el.Rule >= 0 &&
                     !Rules[static_cast<std::size_t>(el.Rule)].Reachable) {
            Rules[static_cast<std::size_t>(el.Rule)].Reachable = true;
            pending.push_back(RuleChoice[static_cast<std::size_t>(el.Rule)]);
          }
        }
    }
  }

  // Walks the choices of one reachable rule with what can follow each, adding to Follow what
  // follows the rules it uses (their numbers to Grown when that grew). Visit, when given, is
  // told each choice (Element -1) and each group with what can follow it. With Excluded set, the
  // first symbols of that group are not counted where the group itself follows.
  template <class Fn>
  void WalkRule(std::size_t R, std::vector<TSymbolSet>& Follow, int Excluded, Fn&& Visit,
                std::vector<int>& Grown) {
    // the room of the walk before, taken again: a walk per rule costs no allocation of its own
    std::vector<TWalkItem>& pending = Pending;
    TSymbolSet& scratch = WalkScratch;
    TSymbolSet& after = WalkAfter;
    pending.clear();
    // the sets of items done, whose storage the next items take
    std::vector<TSymbolSet>& spare = Spare;
    const auto copied = [&](const TSymbolSet& From) {
      TSymbolSet set;
      if (!spare.empty()) {
        set = std::move(spare.back());
        spare.pop_back();
      }
      set.assign(From.begin(), From.end());
      return set;
    };
    pending.push_back({RuleChoice[R], copied(Follow[R])});
    while (!pending.empty()) {
      TWalkItem item = std::move(pending.back());
      pending.pop_back();
      const TChoice& choice = Choices[static_cast<std::size_t>(item.Choice)];
      Visit(-1, item.Choice, item.Follow);
      for (int s : choice.Sequences) {
        const TSequence& seq = Sequences[static_cast<std::size_t>(s)];
        after = item.Follow;
        for (std::size_t i = seq.Elements.size(); i-- > 0;) {
          Step();
          const int index = seq.Elements[i];
          const TElement& e = Elements[static_cast<std::size_t>(index)];
          if (e.Kind == TKind::RuleUse && e.Rule >= 0 &&
              analysis::Unite(Follow[static_cast<std::size_t>(e.Rule)], after))
            Grown.push_back(e.Rule);
          if (e.Kind == TKind::Group) {
            Visit(index, e.Choice, after);
            TSymbolSet inner = copied(after);
            if (e.Repeated && index != Excluded)
              analysis::Unite(inner, ChoiceFirst(static_cast<std::size_t>(e.Choice)));
            pending.push_back({e.Choice, std::move(inner)});
          }
          if (index == Excluded) continue;
          bool nullable = false;
          const std::span<const int> first = FirstOf(e, nullable, scratch);
          if (nullable)
            analysis::Unite(after, first);
          else
            after.assign(first.begin(), first.end());
        }
      }
      spare.push_back(std::move(item.Follow));
    }
  }

  // The follow sets of the reachable rules: a rule is walked again only when its own follow set
  // grew.
  std::vector<TSymbolSet> FollowSets(int Excluded) {
    std::vector<TSymbolSet> follow(Rules.size());
    std::vector<int> work, grown;
    std::vector<bool> queued(Rules.size(), false);
    for (std::size_t r = Rules.size(); r-- > 0;)
      if (Rules[r].Reachable) {
        work.push_back(static_cast<int>(r));
        queued[r] = true;
      }
    const auto none = [](int, int, const TSymbolSet&) {};
    while (!work.empty()) {
      const auto r = static_cast<std::size_t>(work.back());
      work.pop_back();
      queued[r] = false;
      grown.clear();
      WalkRule(r, follow, Excluded, none, grown);
      for (int g : grown)
        if (!queued[static_cast<std::size_t>(g)]) {
          queued[static_cast<std::size_t>(g)] = true;
          work.push_back(g);
        }
    }
    return follow;
  }

  template <class Fn> void WalkAll(std::vector<TSymbolSet>& Follow, int Excluded, Fn&& Visit) {
    std::vector<int> grown;
    for (std::size_t r = 0; r < Rules.size(); ++r)
      if (Rules[r].Reachable) WalkRule(r, Follow, Excluded, Visit, grown);
  }

  void FindConflicts() {
    if (Rules.empty()) return;
    std::vector<TSymbolSet> follow = FollowSets(-1);

    struct TSuspect {
      int Element;
      TSymbolSet Shared;
    };
    std::vector<TSuspect> suspects;
    WalkAll(follow, -1, [&](int Element, int Choice, const TSymbolSet& After) {
      if (Element < 0) {
        CheckChoice(Choice);
        return;
      }
      const std::span<const int> first = ChoiceFirst(static_cast<std::size_t>(Choice));
      if (analysis::Meet(first, After))
        suspects.push_back({Element, analysis::Common(first, After)});
    });
    // Each suspect costs the follow sets again: past this much work, the suspects all count.
    for (std::size_t r = 0; r < Rules.size(); ++r) Rules[r].Follow = std::move(follow[r]);
    follow = std::vector<TSymbolSet>();
    const std::size_t walk = Elements.size() + Choices.size() + 1;
    const bool refine = suspects.size() * walk * 4 <= std::size_t{1} << 26;
    for (const TSuspect& suspect : suspects) {
      const TElement& group = Elements[static_cast<std::size_t>(suspect.Element)];
      TSymbolSet shared = suspect.Shared;
      if (refine) {
        std::vector<TSymbolSet> without = FollowSets(suspect.Element);
        shared.clear();
        WalkAll(without, suspect.Element, [&](int Element, int Choice, const TSymbolSet& After) {
          if (Element == suspect.Element)
            shared = analysis::Common(ChoiceFirst(static_cast<std::size_t>(Choice)), After);
        });
      }
      if (shared.empty()) continue;
      TConflict c;
      c.Kind = TConflict::TKind::GroupFollow;
      c.Rule = Choices[static_cast<std::size_t>(group.Choice)].Rule;
      c.Node = group.Node;
      c.Shared = std::move(shared);
      c.Repeated = group.Repeated;
      Conflicts.push_back(std::move(c));
    }
  }

  // Two alternatives of one choice that begin with the same symbol; an alternative of a rule
  // body that can be empty.
  void CheckChoice(int ChoiceNumber) {
    const TChoice& choice = Choices[static_cast<std::size_t>(ChoiceNumber)];
    if (choice.Sequences.size() < 2) return;
    // the rules' bodies are the first choices, one per rule
    const bool ruleBody = static_cast<std::size_t>(ChoiceNumber) < Rules.size();
    // the symbols met in this choice: those marked with its stamp, and the head that had them
    ++ChoiceStamp;
    if (SeenIn.size() < Texts.size()) {
      SeenIn.resize(Texts.size(), 0);
      SeenHead.resize(Texts.size(), nullptr);
    }
    for (int s : choice.Sequences) {
      const TSequence& seq = Sequences[static_cast<std::size_t>(s)];
      if (ruleBody && seq.Nullable) {
        TConflict c;
        c.Kind = TConflict::TKind::EmptyAlternative;
        c.Rule = choice.Rule;
        c.Node = seq.Head;
        Conflicts.push_back(std::move(c));
      }
      TConflict c;
      c.Kind = TConflict::TKind::SameFirst;
      c.Rule = choice.Rule;
      c.Node = seq.Head;
      c.CaseStatement = choice.Sequences.size() > 2;
      c.ChoiceHead = Sequences[static_cast<std::size_t>(choice.Sequences[0])].Head;
      SequenceFirst(seq, 0, CheckFirst, CheckScratch);
      for (int symbol : CheckFirst) {
        const auto sym = static_cast<std::size_t>(symbol);
        if (std::exchange(SeenIn[sym], ChoiceStamp) != ChoiceStamp) {
          SeenHead[sym] = seq.Head;
          continue;
        }
        if (!c.Other) c.Other = SeenHead[sym];
        c.Shared.push_back(symbol);
      }
      if (!c.Shared.empty()) Conflicts.push_back(std::move(c));
    }
  }
};

} // namespace bramol
