// The emergency save: each modified grammar text arrives beside its file byte for byte, in the
// form of its file, the file itself untouched; and a hang-up ends the program after it.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "Fixture.h"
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

TEST_F(EmergencySaveTest, ASaveThatCannotBeWrittenIsToldAndTheFileIsLeftAlone) {
  App();
  const std::string file = Dir.Write("ro/A.GRM", "prog = BEGIN END.\n");
  TGrammarWindow* w = app->OpenGrammarFile(file);
  w->Editor->TypeChar('x');
  // A read-only folder stops any other user; a folder where the .save file would go stops root.
  std::filesystem::create_directory(file + ".save");
  ::chmod((Dir / "ro").c_str(), 0555);
  const std::vector<TEmergencySaved> saved = EmergencySave(*TProgram::DeskTop);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_FALSE(saved[0].Error.empty());
  EXPECT_NE(EmergencySaveReport(saved).find("bramol: unsaved text of " + file + " lost: "),
            std::string::npos);
  EXPECT_EQ(ReadFile(file), "prog = BEGIN END.\n");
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

} // namespace
} // namespace bramol::test
