#include "platform/terminal/TermBackend.h"

#include "platform/terminal/TerminalQuirks.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// What the signal handlers need, in plain static storage: they may only touch this and call
// async-signal-safe functions (write, tcsetattr, sigaction, raise).
int gInFd = -1;
int gOutFd = -1;
int gPipe[2] = {-1, -1};
termios gSaved{};
termios gRaw{};
volatile std::sig_atomic_t gActive = 0; // raw mode and our screen modes are on
volatile std::sig_atomic_t gWanted = 0; // the backend wants the terminal (not suspended)
volatile std::sig_atomic_t gHangUp = 0; // the hang-up signal the program was told of, or 0
// Called by the handler of a signal that ends the process at once (see SetLastWords).
void (*volatile gLastWords)() = nullptr;
bool gTaken = false;
bool gAtExitDone = false;
std::terminate_handler gOldTerminate = nullptr;

// The signals that ask the program to end: it hears of them as a hang-up event and ends
// itself, so that it can save its work first. Ctrl+C and Ctrl+\ send nothing in raw mode, so
// SIGINT and SIGQUIT come from outside (kill, a closing session) and are asked the same way.
constexpr int kHangUpSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
// Every other signal whose default action ends the process (the real-time ones are added at
// run time). Each gives the terminal back first, then ends the process as it would have.
constexpr int kEndingSignals[] = {
    SIGILL,    SIGTRAP, SIGABRT, SIGBUS,  SIGFPE, SIGUSR1,   SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGXCPU, SIGSYS, SIGVTALRM, SIGPROF,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};
// Faults after which the process cannot go on: a handler that was there before ours (a
// sanitizer's, a crash reporter's) still runs, after the terminal is given back. For the other
// signals a handler of somebody else's means the signal does not end the process: left alone.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction gOldAction[NSIG];
bool gInstalled[NSIG];

// false when the terminal refused the bytes (it is gone).
bool RawWrite(int fd, const char* p, std::size_t n) noexcept {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && errno == EAGAIN) {
      pollfd pfd{fd, POLLOUT, 0};
      ::poll(&pfd, 1, 100);
    } else {
      return false; // the terminal is gone: nothing more can be done
    }
  }
  return true;
}

// Gives the terminal back. Async-signal-safe and idempotent.
void RestoreTerminal() noexcept {
  if (!gActive) return;
  gActive = 0;
  const int saved = errno;
  RawWrite(gOutFd, quirks::kLeaveModes.data(), quirks::kLeaveModes.size());
  ::tcsetattr(gInFd, TCSANOW, &gSaved);
  errno = saved;
}

// Takes it again: raw mode first, then our modes. Async-signal-safe.
void EnterTerminal() noexcept {
  const int saved = errno;
  // TCSANOW, not TCSAFLUSH: keys already typed stay in the input queue.
  ::tcsetattr(gInFd, TCSANOW, &gRaw);
  RawWrite(gOutFd, quirks::kEnterModes.data(), quirks::kEnterModes.size());
  gActive = 1;
  errno = saved;
}

void Wake(char what) noexcept {
  const int saved = errno;
  if (gPipe[1] >= 0) {
    [[maybe_unused]] const ssize_t w = ::write(gPipe[1], &what, 1);
  }
  errno = saved;
}

void OnFatalSignal(int sig) {
  RestoreTerminal();
  if (void (*lastWords)() = gLastWords) lastWords();
  // The action that was there before ours (the default one, unless a fault's handler was
  // there), delivered at once: the handler runs with SA_NODEFER.
  ::sigaction(sig, &gOldAction[sig], nullptr);
  gInstalled[sig] = false;
  ::raise(sig);
}

void OnHangUpSignal(int sig) {
  if (gHangUp != 0) {
    // The program was told already and has not ended (a save that hangs, a loop that takes no
    // events): this one ends it now, as the signal would.
    OnFatalSignal(sig);
    return;
  }
  gHangUp = sig;
  Wake('H');
}

void OnStop(int) {
  const int saved = errno;
  RestoreTerminal();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP); // stops here; SIGCONT takes the terminal again (OnContinue)
  ::sigaction(SIGTSTP, &ours, nullptr);
  // The kernel discards a stop when no shell could continue the process (an orphaned process
  // group, no job control): then nothing stopped, and the program draws on.
  if (gWanted && !gActive) {
    EnterTerminal();
    Wake('C');
  }
  errno = saved;
}

void OnContinue(int) {
  if (!gWanted) return;
  // Whatever stopped us, the shell may have changed the modes meanwhile: take the terminal
  // again and have the screen redrawn completely.
  EnterTerminal();
  Wake('C');
}

void OnResize(int) {
  Wake('W');
}

void OnTerminate() {
  RestoreTerminal();
  if (gOldTerminate != nullptr) gOldTerminate();
  std::abort();
}

