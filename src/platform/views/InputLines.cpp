// Input lines and their history lists.

#include "platform/views/InputLines.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "platform/views/ControlEvents.h"
#include "platform/views/Dialogs.h"
#include "platform/views/MessageBoxes.h"
#include "platform/views/Palettes.h"

namespace platform {

// ---- TInputLine ----

TInputLine::TInputLine(const TRect& bounds, int maxLen)
    : TView(bounds), MaxLen(std::max(0, maxLen)) {
  // ofFirstClick lets the click that selects the line also reach HandleEvent, so the cursor lands
  // where the user pressed. evPaste must be in EventMask for a paste to be offered here.
  State |= sfCursorVis;
  Options |= ofSelectable | ofFirstClick;
  EventMask |= evPaste;
}

const TPalette* TInputLine::GetPalette() const {
  return &palettes::InputLine;
}

// The caller's record needs MaxLen + 1 bytes, the size DataSize reports. Data is public and may be
// longer than MaxLen, so the copy is cut: with MaxLen 5 and seven characters, five are copied and
// the zero goes to p[5].
void TInputLine::GetData(void* rec) {
  auto* p = static_cast<char*>(rec);
  std::size_t n = std::min(Data.size(), static_cast<std::size_t>(MaxLen));
  std::memcpy(p, Data.data(), n);
  p[n] = '\0';
}

void TInputLine::SetData(const void* rec) {
  const char* p = static_cast<const char*>(rec);
  // strnlen stops at MaxLen, so a record with no terminator is not read past that many characters.
  Data.assign(p, strnlen(p, static_cast<std::size_t>(MaxLen)));
  SelectAll(true);
}

// Scrolls just far enough to show the cursor. The two outer columns are kept for the arrows, so
// with Size.x 12 there are 10 for text; CurPos 15 then moves FirstPos from 0 to 6 and the cursor
// to column 10, the last text column.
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
  // substr throws when its start lies past the end of the string, hence the test.
  if (FirstPos < static_cast<int>(Data.size()))
    b.MoveStr(1, Data.substr(static_cast<std::size_t>(FirstPos), static_cast<std::size_t>(w)),
              color);
  // The selection is coloured over the text already in the buffer and clipped to what is visible:
  // with FirstPos 4 and a selection from 2 to 7, columns 1 to 3 are marked.
  if (State & sfFocused)
    for (int i = std::max(SelStart, FirstPos); i < SelEnd && i - FirstPos < w; ++i)
      b.PutAttribute(1 + i - FirstPos, sel);
  if (FirstPos > 0) b.MoveChar(0, cp437::ArrowLeft, arrows, 1);
  if (static_cast<int>(Data.size()) - FirstPos > w)
    b.MoveChar(Size.x - 1, cp437::ArrowRight, arrows, 1);
  WriteLine(0, 0, Size.x, Size.y, b);
  SetCursor(CurPos - FirstPos + 1, 0);
}

// The cursor goes to the end of the text even when enable is false; only the selection differs.
// FirstPos starts again from 0, so adjustFirst scrolls no further than the end needs.
void TInputLine::SelectAll(bool enable) {
  SelStart = 0;
  SelEnd = enable ? static_cast<int>(Data.size()) : 0;
  CurPos = static_cast<int>(Data.size());
  FirstPos = 0;
  adjustFirst();
  DrawView();
}

// Leaves the cursor where the removed text began, ready for an insertion. It neither scrolls nor
// draws; that is left to the callers.
void TInputLine::deleteSelect() {
  if (SelStart < SelEnd) {
    Data.erase(static_cast<std::size_t>(SelStart), static_cast<std::size_t>(SelEnd - SelStart));
    CurPos = SelStart;
  }
  SelStart = SelEnd = 0;
}

void TInputLine::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  // The test is for equality, so a call that combines sfSelected with other flags does not touch
  // the selection. Entering the line selects all its text and leaving it drops the selection; a
  // change of sfActive counts only while the line is the selected one.
  if (state == sfSelected || (state == sfActive && (State & sfSelected))) SelectAll(enable);
  if (state & sfFocused) DrawView();
}

