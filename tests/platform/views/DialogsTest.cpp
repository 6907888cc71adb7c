#include "Fixture.h"
#include "platform/views/Outline.h"

using namespace platform;
using namespace platform::test;

namespace {

// The options dialog of the workbench in miniature: a label, radio buttons and two buttons.
struct TOptionsDialog : TDialog {
  TOptionsDialog() : TDialog(TRect(0, 0, 30, 10), "Generate Options") {
    Options |= ofCentered;
    Radio = Insert(std::make_unique<TRadioButtons>(
        TRect(2, 4, 28, 6), std::vector<std::string>{"as ~P~rogram", "as ~U~nit   "}));
    Label = Insert(std::make_unique<TLabel>(TRect(2, 2, 28, 3), "~G~enerate Output ...", Radio));
    Ok = Insert(std::make_unique<TButton>(TRect(2, 7, 12, 9), "~O~K", cmOK, bfDefault));
    Cancel = Insert(std::make_unique<TButton>(TRect(18, 7, 28, 9), "Cancel", cmCancel, bfNormal));
  }
  TRadioButtons* Radio;
  TLabel* Label;
  TButton* Ok;
  TButton* Cancel;
};

} // namespace

TEST_F(ViewsTest, DialogDataRadioButtonsAndEnterOrEsc) {
  App();
  struct Case {
    std::vector<TKeyCode> keys;
    std::uint16_t start, result, command;
  } cases[] = {
      {{kbDown, kbEnter}, 0, 1, cmOK},             // arrow moves the mark, Enter presses OK
      {{kbDown, kbEsc}, 0, 0, cmCancel},           // Esc leaves the data alone
      {{kbAltU, kbAltO}, 0, 1, cmOK},              // hot letters
      {{kbUp, kbTab, kbTab, ' '}, 1, 1, cmCancel}, // Tab to Cancel, Space presses it
      {{kbAltP, kbEnter}, 1, 0, cmOK},
  };
  for (const Case& c : cases) {
    std::uint16_t data = c.start;
    std::uint16_t result = 0;
    be->Then([&] {
      for (TKeyCode k : c.keys) be->PushKey(k);
      be->Then([] {}); // marks the end of this dialog's keys
      result = app->ExecuteDialog(std::make_unique<TOptionsDialog>(), &data);
    });
    be->PushKey(kbF1);
    Run();
    EXPECT_EQ(result, c.command);
    EXPECT_EQ(data, c.result);
    app->Commands.clear();
  }
}

TEST_F(ViewsTest, DialogIsCentredAndTabOrderFollowsInsertion) {
  App();
  auto d = std::make_unique<TOptionsDialog>();
  TOptionsDialog* dp = d.get();
  be->Then([&] {
    EXPECT_EQ(dp->Origin, (TPoint{25, 6}));
    EXPECT_TRUE(be->Find(" Generate Options "));
    EXPECT_TRUE(be->Find(" ( ) as Unit"));
    EXPECT_EQ(dp->Current, dp->Radio); // the first control inserted has the focus
    EXPECT_TRUE(dp->Label->Light);     // and its label is lit
  });
  be->PushKey(kbTab);
  be->Then([&] {
    EXPECT_EQ(dp->Current, dp->Ok);
    EXPECT_FALSE(dp->Label->Light);
  });
  be->PushKey(kbTab);
  be->Then([&] {
    EXPECT_EQ(dp->Current, dp->Cancel);
    EXPECT_TRUE(dp->Cancel->AmDefault); // a focused button takes the default
    EXPECT_FALSE(dp->Ok->AmDefault);
  });
  be->PushKey(kbTab);
  be->Then([&] { EXPECT_EQ(dp->Current, dp->Radio); });
  be->PushKey(kbShiftTab);
  be->Then([&] { EXPECT_EQ(dp->Current, dp->Cancel); });
  be->PushKey(kbAltG); // the label's hot letter focuses its link
  be->Then([&] { EXPECT_EQ(dp->Current, dp->Radio); });
  be->PushKey(kbTab);
  be->Then([&] {
    int x, y;
    ASSERT_TRUE(be->Find("Generate Output", &x, &y));
    be->PushClick(x + 2, y); // a click on the label focuses the link too
    be->Then([&] { EXPECT_EQ(dp->Current, dp->Radio); });
    be->PushClick(dp->Origin.x + 4,
                  dp->Origin.y + 1 + 5); // the second radio button (desktop y + 1)
    be->Then([&] { EXPECT_EQ(dp->Radio->Value, 1); });
    be->PushKey(kbEnter);
  });
  std::uint16_t r = app->TProgram::DeskTop->ExecView(dp);
  EXPECT_EQ(r, cmOK);
  EXPECT_EQ(dp->Radio->Value, 1);
  d.reset();
  Run();
}

