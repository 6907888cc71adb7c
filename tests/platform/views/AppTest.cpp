#include "Fixture.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest-spi.h>

#include <unistd.h>

using namespace platform;
using namespace platform::test;

namespace {
// A window that refuses to close until told otherwise.
class TStubborn : public TWindow {
public:
  using TWindow::TWindow;
  bool Valid(std::uint16_t command) override { return command == cmValid || Accept; }
  bool Accept = false;
};
} // namespace

TEST_F(ViewsTest, StartScreenHasMenuDesktopAndStatusLine) {
  App();
  Settle();
  EXPECT_EQ(be->Text(0, 0, 25), "  File  Edit  Window     ");
  EXPECT_EQ(be->Text(0, 1, 3), "\xB0\xB0\xB0");
  EXPECT_EQ(be->Text(0, 24, 14), " Alt+X Exit   ");
  EXPECT_EQ(be->AttrAt(2, 0), 0x74); // hot letter of the menu bar
  EXPECT_EQ(be->AttrAt(3, 0), 0x70);
  EXPECT_EQ(be->AttrAt(0, 1), 0x71); // desktop
}

TEST_F(ViewsTest, WindowsDrawFramesTitlesAndClipEachOther) {
  App();
  TWindow* a = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 10), "First", 1));
  TWindow* b = app->InsertWindow(std::make_unique<TWindow>(TRect(10, 5, 40, 15), "Second", 2));
  ASSERT_TRUE(a && b);
  be->Then([&] {
    // The second window is in front and active: double lines, close and zoom icons.
    EXPECT_EQ(be->Text(10, 6, 5), "\xC9\xCD[\xFE]");
    EXPECT_TRUE(be->Find(" Second "));
    EXPECT_EQ(be->Text(35, 6, 3), "[\x18]");
    // The first is passive: single lines, no icons, covered where the second lies.
    EXPECT_EQ(be->Text(0, 1, 5), "\xDA\xC4\xC4\xC4\xC4");
    EXPECT_EQ(be->Text(0, 10, 1), "\xC0");
    EXPECT_EQ(be->Text(10, 10, 1), "\xBA"); // the second's left side, over the first's bottom line
    // The second casts a shadow on the desktop.
    EXPECT_EQ(be->AttrAt(41, 7), 0x08);
    EXPECT_EQ(TProgram::DeskTop->Current, b);
  });
  be->PushKey(kbAlt1); // selects window 1, which comes to the front
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, a);
    EXPECT_EQ(be->Text(0, 1, 5), "\xC9\xCD[\xFE]");
    EXPECT_EQ(be->Text(29, 6, 1), "\xBA"); // the first's right side over the second
  });
  Run();
}

TEST_F(ViewsTest, MenuKeyboardOpensMovesAndExecutes) {
  App();
  be->PushKey(kbAltF);
  be->Then([&] {
    int x, y;
    ASSERT_TRUE(be->Find("Open...", &x, &y));
    EXPECT_EQ(y, 3);
    EXPECT_TRUE(be->Find("F3"));
    EXPECT_TRUE(be->Find("Alt+X"));
    EXPECT_EQ(TView::TheTopView->GetHelpCtx(), hcNew);
  });
  be->PushKey(kbDown);
  be->Then([&] { EXPECT_EQ(TView::TheTopView->GetHelpCtx(), hcOpen); });
  be->PushKey(kbRight); // to the Edit menu
  be->Then([&] {
    EXPECT_TRUE(be->Find("Undo"));
    EXPECT_FALSE(be->Find("Open..."));
  });
  be->PushKey(kbDown); // past the separator to Cut
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_EQ(app->Commands, std::vector<int>{cmCut}); });
  be->PushKey(kbF10);
  be->PushKey(kbEnter); // opens File
  be->PushText("o");    // its hot letter picks Open
  be->PushKey(kbF10);
  be->PushKey(kbEsc);
  be->Then([&] { EXPECT_EQ(app->Commands, (std::vector<int>{cmCut, cmOpen})); });
  be->PushKey(kbAltW);
  be->PushKey(kbEsc); // back to the bar
  be->PushKey(kbEsc); // out of the menu
  be->PushKey(kbF3);  // a hot key works from anywhere
  Run();
  EXPECT_EQ(app->Commands, (std::vector<int>{cmCut, cmOpen, cmOpen}));
}