void TInputLine::insertPaste(const std::string& text, bool tooLong) {
  // One line of text: a line end inside the paste and a tab become a blank each (a CR LF pair
  // one blank); the line ends (and other control characters) that end it are dropped, other
  // control characters too.
  std::size_t end = text.size();
  // A tab is not counted as control here, so one at the end of the paste survives as a blank.
  const auto control = [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; };
  while (end > 0 && control(static_cast<unsigned char>(text[end - 1]))) --end;
  // The selection goes first, so that the space it frees counts as room for the paste.
  deleteSelect();
  const std::size_t room =
      static_cast<std::size_t>(std::max(0, MaxLen - static_cast<int>(Data.size())));
  std::string t;
  bool cut = tooLong;
  for (std::size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' && i > 0 && text[i - 1] == '\r') continue;
    if (c < 0x20 && c != '\r' && c != '\n' && c != '\t') continue;
    if (c == 0x7F) continue;
    // Tested after the dropped characters have been skipped, so cut is set only when a character
    // that would have been kept finds no room.
    if (t.size() == room) {
      cut = true;
      break;
    }
    t += c < 0x20 ? ' ' : static_cast<char>(c);
  }
  Data.insert(static_cast<std::size_t>(CurPos), t);
  CurPos += static_cast<int>(t.size());
  adjustFirst();
  DrawView();
  // What did not fit is said once, for the whole paste.
  if (!cut) return;
  const std::size_t n = t.size();
  MessageBox(n == 0   ? std::string("No pasted character fit in this line: it is full.")
             : n == 1 ? std::string("Only the first pasted character fit in this line; the rest "
                                    "was left out.")
                      : "Only the first " + std::to_string(n) +
                            " pasted characters fit in this line; the rest was left out.",
             mfInformation | mfOKButton);
}

void TInputLine::HandleEvent(TEvent& event) {
  // The base class goes first, and the test below sees sfSelected as that call left it.
  TView::HandleEvent(event);
  if (!(State & sfSelected)) return;
  if (event.What == evPaste) {
    if (event.Paste.Text) insertPaste(*event.Paste.Text, event.Paste.TooLong);
    ClearEvent(event);
    return;
  }
  if (event.What == evMouseDown) {
    selectWithMouse(event);
    DrawView();
    ClearEvent(event);
    return;
  }
  // A key that editKey refuses stays uncleared, so other views can still use it.
  if (event.What != evKeyDown || !editKey(event)) return;
  adjustFirst();
  DrawView();
  ClearEvent(event);
}

void TInputLine::selectWithMouse(TEvent& event) {
  // Column 0 belongs to the left arrow, hence the - 1. With FirstPos 6, a press in column 4 gives
  // position 9; a press beyond the text is clamped to its end.
  auto posAt = [&](TPoint where) {
    return std::clamp(MakeLocal(where).x - 1 + FirstPos, 0, static_cast<int>(Data.size()));
  };
  const int anchor = posAt(event.Mouse.Where);
  CurPos = SelStart = SelEnd = anchor;
  if (event.Mouse.Double) {
    SelectAll(true);
    return;
  }
  // While the mouse is held beyond an edge, posAt gives a position out of view, adjustFirst
  // scrolls to it, and the next evMouseAuto starts from the new FirstPos. That keeps the text
  // scrolling without any movement of the mouse.
  while (MouseEvent(event, evMouseMove | evMouseAuto)) {
    CurPos = posAt(event.Mouse.Where);
    SelStart = std::min(anchor, CurPos);
    SelEnd = std::max(anchor, CurPos);
    adjustFirst();
    DrawView();
  }
}

