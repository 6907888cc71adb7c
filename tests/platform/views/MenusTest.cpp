#include "Fixture.h"

using namespace platform;
using namespace platform::test;

namespace {

// A view that takes the focus in a window and keeps the keys and clicks it receives.
class TRecorder : public TView {
public:
  explicit TRecorder(const TRect& r) : TView(r) {
    Options |= ofSelectable | ofFirstClick;
    GrowMode = gfGrowHiX | gfGrowHiY;
  }
  void HandleEvent(TEvent& e) override {
    TView::HandleEvent(e);
    if (e.What == evKeyDown) {
      Keys.push_back(e.KeyDown.KeyCode);
      ClearEvent(e);
    } else if (e.What == evMouseDown) {
      Clicks.push_back(MakeLocal(e.Mouse.Where));
      ClearEvent(e);
    }
  }
  std::vector<TKeyCode> Keys;
  std::vector<TPoint> Clicks;
};

// A window holding a recorder over all of its inside.
TRecorder* RecorderWindow(TProgram& app, const TRect& r, const char* title, int number) {
  auto w = std::make_unique<TWindow>(r, title, number);
  TRect in = w->GetExtent();
  in.Grow(-1, -1);
  TRecorder* rec = w->Insert(std::make_unique<TRecorder>(in));
  return app.InsertWindow(std::move(w)) ? rec : nullptr;
}

// The status line of a workbench: F1 Help, F2 Save, F9 Generate.
void WorkbenchStatusLine(TProgram& app) {
  TRect r = app.GetExtent();
  r.a.y = r.b.y - 1;
  app.Delete(TProgram::StatusLine);
  TProgram::StatusLine = app.Insert(std::make_unique<TStatusLine>(
      r, NewStatusDef(0, 0xFFFF,
                      NewStatusKey("~F1~ Help", kbF1, cmHelp,
                                   NewStatusKey("~F2~ Save", kbF2, cmSave,
                                                NewStatusKey("~F9~ Generate", kbF9, 101,
                                                             NewStatusKey("", kbAltX, cmQuit)))))));
}

// An application whose F1 shows the error of a missing help file, leaving the command
// uncleared, and which drops every click but a left one, before the status line sees it.
class THelplessApp : public TTestApp {
public:
  using TTestApp::TTestApp;
  void GetEvent(TEvent& e) override {
    TTestApp::GetEvent(e);
    if (e.What == evCommand && e.Message.Command == cmHelp && !inHelp_) {
      inHelp_ = true;
      ++Boxes;
      MessageBox("\x03"
                 "Could not open help file.",
                 mfError | mfOKButton);
      inHelp_ = false;
    }
  }
  int Boxes = 0;

protected:
  void FilterEvent(TEvent& e) override {
    if (e.What == evMouseDown && e.Mouse.Buttons != mbLeftButton) ClearEvent(e);
  }

private:
  bool inHelp_ = false;
};
using HelplessTest = TViewsFixture<THelplessApp>;

} // namespace

TEST_F(ViewsTest, AGreyedStatusKeyGoesOnAsAnOrdinaryKey) {
  App();
  WorkbenchStatusLine(*app);
  TRecorder* rec = RecorderWindow(*app, TRect(0, 0, 40, 10), "W", 1);
  ASSERT_TRUE(rec);
  TView::DisableCommands(TCommandSet{cmSave, 101});
  be->PushKey(kbF9); // greyed: the focused view gets the key, nobody a command
  be->PushKey(kbF2);
  be->Then([&] { TView::EnableCommand(101); });
  be->PushKey(kbF9); // enabled: the command
  Run();
  EXPECT_EQ(rec->Keys, (std::vector<TKeyCode>{kbF9, kbF2}));
  EXPECT_EQ(app->Commands, std::vector<int>{101});
}

TEST_F(HelplessTest, TheFilterActsBeforeTheStatusLine) {
  App();
  WorkbenchStatusLine(*app);
  int x, y;
  be->Then([&] { ASSERT_TRUE(be->Find("F2 Save", &x, &y)); });
  be->Then([&] {
    be->PushClick(x, y, mbRightButton);
    be->PushClick(x, y, mbMiddleButton);
    be->PushClick(x, y);
  });
  Run();
  EXPECT_EQ(app->Commands, std::vector<int>{cmSave});
}