TEST_F(ViewsTest, MenuMouseClicksAndDrags) {
  App();
  be->PushClick(3, 0); // File
  be->Then([&] { EXPECT_TRUE(be->Find("Save as...")); });
  int saveAsY = 5; // box frame at 1, New 2, Open 3, Save 4, Save as 5
  be->PushClick(5, saveAsY);
  be->Then([&] {
    EXPECT_EQ(app->Commands, std::vector<int>{cmSaveAs});
    EXPECT_FALSE(be->Find("Save as..."));
  });
  // Press on Edit, drag down to Copy, release there.
  be->PushMouse(TTermEvent::Kind::MouseDown, 9, 0, mbLeftButton);
  be->PushMouse(TTermEvent::Kind::MouseMove, 9, 2, mbLeftButton);
  be->PushMouse(TTermEvent::Kind::MouseMove, 9, 5, mbLeftButton);
  be->PushMouse(TTermEvent::Kind::MouseUp, 9, 5, 0);
  // A click outside closes an open menu without a command.
  be->PushClick(3, 0);
  be->PushClick(60, 15);
  Run();
  EXPECT_EQ(app->Commands, (std::vector<int>{cmSaveAs, cmCopy}));
}

TEST_F(ViewsTest, DisabledCommandsAreGreyAndTheirKeysDoNothing) {
  App();
  TView::DisableCommands(TCommandSet{cmOpen, cmQuit});
  be->PushKey(kbAltF);
  be->Then([&] {
    int x, y;
    ASSERT_TRUE(be->Find("Open...", &x, &y));
    EXPECT_EQ(be->AttrAt(x, y), 0x78); // disabled menu text
    ASSERT_TRUE(be->Find("New", &x, &y));
    EXPECT_EQ(be->AttrAt(x, y), 0x24);     // highlighted hot letter
    EXPECT_EQ(be->AttrAt(x + 1, y), 0x20); // highlighted
    ASSERT_TRUE(be->Find("Alt+X Exit", &x, &y));
    EXPECT_EQ(be->AttrAt(x, y), 0x78); // the status key too
  });
  be->PushKey(kbDown);
  be->PushKey(kbEnter); // on the disabled Open: nothing
  be->PushKey(kbEsc);
  be->PushKey(kbEsc);
  be->PushKey(kbF3);   // disabled hot key
  be->PushKey(kbAltX); // disabled status key: Run goes on
  be->Then([&] { TView::EnableCommand(cmQuit); });
  be->PushKey(kbF2);
  Run();
  EXPECT_EQ(app->Commands, std::vector<int>{cmSave});
}

TEST_F(ViewsTest, StatusLineFollowsHelpContextAndClicksBecomeCommands) {
  App();
  class THinted : public TStatusLine {
  public:
    using TStatusLine::TStatusLine;
    std::string Hint(std::uint16_t h) override {
      return h == 8 ? "Files Operations" : h == hcOpen ? "Open a file" : "";
    }
  };
  TRect r = app->GetExtent();
  r.a.y = r.b.y - 1;
  app->Delete(TProgram::StatusLine);
  TProgram::StatusLine = app->Insert(std::make_unique<THinted>(
      r, NewStatusDef(0, 999,
                      NewStatusKey("~F1~ Help", kbF1, cmHelp,
                                   NewStatusKey("~F2~ Save", kbF2, cmSave,
                                                NewStatusKey("~Alt+X~ Exit", kbAltX, cmQuit))),
                      NewStatusDef(1000, 0xFFFF,
                                   NewStatusKey("~F1~ Help", kbF1, cmHelp,
                                                NewStatusKey("", kbAltX, cmQuit))))));
  TWindow* w = app->InsertWindow(std::make_unique<TWindow>(TRect(5, 3, 40, 12), "W", 1));
  w->HelpCtx = 1234;
  TView::DisableCommand(cmSave);
  be->Then([&] {
    EXPECT_EQ(be->Text(0, 24, 10), " F1 Help  ");
    EXPECT_FALSE(be->Find("F2 Save"));
  });
  be->PushKey(kbAltF);
  be->Then([&] {
    // A highlighted entry's context: New (0xFF01) is above 999.
    EXPECT_FALSE(be->Find("F2 Save"));
  });
  be->PushKey(kbEsc);
  be->Then([&] { w->HelpCtx = 8; });
  be->PushKey(kbF5); // any event: the status line updates when idle
  be->Then([&] {
    int x, y;
    ASSERT_TRUE(be->Find("F2 Save", &x, &y));
    EXPECT_EQ(be->AttrAt(x, y), 0x78); // greyed while cmSave is disabled
    EXPECT_TRUE(be->Find("\xB3 Files Operations"));
  });
  be->PushKey(kbF2);    // greyed: nothing
  be->PushClick(2, 24); // F1 Help clicked
  Run();
  EXPECT_EQ(app->Commands, std::vector<int>{cmHelp});
}

