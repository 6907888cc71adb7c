#pragma once
// The first terminals of sequences in the order the writer finds them: left to right, through
// groups (their alternatives in turn) and rules, past what can be empty, each name once. They
// are collected lazily, in the order of the walk that asks for them, so that a failure found on
// the way (an unknown rule, left recursion, a grammar too deep) is set as the generation error
// at the same point as the walk meets it. What is found is remembered for the run: the first
// terminals of each rule and of each group's content are collected once, however many times
// and from however deep they are asked for.

#include "model/RuleTree.h"

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bramol {

class TOrderedFirst {
public:
  // Terminal nodes, each name once, in the order they were found: the first node of a name is
  // the one kept (its place is where an unknown punctuation is reported).
  using TTerminals = std::vector<const TRuleNode*>;

  // Adds to Out the first terminals of the sequence at Node, to the end of its alternative (a
  // group's alternative ends at its closer); true when the whole sequence can be empty.
  // After a failure (GenError set) what Out holds is incomplete.
  bool Sequence(TRuleNode* Node, TTerminals& Out);
  // The same for every alternative of the chain at Head (along Alt); true when one can be empty.
  bool Chain(TRuleNode* Head, TTerminals& Out);

  // The closer that pairs with the group opener, past nested groups; null if the chain has
  // none. The closers of long groups are remembered, so that a walk over groups nested deep in
  // each other does not go through the inner ones again and again.
  TRuleNode* PairingCloser(TRuleNode* Opener);

  // A scratch list for the callers' searches, kept so that its room serves the next one.
  TTerminals Found;

private:
  struct TFirst {
    TTerminals Terminals;
    bool CanBeEmpty = false;
    bool Done = false; // false while its own first terminals are being collected
  };
  const TFirst* RuleFirst(const TRuleNode* Rule);
  const TTerminals* GroupFirst(TRuleNode* Opener);

  std::unordered_map<const TRuleNode*, TFirst> ByRule;
  std::unordered_map<const TRuleNode*, TTerminals> ByGroup;
  std::unordered_map<const TRuleNode*, TRuleNode*> CloserByOpener;
  std::vector<std::pair<const TRuleNode*, std::size_t>> OpenGroups;
};

// The closer that pairs with the group opener, walked without remembering anything.
TRuleNode* PairingCloser(TRuleNode* Opener);

} // namespace bramol
