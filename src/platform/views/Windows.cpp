/*
 * Implements frames, windows, scroll bars, scrollers, list viewers and the desktop that arranges
 * windows. Bars and the views they scroll talk by broadcast: SetParams changes a bar's value and
 * sends cmScrollBarChanged to the bar's owner with the bar in InfoPtr, and a scroller or list that
 * holds that bar reads the new value from it. Frames post commands or start drags, and windows
 * carry them out. The desktop remembers the layout each of its views had before a resize, so that
 * a series of resizes is worked out from that layout and not from the previous result.
 */
#include <algorithm>
#include <cmath>

#include "platform/text/TextCodec.h"
#include "platform/views/Palettes.h"
#include "platform/views/Views.h"

namespace platform {

namespace {
// Gives lo when hi is below lo, a case that std::clamp does not allow.
int Clamp(int v, int lo, int hi) {
  return std::max(lo, std::min(v, hi));
}
// The smallest window in cells. At 16 wide with both icons and a number, the title room in
// TFrame::Draw runs from 5 to 8, so one character between two blanks still fits.
const TPoint kMinWinSize{16, 6};
} // namespace

// ---- TFrame ----

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  // The right and bottom edges follow those of the window, so the frame goes on covering it after
  // a resize.
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
}

const TPalette* TFrame::GetPalette() const {
  return &palettes::Frame;
}

namespace {
// Bounds wholly outside an owner of that size (not an empty one) brought back in, to the nearest
// place where as much of them as fits shows; other bounds as they are.
TRect WithinReach(const TRect& r, TPoint ownerSize) {
  // An empty owner offers no place to move the bounds to.
  if (ownerSize.x <= 0 || ownerSize.y <= 0) return r;
  TRect seen = r;
  seen.Intersect(TRect(0, 0, ownerSize.x, ownerSize.y));
  if (!seen.Empty()) return r;
  const TPoint s = r.b - r.a;
  // Bounds larger than the owner land at 0, so their top-left part shows: in a 40 by 12 owner,
  // (60, 3)-(120, 20) becomes (0, 0)-(60, 17).
  const int x = std::clamp(r.a.x, 0, std::max(0, ownerSize.x - s.x));
  const int y = std::clamp(r.a.y, 0, std::max(0, ownerSize.y - s.y));
  return TRect(x, y, x + s.x, y + s.y);
}
} // namespace

