/*
 * Provides a scroll bar and two views that work with it: a scroller over a plane of cells and a
 * list in columns. The bar's setters all end in SetParams, which clamps the value and broadcasts
 * cmScrollBarChanged to the owner when it changes; the views answer that message by reading the
 * bar. For a scroller the bar's value is the offset Delta, while for a list the vertical bar's
 * value is the focused item, not the top one. Views hold their bars as plain pointers that may be
 * null, and do not delete them.
 */
#include "platform/views/Scrolling.h"

#include <algorithm>
#include <cmath>

#include "platform/views/Palettes.h"

namespace platform {

namespace {
// When hi is below lo the result is lo, whereas std::clamp leaves that case undefined.
int Clamp(int v, int lo, int hi) {
  return std::max(lo, std::min(v, hi));
}
} // namespace

// ---- TScrollBar ----

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  EventMask |= evMouseWheel;
  // A bar one column wide keeps to the right edge and grows in height; any other keeps to the
  // bottom edge and grows in width.
  if (Size.x == 1)
    GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
  else
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

const TPalette* TScrollBar::GetPalette() const {
  return &palettes::ScrollBar;
}

// Never less than three cells, two arrows and one for the indicator, so the sums with GetSize() -
// 3 do not go negative.
int TScrollBar::GetSize() const {
  return std::max(Vertical() ? Size.y : Size.x, 3);
}

// Maps Value onto cells 1 to GetSize() - 2, between the arrows. With ten cells and a range of 0 to
// 100, value 50 gives (50 * 7 + 50) / 100 + 1 = 5, and value 100 gives 8. Adding half the range
// rounds to the nearest cell, and the wide product avoids overflow. An empty range gives cell 1
// and avoids dividing by zero.
int TScrollBar::GetPos() const {
  int r = Max - Min;
  if (r <= 0) return 1;
  return static_cast<int>((static_cast<long long>(Value - Min) * (GetSize() - 3) + (r >> 1)) / r) +
         1;
}

void TScrollBar::Draw() {
  TDrawBuffer b;
  int n = Vertical() ? Size.y : Size.x;
  std::uint8_t page = MapColor(1), arrow = MapColor(2), ind = MapColor(3);
  b.MoveChar(0, cp437::Shade1, page, n);
  b.MoveChar(0, Vertical() ? cp437::ArrowUp : cp437::ArrowLeft, arrow, 1);
  b.MoveChar(n - 1, Vertical() ? cp437::ArrowDown : cp437::ArrowRight, arrow, 1);
  if (n >= 3) {
    int pos = Max > Min ? GetPos() : 1;
    if (Max > Min || true) b.MoveChar(std::min(pos, n - 2), cp437::Square, ind, 1);
  }
  // The buffer is laid out as a row, so an upright bar writes it one cell at a time, each on its
  // own row.
  if (Vertical())
    for (int i = 0; i < n; ++i) WriteCells(0, i, 1, b.Data() + i);
  else
    WriteLine(0, 0, n, 1, b);
}

// Relies on the numbering of the part codes: bit 1 chooses a page over an arrow step, bit 0
// chooses forward over back. Part 2 gives -PgStep and part 3 gives +PgStep.
int TScrollBar::ScrollStep(int part) {
  int step = (part & 2) ? PgStep : ArStep;
  return (part & 1) ? step : -step;
}

void TScrollBar::ScrollDraw() {
  Message(Owner, evBroadcast, cmScrollBarChanged, this);
}

// Gives -1 outside the bar. With ten cells and the indicator at 5, cells 0 and 9 are arrows, 1 to
// 4 page back and 6 to 8 page forward.
int TScrollBar::PartAt(TPoint p) const {
  if (!GetExtent().Contains(p)) return -1;
  int m = Vertical() ? p.y : p.x;
  int s = GetSize();
  if (m == 0) return Vertical() ? sbUpArrow : sbLeftArrow;
  if (m >= s - 1) return Vertical() ? sbDownArrow : sbRightArrow;
  int pos = GetPos();
  if (m == pos) return sbIndicator;
  if (m < pos) return Vertical() ? sbPageUp : sbPageLeft;
  return Vertical() ? sbPageDown : sbPageRight;
}

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown) {
    // Sent before the value moves, so that a list using this bar can select itself first.
    Message(Owner, evBroadcast, cmScrollBarClicked, this);
    TPoint p = MakeLocal(event.Mouse.Where);
    int part = PartAt(p);
    if (part == sbIndicator) {
      int s = GetSize();
      while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        TPoint q = MakeLocal(event.Mouse.Where);
        int m = Clamp((Vertical() ? q.y : q.x), 1, s - 2);
        // The inverse of GetPos: with ten cells and 0 to 100, cell 5 gives (4 * 100 + 3) / 7 = 57,
        // which GetPos puts back on cell 5. A bar of three cells has a single place for the
        // indicator, and dividing by s - 3 would fail.
        if (s > 3)
          SetValue(Min +
                   static_cast<int>((static_cast<long long>(m - 1) * (Max - Min) + ((s - 3) >> 1)) /
                                    (s - 3)));
      }
    } else if (part >= 0) {
      // Steps once for the press and again for each repeat while the button is held, but only with
      // the pointer on the part first pressed. Paging therefore stops when the indicator arrives
      // under the pointer.
      do {
        if (PartAt(MakeLocal(event.Mouse.Where)) == part) SetValue(Value + ScrollStep(part));
      } while (MouseEvent(event, evMouseAuto));
    }
    ClearEvent(event);
  } else if (event.What == evMouseWheel && MouseInView(event.Mouse.Where)) {
    // The wheel over the bar itself moves it as over what it scrolls: three steps a notch.
    SetValue(Value + 3 * ArStep * event.Mouse.Wheel);
    ClearEvent(event);
  } else if (event.What == evKeyDown && (State & sfVisible)) {
    int v = Value;
    bool handled = true;
    if (Vertical()) {
      switch (event.KeyDown.KeyCode) {
      case kbUp:
        v -= ArStep;
        break;
      case kbDown:
        v += ArStep;
        break;
      case kbPgUp:
        v -= PgStep;
        break;
      case kbPgDn:
        v += PgStep;
        break;
      case kbCtrlPgUp:
        v = Min;
        break;
      case kbCtrlPgDn:
        v = Max;
        break;
      default:
        handled = false;
      }
    } else {
      switch (event.KeyDown.KeyCode) {
      case kbLeft:
        v -= ArStep;
        break;
      case kbRight:
        v += ArStep;
        break;
      case kbCtrlLeft:
        v -= PgStep;
        break;
      case kbCtrlRight:
        v += PgStep;
        break;
      case kbHome:
        v = Min;
        break;
      case kbEnd:
        v = Max;
        break;
      default:
        handled = false;
      }
    }
    // A key the bar knows is consumed even when the value is already at its end; others pass on
    // untouched.
    if (handled) {
      Message(Owner, evBroadcast, cmScrollBarClicked, this);
      SetValue(v);
      ClearEvent(event);
    }
  }
}

