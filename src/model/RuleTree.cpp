#include "model/RuleTree.h"

namespace bramol {

TRuleNode* TRuleTree::NewNode() {
  return &Nodes.emplace_back();
}

// Gives the memory back without making anything new, so that it cannot fail.
void TRuleTree::Clear() {
  Nodes.clear();
  Nodes.shrink_to_fit();
}

TRuleNode* NewRootNode(TRuleTree& Tree, TRuleNode* First) {
  TRuleNode* root = Tree.NewNode();
  root->Name = "Root";
  root->Alt = First;
  return root;
}

void TRuleIndex::Build(TRuleNode* First) {
  ByName.clear();
  for (TRuleNode* rule = First; rule; rule = rule->Alt) ByName.try_emplace(rule->Name.view(), rule);
}

TRuleNode* TRuleIndex::Find(std::string_view Text) const {
  auto it = ByName.find(Text);
  return it == ByName.end() ? nullptr : it->second;
}

} // namespace bramol
