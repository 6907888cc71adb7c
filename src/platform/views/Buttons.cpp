// Buttons, static texts and labels.

#include "platform/views/Buttons.h"

#include <algorithm>

#include "platform/views/ControlEvents.h"
#include "platform/views/MessageBoxes.h"
#include "platform/views/Palettes.h"

namespace platform {

// ---- TButton ----

TButton::TButton(const TRect& bounds, std::string title, std::uint16_t command, std::uint8_t flags)
    : TView(bounds), Title(std::move(title)), Command(command), Flags(flags),
      AmDefault(flags & bfDefault) {
  // The pre- and post-process options show the button keys that go to other views, so its hot key
  // works while the focus is elsewhere.
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
  if (!CommandEnabled(command)) State |= sfDisabled;
}

const TPalette* TButton::GetPalette() const {
  return &palettes::Button;
}

void TButton::Draw() {
  drawState(false);
}

// Draws the face one column narrower than the view, which leaves room for the shadow. Pressed, the
// face moves one column right and the shadow characters are left out, so the button seems to sink.
void TButton::drawState(bool down) {
  TAttrPair c;
  if (State & sfDisabled)
    c = GetColor(0x0404);
  else {
    c = GetColor(0x0501);
    if (State & sfActive) {
      if (State & sfSelected)
        c = GetColor(0x0703);
      else if (AmDefault)
        c = GetColor(0x0602);
    }
  }
  std::uint8_t shadow = MapColor(8);
  int h = Size.y, w = Size.x;
  for (int y = 0; y < h; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', shadow, w);
    bool bottom = h > 1 && y == h - 1;
    if (bottom) {
      if (!down) b.MoveChar(1, cp437::HalfHigh, shadow, w - 1);
    } else {
      int x0 = down ? 1 : 0;
      b.MoveChar(x0, ' ', static_cast<std::uint8_t>(c), w - 1);
      if (!down) b.MoveChar(w - 1, y == 0 ? cp437::HalfLow : cp437::Block, shadow, 1);
      // In a view of 2 rows the title is on row 0, in one of 4 rows on row 1. With a single row,
      // (1 - 2) / 2 truncates to 0, so the title still shows.
      if (y == (h - 2) / 2) {
        int len = CStrLen(Title);
        int x = (Flags & bfLeftJust) ? x0 + 1 : x0 + (w - 1 - len) / 2;
        // A title wider than the face makes the centred x negative; it then starts at the face's
        // left edge. With w = 10 and a title of 4, x is (9 - 4) / 2 = 2.
        b.MoveCStr(std::max(x, x0), Title, c);
      }
    }
    WriteLine(0, y, w, 1, b);
  }
}

void TButton::Press() {
  // Sent ahead of the command in both branches, so views that answer it do so before the command
  // takes effect.
  Message(Owner, evBroadcast, cmRecordHistory, nullptr);
  // A bfBroadcast button tells its owner directly; otherwise the command is put back as an event
  // and is handled when an event loop next fetches it.
  if (Flags & bfBroadcast)
    Message(Owner, evBroadcast, Command, this);
  else
    PutEvent(CommandEvent(evCommand, Command, this));
}

// Lends the default role to a button that has the focus. The bfDefault button is left alone here,
// since it gives the role up and takes it back by answering these two broadcasts in HandleEvent.
void TButton::MakeDefault(bool enable) {
  if (Flags & bfDefault) return;
  Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  AmDefault = enable;
  DrawView();
}

void TButton::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfSelected | sfActive | sfDisabled)) DrawView();
  // Gaining the focus grabs the default role and losing it gives the role back, so Enter presses
  // the focused button.
  if (state & sfFocused) MakeDefault(enable);
}

