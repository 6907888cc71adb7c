// The editor's core: text changes with their undo records, the cursor and the selection, the
// view (scrolling, drawing, the indicator) and the dispatch of events to commands.

#include "platform/editor/Editor.h"

#include <algorithm>
#include <vector>

#include "platform/editor/EditWindow.h"
#include "platform/editor/Search.h"
#include "platform/text/TextCodec.h"
#include "platform/views/App.h"

namespace platform {

std::uint16_t DefEditorDialog(int, void*) {
  return cmCancel;
}

TEditorDialog EditorDialog = DefEditorDialog;
TEditor* TEditor::Clipboard = nullptr;
std::string TEditor::FindStr;
std::string TEditor::ReplaceStr;
std::uint16_t TEditor::EditorFlags = efBackupFiles | efPromptOnReplace;

namespace {
const TPalette kEditorPalette = "\x06\x07";

const TCommandSet& EditCommandSet() {
  static const TCommandSet set{cmUndo,  cmCut,  cmCopy,    cmPaste,
                               cmClear, cmFind, cmReplace, cmSearchAgain};
  return set;
}
} // namespace

TEditor::TEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                 TIndicator* indicator, std::uint32_t bufSize)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), Indicator(indicator),
      buffer_(bufSize) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Options |= ofSelectable;
  EventMask = evMouseDown | evKeyDown | evCommand | evBroadcast | evMouseWheel | evPaste;
  ShowCursor();
  Changed(false);
}

TEditor::~TEditor() {
  if (Clipboard == this) Clipboard = nullptr;
}

bool TEditor::SetText(std::string_view text) {
  if (!buffer_.Assign(text)) return false;
  if (colourer_) colourer_->TextChanged(0);
  CurPtr = SelStart = SelEnd = 0;
  curLine_ = 0;
  Delta = {0, 0};
  blockMarked_ = false;
  typing_ = false;
  undo_.Clear();
  savedText_.assign(text);
  knownDiff_ = kNoPos;
  lineMark_ = {};
  samePrefix_ = sameSuffix_ = buffer_.Length();
  blockKept_ = false;
  Modified = false;
  Changed(true);
  return true;
}

// ---- Changes ----

void TEditor::setCurRaw(std::uint32_t p) {
  const std::uint32_t len = buffer_.Length();
  p = std::min(p, len);
  // The line is counted from the nearest place of known line: the cursor, the start or the end.
  const std::uint32_t fromCur = p > CurPtr ? p - CurPtr : CurPtr - p;
  if (p <= fromCur && p <= len - p)
    curLine_ = static_cast<int>(buffer_.CountLf(0, p));
  else if (len - p < fromCur)
    curLine_ = static_cast<int>(buffer_.LineCount() - 1 - buffer_.CountLf(p, len - p));
  else if (p > CurPtr)
    curLine_ += static_cast<int>(buffer_.CountLf(CurPtr, p - CurPtr));
  else
    curLine_ -= static_cast<int>(buffer_.CountLf(p, CurPtr - p));
  CurPtr = p;
}

void TEditor::replaceRaw(std::uint32_t pos, std::uint32_t length, std::string_view text) {
  samePrefix_ = std::min(samePrefix_, pos);
  sameSuffix_ = std::min(sameSuffix_, buffer_.Length() - std::min(buffer_.Length(), pos + length));
  // A known difference before the change stays, and one after it while nothing moves.
  if (knownDiff_ != kNoPos && knownDiff_ >= pos &&
      (knownDiff_ < pos + length || text.size() != length))
    knownDiff_ = kNoPos;
  // A line start known before the change keeps its line.
  if (lineMark_.Ptr > pos) lineMark_ = {};
  // The cursor steps back to pos while the text is still the old one, so its line stays known.
  if (CurPtr > pos) setCurRaw(pos);
  buffer_.Erase(pos, length);
  buffer_.Insert(pos, text);
  if (colourer_) colourer_->TextChanged(pos);
  const auto shift = [&](std::uint32_t& p) {
    if (p >= pos + length)
      p = p - length + static_cast<std::uint32_t>(text.size());
    else if (p > pos)
      p = pos;
  };
  shift(SelStart);
  shift(SelEnd);
  shift(blockMark_);
}

