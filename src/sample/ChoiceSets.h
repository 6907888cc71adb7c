#pragma once
// The symbols that choose the way of the generated parser at each point of the rule tree: the
// leading terminals of a sequence (the tests of alternatives and of optional groups) and the first
// set of a repeated group (its while condition), both as the writer computes them. This is the
// one place where the sample's parse reads them, each once per node.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/GrammarDocument.h"
#include "model/RuleTree.h"

namespace bramol {

struct WriterContext;

class TChoiceSets {
public:
  // The grammar built from Document is the generation state's current tree: sets are asked
  // while that tree stands.
  explicit TChoiceSets(TGrammarDocument& Document);
  ~TChoiceSets();
  TChoiceSets(const TChoiceSets&) = delete;
  TChoiceSets& operator=(const TChoiceSets&) = delete;

  // The symbol names that can begin the sequence at Node (to the end of its alternative).
  const std::vector<std::string>& Leading(TRuleNode* Node);
  // The symbol names of the while condition of the repeated group whose content begins at Content.
  const std::vector<std::string>& Loop(TRuleNode* Content);
  // The symbol name of a terminal node, as the parser's test names it.
  std::string SymbolOf(const TRuleNode* Terminal);
  // True when a set could not be computed (the generation state holds the error).
  bool Failed() const;

private:
  std::unique_ptr<WriterContext> Writer;
  std::unordered_map<const TRuleNode*, std::vector<std::string>> LeadingOf, LoopOf;
};

} // namespace bramol
