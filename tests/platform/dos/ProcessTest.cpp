// The process runner with real children (/bin/sh -c): their output, their exit status, a poll
// that lets the caller work meanwhile, and a stop that ends what they started too.
#include "platform/dos/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A child of the shell, its lines kept.
struct TShellChild {
  explicit TShellChild(const std::string& Script) {
    Started = Child.Start({"/bin/sh", "-c", Script},
                          [this](std::string_view Line) { Lines.emplace_back(Line); });
  }
  // Polls until it has ended (a test that hangs here fails by its timeout).
  void RunOut() {
    while (Child.Poll(30)) {
    }
  }
  TProcess Child;
  std::vector<std::string> Lines;
  bool Started = false;
};

// Whether a process has gone (or is a zombie left for its new parent to reap); waits a while
// for it, as a process ended by a signal may take a moment to go.
bool Gone(pid_t Pid) {
  auto GoneNow = [&] {
    if (::kill(Pid, 0) != 0) return true;
    std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string Text((std::istreambuf_iterator<char>(Stat)), std::istreambuf_iterator<char>());
    const std::size_t Paren = Text.rfind(')');
    return Paren != std::string::npos && Text.substr(Paren + 2, 1) == "Z";
  };
  for (int i = 0; i < 200 && !GoneNow(); ++i) ::usleep(10000);
  return GoneNow();
}

TEST(Process, TheExitStatusOrTheSignalThatEndedIt) {
  struct {
    const char* Script;
    int Status;
  } const Cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"exit 255", 255},
      {"kill -TERM $$", 128 + SIGTERM},
      {"kill -KILL $$", 128 + SIGKILL},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Script);
    TShellChild Shell(c.Script);
    ASSERT_TRUE(Shell.Started) << Shell.Child.Reason();
    EXPECT_TRUE(Shell.Child.Running());
    EXPECT_EQ(Shell.Child.Status(), -1);
    Shell.RunOut();
    EXPECT_FALSE(Shell.Child.Running());
    EXPECT_FALSE(Shell.Child.Stopped());
    EXPECT_EQ(Shell.Child.Status(), c.Status);
    EXPECT_FALSE(Shell.Child.Poll(0)); // an ended child stays ended
  }
}

TEST(Process, OutputAndErrorOutputComeAsOneStreamOfLines) {
  TShellChild Shell("echo one; echo two >&2; printf 'three\\r\\n\\nfive'");
  Shell.RunOut();
  EXPECT_EQ(Shell.Lines, (std::vector<std::string>{"one", "two", "three", "", "five"}));
  EXPECT_EQ(Shell.Child.Status(), 0);
}

TEST(Process, APollLetsTheCallerWorkWhileTheChildRuns) {
  // The child waits for a file that only the caller makes, once it has read the child's first
  // line: the runner must hand that line on while the child still runs.
  const fs::path Go = fs::temp_directory_path() / ("bramol-go-" + std::to_string(::getpid()));
  fs::remove(Go);
  TShellChild Shell("echo ready; while [ ! -e '" + Go.string() + "' ]; do sleep 0.01; done; " +
                    "echo done");
  ASSERT_TRUE(Shell.Started);
  while (Shell.Lines.empty()) ASSERT_TRUE(Shell.Child.Poll(10));
  EXPECT_TRUE(Shell.Child.Running());
  std::ofstream(Go.string()).put('x');
  Shell.RunOut();
  fs::remove(Go);
  EXPECT_EQ(Shell.Lines, (std::vector<std::string>{"ready", "done"}));
  EXPECT_EQ(Shell.Child.Status(), 0);
}

TEST(Process, StopEndsTheChildAndWhatItStarted) {
  // The shell starts a sleeper, says its number, and writes half a line.
  TShellChild Shell("sleep 60 & echo $!; printf half; wait; echo never");
  while (Shell.Lines.empty()) ASSERT_TRUE(Shell.Child.Poll(30));
  const pid_t Sleeper = std::stoi(Shell.Lines[0]);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Shell.Child.Poll(30)); // "half" read meanwhile
  Shell.Child.Stop();
  EXPECT_FALSE(Shell.Child.Running());
  EXPECT_TRUE(Shell.Child.Stopped());
  EXPECT_EQ(Shell.Child.Status(), 128 + SIGTERM);
  EXPECT_TRUE(Gone(Sleeper)) << "the sleeper " << Sleeper << " still runs";
  // What was read of the last line is handed on; nothing after the stop.
  EXPECT_EQ(Shell.Lines, (std::vector<std::string>{Shell.Lines[0], "half"}));
  Shell.Child.Stop(); // a second stop does nothing
  EXPECT_EQ(Shell.Child.Status(), 128 + SIGTERM);
}

