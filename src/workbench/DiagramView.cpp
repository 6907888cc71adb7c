/*
 * Shows one rule of a grammar as a syntax diagram in a scrolling window, and moves from rule to
 * rule through the links in it. The viewer reads its own copy of the text once, when it is built,
 * and keeps the resulting tree and rule table, so later edits do not change what it shows. Show
 * lays out a rule for Draw, which paints message lines instead whenever there are any. FollowRule
 * saves the present place in History before it calls Show, and GoBack returns to it.
 */
#include "workbench/DiagramView.h"

#include <algorithm>

#include "model/GenerationState.h"
#include "platform/text/TextCodec.h"
#include "platform/views/App.h"
#include "reader/CharSets.h"
#include "reader/GrammarReader.h"
#include "workbench/Commands.h"
#include "workbench/DebugViews.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"
#include "workbench/HelpContexts.h"

namespace bramol {

using namespace platform;

// Widens from Pos in both directions over identifier characters, then drops leading ones that are
// not letters. A cursor just behind a word still finds it: in "Expr =" position 4 gives "Expr".
// The result is cut at 80 characters and is empty when no letter is reached.
std::string WordAt(const TGrammarDocument& Grammar, std::uint32_t Pos) {
  const std::uint32_t length = Grammar.BufLen();
  Pos = std::min(Pos, length);
  auto inWord = [&](std::uint32_t p) { return IdentChars.Contains(Grammar.BufChar(p)); };
  std::uint32_t start = Pos, end = Pos;
  while (start > 0 && inWord(start - 1)) --start;
  while (end < length && inWord(end)) ++end;
  // An identifier begins with a letter.
  while (start < end && !LetterChars.Contains(Grammar.BufChar(start))) ++start;
  std::string word;
  for (std::uint32_t p = start; p < end && word.size() < 80; ++p) word += Grammar.BufChar(p);
  return word;
}

namespace {

std::string TextOf(const TGrammarDocument& Grammar) {
  std::string text;
  text.reserve(Grammar.BufLen());
  for (std::uint32_t p = 0; p < Grammar.BufLen(); ++p) text += Grammar.BufChar(p);
  return text;
}

} // namespace

// ---- TDiagramViewer ----

TDiagramViewer::TDiagramViewer(const TRect& Bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                               const TGrammarDocument& Grammar, std::string_view Wanted)
    : TScroller(Bounds, hScrollBar, vScrollBar),
      Text(TextOf(Grammar), Grammar.DocumentTitle(), Grammar.OutputAsUtf8()) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  // The reader fills the shared generation state: the tree it builds is kept here, and what
  // the state held (the last generation's tree, its error) is put back.
  {
    // The destructor of kept puts the old state back at the closing brace, so the error text, its
    // position and the built tree must all be taken inside this block.
    TGenerationStateKept kept;
    TGenerationState& g = GenState();
    BuildGrammar(Text);
    if (g.GenError) {
      Message.push_back(VisibleText(g.GenErrorText.view()));
      if (g.ErrorPos != NoSourcePos) {
        const TLineColumn at = LineColumnOf(Text, g.ErrorPos);
        Message.push_back("Line " + std::to_string(at.Line) + ", column " +
                          std::to_string(at.Column));
      }
    } else {
      // First points into the tree that TakeBuilt hands over to this viewer, so it stays usable
      // after the shared state is restored.
      First = g.RuleList;
      kept.TakeBuilt(Tree, Rules);
    }
  }
  if (!Message.empty()) {
    SetLimit(0, static_cast<int>(Message.size()));
    return;
  }
  const TRuleNode* node = Rules.Find(Wanted);
  // A word that names no rule falls back to the first rule; if there is none either, Show reports
  // that.
  Show(node ? node : First, 1, {0, 0});
}

void TDiagramViewer::Show(const TRuleNode* Node, int Select, TPoint At) {
  Diagram = TDiagram{};
  Message.clear();
  Rule.clear();
  Selected = 0;
  if (!Node) {
    Message.push_back("No rule to draw");
  } else {
    Rule = Node->Name.str();
    std::string error;
    if (!LayOutRule(*Node, &Text, Diagram, error)) Message.push_back(error);
  }
  if (Message.empty())
    SetLimit(Diagram.Width(), static_cast<int>(Diagram.Lines.size()));
  else
    SetLimit(0, static_cast<int>(Message.size()));
  const int n = static_cast<int>(Diagram.Links.size());
  // Links count from 1, and 0 means none selected. With three links a Select of 5 becomes 3 and 0
  // becomes 1.
  Selected = n == 0 ? 0 : std::clamp(Select, 1, n);
  // The limits are set before this call because they bound the offset the scroll bars accept.
  ScrollTo(At.x, At.y);
  // The title contains the rule's name, so the frame is redrawn too. While the constructor runs
  // the viewer has no owner yet, hence the tests.
  if (auto* w = dynamic_cast<TWindow*>(Owner); w && w->Frame) w->Frame->DrawView();
  DrawView();
}

void TDiagramViewer::Draw() {
  const std::uint8_t normal = MapColor(1), selected = MapColor(2);
  const std::vector<std::string>& lines = Message.empty() ? Diagram.Lines : Message;
  for (int y = 0; y < Size.y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, Size.x);
    const int line = Delta.y + y;
    if (line >= 0 && line < static_cast<int>(lines.size())) {
      const std::string& text = lines[static_cast<std::size_t>(line)];
      if (static_cast<int>(text.size()) > Delta.x)
        b.MoveStr(0,
                  std::string_view(text).substr(static_cast<std::size_t>(Delta.x),
                                                static_cast<std::size_t>(std::max(0, Size.x))),
                  normal);
      if (Selected > 0 && Message.empty()) {
        const TDiagramLink& link = Diagram.Links[static_cast<std::size_t>(Selected - 1)];
        if (line >= link.Row && line < link.Row + link.Height)
          for (int k = 0; k < link.Width; ++k) {
            // Only the part of the link inside the view is coloured: column 10, width 4 and a
            // Delta.x of 12 give x from -2 to 1, of which 0 and 1 are painted.
            const int x = link.Col + k - Delta.x;
            if (x >= 0 && x < Size.x) b.PutAttribute(x, selected);
          }
      }
    }
    WriteLine(0, y, Size.x, 1, b);
  }
}

