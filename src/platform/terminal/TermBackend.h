#pragma once
// The real terminal: raw termios on /dev/tty (or stdin/stdout), our own output writer and input
// decoder. Taking the terminal switches to raw mode before anything is drawn, so keys typed
// during start-up are kept; giving it back (destructor, exit, std::terminate, fatal and
// terminating signals, Ctrl+Z) restores the modes, the main screen and the termios settings.
// SIGHUP, SIGTERM, SIGINT and SIGQUIT, and a terminal whose input ends or fails, come as a
// HangUp event: the program saves what it must and ends (a second such signal meanwhile ends it
// at once, after the last words, see SetLastWords). Every other signal whose default action
// ends the process gives the terminal back first. SIGXFSZ is ignored while the backend holds the
// terminal: a file that outgrows `ulimit -f` fails to be written ("File too large").
// Only one backend can hold the terminal at a time.

#include "platform/terminal/Backend.h"
#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/ScreenWriter.h"

#include <cstdint>
#include <deque>
#include <string>

namespace platform {

class TTermBackend : public TTerminalBackend {
public:
  // Opens /dev/tty, or uses stdin/stdout when they are a terminal and /dev/tty cannot be
  // opened. Throws std::runtime_error when there is no terminal or another backend holds it.
  TTermBackend();
  ~TTermBackend() override;
  TTermBackend(const TTermBackend&) = delete;
  TTermBackend& operator=(const TTermBackend&) = delete;

  int Cols() const override { return ColsNow; }
  int Rows() const override { return RowsNow; }
  void Flush(const TScreenBuffer& screen) override;
  bool GetEvent(TTermEvent& event, int timeoutMs) override;
  void RequestRows(int rows) override;
  void Suspend() override;
  void Resume() override;
  void Shutdown() override;
  int HangUpPending() const override;

  // What a signal that ends the process at once does before it ends it (a second hang-up
  // signal while the program still works on the first, or a fault): after the terminal is
  // given back, lastWords runs inside the signal handler, so it may only make calls that are
  // safe there (unlink, write). Null for none.
  static void SetLastWords(void (*lastWords)());

  // Bytes written to the terminal so far (for measuring the writer in real use).
  std::uint64_t BytesWritten() const { return Written; }

private:
  void Enter();
  void QuerySize();
  void WriteAll(const std::string& bytes);
  void HandleWakeups();
  bool ReadInput();

  int Fd = -1;    // input (and output, for /dev/tty)
  int OutFd = -1; // output
  bool OwnFd = false;
  bool Suspended = false;
  bool Closed = false;       // Shutdown: given back for good
  bool TerminalGone = false; // its input ended, or reading or writing failed
  int ColsNow = 80, RowsNow = 25;
  TScreenWriter Writer;
  TKeyDecoder Decoder;
  std::deque<TTermEvent> Local; // Resize events, ahead of the decoder's
  std::int64_t LastInputMs = 0;
  std::uint64_t Written = 0;
  std::string Out;
};

} // namespace platform
