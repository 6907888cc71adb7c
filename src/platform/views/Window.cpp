/*
 * Draws window borders and turns mouse and keyboard actions on them into closing, zooming, moving
 * and resizing. A window creates its frame in its constructor; the frame reads the flags, number
 * and active and dragging bits from its owner each time it draws. A click on an icon becomes a
 * cmClose or cmZoom command that names the window and is put back as an event for the window's
 * handler, while a drag goes straight to the window's DragView. Selecting a window also makes it
 * active and enables the commands its flags allow.
 */
#include "platform/views/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/text/TextCodec.h"
#include "platform/views/Palettes.h"
#include "platform/views/Scrolling.h"

namespace platform {

namespace {
const TPoint kMinWinSize{16, 6};
} // namespace

// ---- TFrame ----

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
}

const TPalette* TFrame::GetPalette() const {
  return &palettes::Frame;
}

TRect WithinReach(const TRect& r, TPoint ownerSize) {
  if (ownerSize.x <= 0 || ownerSize.y <= 0) return r;
  TRect seen = r;
  seen.Intersect(TRect(0, 0, ownerSize.x, ownerSize.y));
  // One visible cell is enough for the bounds to stay as they are.
  if (!seen.Empty()) return r;
  const TPoint s = r.b - r.a;
  // The inner max keeps the upper limit from falling below 0, since std::clamp needs its limits in
  // order. In an 80 by 25 owner, bounds (100, 5)-(120, 15) have x limited to 0..60 and become (60,
  // 5)-(80, 15).
  const int x = std::clamp(r.a.x, 0, std::max(0, ownerSize.x - s.x));
  const int y = std::clamp(r.a.y, 0, std::max(0, ownerSize.y - s.y));
  return TRect(x, y, x + s.x, y + s.y);
}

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
  std::size_t from = t.starts_with("...") ? 3 : 0;
  std::size_t lead = from;
  while (lead < t.size() && continuation(t[lead])) ++lead;
  // Steps back to the first byte of the last character and compares the length that byte announces
  // with the bytes left. In "ab" followed by a lone 0xC3, the last byte needs 2 and has 1, so end
  // moves back to 2 and "ab" remains.
  std::size_t end = t.size(), last = end;
  while (last > lead && continuation(t[last - 1])) --last;
  if (last > lead) {
    const auto b = static_cast<unsigned char>(t[last - 1]);
    const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (end - (last - 1) < need) end = last - 1;
  }
  std::string shown;
  // A title that cannot be converted goes back whole, with the bytes skipped above still in it.
  if (!Utf8ToCp437(t.substr(lead, end - lead), shown)) return title;
  return std::string(t.substr(0, from)) + shown;
}
} // namespace

// Dragging is tested before active and wins: a window being dragged has its frame and title in the
// icon colour, single lines and no icons.
TFrame::TLook TFrame::Look() const {
  const bool active = Owner && (Owner->State & sfActive);
  const bool dragging = Owner && (Owner->State & sfDragging);
  TLook look;
  look.Icon = MapColor(5);
  if (dragging) {
    look.Frame = look.Title = MapColor(5);
  } else if (active) {
    look.Frame = MapColor(3);
    look.Title = MapColor(4);
  } else {
    look.Frame = MapColor(1);
    look.Title = MapColor(2);
  }
  look.Double = active && !dragging;
  return look;
}

void TFrame::Draw() {
  const TLook look = Look();
  const int W = Size.x;
  DrawTopLine(look);
  // Sides.
  const char v = look.Double ? cp437::DVLine : cp437::VLine;
  TDrawBuffer m;
  m.MoveChar(0, ' ', look.Frame, W);
  m.PutChar(0, v);
  m.PutChar(W - 1, v);
  if (Size.y > 2) WriteLine(0, 1, W, Size.y - 2, m);
  if (Size.y > 1) DrawBottomLine(look);
}