// A key the line knows counts as taken even when it changes nothing, such as kbBack at position 0.
// Scrolling and drawing are done by HandleEvent after a true result.
bool TInputLine::editKey(const TEvent& event) {
  const bool shift = event.KeyDown.ShiftState & (kbLeftShift | kbRightShift);
  const int len = static_cast<int>(Data.size());
  switch (event.KeyDown.KeyCode) {
  case kbLeft:
    moveCursor(CurPos - 1, shift);
    break;
  case kbRight:
    moveCursor(CurPos + 1, shift);
    break;
  case kbHome:
    moveCursor(0, shift);
    break;
  case kbEnd:
    moveCursor(len, shift);
    break;
  // Blanks first, then the word before them: in "one two", position 4 goes to 0.
  case kbCtrlLeft: {
    int p = CurPos;
    while (p > 0 && Data[static_cast<std::size_t>(p - 1)] == ' ') --p;
    while (p > 0 && Data[static_cast<std::size_t>(p - 1)] != ' ') --p;
    moveCursor(p, shift);
    break;
  }
  // The rest of the word, then the blanks after it: in "one two", position 1 goes to 4.
  case kbCtrlRight: {
    int p = CurPos;
    while (p < len && Data[static_cast<std::size_t>(p)] != ' ') ++p;
    while (p < len && Data[static_cast<std::size_t>(p)] == ' ') ++p;
    moveCursor(p, shift);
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
    // sfCursorIns is set while typing overwrites, the opposite of insertMode_.
    SetState(sfCursorIns, !insertMode_);
    break;
  case kbCtrlY:
    // FirstPos is left alone here; adjustFirst brings it back to 0 because CurPos is now below it.
    Data.clear();
    CurPos = SelStart = SelEnd = 0;
    break;
  default:
    if (!IsPrintable(event)) return false;
    typeChar(static_cast<char>(event.KeyDown.CharCode()));
  }
  return true;
}

void TInputLine::moveCursor(int pos, bool extend) {
  // The fixed end of a selection is the one the cursor is not on. With 2 to 5 selected and the
  // cursor at 5, a shifted step left gives 2 to 4; with the cursor at 2 it gives 1 to 5.
  int anchor = CurPos == SelStart ? SelEnd : SelStart;
  pos = std::clamp(pos, 0, static_cast<int>(Data.size()));
  if (extend) {
    // An empty selection may hold an old position, so the stretch starts from the cursor instead.
    if (SelStart == SelEnd) anchor = CurPos;
    SelStart = std::min(anchor, pos);
    SelEnd = std::max(anchor, pos);
  } else {
    SelStart = SelEnd = 0;
  }
  CurPos = pos;
}

void TInputLine::typeChar(char c) {
  deleteSelect();
  // Overwriting a character does not lengthen the text, so MaxLen is tested only where it grows. A
  // character that finds the line full is dropped.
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

// ---- History ----

namespace {
// A static inside the function is built at its first use, so the lists are ready whenever the
// first caller comes.
std::map<std::uint8_t, std::deque<std::string>>& Histories() {
  static std::map<std::uint8_t, std::deque<std::string>> h;
  return h;
}
constexpr std::size_t kHistoryMax = 20;
} // namespace

void HistoryAdd(std::uint8_t id, const std::string& s) {
  if (s.empty()) return;
  auto& h = Histories()[id];
  // A repeated entry moves to the front instead of appearing twice: adding C to A, B, C gives C,
  // A, B.
  h.erase(std::remove(h.begin(), h.end(), s), h.end());
  h.push_front(s);
  while (h.size() > kHistoryMax) h.pop_back();
}

int HistoryCount(std::uint8_t id) {
  // find, unlike the [] in HistoryAdd, does not create an empty list for an id that was only asked
  // about.
  auto it = Histories().find(id);
  return it == Histories().end() ? 0 : static_cast<int>(it->second.size());
}

// A bad index or unknown id gives an empty string, which cannot be mistaken for an entry because
// HistoryAdd refuses empty ones.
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
  // Down is pressed while the linked line has the focus, so this view sees the key in the pass
  // after the focused view.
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
  // The entries go in newest first, so a row in the list has the same index as in the history. The
  // strings live in items, which choose reads after the dialog has ended.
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
  // The present text is recorded before the list is built, so it stands at the top and can be
  // chosen again.
  RecordHistory(Link->Data);
  // The frame lies around the line, so the first entry covers the line itself. A link on row 5
  // gives a box from row 4 up to 13, with seven rows inside the frame, unless the owner ends
  // sooner.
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
    // Text is kept when the linked line loses the focus, or when cmRecordHistory asks every such
    // view for it.
    RecordHistory(Link->Data);
  }
}

} // namespace platform
