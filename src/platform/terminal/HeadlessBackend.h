#pragma once
// A terminal without a terminal, for tests: Flush copies the buffer to a virtual screen that
// tests read back, GetEvent hands out scripted events and never waits.
//
// The script is a queue of events and checks. A check (Then) is a function run when GetEvent
// reaches it, so a test can look at the screen in the middle of a modal loop; whatever a check
// pushes goes first, before the rest of the script, so a check can script the dialog it is about
// to execute. With FailWhenScriptEnds(true) an exhausted script throws TScriptExhausted from
// GetEvent, so a modal loop that never ends fails the test instead of hanging it.

#include "platform/terminal/Backend.h"
#include "platform/terminal/KeyDecoder.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

struct TScriptExhausted : std::runtime_error {
  TScriptExhausted() : std::runtime_error("the scripted events ran out") {}
};

class THeadlessBackend : public TTerminalBackend {
public:
  explicit THeadlessBackend(int cols = 80, int rows = 25);

  int Cols() const override { return Screen.Cols; }
  int Rows() const override { return Screen.Rows; }
  void Flush(const TScreenBuffer& screen) override;
  // Hands out the next scripted event at once, whatever the timeout, running the checks it
  // passes on the way; false when none is left (or TScriptExhausted, see FailWhenScriptEnds).
  bool GetEvent(TTermEvent& event, int timeoutMs) override;
  // A check is a pause of the input: the events before it were typed in one go, those after it
  // come later.
  bool InputGoesOn() override {
    return !Events.empty() && std::holds_alternative<TTermEvent>(Events.front());
  }
  // Switches the virtual screen to that many lines (the 25/50-line toggle) and makes the Resize
  // the next event, as a terminal answers at once.
  void RequestRows(int rows) override;
  void Suspend() override;
  void Resume() override;

  // ---- The virtual screen ----
  const TScreenBuffer& Shown() const { return Screen; }
  // The code page 437 characters of row y (empty for a row outside the screen).
  std::string RowText(int y) const;
  // Characters x..x+len-1 of row y (clipped to the screen).
  std::string Text(int x, int y, int len) const;
  // The UTF-8 form of row y, as a terminal would show it.
  std::string RowUtf8(int y) const;
  TCell CellAt(int x, int y) const;
  std::uint8_t AttrAt(int x, int y) const { return CellAt(x, y).Attr; }
  int CursorX() const { return Screen.CursorX; }
  int CursorY() const { return Screen.CursorY; }
  bool CursorVisible() const { return Screen.CursorVisible; }
  bool CursorInsert() const { return Screen.CursorInsert; }
  // Finds text on the screen; false if it is not there, else its position.
  bool Find(std::string_view text, int* x = nullptr, int* y = nullptr) const;

  // ---- Counters ----
  int FlushCount() const { return Flushes; }
  int SuspendCount() const { return Suspends; }
  int ResumeCount() const { return Resumes; }
  bool IsSuspended() const { return Suspended; }
  int LastRequestedRows() const { return RequestedRows; }
  std::size_t PendingEvents() const { return Events.size(); } // events and checks not reached yet
  // The steps not reached yet, one a line: each event as DescribeEvent gives it, each check as
  // "check at FILE:LINE" (where Then was called); empty when the script was used up.
  std::string Remaining() const;

  // ---- End of the script ----
  // true: GetEvent throws TScriptExhausted once nothing is left, at once for a wait without
  // timeout and after 50 empty polls for one with a timeout (a loop polling for mouse
  // auto-repeat goes on a while, as with a button held). false (the default): it returns false.
  void FailWhenScriptEnds(bool fail) { FailAtEnd = fail; }

  // ---- Scripted events ----
  void Push(const TTermEvent& event) { push(event); }
  // A check run when the script reaches it (see above); it may push further events and checks.
  // (Where it was called from is kept to name it when it is left over.)
  void Then(std::function<void()> check, const char* file = __builtin_FILE(),
            int line = __builtin_LINE()) {
    push(TCheck{std::move(check), file, line});
  }
  void PushKey(TKeyCode code, std::uint8_t shift = 0);
  // Each code page 437 character as the key that types it ('a' -> 0x1E61, '\r' -> kbEnter).
  void PushText(std::string_view cp437);
  void PushPaste(std::string_view cp437);
  void PushMouse(TTermEvent::Kind kind, int x, int y, std::uint8_t buttons, std::uint8_t shift = 0,
                 bool isDouble = false);
  // Press and release; a double click is a click followed by a press marked Double.
  void PushClick(int x, int y, std::uint8_t button = mbLeftButton, std::uint8_t shift = 0);
  void PushDoubleClick(int x, int y, std::uint8_t button = mbLeftButton);
  // Press at the start, moves through the cells in between, release at the end.
  void PushDrag(int x1, int y1, int x2, int y2, std::uint8_t button = mbLeftButton);
  void PushWheel(int x, int y, int delta);
  // Resizes the virtual screen now and pushes the Resize event, as a terminal window resize does.
  // A size of 0 is accepted (a terminal may report it); negative sizes throw.
  void PushResize(int cols, int rows);
  // The same when the script reaches this point: the screen keeps its size until then.
  void PushResizeStep(int cols, int rows);
  // A hang-up event with that signal (0: the terminal's input ended), as the real backend reports
  // SIGHUP, SIGTERM and a terminal that went away.
  void PushHangUp(int signal) {
    TTermEvent e;
    e.What = TTermEvent::Kind::HangUp;
    e.Signal = signal;
    push(e);
  }
  // What HangUpPending tells: a test sets it to act as a signal that came during long work.
  int PendingHangUp = 0;
  int HangUpPending() const override { return PendingHangUp; }
  // Raw terminal bytes, decoded as the real backend decodes them (ESC timeout included).
  void PushBytes(std::string_view bytes);

private:
  struct TCheck {
    std::function<void()> Run;
    const char* File;
    int Line;
  };
  using Step = std::variant<TTermEvent, TCheck>;
  void push(Step step);
  TScreenBuffer Screen;
  std::deque<Step> Events;
  int Nesting = 0;          // > 0 while a check runs: its pushes go to the front
  std::size_t InsertAt = 0; // where the next of them goes
  int EmptyPolls = 0;
  bool FailAtEnd = false;
  TKeyDecoder Decoder;
  int Flushes = 0, Suspends = 0, Resumes = 0, RequestedRows = 0;
  bool Suspended = false;
};

} // namespace platform
