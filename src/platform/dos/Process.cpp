/*
 * Runs a child whose output and error output share one pipe, and hands what is read to the
 * caller's handler line by line. Start puts the object on a process-wide list, Poll first drains
 * the pipe until it closes and only then reaps the child, and reaping or destruction takes the
 * object off the list. A Pid above 0 marks a child not yet reaped. No thread or lock is used here:
 * the pipe is read only inside Poll, so the caller has to go on polling until it returns false or
 * call Stop.
 */
#include "platform/dos/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Ends the program and every process of its group: politely first, then for good.
void EndGroup(pid_t Pid, int& Status) {
  ::kill(-Pid, SIGTERM);
  // At most 100 naps of 10 ms, about a second, for the child to end after SIGTERM.
  for (int Tries = 0; Tries < 100; ++Tries) {
    const pid_t Done = ::waitpid(Pid, &Status, WNOHANG);
    // An error other than EINTR means there is no such child left to wait for, so it ends the loop
    // as a reaped child does.
    if (Done == Pid || (Done < 0 && errno != EINTR)) {
      ::kill(-Pid, SIGKILL); // what it started, should any of it linger
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-Pid, SIGKILL);
  // SIGKILL cannot be ignored, so this wait may block; it collects the child so that no zombie
  // stays behind.
  while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
}

// Follows the shell's convention: a child ended by SIGTERM, signal 15, gives 143.
int StatusOf(int Status) {
  if (WIFEXITED(Status)) return WEXITSTATUS(Status);
  if (WIFSIGNALED(Status)) return 128 + WTERMSIG(Status);
  return -1;
}

// The children that run, for StopRunningProcesses.
std::vector<TProcess*>& RunningChildren() {
  // The list holds bare pointers and owns nothing, so an object has to leave it before it is
  // destroyed.
  static std::vector<TProcess*> Children;
  return Children;
}

void Forget(TProcess* Child) {
  auto& Children = RunningChildren();
  Children.erase(std::remove(Children.begin(), Children.end(), Child), Children.end());
}

} // namespace

// ---- TLineSplitter ----

void TLineSplitter::Add(const char* Data, std::size_t Size, const TLineHandler& OnLine) {
  // Pending lives on between calls, so a line cut in two by the reads is joined again.
  for (std::size_t I = 0; I < Size; ++I) {
    if (Data[I] == '\n') {
      Emit(OnLine);
    } else {
      Pending += Data[I];
      if (Pending.size() >= MaxLine) Emit(OnLine);
    }
  }
}

void TLineSplitter::Finish(const TLineHandler& OnLine) {
  if (!Pending.empty()) Emit(OnLine);
}

void TLineSplitter::Emit(const TLineHandler& OnLine) {
  // The CR may have come in an earlier read than its LF, so it is taken off here rather than in
  // Add.
  if (!Pending.empty() && Pending.back() == '\r') Pending.pop_back();
  // The handler gets a view of Pending, which is cleared right after: it has to copy what it wants
  // to keep.
  if (OnLine) OnLine(Pending);
  Pending.clear();
}

// ---- TProcess ----

TProcess::~TProcess() {
  // Stop would hand the unfinished line to OnLine; here it is dropped, so the destructor does not
  // call the handler.
  if (Running()) {
    int Status = 0;
    EndGroup(Pid, Status);
    Forget(this);
  }
  if (Output >= 0) ::close(Output);
}

