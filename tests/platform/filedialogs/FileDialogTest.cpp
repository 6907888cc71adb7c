/*
 * Drives the file dialog with queued input on a headless screen and checks what it lists, which
 * names it accepts and what it hands back. The script given to Exec queues keys, text and Then
 * callbacks, so a check inside Then sees the state left by the events queued ahead of it, while
 * checks after Exec look at the result code and the name buffer. That buffer goes in as the
 * starting name and comes out as a full path once a name is accepted; cancelling leaves it alone.
 * Relative names start from the root of a directory tree, which is also the current directory, and
 * browsing must not change the latter.
 */
#include <cstring>

#include "Fixture.h"
#include "Tree.h"
#include "platform/filedialogs/FileDialogs.h"

using namespace platform;
using namespace platform::test;

namespace {

class FileDialogTest : public DialogTest {
protected:
  // Ownership leaves with the returned pointer, while dlg keeps a plain one for the callbacks. Use
  // dlg only while the dialog is running; the next Make replaces it.
  std::unique_ptr<TFileDialog> Make(std::uint16_t options = fdOpenButton | fdOKButton,
                                    const std::string& title = "Open Grammar File") {
    // The closing 1 is the history list, the same one that HistoryStr(1, 0) reads after a run.
    auto d = std::make_unique<TFileDialog>("*.GRM", title, "Grammar File Name", options, 1);
    dlg = d.get();
    return d;
  }
  // Clears the input line, types a text and presses Enter.
  void Type(const std::string& text) {
    // This only queues input, so nothing has changed yet when it returns; a check on the effect
    // belongs in a later Then.
    TypeOver(text);
    be->PushKey(kbEnter);
  }
  // Clicks twice on a text shown in the list, the second click a double one.
  void DoubleClick(const std::string& text) { DoubleClickOn(*dlg->FileList, text); }
  TTree tree;
  TFileDialog* dlg = nullptr;
  // Both input and output of a run, with one byte more than the longest path for the terminating
  // zero. A test that runs several dialogs finds the previous result here unless it resets the
  // buffer.
  char name[TFileDialog::MaxPathLen + 1] = "*.GRM";
};

} // namespace

TEST_F(FileDialogTest, ListsMatchingFilesDirectoriesAndInfo) {
  App();
  const std::uint16_t result = Exec(Make(), name, [&] {
    be->Then([&] {
      EXPECT_TRUE(be->Find(" Open Grammar File "));
      EXPECT_TRUE(be->Find("Grammar File Name"));
      // The wildcard *.GRM ignores letter case, so calc.grm and Mixed.Grm are listed too.
      // Directories are listed whatever the wildcard says.
      for (const char* n :
           {"CALC.GRM", "calc.grm", "dangling.grm", "Mixed.Grm", "other/", "sub/", "Zeta/", "../"})
        EXPECT_TRUE(be->Find(n)) << n;
      EXPECT_FALSE(be->Find("notes.txt"));
      EXPECT_FALSE(be->Find(".hidden"));
      for (const char* b : {" Open ", " OK ", " Cancel "}) EXPECT_TRUE(be->Find(b)) << b;
      EXPECT_FALSE(be->Find("Replace"));
      EXPECT_TRUE(be->Find(tree.Root + "/*.GRM"));
      // The first entry is described while the input line keeps the wildcard.
      const std::string info = RowWith("Mar 5, 2024");
      EXPECT_NE(info.find("CALC.GRM "), std::string::npos) << info;
      EXPECT_NE(info.find(" 7  Mar 5, 2024   2:07pm"), std::string::npos) << info;
      EXPECT_EQ(dlg->FileName->Data, "*.GRM");
    });
    be->PushKey(kbTab);  // into the list
    be->PushKey(kbDown); // calc.grm
    be->Then([&] {
      EXPECT_EQ(dlg->FileName->Data, "calc.grm");
      const std::string info = RowWith("Mar 5, 2024");
      EXPECT_NE(info.find("calc.grm "), std::string::npos) << info;
      EXPECT_NE(info.find(" 3  Mar 5, 2024   2:07pm"), std::string::npos) << info;
    });
    be->PushKey(kbDown);
    be->Then(
        [&] { EXPECT_NE(RowWith("cannot be examined").find("dangling.grm "), std::string::npos); });
    // From dangling.grm the four steps pass Mixed.Grm, other/ and sub/ and stop on Zeta/. A file
    // added to the tree that matches the wildcard would shift this count.
    for (int i = 0; i < 4; ++i) be->PushKey(kbDown); // the directories follow the files
    be->Then([&] {
      // A focused directory appears in the input line with the wildcard behind it, so accepting
      // that text lists the directory instead of returning it as a file.
      EXPECT_EQ(dlg->FileName->Data, "Zeta/*.GRM");
      EXPECT_NE(RowWith(" Directory  ").find("Zeta/ "), std::string::npos);
    });
    // Back to the first entry, CALC.GRM, then one down to calc.grm, which Enter accepts.
    be->PushKey(kbCtrlPgUp);
    be->PushKey(kbDown);
    be->PushKey(kbEnter);
  });
  EXPECT_EQ(result, cmFileOpen);
  EXPECT_EQ(std::string(name), tree.Path("calc.grm"));
}

