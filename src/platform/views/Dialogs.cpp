#include "platform/views/Dialogs.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "platform/views/App.h"
#include "platform/views/Palettes.h"

namespace platform {

namespace {
TEvent CommandEvent(std::uint16_t what, std::uint16_t command, void* info = nullptr) {
  TEvent e;
  e.What = what;
  e.Message.Command = command;
  e.Message.InfoPtr = info;
  return e;
}
bool IsPrintable(const TEvent& e) {
  std::uint8_t c = e.KeyDown.CharCode();
  return c >= 32 && c != 127 && (e.KeyDown.ShiftState & (kbCtrlShift | kbAltShift)) == 0;
}
} // namespace

// ---- TDialog ----

TDialog::TDialog(const TRect& bounds, std::string title)
    : TWindow(bounds, std::move(title), wnNoNumber) {
  GrowMode = 0;
  Flags = wfMove | wfClose;
  Palette = dpGrayDialog;
}

const TPalette* TDialog::GetPalette() const {
  switch (Palette) {
  case dpBlueDialog:
    return &palettes::BlueDialog;
  case dpCyanDialog:
    return &palettes::CyanDialog;
  default:
    return &palettes::GrayDialog;
  }
}

void TDialog::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  if (event.What == evKeyDown) {
    if (event.KeyDown.KeyCode == kbEsc) {
      ClearEvent(event);
      PutEvent(CommandEvent(evCommand, cmCancel));
    } else if (event.KeyDown.KeyCode == kbEnter) {
      ClearEvent(event);
      PutEvent(CommandEvent(evBroadcast, cmDefault));
    }
  } else if (event.What == evCommand) {
    switch (event.Message.Command) {
    case cmOK:
    case cmCancel:
    case cmYes:
    case cmNo:
      if (State & sfModal) {
        EndModal(event.Message.Command);
        ClearEvent(event);
      }
      break;
    default:
      break;
    }
  }
}

bool TDialog::Valid(std::uint16_t command) {
  if (command == cmCancel) return true;
  return TGroup::Valid(command);
}

// ---- TButton ----

TButton::TButton(const TRect& bounds, std::string title, std::uint16_t command, std::uint8_t flags)
    : TView(bounds), Title(std::move(title)), Command(command), Flags(flags),
      AmDefault(flags & bfDefault) {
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
      if (y == (h - 2) / 2) {
        int len = CStrLen(Title);
        int x = (Flags & bfLeftJust) ? x0 + 1 : x0 + (w - 1 - len) / 2;
        b.MoveCStr(std::max(x, x0), Title, c);
      }
    }
    WriteLine(0, y, w, 1, b);
  }
}

void TButton::Press() {
  Message(Owner, evBroadcast, cmRecordHistory, nullptr);
  if (Flags & bfBroadcast)
    Message(Owner, evBroadcast, Command, this);
  else
    PutEvent(CommandEvent(evCommand, Command, this));
}

void TButton::MakeDefault(bool enable) {
  if (Flags & bfDefault) return;
  Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  AmDefault = enable;
  DrawView();
}

void TButton::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfSelected | sfActive | sfDisabled)) DrawView();
  if (state & sfFocused) MakeDefault(enable);
}