TEST_F(ViewsTest, QuitEndsRunOnlyWhenEveryViewIsValid) {
  App();
  auto* w = static_cast<TStubborn*>(
      app->InsertWindow(std::make_unique<TStubborn>(TRect(0, 0, 20, 8), "S", 1)));
  be->PushKey(kbAltX); // refused
  be->Then([&] {
    EXPECT_EQ(app->EndState, 0); // still running, the window still there
    EXPECT_EQ(TProgram::DeskTop->Current, w);
    w->Accept = true;
  });
  Run();
  EXPECT_EQ(app->EndState, cmQuit);
}

TEST_F(ViewsTest, WindowMoveResizeZoomAndClose) {
  App();
  TWindow* w = app->InsertWindow(std::make_unique<TWindow>(TRect(10, 5, 40, 15), "W", 1));
  // Keyboard move/size mode: arrows move, Shift+arrows resize, Enter ends.
  be->PushKey(kbCtrlF5);
  be->Then([&] { EXPECT_TRUE(w->GetState(sfDragging)); });
  be->PushKey(kbRight);
  be->PushKey(kbDown);
  be->PushKey(kbRight, kbLeftShift);
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(w->GetBounds(), TRect(11, 6, 42, 16));
    EXPECT_FALSE(w->GetState(sfDragging));
  });
  // Esc puts it back.
  be->PushKey(kbCtrlF5);
  be->PushKey(kbLeft);
  be->PushKey(kbEsc);
  be->Then([&] { EXPECT_EQ(w->GetBounds(), TRect(11, 6, 42, 16)); });
  // Mouse: drag the title bar (desktop row 6 is screen row 7), then the corner.
  be->PushDrag(20, 7, 25, 9);
  be->Then([&] { EXPECT_EQ(w->GetBounds(), TRect(16, 8, 47, 18)); });
  be->PushDrag(46, 18, 50, 20);
  be->Then([&] { EXPECT_EQ(w->GetBounds(), TRect(16, 8, 51, 20)); });
  be->PushKey(kbF5);
  be->Then([&] {
    EXPECT_EQ(w->GetBounds(), TRect(0, 0, 80, 23));
    EXPECT_EQ(be->Text(75, 1, 3), "[\x12]");
  });
  be->PushKey(kbF5);
  be->Then([&] { EXPECT_EQ(w->GetBounds(), TRect(16, 8, 51, 20)); });
  // The close icon.
  be->PushClick(19, 9);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, nullptr);
    EXPECT_FALSE(be->Find("\xFE"));
    EXPECT_FALSE(TView::CommandEnabled(cmClose));
  });
  Run();
}

TEST_F(ViewsTest, TileCascadeNextAndPrevious) {
  App();
  std::vector<TWindow*> w;
  for (int i = 0; i < 3; ++i) {
    auto win =
        std::make_unique<TWindow>(TRect(i, i, 30 + i, 10 + i), "W" + std::to_string(i + 1), i + 1);
    win->Options |= ofTileable;
    w.push_back(app->InsertWindow(std::move(win)));
  }
  EXPECT_EQ(TProgram::DeskTop->Current, w[2]);
  auto command = [](std::uint16_t c) {
    TEvent e;
    e.What = evCommand;
    e.Message.Command = c;
    return e;
  };
  app->PutEvent(command(cmTile));
  Settle();
  // Two columns: the front window alone on the left, the other two on the right.
  EXPECT_EQ(w[2]->GetBounds(), TRect(0, 0, 40, 23));
  EXPECT_EQ(w[1]->GetBounds(), TRect(40, 0, 80, 11));
  EXPECT_EQ(w[0]->GetBounds(), TRect(40, 11, 80, 23));
  app->PutEvent(command(cmCascade));
  Settle();
  EXPECT_EQ(w[0]->GetBounds(), TRect(0, 0, 80, 23));
  EXPECT_EQ(w[1]->GetBounds(), TRect(1, 1, 80, 23));
  EXPECT_EQ(w[2]->GetBounds(), TRect(2, 2, 80, 23));
  Press(kbF6); // next: the window at the back comes forward
  EXPECT_EQ(TProgram::DeskTop->Current, w[0]);
  Press(kbShiftF6); // previous: it goes back again
  EXPECT_EQ(TProgram::DeskTop->Current, w[2]);
}

TEST_F(ViewsTest, ScreenResizeMovesTheViewsAndATinyScreenIsSafe) {
  App();
  TWindow* w = app->InsertWindow(std::make_unique<TWindow>(TRect(40, 10, 79, 22), "W", 1));
  be->PushResizeStep(100, 40);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Size, (TPoint{100, 38}));
    EXPECT_EQ(TProgram::StatusLine->Origin.y, 39);
    EXPECT_EQ(be->Text(1, 39, 5), "Alt+X");
    EXPECT_GT(w->Origin.x, 40); // windows follow proportionally
  });
  be->PushResizeStep(10, 3);
  be->PushResizeStep(1, 1);
  be->PushResizeStep(0, 0);
  be->PushResizeStep(80, 25);
  be->Then([&] { EXPECT_EQ(be->Text(1, 24, 5), "Alt+X"); });
  be->Then([&] { app->SetScreenMode(app->ScreenMode() ^ smFont8x8); });
  be->PushKey(kbF1);
  be->Then([&] {
    EXPECT_EQ(be->LastRequestedRows(), 50);
    EXPECT_EQ(be->Shown().Rows, 50);
    EXPECT_EQ(TProgram::StatusLine->Origin.y, 49);
  });
  Run();
}