TEST_F(HelplessTest, F1InAMenuWithoutAHelpFileSaysSoOnceAndTheMenuStaysOpen) {
  App();
  WorkbenchStatusLine(*app);
  be->PushKey(kbAltF);
  be->PushKey(kbDown);
  be->PushKey(kbF1);
  be->Then([&] {
    EXPECT_TRUE(be->Find("Could not open help file."));
    EXPECT_EQ(app->Boxes, 1);
  });
  be->PushKey(kbEnter); // OK
  be->Then([&] {
    EXPECT_FALSE(be->Find("Could not open help file."));
    EXPECT_TRUE(be->Find("Open..."));
    EXPECT_EQ(TView::TheTopView ? TView::TheTopView->GetHelpCtx() : 0, hcOpen);
  });
  be->PushKey(kbEsc);
  Run();
  EXPECT_EQ(app->Boxes, 1);
  EXPECT_TRUE(app->Commands.empty());
}

namespace {
// Right, middle and two-button clicks and drags on an open menu and on the bar: none selects,
// runs, opens or closes anything, with the workbench's filter of presses (Filtered) or without.
template <class Fixture> void OtherButtonsDoNothingInMenus(Fixture& f) {
  auto& be = f.be;
  // What the steps share; they run in f.Run(), while this frame lives.
  int x = 0, y = 0, ox = 0, oy = 0;
  TMenuView* box = nullptr;
  for (const std::uint8_t button : {std::uint8_t(mbRightButton), std::uint8_t(mbMiddleButton),
                                    std::uint8_t(mbLeftButton | mbRightButton)}) {
    be->PushKey(kbAltF);
    be->Then([&, button] {
      SCOPED_TRACE(int(button));
      ASSERT_TRUE(be->Find("Exit", &x, &y));
      ASSERT_TRUE(be->Find("Open...", &ox, &oy));
      box = dynamic_cast<TMenuView*>(TView::TheTopView);
      ASSERT_TRUE(box && box->Current);
      EXPECT_EQ(box->Current->Name, "~N~ew");
      be->PushClick(x, y, button);                                // on Exit
      be->PushMouse(TTermEvent::Kind::MouseDown, ox, oy, button); // a drag from Open
      be->PushMouse(TTermEvent::Kind::MouseMove, x, y, button);   // to Exit
      be->PushMouse(TTermEvent::Kind::MouseUp, x, y, 0);
      be->PushClick(70, 20, button); // outside the menu
      be->Then([&, button] {
        SCOPED_TRACE(int(button));
        auto* still = dynamic_cast<TMenuView*>(TView::TheTopView);
        ASSERT_EQ(still, box); // the pull-down is open yet
        EXPECT_EQ(still->Current->Name, "~N~ew");
      });
      be->PushKey(kbEsc);
    });
    // On the bar with no menu open: no menu opens.
    be->Then([&, button] { be->PushClick(3, 0, button); });
    be->Then([&, button] {
      SCOPED_TRACE(int(button));
      EXPECT_EQ(TView::TheTopView, nullptr);
      EXPECT_FALSE(be->Find("Open..."));
    });
  }
  f.Run();
  EXPECT_EQ(f.app->Commands, std::vector<int>{});
}

// The fixtures, with their Run and members in reach of the helper above.
struct TMenuClicks : ViewsTest {
  using ViewsTest::app;
  using ViewsTest::be;
  using ViewsTest::Run;
};
struct TFilteredMenuClicks : HelplessTest {
  using HelplessTest::app;
  using HelplessTest::be;
  using HelplessTest::Run;
};
} // namespace

TEST_F(TMenuClicks, RightAndMiddleClicksDoNothingInMenus) {
  App();
  OtherButtonsDoNothingInMenus(*this);
}

// The press is dropped before the menu sees it; its release must not run the entry either.
TEST_F(TFilteredMenuClicks, RightAndMiddleClicksDoNothingInMenus) {
  App();
  OtherButtonsDoNothingInMenus(*this);
}

