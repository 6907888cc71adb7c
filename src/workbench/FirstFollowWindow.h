#pragma once
// The First & Follow window: every rule of the last generation of a grammar, in text order, a
// line each:
//
//   ! expr   empty  first: IDENT '('  follow: ')' ';'  conflict: '('
//
// a "!" in front of a rule in an LL(1) conflict, the name (padded to the longest), "empty" when
// the rule can derive no symbol, its first set, its follow set ("unreachable" for a rule the
// start rule does not reach), and for a rule in a conflict the symbols its conflicts share
// ("empty alternative" for an alternative that can be empty). Symbols are written as the
// warnings write them: key words bare, punctuation quoted.
//
// The window belongs to the grammar window it was opened from: opening it selects the rule under
// that window's cursor, Enter puts that window's cursor on the selected rule's definition, and
// each successful generation of that grammar shows its new analysis. Wide lines scroll
// sideways (the arrows, the bottom scroll bar).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/GrammarDocument.h"
#include "model/RuleTree.h"
#include "platform/views/Dialogs.h"
#include "workbench/DebugViews.h"

namespace bramol {

class TGrammarWindow;

// One line of the window: the rule it tells of, and the whole line.
struct TFirstFollowLine {
  std::string Rule;
  std::string Text;
  bool operator==(const TFirstFollowLine&) const = default;
};

// The lines of the rules of RuleList (a root node in front of it is passed over), analysed with
// the punctuation of Document. Empty for no rules.
std::vector<TFirstFollowLine> FirstFollowLines(const TGrammarDocument& Document,
                                               const TRuleNode* RuleList);

// The rule a cursor stands in, in a grammar text: the rule name it stands on (a definition or a
// use), else the rule whose definition holds it; "" before the first definition.
std::string RuleAtCursor(const TGrammarDocument& Text, std::uint32_t Offset);

class TFirstFollowList : public platform::TListViewer {
public:
  TFirstFollowList(const platform::TRect& Bounds, platform::TScrollBar* HScrollBar,
                   platform::TScrollBar* VScrollBar);
  // Shows Lines (a placeholder line alone when there are none), the horizontal range set to
  // the longest.
  void Show(std::vector<TFirstFollowLine> Shown, std::string Placeholder);
  // The whole line, however long: the list draws it from the horizontal scroll bar's offset.
  std::string GetText(int Item, int MaxLen) override;
  void ChangeBounds(const platform::TRect& Bounds) override;
  const platform::TPalette* GetPalette() const override;
  // Enter (and a double click) on a rule's line: broadcasts cmListItemSelected to the window.
  void HandleEvent(platform::TEvent& Event) override;
  // The line of the rule of that name, or -1.
  int LineOf(std::string_view Rule) const;

  std::vector<TFirstFollowLine> Lines;
  std::string Placeholder; // shown when there are no lines

private:
  void SetWidth();
};

class TFirstFollowWindow : public TDebugWindow {
public:
  // Titled "First & Follow [NAME]", bound to Grammar; shows the analysis of the last
  // generation when it is Grammar's and succeeded, else a line that asks for one.
  explicit TFirstFollowWindow(TGrammarWindow& Grammar);
  void HandleEvent(platform::TEvent& Event) override;

  // Shows the analysis of the last generation again (it must be of this window's grammar), the
  // rule selected before staying selected.
  void Refresh();
  // Selects the line of that rule; false (nothing changes) when there is none.
  bool SelectRule(std::string_view Rule);
  // Puts the grammar window's cursor on the definition of the selected rule and selects that
  // window; false when the window is gone or the rule is no longer defined in its text.
  bool GoToSelected();

  TFirstFollowList* List = nullptr; // a subview

private:
  TGrammarWindow* Grammar() const; // null once that window is closed
};

// After a successful generation: the First & Follow windows of the generated grammar show its
// analysis (made once for all of them).
void RefreshFirstFollowWindows();

} // namespace bramol