// The user's shell runs directly, with the program's standard input and output, between
// Suspend and Resume; the screen is drawn again afterwards.
TEST_F(ViewsTest, DosShellRunsTheUsersShellAndRedraws) {
  namespace fs = std::filesystem;
  const TTempDir tmp("bramol shell $HOME;x ");
  const fs::path dir = tmp.Path;
  const fs::path script = dir / "my sh";
  { std::ofstream(script) << "#!/bin/sh\necho \"SCRIPT-RAN $0 $#\"\nexit 3\n"; }
  fs::permissions(script, fs::perms::owner_all);
  const fs::path plain = dir / "not executable";
  std::ofstream(plain) << "echo never\n";
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  const char* oldShell = std::getenv("SHELL");
  const std::string saved = oldShell ? oldShell : "";
  struct Case {
    const char* shell; // null: unset
    std::string output;
  } cases[] = {
      {script.c_str(), "SCRIPT-RAN " + script.string() + " 0"}, // no interpreter in between
      {plain.c_str(), "FALLBACK-RAN"},                          // /bin/sh reads the commands
      {nullptr, "FALLBACK-RAN"},
      {"", "FALLBACK-RAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell ? c.shell : "(unset)");
    if (c.shell)
      setenv("SHELL", c.shell, 1);
    else
      unsetenv("SHELL");
    // What the user types into the shell, on its standard input.
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    const std::string typed = "echo FALLBACK-RAN\nexit\n";
    ASSERT_EQ(write(in[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    close(in[1]);
    const int savedIn = dup(0);
    dup2(in[0], 0);
    close(in[0]);
    App();
    int flushesBefore = 0;
    be->Then([&] {
      for (TCell& cell : app->Screen().Cells) cell = {'X', 0x07}; // as if the shell wrote on it
      flushesBefore = be->FlushCount();
      TEvent e;
      e.What = evCommand;
      e.Message.Command = cmDosShell;
      app->PutEvent(e);
    });
    be->PushKey(kbF1);
    be->Then([&] {
      EXPECT_FALSE(be->IsSuspended());
      EXPECT_GT(be->FlushCount(), flushesBefore);
      EXPECT_EQ(be->Text(2, 0, 4), "File"); // drawn again
      EXPECT_EQ(be->Text(1, 24, 5), "Alt+X");
    });
    testing::internal::CaptureStdout();
    Run();
    const std::string out = testing::internal::GetCapturedStdout();
    dup2(savedIn, 0);
    close(savedIn);
    EXPECT_NE(out.find("Type exit (or press Ctrl+D) to return to the program..."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(c.output), std::string::npos) << out;
    EXPECT_EQ(out.find("never"), std::string::npos);
    EXPECT_EQ(be->SuspendCount(), 1);
    EXPECT_EQ(be->ResumeCount(), 1);
    app.reset();
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(TApplication::RunShell(script.string()), 3); // its exit status
  testing::internal::GetCapturedStdout();
  if (oldShell)
    setenv("SHELL", saved.c_str(), 1);
  else
    unsetenv("SHELL");
}

namespace {
// An application that looks at every event first, as a program with a help system does: F1
// arrives as cmHelp from the status line, in whatever modal loop is running.
class TWatchingApp : public TTestApp {
public:
  using TTestApp::TTestApp;
  void GetEvent(TEvent& e) override {
    TTestApp::GetEvent(e);
    if (e.What == evKeyDown) ++Keys;
    if (e.What == evCommand && e.Message.Command == cmHelp) {
      HelpContexts.push_back(GetHelpCtx());
      ClearEvent(e);
    }
  }
  int Keys = 0;
  std::vector<std::uint16_t> HelpContexts;
};
} // namespace

TEST_F(ViewsTest, GetEventFeedsEveryModalLoopAndHelpSeesTheHighlightedItem) {
  be = std::make_unique<THeadlessBackend>(80, 25);
  be->FailWhenScriptEnds(true);
  auto watching = std::make_unique<TWatchingApp>(*be);
  TWatchingApp* w = watching.get();
  app = std::move(watching);
  // Give the status line an F1 key.
  TRect r = app->GetExtent();
  r.a.y = r.b.y - 1;
  app->Delete(TProgram::StatusLine);
  TProgram::StatusLine = app->Insert(std::make_unique<TStatusLine>(
      r, NewStatusDef(0, 0xFFFF,
                      NewStatusKey("~F1~ Help", kbF1, cmHelp,
                                   NewStatusKey("~Alt+X~ Exit", kbAltX, cmQuit)))));
  be->PushKey(kbAltF);
  be->PushKey(kbDown); // Open... highlighted
  be->PushKey(kbF1);   // help for it, the menu still open
  be->Then([&] { EXPECT_TRUE(be->Find("Open...")); });
  be->PushKey(kbEsc);
  be->PushKey(kbEsc);
  be->Then([&] {
    auto d = std::make_unique<TDialog>(TRect(0, 0, 30, 8), "D");
    d->HelpCtx = 4321;
    d->Insert(std::make_unique<TButton>(TRect(2, 4, 12, 6), "O~K~", cmOK, bfDefault));
    be->PushKey(kbF1); // inside the dialog's own loop
    be->PushKey(kbEnter);
    app->ExecuteDialog(std::move(d), nullptr);
  });
  be->PushKey(kbF1);
  Run();
  EXPECT_EQ(w->HelpContexts, (std::vector<std::uint16_t>{hcOpen, 4321, hcNoContext}));
  // Every key of every loop passed through the override (Alt+F, Down, Esc, Esc, Enter; F1 and
  // Alt+X came as commands).
  EXPECT_EQ(w->Keys, 5);
}

TEST_F(ViewsTest, ScreenModeToggledTwiceReturnsToTheStartingLines) {
  App();
  const std::uint16_t start = app->ScreenMode();
  be->Then([&] { app->SetScreenMode(app->ScreenMode() ^ smFont8x8); });
  be->PushKey(kbF1);
  be->Then([&] {
    EXPECT_TRUE(app->ScreenMode() & smFont8x8);
    EXPECT_EQ(app->Size.y, 50);
    app->SetScreenMode(app->ScreenMode() ^ smFont8x8);
  });
  be->PushKey(kbF1);
  be->Then([&] {
    EXPECT_EQ(app->ScreenMode(), start);
    EXPECT_EQ(be->Rows(), 25);
    EXPECT_EQ(app->Size.y, 25);
    EXPECT_EQ(TProgram::StatusLine->Origin.y, 24);
    EXPECT_EQ(be->Text(1, 24, 5), "Alt+X");
  });
  Run();
}

TEST_F(ViewsTest, PastedTextIsTypedNotObeyed) {
  App();
  auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 8), "D");
  auto* in = d->Insert(std::make_unique<TInputLine>(TRect(2, 2, 30, 3), 30));
  d->Insert(std::make_unique<TButton>(TRect(2, 4, 12, 6), "O~K~", cmOK, bfDefault));
  char data[31] = "";
  std::uint16_t result = 0;
  be->Then([&] {
    // Esc, Tab, a line end and a key's escape sequence inside a paste neither cancel, move nor
    // press the default button.
    be->PushPaste("ab\x1b\tF10\x1b[21~\rc");
    be->Then([&] {
      EXPECT_EQ(app->Commands, std::vector<int>{});
      EXPECT_TRUE(in->GetState(sfFocused)); // still in the line
      EXPECT_NE(in->Data.find("ab"), std::string::npos);
      EXPECT_NE(in->Data.find("F10"), std::string::npos);
      EXPECT_EQ(in->Data.back(), 'c');
    });
    be->PushKey(kbEnter);
    result = app->ExecuteDialog(std::move(d), data);
  });
  be->PushKey(kbF1);
  Run();
  EXPECT_EQ(result, cmOK);
  EXPECT_EQ(std::string(data).substr(0, 2), "ab");
}

// A paste in a box answers nothing: no letter of it is a hot key, no blank presses a button.
// The box stays until a key of the user's own answers it.
TEST_F(ViewsTest, APasteAnswersNoBox) {
  App();
  std::uint16_t result = 0;
  be->Then([&] {
    be->PushPaste("note: x = y.");
    be->PushPaste("   \r\x1b");
    be->Then([&] {
      EXPECT_TRUE(be->Find("Q.GRM has been modified. Save?"));
      be->PushKey(kbEsc);
    });
    result = MessageBox("Q.GRM has been modified. Save?", mfInformation | mfYesNoCancel);
  });
  be->PushKey(kbF1);
  Run();
  EXPECT_EQ(result, cmCancel);
  EXPECT_EQ(app->Commands, std::vector<int>{});
}

// An input line takes a paste as one line of text at its cursor: line ends inside it and tabs
// become blanks, the line ends that end it and other control characters are dropped, and as
// much as the line's length leaves room for goes in, with one box for the rest.
TEST_F(ViewsTest, AnInputLineTakesAPasteAsTextAtItsCursor) {
  struct Case {
    std::string typed; // typed first, then the cursor goes one to the left
    std::string pasted;
    std::string data;
    bool box; // the box that says the paste did not fit
  };
  const Case cases[] = {
      {"", "one\rtwo\r\n", "one two", false},
      {"", "a\tb\x1b[21~c\x01\x7F", "a b[21~c", false},
      {"", "x\r\ny\n\nz", "x y  z", false},
      {"[]", "xy", "[xy]", false},
      {"", "abcdefghijklmnopq", "abcdefghijkl", true},
      {"ab", std::string(300000, 'x'), "axxxxxxxxxxb", true},
      {"abcdefghijkl", "xy", "abcdefghijkl", true}, // a full line
      {"", "\r\n\x01", "", false},                  // nothing to put in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted.substr(0, 20));
    App();
    auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 8), "D");
    auto* in = d->Insert(std::make_unique<TInputLine>(TRect(2, 2, 30, 3), 12));
    d->Insert(std::make_unique<TButton>(TRect(2, 4, 12, 6), "~N~o", cmNo, bfDefault));
    be->Then([&] {
      be->PushText(c.typed);
      if (!c.typed.empty()) be->PushKey(kbLeft);
      be->PushPaste(c.pasted);
      be->Then([&] {
        EXPECT_EQ(in->Data, c.data);
        EXPECT_EQ(be->Find(" Information "), c.box);
        if (c.box) {
          EXPECT_TRUE(be->Find("fit"));
          be->PushKey(kbEnter);
          be->Then([&] { EXPECT_FALSE(be->Find(" Information ")); }); // one box
        }
      });
      be->PushKey(kbEsc);
      app->ExecuteDialog(std::move(d), nullptr);
    });
    be->PushKey(kbF1);
    Run();
    EXPECT_EQ(app->Commands, std::vector<int>{});
    app.reset();
    be.reset();
  }
}

TEST_F(ViewsTest, MessageNamesTheViewThatClearedItAndTitlesAreCut) {
  App();
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 8), "A long title", 1));
  EXPECT_EQ(Message(w, evCommand, cmClose, nullptr), w); // the window closes itself
  EXPECT_EQ(Message(TProgram::DeskTop, evCommand, 9999, nullptr), nullptr); // nobody
  auto* v = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 20, 8), "A long title", 2));
  EXPECT_EQ(v->GetTitle(6), "A long");
  EXPECT_EQ(v->GetTitle(0), "");
  EXPECT_EQ(v->GetTitle(255), "A long title");
  be->Then([&] {
    EXPECT_FALSE(be->Find("A long title")); // the narrow window shows what fits
    // Cut to the room between the close icon and the number, which stays visible.
    EXPECT_EQ(be->Text(0, 1, 14), "\xC9\xCD[\xFE] A lon \xCD"
                                  "2");
  });
  Run();
}

