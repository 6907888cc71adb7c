/*
 * Plays a script to whoever calls GetEvent and keeps the screen that Flush draws. The Push
 * functions build events and hand them to push, which queues them at the end or, while a check
 * runs, ahead of the waiting steps. GetEvent takes steps from the front, running checks itself and
 * returning at the first event. RowText, Text, CellAt and Find read the screen as the last Flush
 * or resize left it.
 */
#include "platform/terminal/HeadlessBackend.h"

#include "platform/terminal/EventText.h"
#include "platform/terminal/Keys.h"
#include "platform/terminal/ScreenWriter.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace platform {

THeadlessBackend::THeadlessBackend(int cols, int rows) {
  if (cols < 1 || rows < 1) throw std::invalid_argument("headless screen needs a positive size");
  Screen.Resize(cols, rows);
}

void THeadlessBackend::Flush(const TScreenBuffer& screen) {
  // Tested before anything changes, so a rejected buffer is not counted and leaves the screen
  // alone. The product is taken in size_t because it could overflow an int.
  if (screen.Cells.size() !=
      static_cast<std::size_t>(screen.Cols) * static_cast<std::size_t>(screen.Rows)) {
    throw std::invalid_argument("screen buffer: cells do not match its size");
  }
  ++Flushes;
  // The terminal keeps its size; a buffer of another size shows clipped, the rest blank.
  const int cols = Screen.Cols, rows = Screen.Rows;
  Screen.Resize(cols, rows);
  for (int y = 0; y < std::min(rows, screen.Rows); ++y) {
    for (int x = 0; x < std::min(cols, screen.Cols); ++x) Screen.At(x, y) = screen.At(x, y);
  }
  // The cursor is not clipped, so a larger buffer can put it outside this screen.
  Screen.CursorX = screen.CursorX;
  Screen.CursorY = screen.CursorY;
  Screen.CursorVisible = screen.CursorVisible;
  Screen.CursorInsert = screen.CursorInsert;
}

void THeadlessBackend::push(Step step) {
  if (Nesting > 0) {
    // InsertAt moves on with each push to keep their order: a check pushing A then B while X waits
    // leaves A, B, X.
    Events.insert(Events.begin() + static_cast<std::ptrdiff_t>(InsertAt++), std::move(step));
  } else {
    Events.push_back(std::move(step));
  }
}

bool THeadlessBackend::GetEvent(TTermEvent& event, int timeoutMs) {
  for (;;) {
    if (Events.empty()) {
      // With a timeout, 49 empty polls in a row return false and the 50th throws. Running a check
      // does not restart the count, only handing out an event does.
      if (!FailAtEnd || (timeoutMs >= 0 && ++EmptyPolls < 50)) return false;
      throw TScriptExhausted();
    }
    // The step leaves the queue before it runs, since a check may push steps and so change the
    // deque under it.
    Step step = std::move(Events.front());
    Events.pop_front();
    if (auto* check = std::get_if<TCheck>(&step)) {
      ++Nesting;
      const std::size_t saved = InsertAt;
      InsertAt = 0;
      try {
        check->Run();
      } catch (...) {
        // A check that throws must still lower Nesting, or later pushes would go to the front
        // instead of the end.
        InsertAt = saved;
        --Nesting;
        throw;
      }
      InsertAt = saved;
      --Nesting;
      continue;
    }
    EmptyPolls = 0;
    event = std::move(std::get<TTermEvent>(step));
    return true;
  }
}

std::string THeadlessBackend::Remaining() const {
  std::string out;
  for (const Step& step : Events) {
    if (const auto* check = std::get_if<TCheck>(&step)) {
      std::string file = check->File;
      // Without a '/', npos + 1 wraps to 0 and nothing is erased.
      file.erase(0, file.find_last_of('/') + 1);
      out += "check at " + file + ":" + std::to_string(check->Line);
    } else {
      out += DescribeEvent(std::get<TTermEvent>(step));
    }
    out += '\n';
  }
  return out;
}

void THeadlessBackend::RequestRows(int rows) {
  // Kept even when the request is then ignored, so LastRequestedRows tells what was asked for.
  RequestedRows = rows;
  if (rows < 1 || rows == Screen.Rows) return;
  Screen.Resize(Screen.Cols, rows);
  TTermEvent e;
  e.What = TTermEvent::Kind::Resize;
  Events.push_front(std::move(e));
  // The Resize moved the running check's earlier pushes back by one place, so its next push must
  // follow.
  if (Nesting > 0) ++InsertAt;
}

// Only counts and sets the flag; Flush and GetEvent work the same while suspended.
void THeadlessBackend::Suspend() {
  ++Suspends;
  Suspended = true;
}

void THeadlessBackend::Resume() {
  ++Resumes;
  Suspended = false;
}

std::string THeadlessBackend::RowText(int y) const {
  return Text(0, y, Screen.Cols);
}

std::string THeadlessBackend::Text(int x, int y, int len) const {
  std::string s;
  if (y < 0 || y >= Screen.Rows) return s;
  // Clipping at the left does not lengthen the right: x = -2 with len 5 gives columns 0 to 2.
  for (int i = std::max(x, 0); i < std::min(x + len, Screen.Cols); ++i) {
    s.push_back(static_cast<char>(Screen.At(i, y).Ch));
  }
  return s;
}