// A max below min is raised to min, leaving a single value. All fields are stored before drawing
// and broadcasting, because listeners read the bar during the broadcast and may set it again;
// setting the same value then sends nothing, which ends the exchange.
void TScrollBar::SetParams(int value, int min, int max, int pgStep, int arStep) {
  if (max < min) max = min;
  value = Clamp(value, min, max);
  int old = Value;
  // New steps alone change nothing on screen, so they cause no redraw.
  bool redraw = value != Value || min != Min || max != Max;
  Value = value;
  Min = min;
  Max = max;
  PgStep = pgStep;
  ArStep = arStep;
  if (redraw) DrawView();
  if (old != Value) ScrollDraw();
}

// Narrowing the range can pull Value in with it, and that is broadcast like any other change.
void TScrollBar::SetRange(int min, int max) {
  SetParams(Value, min, max, PgStep, ArStep);
}
void TScrollBar::SetStep(int pgStep, int arStep) {
  SetParams(Value, Min, Max, pgStep, arStep);
}
void TScrollBar::SetValue(int value) {
  SetParams(value, Min, Max, PgStep, ArStep);
}

// ---- TScroller ----

TScroller::TScroller(const TRect& bounds, TScrollBar* h, TScrollBar* v)
    : TView(bounds), HScrollBar(h), VScrollBar(v) {
  Options |= ofSelectable;
  // Broadcasts are needed to hear the scroll bars.
  EventMask |= evBroadcast | evMouseWheel;
}

const TPalette* TScroller::GetPalette() const {
  return &palettes::Scroller;
}