namespace {
// A title as the screen shows it. A file name in it is UTF-8 on disk; it shows as the file
// lists show names: in its code page 437 form when every character has one, else byte for byte.
// A title cut to fit may have lost part of a character at either end: that part is dropped.
std::string ShownTitle(const std::string& title) {
  if (std::all_of(title.begin(), title.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return title;
  auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  std::string_view t = title;
  // Leading dots are set aside so that the bytes after them can be tested for the tail of a cut
  // character. For "..." followed by 0xA9 and "b", lead becomes 4 and the result is "...b".
  std::size_t from = t.starts_with("...") ? 3 : 0;
  std::size_t lead = from;
  while (lead < t.size() && continuation(t[lead])) ++lead;
  std::size_t end = t.size(), last = end;
  while (last > lead && continuation(t[last - 1])) --last;
  if (last > lead) {
    const auto b = static_cast<unsigned char>(t[last - 1]);
    // The lead byte tells how long its character is. A title ending in 0xE2 0x82 needs 3 bytes
    // there and has 2, so both are dropped.
    const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (end - (last - 1) < need) end = last - 1;
  }
  std::string shown;
  if (!Utf8ToCp437(t.substr(lead, end - lead), shown)) return title;
  return std::string(t.substr(0, from)) + shown;
}
} // namespace

void TFrame::Draw() {
  auto* w = dynamic_cast<TWindow*>(Owner);
  bool active = Owner && (Owner->State & sfActive);
  bool dragging = Owner && (Owner->State & sfDragging);
  std::uint8_t cFrame, cTitle, cIcon = MapColor(5);
  // The order matters: a window being dragged is usually active as well, and the drag colours must
  // win.
  if (dragging) {
    cFrame = cTitle = MapColor(5);
  } else if (active) {
    cFrame = MapColor(3);
    cTitle = MapColor(4);
  } else {
    cFrame = MapColor(1);
    cTitle = MapColor(2);
  }
  bool dbl = active && !dragging;
  char h = dbl ? cp437::DHLine : cp437::HLine, v = dbl ? cp437::DVLine : cp437::VLine;
  int W = Size.x;
  TDrawBuffer b;
  // Top line.
  b.MoveChar(0, h, cFrame, W);
  b.PutChar(0, dbl ? cp437::DTopLeft : cp437::TopLeft);
  b.PutChar(W - 1, dbl ? cp437::DTopRight : cp437::TopRight);
  // Without a window the flags are 0, which also keeps the resize grip off the bottom line.
  std::uint8_t flags = w ? w->Flags : 0;
  int number = w ? w->Number : wnNoNumber;
  if (w) {
    // The title goes between the close icon and the number (or the zoom icon), centred on the
    // frame as far as that room allows, and cut to fit it: nothing is drawn over it. The room
    // runs from the cell after the close icon to the cell before the zoom icon (a line is kept
    // before the number, and next to a corner); a window numbered 1 to 9 shows its number
    // (wnNoNumber is 0).
    const bool numbered = number > 0 && number < 10;
    // With W = 30, a close icon, no zoom icon and number 7, the number sits at 27, lo is 5, hi is
    // 26 and maxLen is min(20, 19) = 19. A title that long fills 21 cells; centring would start it
    // at 4, and the clamp moves it to 5, clear of the icon.
    const int numberX = W - ((flags & wfZoom) ? 7 : 3);
    const int lo = (flags & wfClose) ? 5 : 2;
    const int hi = numbered && numberX > 0 ? numberX - 1 : W - ((flags & wfZoom) ? 5 : 2);
    int maxLen = std::min(W - 10, hi - lo - 2);
    if (maxLen > 0) {
      std::string t = ShownTitle(w->GetTitle(maxLen));
      if (!t.empty()) {
        t = " " + t + " ";
        // Measured after the conversion, so that the title is centred by the characters shown and
        // not by its UTF-8 bytes.
        const int len = static_cast<int>(t.size());
        // The inner max keeps the limits in order if an overriding GetTitle returns more than it
        // was asked for.
        int x = std::clamp((W - len) / 2, lo, std::max(lo, hi - len));
        b.MoveStr(x, t, cTitle);
      }
    }
    if (numbered && numberX > 0) b.MoveChar(numberX, static_cast<char>('0' + number), cFrame, 1);
    if (active && !dragging) {
      // Each icon is drawn as brackets in the frame colour, then its middle cell is overwritten in
      // the icon colour. The width tests keep the two apart: at W = 10 the close icon fills cells
      // 2 to 4 and the zoom icon cells 5 to 7.
      if ((flags & wfClose) && W >= 6) {
        b.MoveStr(2, "[ ]", cFrame);
        b.MoveChar(3, cp437::Square, cIcon, 1);
      }
      if ((flags & wfZoom) && W >= 10) {
        b.MoveStr(W - 5, "[ ]", cFrame);
        b.MoveChar(W - 4, w->IsZoomed() ? cp437::UpDown : cp437::UpArrow, cIcon, 1);
      }
    }
  }
  WriteLine(0, 0, W, 1, b);
  // Sides.
  TDrawBuffer m;
  // One buffer row serves every row between the top and bottom lines, and its blanks clear the
  // inside of the frame.
  m.MoveChar(0, ' ', cFrame, W);
  m.PutChar(0, v);
  m.PutChar(W - 1, v);
  if (Size.y > 2) WriteLine(0, 1, W, Size.y - 2, m);
  // Bottom line.
  if (Size.y > 1) {
    TDrawBuffer e;
    e.MoveChar(0, h, cFrame, W);
    e.PutChar(0, dbl ? cp437::DBotLeft : cp437::BotLeft);
    e.PutChar(W - 1, dbl ? cp437::DBotRight : cp437::BotRight);
    if (active && !dragging && (flags & wfGrow) && W >= 2) {
      e.MoveChar(W - 2, cp437::HLine, cIcon, 1);
      e.MoveChar(W - 1, cp437::BotRight, cIcon, 1);
    }
    WriteLine(0, Size.y - 1, W, 1, e);
  }
}

void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  auto* w = dynamic_cast<TWindow*>(Owner);
  if (!w || event.What != evMouseDown) return;
  TPoint p = MakeLocal(event.Mouse.Where);
  bool active = w->State & sfActive;
  // Tracks the mouse in a copy of the event and tells whether it ended on the three icon cells
  // from x0, so the user can back out by letting go elsewhere.
  auto trackIcon = [&](int x0) {
    // The command is issued when the button is released over the icon.
    TEvent e = event;
    while (MouseEvent(e, evMouseMove | evMouseAuto)) {
    }
    TPoint q = MakeLocal(e.Mouse.Where);
    return q.y == 0 && q.x >= x0 && q.x <= x0 + 2;
  };
  if (p.y == 0) {
    if (active && (w->Flags & wfClose) && p.x >= 2 && p.x <= 4) {
      ClearEvent(event);
      if (trackIcon(2)) {
        TEvent c;
        c.What = evCommand;
        c.Message.Command = cmClose;
        // Naming the window here makes the handlers of other windows pass the command by.
        c.Message.InfoPtr = w;
        PutEvent(c);
      }
      return;
    }
    if ((w->Flags & wfZoom) &&
        (event.Mouse.Double || (active && p.x >= Size.x - 5 && p.x <= Size.x - 3))) {
      // A double click skips the tracking, and it works on any cell of the top line, in an
      // inactive window too.
      bool fire = event.Mouse.Double || trackIcon(Size.x - 5);
      ClearEvent(event);
      if (fire) {
        TEvent c;
        c.What = evCommand;
        c.Message.Command = cmZoom;
        c.Message.InfoPtr = w;
        PutEvent(c);
      }
      return;
    }
    // The rest of the top line moves the window whether it is active or not; resizing below needs
    // an active window, since the grip is drawn only then.
    if (w->Flags & wfMove) {
      TPoint min, max;
      w->SizeLimits(min, max);
      // The limits are in the owner's coordinates, the same as the window's bounds.
      TRect limits = w->Owner ? w->Owner->GetExtent() : w->GetBounds();
      w->DragView(event, dmDragMove | w->DragMode, limits, min, max);
      ClearEvent(event);
    }
  } else if (p.y == Size.y - 1 && p.x >= Size.x - 2 && (w->Flags & wfGrow) && active) {
    TPoint min, max;
    w->SizeLimits(min, max);
    TRect limits = w->Owner ? w->Owner->GetExtent() : w->GetBounds();
    w->DragView(event, dmDragGrow | w->DragMode, limits, min, max);
    ClearEvent(event);
  }
}

void TFrame::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  // The colours come from the owner's State, not from the frame's own, so the owner has to change
  // its bits first.
  if (state & (sfActive | sfDragging)) DrawView();
}