void TButton::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown && (State & sfDisabled)) {
    ClearEvent(event);
    return;
  }
  TView::HandleEvent(event);
  switch (event.What) {
  case evMouseDown: {
    bool down = false;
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
    bool hot =
        c && (k == GetAltCode(c) || (Owner && Owner->Phase == phPostProcess && IsPrintable(event) &&
                                     UpCase(static_cast<char>(event.KeyDown.CharCode())) == c));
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
      if (AmDefault && !(State & sfDisabled)) {
        Press();
        ClearEvent(event);
      }
      break;
    case cmGrabDefault:
    case cmReleaseDefault:
      if ((Flags & bfDefault) && event.Message.InfoPtr != this) {
        AmDefault = event.Message.Command == cmReleaseDefault;
        DrawView();
      }
      break;
    case cmCommandSetChanged:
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

std::vector<std::string> WrapMessage(const std::string& text, int width) {
  std::vector<std::string> out;
  width = std::max(width, 1);
  std::size_t start = 0;
  auto emit = [&](std::string para) {
    bool center = !para.empty() && para[0] == '\x03';
    if (center) para.erase(0, 1);
    std::vector<std::string> lines;
    std::size_t p = 0;
    if (para.empty()) lines.push_back("");
    while (p < para.size()) {
      std::size_t len = std::min(para.size() - p, static_cast<std::size_t>(width));
      if (p + len < para.size()) {
        std::size_t cut = para.rfind(' ', p + len);
        if (cut != std::string::npos && cut > p) len = cut - p;
      }
      std::string line = para.substr(p, len);
      p += len;
      while (p < para.size() && para[p] == ' ') ++p;
      lines.push_back(line);
    }
    for (auto& l : lines) out.push_back(center ? "\x03" + l : l);
  };
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      emit(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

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
  std::vector<std::string> lines = WrapMessage(GetText(255), Size.x);
  for (int y = 0; y < Size.y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, Size.x);
    if (y < static_cast<int>(lines.size())) {
      std::string l = lines[static_cast<std::size_t>(y)];
      int x = 0;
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
    bool light = Link && (Link->State & sfFocused);
    if (light != Light) {
      Light = light;
      DrawView();
    }
  }
}

// ---- Clusters ----

TCluster::TCluster(const TRect& bounds, std::vector<std::string> strings)
    : TView(bounds), Strings(std::move(strings)) {
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  State |= sfCursorVis;
  SetCursor(2, 0);
}

const TPalette* TCluster::GetPalette() const {
  return &palettes::Cluster;
}

void TCluster::GetData(void* rec) {
  std::memcpy(rec, &Value, sizeof Value);
}

void TCluster::SetData(const void* rec) {
  std::memcpy(&Value, rec, sizeof Value);
  DrawView();
}

bool TCluster::Mark(int) {
  return false;
}
void TCluster::Press(int) {}
void TCluster::MovedTo(int) {}
bool TCluster::ButtonState(int item) const {
  return item >= 0 && item < 32 && (EnableMask & (1u << item));
}
void TCluster::SetButtonState(std::uint32_t mask, bool enable) {
  if (enable)
    EnableMask |= mask;
  else
    EnableMask &= ~mask;
  DrawView();
}

int TCluster::Column(int item) const {
  int rows = std::max(1, Size.y);
  int col = item / rows, x = 0;
  for (int c = 0; c < col; ++c) {
    int w = 0;
    for (int i = c * rows; i < (c + 1) * rows && i < static_cast<int>(Strings.size()); ++i)
      w = std::max(w, CStrLen(Strings[static_cast<std::size_t>(i)]));
    x += w + 6;
  }
  return x;
}

int TCluster::Row(int item) const {
  return item % std::max(1, Size.y);
}

int TCluster::FindSel(TPoint p) const {
  if (!GetExtent().Contains(p)) return -1;
  for (int i = static_cast<int>(Strings.size()) - 1; i >= 0; --i)
    if (Row(i) == p.y && p.x >= Column(i)) return i;
  return -1;
}

void TCluster::DrawBox(const char* icon, char marker) {
  TAttrPair norm = GetColor(0x0301), sel = GetColor(0x0402), dis = GetColor(0x0505);
  for (int y = 0; y < Size.y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', static_cast<std::uint8_t>(norm), Size.x);
    for (int i = 0; i < static_cast<int>(Strings.size()); ++i) {
      if (Row(i) != y) continue;
      int x = Column(i);
      TAttrPair c = !ButtonState(i) ? dis : (i == Sel && (State & sfFocused)) ? sel : norm;
      b.MoveStr(x, icon, static_cast<std::uint8_t>(c));
      if (Mark(i)) b.PutChar(x + 2, marker);
      b.MoveCStr(x + 5, Strings[static_cast<std::size_t>(i)], c);
    }
    WriteLine(0, y, Size.x, 1, b);
  }
  SetCursor(Column(Sel) + 2, Row(Sel));
}

void TCluster::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfSelected | sfFocused)) DrawView();
}