// Work that takes no events for a while (a long command) shows what it draws when it flushes:
// a window inserted meanwhile, and a text that changes in it.
TEST_F(ViewsTest, FlushShowsWhatViewsDrewWithoutWaitingForAnEvent) {
  App();
  be->Then([&] {
    auto w = std::make_unique<TWindow>(TRect(10, 5, 50, 12), "Progress", wnNoNumber);
    auto* text = w->Insert(std::make_unique<TStaticText>(TRect(2, 2, 30, 3), "building"));
    ASSERT_TRUE(app->InsertWindow(std::move(w)));
    EXPECT_FALSE(be->Find("building"));
    app->Flush();
    EXPECT_TRUE(be->Find(" Progress "));
    EXPECT_TRUE(be->Find("building"));
    text->Text = "writing";
    text->DrawView();
    app->Flush();
    EXPECT_TRUE(be->Find("writing"));
    EXPECT_FALSE(be->Find("building"));
  });
  Run();
}

namespace {
// A probe of the fixture itself: a script left with an event and a check nobody reached.
struct TLeftOverScript : TViewsFixture<TTestApp> {
  void TestBody() override {}
  void Go() {
    SetUp();
    App();
    be->PushKey(kbF5);
    be->Then([] {});
    TearDown();
  }
};
void RunLeftOverScript() {
  TLeftOverScript().Go();
}
} // namespace