// ---- TScrollBar ----

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  EventMask |= evMouseWheel;
  // A bar one column wide stays on the owner's right edge and stretches downwards; any other stays
  // on the bottom edge and stretches to the right.
  if (Size.x == 1)
    GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
  else
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

const TPalette* TScrollBar::GetPalette() const {
  return &palettes::ScrollBar;
}

// At least 3, for two arrows and an indicator, so that GetSize() - 3 in GetPos is never negative.
int TScrollBar::GetSize() const {
  return std::max(Vertical() ? Size.y : Size.x, 3);
}

int TScrollBar::GetPos() const {
  int r = Max - Min;
  if (r <= 0) return 1;
  // Maps Value to a cell between the arrows, rounded to the nearest. With range 0..100, size 13
  // and Value 50 this is (50 * 10 + 50) / 100 + 1 = 6; Value 100 gives 11, the last cell before
  // the arrow. The product is taken in long long because it can overflow an int.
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
  // A bar shorter than three cells has no room for the indicator between its arrows.
  if (n >= 3) {
    int pos = Max > Min ? GetPos() : 1;
    if (Max > Min || true) b.MoveChar(std::min(pos, n - 2), cp437::Square, ind, 1);
  }
  // The buffer holds a horizontal row, so a vertical bar is written from it one cell at a time,
  // going down.
  if (Vertical())
    for (int i = 0; i < n; ++i) WriteCells(0, i, 1, b.Data() + i);
  else
    WriteLine(0, 0, n, 1, b);
}

int TScrollBar::ScrollStep(int part) {
  // Bit 1 of the part number chooses the page step over the arrow step, and bit 0 chooses
  // forwards: part 0 gives -ArStep and part 3 gives +PgStep. The part constants must keep these
  // two bits.
  int step = (part & 2) ? PgStep : ArStep;
  return (part & 1) ? step : -step;
}

void TScrollBar::ScrollDraw() {
  Message(Owner, evBroadcast, cmScrollBarChanged, this);
}

