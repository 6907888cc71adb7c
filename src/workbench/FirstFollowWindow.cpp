// The First & Follow window (see FirstFollowWindow.h).

#include "workbench/FirstFollowWindow.h"

#include <algorithm>
#include <utility>

#include "analysis/GrammarAnalysis.h"
#include "model/GenerationState.h"
#include "platform/text/TextCodec.h"
#include "platform/views/App.h"
#include "platform/views/MessageBoxes.h"
#include "platform/views/Palettes.h"
#include "workbench/Commands.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"
#include "workbench/HelpContexts.h"
#include "workbench/SearchCommands.h"

namespace bramol {

using namespace platform;

namespace {

// The line shown while the grammar has no generation to show.
constexpr std::string_view NoGenerationText =
    "Generate this grammar (F9) to see the first and follow sets of its rules";

// A name is padded to the longest, up to this width; a longer one takes its own.
constexpr std::size_t NameColumnMost = 24;

// The symbols come in the order the set holds them, with one space between; an empty set is shown
// as "-" so that its column is not blank.
std::string SetText(const TGrammarAnalysis& analysis, const TSymbolSet& set) {
  if (set.empty()) return "-";
  std::string text;
  for (const int symbol : set) {
    if (!text.empty()) text += ' ';
    text += analysis.SymbolText(symbol);
  }
  return text;
}

// The rule list the reader built, without the root node the syntax tree view puts in front.
const TRuleNode* RulesOf(const TRuleNode* list) {
  // The root node is known by being no rule, having no next node and being named "Root"; the rules
  // hang below it in Alt. A grammar rule that happens to be called Root has IsRule set and is left
  // alone.
  if (list && !list->IsRule && !list->Next && list->Name == "Root") return list->Alt;
  return list;
}

// The analysis of the last generation is this grammar window's to show.
bool GeneratedFrom(const TGrammarWindow& grammar) {
  // A failed generation, or one of another window, does not count. Callers check this before they
  // use the global rule list.
  const TGenerationState& g = GenState();
  return g.CurrentGrammar == &grammar && g.GenError == 0 && g.RuleList;
}

} // namespace

std::vector<TFirstFollowLine> FirstFollowLines(const TGrammarDocument& document,
                                               const TRuleNode* ruleList) {
  ruleList = RulesOf(ruleList);
  if (!ruleList) return {};
  // The vectors below run parallel to the analysis's rules: the same index means the same rule in
  // all of them, and the lines come out in that order.
  const TGrammarAnalysis analysis(document, ruleList);
  const std::vector<TRuleFacts>& rules = analysis.Rules();
  // What the conflicts of each rule share, and whether one is an alternative that can be empty.
  std::vector<TSymbolSet> shared(rules.size());
  std::vector<char> inConflict(rules.size(), 0), emptyAlternative(rules.size(), 0);
  for (const TConflict& c : analysis.Conflicts()) {
    // A conflict without a valid rule index has no line to go on, and would index outside the
    // vectors.
    if (c.Rule < 0 || static_cast<std::size_t>(c.Rule) >= rules.size()) continue;
    const auto r = static_cast<std::size_t>(c.Rule);
    inConflict[r] = 1;
    if (c.Kind == TConflict::TKind::EmptyAlternative) emptyAlternative[r] = 1;
    // Symbols are only collected here; several conflicts of one rule may add the same one twice,
    // which is put right when its line is made.
    shared[r].insert(shared[r].end(), c.Shared.begin(), c.Shared.end());
  }
  std::size_t nameWidth = 0;
  // Names of 4, 9 and 30 characters give a width of 24: the first two are padded to it, the third
  // runs 6 columns over on its own line.
  for (const TRuleFacts& f : rules)
    nameWidth = std::max(nameWidth, std::min(NameColumnMost, f.Node->Name.str().size()));
  std::vector<TFirstFollowLine> lines;
  lines.reserve(rules.size());
  for (std::size_t r = 0; r < rules.size(); ++r) {
    const TRuleFacts& f = rules[r];
    std::string name = f.Node->Name.str();
    // Both forms are two columns wide, as both forms of the "empty" column are seven, so the
    // columns after them stay aligned.
    std::string text = inConflict[r] ? "! " : "  ";
    text += name;
    if (name.size() < nameWidth) text.append(nameWidth - name.size(), ' ');
    text += f.CanBeEmpty ? "  empty" : "       ";
    text += "  first: " + SetText(analysis, f.First);
    text += "  follow: " + (f.Reachable ? SetText(analysis, f.Follow) : std::string("unreachable"));
    if (inConflict[r]) {
      TSymbolSet& s = shared[r];
      // Sorting comes first because unique drops only neighbours: conflicts sharing 3 5 and 5 7
      // give 3 5 5 7, then 3 5 7.
      std::sort(s.begin(), s.end());
      s.erase(std::unique(s.begin(), s.end()), s.end());
      // An empty set is kept from SetText, whose "-" would otherwise stand in front of "empty
      // alternative".
      std::string what = s.empty() ? std::string() : SetText(analysis, s);
      if (emptyAlternative[r]) what += what.empty() ? "empty alternative" : ", empty alternative";
      text += "  conflict: " + what;
    }
    // Rule keeps the name as the grammar has it, since lines are looked up by it; only the text
    // for the screen goes through VisibleText.
    lines.push_back({std::move(name), VisibleText(text)});
  }
  return lines;
}

// Tries the name under the cursor first, then the definition around it. A name with no definition
// in the text falls through to the second step.
std::string RuleAtCursor(const TGrammarDocument& text, std::uint32_t offset) {
  const std::vector<TRuleName> names = ScanRuleNames(text, true);
  // A name on which the cursor stands, when a rule of that name is defined (not a key word).
  if (const TRuleName* here = NameAt(names, offset))
    for (const TRuleName& n : names)
      if (n.Definition && n.Name == here->Name) return here->Name;
  const TRuleName* holding = nullptr;
  for (const TRuleName& n : names) {
    // Relies on the names being in text order. With definitions at 0 and 40, offset 25 gives the
    // first and offset 40 already the second.
    if (n.Pos > offset) break;
    if (n.Definition) holding = &n;
  }
  return holding ? holding->Name : std::string();
}

// ---- TFirstFollowList ----

TFirstFollowList::TFirstFollowList(const TRect& bounds, TScrollBar* hScrollBar,
                                   TScrollBar* vScrollBar)
    : TListViewer(bounds, 1, hScrollBar, vScrollBar) {
  // The right and bottom edges follow the window's when it is resized.
  GrowMode = gfGrowHiX | gfGrowHiY;
}

const TPalette* TFirstFollowList::GetPalette() const {
  // Normal, inactive, focused, selected, divider: the window's own text colours.
  static const TPalette Colours{6, 6, 7, 7, 29};
  // The palette is static, so the pointer stays valid after the call.
  return &Colours;
}

void TFirstFollowList::Show(std::vector<TFirstFollowLine> shown, std::string text) {
  Lines = std::move(shown);
  Placeholder = std::move(text);
  // The placeholder counts as one item, so Range is never 0 and the focus below never becomes -1.
  SetRange(Lines.empty() ? 1 : static_cast<int>(Lines.size()));
  // Keeps the focused row where it can: row 9 of an older list becomes row 3 when only 4 lines are
  // left.
  FocusItemNum(std::min(Focused, Range - 1));
  SetWidth();
  DrawView();
}

std::string TFirstFollowList::GetText(int item, int) {
  if (Lines.empty()) return item == 0 ? Placeholder : std::string();
  if (item < 0 || item >= static_cast<int>(Lines.size())) return {};
  return Lines[static_cast<std::size_t>(item)].Text;
}

void TFirstFollowList::SetWidth() {
  if (!HScrollBar) return;
  // The placeholder sets the width only when it is what the list shows.
  std::size_t widest = Lines.empty() ? Placeholder.size() : 0;
  for (const TFirstFollowLine& l : Lines) widest = std::max(widest, l.Text.size());
  // A line is drawn from its second column on, and one column stays free at its end.
  const int max =
      std::max(0, static_cast<int>(std::min<std::size_t>(widest, 1u << 30)) - (Size.x - 2));
  // With a widest line of 100 and a view 74 wide, the bar runs from 0 to 28; if all fits, its
  // range is 0 to 0. An offset beyond the new end is pulled back to it.
  HScrollBar->SetParams(std::min(HScrollBar->Value, max), 0, max, std::max(1, Size.x - 1), 1);
}

void TFirstFollowList::ChangeBounds(const TRect& bounds) {
  // The base class goes first, because SetWidth reckons with the new Size.x.
  TListViewer::ChangeBounds(bounds);
  SetWidth();
}

void TFirstFollowList::HandleEvent(TEvent& event) {
  // While only the placeholder is shown there is no rule to go to, and Enter is left to the base
  // class.
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEnter && !Lines.empty()) {
    ClearEvent(event);
    SelectItem(Focused);
    return;
  }
  TListViewer::HandleEvent(event);
}

