// The settings kept between runs: the output style, the video mode and the recent files, in a
// text file under XDG_CONFIG_HOME; written when one changes, read at the next start; a damaged
// or unreadable file is ignored and told, never a crash; the recent files in the File menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Fixture.h"
#include "platform/views/Menus.h"
#include "workbench/Commands.h"
#include "workbench/Settings.h"

namespace bramol::test {
namespace {

using namespace platform;

class SettingsTest : public WorkbenchTest {
protected:
  std::string File() const { return Private / "config/bramol/settings"; }
  // The entries of the File menu below Exit: "" for a line.
  std::vector<std::string> BelowExit() const {
    std::vector<std::string> names;
    for (TMenuItem* sub = TProgram::MenuBar->Menu->Items.get(); sub; sub = sub->Next.get()) {
      if (sub->Name != "~F~ile") continue;
      TMenuItem* i = sub->SubMenu->Items.get();
      while (i && i->Command != cmQuit) i = i->Next.get();
      for (i = i ? i->Next.get() : nullptr; i; i = i->Next.get()) names.push_back(i->Name);
    }
    return names;
  }
  void Command(std::uint16_t command) {
    TEvent e;
    e.What = evCommand;
    e.Message.Command = command;
    app->HandleEvent(e);
  }
};

TEST_F(SettingsTest, WhereTheyLive) {
  struct TCase {
    std::optional<std::string> Xdg, Home;
    std::string Path;
  };
  const std::vector<TCase> cases = {
      {"/x/conf", "/h", "/x/conf/bramol/settings"},
      {"/x/conf/", "/h", "/x/conf/bramol/settings"},
      {std::nullopt, "/h", "/h/.config/bramol/settings"},
      {"", "/h", "/h/.config/bramol/settings"},
      {"relative", "/h", "/h/.config/bramol/settings"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const TCase& c : cases) {
    TEnvVar xdg("XDG_CONFIG_HOME", c.Xdg), home("HOME", c.Home);
    EXPECT_EQ(SettingsPath(), c.Path) << c.Xdg.value_or("(unset)");
  }
}

TEST_F(SettingsTest, WrittenAndReadBackAsText) {
  TSettings s;
  s.OutputStyle = 1;
  s.CompleteParser = true;
  s.Font8x8 = true;
  s.AddRecent("/a/CALC.GRM");
  s.AddRecent("/b/W.GRM");
  std::string reason;
  ASSERT_TRUE(WriteSettings(File(), s, reason)) << reason;
  const std::string text = ReadFile(File());
  EXPECT_NE(text.find("\noutput-style = unit\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ncomplete = yes\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nvideo-mode = 43\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nrecent = /b/W.GRM\nrecent = /a/CALC.GRM\n"), std::string::npos) << text;
  TSettings back;
  ASSERT_TRUE(ReadSettings(File(), back, reason)) << reason;
  EXPECT_EQ(back.OutputStyle, 1);
  EXPECT_TRUE(back.CompleteParser);
  EXPECT_EQ(back.Font8x8, std::optional<bool>(true));
  EXPECT_EQ(back.Recent, (std::vector<std::string>{"/b/W.GRM", "/a/CALC.GRM"}));
  // Off, the default, writes no line: the file is as it was before the option.
  s.CompleteParser = false;
  ASSERT_TRUE(WriteSettings(File(), s, reason)) << reason;
  EXPECT_EQ(ReadFile(File()).find("complete"), std::string::npos);

  // What a person may write: blanks, comments, keys of another version, 50 for the 8x8 font.
  Dir.Write("mine", "# mine\n\n  output-style=program  \nvideo-mode = 50\ncolour = blue\n"
                    "recent = /x/A.GRM\r\ncomplete = no\n");
  ASSERT_TRUE(ReadSettings(Dir / "mine", back, reason)) << reason;
  EXPECT_EQ(back.OutputStyle, 0);
  EXPECT_FALSE(back.CompleteParser);
  EXPECT_EQ(back.Font8x8, std::optional<bool>(true));
  EXPECT_EQ(back.Recent, std::vector<std::string>{"/x/A.GRM"});
  // No file: the defaults, nothing to tell.
  ASSERT_TRUE(ReadSettings(Dir / "none", back, reason));
  EXPECT_EQ(back.OutputStyle, 0);
  EXPECT_FALSE(back.Font8x8);
  EXPECT_TRUE(back.Recent.empty());
}

TEST_F(SettingsTest, TheRecentListKeepsTheLastEightOpenedTheLastFirst) {
  TSettings s;
  for (char c = 'A'; c <= 'J'; ++c) s.AddRecent(std::string("/d/") + c + ".GRM");
  s.AddRecent("/d/E.GRM");
  EXPECT_EQ(s.Recent, (std::vector<std::string>{"/d/E.GRM", "/d/J.GRM", "/d/I.GRM", "/d/H.GRM",
                                                "/d/G.GRM", "/d/F.GRM", "/d/D.GRM", "/d/C.GRM"}));
}

TEST_F(SettingsTest, TheWorkbenchKeepsEachChangeForTheNextRun) {
  App();
  EXPECT_FALSE(std::filesystem::exists(File())); // nothing changed yet
  be->PushKey(kbAltG);
  be->PushText("o");
  be->PushKey(kbDown); // as Unit
  be->PushKey(kbEnter);
  be->PushKey(kbAltO);
  be->PushText("v"); // the 8-by-8 font
  Run();
  OpenFile("CALC.GRM", CalcGrammar);
  EXPECT_EQ(app->SettingsProblem(), "");
  const std::string text = ReadFile(File());
  EXPECT_NE(text.find("output-style = unit"), std::string::npos) << text;
  EXPECT_NE(text.find("video-mode = 43"), std::string::npos) << text;
  EXPECT_NE(text.find("recent = " + (Dir / "CALC.GRM")), std::string::npos) << text;

  app.reset();
  ResetGenerationState();
  App(80, 25);
  EXPECT_EQ(GenState().OutputStyle, 1);
  EXPECT_TRUE(app->Font8x8());
  EXPECT_EQ(be->LastRequestedRows(), 50);
  be->Then([&] { EXPECT_EQ(TProgram::Application->Size.y, 50); });
  Run();
  EXPECT_EQ(BelowExit(), (std::vector<std::string>{"", "~1~ CALC.GRM"}));
}

TEST_F(SettingsTest, ADamagedOrUnreadableFileIsIgnoredAndToldOnce) {
  struct TCase {
    const char* What;
    std::string Text;
    const char* Reason;
  };
  const std::vector<TCase> cases = {
      {"a line without =", "output-style = unit\njunk\n", "line 2: no \"key = value\""},
      {"a bad style", "output-style = library\n", "line 1: output-style is program or unit"},
      {"a bad video mode", "video-mode = 30\n", "line 1: video-mode is 25 or 43"},
      {"a bad complete", "complete = 1\n", "line 1: complete is yes or no"},
      {"a path that is not full", "recent = CALC.GRM\n", "line 1: recent is a full path"},
      {"binary", std::string("output-style = unit\n\0\x01", 22), "it is not text"},
      {"too large", std::string(70000, '#'), "file too large"},
  };
  for (const TCase& c : cases) {
    std::filesystem::remove_all(Private / "config");
    Dir.Write("x", "");
    std::filesystem::create_directories(Private / "config/bramol");
    { std::ofstream(File(), std::ios::binary) << c.Text; }
    TSettings s;
    std::string reason;
    EXPECT_FALSE(ReadSettings(File(), s, reason)) << c.What;
    EXPECT_EQ(s.OutputStyle, 0) << c.What;
    EXPECT_NE(reason.find("settings file " + File() + " ignored: "), std::string::npos) << reason;
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << c.What << ": " << reason;

    // The workbench starts with the defaults, tells it at the end, and leaves the file for
    // its owner to mend: a change is not written over it.
    App();
    EXPECT_EQ(GenState().OutputStyle, 0) << c.What;
    EXPECT_EQ(app->SettingsProblem(), reason) << c.What;
    OpenFile("CALC.GRM", CalcGrammar);
    EXPECT_EQ(ReadFile(File()), c.Text) << c.What;
    EXPECT_EQ(BelowExit(), (std::vector<std::string>{"", "~1~ CALC.GRM"})) << c.What;
  }
}

TEST_F(SettingsTest, AFileThatCannotBeReadOrWrittenIsToldAndTheRunGoesOn) {
  // A directory where the file should be: it can be neither read nor replaced.
  std::filesystem::create_directories(File());
  App();
  EXPECT_NE(app->SettingsProblem().find("settings file " + File() + " ignored: Is a directory"),
            std::string::npos)
      << app->SettingsProblem();
  OpenFile("CALC.GRM", CalcGrammar);
  EXPECT_EQ(BelowExit(), (std::vector<std::string>{"", "~1~ CALC.GRM"}));
  std::filesystem::remove(File());

  // A directory that may not be written: nothing to read, the first write fails.
  if (::geteuid() != 0) {
    std::filesystem::create_directories(Private / "config/bramol");
    ::chmod((Private / "config/bramol").c_str(), 0500);
    App();
    OpenFile("A.GRM", CalcGrammar);
    OpenFile("B.GRM", CalcGrammar);
    EXPECT_NE(app->SettingsProblem().find("settings file " + File() + " not written: "),
              std::string::npos)
        << app->SettingsProblem();
    ::chmod((Private / "config/bramol").c_str(), 0700);
    // A file without read permission.
    Dir.Write("x", "");
    { std::ofstream(File()) << "output-style = unit\n"; }
    ::chmod(File().c_str(), 0000);
    App();
    EXPECT_EQ(GenState().OutputStyle, 0);
    EXPECT_NE(app->SettingsProblem().find(" ignored: Permission denied"), std::string::npos)
        << app->SettingsProblem();
  }
}

TEST_F(SettingsTest, TheRecentFilesAreTheLastEntriesOfTheFileMenu) {
  App();
  EXPECT_EQ(BelowExit(), std::vector<std::string>{}); // none yet: not even the line
  OpenFile("A.GRM", CalcGrammar);
  OpenFile("sub/A.GRM", CalcGrammar);
  OpenFile("B~1.GRM", CalcGrammar);
  EXPECT_EQ(BelowExit(), (std::vector<std::string>{"", "~1~ B-1.GRM", "~2~ " + (Dir / "sub/A.GRM"),
                                                   "~3~ " + (Dir / "A.GRM")}));
  // The menu draws them.
  be->PushKey(kbAltF);
  be->Then([&] {
    EXPECT_TRUE(Shows("1 B-1.GRM"));
    EXPECT_TRUE(Shows("2 " + (Dir / "sub/A.GRM")));
  });
  be->PushKey(kbEsc);
  Run();

  // Choosing one opens it as Open does (the window that shows it comes to the front) and
  // puts it first.
  TView::Destroy(Front());
  Command(cmRecentFile + 2);
  ASSERT_NE(Front(), nullptr);
  EXPECT_EQ(Front()->Editor->FileName, Dir / "A.GRM");
  EXPECT_EQ(BelowExit()[1], "~1~ " + (Dir / "A.GRM"));

  // A file that is gone: a box says so and it leaves the list.
  std::filesystem::remove(Dir / "sub/A.GRM");
  be->Then([&] { EXPECT_TRUE(Shows("is no longer there")); });
  be->PushKey(kbEnter);
  const int windows = Windows();
  Command(cmRecentFile + 2);
  EXPECT_EQ(Windows(), windows);
  EXPECT_EQ(BelowExit(), (std::vector<std::string>{"", "~1~ A.GRM", "~2~ B-1.GRM"}));
  EXPECT_EQ(ReadFile(File()).find("sub/A.GRM"), std::string::npos);
}

TEST_F(SettingsTest, TheMenuNamesAreTheFileNamesButForNamesThatAreTheSame) {
  EXPECT_EQ(RecentMenuNames({"/a/X.GRM", "/b/X.GRM", "/c/Y.GRM"}),
            (std::vector<std::string>{"/a/X.GRM", "/b/X.GRM", "Y.GRM"}));
  const std::string deep = "/" + std::string(50, 'd') + "/X.GRM";
  EXPECT_EQ(RecentMenuNames({deep, "/X.GRM"})[0], "..." + deep.substr(deep.size() - 37));
}

} // namespace
} // namespace bramol::test