// Returns -1 outside the bar. With size 13 and the indicator at 6, cell 0 is the first arrow, 1 to
// 5 page back, 7 to 11 page forwards and 12 is the last arrow.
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
    // Sent before the value changes, so that a list holding this bar can select itself first.
    Message(Owner, evBroadcast, cmScrollBarClicked, this);
    TPoint p = MakeLocal(event.Mouse.Where);
    int part = PartAt(p);
    if (part == sbIndicator) {
      int s = GetSize();
      while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        TPoint q = MakeLocal(event.Mouse.Where);
        // The mouse may leave the bar during the drag; the nearest cell between the arrows then
        // counts.
        int m = Clamp((Vertical() ? q.y : q.x), 1, s - 2);
        // The inverse of GetPos: with size 13 and range 0..100, cell 6 gives (5 * 100 + 5) / 10 =
        // 50. At size 3 the indicator has one cell to sit in and the division would be by zero, so
        // nothing moves.
        if (s > 3)
          SetValue(Min +
                   static_cast<int>((static_cast<long long>(m - 1) * (Max - Min) + ((s - 3) >> 1)) /
                                    (s - 3)));
      }
    } else if (part >= 0) {
      do {
        // The part under the mouse is looked up again for each repeat. Paging therefore stops once
        // the indicator reaches the mouse, and pauses while the mouse is elsewhere.
        if (PartAt(MakeLocal(event.Mouse.Where)) == part) SetValue(Value + ScrollStep(part));
      } while (MouseEvent(event, evMouseAuto));
    }
    ClearEvent(event);
  } else if (event.What == evMouseWheel && MouseInView(event.Mouse.Where)) {
    // The wheel over the bar itself moves it as over what it scrolls: three steps a notch.
    SetValue(Value + 3 * ArStep * event.Mouse.Wheel);
    ClearEvent(event);
  } else if (event.What == evKeyDown && (State & sfVisible)) {
    // v may run past the range here; SetValue brings it back. A hidden bar does not get this far,
    // so it leaves the keys to others.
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
    if (handled) {
      // Keys announce themselves like a click, which lets the list that holds the bar select
      // itself. The key is used up even when the value is already at its end.
      Message(Owner, evBroadcast, cmScrollBarClicked, this);
      SetValue(v);
      ClearEvent(event);
    }
  }
}

// The setters below all come through here, which keeps Min <= Value <= Max. Lowering the maximum
// to 20 with Value at 40 moves Value to 20 and broadcasts the change.
void TScrollBar::SetParams(int value, int min, int max, int pgStep, int arStep) {
  if (max < min) max = min;
  value = Clamp(value, min, max);
  int old = Value;
  bool redraw = value != Value || min != Min || max != Max;
  Value = value;
  Min = min;
  Max = max;
  PgStep = pgStep;
  ArStep = arStep;
  if (redraw) DrawView();
  // Comes after every field is stored, because receivers read the bar at once. An unchanged value
  // sends nothing, and this ends the exchange when a receiver sets the same value back.
  if (old != Value) ScrollDraw();
}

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
  // Either bar may be null; the methods below test for that and keep Delta by themselves in that
  // direction.
  Options |= ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
}

const TPalette* TScroller::GetPalette() const {
  return &palettes::Scroller;
}

void TScroller::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  // Holds back the drawing that new bar ranges would cause, so the view is drawn once at the end.
  // It is a counter because SetLimit raises it again inside.
  ++drawLock_;
  SetLimit(Limit.x, Limit.y);
  --drawLock_;
  DrawView();
}

// Copies the bars' values into Delta. Delta is brought up to date even under drawLock_; only the
// drawing is held back.
void TScroller::ScrollDraw() {
  TPoint d{HScrollBar ? HScrollBar->Value : Delta.x, VScrollBar ? VScrollBar->Value : Delta.y};
  if (!(d == Delta)) {
    Delta = d;
    if (drawLock_ == 0) DrawView();
  }
}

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
  // Needed besides ScrollDraw: the bars' broadcasts may already have updated Delta under the lock,
  // or it was set directly above, and ScrollDraw then sees no difference and draws nothing.
  DrawView();
}

// The bars run over the positions the first visible cell can take: 100 lines in 20 rows give
// 0..80. The page step is 19, which keeps one line in sight from page to page.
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
  // GetState wants both bits, so the bars show only while the scroller is selected and active.
  if (GetState(sfActive | sfSelected))
    bar->Show();
  else
    bar->Hide();
}

void TScroller::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfActive | sfSelected)) {
    ShowSBar(HScrollBar);
    ShowSBar(VScrollBar);
  }
}