TEST_F(ViewsTest, MessageBoxCentresEveryLine) {
  App();
  std::uint16_t r = 0;
  be->Then([&] {
    be->Then([&] {
      int x1, y1, x2, y2;
      ASSERT_TRUE(be->Find("Cannot perform Generation.", &x1, &y1));
      ASSERT_TRUE(be->Find(".GRM file required", &x2, &y2));
      EXPECT_EQ(y2, y1 + 1);
      EXPECT_TRUE(be->Find(" Error "));
      // Both lines centred on the same middle.
      EXPECT_LE(std::abs((x1 * 2 + 26) - (x2 * 2 + 18)), 1);
      EXPECT_TRUE(be->Find("OK"));
      be->PushKey(kbEnter);
    });
    r = MessageBox("\x03"
                   "Cannot perform Generation.\r\x03.GRM file required",
                   mfError | mfOKButton);
    EXPECT_EQ(r, cmOK);
  });
  be->PushKey(kbF1);
  be->Then([&] {
    be->Then([&] {
      EXPECT_TRUE(be->Find(" Information "));
      EXPECT_TRUE(be->Find("Save Desktop feature"));
      EXPECT_TRUE(be->Find("Yes"));
      EXPECT_TRUE(be->Find("Cancel"));
      be->PushKey(kbAltN);
    });
    r = MessageBoxRect(TRect(0, 0, 40, 8), "Save %s feature\rnot implemented", {"Desktop"},
                       mfInformation | mfYesNoCancel);
  });
  be->PushKey(kbF1);
  Run();
  EXPECT_EQ(r, cmNo);
}

// A text from data (a file or grammar name, an error) shows as written; fields are filled only
// in the form with parameters.
TEST_F(ViewsTest, MessageBoxShowsItsTextAsWritten) {
  App();
  be->Then([&] {
    be->Then([&] {
      EXPECT_TRUE(be->Find("100% of %s in 50%%.GRM"));
      be->PushKey(kbEnter);
    });
    MessageBox("100% of %s in 50%%.GRM", mfError | mfOKButton);
    be->Then([&] {
      EXPECT_TRUE(be->Find("Save 50% feature"));
      be->PushKey(kbEnter);
    });
    MessageBoxRect(TRect(0, 0, 40, 8), "Save %s feature", {"50%"}, mfInformation | mfOKButton);
  });
  be->PushKey(kbF1);
  Run();
}

// A long path in a box breaks between its directories: the file's name stays whole on a line.
TEST_F(ViewsTest, MessageBoxBreaksAPathBetweenItsDirectories) {
  App();
  be->Then([&] {
    be->Then([&] {
      int x1, y1, x2, y2;
      ASSERT_TRUE(be->Find("/home/user/grammars/projects/", &x1, &y1));
      ASSERT_TRUE(be->Find("NEW.GRM has been modified. Save?", &x2, &y2));
      EXPECT_EQ(y2, y1 + 1);
      EXPECT_FALSE(be->Find("NEW.G ")); // no name cut at the frame
      be->PushKey(kbEsc);
    });
    MessageBox("/home/user/grammars/projects/NEW.GRM has been modified. Save?",
               mfInformation | mfYesNoCancel);
  });
  be->PushKey(kbF1);
  Run();
}