void TButton::HandleEvent(TEvent& event) {
  // The click is swallowed before TView::HandleEvent sees it, so a disabled button cannot be
  // selected with the mouse.
  if (event.What == evMouseDown && (State & sfDisabled)) {
    ClearEvent(event);
    return;
  }
  TView::HandleEvent(event);
  switch (event.What) {
  case evMouseDown: {
    bool down = false;
    // Follows the pointer while the mouse button is held and redraws only when it crosses the
    // view's edge. Letting go outside leaves down false, and nothing is pressed.
    do {
      bool in = MouseInView(event.Mouse.Where);
      if (in != down) {
        down = in;
        drawState(down);
      }
    } while (MouseEvent(event, evMouseMove));
    if (down) {
      drawState(false);
      Press();
    }
    ClearEvent(event);
    break;
  }
  case evKeyDown: {
    if (State & sfDisabled) break;
    char c = HotKey(Title);
    TKeyCode k = event.KeyDown.KeyCode;
    // Alt with the hot letter works in whatever phase the key arrives. The bare letter counts only
    // in the post-process phase, after the focused view had its chance to take it as text.
    bool hot =
        c && (k == GetAltCode(c) || (Owner && Owner->Phase == phPostProcess && IsPrintable(event) &&
                                     UpCase(static_cast<char>(event.KeyDown.CharCode())) == c));
    // Space needs both the focus and the focused phase, because the options also bring the key
    // here in the other two.
    bool space = (State & sfFocused) && event.KeyDown.CharCode() == ' ' && Owner &&
                 Owner->Phase == phFocused;
    if (hot || space) {
      Press();
      ClearEvent(event);
    }
    break;
  }
  case evBroadcast:
    switch (event.Message.Command) {
    case cmDefault:
      // TDialog sends cmDefault for Enter. The event is cleared once a button has taken it.
      if (AmDefault && !(State & sfDisabled)) {
        Press();
        ClearEvent(event);
      }
      break;
    case cmGrabDefault:
    case cmReleaseDefault:
      // Only the bfDefault button answers, and it skips messages it sent itself. When Cancel gets
      // the focus, OK sees cmGrabDefault and sets AmDefault to false; cmReleaseDefault sets it to
      // true again.
      if ((Flags & bfDefault) && event.Message.InfoPtr != this) {
        AmDefault = event.Message.Command == cmReleaseDefault;
        DrawView();
      }
      break;
    case cmCommandSetChanged:
      // True when the disabled state disagrees with the command set. The event is not cleared,
      // because other views have to follow the same change.
      if (((State & sfDisabled) != 0) == CommandEnabled(Command)) {
        SetState(sfDisabled, !CommandEnabled(Command));
        DrawView();
      }
      break;
    default:
      break;
    }
    break;
  default:
    break;
  }
}

// ---- Static texts ----

TStaticText::TStaticText(const TRect& bounds, std::string text)
    : TView(bounds), Text(std::move(text)) {
  GrowMode |= gfGrowHiX;
}

const TPalette* TStaticText::GetPalette() const {
  return &palettes::StaticText;
}
std::string TStaticText::GetText(int) {
  return Text;
}

void TStaticText::Draw() {
  std::uint8_t color = MapColor(1);
  // A path in a field (the folder of the progress window) is cut at the field's edge, so it
  // shows as much of itself as fits; message boxes break their lines before they get here.
  std::vector<std::string> lines = WrapMessage(GetText(255), Size.x, TWrap::AtBlanks);
  for (int y = 0; y < Size.y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, Size.x);
    if (y < static_cast<int>(lines.size())) {
      std::string l = lines[static_cast<std::size_t>(y)];
      int x = 0;
      // A line that begins with \x03 is centred and the mark itself is not shown. A line of 6
      // characters in a width of 20 starts at column 7; one that is too long starts at 0.
      if (!l.empty() && l[0] == '\x03') {
        l.erase(0, 1);
        x = std::max(0, (Size.x - static_cast<int>(l.size())) / 2);
      }
      b.MoveStr(x, l, color);
    }
    WriteLine(0, y, Size.x, 1, b);
  }
}

TParamText::TParamText(const TRect& bounds, std::string format)
    : TStaticText(bounds, std::move(format)) {}
// TStaticText::Draw takes its text from here, so the fields are filled in anew at each drawing.
std::string TParamText::GetText(int) {
  return FormatStr(Text, Params);
}
void TParamText::SetText(std::vector<std::string> params) {
  Params = std::move(params);
  DrawView();
}

// ---- TLabel ----

TLabel::TLabel(const TRect& bounds, std::string text, TView* link)
    : TStaticText(bounds, std::move(text)), Link(link) {
  Options |= ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
}

const TPalette* TLabel::GetPalette() const {
  return &palettes::Label;
}

void TLabel::Draw() {
  TAttrPair c = Light ? GetColor(0x0402) : GetColor(0x0301);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(c), Size.x);
  b.MoveCStr(1, Text, c);
  WriteLine(0, 0, Size.x, 1, b);
}

void TLabel::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  // The event is consumed even when the link is missing, disabled or not selectable.
  auto focusLink = [&] {
    if (Link && (Link->Options & ofSelectable) && !(Link->State & sfDisabled)) Link->Focus();
    ClearEvent(event);
  };
  if (event.What == evMouseDown) {
    focusLink();
  } else if (event.What == evKeyDown) {
    char c = HotKey(Text);
    if (c && (event.KeyDown.KeyCode == GetAltCode(c) ||
              (Owner && Owner->Phase == phPostProcess && IsPrintable(event) &&
               UpCase(static_cast<char>(event.KeyDown.CharCode())) == c)))
      focusLink();
  } else if (event.What == evBroadcast && (event.Message.Command == cmReceivedFocus ||
                                           event.Message.Command == cmReleasedFocus)) {
    // Looks at the link's own state instead of at who sent the broadcast, so any change of focus
    // brings the label up to date. The event stays uncleared for the other labels.
    bool light = Link && (Link->State & sfFocused);
    if (light != Light) {
      Light = light;
      DrawView();
    }
  }
}

} // namespace platform