void TScroller::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmScrollBarChanged &&
      (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
    // Several bars may broadcast through the same owner, so the sender is compared with this
    // view's own two.
    ScrollDraw();
  } else if (event.What == evMouseWheel && MouseInView(event.Mouse.Where)) {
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
  if (VScrollBar) {
    // A page is the height less one line in a single column and the whole grid otherwise; the
    // arrow step is one item or one column. Three columns of 10 rows give 30 and 10.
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
  // Focusing the same item again scrolls it back into view. With one column, item 15 focused and
  // the top at 0, a height cut from 20 to 10 moves TopItem to 6.
  FocusItemNum(Focused);
  DrawView();
}

std::string TListViewer::GetText(int, int) {
  return {};
}
// By default the focused item is the selected one, so Draw's selected colour appears only when a
// derived class overrides this.
bool TListViewer::IsSelected(int item) {
  return item == Focused;
}

void TListViewer::Draw() {
  bool active = (State & (sfSelected | sfActive)) == (sfSelected | sfActive);
  std::uint8_t normal = active ? MapColor(1) : MapColor(2);
  std::uint8_t focusedColor = MapColor(3), selectedColor = MapColor(4), divider = MapColor(5);
  // The extra cell holds the divider. Three columns in 32 cells are 11 wide each: text areas at 0,
  // 11 and 22, dividers at 10 and 21.
  int colWidth = std::max(1, Size.x / NumCols + 1);
  int indent = HScrollBar ? HScrollBar->Value : 0;
  for (int i = 0; i < Size.y; ++i) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, Size.x);
    for (int j = 0; j < NumCols; ++j) {
      // Items run down each column before going on to the next: with 10 rows and TopItem 0, row 3
      // of column 2 shows item 23.
      int item = j * Size.y + i + TopItem;
      int curCol = j * colWidth;
      int width = NumCols == 1 ? Size.x : colWidth - 1;
      std::uint8_t color = normal;
      // In an inactive list the focused item takes the normal colour, as the next test leaves it
      // out too.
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
        // The text starts one cell inside the column, so it has one cell less than the column's
        // width.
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

void TListViewer::FocusItem(int item) {
  // Must be set before the bar: SetValue broadcasts, and HandleEvent focuses again if the bar's
  // value differs from Focused. The item is not checked here; FocusItemNum does that.
  Focused = item;
  if (VScrollBar) VScrollBar->SetValue(item);
  int page = Size.y * NumCols;
  if (item < TopItem) {
    TopItem = NumCols == 1 ? item : item - item % Size.y;
  } else if (page > 0 && item >= TopItem + page) {
    // Scrolls just far enough. One column of 10 rows puts item 25 last with the top at 16. Several
    // columns scroll by whole columns: with 3 of 10 rows, item 34 gives 34 - 4 - 20 = 10, so the
    // last column starts at 30.
    TopItem = NumCols == 1 ? item - Size.y + 1 : item - item % Size.y - (NumCols - 1) * Size.y;
  }
  TopItem = std::max(0, TopItem);
}

// Takes any number and brings it into the range, so callers can add steps freely. An empty list
// rests at item 0.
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

void TListViewer::SelectItem(int) {
  Message(Owner, evBroadcast, cmListItemSelected, this);
}

void TListViewer::SetRange(int range) {
  Range = std::max(0, range);
  // Focused is corrected before the bar is set, so that the bar's broadcast finds the two equal.
  // Going from 50 items to 10 with item 30 focused leaves item 9 focused and the bar at 0..9.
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
    // A list that is not selected leaves the press uncleared for others.
    if (!(State & sfSelected)) return;
    int colWidth = std::max(1, Size.x / NumCols + 1);
    // Both are kept from the press, since MouseEvent overwrites the event. A double click selects
    // only if the focus has not moved meanwhile, which means both clicks hit the same item.
    int old = Focused;
    bool dbl = event.Mouse.Double;
    do {
      TPoint m = MakeLocal(event.Mouse.Where);
      int item;
      if (GetExtent().Contains(m)) {
        item = m.y + Size.y * (m.x / colWidth) + TopItem;
      } else if (m.y < 0) {
        // Above or below the list each event moves the focus by one, so holding the button there
        // goes on scrolling.
        item = Focused - 1;
      } else if (m.y >= Size.y) {
        item = Focused + 1;
      } else {
        item = Focused;
      }
      if (Range > 0 && item != Focused) FocusItemNum(item);
    } while (MouseEvent(event, evMouseMove | evMouseAuto));
    if (dbl && Range > 0 && old == Focused) SelectItem(Focused);
    ClearEvent(event);
  } else if (event.What == evMouseWheel && MouseInView(event.Mouse.Where)) {
    FocusItemNum(Focused + 3 * event.Mouse.Wheel);
    ClearEvent(event);
  } else if (event.What == evKeyDown) {
    int page = std::max(1, Size.y * NumCols);
    int item = Focused;
    switch (event.KeyDown.KeyCode) {
    case kbUp:
      item -= 1;
      break;
    case kbDown:
      item += 1;
      break;
    case kbRight:
      // A single column has nothing to its side, so the key stays uncleared and a horizontal
      // scroll bar may still use it.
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
      // Home and End move within the items on screen; Ctrl+PgUp and Ctrl+PgDn go to the ends of
      // the list.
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
      if (event.KeyDown.CharCode() == ' ' && Range > 0) {
        SelectItem(Focused);
        ClearEvent(event);
      }
      return;
    }
    FocusItemNum(item);
    ClearEvent(event);
  } else if (event.What == evBroadcast) {
    if ((Options & ofSelectable) && event.Message.Command == cmScrollBarClicked &&
        (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
      Select();
    } else if (event.Message.Command == cmScrollBarChanged) {
      // The comparison stops an echo: when FocusItem itself moved the bar, the value already
      // equals Focused.
      if (VScrollBar && event.Message.InfoPtr == VScrollBar && VScrollBar->Value != Focused)
        FocusItemNum(VScrollBar->Value);
      else if (HScrollBar && event.Message.InfoPtr == HScrollBar)
        DrawView();
    }
  }
}

// ---- TWindow ----

TWindow::TWindow(const TRect& bounds, std::string title, int number)
    : TGroup(bounds), Number(number), Title(std::move(title)) {
  State |= sfShadow;
  Options |= ofSelectable | ofTopSelect;
  GrowMode = gfGrowAll | gfGrowRel;
  // Gives Zoom a place to return to before the first zoom. The frame belongs to the group after
  // Insert, and Frame is a plain link to it.
  ZoomRect = GetBounds();
  Frame = Insert(InitFrame(GetExtent()));
}

std::unique_ptr<TFrame> TWindow::InitFrame(const TRect& bounds) {
  return std::make_unique<TFrame>(bounds);
}

const TPalette* TWindow::GetPalette() const {
  switch (Palette) {
  case wpCyanWindow:
    return &palettes::CyanWindow;
  case wpGrayWindow:
    return &palettes::GrayWindow;
  default:
    return &palettes::BlueWindow;
  }
}

std::string TWindow::GetTitle(int maxSize) {
  if (maxSize <= 0) return {};
  if (static_cast<int>(Title.size()) > maxSize)
    return Title.substr(0, static_cast<std::size_t>(maxSize));
  return Title;
}

void TWindow::Close() {
  if (Valid(cmClose)) Destroy(this);
}

bool TWindow::IsZoomed() const {
  return Owner && Size == Owner->Size && Origin == TPoint{0, 0};
}

void TWindow::Zoom() {
  TPoint min, max;
  SizeLimits(min, max);
  // Full size means the maximum from SizeLimits at the owner's origin. ZoomRect is left alone in
  // that state, or the old place would be lost.
  if (!(Size == max) || !(Origin == TPoint{0, 0})) {
    ZoomRect = GetBounds();
    Locate(TRect(0, 0, max.x, max.y));
  } else {
    // Where it was, unless the screen has shrunk since so that that place is wholly outside.
    Locate(Owner ? WithinReach(ZoomRect, Owner->Size) : ZoomRect);
  }
  // The zoom icon is drawn from IsZoomed, whose answer may just have changed.
  if (Frame) Frame->DrawView();
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
  // The base call goes first: its maximum is kept and its minimum replaced.
  TView::SizeLimits(min, max);
  min = kMinWinSize;
}

void TWindow::KeyboardDrag() {
  TEvent e;
  TPoint min, max;
  SizeLimits(min, max);
  // DragMode supplies the edge limits, and the flags add moving and resizing separately.
  std::uint8_t mode = DragMode;
  if (Flags & wfMove) mode |= dmDragMove;
  if (Flags & wfGrow) mode |= dmDragGrow;
  TRect limits = Owner ? Owner->GetExtent() : GetBounds();
  DragView(e, mode, limits, min, max);
}

void TWindow::HandleEvent(TEvent& event) {
  // The subviews get the event first, so one that uses Tab itself keeps it by clearing the event.
  TGroup::HandleEvent(event);
  if (event.What == evCommand) {
    bool mine = event.Message.InfoPtr == nullptr || event.Message.InfoPtr == this;
    switch (event.Message.Command) {
    case cmResize:
      if ((Flags & (wfMove | wfGrow)) && mine) {
        ClearEvent(event);
        KeyboardDrag();
      }
      break;
    case cmClose:
      if ((Flags & wfClose) && mine) {
        ClearEvent(event);
        // Destroying a window whose modal loop is still running would pull it from under its
        // caller, so cmCancel is posted instead.
        if (State & sfModal) {
          TEvent c;
          c.What = evCommand;
          c.Message.Command = cmCancel;
          PutEvent(c);
        } else {
          Close();
        }
      }
      break;
    case cmZoom:
      if ((Flags & wfZoom) && mine) {
        ClearEvent(event);
        Zoom();
      }
      break;
    default:
      break;
    }
  } else if (event.What == evKeyDown) {
    if (event.KeyDown.KeyCode == kbTab) {
      FocusNext(true);
      ClearEvent(event);
    } else if (event.KeyDown.KeyCode == kbShiftTab) {
      FocusNext(false);
      ClearEvent(event);
    }
  } else if (event.What == evBroadcast && event.Message.Command == cmSelectWindowNum &&
             event.Message.InfoLong == Number && Number != wnNoNumber && (Options & ofSelectable)) {
    // Clearing the broadcast tells the sender that the number was found, as Message returns the
    // view that cleared it.
    Select();
    ClearEvent(event);
  }
}

void TWindow::SetState(std::uint16_t state, bool enable) {
  TGroup::SetState(state, enable);
  if (state & sfSelected) {
    // This second call lacks sfSelected, so the recursion stops there.
    SetState(sfActive, enable);
    TCommandSet windowCommands{cmNext, cmPrev};
    if (Flags & (wfGrow | wfMove)) windowCommands += cmResize;
    if (Flags & wfClose) windowCommands += cmClose;
    if (Flags & wfZoom) windowCommands += cmZoom;
    if (enable)
      EnableCommands(windowCommands);
    else
      DisableCommands(windowCommands);
  }
}

TScrollBar* TWindow::StandardScrollBar(std::uint8_t options) {
  TRect r = GetExtent();
  if (options & sbVertical)
    r = TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1);
  else
    r = TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
  auto bar = std::make_unique<TScrollBar>(r);
  // Post-processing offers the bar the keys that the focused view left unused.
  if (options & sbHandleKeyboard) bar->Options |= ofPostProcess;
  return Insert(std::move(bar));
}

// ---- TBackground and TDeskTop ----

TBackground::TBackground(const TRect& bounds, char pattern) : TView(bounds), Pattern(pattern) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

const TPalette* TBackground::GetPalette() const {
  return &palettes::Background;
}

void TBackground::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, Pattern, MapColor(1), Size.x);
  WriteLine(0, 0, Size.x, Size.y, b);
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = Insert(InitBackground(GetExtent()));
}