TEST(ViewsFixture, AScriptNotUsedToItsEndFailsNamingWhatIsLeft) {
  EXPECT_NONFATAL_FAILURE(RunLeftOverScript(), "Key 3F00");
  EXPECT_NONFATAL_FAILURE(RunLeftOverScript(), "check at AppTest.cpp:");
}

// A terminal that shrinks to nothing and grows again gets its windows back where they were; in
// between they follow the screen as well as they can.
TEST_F(ViewsTest, WindowsComeBackAfterTheScreenShrankToNothing) {
  const TPoint tiny[] = {{80, 3}, {80, 2}, {80, 1}, {80, 0}, {3, 25}, {1, 25}, {0, 0}, {2, 2}};
  for (TPoint t : tiny) {
    SCOPED_TRACE(testing::Message() << t.x << "x" << t.y);
    App();
    const TRect bounds[] = {TRect(0, 0, 30, 10), TRect(40, 10, 79, 22), TRect(5, 3, 70, 20)};
    std::vector<TWindow*> w;
    for (const TRect& r : bounds)
      w.push_back(app->InsertWindow(std::make_unique<TWindow>(r, "W", wnNoNumber)));
    be->PushResizeStep(t.x, t.y);
    be->PushResizeStep(80, 25);
    be->Then([&] {
      for (std::size_t i = 0; i < w.size(); ++i) {
        TRect now = w[i]->GetBounds();
        EXPECT_EQ(now.a, bounds[i].a) << i;
        EXPECT_EQ(now.b, bounds[i].b) << i;
      }
      EXPECT_TRUE(be->Find(" W "));
    });
    Run();
    TearDown();
  }
}

