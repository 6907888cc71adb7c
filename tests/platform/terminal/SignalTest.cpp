// The signals of the real backend, each in a child process on a terminal of its own (a pseudo
// terminal): the signals that ask the program to end come as a HangUp event and stay pending
// until it ends; a second one ends the process at once after the last words; SIGXFSZ is
// ignored, so that a file beyond `ulimit -f` fails to be written instead of killing the program.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../../support/TempDir.h"
#include "platform/terminal/TermBackend.h"

using namespace platform;

namespace {

// Runs body in a child whose controlling terminal is a new pseudo terminal; the child ends with
// the status body returns (or as a signal ends it). Returns the child's wait status. The
// parent reads what the child draws, so that the child never waits on a full terminal.
int OnTerminal(const std::function<int()>& body) {
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return -1;
  if (pid == 0) {
    int code = 100;
    try {
      code = body();
    } catch (...) {
      code = 101;
    }
    std::fflush(nullptr);
    ::_exit(code);
  }
  int status = -1;
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0 && ::read(master, buf, sizeof buf) > 0) continue;
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) break;
  }
  ::close(master);
  return status;
}

// The signal that ended the child, or 0; its exit status, or -1.
int SignalOf(int status) {
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}
int ExitOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TermSignalTest, AskingSignalsComeAsAHangUpAndStayPending) {
  for (const int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    const int status = OnTerminal([sig] {
      TTermBackend backend;
      if (backend.HangUpPending() != 0) return 2;
      ::raise(sig);
      TTermEvent e;
      for (int i = 0; i < 20 && e.What != TTermEvent::Kind::HangUp; ++i) backend.GetEvent(e, 100);
      if (e.What != TTermEvent::Kind::HangUp) return 3;
      if (e.Signal != sig) return 4;
      return backend.HangUpPending() == sig ? 0 : 5;
    });
    EXPECT_EQ(SignalOf(status), 0) << strsignal(sig) << " ended the process";
    EXPECT_EQ(ExitOf(status), 0) << strsignal(sig);
  }
}

// The file the last words remove, in static storage as a signal handler needs it.
char gUnfinished[512];
void RemoveUnfinished() {
  ::unlink(gUnfinished);
}

TEST(TermSignalTest, ASecondOneEndsTheProcessAtOnceAfterTheLastWords) {
  const test::TTempDir dir("bramol-unfinished-");
  const std::string file = dir / "unfinished";
  std::snprintf(gUnfinished, sizeof gUnfinished, "%s", file.c_str());
  for (const int sig : {SIGTERM, SIGINT}) {
    ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
    const int status = OnTerminal([sig] {
      TTermBackend backend;
      TTermBackend::SetLastWords(RemoveUnfinished);
      ::raise(sig); // pending: the program would save now
      ::raise(sig); // while it still works on it
      return 0;
    });
    EXPECT_EQ(SignalOf(status), sig) << strsignal(sig);
    struct stat st;
    EXPECT_NE(::stat(file.c_str(), &st), 0)
        << "the unfinished file stayed after " << strsignal(sig);
  }
}

TEST(TermSignalTest, AFileBeyondTheSizeLimitFailsToBeWrittenInsteadOfEndingTheProcess) {
  const test::TTempDir dir("bramol-fsize-");
  const std::string file = dir / "big";
  const int status = OnTerminal([&file] {
    TTermBackend backend;
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const int fd = ::open(file.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    if (fd < 0) return 3;
    const std::string bytes(8192, 'x');
    ssize_t w = ::write(fd, bytes.data(), bytes.size()); // cut at the limit
    if (w == 4096) w = ::write(fd, bytes.data(), bytes.size());
    const int err = errno;
    ::close(fd);
    return w < 0 && err == EFBIG ? 0 : 4;
  });
  EXPECT_EQ(SignalOf(status), 0) << "ended by " << strsignal(SignalOf(status));
  EXPECT_EQ(ExitOf(status), 0);
}

} // namespace