void TDeskTop::ChangeBounds(const TRect& bounds) {
  const TPoint before = Size;
  // A move without a change of size needs no new layout.
  if (bounds.b - bounds.a == before) {
    TGroup::ChangeBounds(bounds);
    return;
  }
  std::vector<TLayout> now;
  ForEach([&](TView* v) {
    auto known = std::find_if(layouts_.begin(), layouts_.end(),
                              [&](const TLayout& l) { return l.View == v; });
    // A view still where the last resize put it keeps its older record; one moved since starts a
    // new record from its present place. So after 80 by 25, 40 by 12 and 80 by 25 again, an
    // untouched window is worked out from its first bounds with a delta of 0.
    if (known != layouts_.end() && known->Given == v->GetBounds())
      now.push_back(*known);
    else
      now.push_back({v, before, v->GetBounds(), TRect()});
  });
  // The new size must be in place first, because GrownBounds reckons with the owner's present
  // size.
  SetBounds(bounds);
  Lock();
  for (TLayout& l : now) {
    TRect r = l.View->GrownBounds(l.Bounds, Size - l.OwnerSize);
    const TPoint s = r.b - r.a;
    // A centred view (a dialog) stays centred.
    if (l.View->Options & ofCenterX) r.a.x = (Size.x - s.x) / 2;
    if (l.View->Options & ofCenterY) r.a.y = (Size.y - s.y) / 2;
    r.b = r.a + s;
    l.View->ChangeBounds(WithinReach(r, Size));
    // Read back instead of copied, as the view may not have taken exactly the bounds it was
    // offered; the next resize compares with this value.
    l.Given = l.View->GetBounds();
  }
  layouts_ = std::move(now);
  MarkDirty();
  Unlock();
}