void TCluster::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!(Options & ofSelectable)) return;
  int n = static_cast<int>(Strings.size());
  auto choose = [&](int i, bool press) {
    Sel = i;
    MovedTo(i);
    if (press) Press(i);
    DrawView();
  };
  if (event.What == evMouseDown) {
    int i = FindSel(MakeLocal(event.Mouse.Where));
    int start = i;
    while (MouseEvent(event, evMouseMove)) {
    }
    i = FindSel(MakeLocal(event.Mouse.Where));
    if (i >= 0 && i == start && ButtonState(i)) choose(i, true);
    ClearEvent(event);
  } else if (event.What == evKeyDown) {
    TKeyCode k = event.KeyDown.KeyCode;
    if ((State & sfFocused) && Owner && Owner->Phase == phFocused) {
      int s = Sel;
      switch (k) {
      case kbUp:
      case kbLeft:
      case kbDown:
      case kbRight: {
        int step = (k == kbUp || k == kbDown) ? 1 : std::max(1, Size.y);
        int dir = (k == kbUp || k == kbLeft) ? -1 : 1;
        for (int tries = 0; tries < n; ++tries) {
          s += dir * step;
          if (s < 0 || s >= n) s = dir > 0 ? 0 : n - 1;
          if (ButtonState(s)) break;
        }
        if (n > 0) choose(s, false);
        ClearEvent(event);
        return;
      }
      default:
        if (event.KeyDown.CharCode() == ' ' && n > 0) {
          choose(Sel, true);
          ClearEvent(event);
          return;
        }
      }
    }
    for (int i = 0; i < n; ++i) {
      char c = HotKey(Strings[static_cast<std::size_t>(i)]);
      if (!c || !ButtonState(i)) continue;
      bool plain = (State & sfFocused) && IsPrintable(event) &&
                   UpCase(static_cast<char>(event.KeyDown.CharCode())) == c;
      if (k == GetAltCode(c) || plain) {
        if (Focus()) choose(i, true);
        ClearEvent(event);
        return;
      }
    }
  }
}

void TRadioButtons::Draw() {
  DrawBox(" ( ) ", cp437::Bullet);
}
bool TRadioButtons::Mark(int item) {
  return Value == item;
}
void TRadioButtons::Press(int item) {
  Value = static_cast<std::uint16_t>(item);
}
void TRadioButtons::MovedTo(int item) {
  Value = static_cast<std::uint16_t>(item);
}
void TRadioButtons::SetData(const void* rec) {
  TCluster::SetData(rec);
  Sel = std::min<int>(Value, std::max(0, static_cast<int>(Strings.size()) - 1));
  DrawView();
}

void TCheckBoxes::Draw() {
  DrawBox(" [ ] ", 'X');
}
bool TCheckBoxes::Mark(int item) {
  return item < 16 && (Value & (1u << item));
}
void TCheckBoxes::Press(int item) {
  if (item < 16) Value = static_cast<std::uint16_t>(Value ^ (1u << item));
}

// ---- TInputLine ----

TInputLine::TInputLine(const TRect& bounds, int maxLen)
    : TView(bounds), MaxLen(std::max(0, maxLen)) {
  State |= sfCursorVis;
  Options |= ofSelectable | ofFirstClick;
}

const TPalette* TInputLine::GetPalette() const {
  return &palettes::InputLine;
}

void TInputLine::GetData(void* rec) {
  auto* p = static_cast<char*>(rec);
  std::size_t n = std::min(Data.size(), static_cast<std::size_t>(MaxLen));
  std::memcpy(p, Data.data(), n);
  p[n] = '\0';
}

void TInputLine::SetData(const void* rec) {
  const char* p = static_cast<const char*>(rec);
  Data.assign(p, strnlen(p, static_cast<std::size_t>(MaxLen)));
  SelectAll(true);
}

void TInputLine::adjustFirst() {
  int w = std::max(1, Size.x - 2);
  if (CurPos < FirstPos) FirstPos = CurPos;
  if (CurPos - FirstPos >= w) FirstPos = CurPos - w + 1;
  FirstPos = std::max(0, FirstPos);
}

void TInputLine::Draw() {
  std::uint8_t color = (State & sfFocused) ? MapColor(2) : MapColor(1);
  std::uint8_t sel = MapColor(3), arrows = MapColor(4);
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.x);
  int w = std::max(0, Size.x - 2);
  if (FirstPos < static_cast<int>(Data.size()))
    b.MoveStr(1, Data.substr(static_cast<std::size_t>(FirstPos), static_cast<std::size_t>(w)),
              color);
  if (State & sfFocused)
    for (int i = std::max(SelStart, FirstPos); i < SelEnd && i - FirstPos < w; ++i)
      b.PutAttribute(1 + i - FirstPos, sel);
  if (FirstPos > 0) b.MoveChar(0, cp437::ArrowLeft, arrows, 1);
  if (static_cast<int>(Data.size()) - FirstPos > w)
    b.MoveChar(Size.x - 1, cp437::ArrowRight, arrows, 1);
  WriteLine(0, 0, Size.x, Size.y, b);
  SetCursor(CurPos - FirstPos + 1, 0);
}

