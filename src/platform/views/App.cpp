/*
 * Turns terminal input into view events, hands them to the running loop and sends the screen
 * buffer to the terminal backend. GetEvent serves queued events first, then does idle work, and
 * only with nothing queued draws the screen and waits. GetWaitingEvent and PollEvent read the same
 * backend, and all three use Translate, which keeps mouse button and paste state from one call to
 * the next. The desktop, menu bar and status line are reached through static pointers that stay
 * null until InitViews has run, so Run, InsertWindow and ExecuteDialog call it first. The
 * application class adds window arrangement and a shell that borrows the terminal.
 */
#include "platform/views/App.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/views/Dialogs.h"
#include "platform/views/Palettes.h"

extern char** environ;

namespace platform {

TProgram* TProgram::Application = nullptr;
TDeskTop* TProgram::DeskTop = nullptr;
TMenuBar* TProgram::MenuBar = nullptr;
TStatusLine* TProgram::StatusLine = nullptr;
int TProgram::AppPalette = apColor;

// Climbs the Owner chain to the root. The result is null when the root is not a TProgram, as for a
// view that has not been inserted yet.
TProgram* TView::Program() const {
  const TView* v = this;
  while (v->Owner) v = v->Owner;
  return const_cast<TProgram*>(dynamic_cast<const TProgram*>(v));
}

// Keeps only a reference to the backend, which must therefore outlive the program. The standard
// views are not made here but by InitViews.
TProgram::TProgram(TTerminalBackend& backend)
    : TGroup(TRect(0, 0, backend.Cols(), backend.Rows())), backend_(backend) {
  Application = this;
  screen_.Resize(std::max(0, backend.Cols()), std::max(0, backend.Rows()));
  Buffer = &screen_;
  State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  Options = 0;
  AppPalette = apColor;
}

TProgram::~TProgram() {
  FreeDestroyed();
  // A program constructed later may have taken over the static pointers; they are cleared only
  // while they still belong to this one.
  if (Application == this) {
    Application = nullptr;
    DeskTop = nullptr;
    MenuBar = nullptr;
    StatusLine = nullptr;
  }
  // screen_ is destroyed before the base class destructor runs, so the pointer to it must not
  // survive into that.
  Buffer = nullptr;
}

void TProgram::InitViews() {
  if (viewsMade_) return;
  // Set before the views are made, so that a call coming back here from one of the Init functions
  // returns at once.
  viewsMade_ = true;
  TRect r = GetExtent();
  Lock();
  // The group owns the view and the static pointer merely refers to it. An Init function may
  // return null; the pointer then stays null, which is why its users test it.
  if (auto d = InitDeskTop(r)) DeskTop = Insert(std::move(d));
  if (auto s = InitStatusLine(r)) StatusLine = Insert(std::move(s));
  if (auto m = InitMenuBar(r)) MenuBar = Insert(std::move(m));
  if (DeskTop) SetCurrent(DeskTop, NormalSelect);
  MarkDirty();
  Unlock();
}

std::unique_ptr<TDeskTop> TProgram::InitDeskTop(const TRect& r0) {
  TRect r = r0;
  r.a.y += 1;
  r.b.y -= 1;
  // Leaves out the first and last rows: 25 rows give 1 up to but not including 24. With a single
  // row, b.y would be 0 and a.y 1, so b.y is raised to make an empty rectangle rather than an
  // inverted one.
  if (r.b.y < r.a.y) r.b.y = r.a.y;
  return std::make_unique<TDeskTop>(r);
}

std::unique_ptr<TMenuBar> TProgram::InitMenuBar(const TRect& r0) {
  TRect r = r0;
  r.b.y = r.a.y + 1;
  return std::make_unique<TMenuBar>(r, NewMenu(nullptr));
}

std::unique_ptr<TStatusLine> TProgram::InitStatusLine(const TRect& r0) {
  TRect r = r0;
  r.a.y = r.b.y - 1;
  return std::make_unique<TStatusLine>(
      r, NewStatusDef(
             0, 0xFFFF,
             NewStatusKey(
                 "~Alt+X~ Exit", kbAltX, cmQuit,
                 NewStatusKey(
                     "", kbF10, cmMenu,
                     NewStatusKey("", kbAltF3, cmClose,
                                  NewStatusKey("", kbF5, cmZoom,
                                               NewStatusKey("", kbCtrlF5, cmResize,
                                                            NewStatusKey("", kbF6, cmNext,
                                                                         NewStatusKey("", kbShiftF6,
                                                                                      cmPrev))))))),
             nullptr));
}

// Any value of AppPalette other than the two tested gives the colour palette.
const TPalette* TProgram::GetPalette() const {
  switch (AppPalette) {
  case apBlackWhite:
    return &palettes::AppBlackWhite;
  case apMonochrome:
    return &palettes::AppMonochrome;
  default:
    return &palettes::AppColor;
  }
}

void TProgram::Run() {
  InitViews();
  DrawView();
  Execute();
}

void TProgram::PutEvent(const TEvent& event) {
  pending_.push_back(event);
}

// Takes the next event without waiting. One terminal event may yield no view event (a resize, part
// of a paste), so reading goes on until something is translated, something is queued or the input
// runs out.
bool TProgram::GetWaitingEvent(TEvent& event) {
  event = TEvent{};
  TTermEvent te;
  while (pending_.empty()) {
    if (!backend_.InputGoesOn() || !backend_.GetEvent(te, 0)) return false;
    if (Translate(te, event)) return true;
  }
  event = pending_.front();
  pending_.pop_front();
  return true;
}

bool TProgram::InputWaiting() {
  TEvent event;
  if (!GetWaitingEvent(event)) return false;
  // Back to the front, not the end, so that looking ahead does not change the order of events.
  pending_.push_front(event);
  return true;
}

// Reads a single terminal event and does not look at the queue. False means either that the time
// ran out or that the event had no meaning for a view.
bool TProgram::PollEvent(TEvent& event, int timeoutMs) {
  event = TEvent{};
  TTermEvent te;
  if (!backend_.GetEvent(te, timeoutMs)) return false;
  if (Translate(te, event)) return true;
  if (te.What == TTermEvent::Kind::Resize) Flush(); // no loop draws the screen meanwhile
  return false;
}

// True when e holds an event for the views. False when the terminal event was dealt with here or
// is not complete yet; e is then left empty.
bool TProgram::Translate(const TTermEvent& te, TEvent& e) {
  e = TEvent{};
  switch (te.What) {
  case TTermEvent::Kind::Key:
    e.What = evKeyDown;
    e.KeyDown.KeyCode = te.KeyCode;
    e.KeyDown.ShiftState = te.ShiftState;
    e.KeyDown.Char = te.Char;
    return true;
  case TTermEvent::Kind::MouseDown:
  case TTermEvent::Kind::MouseUp:
  case TTermEvent::Kind::MouseMove:
    e.What = te.What == TTermEvent::Kind::MouseDown ? std::uint16_t(evMouseDown)
             : te.What == TTermEvent::Kind::MouseUp ? std::uint16_t(evMouseUp)
                                                    : std::uint16_t(evMouseMove);
    e.Mouse.Where = {te.X, te.Y};
    e.Mouse.Double = te.Double;
    e.KeyDown.ShiftState = te.ShiftState;
    // A release names the buttons it let go; the one that ends a click (no button held after
    // it) names every button that the click held, so that a two-button click shows as one.
    if (te.What == TTermEvent::Kind::MouseUp) {
      // Must come before buttons_ is updated, since it needs the buttons held until now. With 3
      // held, a release leaving 1 gives 3 & ~1 = 2; the next one, leaving 0, gives 1, and
      // clickButtons_ makes it 3.
      e.Mouse.Released = static_cast<std::uint8_t>(buttons_ & ~te.Buttons);
      if (te.Buttons == 0) e.Mouse.Released |= clickButtons_;
    }
    // The buttons held from now on, which repeat as evMouseAuto while no event comes: those of
    // a press or a move, those left after a release. A press that names none is the left one's.
    buttons_ = te.What == TTermEvent::Kind::MouseDown && te.Buttons == 0
                   ? std::uint8_t(mbLeftButton)
                   : te.Buttons;
    e.Mouse.Buttons = te.What == TTermEvent::Kind::MouseDown ? buttons_ : te.Buttons;
    // Collects each button pressed during the click and starts again from 0 once none is held.
    clickButtons_ = buttons_ ? static_cast<std::uint8_t>(clickButtons_ | buttons_) : 0;
    lastMouse_ = e.Mouse.Where;
    return true;
  case TTermEvent::Kind::MouseWheel:
    e.What = evMouseWheel;
    e.Mouse.Where = {te.X, te.Y};
    e.Mouse.Wheel = te.WheelDelta;
    return true;
  case TTermEvent::Kind::Paste:
    return TranslatePaste(te, e);
  case TTermEvent::Kind::Resize:
    ScreenResized(backend_.Cols(), backend_.Rows());
    return false;
  case TTermEvent::Kind::HangUp:
    HangUp(te.Signal);
    TProgram::HangUp(te.Signal); // only when an override returned
    return false;
  default:
    return false;
  }
}

bool TProgram::TranslatePaste(const TTermEvent& te, TEvent& e) {
  // As much as the largest view takes (an editor's 64 MiB); only so much is held.
  constexpr std::size_t kMaxHeldPaste = std::size_t{64} << 20;
  // A piece that would pass the limit is left out whole, and the event then says TooLong.
  if (pasteText_.size() + te.Text.size() <= kMaxHeldPaste)
    pasteText_ += te.Text;
  else
    pasteTooLong_ = true;
  pasteReplaced_ += te.Replaced;
  if (te.More) return false; // the paste goes on
  // A paste is text, whole in one event for the focused view: an editor or an input line takes
  // it; any other view lets it pass, so that no character of it can press a button, pick a menu
  // entry or answer a box.
  e.What = evPaste;
  // The event carries a pointer to this string, not a copy, so the text is good only until the
  // next paste is completed. Pieces of that next paste gather in pasteText_ and do not disturb it.
  pasteHeld_ = std::move(pasteText_);
  pasteText_.clear();
  e.Paste.Text = &pasteHeld_;
  e.Paste.Replaced = pasteReplaced_;
  e.Paste.TooLong = pasteTooLong_;
  pasteReplaced_ = 0;
  pasteTooLong_ = false;
  return true;
}

// May return an empty event, for instance when the idle time runs out or a resize was handled. The
// caller's loop just calls again.
void TProgram::GetEvent(TEvent& event) {
  FreeDestroyed();
  event = TEvent{};
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
  } else {
    Idle();
    // Idle may have queued events, so the queue is looked at once more before waiting.
    if (!pending_.empty()) {
      event = pending_.front();
      pending_.pop_front();
    } else {
      Flush();
      TTermEvent te;
      // Without a held button the wait has no limit unless IdleTimeout sets one. With a button
      // held it is 100 ms: an idle time of 500 leaves it at 100, while one of 50 shortens it to 50
      // and sets idleFirst, so that the early wake-up runs Idle and is not taken for a mouse
      // repeat.
      int timeout = buttons_ ? 100 : -1;
      const int idle = IdleTimeout();
      const bool idleFirst = idle >= 0 && (timeout < 0 || idle < timeout);
      if (idleFirst) timeout = idle;
      if (backend_.GetEvent(te, timeout)) {
        if (!Translate(te, event) && !pending_.empty()) {
          event = pending_.front();
          pending_.pop_front();
        }
      } else if (buttons_ && !idleFirst) {
        event.What = evMouseAuto;
        event.Mouse.Where = lastMouse_;
        event.Mouse.Buttons = buttons_;
      }
    }
  }
  FilterEvent(event);
  // A press while a view follows the mouse belongs to that view's loop (which waits for the
  // release), not to the status line.
  if (StatusLine) {
    // The status line sees keys before the caller does, whatever view has the focus, and may
    // change the event. A press reaches it only when it is the first view found under the mouse,
    // so a view covering it keeps its clicks.
    if (event.What == evKeyDown ||
        (event.What == evMouseDown && mouseLoops_ == 0 &&
         FirstThat([&](TView* v) { return v->ContainsMouse(event); }) == StatusLine))
      StatusLine->HandleEvent(event);
  }
}

