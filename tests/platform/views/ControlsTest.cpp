// Check boxes, history pick lists, scroll bars by mouse, scrollers, parameter texts, pop-up
// menus, input line selection by mouse, the menu bar's own clicks and the outline's overrides.

#include "Fixture.h"

#include <algorithm>

#include "platform/views/Outline.h"

using namespace platform;
using namespace platform::test;

namespace {

// A dialog at the desktop's top-left corner (screen row 1), so positions are easy to follow:
// a control at dialog (x, y) is on the screen at (x, y + 1).
std::unique_ptr<TDialog> PlainDialog(int w, int h) {
  return std::make_unique<TDialog>(TRect(0, 0, w, h), "D");
}

} // namespace

TEST_F(ViewsTest, CheckBoxesToggleByKeyHotLetterAndMouse) {
  App();
  auto d = PlainDialog(40, 10);
  auto* boxes = d->Insert(std::make_unique<TCheckBoxes>(
      TRect(2, 2, 30, 5), std::vector<std::string>{"~L~ist file", "~M~ap file", "~D~ebug info"}));
  d->Insert(std::make_unique<TButton>(TRect(2, 7, 12, 9), "~O~K", cmOK, bfDefault));
  boxes->SetButtonState(1u << 2, false); // Debug info cannot be changed
  std::uint16_t data = 0b010;            // Map file on
  std::uint16_t result = 0;
  be->Then([&] {
    be->Then([&] {
      EXPECT_EQ(be->Text(2, 3, 15), " [ ] List file ");
      EXPECT_EQ(be->Text(2, 4, 14), " [X] Map file ");
    });
    be->PushText(" ");   // Space toggles the focused one (List file)
    be->PushKey(kbAltM); // the hot letter toggles Map file off
    be->PushKey(kbDown); // from Map file: the disabled one is skipped, back at List file
    be->Then([&] { EXPECT_EQ(boxes->Sel, 0); });
    be->PushClick(4, 4); // a click on Map file: on again
    be->PushClick(4, 5); // on the disabled one: nothing
    be->PushKey(kbAltD); // its hot letter: nothing either
    be->Then([&] {
      EXPECT_EQ(be->Text(2, 3, 5), " [X] ");
      EXPECT_EQ(be->Text(2, 4, 5), " [X] ");
      EXPECT_EQ(be->Text(2, 5, 5), " [ ] ");
    });
    be->PushKey(kbEnter);
    result = app->ExecuteDialog(std::move(d), &data);
  });
  be->PushKey(kbF1);
  Run();
  EXPECT_EQ(result, cmOK);
  EXPECT_EQ(data, 0b011);
}

TEST_F(ViewsTest, HistoryListPicksAnEarlierEntry) {
  App();
  struct Case {
    std::function<void()> open; // opens the list
    std::vector<TKeyCode> keys; // in the list
    std::string expected;
  } cases[] = {
      {[&] { be->PushKey(kbDown); }, {kbDown, kbEnter}, "first.grm"},           // Down opens it
      {[&] { be->PushClick(23, 3); }, {kbDown, kbDown, kbEnter}, "second.grm"}, // the icon
      {[&] { be->PushKey(kbDown); }, {kbDown, kbEsc}, "typed"}, // Esc: nothing changes
  };
  for (const Case& c : cases) {
    ClearHistory();
    for (const char* s : {"third.grm", "second.grm", "first.grm", "second.grm"}) HistoryAdd(7, s);
    HistoryAdd(7, "first.grm"); // again: moves to the front, no duplicate
    ASSERT_EQ(HistoryCount(7), 3);
    ASSERT_EQ(HistoryStr(7, 0), "first.grm");
    auto d = PlainDialog(40, 8);
    auto* in = d->Insert(std::make_unique<TInputLine>(TRect(2, 2, 22, 3), 40));
    d->Insert(std::make_unique<THistory>(TRect(22, 2, 25, 3), in, 7));
    d->Insert(std::make_unique<TButton>(TRect(2, 5, 12, 7), "~O~K", cmOK, bfDefault));
    char data[41] = "typed";
    be->Then([&] {
      c.open();
      be->Then([&] {
        // The list opens over the line, the text typed so far recorded first, then the most
        // recent entries.
        EXPECT_EQ(be->Text(3, 3, 5), "typed");
        EXPECT_EQ(be->Text(3, 4, 9), "first.grm");
        EXPECT_EQ(be->Text(3, 5, 10), "second.grm");
        EXPECT_EQ(be->Text(3, 6, 9), "third.grm");
      });
      for (TKeyCode k : c.keys) be->PushKey(k);
      be->Then([&] {
        EXPECT_FALSE(be->Find("third.grm")); // the list is gone
        EXPECT_EQ(in->Data, c.expected);
      });
      be->PushKey(kbEsc);
      app->ExecuteDialog(std::move(d), data);
    });
    be->PushKey(kbF1);
    Run();
    app->Commands.clear();
  }
}