void TScroller::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  ++drawLock_;
  // The bars' ranges and page steps depend on Size, so the limit is applied again after a resize.
  // The lock holds drawing back until the DrawView below.
  SetLimit(Limit.x, Limit.y);
  --drawLock_;
  DrawView();
}

// Takes the offset from the bars; a direction without a bar keeps its own. Delta is updated even
// under the lock, which holds back only the drawing.
void TScroller::ScrollDraw() {
  TPoint d{HScrollBar ? HScrollBar->Value : Delta.x, VScrollBar ? VScrollBar->Value : Delta.y};
  if (!(d == Delta)) {
    Delta = d;
    if (drawLock_ == 0) DrawView();
  }
}

// A bar clamps to its own range. Without one the offset is clamped here, so 100 lines in 20 rows
// scroll to 80 at most, and content smaller than the view stays at 0.
void TScroller::ScrollTo(int x, int y) {
  ++drawLock_;
  if (HScrollBar)
    HScrollBar->SetValue(x);
  else
    Delta.x = Clamp(x, 0, std::max(0, Limit.x - Size.x));
  if (VScrollBar)
    VScrollBar->SetValue(y);
  else
    Delta.y = Clamp(y, 0, std::max(0, Limit.y - Size.y));
  --drawLock_;
  ScrollDraw();
  // Needed besides ScrollDraw: a broadcast during the lock may already have moved Delta, and
  // ScrollDraw then sees no difference and draws nothing.
  DrawView();
}

// Each bar runs from 0 to the part that does not fit: 100 lines in 20 rows give 0 to 80, with a
// page step of 19 so that one line carries over. ChangeBounds follows this with its own DrawView,
// since moves made under the lock are not drawn.
void TScroller::SetLimit(int x, int y) {
  Limit = {x, y};
  ++drawLock_;
  if (HScrollBar)
    HScrollBar->SetParams(HScrollBar->Value, 0, std::max(0, x - Size.x), std::max(1, Size.x - 1),
                          1);
  if (VScrollBar)
    VScrollBar->SetParams(VScrollBar->Value, 0, std::max(0, y - Size.y), std::max(1, Size.y - 1),
                          1);
  --drawLock_;
  ScrollDraw();
}

void TScroller::ShowSBar(TScrollBar* bar) {
  if (!bar) return;
  if (GetState(sfActive | sfSelected))
    bar->Show();
  else
    bar->Hide();
}

void TScroller::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  // Other state changes do not affect whether the bars are shown.
  if (state & (sfActive | sfSelected)) {
    ShowSBar(HScrollBar);
    ShowSBar(VScrollBar);
  }
}

void TScroller::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmScrollBarChanged &&
      (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
    ScrollDraw();
  } else if (event.What == evMouseWheel && MouseInView(event.Mouse.Where)) {
    // Goes through ScrollTo, so the wheel also moves the bar and stops at its ends.
    ScrollTo(Delta.x, Delta.y + 3 * event.Mouse.Wheel);
    ClearEvent(event);
  }
}

// ---- TListViewer ----

TListViewer::TListViewer(const TRect& bounds, int numCols, TScrollBar* h, TScrollBar* v)
    : TView(bounds), HScrollBar(h), VScrollBar(v), NumCols(std::max(1, numCols)) {
  Options |= ofFirstClick | ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
  GrowMode = gfGrowHiX | gfGrowHiY; // the inside of its window
  // The ranges start empty; SetRange fills in the vertical one once the number of items is known.
  // With several columns an arrow step is Size.y items, which is one column sideways.
  if (VScrollBar) {
    int pg = NumCols == 1 ? std::max(1, Size.y - 1) : std::max(1, Size.y * NumCols);
    VScrollBar->SetParams(0, 0, 0, pg, NumCols == 1 ? 1 : Size.y);
  }
  if (HScrollBar) HScrollBar->SetParams(0, 0, 0, std::max(1, Size.x / NumCols), 1);
}

const TPalette* TListViewer::GetPalette() const {
  // A dialog's palette has the list entries; a plain window's has only its own eight.
  const TPalette* owner = Owner ? Owner->GetPalette() : nullptr;
  return owner && owner->size() < palettes::BlueDialog.size() ? &palettes::WindowListViewer
                                                              : &palettes::ListViewer;
}