void TInputLine::SelectAll(bool enable) {
  SelStart = 0;
  SelEnd = enable ? static_cast<int>(Data.size()) : 0;
  CurPos = static_cast<int>(Data.size());
  FirstPos = 0;
  adjustFirst();
  DrawView();
}

void TInputLine::deleteSelect() {
  if (SelStart < SelEnd) {
    Data.erase(static_cast<std::size_t>(SelStart), static_cast<std::size_t>(SelEnd - SelStart));
    CurPos = SelStart;
  }
  SelStart = SelEnd = 0;
}

void TInputLine::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state == sfSelected || (state == sfActive && (State & sfSelected))) SelectAll(enable);
  if (state & sfFocused) DrawView();
}

void TInputLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!(State & sfSelected)) return;
  int len = static_cast<int>(Data.size());
  if (event.What == evMouseDown) {
    auto posAt = [&](TPoint where) {
      return std::clamp(MakeLocal(where).x - 1 + FirstPos, 0, static_cast<int>(Data.size()));
    };
    int anchor = posAt(event.Mouse.Where);
    CurPos = SelStart = SelEnd = anchor;
    if (event.Mouse.Double)
      SelectAll(true);
    else {
      while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        CurPos = posAt(event.Mouse.Where);
        SelStart = std::min(anchor, CurPos);
        SelEnd = std::max(anchor, CurPos);
        adjustFirst();
        DrawView();
      }
    }
    DrawView();
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown) return;
  bool shift = event.KeyDown.ShiftState & (kbLeftShift | kbRightShift);
  int anchor = CurPos == SelStart ? SelEnd : SelStart;
  auto moveTo = [&](int pos) {
    pos = std::clamp(pos, 0, static_cast<int>(Data.size()));
    if (shift) {
      if (SelStart == SelEnd) anchor = CurPos;
      SelStart = std::min(anchor, pos);
      SelEnd = std::max(anchor, pos);
    } else {
      SelStart = SelEnd = 0;
    }
    CurPos = pos;
  };
  switch (event.KeyDown.KeyCode) {
  case kbLeft:
    moveTo(CurPos - 1);
    break;
  case kbRight:
    moveTo(CurPos + 1);
    break;
  case kbHome:
    moveTo(0);
    break;
  case kbEnd:
    moveTo(len);
    break;
  case kbCtrlLeft: {
    int p = CurPos;
    while (p > 0 && Data[static_cast<std::size_t>(p - 1)] == ' ') --p;
    while (p > 0 && Data[static_cast<std::size_t>(p - 1)] != ' ') --p;
    moveTo(p);
    break;
  }
  case kbCtrlRight: {
    int p = CurPos;
    while (p < len && Data[static_cast<std::size_t>(p)] != ' ') ++p;
    while (p < len && Data[static_cast<std::size_t>(p)] == ' ') ++p;
    moveTo(p);
    break;
  }
  case kbBack:
    if (SelStart < SelEnd)
      deleteSelect();
    else if (CurPos > 0) {
      Data.erase(static_cast<std::size_t>(CurPos - 1), 1);
      --CurPos;
    }
    break;
  case kbDel:
    if (SelStart < SelEnd)
      deleteSelect();
    else if (CurPos < len)
      Data.erase(static_cast<std::size_t>(CurPos), 1);
    break;
  case kbIns:
    insertMode_ = !insertMode_;
    SetState(sfCursorIns, !insertMode_);
    break;
  case kbCtrlY:
    Data.clear();
    CurPos = SelStart = SelEnd = 0;
    break;
  default:
    if (!IsPrintable(event)) return;
    {
      deleteSelect();
      char c = static_cast<char>(event.KeyDown.CharCode());
      if (insertMode_) {
        if (static_cast<int>(Data.size()) < MaxLen) {
          Data.insert(static_cast<std::size_t>(CurPos), 1, c);
          ++CurPos;
        }
      } else if (CurPos < static_cast<int>(Data.size())) {
        Data[static_cast<std::size_t>(CurPos++)] = c;
      } else if (static_cast<int>(Data.size()) < MaxLen) {
        Data.push_back(c);
        ++CurPos;
      }
    }
  }
  adjustFirst();
  DrawView();
  ClearEvent(event);
}

// ---- History ----

