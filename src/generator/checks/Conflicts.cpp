// The LL(1) conflicts, as the grammar analysis finds them.

#include "Checker.h"

namespace bramol::checks {

// Two alternatives that begin with the same symbol, an alternative of a rule body that can be
// empty, a group whose first symbols can also follow it: each as the analysis found it.
void TChecker::CheckConflicts() {
  for (const TConflict& c : D.Conflicts) {
    Step();
    const std::string rule = Rules[static_cast<std::size_t>(c.Rule)].Node->Name.str();
    const TSourcePos at = c.Node ? c.Node->SourcePos : NoSourcePos;
    if (c.Kind == TConflict::TKind::EmptyAlternative) {
      Warn(at, "Alternative of rule " + rule +
                   " can be empty: the parser chooses alternatives by their first symbols and "
                   "reports an error where it should take none");
      continue;
    }
    // the first symbol they share is the one told of
    const std::string t = D.Texts[static_cast<std::size_t>(c.Shared.front())];
    const std::string where = "LL(1) conflict in rule " + rule + ": " + t;
    if (c.Kind == TConflict::TKind::SameFirst) {
      const std::string text =
          where + (c.CaseStatement
                       ? " begins two alternatives, a duplicate case label"
                       : " begins both alternatives, so the second is never taken on " + t);
      Examples.AskForChoice(at, text, c.ChoiceHead, t);
      Warn(at, text);
      continue;
    }
    const std::string text =
        where + (c.Repeated
                     ? " can begin the repeated group and follow it, so the loop always takes " + t
                     : " can begin the optional group and follow it, so the group is always "
                       "taken on " +
                           t);
    // the terminals that are the shared symbol, by their names
    const int symbol = c.Shared.front();
    Examples.AskForGroup(at, text, c.Node, t, [this, symbol](std::string_view name) {
      const int terminal = D.TerminalOf.Find(name);
      return terminal >= 0 && D.Terminals[static_cast<std::size_t>(terminal)].Symbol == symbol;
    });
    Warn(at, text);
  }
}

} // namespace bramol::checks