std::string THeadlessBackend::RowUtf8(int y) const {
  static const TScreenWriter glyphs;
  std::string s;
  for (char c : RowText(y)) s += glyphs.Glyph(static_cast<std::uint8_t>(c));
  return s;
}

TCell THeadlessBackend::CellAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= Screen.Cols || y >= Screen.Rows) return TCell{};
  return Screen.At(x, y);
}

// Each row is searched alone, top to bottom, so a match never spans two rows. One byte per cell
// makes the offset the column. On failure x and y are left untouched.
bool THeadlessBackend::Find(std::string_view text, int* x, int* y) const {
  for (int row = 0; row < Screen.Rows; ++row) {
    const std::string line = RowText(row);
    const std::size_t at = line.find(text);
    if (at != std::string::npos) {
      if (x != nullptr) *x = static_cast<int>(at);
      if (y != nullptr) *y = row;
      return true;
    }
  }
  return false;
}

void THeadlessBackend::PushKey(TKeyCode code, std::uint8_t shift) {
  TTermEvent e;
  e.What = TTermEvent::Kind::Key;
  e.KeyCode = code;
  e.ShiftState = shift;
  push(std::move(e));
}

void THeadlessBackend::PushText(std::string_view cp437) {
  for (char c : cp437) {
    const auto ch = static_cast<std::uint8_t>(c);
    // Control characters need their own keys, as KeyCodeForChar has no scan code below 0x20.
    // "\r\n" gives two Enters.
    if (ch == '\r' || ch == '\n')
      PushKey(kbEnter);
    else if (ch == '\t')
      PushKey(kbTab);
    else if (ch == 0x1B)
      PushKey(kbEsc);
    else if (ch == 0x08)
      PushKey(kbBack);
    else
      PushKey(KeyCodeForChar(ch));
  }
}

// One event whatever the length, with line ends left as given, whereas the decoder turns LF into
// CR.
void THeadlessBackend::PushPaste(std::string_view cp437) {
  TTermEvent e;
  e.What = TTermEvent::Kind::Paste;
  e.Text = std::string(cp437);
  push(std::move(e));
}

void THeadlessBackend::PushMouse(TTermEvent::Kind kind, int x, int y, std::uint8_t buttons,
                                 std::uint8_t shift, bool isDouble) {
  TTermEvent e;
  e.What = kind;
  e.X = x;
  e.Y = y;
  e.Buttons = buttons;
  e.ShiftState = shift;
  e.Double = isDouble;
  push(std::move(e));
}

void THeadlessBackend::PushClick(int x, int y, std::uint8_t button, std::uint8_t shift) {
  PushMouse(TTermEvent::Kind::MouseDown, x, y, button, shift);
  // Buttons holds what is still down after the event, hence 0, as the decoder reports it.
  PushMouse(TTermEvent::Kind::MouseUp, x, y, 0, shift);
}

void THeadlessBackend::PushDoubleClick(int x, int y, std::uint8_t button) {
  PushClick(x, y, button);
  PushMouse(TTermEvent::Kind::MouseDown, x, y, button, 0, true);
  PushMouse(TTermEvent::Kind::MouseUp, x, y, 0);
}

void THeadlessBackend::PushDrag(int x1, int y1, int x2, int y2, std::uint8_t button) {
  PushMouse(TTermEvent::Kind::MouseDown, x1, y1, button);
  // One move per cell along the longer axis: (2,1) to (6,3) takes 4 steps, through (3,1), (4,2),
  // (5,2) and (6,3). With equal ends there are no steps, so nothing is divided by 0.
  const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int i = 1; i <= steps; ++i) {
    PushMouse(TTermEvent::Kind::MouseMove, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps,
              button);
  }
  PushMouse(TTermEvent::Kind::MouseUp, x2, y2, 0);
}

void THeadlessBackend::PushWheel(int x, int y, int delta) {
  TTermEvent e;
  e.What = TTermEvent::Kind::MouseWheel;
  e.X = x;
  e.Y = y;
  e.WheelDelta = delta < 0 ? -1 : 1;
  push(std::move(e));
}

void THeadlessBackend::PushResize(int cols, int rows) {
  if (cols < 0 || rows < 0) throw std::invalid_argument("headless screen: negative size");
  Screen.Resize(cols, rows);
  TTermEvent e;
  e.What = TTermEvent::Kind::Resize;
  push(std::move(e));
}

void THeadlessBackend::PushResizeStep(int cols, int rows) {
  // Tested here so that a bad size throws at this call, not later from GetEvent.
  if (cols < 0 || rows < 0) throw std::invalid_argument("headless screen: negative size");
  // Queued ahead of the event, so the screen has its new size when the Resize is returned.
  // Remaining names this file for the check, not the test's.
  Then([this, cols, rows] { Screen.Resize(cols, rows); });
  TTermEvent e;
  e.What = TTermEvent::Kind::Resize;
  push(std::move(e));
}

void THeadlessBackend::PushBytes(std::string_view bytes) {
  Decoder.Feed(bytes);
  // Ends a pending key sequence, so "\x1B" and "[A" in two calls give Esc, '[' and 'A', not an
  // arrow key.
  Decoder.Timeout();
  TTermEvent e;
  while (Decoder.Next(e)) push(std::move(e));
}

} // namespace platform
