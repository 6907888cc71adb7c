// The emergency save: each modified grammar text arrives beside its file byte for byte, in the
// form of its file, the file itself untouched; and a hang-up ends the program after it.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Fixture.h"
#include "generator/OutputSink.h"
#include "platform/terminal/TermBackend.h"
#include "workbench/EmergencySave.h"

namespace bramol::test {
namespace {

using namespace platform;
using EmergencySaveTest = WorkbenchTest;

TEST_F(EmergencySaveTest, EachModifiedTextArrivesBesideItsFileInItsFileForm) {
  App();
  struct TCase {
    const char* Name;
    std::string File;  // the file as it is on disk
    std::string Typed; // typed at the start of the text
    std::string Saved; // what the .save file holds
  };
  const std::vector<TCase> cases = {
      {"UTF8.GRM", "prog = BEGIN END.\n", "\x82", "\xC3\xA9prog = BEGIN END.\n"},
      {"CRLF.GRM", "prog = BEGIN\r\nEND.\r\n", "x\r\n", "x\r\nprog = BEGIN\r\nEND.\r\n"},
      {"CP437.GRM", "'\x82' = E.\n", "y", "y'\x82' = E.\n"},
  };
  for (const TCase& c : cases) {
    TGrammarWindow* w = OpenFile(c.Name, c.File);
    ASSERT_NE(w, nullptr) << c.Name;
    w->Editor->InsertText(c.Typed, false);
  }
  OpenFile("SAME.GRM", "prog = BEGIN END.\n"); // not modified: not saved
  app->NewGrammar();
  Front()->Editor->InsertText("untitled one", false);
  Dir.Write("bramol-untitled-1.save", "older"); // taken: the next number is used

  const std::vector<TEmergencySaved> saved = EmergencySave(*TProgram::DeskTop);

  ASSERT_EQ(saved.size(), 4u);
  for (const TCase& c : cases) {
    EXPECT_EQ(ReadFile(Dir / (std::string(c.Name) + ".save")), c.Saved) << c.Name;
    EXPECT_EQ(ReadFile(Dir / c.Name), c.File) << c.Name;
  }
  EXPECT_FALSE(std::filesystem::exists(Dir / "SAME.GRM.save"));
  EXPECT_EQ(ReadFile(Dir / "bramol-untitled-2.save"), "untitled one");
  EXPECT_EQ(ReadFile(Dir / "bramol-untitled-1.save"), "older");
  const std::string report = EmergencySaveReport(saved);
  EXPECT_NE(report.find("bramol: unsaved text of " + (Dir / "CRLF.GRM") + " written to " +
                        (Dir / "CRLF.GRM.save") + "\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("bramol: unsaved text of Untitled written to " +
                        (Dir / "bramol-untitled-2.save") + "\n"),
            std::string::npos)
      << report;
}

// A directory that refuses the .save file even to root: it is gone.
void Remove(const std::string& dir) {
  std::filesystem::remove_all(dir);
}

TEST_F(EmergencySaveTest, ATextTheFilesDirectoryRefusesGoesToTheNextPlaceThatTakesIt) {
  struct TCase {
    const char* What;
    bool CurrentGone, HomeGone; // besides the file's own directory
    const char* Place;          // where the text lands, in Dir
  };
  const std::vector<TCase> cases = {
      {"the current directory", false, false, "cwd"},
      {"the home directory", true, false, "home"},
      {"the temporary directory", true, true, "tmp"},
  };
  for (const TCase& c : cases) {
    App();
    for (const char* d : {"cwd", "home", "tmp", "gone"})
      std::filesystem::create_directories(Dir / d);
    TInDir inCwd(Dir / "cwd");
    TEnvVar home("HOME", Dir / "home");
    TEnvVar tmp("TMPDIR", Dir / "tmp");
    const std::string file = Dir.Write("gone/A.GRM", "prog = BEGIN END.\n");
    app->OpenGrammarFile(file)->Editor->TypeChar('x');
    app->NewGrammar();
    Front()->Editor->TypeChar('u');
    Remove(Dir / "gone");
    if (c.CurrentGone) Remove(Dir / "cwd");
    if (c.HomeGone) Remove(Dir / "home");

    const std::vector<TEmergencySaved> saved = EmergencySave(*TProgram::DeskTop);

    ASSERT_EQ(saved.size(), 2u) << c.What;
    auto pathOf = [&](const std::string& name) {
      for (const TEmergencySaved& e : saved)
        if (e.Name == name) return e.SavePath;
      return std::string("(not saved)");
    };
    const std::string place = Dir / c.Place;
    EXPECT_EQ(pathOf(file), place + "/A.GRM.save") << c.What;
    EXPECT_EQ(ReadFile(place + "/A.GRM.save"), "xprog = BEGIN END.\n") << c.What;
    EXPECT_EQ(pathOf("Untitled"), place + "/bramol-untitled-1.save") << c.What;
    EXPECT_EQ(ReadFile(place + "/bramol-untitled-1.save"), "u") << c.What;
    const std::string report = EmergencySaveReport(saved);
    EXPECT_NE(
        report.find("bramol: unsaved text of " + file + " written to " + place + "/A.GRM.save\n"),
        std::string::npos)
        << report;
    for (const char* d : {"cwd", "home", "tmp"}) Remove(Dir / d);
  }
}

TEST_F(EmergencySaveTest, AnOlderSaveFileIsNeverReplaced) {
  App();
  const std::string file = Dir.Write("A.GRM", "prog = BEGIN END.\n");
  Dir.Write("A.GRM.save", "first");
  Dir.Write("A.GRM.save.1", "second");
  be->PushText("n"); // not the text of A.GRM.save.1, offered as it is newer than the file
  app->OpenGrammarFile(file)->Editor->TypeChar('x');
  const std::vector<TEmergencySaved> saved = EmergencySave(*TProgram::DeskTop);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].SavePath, file + ".save.2");
  EXPECT_EQ(ReadFile(file + ".save.2"), "xprog = BEGIN END.\n");
  EXPECT_EQ(ReadFile(file + ".save"), "first");
  EXPECT_EQ(ReadFile(file + ".save.1"), "second");
}