bool IsFault(int sig) {
  for (int f : kFaultSignals)
    if (f == sig) return true;
  return false;
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) != 0) return;
  const bool plain = !(old.sa_flags & SA_SIGINFO);
  // A signal the parent chose to ignore (nohup, background jobs) stays ignored, and one that
  // somebody handles stays theirs (but for the faults, see above).
  if (plain && old.sa_handler == SIG_IGN) return;
  if (!(plain && old.sa_handler == SIG_DFL) && !IsFault(sig)) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  gOldAction[sig] = old;
  gInstalled[sig] = true;
  ::sigaction(sig, &sa, nullptr);
}

// A file that would grow beyond the limit of `ulimit -f` must fail to be written as on a full
// disk (the write gives EFBIG, "File too large", and the save reports it with nothing lost),
// not end the program with SIGXFSZ before it could tell anything. A handler somebody else
// installed stays.
void IgnoreFileSizeSignal() {
  struct sigaction old {};
  if (::sigaction(SIGXFSZ, nullptr, &old) != 0) return;
  if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  gOldAction[SIGXFSZ] = old;
  gInstalled[SIGXFSZ] = true;
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void UninstallAll() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (gInstalled[sig]) ::sigaction(sig, &gOldAction[sig], nullptr);
    gInstalled[sig] = false;
  }
}

std::int64_t NowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

TTermBackend::TTermBackend() {
  if (gTaken) throw std::runtime_error("terminal: already held by another backend");
  int in = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  int out = in;
  OwnFd = in >= 0;
  if (in < 0) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
      throw std::runtime_error("terminal: no /dev/tty and standard input/output is no terminal");
    }
    in = STDIN_FILENO;
    out = STDOUT_FILENO;
  }
  if (::tcgetattr(in, &gSaved) != 0) {
    const int err = errno;
    if (OwnFd) ::close(in);
    throw std::runtime_error(std::string("terminal: cannot read its settings: ") +
                             std::strerror(err));
  }
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int err = errno;
    if (OwnFd) ::close(in);
    throw std::runtime_error(std::string("terminal: cannot create a pipe: ") + std::strerror(err));
  }
  gInFd = in;
  gOutFd = out;
  Fd = in;
  OutFd = out;
  gTaken = true;

  gRaw = gSaved;
  gRaw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXON | IXOFF);
  gRaw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  gRaw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  gRaw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  gRaw.c_cflag |= CS8;
  gRaw.c_cc[VMIN] = 1;
  gRaw.c_cc[VTIME] = 0;

  gHangUp = 0;
  for (int sig : kHangUpSignals) Install(sig, OnHangUpSignal, SA_NODEFER | SA_RESTART);
  for (int sig : kEndingSignals) Install(sig, OnFatalSignal, SA_NODEFER);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < NSIG; ++sig)
    Install(sig, OnFatalSignal, SA_NODEFER);
  Install(SIGTSTP, OnStop, SA_RESTART);
  Install(SIGCONT, OnContinue, SA_RESTART);
  Install(SIGWINCH, OnResize, SA_RESTART);
  IgnoreFileSizeSignal();
  gOldTerminate = std::set_terminate(OnTerminate);
  if (!gAtExitDone) {
    gAtExitDone = true;
    std::atexit([] { RestoreTerminal(); });
  }

  // Raw mode first, before anything is drawn, so that keys typed meanwhile are kept.
  gWanted = 1;
  EnterTerminal();
  QuerySize();
  LastInputMs = NowMs();
}

TTermBackend::~TTermBackend() {
  gWanted = 0;
  RestoreTerminal();
  UninstallAll();
  std::set_terminate(gOldTerminate);
  gOldTerminate = nullptr;
  for (int& p : gPipe) {
    if (p >= 0) ::close(p);
    p = -1;
  }
  if (OwnFd) ::close(Fd);
  gInFd = gOutFd = -1;
  gTaken = false;
}

int TTermBackend::HangUpPending() const {
  return gHangUp;
}

void TTermBackend::SetLastWords(void (*lastWords)()) {
  gLastWords = lastWords;
}

void TTermBackend::QuerySize() {
  winsize ws{};
  if ((::ioctl(OutFd, TIOCGWINSZ, &ws) == 0 || ::ioctl(Fd, TIOCGWINSZ, &ws) == 0) &&
      ws.ws_col > 0 && ws.ws_row > 0) {
    ColsNow = ws.ws_col;
    RowsNow = ws.ws_row;
  }
}

void TTermBackend::WriteAll(const std::string& bytes) {
  if (bytes.empty()) return;
  if (!RawWrite(OutFd, bytes.data(), bytes.size())) TerminalGone = true;
  Written += bytes.size();
}

void TTermBackend::Flush(const TScreenBuffer& screen) {
  Out.clear();
  Writer.Update(screen, Out);
  if (Suspended) {
    Writer.Invalidate(); // shown on Resume
    return;
  }
  WriteAll(Out);
}