// A terminal made small and then large again gives the dialog its whole layout back: the info
// pane takes its full width again, and its line shows all it showed before.
TEST_F(FileDialogTest, TheLayoutComesBackWhenTheTerminalGrowsAgain) {
  App();
  std::string before;
  const std::uint16_t result = Exec(Make(), name, [&] {
    be->Then([&] {
      EXPECT_EQ(dlg->InfoPane->Size.x, 50);
      // Taken while the dialog runs and compared after the second resize, so the string has to
      // live outside both callbacks.
      before = RowWith("Mar 5, 2024");
    });
    be->PushResizeStep(30, 12);
    // The pane is normally 50 wide in a dialog of 52, so a screen of 30 columns forces it to
    // shrink. Without this check the test could pass with a resize that did nothing.
    be->Then([&] { EXPECT_LE(dlg->InfoPane->Size.x, 30); });
    be->PushResizeStep(80, 25);
    be->Then([&] {
      EXPECT_EQ(dlg->Size, (TPoint{52, 20}));
      EXPECT_EQ(dlg->InfoPane->Size, (TPoint{50, 2}));
      EXPECT_EQ(dlg->FileList->Size, (TPoint{31, 10}));
      EXPECT_EQ(dlg->FileName->Size, (TPoint{32, 1}));
      EXPECT_EQ(RowWith("Mar 5, 2024"), before);
    });
    be->PushKey(kbEsc);
  });
  EXPECT_EQ(result, cmCancel);
}