bool TProcess::Start(const std::vector<std::string>& Argv, TLineHandler Handler) {
  if (Running()) {
    Why = "already running";
    return false;
  }
  OnLine = std::move(Handler);
  WasStopped = false;
  ExitStatus = -1;
  Why.clear();
  if (Argv.empty()) {
    Why = "no program";
    return false;
  }
  int Fds[2];
  // Close-on-exec keeps both ends out of other children; the copies made as 1 and 2 below do not
  // carry the flag.
  if (::pipe2(Fds, O_CLOEXEC) != 0) {
    Why = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attr;
  ::posix_spawn_file_actions_init(&Actions);
  ::posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&Actions, Fds[1], 1);
  ::posix_spawn_file_actions_adddup2(&Actions, Fds[1], 2);
  // Nothing else of this program's: not the terminal, nor a file it holds (a child that lingers
  // would keep it open).
  ::posix_spawn_file_actions_addclosefrom_np(&Actions, 3);
  ::posix_spawnattr_init(&Attr);
  // A group of its own, so that Stop ends what it starts too; default signals, none blocked.
  ::posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETSIGDEF);
  ::posix_spawnattr_setpgroup(&Attr, 0);
  sigset_t None, Defaults;
  sigemptyset(&None);
  ::posix_spawnattr_setsigmask(&Attr, &None);
  sigemptyset(&Defaults);
  // An ignored signal stays ignored across exec, unlike a handled one, so these are reset by name.
  for (int Signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGXFSZ})
    sigaddset(&Defaults, Signal);
  ::posix_spawnattr_setsigdefault(&Attr, &Defaults);

  // The pointers lead into Argv's own strings, which have to stay unchanged until the spawn; a
  // null pointer ends the list.
  std::vector<char*> Args;
  for (const std::string& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
  Args.push_back(nullptr);
  pid_t Child = 0;
  // posix_spawn returns the error number itself and does not search PATH. The write end is closed
  // right after it, since read would not report the end of the output while this program held that
  // end open.
  const int Spawned = ::posix_spawn(&Child, Argv[0].c_str(), &Actions, &Attr, Args.data(), environ);
  ::posix_spawn_file_actions_destroy(&Actions);
  ::posix_spawnattr_destroy(&Attr);
  ::close(Fds[1]);
  if (Spawned != 0) {
    ::close(Fds[0]);
    Why = std::strerror(Spawned);
    return false;
  }
  Pid = Child;
  Output = Fds[0];
  RunningChildren().push_back(this);
  return true;
}

bool TProcess::Poll(int TimeoutMs) {
  if (!Running()) return false;
  // As long as the pipe is open the child is not reaped, even if it has exited, so its last lines
  // are not lost. A process it started that still holds the pipe prolongs this phase.
  if (Output >= 0) {
    pollfd P{Output, POLLIN, 0};
    const int Ready = ::poll(&P, 1, TimeoutMs);
    if (Ready > 0) {
      char Buf[4096];
      // A closed pipe also wakes poll; read then gives 0, and the next call goes on to the waitpid
      // below.
      const ssize_t N = ::read(Output, Buf, sizeof Buf);
      if (N > 0)
        Lines.Add(Buf, static_cast<std::size_t>(N), OnLine);
      else if (N == 0 || (errno != EINTR && errno != EAGAIN))
        CloseOutput();
    }
    return true;
  }
  int Status = 0;
  const pid_t Done = ::waitpid(Pid, &Status, WNOHANG);
  if (Done == Pid || (Done < 0 && errno != EINTR)) {
    Reaped(Status);
    return false;
  }
  // Naps of at most 10 ms notice the child's end soon, even when the caller allows a longer wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(std::min(TimeoutMs, 10)));
  return true;
}

void TProcess::Stop() {
  if (!Running()) return;
  int Status = 0;
  // Output still unread in the pipe is given up; CloseOutput hands on only the partial line
  // already taken in.
  EndGroup(Pid, Status);
  WasStopped = true;
  CloseOutput();
  Reaped(Status);
}

void TProcess::CloseOutput() {
  if (Output < 0) return;
  ::close(Output);
  Output = -1;
  Lines.Finish(OnLine);
}

void TProcess::Reaped(int WaitStatus) {
  Pid = 0;
  ExitStatus = StatusOf(WaitStatus);
  Forget(this);
}

void StopRunningProcesses() {
  // Stop takes the child off the list by way of Reaped and Forget, so the loop has to walk a copy.
  const std::vector<TProcess*> Children = RunningChildren();
  for (TProcess* Child : Children) Child->Stop();
}

// ---- Running a program to its end ----

TProcessResult RunProcess(const std::vector<std::string>& Argv,
                          const std::function<void(std::string_view)>& OnLine,
                          const std::function<bool()>& ShouldStop) {
  TProcessResult Result;
  TProcess Child;
  if (!Child.Start(Argv, OnLine)) {
    Result.Reason = Child.Reason();
    return Result;
  }
  Result.Started = true;
  // Whatever ends the wait (an exception of OnLine or ShouldStop), the child does not outlive it.
  while (Child.Poll(30))
    if (ShouldStop && ShouldStop()) Child.Stop();
  // Poll has returned false by now, so the child is reaped and its status is final.
  Result.Stopped = Child.Stopped();
  Result.Status = Child.Status();
  return Result;
}

} // namespace platform