void TTermBackend::HandleWakeups() {
  char buf[64];
  bool resized = false, continued = false;
  for (;;) {
    const ssize_t n = ::read(gPipe[0], buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == 'W') resized = true;
      if (buf[i] == 'C') continued = true;
      if (buf[i] == 'H') {
        TTermEvent e;
        e.What = TTermEvent::Kind::HangUp;
        e.Signal = gHangUp;
        Local.push_back(e);
      }
    }
  }
  if (!resized && !continued) return;
  const int oldCols = ColsNow, oldRows = RowsNow;
  QuerySize();
  const bool changed = oldCols != ColsNow || oldRows != RowsNow;
  // After a stop the terminal showed a shell: everything is drawn again. After a resize the
  // terminal may have reflowed or cut the screen: the next Flush draws everything.
  if (continued && !Suspended && !Writer.Shown().Cells.empty()) WriteAll(Writer.Redraw());
  if (changed) Writer.Invalidate();
  if (changed) {
    TTermEvent e;
    e.What = TTermEvent::Kind::Resize;
    Local.push_back(e);
  }
}

bool TTermBackend::ReadInput() {
  char buf[4096];
  const ssize_t n = ::read(Fd, buf, sizeof buf);
  if (n > 0) {
    LastInputMs = NowMs();
    Decoder.Feed(std::string_view(buf, static_cast<std::size_t>(n)), LastInputMs);
    return true;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) TerminalGone = true; // hung up
  return false;
}

bool TTermBackend::GetEvent(TTermEvent& event, int timeoutMs) {
  const std::int64_t start = NowMs();
  const std::int64_t deadline = timeoutMs < 0 ? -1 : start + timeoutMs;
  std::int64_t nextTimeout = LastInputMs + quirks::kEscTimeoutMs;
  bool polled = false;
  for (;;) {
    if (!Local.empty()) {
      event = Local.front();
      Local.pop_front();
      return true;
    }
    if (Decoder.Next(event)) return true;
    std::int64_t now = NowMs();
    if (TerminalGone) {
      // Nothing more can come: what the decoder holds is complete, then a hang-up, at every
      // call, so that no loop waits for input forever.
      if (Decoder.Pending()) Decoder.Timeout(now + quirks::kPasteGiveUpMs + 1);
      if (Decoder.Next(event)) return true;
      event = TTermEvent{};
      event.What = TTermEvent::Kind::HangUp;
      return true;
    }
    if (Decoder.Pending() && now >= nextTimeout) {
      Decoder.Timeout(now);
      nextTimeout = now + quirks::kEscTimeoutMs; // a paste waiting for its end: ask again later
      if (Decoder.Next(event)) return true;
    }
    if (deadline >= 0 && now >= deadline && polled) return false;
    int wait = -1;
    if (deadline >= 0) wait = static_cast<int>(deadline > now ? deadline - now : 0);
    if (Decoder.Pending()) {
      const int esc = static_cast<int>(nextTimeout > now ? nextTimeout - now : 0);
      if (wait < 0 || esc < wait) wait = esc;
    }
    pollfd fds[2] = {{gPipe[0], POLLIN, 0}, {Fd, POLLIN, 0}};
    const int nfds = Suspended ? 1 : 2;
    const int r = ::poll(fds, static_cast<nfds_t>(nfds), wait);
    polled = true;
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[0].revents & POLLIN) HandleWakeups();
    if (nfds == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      if (ReadInput()) nextTimeout = LastInputMs + quirks::kEscTimeoutMs;
    }
  }
}

void TTermBackend::RequestRows(int rows) {
  if (rows < 1 || rows > 9999 || Suspended) return;
  // xterm's window manipulation: resize the text area to rows x cols. Terminals that cannot
  // (tmux panes, most emulators by default) ignore it; a Resize event follows only if it took.
  std::string s = "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(ColsNow) + "t";
  WriteAll(s);
}

void TTermBackend::Suspend() {
  if (Suspended) return;
  Suspended = true;
  gWanted = 0;
  RestoreTerminal();
}

void TTermBackend::Shutdown() {
  Closed = true;
  Suspended = true;
  gWanted = 0;
  RestoreTerminal();
}

void TTermBackend::Resume() {
  if (!Suspended || Closed) return;
  Suspended = false;
  gWanted = 1;
  EnterTerminal();
  const int oldCols = ColsNow, oldRows = RowsNow;
  QuerySize();
  if (!Writer.Shown().Cells.empty()) WriteAll(Writer.Redraw());
  if (oldCols != ColsNow || oldRows != RowsNow) Writer.Invalidate();
  if (oldCols != ColsNow || oldRows != RowsNow) {
    TTermEvent e;
    e.What = TTermEvent::Kind::Resize;
    Local.push_back(e);
  }
}

} // namespace platform
