#pragma once
// The flattened grammar inside TGrammarAnalysis, for the grammar checks that read it beside
// the public facts of analysis/GrammarAnalysis.h. Not for other readers: its layout may change.

#include "analysis/GrammarAnalysis.h"
#include "model/GenerationState.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bramol {

namespace analysis {

// Adds From to Into; true when Into grew.
inline bool Unite(TSymbolSet& Into, const TSymbolSet& From) {
  if (From.empty()) return false;
  const std::size_t before = Into.size();
  TSymbolSet merged;
  merged.reserve(Into.size() + From.size());
  std::set_union(Into.begin(), Into.end(), From.begin(), From.end(), std::back_inserter(merged));
  if (merged.size() == before) return false;
  Into = std::move(merged);
  return true;
}

inline TSymbolSet Common(const TSymbolSet& A, const TSymbolSet& B) {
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
  struct TElement {
    const TRuleNode* Node = nullptr;
    int Symbol = -1; // Terminal
    int Rule = -1;   // RuleUse: -1 when no rule has the name
    int Choice = -1; // Group: its content
    TKind Kind = TKind::Terminal;
    bool Repeated = false;
  };
  struct TSequence {
    std::vector<int> Elements;
    int Choice = -1;
    const TRuleNode* Head = nullptr;
    bool Nullable = false;
    TSymbolSet First;
  };
  struct TChoice {
    std::vector<int> Sequences;
    int Rule = -1;
    int Parent = -1; // the choice whose sequence holds the group; -1 for a rule body
    bool Nullable = false;
    TSymbolSet First;
  };

  const TGrammarDocument& Document;
  std::vector<TRuleFacts> Rules;
  std::vector<int> RuleChoice;
  std::unordered_map<std::string_view, int> RuleByName;
  std::vector<std::string> Texts, Members;
  std::unordered_map<std::string, int> SymbolByMember;
  std::unordered_map<std::string_view, int> SymbolByName;
  // The terminals of the rule bodies in the order they were met, each name once, with the
  // smallest place of its uses.
  struct TTerminal {
    std::string_view Name;
    TSourcePos First = NoSourcePos;
  };
  std::vector<TTerminal> Terminals;
  std::vector<const TRuleNode*> Duplicates; // rules of a name defined before
  bool StartUsed = false;                   // a rule (the start rule too) uses the start rule
  std::vector<TElement> Elements;
  std::vector<TSequence> Sequences;
  std::vector<TChoice> Choices;
  // where each node stands: its element and the place of it in its sequence; a closer, -1
  struct TPlace {
    int Sequence;
    int Index;
  };
  // Made on the first question that needs it.
  mutable std::unordered_map<const TRuleNode*, TPlace> Places;
  mutable bool Placed = false;
  // the closers, each with the sequence it ends (at the end of its elements)
  std::vector<std::pair<const TRuleNode*, TPlace>> Closers;

  void Place() const {
    if (Placed) return;
    Placed = true;
    for (const auto& [closer, place] : Closers) Places.emplace(closer, place);
    for (std::size_t q = 0; q < Sequences.size(); ++q) {
      const TSequence& seq = Sequences[q];
      for (std::size_t i = 0; i < seq.Elements.size(); ++i)
        Places.emplace(Elements[static_cast<std::size_t>(seq.Elements[i])].Node,
                       TPlace{static_cast<int>(q), static_cast<int>(i)});
    }
  }
  std::unordered_map<std::string_view, int> TerminalOf;
  std::vector<TConflict> Conflicts;
  TSteps Step;

  explicit TData(const TGrammarDocument& Doc) : Document(Doc) {}

  int SymbolOf(const TRuleNode& Node) {
    if (auto it = SymbolByName.find(Node.Name.view()); it != SymbolByName.end()) {
      TTerminal& known = Terminals[static_cast<std::size_t>(TerminalOf[it->first])];
      known.First = std::min(known.First, Node.SourcePos);
      return it->second;
    }
    TerminalOf.emplace(Node.Name.view(), static_cast<int>(Terminals.size()));
    Terminals.push_back({Node.Name.view(), Node.SourcePos});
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
    const auto [it, added] = SymbolByMember.emplace(member, static_cast<int>(Texts.size()));
    if (added) {
      Texts.push_back(analysis::Shown(Node.Name.view()));
      Members.push_back(member);
    }
    SymbolByName.emplace(Node.Name.view(), it->second);
    return it->second;
  }

  int NewChoice(int Rule, int Parent) {
    Choices.push_back({});
    Choices.back().Rule = Rule;
    Choices.back().Parent = Parent;
    return static_cast<int>(Choices.size()) - 1;
  }
  int NewSequence(int Choice, const TRuleNode* Head) {
    Sequences.push_back({});
    Sequences.back().Choice = Choice;
    Sequences.back().Head = Head;
    const int s = static_cast<int>(Sequences.size()) - 1;
    Choices[static_cast<std::size_t>(Choice)].Sequences.push_back(s);
    return s;
  }

  void CollectRules(const TRuleNode* RuleList) {
    for (const TRuleNode* r = RuleList; r; r = r->Alt) {
      if (!r->IsRule) continue;
      if (!RuleByName.emplace(r->Name.view(), static_cast<int>(Rules.size())).second) {
        Duplicates.push_back(r);
        continue;
      }
      Rules.push_back({r, false, false, {}, {}});
    }
  }

  // Every alternative is one chain of Next links through the first alternatives of its groups;
  // a closer ends the innermost group's first alternative. The other alternatives of a choice
  // hang from the head of the one before and are read as chains of their own.
  void Flatten() {
    struct TTask {
      int Choice;
      const TRuleNode* Start;
    };
    std::deque<TTask> tasks;
    for (std::size_t r = 0; r < Rules.size(); ++r) {
      RuleChoice.push_back(NewChoice(static_cast<int>(r), -1));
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
            const auto q = static_cast<std::size_t>(open.back());
            Closers.push_back(
                {n, TPlace{open.back(), static_cast<int>(Sequences[q].Elements.size())}});
            if (open.size() > 1) open.pop_back();
            continue;
          }
          e.Kind = TKind::Group;
          e.Repeated = c == '{';
          const int parent = Sequences[static_cast<std::size_t>(open.back())].Choice;
          e.Choice = NewChoice(rule, parent);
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
          const auto it = RuleByName.find(n->Name.view());
          e.Rule = it == RuleByName.end() ? -1 : it->second;
          StartUsed |= e.Rule == 0;
        }
        AddElement(open.back(), e);
      }
    }
  }

  void AddElement(int Sequence, const TElement& E) {
    Elements.push_back(E);
    Sequences[static_cast<std::size_t>(Sequence)].Elements.push_back(
        static_cast<int>(Elements.size()) - 1);
  }

  // What an element can begin with, and whether it can derive nothing.
  const TSymbolSet& FirstOf(const TElement& E, bool& Nullable, TSymbolSet& Scratch) const {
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
        const TChoice& c =
            Choices[static_cast<std::size_t>(RuleChoice[static_cast<std::size_t>(E.Rule)])];
        Nullable = c.Nullable;
        return c.First;
      }
    case TKind::Group:
      Nullable = true;
      return Choices[static_cast<std::size_t>(E.Choice)].First;
    }
    return Scratch;
  }

  // A choice is computed again only when a choice it reads has grown: a work list of choices,
  // each told to the choices that read it, so that a chain of rules in any order of definition
  // costs one pass.
  void ComputeFirstSets() {
    std::vector<std::vector<int>> readers(Choices.size());
    for (std::size_t c = 0; c < Choices.size(); ++c)
      for (int s : Choices[c].Sequences)
        for (int e : Sequences[static_cast<std::size_t>(s)].Elements) {
          const TElement& el = Elements[static_cast<std::size_t>(e)];
          int read = -1;
          if (el.Kind == TKind::Group) read = el.Choice;
          if (el.Kind == TKind::RuleUse && el.Rule >= 0)
            read = RuleChoice[static_cast<std::size_t>(el.Rule)];
          if (read >= 0) readers[static_cast<std::size_t>(read)].push_back(static_cast<int>(c));
        }
    std::vector<int> work;
    std::vector<bool> queued(Choices.size(), true);
    for (std::size_t c = 0; c < Choices.size(); ++c) work.push_back(static_cast<int>(c));
    TSymbolSet scratch;
    while (!work.empty()) {
      const auto c = static_cast<std::size_t>(work.back());
      work.pop_back();
      queued[c] = false;
      TChoice& choice = Choices[c];
      bool changed = false;
      for (int s : choice.Sequences) {
        TSequence& seq = Sequences[static_cast<std::size_t>(s)];
        bool nullable = true;
        for (int e : seq.Elements) {
          Step();
          bool n = false;
          const TSymbolSet& first = FirstOf(Elements[static_cast<std::size_t>(e)], n, scratch);
          analysis::Unite(seq.First, first);
          if (!n) {
            nullable = false;
            break;
          }
        }
        seq.Nullable = seq.Nullable || nullable;
        changed |= analysis::Unite(choice.First, seq.First);
        if (seq.Nullable && !choice.Nullable) choice.Nullable = changed = true;
      }
      if (!changed) continue;
      for (int r : readers[c])
        if (!queued[static_cast<std::size_t>(r)]) {
          queued[static_cast<std::size_t>(r)] = true;
          work.push_back(r);
        }
    }
    for (std::size_t r = 0; r < Rules.size(); ++r) {
      const TChoice& c = Choices[static_cast<std::size_t>(RuleChoice[r])];
      Rules[r].CanBeEmpty = c.Nullable;
      Rules[r].First = c.First;
    }
  }

  void MarkReachable() {
    if (Rules.empty()) return;
    std::vector<std::vector<int>> uses(Rules.size());
    for (const TChoice& c : Choices)
      for (int s : c.Sequences)
        for (int e : Sequences[static_cast<std::size_t>(s)].Elements) {
          const TElement& el = Elements[static_cast<std::size_t>(e)];
          if (el.Kind == TKind::RuleUse && el.Rule >= 0)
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

  // Walks the choices of one reachable rule with what can follow each, adding to Follow what
  // follows the rules it uses (their numbers to Grown when that grew). Visit, when given, is
  // told each choice (Element -1) and each group with what can follow it. With Excluded set, the
  // first symbols of that group are not counted where the group itself follows.
  template <class Fn>
  void WalkRule(std::size_t R, std::vector<TSymbolSet>& Follow, int Excluded, Fn&& Visit,
                std::vector<int>& Grown) {
    struct TItem {
      int Choice;
      TSymbolSet Follow;
    };
    std::vector<TItem> pending;
    TSymbolSet scratch, after;
    pending.push_back({RuleChoice[R], Follow[R]});
    while (!pending.empty()) {
      TItem item = std::move(pending.back());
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
            const TChoice& content = Choices[static_cast<std::size_t>(e.Choice)];
            Visit(index, e.Choice, after);
            TSymbolSet inner = after;
            if (e.Repeated && index != Excluded) analysis::Unite(inner, content.First);
            pending.push_back({e.Choice, std::move(inner)});
          }
          if (index == Excluded) continue;
          bool nullable = false;
          const TSymbolSet& first = FirstOf(e, nullable, scratch);
          if (nullable)
            analysis::Unite(after, first);
          else
            after = first;
        }
      }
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
    for (std::size_t r = 0; r < Rules.size(); ++r) Rules[r].Follow = follow[r];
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
      TSymbolSet shared = analysis::Common(Choices[static_cast<std::size_t>(Choice)].First, After);
      if (!shared.empty()) suspects.push_back({Element, std::move(shared)});
    });
    // Each suspect costs the follow sets again: past this much work, the suspects all count.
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
            shared = analysis::Common(Choices[static_cast<std::size_t>(Choice)].First, After);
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
    const bool ruleBody = choice.Parent < 0;
    std::unordered_map<int, const TRuleNode*> seen; // symbol: the head of the first that had it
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
      for (int symbol : seq.First) {
        const auto [it, added] = seen.emplace(symbol, seq.Head);
        if (added) continue;
        if (!c.Other) c.Other = it->second;
        c.Shared.push_back(symbol);
      }
      if (!c.Shared.empty()) Conflicts.push_back(std::move(c));
    }
  }
};

} // namespace bramol
