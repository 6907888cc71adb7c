// A small full-screen program on the real terminal backend: a frame, a title, and every
// decoded event echoed as a line. Esc quits, F2 asks for 25/50 lines, '!' runs a shell command
// between Suspend and Resume, 'T' calls std::terminate, '<' and '>' grow and shrink a prefix of
// the help line (its tail moves right and left). Used by the end-to-end test and for trying
// terminals by hand.
//
// A hang-up (SIGHUP, SIGTERM, the terminal gone) gives the terminal back, prints
// "termdemo: hang-up N" and ends as the signal would (exit status 1 when the input ended).
//
//   bramol_termdemo [--delay MS] [--pidfile PATH] [--slow-hangup] [--own-group]
//     --delay MS      wait MS milliseconds after taking the terminal, before the first draw
//                     (keys typed meanwhile must still arrive)
//     --pidfile PATH  write the process id there (for tests that send signals)
//     --slow-hangup   after a hang-up, show "saving after hang-up N" and take 20 s before
//                     ending, as a program saving its work would (a second signal must end it)
//     --own-group     run in a process group of its own, in the foreground, with this process
//                     waiting as its parent: a job-control shell's setting, where SIGTSTP really
//                     stops (a group without such a parent is orphaned and the kernel discards it)

#include "platform/terminal/EventText.h"

#include "platform/terminal/Keys.h"
#include "platform/terminal/TermBackend.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <thread>

#include <csignal>

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace platform;

void Put(TScreenBuffer& s, int x, int y, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int cx = x + static_cast<int>(i);
    if (cx < 0 || cx >= s.Cols || y < 0 || y >= s.Rows) continue;
    s.At(cx, y) = {static_cast<std::uint8_t>(text[i]), attr};
  }
}

void Draw(TScreenBuffer& s, int cols, int rows, long events, const std::deque<std::string>& log,
          const std::string& prefix) {
  s.Resize(cols, rows);
  const std::uint8_t frame = 0x1F, title = 0x1E, body = 0x07;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      std::uint8_t ch = ' ';
      const bool top = y == 0, bottom = y == rows - 1, left = x == 0, right = x == cols - 1;
      if ((top || bottom) && (left || right)) {
        ch = top ? (left ? 0xC9 : 0xBB) : (left ? 0xC8 : 0xBC); // ╔ ╗ ╚ ╝
      } else if (top || bottom) {
        ch = 0xCD; // ═
      } else if (left || right) {
        ch = 0xBA; // ║
      }
      s.At(x, y) = {ch, (top || bottom || left || right) ? frame : body};
    }
  }
  Put(s, 2, 0, " \xF0 BRAMOL terminal demo ", title); // ≡
  Put(s, 2, 1,
      "ready  size " + std::to_string(cols) + "x" + std::to_string(rows) + "  events " +
          std::to_string(events),
      body);
  Put(s, 2, 2, prefix + "Esc quits  F2 25/50 lines  ! shell  caf\x82 \xB0\xB1\xB2\xDB", 0x0A);
  int y = 3;
  for (const std::string& line : log) Put(s, 2, y++, line, body);
  s.CursorVisible = true;
  s.CursorInsert = true;
  s.CursorX = 2;
  s.CursorY = y < rows - 1 ? y : rows - 2;
}

// Ends the process as the signal would by default; exit status 1 for 0 (the input ended).
[[noreturn]] void EndAs(int signal) {
  if (signal > 0) {
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
  }
  std::_Exit(signal > 0 ? 128 + signal : 1);
}

// Forks; the child goes on in a foreground process group of its own while this process waits
// for it and then ends the way it ended.
void RunInOwnGroup() {
  std::signal(SIGTTOU, SIG_IGN); // to take the terminal's foreground back from a background group
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    ::setpgid(0, 0);
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    std::signal(SIGTTOU, SIG_DFL);
    return;
  }
  ::setpgid(child, child);
  ::tcsetpgrp(STDIN_FILENO, child);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
  if (WIFSIGNALED(status)) EndAs(WTERMSIG(status));
  std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

} // namespace

int main(int argc, char** argv) {
  int delayMs = 0;
  const char* pidfile = nullptr;
  bool slowHangUp = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--delay") == 0 && i + 1 < argc) {
      delayMs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--pidfile") == 0 && i + 1 < argc) {
      pidfile = argv[++i];
    } else if (std::strcmp(argv[i], "--slow-hangup") == 0) {
      slowHangUp = true;
    } else if (std::strcmp(argv[i], "--own-group") == 0) {
      RunInOwnGroup();
    } else {
      std::fprintf(stderr,
                   "usage: %s [--delay MS] [--pidfile PATH] [--slow-hangup] [--own-group]\n",
                   argv[0]);
      return 2;
    }
  }
  try {
    TTermBackend term;
    if (pidfile != nullptr) {
      if (FILE* f = std::fopen(pidfile, "w")) {
        std::fprintf(f, "%ld\n", static_cast<long>(::getpid()));
        std::fclose(f);
      }
    }
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));

    std::deque<std::string> log;
    std::string prefix;
    long events = 0;
    TScreenBuffer screen;
    for (;;) {
      Draw(screen, term.Cols(), term.Rows(), events, log, prefix);
      term.Flush(screen);
      TTermEvent e;
      if (!term.GetEvent(e, -1)) continue;
      if (e.What == TTermEvent::Kind::HangUp) {
        if (slowHangUp) {
          log.push_back("saving after hang-up " + std::to_string(e.Signal));
          Draw(screen, term.Cols(), term.Rows(), events, log, prefix);
          term.Flush(screen);
          std::this_thread::sleep_for(std::chrono::seconds(20));
        }
        term.Shutdown();
        std::printf("termdemo: hang-up %d\n", e.Signal);
        std::fflush(stdout);
        EndAs(e.Signal);
      }
      if (e.What == TTermEvent::Kind::Key && e.KeyCode == kbEsc) break;
      if (e.What == TTermEvent::Kind::Key && e.KeyCode == kbF2) {
        term.RequestRows(term.Rows() == 25 ? 50 : 25);
      }
      if (e.What == TTermEvent::Kind::Key && e.KeyCode == KeyCodeForChar('T')) {
        std::terminate(); // the terminate handler must give the terminal back
      }
      if (e.What == TTermEvent::Kind::Key && e.KeyCode == KeyCodeForChar('<')) prefix += '<';
      if (e.What == TTermEvent::Kind::Key && e.KeyCode == KeyCodeForChar('>') && !prefix.empty())
        prefix.pop_back();
      if (e.What == TTermEvent::Kind::Key && e.KeyCode == KeyCodeForChar('!')) {
        term.Suspend();
        [[maybe_unused]] const int rc = std::system("echo SHELL-RAN; sleep 0.3");
        term.Resume();
      }
      ++events;
      std::string line = "#" + std::to_string(events) + " " + DescribeEvent(e);
      if (e.What == TTermEvent::Kind::Resize) {
        line += " " + std::to_string(term.Cols()) + "x" + std::to_string(term.Rows());
      }
      log.push_back(line);
      const std::size_t keep = term.Rows() > 5 ? static_cast<std::size_t>(term.Rows() - 5) : 1;
      while (log.size() > keep) log.pop_front();
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "termdemo: %s\n", ex.what());
    return 1;
  }
  return 0;
}
