// The view tree itself: the order in which views see an event, Message, ownership, showing,
// hiding and ordering, modal execution and the broadcast of command set changes.

#include "Fixture.h"

using namespace platform;
using namespace platform::test;

namespace {

std::vector<std::string>* gLog = nullptr;

// A view that notes every event it is given and clears the keys it is told to.
class TProbe : public TView {
public:
  TProbe(const TRect& r, std::string name, std::uint16_t options, TKeyCode eats = kbNoKey)
      : TView(r), Name(std::move(name)), Eats(eats) {
    Options |= options;
    EventMask |= evBroadcast;
    ++Alive;
  }
  ~TProbe() override { --Alive; }
  void HandleEvent(TEvent& e) override {
    TView::HandleEvent(e);
    if (e.What == evKeyDown && gLog) gLog->push_back(Name);
    if (e.What == evBroadcast && e.Message.Command == cmCommandSetChanged) ++Changes;
    if (e.What == evKeyDown && e.KeyDown.KeyCode == Eats) ClearEvent(e);
    if (e.What == evBroadcast && e.Message.Command == cmOK && Name == "answer") ClearEvent(e);
  }
  std::string Name;
  TKeyCode Eats;
  int Changes = 0;
  static int Alive;
};
int TProbe::Alive = 0;

} // namespace

TEST_F(ViewsTest, PreProcessFocusedAndPostProcessInThatOrder) {
  App();
  std::vector<std::string> log;
  gLog = &log;
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 40, 10), "W", 1));
  w->InsertNew<TProbe>(TRect(1, 1, 5, 2), "post", ofPostProcess, kbCtrlF4);
  w->InsertNew<TProbe>(TRect(1, 2, 5, 3), "focused", ofSelectable, kbCtrlF3);
  w->InsertNew<TProbe>(TRect(1, 3, 5, 4), "pre", ofPreProcess, kbCtrlF2);
  w->InsertNew<TProbe>(TRect(1, 4, 5, 5), "other", 0);
  // The focused view is the last selectable one inserted.
  struct Case {
    TKeyCode key;
    std::vector<std::string> seen;
  } cases[] = {
      {kbF9, {"pre", "focused", "post"}}, // nobody clears it: all three in order, never "other"
      {kbCtrlF2, {"pre"}},                // cleared in pre-processing
      {kbCtrlF3, {"pre", "focused"}},     // cleared by the focused view
  };
  for (const Case& c : cases) {
    be->Then([&] { log.clear(); });
    be->PushKey(c.key);
    be->Then([&] { EXPECT_EQ(log, c.seen) << std::hex << c.key; });
  }
  Run();
  gLog = nullptr;
}

TEST_F(ViewsTest, MessageOwnershipShowHideAndOrder) {
  App();
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 8), "Front", 1));
  auto* answer = w->InsertNew<TProbe>(TRect(1, 1, 5, 2), "answer", 0);
  EXPECT_EQ(Message(w, evBroadcast, cmOK, nullptr), answer); // the view that cleared it
  EXPECT_EQ(Message(w, evBroadcast, cmYes, nullptr), nullptr);
  EXPECT_EQ(Message(nullptr, evBroadcast, cmOK, nullptr), nullptr);
  // Delete hands the view back; the group frees what it still owns.
  EXPECT_EQ(TProbe::Alive, 1);
  std::unique_ptr<TView> taken = w->Delete(answer);
  EXPECT_EQ(taken.get(), answer);
  EXPECT_EQ(answer->Owner, nullptr);
  taken.reset();
  EXPECT_EQ(TProbe::Alive, 0);
  w->InsertNew<TProbe>(TRect(1, 1, 5, 2), "owned", 0);
  EXPECT_EQ(TProbe::Alive, 1);

  auto* back = app->InsertWindow(std::make_unique<TWindow>(TRect(10, 3, 40, 12), "Back", 2));
  be->Then([&] {
    EXPECT_TRUE(be->Find(" Back "));
    w->MakeFirst(); // in front again, though not selected
  });
  be->PushKey(kbF12);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->First(), w);
    EXPECT_EQ(be->Text(29, 4, 1), "\xB3"); // Front's right side now over Back
    back->Hide();
  });
  be->PushKey(kbF12);
  be->Then([&] {
    EXPECT_FALSE(be->Find(" Back "));
    EXPECT_EQ(be->Text(35, 8, 3), "\xB0\xB0\xB0"); // the desktop shows where it was
    back->Show();
  });
  be->PushKey(kbF12);
  be->Then([&] { EXPECT_EQ(be->Text(39, 6, 1), "\xB3"); }); // shown again, behind Front
  Run();
  app.reset();
  EXPECT_EQ(TProbe::Alive, 0); // freed with the tree
}

TEST_F(ViewsTest, ExecViewIsModalUntilEndModal) {
  App();
  auto d = std::make_unique<TDialog>(TRect(0, 0, 30, 8), "Modal");
  TDialog* dp = d.get();
  std::uint16_t result = 0;
  be->Then([&] {
    be->Then([&] {
      EXPECT_TRUE(dp->GetState(sfModal));
      EXPECT_EQ(TView::TheTopView, dp);
      EXPECT_EQ(dp->TopView(), dp);
    });
    be->PushKey(kbAltF); // the menu bar is outside the modal view: nothing opens
    be->Then([&] {
      EXPECT_FALSE(be->Find("Open..."));
      dp->EndModal(cmYes);
    });
    result = TProgram::DeskTop->ExecView(dp);
    EXPECT_FALSE(dp->GetState(sfModal));
    EXPECT_EQ(dp->Owner, nullptr); // a view executed from outside the tree leaves it again
  });
  be->PushKey(kbF12);
  Run();
  EXPECT_EQ(result, cmYes);
}