namespace {
// A terminal on which a held button stays held for a while: the next polls with a timeout time
// out (HeldPolls of them) before the script goes on.
class THoldingBackend : public THeadlessBackend {
public:
  using THeadlessBackend::THeadlessBackend;
  bool GetEvent(TTermEvent& e, int timeoutMs) override {
    if (timeoutMs >= 0 && HeldPolls > 0) {
      --HeldPolls;
      ++TimedOut;
      return false;
    }
    return THeadlessBackend::GetEvent(e, timeoutMs);
  }
  int HeldPolls = 0, TimedOut = 0;
};
} // namespace

// A button held on a scroll bar arrow repeats while nothing else comes, and stops with the
// release; a press of two buttons, one released, goes on for the one still held.
TEST_F(ViewsTest, AHeldButtonRepeatsUntilItIsReleased) {
  auto holding = std::make_unique<THoldingBackend>(80, 25);
  THoldingBackend* hb = holding.get();
  be = std::move(holding);
  be->FailWhenScriptEnds(true);
  app = std::make_unique<TTestApp>(*be);
  auto w = std::make_unique<TWindow>(TRect(0, 0, 30, 12), "W", 1);
  TScrollBar* bar = w->StandardScrollBar(sbVertical);
  bar->SetParams(0, 0, 100, 10, 1);
  ASSERT_TRUE(app->InsertWindow(std::move(w)));
  const TPoint down = bar->MakeGlobal({0, bar->Size.y - 1}); // the down arrow
  be->Then([&] { hb->HeldPolls = 5; });
  be->PushMouse(TTermEvent::Kind::MouseDown, down.x, down.y, mbLeftButton);
  be->PushMouse(TTermEvent::Kind::MouseUp, down.x, down.y, 0);
  be->Then([&] {
    EXPECT_EQ(bar->Value, 6); // the press and five repeats
    hb->HeldPolls = 3;
  });
  be->PushMouse(TTermEvent::Kind::MouseDown, down.x, down.y, mbLeftButton | mbRightButton);
  be->PushMouse(TTermEvent::Kind::MouseUp, down.x, down.y, mbLeftButton); // right one let go
  be->PushMouse(TTermEvent::Kind::MouseUp, down.x, down.y, 0);
  be->Then([&] { EXPECT_EQ(bar->Value, 10); });
  Run();
  EXPECT_EQ(hb->TimedOut, 8); // and no repeat after the last release
}