// Does not return. The backend is shut down first because nothing after this gets the chance to do
// it.
void TProgram::HangUp(int signal) {
  backend_.Shutdown();
  if (signal > 0) {
    // Ends the process as the signal does by default: whoever waits for it sees the signal.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signal, &dfl, nullptr);
    // A blocked signal would only stay pending after raise, and the process would go on.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal); // a signal whose default is not to end the process
  }
  std::exit(1);
}

void TProgram::Idle() {
  if (StatusLine) StatusLine->Update();
  // However many changes set the flag since the last call, a single broadcast goes out.
  if (CommandSetChanged) {
    Message(this, evBroadcast, cmCommandSetChanged, nullptr);
    CommandSetChanged = false;
  }
}

void TProgram::Flush() {
  // The cursor of the innermost focused view that shows one.
  screen_.CursorVisible = false;
  TView* v = this;
  while (auto* g = dynamic_cast<TGroup*>(v)) {
    if (!g->Current) break;
    v = g->Current;
  }
  if (v && (v->State & (sfCursorVis | sfFocused)) == (sfCursorVis | sfFocused) && v->Exposed()) {
    TRect ext = v->GetExtent();
    if (ext.Contains(v->Cursor)) {
      TPoint g = v->MakeGlobal(v->Cursor);
      // A view may reach past the edge of the screen, so a cursor inside the view can still lie
      // outside the buffer.
      if (g.x >= 0 && g.y >= 0 && g.x < screen_.Cols && g.y < screen_.Rows) {
        screen_.CursorVisible = true;
        screen_.CursorX = g.x;
        screen_.CursorY = g.y;
        screen_.CursorInsert = !(v->State & sfCursorIns);
      }
    }
  }
  backend_.Flush(screen_);
}

