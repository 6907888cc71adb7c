#include "Fixture.h"
#include "Tree.h"
#include "platform/filedialogs/FileDialogs.h"

using namespace platform;
using namespace platform::test;

namespace {

class ChDirDialogTest : public DialogTest {
protected:
  std::unique_ptr<TChDirDialog> Make(std::uint16_t options = cdNormal) {
    auto d = std::make_unique<TChDirDialog>(options, 1);
    dlg = d.get();
    return d;
  }
  // Clicks twice on a text shown in the list, the second click a double one.
  void DoubleClick(const std::string& text) { DoubleClickOn(*dlg->DirList, text); }
  TTree tree;
  TChDirDialog* dlg = nullptr;
};

} // namespace

TEST_F(ChDirDialogTest, TheTreeShowsAncestorsAndSubdirectories) {
  TChDirDialog d(cdNoLoadDir, 1);
  EXPECT_EQ(d.DirList->Range, 0);
  d.DirList->NewDirectory(tree.Root);
  const auto& e = d.DirList->Entries();
  ASSERT_GE(e.size(), 5u);
  EXPECT_EQ(e[0].Text, "/");
  const std::size_t n = e.size();
  const std::string base = fs::path(tree.Root).filename().string();
  const std::string indent(2 * (n - 4), ' '); // one level deeper than the directory
  EXPECT_EQ(e[n - 4].Text, indent.substr(2) + "\xC0\xC4\xC2" + base);
  EXPECT_EQ(e[n - 3].Text, indent + "\xC3\xC4\xC4other");
  EXPECT_EQ(e[n - 2].Text, indent + "\xC3\xC4\xC4sub");
  EXPECT_EQ(e[n - 1].Text, indent + "\xC0\xC4\xC4Zeta");
  EXPECT_EQ(e[n - 2].Path, tree.Path("sub"));
  EXPECT_EQ(d.DirList->FocusedPath(), tree.Root); // the directory itself has the focus
  EXPECT_EQ(d.Status->Text, tree.Root);

  d.DirList->NewDirectory("/");
  EXPECT_EQ(d.DirList->Entries()[0].Path, "/");
  EXPECT_EQ(d.DirList->FocusedPath(), "/");
}

TEST_F(ChDirDialogTest, MovingThroughTheTreeAndOKChangesTheCurrentDirectory) {
  App();
  const std::uint16_t result = Exec(Make(), nullptr, [&] {
    be->Then([&] {
      EXPECT_TRUE(be->Find(" Change Directory "));
      EXPECT_TRUE(be->Find("Directory name"));
      EXPECT_TRUE(be->Find("Directory tree"));
      for (const char* b : {" OK ", " Chdir ", " Revert "}) EXPECT_TRUE(be->Find(b)) << b;
      EXPECT_FALSE(be->Find(" Help "));
      EXPECT_EQ(dlg->DirInput->Data, tree.Root);
      EXPECT_TRUE(be->Find("\xC3\xC4\xC4other"));
      EXPECT_TRUE(be->Find("\xC0\xC4\xC4Zeta"));
    });
    be->PushKey(kbTab);  // into the tree
    be->PushKey(kbDown); // other
    be->PushKey(kbDown); // sub
    be->Then([&] { EXPECT_EQ(dlg->DirInput->Data, tree.Path("sub")); });
    be->PushKey(kbEnter); // into sub
    be->Then([&] {
      EXPECT_EQ(dlg->DirList->Dir(), tree.Path("sub"));
      EXPECT_TRUE(be->Find("\xC0\xC4\xC4"
                           "deep"));
      EXPECT_FALSE(be->Find("Zeta"));
      EXPECT_EQ(TTree::Cwd(), tree.Root); // nothing changed yet
    });
    be->PushKey(kbAltK);
  });
  EXPECT_EQ(result, cmOK);
  EXPECT_EQ(TTree::Cwd(), tree.Path("sub"));
}