TEST_F(ViewsTest, CommandSetChangesAreBroadcastOnceWhenIdle) {
  App();
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 8), "W", wnNoNumber));
  auto* p = w->InsertNew<TProbe>(TRect(1, 1, 5, 2), "p", 0);
  be->Then([&] {
    p->Changes = 0;
    TView::DisableCommand(cmSave);
    TView::DisableCommand(cmOpen);
    EXPECT_EQ(p->Changes, 0); // not yet
  });
  be->PushKey(kbF12);
  be->Then([&] {
    EXPECT_EQ(p->Changes, 1);      // both changes in one broadcast
    TView::DisableCommand(cmSave); // no change: no broadcast
  });
  be->PushKey(kbF12);
  be->Then([&] { EXPECT_EQ(p->Changes, 1); });
  be->PushKey(kbAlt1); // no window has number 1: the window without one stays where it is
  be->Then([&] { EXPECT_EQ(TProgram::DeskTop->Current, w); });
  Run();
}

namespace {
// A window titled like an edit window: the end of a long name after "...".
class TTailTitled : public TWindow {
public:
  using TWindow::TWindow;
  std::string GetTitle(int maxSize) override {
    if (static_cast<int>(Title.size()) <= maxSize) return Title;
    return "..." + Title.substr(Title.size() - static_cast<std::size_t>(maxSize - 3));
  }
};
} // namespace

// A title takes the whole room between the close icon and the zoom icon (or the number), one
// blank on each side: a 30-column window shows 18 characters of it, centred when shorter.
TEST_F(ViewsTest, ATitleTakesTheRoomBetweenTheIcons) {
  struct Case {
    std::string title;
    int number;
    std::string top; // the top line, ═ as '=', the icons as [C] and [Z]
  } cases[] = {
      {"Syntax Tree [CALC]", wnNoNumber, "+=[C] Syntax Tree [CALC] [Z]=+"},
      {"Syntax Tree [CALCULATOR]", wnNoNumber, "+=[C] Syntax Tree [CALCU [Z]=+"},
      {"W", wnNoNumber, "+=[C]======== W =========[Z]=+"},
      {"Syntax Tree [CALC]", 3, "+=[C] Syntax Tree [CA =3=[Z]=+"},
      // Only the numbers 1 to 9 show; any other takes no room.
      {"Syntax Tree [CALC]", 9, "+=[C] Syntax Tree [CA =9=[Z]=+"},
      {"Syntax Tree [CALC]", 10, "+=[C] Syntax Tree [CALC] [Z]=+"},
      {"Syntax Tree [CALC]", -1, "+=[C] Syntax Tree [CALC] [Z]=+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    App();
    app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 20), c.title, c.number));
    be->Then([&] {
      std::string top = be->Text(0, 1, 30);
      for (char& ch : top)
        if (ch == cp437::DHLine)
          ch = '=';
        else if (ch == cp437::DTopLeft || ch == cp437::DTopRight)
          ch = '+';
      std::string want = c.top;
      want.replace(want.find("[C]"), 3, "[\xFE]");
      want.replace(want.find("[Z]"), 3, "[\x18]");
      EXPECT_EQ(top, want);
    });
    Run();
    app.reset();
    be.reset();
  }
}

// A file name in a title shows as the file lists show it: UTF-8 in its code page 437 form, even
// where the title was cut inside a character; other titles show as they are.
TEST_F(ViewsTest, TitlesShowUtf8NamesAsTheFileListsDo) {
  App();
  struct Case {
    std::string title;
    int width;
    std::string shown;
  } cases[] = {
      {"/tmp/caf\xC3\xA9.txt", 40, " /tmp/caf\x82.txt "},
      {"\xF0 Menu", 40, " \xF0 Menu "},     // code page 437 itself
      {"caf\xE9.txt", 40, " caf\xE9.txt "}, // Latin-1 bytes: not UTF-8, as they are
      {"/home/\xC3\xA9t\xC3\xA9.grm", 21, " ...t\x82.grm "}, // cut inside the first é
  };
  std::vector<TWindow*> windows;
  int y = 0;
  for (const Case& c : cases) {
    auto w = std::make_unique<TTailTitled>(TRect(0, y, c.width, y + 3), c.title, wnNoNumber);
    w->Flags = 0; // no icons: the whole top line is the title's
    windows.push_back(app->InsertWindow(std::move(w)));
    y += 4;
  }
  be->Then([&] {
    for (std::size_t i = 0; i < windows.size(); ++i)
      EXPECT_NE(be->Text(0, 1 + static_cast<int>(i) * 4, cases[i].width).find(cases[i].shown),
                std::string::npos)
          << i << ": " << be->Text(0, 1 + static_cast<int>(i) * 4, cases[i].width);
  });
  Run();
}