TEST_F(ViewsTest, ScrollBarArrowsPageAreasAndThumbByMouse) {
  App();
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 12), "S", 1));
  TScrollBar* bar = w->StandardScrollBar(sbVertical);
  bar->SetParams(0, 0, 100, 10, 1);
  // The bar is the window's column 29, rows 1..10: screen rows 2 (up arrow) to 11 (down arrow);
  // the thumb is on row 3 at the start.
  be->Then([&] {
    EXPECT_EQ(be->Text(29, 2, 1), "\x1E");
    EXPECT_EQ(be->Text(29, 11, 1), "\x1F");
    EXPECT_EQ(be->Text(29, 3, 1), "\xFE");
  });
  struct Step {
    std::function<void()> act;
    int value;
  } steps[] = {
      {[&] { be->PushClick(29, 11); }, 1},         // down arrow: one step
      {[&] { be->PushClick(29, 2); }, 0},          // up arrow
      {[&] { be->PushClick(29, 2); }, 0},          // never below Min
      {[&] { be->PushClick(29, 8); }, 10},         // the page area below the thumb
      {[&] { be->PushClick(29, 3); }, 0},          // the page area above it
      {[&] { be->PushDrag(29, 3, 29, 10); }, 100}, // the thumb dragged to the end
      {[&] { be->PushDrag(29, 10, 29, 6); }, 43},  // and back part of the way
      {[&] { be->PushWheel(29, 6, 1); }, 46},      // the wheel: three steps a notch
      {[&] { be->PushWheel(29, 6, -1); }, 43},
  };
  for (const Step& s : steps) {
    s.act();
    be->Then([&] { EXPECT_EQ(bar->Value, s.value); });
  }
  be->Then([&] { EXPECT_EQ(be->Text(29, 10, 1), "\xB0"); }); // the thumb left the end
  Run();
}

TEST_F(ViewsTest, ParamTextFillsItsFieldsAndRedraws) {
  App();
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 40, 6), "P", 1));
  auto* t = w->Insert(std::make_unique<TParamText>(TRect(1, 1, 39, 3), "\x03%s: %-6s|\r%d lines"));
  t->SetText({"File", "ab", "12"});
  be->Then([&] {
    // Centred, the field padded to six, the second line after the break.
    int x = 0, y = 0;
    ASSERT_TRUE(be->Find("File: ab    |", &x, &y));
    EXPECT_EQ(y, 2);
    EXPECT_EQ(x, 1 + (38 - 13) / 2);
    EXPECT_EQ(be->Text(1, 3, 8), "12 lines");
    t->SetText({"Grammar", "toolongvalue"});
  });
  be->PushKey(kbF1);
  be->Then([&] {
    EXPECT_TRUE(be->Find("Grammar: toolon|")); // cut to its width
    EXPECT_EQ(be->Text(1, 3, 8), " lines  ");  // a missing parameter is empty
  });
  Run();
}