// Compares the names exactly and returns the first match.
int TFirstFollowList::LineOf(std::string_view rule) const {
  for (std::size_t i = 0; i < Lines.size(); ++i)
    if (Lines[i].Rule == rule) return static_cast<int>(i);
  return -1;
}

// ---- TFirstFollowWindow ----

TFirstFollowWindow::TFirstFollowWindow(TGrammarWindow& grammar)
    : TDebugWindow("First & Follow [", GrammarNameOf(&grammar), cmFindFirstFollowWindow,
                   TRect(0, 0, 76, 16)) {
  // The serial number is kept instead of a pointer, as the grammar window may close while this one
  // stays open.
  GrammarSerial = grammar.Serial;
  Options |= ofTileable;
  HelpCtx = hcFirstFollowWindow;
  TScrollBar* hBar = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* vBar = StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect interior = GetExtent();
  // Leaves the frame, one cell on each side, uncovered.
  interior.Grow(-1, -1);
  List = Insert(std::make_unique<TFirstFollowList>(interior, hBar, vBar));
  // The global rule list is read only when it belongs to this grammar; the list view has to be
  // inserted before either Show.
  if (GeneratedFrom(grammar))
    List->Show(FirstFollowLines(grammar, GenState().RuleList), {});
  else
    List->Show({}, std::string(NoGenerationText));
}