void TFrame::DrawTopLine(const TLook& look) {
  const int W = Size.x;
  const bool dbl = look.Double;
  TDrawBuffer b;
  b.MoveChar(0, dbl ? cp437::DHLine : cp437::HLine, look.Frame, W);
  b.PutChar(0, dbl ? cp437::DTopLeft : cp437::TopLeft);
  b.PutChar(W - 1, dbl ? cp437::DTopRight : cp437::TopRight);
  if (auto* w = dynamic_cast<TWindow*>(Owner)) DrawTitleAndIcons(b, *w, look);
  WriteLine(0, 0, W, 1, b);
}

void TFrame::DrawTitleAndIcons(TDrawBuffer& b, TWindow& w, const TLook& look) {
  const int W = Size.x;
  const std::uint8_t flags = w.Flags;
  const int number = w.Number;
  // The title goes between the close icon and the number (or the zoom icon), centred on the
  // frame as far as that room allows, and cut to fit it: nothing is drawn over it. The room
  // runs from the cell after the close icon to the cell before the zoom icon (a line is kept
  // before the number, and next to a corner); a window numbered 1 to 9 shows its number
  // (wnNoNumber is 0).
  const bool numbered = number > 0 && number < 10;
  // With W = 40, both icons and number 3, the number sits at 33, lo is 5 and hi is 32, which
  // leaves min(30, 25) = 25 characters plus a blank on either side. A title of 10 characters makes
  // 12 cells and starts at 14.
  const int numberX = W - ((flags & wfZoom) ? 7 : 3);
  const int lo = (flags & wfClose) ? 5 : 2;
  const int hi = numbered && numberX > 0 ? numberX - 1 : W - ((flags & wfZoom) ? 5 : 2);
  const int maxLen = std::min(W - 10, hi - lo - 2);
  if (maxLen > 0) {
    std::string t = ShownTitle(w.GetTitle(maxLen));
    if (!t.empty()) {
      t = " " + t + " ";
      const int len = static_cast<int>(t.size());
      const int x = std::clamp((W - len) / 2, lo, std::max(lo, hi - len));
      b.MoveStr(x, t, look.Title);
    }
  }
  if (numbered && numberX > 0) b.MoveChar(numberX, static_cast<char>('0' + number), look.Frame, 1);
  if (!look.Double) return; // the icons show on the active window only, not while it is dragged
  if ((flags & wfClose) && W >= 6) {
    b.MoveStr(2, "[ ]", look.Frame);
    b.MoveChar(3, cp437::Square, look.Icon, 1);
  }
  if ((flags & wfZoom) && W >= 10) {
    b.MoveStr(W - 5, "[ ]", look.Frame);
    b.MoveChar(W - 4, w.IsZoomed() ? cp437::UpDown : cp437::UpArrow, look.Icon, 1);
  }
}

void TFrame::DrawBottomLine(const TLook& look) {
  const int W = Size.x;
  const bool dbl = look.Double;
  TDrawBuffer e;
  e.MoveChar(0, dbl ? cp437::DHLine : cp437::HLine, look.Frame, W);
  e.PutChar(0, dbl ? cp437::DBotLeft : cp437::BotLeft);
  e.PutChar(W - 1, dbl ? cp437::DBotRight : cp437::BotRight);
  auto* w = dynamic_cast<TWindow*>(Owner);
  // The resize grip is two single-line cells set in the double border, the same two cells that
  // HandleEvent accepts for a resize.
  if (dbl && w && (w->Flags & wfGrow) && W >= 2) {
    e.MoveChar(W - 2, cp437::HLine, look.Icon, 1);
    e.MoveChar(W - 1, cp437::BotRight, look.Icon, 1);
  }
  WriteLine(0, Size.y - 1, W, 1, e);
}