void TProgram::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown) {
    char c = GetAltChar(event.KeyDown.KeyCode);
    if (c >= '1' && c <= '9') {
      TEvent b;
      b.What = evBroadcast;
      b.Message.Command = cmSelectWindowNum;
      b.Message.InfoLong = c - '0';
      if (DeskTop) DeskTop->HandleEvent(b);
      // A window that takes the number clears the broadcast; only then is the key used up. Alt+3
      // sends 3, and if no window answers, the key goes on to the views as usual.
      if (b.What == evNothing) {
        ClearEvent(event);
        return;
      }
    }
  }
  TGroup::HandleEvent(event);
  // Tested after the group has handled the event, so a view can take cmQuit first and keep the
  // program running.
  if (event.What == evCommand && event.Message.Command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

bool TProgram::CanMoveFocus() {
  return !DeskTop || DeskTop->Valid(cmReleasedFocus);
}

bool TProgram::ValidView(TView* view) {
  if (!view) return false;
  if (!view->Valid(cmValid)) return false;
  return true;
}

// Returns a pointer owned by the desktop, or null when the window is invalid, there is no desktop
// or the present focus may not be left. The window is destroyed in those cases.
TWindow* TProgram::InsertWindow(std::unique_ptr<TWindow> window) {
  InitViews();
  if (!ValidView(window.get()) || !DeskTop) return nullptr;
  if (!CanMoveFocus()) return nullptr;
  return DeskTop->Insert(std::move(window));
}

std::uint16_t TProgram::ExecuteDialog(std::unique_ptr<TDialog> dialog, void* data) {
  InitViews();
  if (!ValidView(dialog.get()) || !DeskTop) return cmCancel;
  if (data) dialog->SetData(data);
  // The desktop gets a plain pointer and ownership stays here, so the dialog still exists when its
  // data is read back. After cmCancel the caller's data is left as it was.
  std::uint16_t result = DeskTop->ExecView(dialog.get());
  if (result != cmCancel && data) dialog->GetData(data);
  dialog.reset();
  DrawView();
  return result;
}

void TProgram::ScreenResized(int cols, int rows) {
  cols = std::max(0, cols);
  rows = std::max(0, rows);
  // The buffer takes its new size before the views change their bounds, so that they do not draw
  // into one of the old size.
  screen_.Resize(cols, rows);
  Lock();
  ChangeBounds(TRect(0, 0, cols, rows));
  // The standard views keep their places whatever sizes came before.
  if (MenuBar && MenuBar->Owner == this) MenuBar->Locate(TRect(0, 0, cols, std::min(1, rows)));
  if (StatusLine && StatusLine->Owner == this)
    StatusLine->Locate(TRect(0, std::max(0, rows - 1), cols, rows));
  // With 25 rows the desktop gets rows 1 to 24, the end not included; with 1 row it is empty at 1,
  // and with 0 rows empty at 0. The Owner test leaves alone a view that is no longer directly in
  // this program.
  if (DeskTop && DeskTop->Owner == this)
    DeskTop->Locate(TRect(0, std::min(1, rows), cols, std::max(std::min(1, rows), rows - 1)));
  MarkDirty();
  Unlock();
}

void TProgram::SetScreenMode(std::uint16_t mode) {
  screenMode_ = mode;
  // The low byte chooses the palette; the font flag is tested separately and only decides how many
  // rows are asked for.
  if ((mode & 0xFF) == smMono)
    AppPalette = apMonochrome;
  else if ((mode & 0xFF) == smBW80)
    AppPalette = apBlackWhite;
  else
    AppPalette = apColor;
  backend_.RequestRows((mode & smFont8x8) ? 50 : 25);
  DrawView();
}

// ---- TApplication ----

TApplication::TApplication(TTerminalBackend& backend) : TProgram(backend) {}

TRect TApplication::GetTileRect() {
  return DeskTop ? DeskTop->GetExtent() : TRect();
}

void TApplication::Tile() {
  if (DeskTop) DeskTop->Tile(GetTileRect());
}

void TApplication::Cascade() {
  if (DeskTop) DeskTop->Cascade(GetTileRect());
}

void TApplication::WriteShellMsg() {
  std::fputs("Type exit (or press Ctrl+D) to return to the program...\n", stdout);
  // The shell writes to the terminal by itself, so text still in the stdio buffer could appear
  // after its output.
  std::fflush(stdout);
}

namespace {
bool IsExecutableFile(const char* path) {
  // Directories pass the X_OK test when they can be searched, hence the test for a regular file.
  struct stat st {};
  return path != nullptr && *path != '\0' && ::stat(path, &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path, X_OK) == 0;
}
} // namespace

std::string TApplication::ShellPath() {
  const char* shell = std::getenv("SHELL");
  return IsExecutableFile(shell) ? std::string(shell) : std::string("/bin/sh");
}

// Returns the shell's exit code, 128 plus the signal number if a signal ended it (signal 9 gives
// 137), or -1 when it could not be started or waited for.
int TApplication::RunShell(const std::string& path) {
  // While the shell runs, Ctrl+C and Ctrl+\ are for it, not for us (as system() does);
  // the shell itself starts with the default actions and nothing blocked.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // An ignored signal stays ignored in a newly started program. Without this the shell would
  // inherit the SIG_IGN just set for SIGINT and SIGQUIT.
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD, SIGXFSZ})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  auto spawn = [&](const std::string& file, pid_t& pid) {
    // argv needs writable characters, so the name is copied.
    std::string arg0 = file;
    char* argv[] = {arg0.data(), nullptr};
    return ::posix_spawn(&pid, file.c_str(), nullptr, &attr, argv, environ);
  };
  pid_t pid = -1;
  int rc = spawn(path, pid);
  // posix_spawn returns the error number instead of setting errno; rc is therefore what the
  // message below is made from.
  if (rc != 0 && path != "/bin/sh") rc = spawn("/bin/sh", pid);
  posix_spawnattr_destroy(&attr);
  int status = -1;
  if (rc != 0) {
    std::fprintf(stderr, "Cannot run the shell %s: %s\n", path.c_str(), std::strerror(rc));
  } else {
    int w = 0;
    // A signal handled meanwhile can interrupt the wait, which must then be taken up again or the
    // shell would be left running beside the program.
    while ((w = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (w < 0) status = -1;
  }
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  if (rc != 0 || status < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void TApplication::DosShell() {
  // The terminal is given up before anything is printed and taken back only after the shell has
  // ended. The shell's result is not used, so a failed start also leads back to the program.
  Backend().Suspend();
  WriteShellMsg();
  RunShell(ShellPath());
  Backend().Resume();
  // Whatever the shell left on the terminal, the whole screen is drawn again.
  Redraw();
}

void TApplication::HandleEvent(TEvent& event) {
  TProgram::HandleEvent(event);
  // The base class goes first; a command it or a view has used up is no longer evCommand here.
  if (event.What != evCommand) return;
  switch (event.Message.Command) {
  case cmTile:
    Tile();
    ClearEvent(event);
    break;
  case cmCascade:
    Cascade();
    ClearEvent(event);
    break;
  case cmDosShell:
    DosShell();
    ClearEvent(event);
    break;
  default:
    break;
  }
}

} // namespace platform