TEST_F(EmergencySaveTest, ATextNoPlaceTakesIsToldAndTheFileIsLeftAlone) {
  App();
  std::filesystem::create_directories(Dir / "cwd");
  TInDir inCwd(Dir / "cwd");
  TEnvVar home("HOME", Dir / "no-home");
  TEnvVar tmp("TMPDIR", Dir / "no-tmp");
  const std::string file = Dir.Write("ro/A.GRM", "prog = BEGIN END.\n");
  TGrammarWindow* w = app->OpenGrammarFile(file);
  w->Editor->TypeChar('x');
  // A read-only folder stops any other user; a folder that is gone stops root.
  const bool root = ::geteuid() == 0;
  if (root)
    Remove(Dir / "ro");
  else
    ::chmod((Dir / "ro").c_str(), 0555);
  Remove(Dir / "cwd");
  const std::vector<TEmergencySaved> saved = EmergencySave(*TProgram::DeskTop);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_FALSE(saved[0].Error.empty());
  EXPECT_EQ(saved[0].SavePath, "");
  EXPECT_NE(EmergencySaveReport(saved).find("bramol: unsaved text of " + file + " lost: "),
            std::string::npos);
  if (!root) {
    EXPECT_EQ(ReadFile(file), "prog = BEGIN END.\n");
  }
}

using EmergencySaveDeathTest = EmergencySaveTest;

TEST_F(EmergencySaveDeathTest, AHangUpSavesTellsAndEndsWithStatusOne) {
  const std::string file = Dir.Write("A.GRM", "prog = BEGIN END.\n");
  EXPECT_EXIT(
      {
        App();
        app->OpenGrammarFile(file);
        be->PushText("z");
        be->PushHangUp(SIGHUP);
        app->Run();
      },
      ::testing::ExitedWithCode(1), "bramol: unsaved text of .*A.GRM written to .*A.GRM.save");
  EXPECT_EQ(ReadFile(file + ".save"), "zprog = BEGIN END.\n");
  EXPECT_EQ(ReadFile(file), "prog = BEGIN END.\n");
}

TEST_F(EmergencySaveDeathTest, WithNothingModifiedAHangUpEndsAsTheSignalWould) {
  EXPECT_EXIT(
      {
        App();
        app->NewGrammar();
        be->PushHangUp(SIGTERM);
        app->Run();
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

TEST_F(EmergencySaveDeathTest, ADamagedSettingsFileIsToldAsAHangUpEndsTheProgram) {
  std::filesystem::create_directories(Private / "config/bramol");
  { std::ofstream(Private / "config/bramol/settings") << "output-style = library\n"; }
  EXPECT_EXIT(
      {
        App();
        be->PushHangUp(SIGINT);
        app->Run();
      },
      ::testing::KilledBySignal(SIGINT), "bramol: settings file .* ignored: line 1");
  const std::string file = Dir.Write("A.GRM", "prog = BEGIN END.\n");
  EXPECT_EXIT(
      {
        App();
        app->OpenGrammarFile(file);
        be->PushText("z");
        be->PushHangUp(SIGINT);
        app->Run();
      },
      ::testing::ExitedWithCode(1),
      "written to .*A.GRM.save\nbramol: settings file .* ignored: line 1");
}

// A second hang-up signal during a long generation ends the process at once, as the program
// sets it up: the unfinished output goes with it and the older output stays. The generation
// is a child on a terminal of its own, writing without end.
TEST_F(EmergencySaveTest, ASecondSignalDuringAGenerationTakesTheUnfinishedOutputWithIt) {
  const std::string output = Dir.Write("CALC.PAS", "older output\n");
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    TTermBackend backend;
    TTermBackend::SetLastWords(RemoveUnfinishedOutput);
    TFileSink sink(true);
    if (!sink.Open(output)) ::_exit(2);
    const std::string line(80, 'x');
    for (int i = 0; i < 10000; ++i) sink.Write(line + "\n");
    ::raise(SIGTERM); // the first: the program saves and ends, it would stop the generation
    for (int i = 0; i < 10000; ++i) sink.Write(line + "\n");
    ::raise(SIGTERM); // the second while it still writes
    ::_exit(3);
  }
  int status = -1;
  char buf[4096];
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) [[maybe_unused]]
      const ssize_t n = ::read(master, buf, sizeof buf);
  }
  ::close(master);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(Dir.Path))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"CALC.PAS"});
  EXPECT_EQ(ReadFile(output), "older output\n");
}

} // namespace
} // namespace bramol::test
