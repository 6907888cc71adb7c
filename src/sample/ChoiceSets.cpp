// The choice sets of the sample's parse, from the writer (see ChoiceSets.h).

#include "sample/ChoiceSets.h"

#include "generator/Writer.h"
#include "model/GenerationState.h"

namespace bramol {

// Computes the choice sets on demand through one writer context and keeps them per node, so a
// caller asks again at no cost and checks Failed() after a call.
TChoiceSets::TChoiceSets(TGrammarDocument& Document) : Writer(std::make_unique<WriterContext>()) {
  Writer->Document = &Document;
}

TChoiceSets::~TChoiceSets() = default;

bool TChoiceSets::Failed() const {
  return GenState().GenError != 0;
}

const std::vector<std::string>& TChoiceSets::Leading(TRuleNode* Node) {
  auto [it, added] = LeadingOf.try_emplace(Node);
  if (added)
    for (const String80& s : LeadingTerminals(*Writer, Node)) it->second.push_back(s.str());
  return it->second;
}

const std::vector<std::string>& TChoiceSets::Loop(TRuleNode* Content) {
  // The entry is made before the set is computed, so an empty set is also remembered. References
  // handed out survive later insertions, as unordered_map never moves its elements.
  auto [it, added] = LoopOf.try_emplace(Content);
  if (!added) return it->second;
  Writer->FirstSet.clear();
  LoopFirstSymbols(*Writer, Content);
  for (const String80& name : Writer->FirstSet) it->second.push_back(name.str());
  return it->second;
}

std::string TChoiceSets::SymbolOf(const TRuleNode* Terminal) {
  return ResolveSymbolName(*Writer, Terminal->Name.view(), Terminal).str();
}

} // namespace bramol
