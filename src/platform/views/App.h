#pragma once
// The application: the top group that owns the screen, the desktop, the menu bar and the status
// line, and is the single source of events for every modal loop.

#include <deque>
#include <memory>

#include "platform/views/Menus.h"
#include "platform/views/Views.h"

namespace platform {

class TDialog;

// Screen modes.
enum : std::uint16_t { smBW80 = 0x0002, smCO80 = 0x0003, smMono = 0x0007, smFont8x8 = 0x0100 };
// Application palettes.
enum : int { apColor = 0, apBlackWhite = 1, apMonochrome = 2 };

class TProgram : public TGroup {
public:
  explicit TProgram(TTerminalBackend& backend);
  ~TProgram() override;

  // Creates the desktop, status line and menu bar through the Init* factories. A derived
  // application calls it first thing in its constructor (so that its own factories are used);
  // Run and the other operations call it when nobody did.
  void InitViews();
  virtual std::unique_ptr<TDeskTop> InitDeskTop(const TRect& r);
  virtual std::unique_ptr<TMenuBar> InitMenuBar(const TRect& r);
  virtual std::unique_ptr<TStatusLine> InitStatusLine(const TRect& r);

  void Run();
  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;
  // The next event that is there already (put, or input the terminal has delivered), taken
  // without waiting and before FilterEvent or the status line see it; false when none is. Given
  // back with PutEvent, it is handled as it would have been.
  bool GetWaitingEvent(TEvent& event);
  // Whether an event is there already, as GetWaitingEvent would take it; it stays where it is,
  // first in line. For work that gives way to the user.
  bool InputWaiting();
  // One event of the terminal for work that runs outside the event loops (a compile): waits at
  // most timeoutMs (0: takes only what is there) and is false when none came. A resize is
  // followed and shown at once, a hang-up ends the program (HangUp) as in GetEvent; neither Idle,
  // FilterEvent nor the status line sees the event, and events put meanwhile stay queued for the
  // loop that follows the work.
  bool PollEvent(TEvent& event, int timeoutMs);
  void HandleEvent(TEvent& event) override;
  virtual void Idle();
  // The most milliseconds the wait for input may last before Idle is called again (work due
  // after a pause); -1: no limit.
  virtual int IdleTimeout() { return -1; }
  const TPalette* GetPalette() const override;
  bool CanMoveFocus();
  // Inserts a window into the desktop when it is acceptable; null otherwise (it is then freed).
  TWindow* InsertWindow(std::unique_ptr<TWindow> window);
  // Runs a dialog on the desktop, with data given to it before and taken back after cmOK or any
  // command other than cmCancel; the dialog is freed afterwards.
  std::uint16_t ExecuteDialog(std::unique_ptr<TDialog> dialog, void* data);
  // Checks a view before use: null or not Valid(cmValid) gives false (and frees nothing).
  bool ValidView(TView* view);
  virtual void OutOfMemory() {}
  // The terminal hung up or the process was asked to end: signal is SIGHUP, SIGTERM, SIGINT or
  // SIGQUIT, or 0 when the terminal's input ended or failed. Called from GetEvent, in whatever
  // loop takes events. The default gives the terminal back (Backend().Shutdown()) and ends the
  // process as the signal would (exit status 1 for 0). An override (to save work first) must end
  // the process too: it must not take events, and ends with Backend().Shutdown() and std::exit, or
  // by calling TProgram::HangUp; should it return, the default ending follows. A second such signal
  // meanwhile ends the process at once, with the terminal given back.
  virtual void HangUp(int signal);
  void SetScreenMode(std::uint16_t mode);
  std::uint16_t ScreenMode() const { return screenMode_; }
  void Redraw() {
    DrawView();
    Flush();
  }
  // Shows the screen buffer on the backend, with the cursor of the view in focus: what views
  // have drawn reaches the terminal now, also from work that takes no events for a while.
  void Flush();

  TTerminalBackend& Backend() { return backend_; }
  TScreenBuffer& Screen() { return screen_; }

  static TProgram* Application;
  static TDeskTop* DeskTop;
  static TMenuBar* MenuBar;
  static TStatusLine* StatusLine;
  static int AppPalette;

protected:
  void ScreenResized(int cols, int rows);
  // Sees every event that GetEvent fetched before the status line does; an event it clears
  // goes nowhere.
  virtual void FilterEvent(TEvent& /*event*/) {}

private:
  bool Translate(const TTermEvent& te, TEvent& e);
  bool TranslatePaste(const TTermEvent& te, TEvent& e);
  TTerminalBackend& backend_;
  TScreenBuffer screen_;
  std::deque<TEvent> pending_;
  std::uint16_t screenMode_ = smCO80;
  bool viewsMade_ = false;
  std::uint8_t buttons_ = 0;
  std::uint8_t clickButtons_ = 0; // every button held since the last time none was
  TPoint lastMouse_;
  std::string pasteText_; // the pieces of a paste gathered so far
  std::string pasteHeld_; // the text of the evPaste being handled
  std::uint32_t pasteReplaced_ = 0;
  bool pasteTooLong_ = false;
};

class TApplication : public TProgram {
public:
  explicit TApplication(TTerminalBackend& backend);
  void HandleEvent(TEvent& event) override;
  void Tile();
  void Cascade();
  // Hands the terminal to the user's shell and takes it back: suspends the screen, writes how to
  // return (WriteShellMsg), runs ShellPath() directly (no command interpreter in between) and
  // waits for it, then resumes and redraws everything.
  virtual void DosShell();
  virtual void WriteShellMsg();
  // $SHELL when it names an executable file, else /bin/sh.
  static std::string ShellPath();
  // Runs the shell at path (falling back to /bin/sh when it cannot be started) with the
  // program's own standard input and output, and waits for it: its exit status, 128 + the
  // signal that ended it, or -1 when no shell could be started.
  static int RunShell(const std::string& path);
  virtual TRect GetTileRect();
};

} // namespace platform