TEST_F(FileDialogTest, TypedDirectoriesAndWildcardsChangeTheList) {
  App();
  const std::uint16_t result = Exec(Make(), name, [&] {
    // An existing directory wins over completing the name with the wildcard's extension: this
    // enters sub and does not return sub.GRM.
    Type("sub");
    be->Then([&] {
      EXPECT_EQ(dlg->Directory, tree.Path("sub"));
      EXPECT_EQ(dlg->WildCard, "*.GRM");
      EXPECT_EQ(dlg->FileName->Data, "*.GRM");
      EXPECT_TRUE(be->Find("inner.grm"));
      EXPECT_TRUE(be->Find("deep/"));
      EXPECT_FALSE(be->Find("calc.grm"));
      EXPECT_TRUE(be->Find(tree.Path("sub") + "/*.GRM"));
    });
    // Resolved against the directory the dialog shows, so from sub the two dots lead back to the
    // root of the tree.
    Type("../*.TXT");
    be->Then([&] {
      EXPECT_EQ(dlg->Directory, tree.Root);
      EXPECT_EQ(dlg->WildCard, "*.TXT");
      EXPECT_TRUE(be->Find("notes.txt"));
      EXPECT_FALSE(be->Find("calc.grm"));
    });
    Type("nodir/*.GRM");
    be->Then([&] { EXPECT_TRUE(be->Find("No such directory")); });
    be->PushKey(kbEnter); // closes the message
    // A refused entry changes neither part: the *.GRM typed with the bad directory is dropped as
    // well, and *.TXT stays.
    be->Then([&] {
      EXPECT_EQ(dlg->Directory, tree.Root);
      EXPECT_EQ(dlg->WildCard, "*.TXT");
    });
    Type(tree.Path("other") + "/");
    be->Then([&] {
      EXPECT_EQ(dlg->Directory, tree.Path("other"));
      EXPECT_FALSE(be->Find("far.grm")); // still *.TXT
    });
    Type("*.grm");
    be->Then([&] { EXPECT_TRUE(be->Find("far.grm")); });
    be->PushKey(kbEsc);
  });
  EXPECT_EQ(result, cmCancel);
  EXPECT_STREQ(name, "*.GRM");
  EXPECT_EQ(TTree::Cwd(), tree.Root);
}

TEST_F(FileDialogTest, EnterAndDoubleClickEnterDirectoriesAndTheCwdStays) {
  App();
  const std::uint16_t result = Exec(Make(), name, [&] {
    be->PushKey(kbTab);
    be->PushText("su"); // typing in the list finds the entry
    be->Then([&] { EXPECT_EQ(dlg->FileName->Data, "sub/*.GRM"); });
    be->PushKey(kbEnter);
    be->Then([&] {
      EXPECT_EQ(dlg->Directory, tree.Path("sub"));
      // Because the focus stays in the list, the input line shows the first entry of the new
      // directory. After a directory typed in the input line it shows the wildcard instead.
      EXPECT_EQ(dlg->Current, dlg->FileList); // the list keeps the focus
      EXPECT_EQ(dlg->FileName->Data, "inner.grm");
      // Called inside the callback because the text to click must already be on the screen, and
      // ../ of sub is there only after the Enter before.
      DoubleClick("../");
    });
    be->Then([&] {
      EXPECT_EQ(dlg->Directory, tree.Root);
      DoubleClick("other/");
    });
    be->Then([&] {
      EXPECT_EQ(dlg->Directory, tree.Path("other"));
      EXPECT_EQ(dlg->FileName->Data, "far.grm");
      DoubleClick("far.grm");
    });
  });
  EXPECT_EQ(result, cmFileOpen);
  EXPECT_EQ(std::string(name), tree.Path("other/far.grm"));
  EXPECT_EQ(TTree::Cwd(), tree.Root);
}

TEST_F(FileDialogTest, TheResultIsTheFullPath) {
  App();
  // A typed name without an extension gets the wildcard's, then is matched against the disk
  // ignoring case. So "mixed" becomes mixed.GRM and finds the single Mixed.Grm, while "calc"
  // becomes calc.GRM, fits both CALC.GRM and calc.grm, and is kept as typed.
  struct Case {
    std::string typed, path;
  } cases[] = {
      {"calc.grm", "calc.grm"},
      {"CALC.GRM", "CALC.GRM"},
      {"mixed", "Mixed.Grm"},     // the wildcard's extension, the letter case as it exists
      {"MIXED.GRM", "Mixed.Grm"}, // one name in other case
      {"calc", "calc.GRM"},       // two names that differ only in case: taken as typed
      {"new", "new.GRM"},         // a new file
      {"sub/inner", "sub/inner.grm"},
      {"./other/../other/far.grm", "other/far.grm"},
      {tree.Path("sub/deep") + "/x.grm", "sub/deep/x.grm"},
      {std::string(200, 'n') + ".grm", std::string(200, 'n') + ".grm"}, // no length limit of old
  };
  for (const Case& c : cases) {
    // The run before left a full path in the buffer; each case starts from the wildcard again.
    std::strcpy(name, "*.GRM");
    const std::uint16_t result = Exec(Make(), name, [&] { Type(c.typed); });
    EXPECT_EQ(result, cmFileOpen) << c.typed;
    EXPECT_EQ(std::string(name), tree.Path(c.path)) << c.typed;
  }
  EXPECT_EQ(TTree::Cwd(), tree.Root);
  EXPECT_EQ(HistoryStr(1, 0), cases[std::size(cases) - 1].typed); // typed names are remembered
}

