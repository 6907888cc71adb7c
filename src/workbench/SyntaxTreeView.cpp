#include "workbench/SyntaxTreeView.h"

#include "model/GenerationState.h"
#include "workbench/Commands.h"

namespace bramol {

using namespace platform;

TRuleNode* RootNodeOver(TRuleNode* First) {
  // The lists the reader builds begin with a rule node; a node that is not one is a root.
  if (First && !First->IsRule && !First->Next && First->Name == "Root") return First;
  return NewRootNode(GenState().Tree, First);
}

// ---- TSyntaxOutline ----

TSyntaxOutline::TSyntaxOutline(const TRect& Bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                               TRuleNode* Rules)
    : TOutlineViewer(Bounds, hScrollBar, vScrollBar) {
  GenState().RuleList = RootNodeOver(Rules);
  Update();
}

void* TSyntaxOutline::GetRoot() {
  return GenState().RuleList;
}

std::string TSyntaxOutline::GetText(void* Node) {
  return static_cast<TRuleNode*>(Node)->Name.str();
}

bool TSyntaxOutline::IsExpanded(void* Node) {
  return static_cast<TRuleNode*>(Node)->Expanded != 0;
}

void TSyntaxOutline::Adjust(void* Node, bool Expand) {
  static_cast<TRuleNode*>(Node)->Expanded = Expand ? 1 : 0;
}

// The root's children are the rules (along Alt); a rule's are its body's first alternative
// (along Next); any other node's are the alternative after it (from its Alt, along Next).
TRuleNode* TSyntaxOutline::StartLink(TRuleNode* Node) {
  if (Node == GetRoot()) return Node->Alt;
  return Node->IsRule ? Node->Next : Node->Alt;
}

TRuleNode* TSyntaxOutline::ContinuingLink(TRuleNode* Parent, TRuleNode* Child) {
  return Parent == GetRoot() ? Child->Alt : Child->Next;
}

bool TSyntaxOutline::HasChildren(void* Node) {
  return StartLink(static_cast<TRuleNode*>(Node)) != nullptr;
}

int TSyntaxOutline::GetNumChildren(void* Node) {
  auto* Parent = static_cast<TRuleNode*>(Node);
  int Count = 0;
  for (TRuleNode* Child = StartLink(Parent); Child; Child = ContinuingLink(Parent, Child)) ++Count;
  return Count;
}

void* TSyntaxOutline::GetChild(void* Node, int I) {
  auto* Parent = static_cast<TRuleNode*>(Node);
  TRuleNode* Child = StartLink(Parent);
  for (; Child && I > 0; --I) Child = ContinuingLink(Parent, Child);
  return I < 0 ? nullptr : Child;
}

void* TSyntaxOutline::GetNextChild(void* Node, void* Previous, int I) {
  if (!Previous) return GetChild(Node, I);
  return ContinuingLink(static_cast<TRuleNode*>(Node), static_cast<TRuleNode*>(Previous));
}

// ---- TSyntaxTreeWindow ----

TSyntaxTreeWindow::TSyntaxTreeWindow()
    : TDebugWindow("Syntax Tree [", GrammarNameOf(GenState().CurrentGrammar), cmFindTreeWindow) {
  Options |= ofTileable;
  TScrollBar* HBar = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* VBar = StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect Interior = GetExtent();
  Interior.Grow(-1, -1);
  Outline = Insert(std::make_unique<TSyntaxOutline>(Interior, HBar, VBar, GenState().RuleList));
}

} // namespace bramol