TEST_F(ViewsTest, PopupMenuReturnsTheChosenCommand) {
  App();
  auto make = [] {
    auto menu =
        NewMenu(NewItem("~C~ut", "Shift+Del", kbShiftDel, cmCut, hcNoContext,
                        NewItem("C~o~py", "", kbNoKey, cmCopy, hcNoContext,
                                NewLine(NewItem("~P~aste", "", kbNoKey, cmPaste, hcNoContext)))));
    TRect r = TMenuBox::BoundsFor(menu.get(), 10, 4, TProgram::DeskTop->Size);
    return std::make_unique<TMenuPopup>(r, std::move(menu));
  };
  struct Case {
    std::function<void()> script;
    std::uint16_t result;
  } cases[] = {
      {[&] { be->PushKey(kbDown), be->PushKey(kbEnter); }, cmCopy},
      {[&] { be->PushText("p"); }, cmPaste},    // its hot letter
      {[&] { be->PushKey(kbEsc); }, 0},         // Esc: no command
      {[&] { be->PushClick(13, 9); }, cmPaste}, // a click on the row of Paste
      {[&] { be->PushClick(70, 20); }, 0},      // a click outside closes it
  };
  for (const Case& c : cases) {
    std::uint16_t result = 99;
    be->Then([&] {
      auto popup = make();
      EXPECT_EQ(popup->Origin, (TPoint{10, 4}));
      be->Then([&] {
        EXPECT_TRUE(be->Find("Shift+Del"));
        int x = 0, y = 0;
        ASSERT_TRUE(be->Find("Paste", &x, &y));
        EXPECT_EQ(y, 9); // desktop row 4 is screen row 5: frame, Cut, Copy, line, Paste
      });
      c.script();
      result = TProgram::DeskTop->ExecView(popup.get());
      popup.reset();
    });
    be->PushKey(kbF1);
    Run();
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(be->Find("Shift+Del"));
  }
}

TEST_F(ViewsTest, InputLineSelectsWithTheMouse) {
  App();
  auto d = PlainDialog(40, 8);
  auto* in = d->Insert(std::make_unique<TInputLine>(TRect(2, 2, 22, 3), 40));
  d->Insert(std::make_unique<TButton>(TRect(2, 5, 12, 7), "~O~K", cmOK, bfDefault));
  char data[41] = "abcdefgh";
  // The text starts at screen column 3 (dialog column 2 + 1), on screen row 3.
  be->Then([&] {
    be->PushDrag(4, 3, 7, 3); // from b to before e
    be->Then([&] {
      EXPECT_EQ(in->SelStart, 1);
      EXPECT_EQ(in->SelEnd, 4);
      EXPECT_EQ(in->CurPos, 4);
      EXPECT_NE(be->AttrAt(4, 3), be->AttrAt(3, 3)); // drawn selected
      EXPECT_EQ(be->AttrAt(4, 3), be->AttrAt(6, 3));
      EXPECT_NE(be->AttrAt(7, 3), be->AttrAt(6, 3));
    });
    be->PushText("X"); // replaces the selection
    be->Then([&] { EXPECT_EQ(in->Data, "aXefgh"); });
    be->PushDrag(8, 3, 2, 3); // backwards, and past the start
    be->Then([&] {
      EXPECT_EQ(in->SelStart, 0);
      EXPECT_EQ(in->SelEnd, 5);
      EXPECT_EQ(in->CurPos, 0);
    });
    be->PushClick(15, 3); // past the end: the cursor at the end, nothing selected
    be->Then([&] {
      EXPECT_EQ(in->CurPos, 6);
      EXPECT_EQ(in->SelStart, in->SelEnd);
    });
    be->PushDoubleClick(5, 3); // selects everything
    be->Then([&] {
      EXPECT_EQ(in->SelStart, 0);
      EXPECT_EQ(in->SelEnd, 6);
    });
    be->PushText("new");
    be->PushKey(kbEnter);
    app->ExecuteDialog(std::move(d), data);
  });
  be->PushKey(kbF1);
  Run();
  EXPECT_STREQ(data, "new");
}