namespace {
std::map<std::uint8_t, std::deque<std::string>>& Histories() {
  static std::map<std::uint8_t, std::deque<std::string>> h;
  return h;
}
constexpr std::size_t kHistoryMax = 20;
} // namespace

void HistoryAdd(std::uint8_t id, const std::string& s) {
  if (s.empty()) return;
  auto& h = Histories()[id];
  h.erase(std::remove(h.begin(), h.end(), s), h.end());
  h.push_front(s);
  while (h.size() > kHistoryMax) h.pop_back();
}

int HistoryCount(std::uint8_t id) {
  auto it = Histories().find(id);
  return it == Histories().end() ? 0 : static_cast<int>(it->second.size());
}

std::string HistoryStr(std::uint8_t id, int index) {
  auto it = Histories().find(id);
  if (it == Histories().end() || index < 0 || index >= static_cast<int>(it->second.size()))
    return {};
  return it->second[static_cast<std::size_t>(index)];
}

void ClearHistory() {
  Histories().clear();
}

THistory::THistory(const TRect& bounds, TInputLine* link, std::uint8_t historyId)
    : TView(bounds), Link(link), HistoryId(historyId) {
  Options |= ofPostProcess;
  EventMask |= evBroadcast;
}

const TPalette* THistory::GetPalette() const {
  return &palettes::History;
}

void THistory::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, '\xDE', MapColor(2), 1);
  b.MoveChar(1, '\x19', MapColor(1), 1);
  b.MoveChar(2, '\xDD', MapColor(2), 1);
  WriteLine(0, 0, Size.x, Size.y, b);
}

void THistory::RecordHistory(const std::string& s) {
  HistoryAdd(HistoryId, s);
}

namespace {
// The list of earlier entries, shown under the input line.
class THistoryList : public TDialog {
public:
  THistoryList(const TRect& r, std::uint8_t id) : TDialog(r, "") {
    Flags = 0;
    for (int i = 0; i < HistoryCount(id); ++i)
      items.Insert(std::make_unique<TStringItem>(HistoryStr(id, i)));
    TRect in = GetExtent();
    in.Grow(-1, -1);
    list = Insert(std::make_unique<TListBox>(in, 1, nullptr));
    list->NewList(&items);
  }
  void HandleEvent(TEvent& e) override {
    if (e.What == evKeyDown && e.KeyDown.KeyCode == kbEnter) {
      EndModal(cmOK);
      ClearEvent(e);
      return;
    }
    if (e.What == evMouseDown && !MouseInView(e.Mouse.Where)) {
      EndModal(cmCancel);
      ClearEvent(e);
      return;
    }
    TDialog::HandleEvent(e);
    if (e.What == evBroadcast && e.Message.Command == cmListItemSelected) {
      EndModal(cmOK);
      ClearEvent(e);
    }
  }
  TCollection items;
  TListBox* list = nullptr;
};
} // namespace

void THistory::choose() {
  if (!Link || !Owner || !Link->Focus()) return;
  RecordHistory(Link->Data);
  TRect r = Link->GetBounds();
  r.b.x += 1;
  r.a.x -= 1;
  r.a.y -= 1;
  r.b.y = std::min(Owner->Size.y, r.b.y + 7);
  auto w = std::make_unique<THistoryList>(r, HistoryId);
  if (Owner->ExecView(w.get()) == cmOK) {
    int f = w->list->Focused;
    if (f >= 0 && f < w->items.Count()) {
      Link->Data = w->items.AtAs<TStringItem>(f)->Text;
      Link->SelectAll(true);
    }
  }
  w.reset();
  Owner->DrawView();
}

void THistory::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown || (event.What == evKeyDown && event.KeyDown.KeyCode == kbDown &&
                                    Link && (Link->State & sfFocused))) {
    ClearEvent(event);
    choose();
  } else if (event.What == evBroadcast && Link &&
             ((event.Message.Command == cmReleasedFocus && event.Message.InfoPtr == Link) ||
              event.Message.Command == cmRecordHistory)) {
    RecordHistory(Link->Data);
  }
}

// ---- TListBox ----

TListBox::TListBox(const TRect& bounds, int numCols, TScrollBar* scrollBar)
    : TListViewer(bounds, numCols, nullptr, scrollBar) {
  SetRange(0);
}

void TListBox::NewList(TCollection* list) {
  items_ = list;
  SetRange(list ? list->Count() : 0);
  if (Range > 0) FocusItem(0);
  DrawView();
}