TEST_F(FileDialogTest, BadNamesAreRefusedWithAMessage) {
  App();
  // The cases fail for different reasons: a missing directory, a wildcard in the directory part,
  // and an entry that is listed but cannot be opened as a file.
  struct Case {
    std::string typed, message;
  } cases[] = {
      {"nodir/x.grm", "No such directory"},
      {"no*dir/x.grm", "Wildcards are only allowed"},
      {"dangling.grm", "Not a file"},
  };
  for (const Case& c : cases) {
    std::strcpy(name, "*.GRM");
    const std::uint16_t result = Exec(Make(), name, [&] {
      Type(c.typed);
      be->Then([&] { EXPECT_TRUE(be->Find(c.message)) << c.typed; });
      be->PushKey(kbEnter); // the message box goes, the dialog stays
      be->Then([&] { EXPECT_FALSE(be->Find(c.message)) << c.typed; });
      be->PushKey(kbEsc);
    });
    EXPECT_EQ(result, cmCancel) << c.typed;
    EXPECT_STREQ(name, "*.GRM");
  }
}

TEST_F(FileDialogTest, OptionsChooseTheButtons) {
  App();
  // Each case gives the button flags, texts that must and must not be on the screen, the key to
  // press and the expected result. Cancel has no flag and appears even with fdOKButton alone. The
  // fourth case has empty lists because it repeats the third's buttons and tests only the Clear
  // key.
  struct Case {
    std::uint16_t options;
    std::vector<std::string> shown, absent;
    TKeyCode key;
    std::uint16_t result;
  } cases[] = {
      {fdOKButton, {" OK ", " Cancel "}, {"Open", "Replace", "Clear", "Help"}, kbAltK, cmOK},
      {fdOpenButton | fdHelpButton, {" Open ", " Help "}, {" OK ", "Replace"}, kbAltO, cmFileOpen},
      {fdReplaceButton | fdClearButton, {" Replace ", " Clear "}, {"Open"}, kbAltR, cmFileReplace},
      {fdReplaceButton | fdClearButton, {}, {}, kbAltC, cmFileClear},
      {fdOKButton | fdOpenButton | fdReplaceButton | fdClearButton | fdHelpButton,
       {" Open ", " OK ", " Replace ", " Clear ", " Help ", " Cancel "},
       {},
       kbEsc,
       cmCancel},
  };
  for (const Case& c : cases) {
    std::strcpy(name, "calc.grm");
    // The title must not contain a button's name: with the default "Open Grammar File", the cases
    // that expect no "Open" on the screen would fail.
    const std::uint16_t result = Exec(Make(c.options, "Pick"), name, [&] {
      be->Then([&] {
        for (const auto& s : c.shown) EXPECT_TRUE(be->Find(s)) << s;
        for (const auto& s : c.absent) EXPECT_FALSE(be->Find(s)) << s;
      });
      be->PushKey(c.key);
    });
    EXPECT_EQ(result, c.result) << c.options;
    // Cancel leaves the bare "calc.grm" in the buffer, so there is no full path to compare.
    if (c.result != cmCancel) {
      EXPECT_EQ(std::string(name), tree.Path("calc.grm"));
    }
  }
}