TEST_F(ViewsTest, ClickingTheOpenBarEntryAgainClosesTheMenu) {
  App();
  be->PushClick(3, 0); // File opens
  be->Then([&] { EXPECT_TRUE(be->Find("Save as...")); });
  be->PushClick(3, 0); // File again: closed, and the bar with it
  be->Then([&] {
    EXPECT_FALSE(be->Find("Save as..."));
    EXPECT_EQ(TProgram::MenuBar->Current, nullptr);
    EXPECT_EQ(be->AttrAt(3, 0), 0x70); // no entry highlighted
  });
  be->PushClick(3, 0); // and a third click opens it again
  be->Then([&] { EXPECT_TRUE(be->Find("Save as...")); });
  be->PushClick(9, 0); // another entry: its menu instead
  be->Then([&] {
    EXPECT_FALSE(be->Find("Save as..."));
    EXPECT_TRUE(be->Find("Undo"));
  });
  be->PushKey(kbEsc);
  be->PushKey(kbEsc);
  Run();
  EXPECT_TRUE(app->Commands.empty());
}

namespace {
// 100 numbered lines, 200 columns wide, drawn from Delta.
class TNumbers : public TScroller {
public:
  using TScroller::TScroller;
  void Draw() override {
    for (int y = 0; y < Size.y; ++y) {
      TDrawBuffer b;
      std::string line = "line " + std::to_string(Delta.y + y) + " col " + std::to_string(Delta.x);
      b.MoveChar(0, ' ', MapColor(1), Size.x);
      b.MoveStr(0, line, MapColor(1));
      WriteLine(0, y, Size.x, 1, b);
    }
  }
};
} // namespace

TEST_F(ViewsTest, ScrollerFollowsItsBarsKeysAndWheel) {
  App();
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 40, 12), "N", 1));
  TScrollBar* h = w->StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect in = w->GetExtent();
  in.Grow(-1, -1);
  auto* s = w->Insert(std::make_unique<TNumbers>(in, h, v));
  s->SetLimit(200, 100);
  // The bars take the range the view cannot show: 100 lines in 10 rows, 200 columns in 38.
  EXPECT_EQ(v->Max, 90);
  EXPECT_EQ(h->Max, 162);
  EXPECT_EQ(v->PgStep, 9);
  struct Step {
    std::function<void()> act;
    TPoint delta;
    std::string firstRow;
  } steps[] = {
      {[&] { be->PushKey(kbDown); }, {0, 1}, "line 1 col 0"},
      {[&] { be->PushKey(kbPgDn); }, {0, 10}, "line 10 col 0"},
      {[&] { be->PushKey(kbCtrlPgDn); }, {0, 90}, "line 90 col 0"},
      {[&] { be->PushKey(kbRight); }, {1, 90}, "line 90 col 1"},
      {[&] { be->PushWheel(10, 5, -1); }, {1, 87}, "line 87 col 1"}, // three lines a notch
      {[&] { be->PushClick(39, 2); }, {1, 86}, "line 86 col 1"},     // the bar's up arrow
      {[&] { s->ScrollTo(500, -4), be->PushKey(kbF12); }, {162, 0}, "line 0 col 162"}, // clamped
  };
  for (const Step& st : steps) {
    be->Then(st.act);
    be->Then([&] {
      EXPECT_EQ(s->Delta, st.delta);
      EXPECT_EQ(v->Value, st.delta.y);
      EXPECT_EQ(be->Text(1, 2, static_cast<int>(st.firstRow.size())), st.firstRow);
    });
  }
  Run();
}

namespace {
// An outline that notes what it is told, as the workbench's overrides do.
class TNotingOutline : public TOutline {
public:
  using TOutline::TOutline;
  void Focused(int i) override {
    TOutline::Focused(i);
    Log.push_back("focus " + std::to_string(i));
  }
  void Selected(int i) override { Log.push_back("selected " + std::to_string(i)); }
  std::vector<std::string> Log;
};
} // namespace