bool TEditor::ReplaceRange(std::uint32_t pos, std::uint32_t length, std::string_view text,
                           bool selectText, TUndoKind kind) {
  pos = std::min(pos, buffer_.Length());
  length = std::min(length, buffer_.Length() - pos);
  if (length == 0 && text.empty()) return true; // nothing changes: no undo step, not modified
  std::string asciiText;
  if (AsciiOnly) {
    // Raw UTF-8: a change covers whole characters, never a part of one.
    const auto continuation = [&](std::uint32_t p) {
      return p < buffer_.Length() && (static_cast<unsigned char>(buffer_.At(p)) & 0xC0) == 0x80;
    };
    std::uint32_t end = pos + length;
    while (pos > 0 && continuation(pos)) --pos;
    if (length == 0)
      end = pos; // an insertion goes in before the character
    else
      while (continuation(end)) ++end;
    length = end - pos;
    // What is not UTF-8 (a part of a character copied from the text) goes in as ASCII and '?'.
    if (!IsValidUtf8(text)) {
      asciiText.assign(text);
      for (char& ch : asciiText)
        if (static_cast<unsigned char>(ch) >= 0x80) ch = '?';
      text = asciiText;
    }
  }
  if (TEditBuffer::SizeOf(text) > std::size_t{buffer_.Free()} + buffer_.SizeOf(pos, length)) {
    typing_ = false;
    EditorDialog(edOutOfMemory, nullptr);
    Changed(true);
    return false;
  }
  if (CanUndo) {
    TUndoGroup* last = undo_.Last();
    const bool extend = kind == TUndoKind::Typing && typing_ && last && action_ == 0 &&
                        last->Kind == TUndoKind::Typing && !last->Steps.empty() &&
                        last->Steps.back().Pos + last->Steps.back().Inserted.size() == pos;
    if (extend) {
      undo_.Extend(buffer_.Copy(pos, length), std::string(text));
    } else {
      if (action_ == 0 || !actionGroup_) {
        undo_.Begin(kind, CurPtr, SelStart, SelEnd).BlockKept = blockKept_;
        actionGroup_ = action_ > 0;
      }
      undo_.AddStep({pos, buffer_.Copy(pos, length), std::string(text)});
    }
  }
  replaceRaw(pos, length, text);
  const auto end = pos + static_cast<std::uint32_t>(text.size());
  setCurRaw(end);
  SelStart = selectText ? pos : end;
  SelEnd = end;
  blockKept_ = false;
  typing_ = kind == TUndoKind::Typing;
  goalColumn_ = -1;
  updateModified();
  Changed(true);
  return true;
}

void TEditor::EndAction() {
  if (action_ > 0 && --action_ == 0) actionGroup_ = false;
}

bool TEditor::EqualsSaved() const {
  const std::uint32_t len = buffer_.Length();
  if (len != savedText_.size()) return false;
  const std::uint32_t from = std::min(samePrefix_, len);
  const std::uint32_t to = len - std::min(sameSuffix_, len);
  return from >= to || buffer_.Equals(from, std::string_view(savedText_).substr(from, to - from));
}

void TEditor::updateModified() {
  const std::uint32_t len = buffer_.Length();
  if (len != savedText_.size() || knownDiff_ < len) {
    Modified = true;
    return;
  }
  const std::uint32_t from = std::min(samePrefix_, len);
  const std::uint32_t to = len - std::min(sameSuffix_, len);
  const std::uint32_t d =
      from >= to ? len
                 : buffer_.Mismatch(from, std::string_view(savedText_).substr(from, to - from));
  if (d < to) {
    knownDiff_ = d; // the next question is answered at once, while the text differs there
    Modified = true;
  } else {
    samePrefix_ = sameSuffix_ = len; // the text is the saved one
    Modified = false;
  }
}

void TEditor::MarkSaved() {
  savedText_ = buffer_.Text();
  knownDiff_ = kNoPos;
  lineMark_ = {};
  samePrefix_ = sameSuffix_ = buffer_.Length();
  typing_ = false;
  Modified = false;
  Changed(false);
}

void TEditor::Undo() {
  if (!UndoAvailable()) return;
  TUndoGroup g = undo_.Pop();
  for (auto it = g.Steps.rbegin(); it != g.Steps.rend(); ++it)
    replaceRaw(it->Pos, static_cast<std::uint32_t>(it->Inserted.size()), it->Removed);
  typing_ = false;
  SelStart = g.SelStart;
  SelEnd = g.SelEnd;
  setCurRaw(g.CurPtr);
  blockKept_ = g.BlockKept; // the selection as it was found, a kept block included
  // Whether the text is the saved one, also when undo has not reached back that far.
  updateModified();
  goalColumn_ = -1;
  Changed(true);
}