std::unique_ptr<TBackground> TDeskTop::InitBackground(const TRect& r) {
  return std::make_unique<TBackground>(r, cp437::Shade1);
}

namespace {
bool Tileable(TView* v) {
  return (v->Options & ofTileable) && (v->State & sfVisible);
}
} // namespace

void TDeskTop::Cascade(const TRect& r) {
  std::vector<TView*> wins;
  ForEach([&](TView* v) {
    if (Tileable(v)) wins.push_back(v);
  });
  if (wins.empty()) return;
  int n = static_cast<int>(wins.size());
  TPoint min, max;
  wins.front()->SizeLimits(min, max);
  // Checks the front window, which gets the smallest area, before anything moves. Four windows in
  // 80 by 23 leave it 77 by 20.
  if (r.b.x - r.a.x - (n - 1) < min.x || r.b.y - r.a.y - (n - 1) < min.y) {
    TileError();
    return;
  }
  Lock();
  // The window at the back gets the top-left corner, the front one the largest offset.
  for (int i = 0; i < n; ++i) {
    // The list runs front to back, so it is read from its end: the rearmost window gets offset 0
    // and each one in front of it a cell more.
    TView* v = wins[static_cast<std::size_t>(n - 1 - i)];
    v->Locate(TRect(r.a.x + i, r.a.y + i, r.b.x, r.b.y));
  }
  MarkDirty();
  Unlock();
}

