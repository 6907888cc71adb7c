// The text an emergency save left is offered when its grammar file is opened again: Yes opens
// it under the file's own name, modified, and the .save file goes once it is saved; No opens the
// file and keeps the .save file. An older .save file is not offered.

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "Fixture.h"
#include "platform/editor/EditorDialogs.h"
#include "workbench/EmergencySave.h"

namespace bramol::test {
namespace {

using namespace platform;

class RecoveryTest : public WorkbenchTest {
protected:
  // Gives a file a time of its own, seconds after a fixed moment.
  static void SetTime(const std::string& path, int seconds) {
    const timespec t[2] = {{1798000000 + seconds, 0}, {1798000000 + seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), t, 0), 0) << path;
  }
  // The question for a .save file, what the screen shows of it.
  std::string QuestionShown(std::string_view saveName) {
    return std::string(saveName) + " holds unsaved text";
  }
  // Opens the file answering the question with the key; the question that came, or "".
  std::string OpenAnswering(const std::string& file, std::string_view key) {
    std::string asked;
    be->Then([&] {
      for (int y = 0; y < be->Rows(); ++y)
        if (be->RowText(y).find("holds unsaved text") != std::string::npos) asked = be->RowText(y);
    });
    be->PushText(key);
    opened = app->OpenGrammarFile(file);
    return asked;
  }
  void Command(std::uint16_t command) {
    TEvent e;
    e.What = evCommand;
    e.Message.Command = command;
    app->HandleEvent(e);
  }
  TGrammarWindow* opened = nullptr;
};

TEST_F(RecoveryTest, YesOpensTheSavedTextUnderTheFilesNameAndItsSaveTakesTheSaveFileAway) {
  App();
  EditorDialog = StdEditorDialog;
  const std::string file = Dir.Write("CALC.GRM", "prog = BEGIN END.\n");
  // The .save file holds CR LF line ends: the text is written back so.
  const std::string save = Dir.Write("CALC.GRM.save", "prog = BEGIN stat END.\r\nstat = X.\r\n");
  SetTime(file, 0);
  SetTime(save, 60);

  const std::string asked = OpenAnswering(file, "y");

  EXPECT_NE(asked.find(QuestionShown("CALC.GRM.save")), std::string::npos) << asked;
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Editor->FileName, file);
  EXPECT_EQ(opened->Editor->Text(), "prog = BEGIN stat END.\r\nstat = X.\r\n");
  EXPECT_TRUE(opened->Editor->Modified);
  EXPECT_EQ(ReadFile(file), "prog = BEGIN END.\n"); // nothing written yet
  EXPECT_TRUE(std::filesystem::exists(save));

  Command(cmSave);

  EXPECT_FALSE(opened->Editor->Modified);
  EXPECT_EQ(ReadFile(file), "prog = BEGIN stat END.\r\nstat = X.\r\n");
  EXPECT_FALSE(std::filesystem::exists(save));
}

TEST_F(RecoveryTest, NoOpensTheFileAsItIsAndKeepsTheSaveFile) {
  App();
  const std::string file = Dir.Write("CALC.GRM", "prog = BEGIN END.\n");
  const std::string save = Dir.Write("CALC.GRM.save", "saved text\n");
  SetTime(file, 0);
  SetTime(save, 60);

  EXPECT_NE(OpenAnswering(file, "n"), "");

  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Editor->Text(), "prog = BEGIN END.\r\n");
  EXPECT_FALSE(opened->Editor->Modified);
  opened->Editor->TypeChar('x');
  Command(cmSave);
  EXPECT_EQ(ReadFile(save), "saved text\n");
}

TEST_F(RecoveryTest, TheNewestSaveFileIsOfferedAndOnlyOneNewerThanTheFile) {
  struct TCase {
    const char* What;
    int FileTime;     // -1: the file is gone
    const char* Save; // the one offered, or "" for no question
  };
  const std::vector<TCase> cases = {
      {"all newer", 0, "CALC.GRM.save.2"},
      {"the file newer than all", 500, ""},
      {"the file newer than the newest but one", 150, "CALC.GRM.save.2"},
      {"the file gone", -1, "CALC.GRM.save.2"},
  };
  for (const TCase& c : cases) {
    App();
    const std::string file = Dir / "CALC.GRM";
    if (c.FileTime >= 0) SetTime(Dir.Write("CALC.GRM", "on disk\n"), c.FileTime);
    SetTime(Dir.Write("CALC.GRM.save", "first\n"), 100);
    SetTime(Dir.Write("CALC.GRM.save.2", "third\n"), 200);
    SetTime(Dir.Write("CALC.GRM.save.1", "second\n"), 120);
    Dir.Write("CALC.GRM.saved", "not one of them\n");
    SetTime(Dir / "CALC.GRM.saved", 900);
    EXPECT_EQ(FindSaveFile(file), *c.Save ? Dir / c.Save : "") << c.What;
    if (*c.Save) {
      EXPECT_NE(OpenAnswering(file, "y").find(QuestionShown(c.Save)), std::string::npos) << c.What;
      EXPECT_EQ(opened->Editor->Text(), "third\r\n") << c.What;
    } else {
      // No question: the script has nothing for one, and a box would end it.
      opened = app->OpenGrammarFile(file);
      EXPECT_EQ(opened->Editor->Text(), "on disk\r\n") << c.What;
    }
    std::filesystem::remove_all(Dir.Path);
    std::filesystem::create_directories(Dir.Path);
  }
}

TEST_F(RecoveryTest, TheQuestionNamesTheSaveFileAndItsLocalTime) {
  const std::string save = Dir.Write("CALC.GRM.save", "x");
  SetTime(save, 0);
  const time_t seconds = 1798000000;
  struct tm local {};
  ::localtime_r(&seconds, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
  EXPECT_EQ(SaveFileQuestion(save),
            "CALC.GRM.save holds unsaved text from " + std::string(when) + ". Open it?");
}

TEST_F(RecoveryTest, ClosingTheTakenBackTextUnsavedKeepsTheSaveFile) {
  App();
  const std::string file = Dir.Write("CALC.GRM", "prog = BEGIN END.\n");
  const std::string save = Dir.Write("CALC.GRM.save", "saved text\n");
  SetTime(file, 0);
  SetTime(save, 60);
  OpenAnswering(file, "y");
  ASSERT_NE(opened, nullptr);
  TView::Destroy(opened); // as Close all does, without a question
  Command(cmNew);
  EXPECT_EQ(ReadFile(save), "saved text\n");
  EXPECT_EQ(ReadFile(file), "prog = BEGIN END.\n");
}

} // namespace
} // namespace bramol::test