// ---- Cursor and selection ----

void TEditor::SetSelect(std::uint32_t newStart, std::uint32_t newEnd, bool curStart) {
  const std::uint32_t len = buffer_.Length();
  newStart = std::min(newStart, len);
  newEnd = std::min(std::max(newEnd, newStart), len);
  SelStart = newStart;
  SelEnd = newEnd;
  setCurRaw(curStart ? newStart : newEnd);
  typing_ = false;
  blockKept_ = false;
  Changed(true);
}

void TEditor::SetCurPtr(std::uint32_t p, bool extend) {
  p = std::min(p, buffer_.Length());
  if (!extend && BlockKept()) {
    setCurRaw(p);
    typing_ = false;
    Changed(true);
    return;
  }
  if (!extend) {
    SetSelect(p, p, false);
    return;
  }
  std::uint32_t anchor = CurPtr;
  if (HasSelection() && CurPtr == SelStart)
    anchor = SelEnd;
  else if (HasSelection() && CurPtr == SelEnd)
    anchor = SelStart;
  if (p < anchor)
    SetSelect(p, anchor, true);
  else
    SetSelect(anchor, p, false);
}

// ---- Lines and columns ----

std::uint32_t TEditor::LinePtr(int line) const {
  const int last = static_cast<int>(buffer_.LineCount()) - 1;
  line = std::clamp(line, 0, last);
  // Walk from whichever known line is nearest: the start, the cursor's line, the end, or the
  // line found last (the top of the window, scrolled away from the cursor).
  std::uint32_t p;
  int at;
  const int fromCur = std::abs(line - curLine_);
  const int fromMark = lineMark_.Line >= 0 ? std::abs(line - lineMark_.Line) : last + 1;
  if (line <= fromCur && line <= fromMark) {
    p = 0;
    at = 0;
  } else if (last - line < fromCur && last - line <= fromMark) {
    p = buffer_.LineStart(buffer_.Length());
    at = last;
  } else if (fromMark < fromCur) {
    p = lineMark_.Ptr;
    at = lineMark_.Line;
  } else {
    p = buffer_.LineStart(CurPtr);
    at = curLine_;
  }
  while (at < line) {
    p = buffer_.NextLine(p);
    ++at;
  }
  while (at > line) {
    p = buffer_.PrevLine(p);
    --at;
  }
  lineMark_ = {line, p};
  return p;
}

int TEditor::CharColumn(std::uint32_t lineStart, std::uint32_t p) const {
  // From tab to tab: the characters between them are counted at once.
  int col = 0;
  std::uint32_t q = lineStart;
  while (q < p) {
    const std::uint32_t tab = buffer_.FindChar(q, '\t', '\t', p);
    col += static_cast<int>(tab - q);
    if (tab >= p) break;
    col = (col / TabSize + 1) * TabSize;
    q = tab + 1;
  }
  return col;
}

std::uint32_t TEditor::CharPtr(std::uint32_t lineStart, int column) const {
  if (column <= 0) return lineStart;
  const std::uint32_t end = buffer_.LineEnd(lineStart);
  // From tab to tab, as CharColumn counts: the place of the column among the characters between
  // two tabs is found at once.
  int col = 0;
  std::uint32_t q = lineStart;
  while (q < end) {
    const std::uint32_t tab = buffer_.FindChar(q, '\t', '\t', end);
    if (col + static_cast<int>(tab - q) > column)
      return q + static_cast<std::uint32_t>(column - col);
    col += static_cast<int>(tab - q);
    q = tab;
    if (q >= end) break;
    const int next = (col / TabSize + 1) * TabSize;
    if (next > column) break;
    col = next;
    ++q;
  }
  return q;
}

// ---- View ----

void TEditor::Changed(bool track, bool centre) {
  pending_ = true;
  pendingTrack_ = pendingTrack_ || track;
  pendingCentre_ = pendingCentre_ || centre;
  if (lock_ == 0) DoUpdate();
}

void TEditor::Unlock() {
  if (lock_ > 0 && --lock_ == 0 && pending_) DoUpdate();
}