void TDeskTop::Tile(const TRect& r) {
  std::vector<TView*> wins;
  ForEach([&](TView* v) {
    if (Tileable(v)) wins.push_back(v);
  });
  if (wins.empty()) return;
  int n = static_cast<int>(wins.size());
  // Five windows give 3 columns and at most 2 rows, and the columns hold 1, 2 and 2 windows.
  int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  int W = r.b.x - r.a.x, H = r.b.y - r.a.y;
  TPoint min, max;
  wins.front()->SizeLimits(min, max);
  int maxRows = (n + cols - 1) / cols;
  // Tested with the narrowest column and the fullest one, before any window is moved.
  if (W / cols < min.x || H / maxRows < min.y) {
    TileError();
    return;
  }
  Lock();
  // Columns from left to right; the last columns take one window more when n is not a multiple.
  int k = 0;
  for (int c = 0; c < cols; ++c) {
    int rows = n / cols + (c >= cols - n % cols ? 1 : 0);
    if (n % cols == 0) rows = n / cols;
    for (int j = 0; j < rows && k < n; ++j, ++k) {
      // Multiplying before dividing spreads the remainder and makes neighbours share an edge: 80
      // cells in 3 columns split at 0, 26, 53 and 80.
      TRect t(r.a.x + c * W / cols, r.a.y + j * H / rows, r.a.x + (c + 1) * W / cols,
              r.a.y + (j + 1) * H / rows);
      wins[static_cast<std::size_t>(k)]->Locate(t);
    }
  }
  MarkDirty();
  Unlock();
}

void TDeskTop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.What != evCommand) return;
  switch (event.Message.Command) {
  case cmNext: {
    TView* pick = nullptr;
    // Searches from the back, so repeated cmNext goes round all the windows. Visible windows A, B,
    // C from the front become C, A, B, provided selecting brings a window to the front.
    for (int i = Count() - 1; i >= 0; --i) {
      TView* v = At(i);
      if (v != Current && (v->State & sfVisible) && (v->Options & ofSelectable)) {
        pick = v;
        break;
      }
    }
    // Valid(cmReleasedFocus) lets the view that has the focus refuse to give it up; the command is
    // cleared either way.
    if (pick && Valid(cmReleasedFocus)) pick->Select();
    ClearEvent(event);
    break;
  }
  case cmPrev:
    if (Current && Background && Valid(cmReleasedFocus)) {
      TView* old = Current;
      // The reverse of cmNext: the current window goes behind the others but stays in front of the
      // background, and the frontmost window left is selected. A, B, C becomes B, C, A.
      old->PutInFrontOf(Background);
      for (int i = 0; i < Count(); ++i) {
        TView* v = At(i);
        if (v != old && (v->State & sfVisible) && (v->Options & ofSelectable)) {
          v->Select();
          break;
        }
      }
    }
    ClearEvent(event);
    break;
  default:
    break;
  }
}

} // namespace platform
