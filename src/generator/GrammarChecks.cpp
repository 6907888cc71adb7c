// Grammar checks: LL(1) conflicts and left recursion, Pascal names that clash or are no
// identifiers, terminals without a symbol, rules defined twice or never used, procedures
// nested too deep. They read the grammar's analysis, whose flattened grammar lets every check
// run in loops over arrays, so that no grammar, however deep, exhausts the stack; each concern
// has a file of its own in checks/.

#include "generator/GrammarChecks.h"

#include "analysis/GrammarAnalysis.h"
#include "checks/Checker.h"

#include <algorithm>

namespace bramol {

namespace checks {

TChecker::TChecker(const TGrammarDocument& document, const TRuleNode* ruleList,
                   const TCheckedOutput& output, const TGrammarAnalysis& analysis)
    : Document(document), RuleList(ruleList), Output(output), D(analysis.Data()), Rules(D.Rules),
      Examples(ruleList) {}

std::vector<TGrammarWarning> TChecker::Run() {
  CheckPunctuation();
  CheckTerminals();
  CheckRuleDefinitions();
  CheckSymbolNames();
  CheckProcedureNames();
  CheckProgramName();
  ForgetMembers();
  CheckNesting();
  CheckLeftRecursion();
  // the shortest sentences tell which rules never end and why; they are laid out only when
  // the analysis finds such a rule (or a name defined twice, whose later bodies it leaves out)
  if (!D.Duplicates.empty() ||
      std::any_of(Rules.begin(), Rules.end(), [](const TRuleFacts& r) { return !r.Ends; }))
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

void TChecker::KeepFirstInTextOrder() {
  std::stable_sort(Warnings.begin(), Warnings.end(), InTextOrder);
  if (Warnings.size() <= MaxWarnings) return;
  Dropped += Warnings.size() - MaxWarnings;
  Warnings.resize(MaxWarnings);
}

void TChecker::Warn(TSourcePos Pos, std::string Text) {
  Warnings.push_back({Pos, std::move(Text)});
  if (Warnings.size() >= 8 * MaxWarnings) KeepFirstInTextOrder();
}

} // namespace checks

std::vector<TGrammarWarning> CheckGrammar(const TGrammarDocument& Document,
                                          const TRuleNode* RuleList, const TCheckedOutput& Output) {
  try {
    const TGrammarAnalysis analysis(Document, RuleList);
    return checks::TChecker(Document, RuleList, Output, analysis).Run();
  } catch (const TGenerationStopped&) {
    return {}; // GenError tells of the stop
  }
}

} // namespace bramol