void TEditor::DoUpdate() {
  pending_ = false;
  CurPos.y = curLine_;
  CurPos.x = CharColumn(buffer_.LineStart(CurPtr), CurPtr);
  Limit = {std::max(MaxLineLength, CurPos.x + 1), static_cast<int>(buffer_.LineCount())};
  if (pendingTrack_) TrackCursor(pendingCentre_);
  pendingTrack_ = pendingCentre_ = false;
  Delta.x = std::clamp(Delta.x, 0, std::max(0, Limit.x - 1));
  Delta.y = std::clamp(Delta.y, 0, std::max(0, Limit.y - 1));
  settingBars_ = true;
  if (HScrollBar)
    HScrollBar->SetParams(Delta.x, 0, std::max(0, Limit.x - Size.x), std::max(1, Size.x / 2), 1);
  if (VScrollBar)
    VScrollBar->SetParams(Delta.y, 0, std::max(0, Limit.y - Size.y), std::max(1, Size.y - 1), 1);
  settingBars_ = false;
  if (Indicator) Indicator->SetValue(CurPos, Modified);
  SetCursor(CurPos.x - Delta.x, CurPos.y - Delta.y);
  if (Overwrite)
    BlockCursor();
  else
    NormalCursor();
  DrawView();
  if (State & sfActive) UpdateCommands();
}

void TEditor::TrackCursor(bool centre) {
  const int w = std::max(1, Size.x), h = std::max(1, Size.y);
  const bool outside = CurPos.y < Delta.y || CurPos.y >= Delta.y + h;
  if (centre && outside) {
    Delta.y = std::max(0, CurPos.y - h / 2);
  } else {
    if (CurPos.y < Delta.y) Delta.y = CurPos.y;
    if (CurPos.y >= Delta.y + h) Delta.y = CurPos.y - h + 1;
  }
  if (CurPos.x < Delta.x) Delta.x = CurPos.x;
  if (CurPos.x >= Delta.x + w) Delta.x = CurPos.x - w + 1;
}

void TEditor::ScrollTo(int x, int y) {
  Delta.x = std::clamp(x, 0, std::max(0, Limit.x - 1));
  Delta.y = std::clamp(y, 0, std::max(0, Limit.y - 1));
  Changed(false);
}

void TEditor::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  Changed(true);
}

const TPalette* TEditor::GetPalette() const {
  return colourer_ ? colourer_->Palette() : &kEditorPalette;
}

void TEditor::SetColourer(TEditorColourer* colourer) {
  colourer_ = colourer;
  if (colourer_) {
    colourer_->TextChanged(0);
    DrawView();
  }
}

void TEditor::formatLine(TDrawBuffer& b, int line, std::uint32_t p, std::uint8_t normal,
                         std::uint8_t selected, const TLineColours& colours) const {
  const std::uint32_t lineStart = p;
  // Only the part of the line up to the window's right edge is read: a long line costs no more.
  const std::uint32_t len = buffer_.Length();
  const auto lineEnd = [&](std::uint32_t q) {
    const char c = buffer_.At(q);
    return c == '\n' || (c == '\r' && q + 1 < len && buffer_.At(q + 1) == '\n');
  };
  const int right = Delta.x + Size.x;
  int col = 0;
  // What lies left of the window is skipped at once.
  if (Delta.x > 0) {
    const std::uint32_t from = CharPtr(p, Delta.x);
    col = CharColumn(p, from);
    p = from;
  }
  const auto put = [&](int c, char ch, std::uint8_t attr) {
    if (c >= Delta.x && c < right) {
      b[c - Delta.x].Ch = static_cast<std::uint8_t>(ch);
      b[c - Delta.x].Attr = attr;
    }
  };
  // The colours of the bytes shown: each byte takes a column at least, so no more bytes than
  // columns are left to the right edge.
  constexpr int kMaxShown = TDrawBuffer::MaxWidth + TabSize;
  std::uint8_t shown[kMaxShown];
  const std::uint32_t from = p;
  std::uint32_t to = from;
  if (colours.Colourer && col < right) {
    to = std::min(len, from + static_cast<std::uint32_t>(std::min(right - col, kMaxShown)));
    colours.Colourer->ColourLine(*this, line, lineStart, from, to, shown);
  }
  for (; p < len && col < right && !lineEnd(p); ++p) {
    const char ch = buffer_.At(p);
    std::uint8_t attr = normal;
    if (p >= SelStart && p < SelEnd)
      attr = selected;
    else if (p < to && shown[p - from] > 2 && shown[p - from] < TLineColours::Count)
      attr = colours.Attr[shown[p - from]];
    if (ch == '\t') {
      const int next = (col / TabSize + 1) * TabSize;
      for (; col < next; ++col) put(col, ' ', attr);
    } else {
      put(col++, ch, attr);
    }
  }
  // A selected line end shows as one selected cell after the text.
  if (p < len && lineEnd(p) && p >= SelStart && p < SelEnd) put(col, ' ', selected);
}