int TDiagramViewer::LinkAt(TPoint Local) const {
  // Adding Delta turns a view position into a diagram position, as links are stored in diagram
  // coordinates.
  const TPoint p = Local + Delta;
  if (!Message.empty()) return 0;
  for (std::size_t i = 0; i < Diagram.Links.size(); ++i)
    if (Diagram.Links[i].Contains(p.y, p.x)) return static_cast<int>(i) + 1;
  return 0;
}

void TDiagramViewer::SelectLink(int I) {
  if (I < 1 || I > static_cast<int>(Diagram.Links.size())) return;
  Selected = I;
  const TDiagramLink& link = Diagram.Links[static_cast<std::size_t>(I - 1)];
  TPoint d = Delta;
  // A link not wholly in view vertically is brought near the middle: row 30 in a view 16 high
  // gives a top line of 22. Sideways the view moves just far enough.
  if (link.Row < d.y || link.Row + link.Height > d.y + Size.y)
    d.y = std::max(0, link.Row - Size.y / 2);
  if (link.Col < d.x)
    d.x = link.Col;
  else if (link.Col + link.Width > d.x + Size.x)
    d.x = std::max(0, link.Col + link.Width - Size.x);
  if (!(d == Delta)) ScrollTo(d.x, d.y);
  // Needed even when nothing scrolled, since the highlight has moved.
  DrawView();
}

bool TDiagramViewer::FollowRule(std::string_view Name) {
  const TRuleNode* node = Rules.Find(Name);
  if (!node) return false;
  // Saved before Show, which overwrites all three values. Name may point into Diagram.Links, which
  // Show empties, so it must not be read after that call.
  History.push_back({Rule, Selected, Delta});
  Show(node, 1, {0, 0});
  return true;
}

bool TDiagramViewer::GoBack() {
  if (History.empty()) return false;
  const TVisit v = History.back();
  History.pop_back();
  Show(Rules.Find(v.Rule), v.Selected, v.Delta);
  return true;
}

void TDiagramViewer::HandleEvent(TEvent& Event) {
  TScroller::HandleEvent(Event);
  // While a message is shown n is 0, so Tab and Enter select and follow nothing, but going back
  // still works.
  const int n = Message.empty() ? static_cast<int>(Diagram.Links.size()) : 0;
  if (Event.What == evKeyDown) {
    switch (Event.KeyDown.KeyCode) {
    case kbTab:
      // Wraps round: with three links, 1 goes to 2 and 3 goes to 1.
      if (n > 0) SelectLink(Selected % n + 1);
      break;
    case kbShiftTab:
      if (n > 0) SelectLink(Selected <= 1 ? n : Selected - 1);
      break;
    case kbEnter:
      if (Selected > 0 && n > 0)
        FollowRule(Diagram.Links[static_cast<std::size_t>(Selected - 1)].Rule);
      break;
    case kbBack:
    case kbAltF1:
      GoBack();
      break;
    default:
      // Other keys leave uncleared, so that other views can still handle them.
      return;
    }
    ClearEvent(Event);
  } else if (Event.What == evMouseDown) {
    const int i = LinkAt(MakeLocal(Event.Mouse.Where));
    if (i > 0) {
      // Selecting comes first so that History records the clicked link when a double click follows
      // it.
      SelectLink(i);
      if (Event.Mouse.Double) FollowRule(Diagram.Links[static_cast<std::size_t>(i - 1)].Rule);
    }
    ClearEvent(Event);
  }
}

// ---- TDiagramWindow ----

namespace {
// File names are UTF-8; the screen shows code page 437.
std::string Shown(const std::string& Name) {
  return Cp437FromUtf8OrBytes(Name);
}
} // namespace

TDiagramWindow::TDiagramWindow(const TGrammarDocument& Grammar, std::string_view Rule)
    : TWindow(TRect(0, 0, 76, 18), "Syntax Diagram [" + Shown(GrammarNameOf(&Grammar)) + "]",
              wnNoNumber) {
  Options |= ofCentered | ofTileable;
  HelpCtx = hcSyntaxDiagram;
  TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect r = GetExtent();
  r.Grow(-1, -1);
  Viewer = Insert(std::make_unique<TDiagramViewer>(r, h, v, Grammar, Rule));
}

std::string TDiagramWindow::GetTitle(int MaxSize) {
  std::string t = Title;
  // Viewer is set by the constructor's last statement, so a title asked for earlier has no rule
  // part.
  if (Viewer && !Viewer->Rule.empty()) t += " - " + VisibleText(Viewer->Rule);
  if (MaxSize >= 0 && static_cast<int>(t.size()) > MaxSize)
    t.resize(static_cast<std::size_t>(MaxSize));
  return t;
}

// ---- The application's handler ----

void TGrammarApp::OpenSyntaxDiagram() {
  TGrammarWindow* window = GrammarWindowInFront();
  if (!window) return;
  // The rule under the cursor is the one drawn first.
  const std::string rule = WordAt(*window, window->Editor->CurPtr);
  InsertWindow(std::make_unique<TDiagramWindow>(*window, rule));
}

} // namespace bramol