TEST(Process, AChildThatIgnoresTheRequestIsEndedForGood) {
  TShellChild Shell("trap '' TERM; echo $$; while :; do sleep 0.05; done");
  while (Shell.Lines.empty()) ASSERT_TRUE(Shell.Child.Poll(30));
  Shell.Child.Stop();
  EXPECT_EQ(Shell.Child.Status(), 128 + SIGKILL);
  EXPECT_TRUE(Gone(std::stoi(Shell.Lines[0])));
}

TEST(Process, NoChildOutlivesItsRunnerOrAHangUp) {
  pid_t Left = 0;
  {
    TShellChild Shell("echo $$; exec sleep 60");
    while (Shell.Lines.empty()) ASSERT_TRUE(Shell.Child.Poll(30));
    Left = std::stoi(Shell.Lines[0]);
  }
  EXPECT_TRUE(Gone(Left)) << "a runner gone left its child running";

  // Every child that runs, as a program about to end stops them.
  TShellChild One("echo $$; exec sleep 60"), Two("echo $$; exec sleep 60"), Done("exit 0");
  while (One.Lines.empty() || Two.Lines.empty()) {
    One.Child.Poll(10);
    Two.Child.Poll(10);
  }
  Done.RunOut();
  StopRunningProcesses();
  for (TShellChild* Shell : {&One, &Two}) {
    EXPECT_FALSE(Shell->Child.Running());
    EXPECT_TRUE(Shell->Child.Stopped());
    EXPECT_TRUE(Gone(std::stoi(Shell->Lines[0])));
  }
  EXPECT_FALSE(Done.Child.Stopped());
  EXPECT_EQ(Done.Child.Status(), 0);
}

TEST(Process, TheChildGetsNoFileButItsOutputAndNoInput) {
  // A file the runner's program holds open, without close-on-exec: not the child's.
  const int Held = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(Held, 3);
  const std::string Fd = std::to_string(Held);
  TShellChild Shell("[ -e /proc/$$/fd/" + Fd + " ] && echo held || echo not held; " +
                    "read line && echo input || echo no input");
  Shell.RunOut();
  ::close(Held);
  EXPECT_EQ(Shell.Lines, (std::vector<std::string>{"not held", "no input"}));
}

TEST(Process, WhatCannotBeStartedSaysWhy) {
  const fs::path Plain = fs::temp_directory_path() / ("bramol-plain-" + std::to_string(::getpid()));
  std::ofstream(Plain.string()) << "#!/bin/sh\nexit 0\n"; // not executable
  for (const std::vector<std::string>& Argv :
       {std::vector<std::string>{}, {"/nonexistent/program"}, {Plain.string()}}) {
    SCOPED_TRACE(Argv.empty() ? "no program" : Argv[0]);
    TProcess Child;
    EXPECT_FALSE(Child.Start(Argv, nullptr));
    EXPECT_FALSE(Child.Reason().empty());
    EXPECT_FALSE(Child.Running());
    EXPECT_FALSE(Child.Poll(0));
    EXPECT_EQ(Child.Status(), -1);
  }
  fs::remove(Plain);
}

TEST(Process, RunProcessStopsWhenAskedAndHandsOnEachLine) {
  std::vector<std::string> Lines;
  int Asked = 0;
  const TProcessResult r = RunProcess(
      {"/bin/sh", "-c", "echo first; exec sleep 60"},
      [&](std::string_view l) { Lines.emplace_back(l); },
      [&] { return ++Asked > 1 && !Lines.empty(); });
  EXPECT_TRUE(r.Started);
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 128 + SIGTERM);
  EXPECT_EQ(Lines, std::vector<std::string>{"first"});
}

} // namespace
