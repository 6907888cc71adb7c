/*
 * Builds an editor window and draws the cursor's place on the bottom line of its frame. The window
 * makes the scroll bars and the indicator first and hands them to the editor, which from then on
 * pushes its scroll ranges, cursor and modified flag into them after an update. The indicator
 * shares that bottom line with the horizontal scroll bar, so a change of its note moves both.
 */
#include "platform/editor/EditWindow.h"

#include <algorithm>

namespace platform {

namespace {
const TPalette kIndicatorPalette = "\x02\x03";
} // namespace

TIndicator::TIndicator(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowLoY | gfGrowHiY;
}

const TPalette* TIndicator::GetPalette() const {
  return &kIndicatorPalette;
}

std::string TIndicator::Text() const {
  return std::string(Modified ? "*" : " ") + " " + std::to_string(Location.y + 1) + ":" +
         std::to_string(Location.x + 1) + " " + (Note.empty() ? "" : Note + " ");
}

void TIndicator::SetNote(const std::string& note) {
  if (note == Note) return;
  Note = note;
  // The scroll bar beside it gives way to the note, and gets its place back without one.
  const int width = 14 + (Note.empty() ? 0 : static_cast<int>(Note.size()) + 1);
  TRect r = GetBounds();
  r.b.x = r.a.x + width;
  if (Owner) {
    Owner->ForEach([&](TView* v) {
      auto* bar = dynamic_cast<TScrollBar*>(v);
      // A height of 1 picks the horizontal bar; the vertical one must keep its bounds.
      if (bar && bar->Size.y == 1) {
        TRect b = bar->GetBounds();
        // With "2 warnings" the width is 14 + 10 + 1 = 25, so an indicator at column 2 ends at 27
        // and the bar starts at 29. Without a note it starts at 18 again, as constructed. The
        // second bound leaves the bar at least one column.
        b.a.x = std::min(r.b.x + 2, b.b.x - 1);
        bar->ChangeBounds(b);
      }
    });
  }
  ChangeBounds(r);
  DrawView();
  // A shrinking indicator uncovers cells it no longer draws, so the owner has to repaint them.
  if (Owner) Owner->DrawView();
}

void TIndicator::Draw() {
  // Drawn on the frame's bottom line, as the frame draws it: double while the window is
  // active, single while it is moved or sized (in the colour the frame then takes, the
  // window's third, which is also the indicator's active one).
  const bool dragging = State & sfDragging;
  const bool active = (State & sfActive) && !dragging;
  const std::uint8_t color = static_cast<std::uint8_t>(GetColor(dragging || active ? 2 : 1) & 0xFF);
  TDrawBuffer b;
  b.MoveChar(0, active ? cp437::DHLine : cp437::HLine, color, Size.x);
  // Clamped before the cast: a negative width would become a huge count and cut nothing.
  b.MoveStr(0, Text().substr(0, static_cast<std::size_t>(std::max(0, Size.x))), color);
  WriteLine(0, 0, Size.x, 1, b);
}

void TIndicator::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfActive | sfDragging)) DrawView();
}

void TIndicator::SetValue(TPoint location, bool modified) {
  if (Location == location && Modified == modified) return;
  Location = location;
  Modified = modified;
  DrawView();
}

TEditWindow::TEditWindow(const TRect& bounds, const std::string& fileName, int number)
    : TWindow(bounds, std::string(), number) {
  Options |= ofTileable;
  const int w = Size.x, h = Size.y;
  auto* hBar = Insert(std::make_unique<TScrollBar>(TRect(18, h - 1, w - 2, h)));
  hBar->GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  auto* vBar = StandardScrollBar(sbVertical | sbHandleKeyboard);
  Indicator = Insert(std::make_unique<TIndicator>(TRect(2, h - 1, 16, h)));
  TRect r = GetExtent();
  r.Grow(-1, -1);
  Editor = Insert(std::make_unique<TFileEditor>(r, hBar, vBar, Indicator, fileName));
}

void TEditWindow::Close() {
  // Destroying the clipboard's editor would reset TEditor::Clipboard to null, leaving nothing to
  // paste from.
  if (Editor && Editor->IsClipboard())
    Hide();
  else
    TWindow::Close();
}

std::string TEditWindow::GetTitle(int maxSize) {
  std::string t;
  if (Editor && Editor->IsClipboard())
    t = "Clipboard";
  else if (!Editor || Editor->FileName.empty())
    t = "Untitled";
  else
    t = Editor->FileName;
  if (maxSize <= 0) return {};
  const auto max = static_cast<std::size_t>(maxSize);
  if (t.size() <= max) return t;
  if (max <= 3) return t.substr(t.size() - max);
  // With maxSize 10, "C:\WORK\MAIN.CPP" becomes "...AIN.CPP": three dots and the last seven
  // characters.
  return "..." + t.substr(t.size() - (max - 3));
}

void TEditWindow::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmUpdateTitle &&
      event.Message.InfoPtr == Editor) {
    if (Frame) Frame->DrawView();
    ClearEvent(event);
  }
}

void TEditWindow::SizeLimits(TPoint& min, TPoint& max) {
  TWindow::SizeLimits(min, max);
  // At 23 columns the horizontal bar, running from 18 to w - 2, still has three cells.
  min.x = std::max(min.x, 23);
}

} // namespace platform