void TEditor::Draw() {
  const TAttrPair colors = GetColor(0x0201);
  const auto normal = static_cast<std::uint8_t>(colors & 0xFF);
  const auto selected = static_cast<std::uint8_t>(colors >> 8);
  TLineColours lineColours;
  if (colourer_ && colourer_->Colours(*this)) {
    lineColours.Colourer = colourer_;
    const auto count = static_cast<int>(
        std::min<std::size_t>(colourer_->Palette()->size() + 1, TLineColours::Count));
    for (int k = 3; k < count; ++k) lineColours.Attr[k] = MapColor(static_cast<std::uint8_t>(k));
  }
  const int lines = static_cast<int>(buffer_.LineCount());
  std::uint32_t p = LinePtr(Delta.y);
  const int w = std::min(Size.x, TDrawBuffer::MaxWidth);
  for (int y = 0; y < Size.y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, w);
    if (Delta.y + y < lines) {
      formatLine(b, Delta.y + y, p, normal, selected, lineColours);
      p = buffer_.NextLine(p);
    }
    WriteLine(0, y, w, 1, b);
  }
}

void TEditor::UpdateCommands() {
  const bool sel = HasSelection();
  const bool clip = IsClipboard();
  SetCmdState(TCommandSet{cmUndo}, UndoAvailable());
  SetCmdState(TCommandSet{cmCut, cmCopy}, sel && !clip);
  SetCmdState(TCommandSet{cmPaste}, !clip && Clipboard && Clipboard->HasSelection());
  SetCmdState(TCommandSet{cmClear}, sel);
  EnableCommands(TCommandSet{cmFind, cmReplace, cmSearchAgain});
}

void TEditor::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & sfActive) {
    if (enable)
      UpdateCommands();
    else
      DisableCommands(EditCommandSet());
  }
}

bool TEditor::Valid(std::uint16_t command) {
  return command != cmValid || IsValid;
}

// ---- Events ----

std::uint32_t TEditor::mousePtr(TPoint global) const {
  TPoint m = MakeLocal(global);
  const int line = std::max(0, Delta.y + m.y);
  if (line >= static_cast<int>(buffer_.LineCount())) return buffer_.Length();
  return CharPtr(LinePtr(line), std::max(0, Delta.x + m.x));
}

void TEditor::mouseSelect(TEvent& event) {
  const bool extend = event.KeyDown.ShiftState & (kbLeftShift | kbRightShift);
  if (event.Mouse.Double) {
    const std::uint32_t p = mousePtr(event.Mouse.Where);
    std::uint32_t a = p, b = p;
    while (a > 0 && IsWordChar437(buffer_.At(a - 1))) --a;
    while (b < buffer_.Length() && IsWordChar437(buffer_.At(b))) ++b;
    SetSelect(a, b, false);
    return;
  }
  blockKept_ = false;
  SetCurPtr(mousePtr(event.Mouse.Where), extend);
  while (MouseEvent(event, evMouseMove | evMouseAuto)) {
    TPoint m = MakeLocal(event.Mouse.Where);
    if (event.What == evMouseAuto) {
      // Held outside the view: scroll towards the mouse.
      if (m.y < 0) Delta.y = std::max(0, Delta.y - 1);
      if (m.y >= Size.y) Delta.y = std::min(Limit.y - 1, Delta.y + 1);
      if (m.x < 0) Delta.x = std::max(0, Delta.x - 1);
      if (m.x >= Size.x) Delta.x = std::min(Limit.x - 1, Delta.x + 1);
    }
    TPoint clamped{std::clamp(m.x, 0, std::max(0, Size.x - 1)),
                   std::clamp(m.y, 0, std::max(0, Size.y - 1))};
    SetCurPtr(mousePtr(MakeGlobal(clamped)), true);
  }
}