// A window that the screen shrinks under while it is moved, sized, zoomed or shown modally stays
// within reach: some of it is on the desktop afterwards, a centred dialog stays centred.
TEST_F(ViewsTest, WindowsStayWithinReachWhenTheScreenShrinksMeanwhile) {
  constexpr TKeyCode kbWider = 0xFFFF; // Shift+Right: one column wider
  struct Case {
    const char* name;
    std::vector<TKeyCode> before, after; // keys before and after the screen shrinks to 30x12
  } cases[] = {
      {"moved by keys, Esc", {kbCtrlF5}, {kbEsc}},
      {"sized by keys", {kbCtrlF5}, {kbWider, kbWider, kbEnd, kbEnter}},
      {"moved by keys", {kbCtrlF5}, {kbEnd, kbPgDn, kbRight, kbEnter}},
      {"zoomed, then back", {kbF5}, {kbF5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App();
    TWindow* w = app->InsertWindow(std::make_unique<TWindow>(TRect(50, 12, 78, 22), "W", 1));
    ASSERT_TRUE(w);
    for (TKeyCode k : c.before) be->PushKey(k);
    be->PushResizeStep(30, 12);
    for (TKeyCode k : c.after)
      be->PushKey(k == kbWider ? TKeyCode(kbRight) : k,
                  k == kbWider ? std::uint8_t(kbLeftShift) : std::uint8_t(0));
    be->Then([&] {
      TRect seen = w->GetBounds();
      seen.Intersect(TProgram::DeskTop->GetExtent());
      EXPECT_FALSE(seen.Empty()) << w->Origin.x << "," << w->Origin.y;
    });
    Run();
    TearDown();
  }
  App();
  be->Then([&] {
    auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 8), "Centred");
    d->Options |= ofCentered;
    TDialog* dp = d.get();
    be->PushResizeStep(50, 14);
    be->Then([&, dp] {
      EXPECT_EQ(dp->Origin, (TPoint{5, 2}));
      be->PushKey(kbEsc);
    });
    app->ExecuteDialog(std::move(d), nullptr);
  });
  be->PushKey(kbF1);
  Run();
}

// A press of another button on the status line while a list follows the mouse is the list's:
// the release ends the list's loop and the status line fires nothing.
TEST_F(ViewsTest, APressOnTheStatusLineDuringADragBelongsToTheDrag) {
  App();
  TCollection words;
  for (const char* s : {"A", "B", "C", "D"}) words.Insert(std::make_unique<TStringItem>(s));
  auto w = std::make_unique<TWindow>(TRect(0, 0, 30, 10), "L", 1);
  TRect in = w->GetExtent();
  in.Grow(-1, -1);
  auto* list = w->Insert(std::make_unique<TListBox>(in, 1, nullptr));
  list->NewList(&words);
  ASSERT_TRUE(app->InsertWindow(std::move(w)));
  int x, y;
  be->Then([&] { ASSERT_TRUE(be->Find("Alt+X Exit", &x, &y)); });
  be->Then([&] {
    be->PushMouse(TTermEvent::Kind::MouseDown, 3, 2, mbLeftButton); // on A
    be->PushMouse(TTermEvent::Kind::MouseMove, x, y, mbLeftButton);
    be->PushMouse(TTermEvent::Kind::MouseDown, x, y, mbLeftButton | mbRightButton);
    be->PushMouse(TTermEvent::Kind::MouseUp, x, y, 0);
    be->PushKey(kbHome); // reaches the list only once its loop has ended
    be->Then([&] { EXPECT_EQ(list->Focused, 0); });
  });
  Run();
  EXPECT_TRUE(app->Commands.empty());
}

// PollEvent, for work that runs outside the event loops: one event of the terminal at a time,
// a resize followed and shown at once, events put meanwhile left for the loop that follows.
TEST_F(ViewsTest, PollEventTakesTheTerminalsEventsOneAtATime) {
  App();
  TEvent put;
  put.What = evCommand;
  put.Message.Command = cmTile;
  app->PutEvent(put);
  be->PushKey(kbEsc);
  be->PushClick(3, 4);
  be->PushResizeStep(100, 40);
  be->PushText("a");
  TEvent e;
  ASSERT_TRUE(app->PollEvent(e, 0));
  EXPECT_EQ(e.What, evKeyDown);
  EXPECT_EQ(e.KeyDown.KeyCode, kbEsc);
  ASSERT_TRUE(app->PollEvent(e, 10));
  EXPECT_EQ(e.What, evMouseDown);
  EXPECT_EQ(e.Mouse.Where, (TPoint{3, 4}));
  ASSERT_TRUE(app->PollEvent(e, 0));
  EXPECT_EQ(e.What, evMouseUp);
  // The resize is no event; the views follow it and the terminal shows them at once.
  const int flushes = be->FlushCount();
  EXPECT_FALSE(app->PollEvent(e, 0));
  EXPECT_EQ(e.What, evNothing);
  EXPECT_EQ(TProgram::DeskTop->Size, (TPoint{100, 38}));
  EXPECT_EQ(be->FlushCount(), flushes + 1);
  EXPECT_EQ(be->Text(1, 39, 5), "Alt+X");
  ASSERT_TRUE(app->PollEvent(e, 0));
  EXPECT_EQ(e.KeyDown.KeyCode, KeyCodeForChar('a'));
  EXPECT_FALSE(app->PollEvent(e, 0)); // nothing more
  // The command put before waits for GetEvent; nothing it took reached the status line.
  app->GetEvent(e);
  EXPECT_EQ(e.What, evCommand);
  EXPECT_EQ(e.Message.Command, cmTile);
  EXPECT_TRUE(app->Commands.empty());
}
