// The checks of rule definitions: a name defined twice, a rule the start rule never uses.

#include "Checker.h"

namespace bramol::checks {

void TChecker::CheckRuleDefinitions() {
  for (const TRuleNode* d : D.Duplicates)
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

} // namespace bramol::checks
