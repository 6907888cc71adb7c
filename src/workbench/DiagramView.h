#pragma once
// The syntax diagram window: the railroad diagram of one rule of a grammar window's text, the
// text read when the window opens (unsaved edits included), in code page 437 box characters.
//
// Keys: Tab and Shift+Tab select the next and previous rule box, Enter (or a double click on a
// box) shows that rule's diagram, Backspace or Alt+F1 the diagram shown before; the arrows,
// PgUp, PgDn and the scroll bars scroll. A grammar with an error shows its error text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/Diagram.h"
#include "model/GrammarDocument.h"
#include "model/RuleTree.h"
#include "platform/views/Views.h"

namespace bramol {

// The identifier the position Pos of the text stands on or just after; "" for none.
std::string WordAt(const TGrammarDocument& Grammar, std::uint32_t Pos);

class TDiagramViewer : public platform::TScroller {
public:
  // Reads the text of Grammar now and shows the diagram of Rule, or of the first rule when the
  // grammar has no rule of that name.
  TDiagramViewer(const platform::TRect& Bounds, platform::TScrollBar* hScrollBar,
                 platform::TScrollBar* vScrollBar, const TGrammarDocument& Grammar,
                 std::string_view Rule);

  void Draw() override;
  void HandleEvent(platform::TEvent& Event) override;

  // Shows the diagram of Rule, the one shown now going onto the history; false (and nothing
  // changes) when the grammar has no such rule.
  bool FollowRule(std::string_view Rule);
  // Shows the diagram shown before again; false when there is none.
  bool GoBack();
  // Selects rule box I (1-based) and scrolls it into view.
  void SelectLink(int I);
  // The rule box at a point of the view (local coordinates), 1-based, or 0.
  int LinkAt(platform::TPoint Local) const;

  std::string Rule;                 // the rule shown, "" when none is
  TDiagram Diagram;                 // its diagram
  std::vector<std::string> Message; // shown in place of a diagram: the grammar's error
  int Selected = 0;                 // the selected rule box, 1-based; 0 when there is none

private:
  void Show(const TRuleNode* Node, int Select, platform::TPoint At);
  TTextGrammar Text;
  TRuleTree Tree;
  TRuleIndex Rules;
  const TRuleNode* First = nullptr;
  struct TVisit {
    std::string Rule;
    int Selected;
    platform::TPoint Delta;
  };
  std::vector<TVisit> History;
};

class TDiagramWindow : public platform::TWindow {
public:
  // Titled "Syntax Diagram [NAME]" after the grammar file's name, centred.
  TDiagramWindow(const TGrammarDocument& Grammar, std::string_view Rule);
  TDiagramViewer* Viewer = nullptr; // a subview
  // The title, then " - " and the rule shown.
  std::string GetTitle(int MaxSize) override;
};

} // namespace bramol