TEST_F(ViewsTest, ListBoxNeverReadsPastItsCollection) {
  App();
  TCollection items;
  for (const char* s : {"alpha", "beta", "gamma"}) items.Insert(std::make_unique<TStringItem>(s));
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 8), "L", 1));
  TScrollBar* bar = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect in = w->GetExtent();
  in.Grow(-1, -1);
  auto* list = w->Insert(std::make_unique<TListBox>(in, 1, bar));
  list->NewList(&items);
  list->SetRange(10); // a range larger than the collection
  be->Then([&] {
    EXPECT_EQ(be->Text(2, 2, 5), "alpha");
    EXPECT_EQ(be->Text(2, 4, 5), "gamma");
    EXPECT_EQ(be->Text(2, 5, 5), "     ");
  });
  be->PushKey(kbCtrlPgDn);
  be->Then([&] {
    EXPECT_EQ(list->Focused, 9);
    EXPECT_EQ(list->GetText(9, 20), "");
  });
  be->Then([&] { list->NewList(&items); });
  be->PushKey(kbDown);
  be->Then([&] {
    EXPECT_EQ(list->Focused, 1);
    EXPECT_EQ(bar->Value, 1);
  });
  be->PushKey(kbDown);
  be->PushKey(kbDown); // stops at the last item
  be->Then([&] { EXPECT_EQ(list->Focused, 2); });
  be->PushClick(3, 2); // the first row (window at desktop row 0 = screen row 1)
  be->Then([&] { EXPECT_EQ(list->Focused, 0); });
  be->Then([&] { list->NewList(nullptr); });
  be->PushKey(kbDown);
  be->Then([&] { EXPECT_EQ(list->Range, 0); });
  Run();
}

TEST_F(ViewsTest, InputLineEditsScrollsAndKeepsMaxLen) {
  App();
  auto d = std::make_unique<TDialog>(TRect(0, 0, 30, 6), "Input");
  auto* in = d->Insert(std::make_unique<TInputLine>(TRect(2, 2, 12, 3), 12));
  d->Insert(std::make_unique<THistory>(TRect(12, 2, 15, 3), in, 5));
  d->Insert(std::make_unique<TButton>(TRect(16, 2, 26, 4), "O~K~", cmOK, bfDefault));
  char data[13] = "abc";
  be->Then([&] {
    be->PushKey(kbEnd);
    be->PushText("defghijklmnop"); // beyond MaxLen: cut at 12 characters
    be->PushKey(kbHome);
    be->PushKey(kbDel);
    be->PushKey(kbRight, kbLeftShift);
    be->PushKey(kbRight, kbLeftShift);
    be->PushText("XY"); // replaces the selection
    be->PushKey(kbEnter);
    app->ExecuteDialog(std::move(d), data);
  });
  be->PushKey(kbF1);
  Run();
  EXPECT_STREQ(data, "XYdefghijkl");
  EXPECT_EQ(HistoryCount(5), 1); // pressing OK records the line
  EXPECT_EQ(HistoryStr(5, 0), "XYdefghijkl");
}

TEST_F(ViewsTest, OutlineExpandsAndCollapses) {
  App();
  auto tree = std::make_unique<TNode>(
      "Root",
      std::make_unique<TNode>(
          "Expr", std::make_unique<TNode>("Term", nullptr, std::make_unique<TNode>("Factor")),
          std::make_unique<TNode>("Stmt"), false),
      nullptr, true);
  auto* w = app->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 40, 10), "Tree", 1));
  TRect in = w->GetExtent();
  in.Grow(-1, -1);
  auto* o = w->Insert(std::make_unique<TOutline>(in, nullptr, nullptr, std::move(tree)));
  be->Then([&] {
    EXPECT_EQ(o->LineCount(), 3);
    EXPECT_EQ(be->Text(1, 2, 5), "\xC4Root");
    EXPECT_EQ(be->Text(1, 3, 7), "\xC3\xC4+Expr"); // collapsed branch
    EXPECT_EQ(be->Text(1, 4, 7), "\xC0\xC4\xC4Stmt");
  });
  be->PushKey(kbDown);
  be->PushText("+");
  be->Then([&] {
    EXPECT_EQ(o->LineCount(), 5);
    EXPECT_EQ(be->Text(1, 4, 9), "\xB3 \xC3\xC4\xC4Term");
    EXPECT_EQ(be->Text(1, 5, 11), "\xB3 \xC0\xC4\xC4"
                                  "Factor");
  });
  be->PushText("-");
  be->Then([&] { EXPECT_EQ(o->LineCount(), 3); });
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_EQ(o->LineCount(), 5); });
  be->PushClick(2, 3); // on the graph of Expr: closes it
  be->Then([&] { EXPECT_EQ(o->LineCount(), 3); });
  be->PushKey(kbCtrlPgUp);
  be->PushText("-");
  be->Then([&] { EXPECT_EQ(o->LineCount(), 1); });
  be->PushText("*");
  be->Then([&] { EXPECT_EQ(o->LineCount(), 5); });
  be->PushKey(kbCtrlPgDn);
  be->Then([&] { EXPECT_EQ(o->Foc, 4); });
  Run();
}