// Looks the window up on the desktop at each call, so the result should not be kept for later.
TGrammarWindow* TFirstFollowWindow::Grammar() const {
  if (!TProgram::DeskTop) return nullptr;
  return dynamic_cast<TGrammarWindow*>(TProgram::DeskTop->FirstThat([&](TView* v) {
    auto* g = dynamic_cast<TGrammarWindow*>(v);
    return g && g->Serial == GrammarSerial;
  }));
}

void TFirstFollowWindow::Refresh() {
  TGrammarWindow* g = Grammar();
  if (!g || !GeneratedFrom(*g)) return;
  // A copy, not a reference, because Show replaces the lines the name is in.
  const std::string selected = List->Lines.empty()
                                   ? std::string()
                                   : List->Lines[static_cast<std::size_t>(List->Focused)].Rule;
  List->Show(FirstFollowLines(*g, GenState().RuleList), {});
  // When the rule is gone from the new lines, the focus stays on the same row, or on the last one
  // if there are fewer now.
  if (!SelectRule(selected)) List->FocusItemNum(std::min(List->Focused, List->Range - 1));
  List->DrawView();
}

bool TFirstFollowWindow::SelectRule(std::string_view rule) {
  const int line = List->LineOf(rule);
  if (line < 0) return false;
  List->FocusItemNum(line);
  List->DrawView();
  return true;
}

bool TFirstFollowWindow::GoToSelected() {
  if (List->Lines.empty()) return false;
  TGrammarWindow* g = Grammar();
  if (!g) return false;
  const std::string& rule = List->Lines[static_cast<std::size_t>(List->Focused)].Rule;
  // The text is scanned afresh, since edits after the generation may have moved, renamed or
  // removed the definition. The first definition of that name is taken.
  for (const TRuleName& n : ScanRuleNames(*g, true))
    if (n.Definition && n.Name == rule) {
      g->Select();
      ShowOffset(*g, n.Pos);
      return true;
    }
  MessageBox("\x03" + VisibleText(Cp437FromUtf8OrBytes(rule)) + " is no longer defined\r\x03" +
                 "in " + VisibleText(Cp437FromUtf8OrBytes(GrammarNameOf(g))),
             mfError | mfOKButton);
  return false;
}

void TFirstFollowWindow::HandleEvent(TEvent& event) {
  TDebugWindow::HandleEvent(event);
  // The sender is compared with this window's own list, so that a selection in another list does
  // not move the cursor.
  if (event.What == evBroadcast && event.Message.Command == cmListItemSelected &&
      event.Message.InfoPtr == List) {
    ClearEvent(event);
    GoToSelected();
  }
}

void RefreshFirstFollowWindows() {
  const std::uint64_t serial = GrammarSerialOf(GenState().CurrentGrammar);
  // Serial 0 stands for no grammar window, so there is nothing to match.
  if (!serial || !TProgram::DeskTop) return;
  // The windows are gathered first and refreshed after the walk, so no redrawing goes on inside
  // ForEach.
  std::vector<TFirstFollowWindow*> windows;
  TProgram::DeskTop->ForEach([&](TView* v) {
    auto* w = dynamic_cast<TFirstFollowWindow*>(v);
    if (w && w->GrammarSerial == serial) windows.push_back(w);
  });
  for (TFirstFollowWindow* w : windows) w->Refresh();
}

// ---- The application's handler ----

void TGrammarApp::OpenFirstFollow() {
  TGrammarWindow* window = GrammarWindowInFront();
  if (!window) {
    NoGrammarBox();
    return;
  }
  const std::string rule = RuleAtCursor(*window, window->Editor->CurPtr);
  // One window per grammar window: the one open already comes to the front.
  auto* open = dynamic_cast<TFirstFollowWindow*>(TProgram::DeskTop->FirstThat([&](TView* v) {
    auto* w = dynamic_cast<TFirstFollowWindow*>(v);
    return w && w->GrammarSerial == window->Serial;
  }));
  if (!open)
    open = static_cast<TFirstFollowWindow*>(
        InsertWindow(std::make_unique<TFirstFollowWindow>(*window)));
  // The insertion may be refused, which leaves nothing to select in.
  if (!open) return;
  open->Select();
  // Has no effect when the cursor is before the first definition, or when the window has no line
  // for that rule, as before any generation.
  open->SelectRule(rule);
}

} // namespace bramol