// A right click made while the left button holds a dialog's button down (its press dropped by
// the filter) does not end the left click: the button is pressed only if the left one is let go
// over it.
TEST_F(HelplessTest, ARightClickDuringALeftClickPressesNoButton) {
  App();
  auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 8), "D");
  d->Insert(std::make_unique<TButton>(TRect(2, 4, 12, 6), "O~K~", cmOK, bfDefault));
  std::uint16_t result = 0;
  be->Then([&] {
    be->Then([&] {
      int x = 0, y = 0;
      ASSERT_TRUE(be->Find("OK", &x, &y));
      be->PushMouse(TTermEvent::Kind::MouseDown, x, y, mbLeftButton);
      be->PushMouse(TTermEvent::Kind::MouseDown, x, y, mbLeftButton | mbRightButton);
      be->PushMouse(TTermEvent::Kind::MouseUp, x, y, mbLeftButton); // the right one let go
      be->PushMouse(TTermEvent::Kind::MouseMove, x + 20, y, mbLeftButton);
      be->PushMouse(TTermEvent::Kind::MouseUp, x + 20, y, 0); // the left one, away from OK
      be->Then([&] { EXPECT_TRUE(be->Find("OK")); });         // the dialog is open yet
      be->PushKey(kbEsc);
    });
    result = app->ExecuteDialog(std::move(d), nullptr);
  });
  be->PushKey(kbF1);
  Run();
  EXPECT_EQ(result, cmCancel);
}

// Every way of opening and closing a menu leaves the mouse working in the windows.
TEST_F(ViewsTest, ClicksReachTheWindowsAfterAMenu) {
  struct Case {
    const char* name;
    std::vector<TKeyCode> keys; // after the click on File, when clicked
    bool click;
  } cases[] = {
      {"Alt+F Esc Esc", {kbAltF, kbEsc, kbEsc}, false},
      {"F10 Enter Esc Esc", {kbF10, kbEnter, kbEsc, kbEsc}, false},
      {"Alt+F Right Enter (a command)", {kbAltF, kbRight, kbEnter}, false},
      {"a click on File, a click outside", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App();
    TRecorder* back = RecorderWindow(*app, TRect(0, 0, 30, 10), "Back", 1);
    TRecorder* front = RecorderWindow(*app, TRect(40, 0, 70, 10), "Front", 2);
    ASSERT_TRUE(back && front);
    if (c.click) {
      be->PushClick(3, 0);
      be->PushClick(75, 20);
    }
    for (TKeyCode k : c.keys) be->PushKey(k);
    be->PushClick(45, 5); // in the front window
    be->PushClick(5, 5);  // selects the back window
    be->PushClick(6, 5);  // and reaches its view
    be->Then([&] { EXPECT_EQ(TProgram::DeskTop->Current, back->Owner); });
    Run();
    EXPECT_EQ(front->Clicks.size(), 1u);
    EXPECT_EQ(back->Clicks.size(), 1u);
    TearDown();
  }
}

// One Esc closes a pull-down that the bar opened straight away (Alt+letter, a click) together
// with the bar; after F10 the first Esc from a pull-down goes back to the bar, the next leaves.
TEST_F(ViewsTest, EscInAPullDownClosesTheBarUnlessF10OpenedIt) {
  struct Case {
    const char* name;
    std::vector<TKeyCode> keys; // after the click on Edit, when clicked
    bool click;
    int escapes; // Esc presses that leave the menu
  } cases[] = {
      {"Alt+E", {kbAltE}, false, 1},
      {"a click on Edit", {}, true, 1},
      {"Alt+F Right", {kbAltF, kbRight}, false, 1},
      {"F10 Enter", {kbF10, kbEnter}, false, 2},
      {"F10 Right Down", {kbF10, kbRight, kbDown}, false, 2},
      {"F10", {kbF10}, false, 1},
      {"F10 Alt+E", {kbF10, kbAltE}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App();
    TRecorder* rec = RecorderWindow(*app, TRect(0, 0, 40, 10), "W", 1);
    ASSERT_TRUE(rec);
    if (c.click) be->PushClick(9, 0);
    for (TKeyCode k : c.keys) be->PushKey(k);
    for (int i = 1; i < c.escapes; ++i) {
      be->PushKey(kbEsc);
      be->Then([&] { EXPECT_EQ(TView::TheTopView, TProgram::MenuBar); });
    }
    be->PushKey(kbEsc);
    be->Then([&] {
      EXPECT_EQ(TView::TheTopView, nullptr);
      EXPECT_FALSE(be->Find("Undo"));
    });
    be->PushText("fix"); // typed into the window: no menu opens, nothing runs
    Run();
    EXPECT_EQ(rec->Keys, (std::vector<TKeyCode>{KeyCodeForChar('f'), KeyCodeForChar('i'),
                                                KeyCodeForChar('x')}));
    EXPECT_TRUE(app->Commands.empty());
    TearDown();
  }
}
