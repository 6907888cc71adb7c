// The first terminals of sequences in the writer's order, collected once per rule and group.

#include "analysis/OrderedFirst.h"

#include "model/DeepStack.h"
#include "model/GenerationState.h"

namespace bramol {

namespace {

bool IsCloser(const TRuleNode* Node) {
  return Node->IsMeta && (Node->Name.First() == ']' || Node->Name.First() == '}');
}

void AddTerminal(TOrderedFirst::TTerminals& Out, const TRuleNode* Terminal) {
  for (const TRuleNode* t : Out)
    if (t->Name == Terminal->Name) return;
  Out.push_back(Terminal);
}

} // namespace

bool TOrderedFirst::Chain(TRuleNode* Head, TTerminals& Out) {
  bool empty = false;
  for (TRuleNode* a = Head; a && !GenFailed(); a = a->Alt) empty = Sequence(a, Out) || empty;
  return empty;
}

const TOrderedFirst::TFirst* TOrderedFirst::RuleFirst(const TRuleNode* Rule) {
  if (auto known = ByRule.find(Rule); known != ByRule.end()) {
    if (known->second.Done) return &known->second;
    SetGenError("Left recursion in rule " + Rule->Name.str(), Rule->SourcePos);
    return nullptr;
  }
  const TNestingLevel level;
  if (level.TooDeep()) {
    SetGenError("Rules nested too deeply", Rule->SourcePos);
    return nullptr;
  }
  ByRule.emplace(Rule, TFirst{});
  TTerminals terminals;
  const bool empty = Chain(Rule->Next, terminals);
  if (GenFailed()) return nullptr;
  TFirst& first = ByRule[Rule];
  first.Terminals = std::move(terminals);
  first.CanBeEmpty = empty;
  first.Done = true;
  return &first;
}

// A group's content cannot hold the group again but through a rule, which RuleFirst tells of:
// what it begins with is the same wherever the group is asked for.
const TOrderedFirst::TTerminals* TOrderedFirst::GroupFirst(TRuleNode* Opener) {
  if (auto known = ByGroup.find(Opener); known != ByGroup.end()) return &known->second;
  const TNestingLevel level;
  if (level.TooDeep()) {
    SetGenError("Groups nested too deeply", Opener->SourcePos);
    return nullptr;
  }
  TTerminals terminals;
  Chain(Opener->Next, terminals);
  if (GenFailed()) return nullptr;
  return &ByGroup.emplace(Opener, std::move(terminals)).first->second;
}

bool TOrderedFirst::Sequence(TRuleNode* Node, TTerminals& Out) {
  for (TRuleNode* n = Node; n; n = n->Next) {
    if (StopWalk()) return false;
    if (n->IsMeta) {
      if (IsCloser(n)) return true; // the group ends here
      if (const TTerminals* first = GroupFirst(n))
        for (const TRuleNode* t : *first) AddTerminal(Out, t);
      n = PairingCloser(n);
      if (GenFailed() || !n) return false;
      continue; // a group may be left out
    }
    if (n->IsTerminal) {
      AddTerminal(Out, n);
      return false;
    }
    const TRuleNode* rule = FindRule(n->Name);
    if (!rule) {
      SetGenError("Terminal " + n->Name.str() + " not found", n->SourcePos);
      return false;
    }
    const TFirst* first = RuleFirst(rule);
    if (!first) return false;
    for (const TRuleNode* t : first->Terminals) AddTerminal(Out, t);
    if (!first->CanBeEmpty) return false;
  }
  return true;
}

TRuleNode* PairingCloser(TRuleNode* Opener) {
  int depth = 0;
  for (TRuleNode* n = Opener->Next; n; n = n->Next) {
    if (StopWalk()) return nullptr;
    if (!n->IsMeta) continue;
    if (!IsCloser(n))
      ++depth;
    else if (depth-- == 0)
      return n;
  }
  return nullptr;
}

TRuleNode* TOrderedFirst::PairingCloser(TRuleNode* Opener) {
  // A group of fewer nodes than this is walked again when asked for, rather than remembered.
  constexpr std::size_t LongGroup = 16;
  const auto known = [&](const TRuleNode* Node) {
    const auto it = CloserByOpener.find(Node);
    return it == CloserByOpener.end() ? nullptr : it->second;
  };
  if (TRuleNode* closer = known(Opener)) return closer;
  auto& open = OpenGroups;
  open.clear();
  open.emplace_back(Opener, 0);
  std::size_t steps = 0;
  for (TRuleNode* n = Opener->Next; n; n = n->Next) {
    if (StopWalk()) return nullptr;
    ++steps;
    if (!n->IsMeta) continue;
    if (!IsCloser(n)) {
      if (TRuleNode* closer = known(n))
        n = closer; // a group already searched is passed over whole
      else
        open.emplace_back(n, steps);
      continue;
    }
    if (steps - open.back().second >= LongGroup) CloserByOpener.emplace(open.back().first, n);
    open.pop_back();
    if (open.empty()) return n;
  }
  return nullptr;
}

} // namespace bramol