std::string TListBox::GetText(int item, int maxLen) {
  if (!items_ || item < 0 || item >= items_->Count()) return {};
  auto* s = dynamic_cast<TStringItem*>(items_->At(item));
  if (!s) return {};
  return s->Text.substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

void TListBox::GetData(void* rec) {
  auto* p = static_cast<unsigned char*>(rec);
  std::memcpy(p, &items_, sizeof items_);
  std::memcpy(p + sizeof items_, &Focused, sizeof Focused);
}

void TListBox::SetData(const void* rec) {
  auto* p = static_cast<const unsigned char*>(rec);
  TCollection* list;
  int focused;
  std::memcpy(&list, p, sizeof list);
  std::memcpy(&focused, p + sizeof list, sizeof focused);
  NewList(list);
  FocusItemNum(focused);
}

// ---- FormatStr and message boxes ----

std::string FormatStr(const std::string& format, const std::vector<std::string>& params) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    std::size_t j = i + 1;
    if (j < format.size() && format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    bool left = false;
    if (j < format.size() && format[j] == '-') {
      left = true;
      ++j;
    }
    int width = -1;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
      width = (width < 0 ? 0 : width * 10) + (format[j] - '0');
      ++j;
    }
    if (j >= format.size() || (format[j] != 's' && format[j] != 'd')) {
      out.append(format, i, j - i); // not a field: kept as written
      i = j - 1;
      continue;
    }
    std::string v = next < params.size() ? params[next] : std::string();
    ++next;
    if (width >= 0) {
      if (static_cast<int>(v.size()) > width)
        v.resize(static_cast<std::size_t>(width));
      else if (left)
        v.append(static_cast<std::size_t>(width) - v.size(), ' ');
      else
        v.insert(0, static_cast<std::size_t>(width) - v.size(), ' ');
    }
    out += v;
    i = j;
  }
  return out;
}

namespace {
const char* BoxTitle(std::uint16_t options) {
  switch (options & 0x03) {
  case mfError:
    return "Error";
  case mfInformation:
    return "Information";
  case mfConfirmation:
    return "Confirm";
  default:
    return "Warning";
  }
}

// The box itself, for a text shown as it is.
std::uint16_t ShowMessageBox(const TRect& r, const std::string& body, std::uint16_t options) {
  TProgram* app = TProgram::Application;
  if (!app) return cmCancel;
  app->InitViews();
  auto d = std::make_unique<TDialog>(r, BoxTitle(options));
  d->Options |= ofCentered;
  // Every line of the box is centred.
  std::vector<std::string> lines = WrapMessage(body, std::max(1, r.b.x - r.a.x - 6));
  std::string centred;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string l = lines[i];
    if (!l.empty() && l[0] == '\x03') l.erase(0, 1);
    if (i) centred += '\r';
    centred += "\x03" + l;
  }
  int w = d->Size.x, h = d->Size.y;
  d->Insert(std::make_unique<TStaticText>(TRect(3, 2, w - 3, std::max(3, h - 3)), centred));
  struct B {
    std::uint16_t flag;
    const char* title;
    std::uint16_t cmd;
  } buttons[] = {{mfYesButton, "~Y~es", cmYes},
                 {mfNoButton, "~N~o", cmNo},
                 {mfOKButton, "O~K~", cmOK},
                 {mfCancelButton, "Cancel", cmCancel}};
  int n = 0;
  for (auto& b : buttons)
    if (options & b.flag) ++n;
  int x = (w - (n * 10 + (n - 1) * 2)) / 2;
  bool first = true;
  for (auto& b : buttons) {
    if (!(options & b.flag)) continue;
    d->Insert(std::make_unique<TButton>(TRect(x, h - 3, x + 10, h - 1), b.title, b.cmd,
                                        first ? bfDefault : bfNormal));
    first = false;
    x += 12;
  }
  return app->ExecuteDialog(std::move(d), nullptr);
}
} // namespace

std::uint16_t MessageBoxRect(const TRect& r, const std::string& text,
                             const std::vector<std::string>& params, std::uint16_t options) {
  return ShowMessageBox(r, FormatStr(text, params), options);
}

std::uint16_t MessageBox(const std::string& text, std::uint16_t options) {
  const int w = 40;
  const int lines = static_cast<int>(WrapMessage(text, w - 6).size());
  return ShowMessageBox(TRect(0, 0, w, std::max(7, lines + 6)), text, options);
}

} // namespace platform