TEST_F(FileDialogTest, NoLoadDirWaitsForTheData) {
  TFileDialog d("sub/*.GRM", "Open", "~N~ame", fdOpenButton | fdNoLoadDir, 1);
  EXPECT_EQ(d.Directory, tree.Path("sub")); // a directory given with the wildcard
  // Nothing is read from the disk by the constructor with fdNoLoadDir; the first SetData fills the
  // list.
  EXPECT_EQ(d.FileList->Range, 0);
  d.SetData("inner.grm");
  EXPECT_EQ(d.FileList->Range, 3); // inner.grm, deep/, ../
  EXPECT_EQ(d.GetFileName(), tree.Path("sub/inner.grm"));
  // Relative to sub, where the dialog stands, and not to the current directory, which is already
  // the root of the tree.
  d.SetData("../*.TXT");
  EXPECT_EQ(d.Directory, tree.Root);
  EXPECT_EQ(d.FileName->Data, "*.TXT");
  ASSERT_EQ(d.FileList->Range, 5); // notes.txt, other/, sub/, Zeta/, ../
  EXPECT_EQ(d.FileList->Rec(0)->Name, "notes.txt");
  std::vector<char> data(d.DataSize());
  // Set directly, as if typed; GetData then joins it with the directory reached above.
  d.FileName->Data = "notes.txt";
  d.GetData(data.data());
  EXPECT_EQ(std::string(data.data()), tree.Path("notes.txt"));
}

// In code page 437 é is 0x82 and É is 0x90, while on disk they are the UTF-8 pairs C3 A9 and C3
// 89. The screen and the input line use the first form, the returned path the second.
TEST_F(FileDialogTest, UtfEightNamesAreShownInCodePage437AndChosenAsOnDisk) {
  tree.Write("r\xC3\xA9gle.grm", "x");                    // "régle.grm" in UTF-8
  tree.Write("raw-\xE9.grm", "x");                        // not UTF-8: shown and kept byte for byte
  fs::create_directories(tree.Path("\xC3\x89t\xC3\xA9")); // "Été"
  App();
  std::uint16_t result = Exec(Make(), name, [&] {
    be->Then([&] {
      EXPECT_TRUE(be->Find("r\x82gle.grm"));
      EXPECT_TRUE(be->Find("raw-\xE9.grm"));
      EXPECT_TRUE(be->Find("\x90t\x82/"));
    });
    Type("R\x82GLE"); // the letter case and the extension as on disk
  });
  EXPECT_EQ(result, cmFileOpen);
  EXPECT_EQ(std::string(name), tree.Path("r\xC3\xA9gle.grm"));

  result = Exec(Make(), name, [&] {
    Type("\x90t\x82");
    be->Then([&] { EXPECT_EQ(dlg->Directory, tree.Path("\xC3\x89t\xC3\xA9")); });
    Type("n\x82o.grm"); // a new name is written in UTF-8
  });
  EXPECT_EQ(std::string(name), tree.Path("\xC3\x89t\xC3\xA9/n\xC3\xA9o.grm"));

  // The buffer still holds the path of the new file from the run before, yet the typed name is
  // looked up in the root of the tree. The lone byte E9 must come back unchanged, not turned into
  // a UTF-8 pair.
  result = Exec(Make(), name, [&] { Type("raw-\xE9.grm"); });
  EXPECT_EQ(std::string(name), tree.Path("raw-\xE9.grm"));

  TChDirDialog dirs(cdNormal, 1);
  bool shown = false;
  // The text carries line-drawing characters before the name, so it is searched, not compared. The
  // flag becomes true only if the entry shown in code page 437 still has its UTF-8 path.
  for (const auto& e : dirs.DirList->Entries())
    if (e.Text.find("\x90t\x82") != std::string::npos)
      shown = e.Path == tree.Path("\xC3\x89t\xC3\xA9");
  EXPECT_TRUE(shown);
}