// The tests run from the narrowest target to the widest: close icon, zoom icon or double click,
// then the rest of the top line as a move. So a double click on the close icon of an active window
// closes it and does not zoom it. A press that matches no test is left uncleared.
void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  auto* w = dynamic_cast<TWindow*>(Owner);
  if (!w || event.What != evMouseDown) return;
  TPoint p = MakeLocal(event.Mouse.Where);
  bool active = w->State & sfActive;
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
        c.Message.InfoPtr = w;
        PutEvent(c);
      }
      return;
    }
    if ((w->Flags & wfZoom) &&
        (event.Mouse.Double || (active && p.x >= Size.x - 5 && p.x <= Size.x - 3))) {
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
    if (w->Flags & wfMove) {
      TPoint min, max;
      w->SizeLimits(min, max);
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
  // Look reads the owner's State, so the owner must already hold the new bits when it passes them
  // on to the frame.
  if (state & (sfActive | sfDragging)) DrawView();
}

// ---- TWindow ----

TWindow::TWindow(const TRect& bounds, std::string title, int number)
    : TGroup(bounds), Number(number), Title(std::move(title)) {
  State |= sfShadow;
  Options |= ofSelectable | ofTopSelect;
  GrowMode = gfGrowAll | gfGrowRel;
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

// Counts bytes, so the cut can fall inside a UTF-8 character; ShownTitle drops the torn end.
std::string TWindow::GetTitle(int maxSize) {
  if (maxSize <= 0) return {};
  if (static_cast<int>(Title.size()) > maxSize)
    return Title.substr(0, static_cast<std::size_t>(maxSize));
  return Title;
}

void TWindow::Close() {
  // Valid can refuse the close. Destroy puts off the freeing, so a handler of this window that
  // called Close can still return.
  if (Valid(cmClose)) Destroy(this);
}

bool TWindow::IsZoomed() const {
  return Owner && Size == Owner->Size && Origin == TPoint{0, 0};
}

void TWindow::Zoom() {
  TPoint min, max;
  SizeLimits(min, max);
  // ZoomRect is saved only on the way to full size. Saving it when the window is already there
  // would lose the place to go back to.
  if (!(Size == max) || !(Origin == TPoint{0, 0})) {
    ZoomRect = GetBounds();
    Locate(TRect(0, 0, max.x, max.y));
  } else {
    // Where it was, unless the screen has shrunk since so that that place is wholly outside.
    Locate(Owner ? WithinReach(ZoomRect, Owner->Size) : ZoomRect);
  }
  if (Frame) Frame->DrawView();
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
  TView::SizeLimits(min, max);
  min = kMinWinSize;
}

void TWindow::KeyboardDrag() {
  TEvent e;
  TPoint min, max;
  SizeLimits(min, max);
  std::uint8_t mode = DragMode;
  if (Flags & wfMove) mode |= dmDragMove;
  if (Flags & wfGrow) mode |= dmDragGrow;
  TRect limits = Owner ? Owner->GetExtent() : GetBounds();
  DragView(e, mode, limits, min, max);
}

void TWindow::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.What == evCommand) {
    // A command with a null InfoPtr is for whichever window receives it; one that names a window
    // is for that window alone.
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
        // A modal window is still being run by its caller, so it is asked to cancel instead of
        // being destroyed under that loop.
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
    Select();
    ClearEvent(event);
  }
}

void TWindow::SetState(std::uint16_t state, bool enable) {
  TGroup::SetState(state, enable);
  // The nested call carries sfActive without sfSelected, so it goes no deeper. The enabled
  // commands are shared by all views: when the selection moves, the old window must lose
  // sfSelected before the new one gains it, or the new window's commands would end up disabled.
  if (state & sfSelected) {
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
  // In a 40 by 15 window the vertical bar takes column 39, rows 1 to 13, and the horizontal bar
  // takes row 14, columns 2 to 37, which leaves the corners and the resize grip uncovered.
  TRect r = GetExtent();
  if (options & sbVertical)
    r = TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1);
  else
    r = TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
  auto bar = std::make_unique<TScrollBar>(r);
  if (options & sbHandleKeyboard) bar->Options |= ofPostProcess;
  return Insert(std::move(bar));
}

} // namespace platform