void TListViewer::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  if (HScrollBar) HScrollBar->SetStep(std::max(1, Size.x / NumCols), HScrollBar->ArStep);
  if (VScrollBar) VScrollBar->SetStep(std::max(1, Size.y - 1), VScrollBar->ArStep);
  // Focusing the same item again moves TopItem if the new size would leave it out of view.
  FocusItemNum(Focused);
  DrawView();
}

std::string TListViewer::GetText(int, int) {
  return {};
}
bool TListViewer::IsSelected(int item) {
  return item == Focused;
}

void TListViewer::Draw() {
  bool active = (State & (sfSelected | sfActive)) == (sfSelected | sfActive);
  std::uint8_t normal = active ? MapColor(1) : MapColor(2);
  std::uint8_t focusedColor = MapColor(3), selectedColor = MapColor(4), divider = MapColor(5);
  // Each column includes one cell for the divider. A width of 41 with two columns gives 41 / 2 + 1
  // = 21: text in cells 0 to 19, the divider at 20, and the second column from 21.
  int colWidth = std::max(1, Size.x / NumCols + 1);
  int indent = HScrollBar ? HScrollBar->Value : 0;
  for (int i = 0; i < Size.y; ++i) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, Size.x);
    for (int j = 0; j < NumCols; ++j) {
      // Items run down each column before going on to the next: with ten rows and TopItem 0, row 3
      // of column 1 shows item 13.
      int item = j * Size.y + i + TopItem;
      int curCol = j * colWidth;
      int width = NumCols == 1 ? Size.x : colWidth - 1;
      std::uint8_t color = normal;
      // The focus colour needs an active list with items. In an inactive list the focused item
      // keeps the normal colour, since the second test leaves it out.
      if (active && item == Focused && Range > 0) {
        color = focusedColor;
        SetCursor(curCol + 1, i);
      } else if (item < Range && IsSelected(item) && item != Focused) {
        color = selectedColor;
      }
      b.MoveChar(curCol, ' ', color, width);
      if (item < Range) {
        std::string text = GetText(item, 255);
        if (indent < static_cast<int>(text.size()))
          text = text.substr(static_cast<std::size_t>(indent));
        else
          text.clear();
        // One cell of the column is the blank before the text, so at most width - 1 characters
        // fit.
        if (static_cast<int>(text.size()) > width - 1)
          text.resize(static_cast<std::size_t>(std::max(0, width - 1)));
        b.MoveStr(curCol + 1, text, color);
      }
      if (NumCols > 1 && j < NumCols - 1)
        b.MoveChar(curCol + colWidth - 1, cp437::VLine, divider, 1);
    }
    WriteLine(0, i, Size.x, 1, b);
  }
}

// Expects an item within the range; FocusItemNum is the entry that clamps. Focused is set before
// the bar, so when the bar's broadcast comes back handleBroadcast finds both equal and stops.
void TListViewer::FocusItem(int item) {
  Focused = item;
  if (VScrollBar) VScrollBar->SetValue(item);
  int page = Size.y * NumCols;
  if (item < TopItem) {
    TopItem = NumCols == 1 ? item : item - item % Size.y;
  } else if (page > 0 && item >= TopItem + page) {
    // One column puts the item on the last row: ten rows and item 12 give top 3. Several columns
    // keep TopItem on a column boundary and put the item in the last column: with two columns of
    // ten, item 25 gives 25 - 5 - 10 = 10, showing 10 to 29.
    TopItem = NumCols == 1 ? item - Size.y + 1 : item - item % Size.y - (NumCols - 1) * Size.y;
  }
  TopItem = std::max(0, TopItem);
}

// Callers may pass a number outside the list: it goes to the nearest item, and an empty list
// resets to 0.
void TListViewer::FocusItemNum(int item) {
  if (item < 0) item = 0;
  if (item >= Range) item = std::max(0, Range - 1);
  if (Range > 0)
    FocusItem(item);
  else {
    Focused = 0;
    TopItem = 0;
  }
  DrawView();
}

// The message carries the viewer and not the item number, so a receiver has to ask the viewer for
// it.
void TListViewer::SelectItem(int) {
  Message(Owner, evBroadcast, cmListItemSelected, this);
}

void TListViewer::SetRange(int range) {
  Range = std::max(0, range);
  // Clamped before the bar is set, because Focused is passed on as the bar's value. Ten items give
  // the bar a range of 0 to 9.
  if (Focused >= Range) Focused = std::max(0, Range - 1);
  if (TopItem >= Range) TopItem = 0;
  if (VScrollBar)
    VScrollBar->SetParams(Focused, 0, std::max(0, Range - 1), VScrollBar->PgStep,
                          VScrollBar->ArStep);
  DrawView();
}

