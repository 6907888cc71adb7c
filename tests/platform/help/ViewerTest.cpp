// The help window driven headless: cross-references selected and followed, going back, the
// colours from the application palette's entries 128 to 135, Esc, and F1 in an application.

#include <gtest/gtest.h>

#include "Fixture.h"

namespace platform::test {
namespace {

const char* const kTopics = ".topic Start=100 : Start\n"
                            "Go to [[Second]] or to [[the third|Third]].\n"
                            ".topic Second=200 : Second\n"
                            "This is the second topic. Back to [[Start]].\n"
                            ".topic Third : Third\n"
                            "  third topic, kept as written\n";

class HelpWindowTest : public HelpViewTest {
protected:
  // Runs a help window on the context modally; returns how it ended.
  std::uint16_t RunHelp(std::uint16_t context) {
    auto file = std::make_unique<THelpFile>(std::make_unique<TDosStream>(
        dir.Write("ZIRERIRO.HLP", CompileOrFail(kTopics)), stOpenRead));
    EXPECT_TRUE(file->Valid());
    window = std::make_unique<THelpWindow>(std::move(file), context);
    return app->ExecView(window.get());
  }
  TTempDir dir;
  std::unique_ptr<THelpWindow> window;
};

TEST_F(HelpWindowTest, FollowsCrossReferencesAndGoesBack) {
  App();
  // Tab selects the second reference, Enter follows it; Alt+F1 comes back with it selected.
  be->PushKey(kbTab);
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_TRUE(be->Find("third topic, kept as written"));
    EXPECT_TRUE(be->Find("Help - Third"));
  });
  be->PushKey(kbAltF1);
  be->Then([&] {
    EXPECT_TRUE(be->Find("Help - Start"));
    TPoint third = Where("the third"), second = Where("Second");
    EXPECT_EQ(be->AttrAt(third.x, third.y), 0x1E);   // selected cross-reference, entry 135
    EXPECT_EQ(be->AttrAt(second.x, second.y), 0x3E); // cross-reference, entry 134
    EXPECT_EQ(window->Viewer->Selected, 2);
  });
  // Shift+Tab goes to the first reference; Enter follows it; its own reference leads back.
  be->PushKey(kbShiftTab);
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_TRUE(be->Find("This is the second topic."));
    EXPECT_EQ(window->Viewer->Topic->Number(), 1);
  });
  be->PushKey(kbEnter); // "Start", the only reference, is selected
  be->Then([&] { EXPECT_TRUE(be->Find("Help - Start")); });
  be->PushKey(kbAltF1);
  be->PushKey(kbAltF1);
  be->Then([&] {
    EXPECT_TRUE(be->Find("Help - Start"));
    EXPECT_FALSE(window->Viewer->CanGoBack());
  });
  be->PushKey(kbAltF1); // nothing further back: stays
  be->PushKey(kbEsc);
  EXPECT_EQ(RunHelp(100), cmCancel);
  EXPECT_EQ(window->Viewer->Topic->Number(), 0);
}

TEST_F(HelpWindowTest, ClickOnACrossReferenceFollowsIt) {
  App();
  be->Then([&] {
    TPoint p = Where("the third");
    be->PushClick(p.x + 2, p.y);
    be->Then([&] {
      EXPECT_TRUE(be->Find("third topic, kept as written"));
      // A click on plain text follows nothing.
      TPoint t = Where("third topic");
      be->PushClick(t.x, t.y);
      be->Then([&] { EXPECT_TRUE(be->Find("Help - Third")); });
      be->PushKey(kbEsc);
    });
  });
  EXPECT_EQ(RunHelp(100), cmCancel);
}

TEST_F(HelpWindowTest, ColoursComeFromApplicationEntries128To135) {
  App();
  be->Then([&] {
    TPoint title = Where("Help - Start");
    EXPECT_EQ(be->AttrAt(title.x, title.y), 0x3F); // active frame, entry 129
    TPoint text = Where("Go to");
    EXPECT_EQ(be->AttrAt(text.x, text.y), 0x30); // normal text, entry 133
    TPoint first = Where("Second");
    EXPECT_EQ(be->AttrAt(first.x, first.y), 0x1E); // the first reference starts selected
    be->PushKey(kbEsc);
  });
  RunHelp(100);
  EXPECT_EQ(AppColorWithHelp().size(), 135u);
  EXPECT_EQ(AppColorWithHelp().substr(127), palettes::HelpColor);
}

TEST_F(HelpWindowTest, UnknownContextShowsATopicSayingSo) {
  App();
  be->Then([&] {
    EXPECT_TRUE(be->Find("No help is available for this item"));
    be->PushKey(kbTab); // no references: nothing happens
    be->PushKey(kbEnter);
    be->PushKey(kbEsc);
  });
  EXPECT_EQ(RunHelp(4242), cmCancel);
  EXPECT_EQ(window->Viewer->Selected, 0);
}

TEST_F(HelpWindowTest, F1OpensTheTopicOfTheHighlightedMenuItemOrSaysTheFileIsMissing) {
  auto& a = App();
  TTempDir elsewhere;
  TInDir in(elsewhere.Path);
  a.ProgramPathForHelp = dir / "bin/prog";
  // No help file anywhere: the message box, then everything goes on.
  be->PushKey(kbF1);
  be->Then([&] { EXPECT_TRUE(be->Find("Could not open help file.")); });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_FALSE(be->Find("Could not open help file."));
    // Installed beside the program's directory: found there.
    dir.Write("share/bramol/ZIRERIRO.HLP", CompileOrFail(".topic 0xFF02 : Open\nOpens a file.\n"));
  });
  // F10 opens the menu bar, Enter the File menu, Down highlights Open (hcOpen); F1 asks.
  be->PushKey(kbF10);
  be->PushKey(kbEnter);
  be->PushKey(kbDown);
  be->PushKey(kbF1);
  be->Then([&] {
    EXPECT_TRUE(be->Find("Opens a file."));
    be->PushKey(kbF1); // no second help window
    be->Then([&] { EXPECT_EQ(a.HelpRequests, 2); });
    be->PushKey(kbEsc);
  });
  be->PushKey(kbEsc);
  be->PushKey(kbEsc);
  be->PushKey(kbAltX);
  a.Run();
  EXPECT_EQ(a.HelpRequests, 2);
}

TEST(FindHelpFile, LooksInTheCurrentDirectoryThenBesideTheProgramThenItsDataDirectory) {
  TTempDir cwd, root;
  TInDir in(cwd.Path);
  const std::string program = root / "bin/bramol";
  EXPECT_EQ(FindHelpFile("ZIRERIRO.HLP", program), "");
  std::string shared = root.Write("share/bramol/ZIRERIRO.HLP", "x");
  EXPECT_EQ(FindHelpFile("ZIRERIRO.HLP", program), shared);
  std::string beside = root.Write("bin/ZIRERIRO.HLP", "x");
  EXPECT_EQ(FindHelpFile("ZIRERIRO.HLP", program), beside);
  std::filesystem::create_directory(cwd / "sub");
  std::string here = cwd.Write("ZIRERIRO.HLP", "x");
  EXPECT_EQ(FindHelpFile("ZIRERIRO.HLP", program), FExpand("ZIRERIRO.HLP"));
  EXPECT_EQ(FindHelpFile("ZIRERIRO.HLP", ""), FExpand("ZIRERIRO.HLP"));
  EXPECT_EQ(FindHelpFile("sub", ""), ""); // a directory is no help file
  EXPECT_EQ(FindHelpFile("", program), "");
  (void)here;
}

} // namespace
} // namespace platform::test