TEST_F(ViewsTest, OutlineTellsFocusAndSelectionAndShowsTheFocusedLine) {
  App();
  auto tree =
      std::make_unique<TNode>("Root", std::make_unique<TNode>("A", std::make_unique<TNode>("A1"),
                                                              std::make_unique<TNode>("B")));
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 8), "T", 1));
  TRect in = w->GetExtent();
  in.Grow(-1, -1);
  auto* o = w->Insert(std::make_unique<TNotingOutline>(in, nullptr, nullptr, std::move(tree)));
  EXPECT_EQ(o->LineCount(), 4); // Root, A, A1, B
  EXPECT_EQ(o->GetText(o->GetNode(2)), "A1");
  EXPECT_EQ(o->GetNode(4), nullptr);
  be->PushKey(kbDown);
  be->Then([&] {
    EXPECT_TRUE(o->IsSelected(1));
    EXPECT_FALSE(o->IsSelected(0));
    EXPECT_NE(be->AttrAt(5, 3), be->AttrAt(5, 2)); // the focused line A is drawn apart
  });
  be->PushKey(kbEnter);                    // closes A and selects it
  be->PushDoubleClick(10, 4);              // on B: selected (a leaf does not open)
  be->Then([&] { EXPECT_EQ(o->Foc, 2); }); // B is line 2 while A is closed
  Run();
  // Focused may be told again of the same line (after the tree changed under it).
  o->Log.erase(std::unique(o->Log.begin(), o->Log.end()), o->Log.end());
  EXPECT_EQ(o->Log, (std::vector<std::string>{"focus 1", "selected 1", "focus 2", "selected 2"}));
}

// A list box in a plain window draws in the window's text colours, like a dialog's draws in the
// dialog's, and follows its window when the window changes size.
TEST_F(ViewsTest, ListBoxInAWindowTakesTheWindowsColoursAndSize) {
  App();
  TCollection words;
  for (const char* s : {"BEGIN", "END", "IF"}) words.Insert(std::make_unique<TStringItem>(s));
  auto w = std::make_unique<TWindow>(TRect(0, 0, 30, 10), "Words", 1);
  TScrollBar* bar = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect in = w->GetExtent();
  in.Grow(-1, -1);
  auto* list = w->Insert(std::make_unique<TListBox>(in, 1, bar));
  list->NewList(&words);
  TWindow* win = app->InsertWindow(std::move(w));
  ASSERT_TRUE(win);
  auto dialog = PlainDialog(30, 10);
  auto* inDialog = dialog->Insert(std::make_unique<TListBox>(TRect(2, 2, 20, 6), 1, nullptr));
  inDialog->NewList(&words);
  be->Then([&] {
    int x, y;
    ASSERT_TRUE(be->Find("BEGIN", &x, &y));
    EXPECT_EQ(be->AttrAt(x, y), 0x71); // focused: the window's selected text
    ASSERT_TRUE(be->Find("END", &x, &y));
    EXPECT_EQ(be->AttrAt(x, y), 0x1E); // the window's normal text
    win->Locate(TRect(0, 0, 40, 15));
  });
  be->Then([&] {
    app->Flush();
    EXPECT_EQ(list->Size, (TPoint{38, 13}));
    EXPECT_TRUE(be->Find("IF"));
    win->Locate(TRect(0, 0, 20, 8));
  });
  be->Then([&] {
    app->Flush();
    EXPECT_EQ(list->Size, (TPoint{18, 6}));
    EXPECT_EQ(be->Text(0, 8, 1), "\xC8"); // the frame's corner, no list over it
    be->Then([&] {
      int x, y;
      ASSERT_TRUE(be->Find("END", &x, &y));
      EXPECT_EQ(be->AttrAt(x, y), 0x30); // a list in a gray dialog keeps the dialog's colours
      be->PushKey(kbEsc);
    });
    app->ExecuteDialog(std::move(dialog), nullptr);
  });
  be->PushKey(kbF1);
  Run();
}
