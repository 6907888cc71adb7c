#pragma once
// The screen and the event source that everything above the terminal layer draws on and
// listens to. Views never include a terminal header: they fill a TScreenBuffer and read
// TTermEvents.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Key codes in the classic PC form: scan code in the high byte, character in the low byte.
// Plain characters arrive with their code page 437 byte in the low byte and, in the high byte,
// the US-layout scan code of the key that types them ('a' 0x1E61, 'A' 0x1E41, ' ' 0x3920), or 0
// for characters without a key of their own (accented letters, box drawing: 0x0082 for 'é').
using TKeyCode = std::uint16_t;

// Shift state bits, as the PC BIOS reports them.
enum : std::uint8_t {
  kbRightShift = 0x01,
  kbLeftShift = 0x02,
  kbCtrlShift = 0x04,
  kbAltShift = 0x08,
};

// Mouse buttons.
enum : std::uint8_t { mbLeftButton = 0x01, mbRightButton = 0x02, mbMiddleButton = 0x04 };

// One cell of the screen: a code page 437 character and a PC text attribute
// (low nibble foreground, high nibble background, 16 colours each).
struct TCell {
  std::uint8_t Ch = ' ';
  std::uint8_t Attr = 0x07;
  bool operator==(const TCell&) const = default;
};

// The whole screen as the views leave it; the backend sends only what changed.
struct TScreenBuffer {
  int Cols = 0;
  int Rows = 0;
  std::vector<TCell> Cells; // Rows * Cols, row by row
  int CursorX = 0, CursorY = 0;
  bool CursorVisible = false;
  bool CursorInsert = true; // true: underline cursor (insert mode), false: block (overwrite)

  void Resize(int cols, int rows) {
    Cols = cols;
    Rows = rows;
    Cells.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), TCell{});
  }
  TCell& At(int x, int y) { return Cells[static_cast<std::size_t>(y) * Cols + x]; }
  const TCell& At(int x, int y) const { return Cells[static_cast<std::size_t>(y) * Cols + x]; }
};

struct TTermEvent {
  enum class Kind : std::uint8_t {
    None,
    Key,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
    Paste,
    Resize,
    HangUp // the terminal is gone or the process was asked to end: see Signal
  };
  Kind What = Kind::None;
  TKeyCode KeyCode = 0; // Key: full key code (e.g. 0x3B00 for F1, 0x1C0D for Enter, 0x1E61 for 'a')
  std::uint8_t ShiftState = 0; // Key and mouse events: kb*Shift bits
  int X = 0, Y = 0;            // mouse: cell, from 0
  std::uint8_t Buttons = 0; // mouse: mb* bits held (MouseUp: the bits still held after the release)
  bool Double = false;      // MouseDown: a double click
  int WheelDelta = 0;       // MouseWheel: -1 up, +1 down
  std::string Text;         // Paste: the pasted text as code page 437 bytes, line ends as CR
  // HangUp: the signal that asked the process to end (SIGHUP, SIGTERM, SIGINT, SIGQUIT), or 0 when
  // the terminal's input ended or failed (the terminal closed while SIGHUP was ignored).
  int Signal = 0;
  char32_t Char = 0;          // Key: a typed character without a code page 437 form (KeyCode 0)
  std::uint32_t Replaced = 0; // Paste: characters without a CP437 form, each given as '?'
  bool More = false;          // Paste: this is a piece, more of the same paste follows
};

// A screen and an event source: the real terminal, or a headless one for tests.
class TTerminalBackend {
public:
  virtual ~TTerminalBackend() = default;
  virtual int Cols() const = 0;
  virtual int Rows() const = 0;
  // Shows the buffer (only the changed cells reach a real terminal), with its cursor.
  virtual void Flush(const TScreenBuffer& screen) = 0;
  // Waits at most timeoutMs (-1: forever) for the next event; false when none came. A HangUp
  // event asks the program to end; once the terminal's input has ended it comes at every call,
  // at once, so that no loop waits for keys that cannot come.
  virtual bool GetEvent(TTermEvent& event, int timeoutMs) = 0;
  // False when the input is known to pause here, so that a GetEvent without waiting should not
  // be tried for what was typed in the same go (the default: it may be tried).
  virtual bool InputGoesOn() { return true; }
  // Asks for another number of lines (the 25/50-line toggle); the screen keeps whatever size
  // the terminal really takes, announced by a Resize event.
  virtual void RequestRows(int rows) = 0;
  // Gives the terminal back to the shell (for running a command) and takes it again.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Gives the terminal back for good (modes, main screen, settings), for a program about to
  // end; it may still print to the main screen afterwards. Safe to call more than once; nothing
  // is drawn afterwards and Resume does not take the terminal again.
  virtual void Shutdown() {}
  // The signal that asked the program to end and whose HangUp event the program has not acted
  // on yet (SIGHUP, SIGTERM, SIGINT, SIGQUIT), or 0. Work that takes no events for a while (a
  // generation) asks it now and then, to stop and let the hang-up through.
  virtual int HangUpPending() const { return 0; }
};

} // namespace platform