void TListViewer::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfSelected | sfActive | sfVisible)) {
    if (HScrollBar) {
      // The bars show only while the list is both active and visible, so an inactive list hides
      // them.
      if (GetState(sfActive) && GetState(sfVisible))
        HScrollBar->Show();
      else
        HScrollBar->Hide();
    }
    if (VScrollBar) {
      if (GetState(sfActive) && GetState(sfVisible))
        VScrollBar->Show();
      else
        VScrollBar->Hide();
    }
    DrawView();
  }
}

void TListViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown) {
    // Until the list is selected a press is left uncleared and moves no focus.
    if (!(State & sfSelected)) return;
    trackMouse(event);
    ClearEvent(event);
  } else if (event.What == evMouseWheel && MouseInView(event.Mouse.Where)) {
    FocusItemNum(Focused + 3 * event.Mouse.Wheel);
    ClearEvent(event);
  } else if (event.What == evKeyDown) {
    handleKey(event);
  } else if (event.What == evBroadcast) {
    handleBroadcast(event);
  }
}

int TListViewer::itemAtMouse(TPoint m) const {
  const int colWidth = std::max(1, Size.x / NumCols + 1);
  // The reverse of the layout in Draw: with columns 21 wide and ten rows, a click at column 25,
  // row 3 gives 3 + 10 * 1 + TopItem. The result may lie past the last item, which FocusItemNum
  // corrects.
  if (GetExtent().Contains(m)) return m.y + Size.y * (m.x / colWidth) + TopItem;
  // Above or below the list the focus moves on while the button is held.
  if (m.y < 0) return Focused - 1;
  if (m.y >= Size.y) return Focused + 1;
  return Focused;
}

void TListViewer::trackMouse(TEvent& event) {
  const int old = Focused;
  // Read before the loop, because MouseEvent overwrites the event.
  const bool dbl = event.Mouse.Double;
  do {
    const int item = itemAtMouse(MakeLocal(event.Mouse.Where));
    if (Range > 0 && item != Focused) FocusItemNum(item);
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
  // A double click chooses an item only if the focus was on it at the press and is still there at
  // the release.
  if (dbl && Range > 0 && old == Focused) SelectItem(Focused);
}

void TListViewer::handleKey(TEvent& event) {
  const int page = std::max(1, Size.y * NumCols);
  int item = Focused;
  switch (event.KeyDown.KeyCode) {
  case kbUp:
    item -= 1;
    break;
  case kbDown:
    item += 1;
    break;
  // Left and right move by a whole column. With one column they return uncleared, so a horizontal
  // scroll bar can still use them.
  case kbRight:
    if (NumCols > 1)
      item += Size.y;
    else
      return;
    break;
  case kbLeft:
    if (NumCols > 1)
      item -= Size.y;
    else
      return;
    break;
  case kbPgDn:
    item += page;
    break;
  case kbPgUp:
    item -= page;
    break;
  case kbHome:
    item = TopItem;
    break;
  case kbEnd:
    item = TopItem + page - 1;
    break;
  case kbCtrlPgDn:
    item = Range - 1;
    break;
  case kbCtrlPgUp:
    item = 0;
    break;
  default:
    // Space chooses the focused item; in an empty list it is left uncleared like other unused
    // keys.
    if (event.KeyDown.CharCode() == ' ' && Range > 0) {
      SelectItem(Focused);
      ClearEvent(event);
    }
    return;
  }
  FocusItemNum(item);
  ClearEvent(event);
}

void TListViewer::handleBroadcast(const TEvent& event) {
  if ((Options & ofSelectable) && event.Message.Command == cmScrollBarClicked &&
      (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
    Select();
  } else if (event.Message.Command == cmScrollBarChanged) {
    // The comparison with Focused ends the loop between list and bar: a change the list made
    // itself is already in step and needs no answer.
    if (VScrollBar && event.Message.InfoPtr == VScrollBar && VScrollBar->Value != Focused)
      FocusItemNum(VScrollBar->Value);
    else if (HScrollBar && event.Message.InfoPtr == HScrollBar)
      DrawView();
  }
}

} // namespace platform
