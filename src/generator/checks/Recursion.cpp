// The check of left recursion: rules that call themselves again before they read a symbol.

#include "Checker.h"

#include "analysis/Components.h"

#include <algorithm>
#include <span>

namespace bramol::checks {

// The rules a rule can call before it reads a symbol: those in its leading places, past what
// can be empty, inside groups too.
std::vector<int> TChecker::LeadingRules(std::size_t Rule) const {
  std::vector<int> out;
  std::vector<int> choices{D.RuleChoice[Rule]};
  TSymbolSet scratch;
  while (!choices.empty()) {
    const TData::TChoice& c = D.Choices[static_cast<std::size_t>(choices.back())];
    choices.pop_back();
    for (int s : c.Sequences)
      for (int e : D.Sequences[static_cast<std::size_t>(s)].Elements) {
        Step();
        const TData::TElement& el = D.Elements[static_cast<std::size_t>(e)];
        if (el.Kind == TData::TKind::RuleUse && el.Rule >= 0) out.push_back(el.Rule);
        if (el.Kind == TData::TKind::Group) choices.push_back(el.Choice);
        bool nullable = false;
        D.FirstOf(el, nullable, scratch);
        if (!nullable) break;
      }
  }
  return out;
}

// A rule that can call itself before it reads a symbol recurses for ever: the rules of each
// cycle of leading calls (Tarjan's strongly connected components, without recursion).
void TChecker::CheckLeftRecursion() {
  const std::size_t n = Rules.size();
  // the leading calls of every reachable rule, a run per rule in one array
  std::vector<int> calls;
  std::vector<std::size_t> start(n + 1, 0);
  for (std::size_t r = 0; r < n; ++r) {
    if (Rules[r].Reachable) {
      const std::vector<int> leading = LeadingRules(r);
      calls.insert(calls.end(), leading.begin(), leading.end());
    }
    start[r + 1] = calls.size();
  }
  const auto edges = [&](std::size_t Rule) {
    return std::span<const int>(calls).subspan(start[Rule], start[Rule + 1] - start[Rule]);
  };
  analysis::ForEachComponent(
      n, edges, [&](std::size_t rule) { return Rules[rule].Reachable; },
      [&](const std::vector<int>& component) {
        const auto v = static_cast<std::size_t>(component.back());
        const bool selfLoop =
            std::find(edges(v).begin(), edges(v).end(), static_cast<int>(v)) != edges(v).end();
        if (component.size() < 2 && !selfLoop) return;
        const TRuleNode* first = Rules[static_cast<std::size_t>(component[0])].Node;
        for (int c : component)
          if (Rules[static_cast<std::size_t>(c)].Node->SourcePos < first->SourcePos)
            first = Rules[static_cast<std::size_t>(c)].Node;
        Warn(first->SourcePos, "Left recursion in rule " + first->Name.str() +
                                   ": its procedure calls itself again before it reads a symbol");
      });
}

} // namespace bramol::checks