bool TEditor::refuses(const TEvent& event) const {
  if (event.What != evKeyDown) return false;
  const TKeyCode key = event.KeyDown.KeyCode;
  // A character of the upper half comes without a scan code, and no key is bound to one.
  return (key == 0 && event.KeyDown.Char != 0) || (AsciiOnly && (key & 0xFF) >= 0x80);
}

void TEditor::refuseChar(TCharRefusal refusal) {
  keys_.Reset(); // a pending prefix ends with it
  // The box takes the keys that reach the program while it is open. Those typed behind the
  // refused character, already there now, are taken first and handled after the box: the
  // characters up to the first other key (or event), which is kept too. The refused ones among
  // them are told in the same box.
  TProgram* app = TProgram::Application;
  std::vector<TEvent> behind;
  TEvent e;
  while (app && app->GetWaitingEvent(e)) {
    if (refuses(e)) {
      ++refusal.Count;
      continue;
    }
    behind.push_back(e);
    const auto ch = static_cast<unsigned char>(e.KeyDown.KeyCode & 0xFF);
    if (e.What != evKeyDown || ch < 0x20 || ch == 0x7F) break;
  }
  EditorDialog(edCharRefused, &refusal);
  for (const TEvent& k : behind) app->PutEvent(k);
}

void TEditor::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  bool selecting = false;
  switch (event.What) {
  case evMouseDown:
    if (MouseInView(event.Mouse.Where)) {
      Lock();
      goalColumn_ = -1;
      mouseSelect(event);
      Unlock();
      ClearEvent(event);
    }
    return;
  case evMouseWheel:
    if (MouseInView(event.Mouse.Where)) {
      ScrollTo(Delta.x, Delta.y + 3 * event.Mouse.Wheel);
      ClearEvent(event);
    }
    return;
  case evBroadcast:
    if (event.Message.Command == cmScrollBarChanged && !settingBars_ &&
        ((HScrollBar && event.Message.InfoPtr == HScrollBar) ||
         (VScrollBar && event.Message.InfoPtr == VScrollBar))) {
      Delta = {HScrollBar ? HScrollBar->Value : Delta.x, VScrollBar ? VScrollBar->Value : Delta.y};
      Changed(false);
      ClearEvent(event);
    }
    return;
  case evPaste:
    if (event.Paste.Text) {
      Lock();
      InsertPaste(*event.Paste.Text, event.Paste.Replaced, event.Paste.TooLong);
      Unlock();
    }
    ClearEvent(event);
    return;
  case evKeyDown: {
    const TKeyCode key = event.KeyDown.KeyCode;
    if (key == 0 && event.KeyDown.Char != 0) {
      // A character without a code page 437 form: the text cannot hold it.
      const TCharRefusal refusal{event.KeyDown.Char, AsciiOnly};
      ClearEvent(event);
      refuseChar(refusal);
      return;
    }
    const bool wasPrefix = keys_.Pending() != kpNone;
    const TKeyBinding* b = keys_.Translate(key);
    if (b && b->Command == cmPrefixKey) {
      ClearEvent(event);
      return;
    }
    if (!b) {
      const auto ch = static_cast<unsigned char>(key & 0xFF);
      const bool bare = (key >> 8) == 0; // a character without a key: pasted text
      if (wasPrefix) {
        ClearEvent(event); // an unknown second key ends the prefix and nothing else
      } else if (bare && (ch == '\r' || ch == '\n')) {
        // A line end of pasted text: a plain new line, without auto-indent.
        Lock();
        InsertText("\r\n", false);
        Unlock();
        ClearEvent(event);
      } else if (ch >= 0x20 || (bare && ch == '\t')) {
        Lock();
        TypeChar(static_cast<char>(ch));
        Unlock();
        ClearEvent(event);
      }
      return;
    }
    selecting = b->Selects && (event.KeyDown.ShiftState & (kbLeftShift | kbRightShift));
    event.What = evCommand;
    event.Message.Command = b->Command;
    event.Message.InfoPtr = nullptr;
    [[fallthrough]];
  }
  case evCommand:
    Lock();
    if (ExecCommand(event.Message.Command, selecting)) ClearEvent(event);
    Unlock();
    // A command may have changed what other editors can do (a copy fills the clipboard).
    if (State & sfActive) UpdateCommands();
    return;
  default:
    return;
  }
}

} // namespace platform