TEST_F(ChDirDialogTest, ChdirAndRevertMoveTheTreeOnly) {
  App();
  const std::uint16_t result = Exec(Make(cdHelpButton), nullptr, [&] {
    be->Then([&] { EXPECT_TRUE(be->Find(" Help ")); });
    TypeOver("other");
    be->PushKey(kbAltC); // Chdir: the tree follows the typed name
    be->Then([&] {
      EXPECT_EQ(dlg->DirList->Dir(), tree.Path("other"));
      EXPECT_EQ(dlg->DirInput->Data, tree.Path("other"));
    });
    be->PushKey(kbAltR); // Revert: back to where the dialog started
    be->Then([&] {
      EXPECT_EQ(dlg->DirList->Dir(), tree.Root);
      EXPECT_EQ(dlg->DirInput->Data, tree.Root);
      DoubleClick("Zeta");
    });
    be->Then([&] {
      EXPECT_EQ(dlg->DirList->Dir(), tree.Path("Zeta"));
      EXPECT_TRUE(be->Find(tree.Path("Zeta"))); // the status line
    });
    be->PushKey(kbAltR);
    be->Then([&] { EXPECT_EQ(dlg->DirList->Dir(), tree.Root); });
    be->PushKey(kbShiftTab); // back to the input line
    TypeOver("nodir");
    be->PushKey(kbEnter); // OK with a directory that is not there
    be->Then([&] { EXPECT_TRUE(be->Find("Invalid directory")); });
    be->PushKey(kbEnter);
    be->PushKey(kbEsc);
  });
  EXPECT_EQ(result, cmCancel);
  EXPECT_EQ(TTree::Cwd(), tree.Root);
}

// A paste presses nothing: in the tree its blanks do not enter a directory; in the input line
// it is the start of a name, as much of a huge paste as the line takes, with one box for the
// rest.
TEST_F(ChDirDialogTest, APasteIsTextForTheInputLineAndPressesNothing) {
  App();
  std::string huge;
  while (huge.size() < 250 * 1024) huge += "x ";
  const std::uint16_t result = Exec(Make(), nullptr, [&] {
    be->PushKey(kbTab);  // into the tree
    be->PushKey(kbDown); // other
    be->PushPaste("  o s \r");
    be->Then([&] {
      EXPECT_EQ(dlg->DirList->Dir(), tree.Root);
      EXPECT_EQ(dlg->DirList->FocusedPath(), tree.Path("other"));
    });
    be->PushKey(kbShiftTab); // back to the input line, its text selected
    be->PushPaste(huge);
    be->Then([&] {
      EXPECT_EQ(dlg->DirInput->Data, huge.substr(0, 4095));
      EXPECT_TRUE(be->Find("fit in this line"));
    });
    be->PushKey(kbEnter); // the one box
    be->Then([&] { EXPECT_FALSE(be->Find("fit in this line")); });
    be->PushKey(kbEsc);
  });
  EXPECT_EQ(result, cmCancel);
  EXPECT_EQ(TTree::Cwd(), tree.Root);
}

TEST_F(ChDirDialogTest, TheHistoryIsSharedWithTheFileDialog) {
  App();
  char name[TFileDialog::MaxPathLen + 1] = "*.GRM";
  auto fileDialog = [] {
    return std::make_unique<TFileDialog>("*.GRM", "Open", "~N~ame", fdOpenButton | fdOKButton, 1);
  };
  ASSERT_EQ(Exec(fileDialog(), name,
                 [&] {
                   TypeOver("calc.grm");
                   be->PushKey(kbEnter);
                 }),
            cmFileOpen);
  EXPECT_EQ(HistoryStr(1, 0), "calc.grm");

  ASSERT_EQ(Exec(Make(), nullptr,
                 [&] {
                   be->PushKey(kbDown); // the history list of the input line
                   be->Then([&] { EXPECT_TRUE(be->Find(" calc.grm")); });
                   be->PushKey(kbEsc);
                   TypeOver("sub");
                   be->PushKey(kbEnter);
                 }),
            cmOK);
  EXPECT_EQ(TTree::Cwd(), tree.Path("sub"));
  EXPECT_EQ(HistoryStr(1, 0), "sub");

  Exec(fileDialog(), name, [&] {
    be->PushKey(kbDown);
    be->Then([&] {
      EXPECT_TRUE(be->Find(" calc.grm"));
      EXPECT_TRUE(be->Find(" sub "));
    });
    be->PushKey(kbEsc);
    be->PushKey(kbEsc);
  });
}

TEST_F(ChDirDialogTest, AVanishedCurrentDirectoryStartsBothDialogsAtTheRoot) {
  fs::create_directories(tree.Path("gone"));
  fs::current_path(tree.Path("gone"));
  fs::remove(tree.Path("gone"));
  TFileDialog files("*.GRM", "Open", "~N~ame", fdOpenButton, 1);
  EXPECT_EQ(files.Directory, "/");
  EXPECT_EQ(files.InfoPane->Line(1, 200),
            "The current directory has gone: No such file or directory");
  TChDirDialog dirs(cdNormal, 1);
  EXPECT_EQ(dirs.DirList->Dir(), "/");
  EXPECT_EQ(dirs.Status->Text, "The current directory has gone: No such file or directory");
  files.SetData(tree.Root.c_str()); // moving on clears the note
  EXPECT_EQ(files.Directory, tree.Root);
  EXPECT_EQ(files.InfoPane->Line(1, 200).substr(0, 9), "CALC.GRM ");
}
