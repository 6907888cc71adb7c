// The check of the nesting of the procedures: Free Pascal refuses more than 31 levels.

#include "Checker.h"

#include "generator/Writer.h"

namespace bramol::checks {

// Each rule's procedure is declared inside the procedure of the first rule that uses it, in
// the order of the writer's walk of the body, or higher where a later use could not reach it
// there. The depth of first uses is a bound that costs no plan: only past it is the writer's
// plan asked where the procedures stand. A start rule that other rules use has a procedure of
// its own, one level below the main block.
void TChecker::CheckNesting() {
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

void TChecker::CheckPlannedNesting() {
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
      depth[path.back()] = depth[static_cast<std::size_t>(plan.Procedures[path.back()].Parent)] + 1;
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

} // namespace bramol::checks
