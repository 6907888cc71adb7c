#pragma once
// The syntax tree view: the rule tree of the last generation as a collapsible outline, read in
// place through RuleList at every redraw.

#include "model/RuleTree.h"
#include "platform/views/Outline.h"
#include "workbench/DebugViews.h"

namespace bramol {

// RuleList with a root node in front: First itself when it is a root node already (the view
// opened again with no build in between), else a new root node over it.
TRuleNode* RootNodeOver(TRuleNode* First);

class TSyntaxOutline : public platform::TOutlineViewer {
public:
  // Puts a root node in front of Rules and makes it RuleList; only "Root" shows at first.
  TSyntaxOutline(const platform::TRect& Bounds, platform::TScrollBar* hScrollBar,
                 platform::TScrollBar* vScrollBar, TRuleNode* Rules);
  void Adjust(void* Node, bool Expand) override;
  void* GetChild(void* Node, int I) override;
  int GetNumChildren(void* Node) override;
  void* GetRoot() override;
  std::string GetText(void* Node) override;
  bool HasChildren(void* Node) override;
  bool IsExpanded(void* Node) override;
  // The child after Previous: one step along the chain.
  void* GetNextChild(void* Node, void* Previous, int I) override;

private:
  // The children of a node: the chain from its start link along the continuing link.
  TRuleNode* StartLink(TRuleNode* Node);
  TRuleNode* ContinuingLink(TRuleNode* Parent, TRuleNode* Child);
};

class TSyntaxTreeWindow : public TDebugWindow {
public:
  // Opened for the current grammar on the current RuleList.
  TSyntaxTreeWindow();
  TSyntaxOutline* Outline = nullptr; // a subview
};

} // namespace bramol
