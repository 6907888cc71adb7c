// The Search menu: its entries enabled with an edit window in front, Go to line, Find rule, and
// F12 and Shift+F12 on rule names, which names in comments and quotes never are.

#include "Fixture.h"

#include <string>
#include <vector>

#include "platform/help/HelpWindow.h"
#include "platform/views/MessageBoxes.h"
#include "workbench/Commands.h"
#include "workbench/MessagesWindow.h"
#include "workbench/SearchCommands.h"

namespace bramol {
namespace {

using namespace platform;
using SearchTest = test::TWorkbenchFixture;

// expr is named in a comment (line 2) and between quotes (line 4) as well as used.
const std::string Grammar = "'+' = Plus.\n"
                            "@ expr in a comment @\n"
                            "prog = stat { ';' stat }.\n"
                            "stat = IDENT ':=' expr | 'expr' .\n"
                            "expr = term { '+' term }.\n"
                            "term = IDENT | '(' expr ')'.\n";

// The cursor of a window to a line and column (from 0).
void Put(TEditWindow& w, int line, int column) {
  w.Editor->SetCurPtr(w.Editor->CharPtr(w.Editor->LinePtr(line), column), false);
}

// The commands of the Search menu.
const std::uint16_t Entries[] = {cmFind,     cmReplace,        cmSearchAgain, cmGoToLine,
                                 cmFindRule, cmGoToDefinition, cmFindUses};

std::vector<std::string> Names(const std::vector<TRuleName>& names) {
  std::vector<std::string> out;
  for (const TRuleName& n : names) out.push_back(n.Name);
  return out;
}

TEST(RuleNames, ReadAsTheReaderReadsThemUpToTheFirstError) {
  struct {
    const char* Text;
    std::vector<std::string> Rules, All;
  } const Cases[] = {
      {"'+' = Plus.\r\n@ b in a comment @ a = 'b' b.\r\nb = B.\r\n",
       {"a", "b"},
       {"a", "b", "b", "B"}},
      // A character that is no metasymbol: the rules before it stay.
      {"a = b.\r\nb = # c.\r\nc = d.\r\n", {"a", "b"}, {"a", "b", "b"}},
      // A rule's name not followed by "=".
      {"a = b.\r\nb c = d.\r\n", {"a", "b"}, {"a", "b", "b"}},
      // The text ends inside a rule.
      {"a = b.\r\nb = a", {"a", "b"}, {"a", "b", "b", "a"}},
      {"", {}, {}},
      {"@ only a comment @", {}, {}},
  };
  for (const auto& c : Cases) {
    const TTextGrammar text(c.Text, "T.GRM");
    const std::vector<TRuleName> names = ScanRuleNames(text);
    EXPECT_EQ(Names(RuleDefinitions(names)), c.Rules) << c.Text;
    EXPECT_EQ(Names(names), c.All) << c.Text;
  }
  // The scan leaves the last generation's error as it was.
  SetGenError("kept", 3);
  ScanRuleNames(TTextGrammar("a = # .", "T.GRM"));
  EXPECT_EQ(GenState().GenErrorText.str(), "kept");
  EXPECT_EQ(GenState().ErrorPos, 3u);
  ResetGenerationState();
}

TEST(RuleNames, PastErrorsTheReadingGoesOnAfterTheNextFullStop) {
  struct {
    const char* Text;
    std::vector<std::string> All;
  } const Cases[] = {
      {"a = b.\r\nb = # c.\r\nc = d.\r\n", {"a", "b", "b", "c", "d"}},
      {"a = b.\r\nb c = d.\r\ne = a.\r\n", {"a", "b", "b", "e", "a"}},
      {"a .\r\nb = a.\r\n", {"a", "b", "a"}},
      // What stands between an error and the next full stop is passed over.
      {"a = # # b. # c = d. e = c.", {"a", "e", "c"}},
      {"a = b. #", {"a", "b"}},
      {"#", {}},
      {"a = 'b", {"a"}},
  };
  for (const auto& c : Cases)
    EXPECT_EQ(Names(ScanRuleNames(TTextGrammar(c.Text, "T.GRM"), true)), c.All) << c.Text;
  // Every text comes to an end: the bytes of a grammar cut and shuffled.
  std::string text = "'+' = P. a = b { '+' c } [ d ] | #. @ c @ b = 'x. c = a..";
  for (std::size_t i = 0; i < 4000; ++i) {
    std::swap(text[i % text.size()], text[(i * 7 + 3) % text.size()]);
    ScanRuleNames(TTextGrammar(text.substr(0, i % (text.size() + 1)), "T.GRM"), true);
  }
}

TEST(RuleNames, ALineNumberIsDigitsFromOneUp) {
  struct {
    const char* Text;
    std::uint32_t Line;
  } const Cases[] = {{"3", 3},
                     {" 12 ", 12},
                     {"0", 0},
                     {"", 0},
                     {"  ", 0},
                     {"x1", 0},
                     {"1x", 0},
                     {"-2", 0},
                     {"+2", 0},
                     {"1 2", 0},
                     {"99999999999", 0xFFFFFFFF}};
  for (const auto& c : Cases) EXPECT_EQ(ParseLineNumber(c.Text), c.Line) << c.Text;
}

TEST_F(SearchTest, TheEntriesAreEnabledWhileAnEditWindowIsInFront) {
  App();
  Settle();
  for (std::uint16_t c : Entries) EXPECT_FALSE(TView::CommandEnabled(c)) << c;
  // Each change is followed by a key, which the application reads as it reads every event.
  OpenFile("W.GRM", Grammar);
  Press(kbRight);
  for (std::uint16_t c : Entries) EXPECT_TRUE(TView::CommandEnabled(c)) << c;
  SelectMessages(*app); // a window that is no edit window in front
  Press(kbDown);
  EXPECT_FALSE(TView::CommandEnabled(cmGoToLine));
  app->ShowClipboard(); // the clipboard is an edit window
  Press(kbRight);
  EXPECT_TRUE(TView::CommandEnabled(cmGoToLine));
}

TEST_F(SearchTest, FindAndSearchAgainFromTheMenuAreTheEditorsOwn) {
  App();
  TGrammarWindow* w = OpenFile("W.GRM", Grammar);
  be->PushKey(kbAltS);
  be->PushKey(kbEnter); // Find...
  be->Then([&] { EXPECT_TRUE(Shows("Text to find")); });
  be->PushText("term");
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(w->Editor->SelectedText(), "term");
    EXPECT_EQ(w->Editor->CurPos.y, 4);
  });
  for (int line : {4, 5}) {
    be->PushKey(kbAltS);
    be->PushText("s"); // Search again
    be->Then([&, line] {
      EXPECT_EQ(w->Editor->SelectedText(), "term");
      EXPECT_EQ(w->Editor->CurPos.y, line);
    });
  }
  be->PushKey(kbAltS);
  be->PushText("r"); // Replace...
  be->Then([&] { EXPECT_TRUE(Shows("New text")); });
  be->PushKey(kbEsc);
  Run();
}

TEST_F(SearchTest, GoToLineGoesToTheLineOrTheLastAndRefusesWhatIsNoNumber) {
  App();
  TGrammarWindow* w = OpenFile("W.GRM", Grammar);
  be->PushKey(kbCtrlJ);
  be->Then([&] { EXPECT_TRUE(Shows("Go to Line")); });
  be->PushText("4");
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_EQ(w->Editor->CurPos, (TPoint{0, 3})); });
  // Past the end: the last line (the empty one after the last line end).
  be->PushKey(kbCtrlJ);
  be->PushText("99");
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_EQ(w->Editor->CurPos, (TPoint{0, 6})); });
  // No number: a box says so, the dialog stays; Esc leaves the cursor where it was.
  be->PushKey(kbCtrlJ);
  be->PushText("x1");
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_TRUE(Shows("Not a line number")); });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_FALSE(Shows("Not a line number"));
    EXPECT_TRUE(Shows("Go to Line"));
  });
  be->PushKey(kbEsc);
  be->Then([&] {
    EXPECT_FALSE(Shows("Go to Line"));
    EXPECT_EQ(w->Editor->CurPos, (TPoint{0, 6}));
  });
  Run();
}

TEST_F(SearchTest, FindRuleListsTheRulesInTextOrderAndGoesToTheOneChosen) {
  App();
  TGrammarWindow* w = OpenFile("W.GRM", Grammar);
  be->PushKey(kbAltS);
  be->PushText("n");
  be->Then([&] {
    EXPECT_TRUE(Shows("Find Rule"));
    TView* list = static_cast<TGroup*>(TProgram::DeskTop->Current)->Current;
    auto* box = dynamic_cast<TListBox*>(list);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Range, 4);
    EXPECT_EQ(box->GetText(0, 80), "prog");
    EXPECT_EQ(box->GetText(1, 80), "stat");
    EXPECT_EQ(box->GetText(2, 80), "expr");
    EXPECT_EQ(box->GetText(3, 80), "term");
  });
  be->PushKey(kbDown);
  be->PushKey(kbDown);
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_FALSE(Shows("Find Rule"));
    EXPECT_EQ(TProgram::DeskTop->Current, w);
    EXPECT_EQ(w->Editor->CurPos, (TPoint{0, 4}));
  });
  // A double click chooses as well.
  be->PushKey(kbAltS);
  be->PushText("n");
  be->Then([&] { DoubleClickOn(*TProgram::DeskTop->Current, "term"); });
  be->Then([&] {
    EXPECT_FALSE(Shows("Find Rule"));
    EXPECT_EQ(w->Editor->CurPos, (TPoint{0, 5}));
  });
  Run();
}

TEST_F(SearchTest, F12GoesToTheDefinitionOfARuleNameAndNowhereFromCommentsAndQuotes) {
  App();
  TGrammarWindow* w = OpenFile("W.GRM", Grammar);
  struct {
    int Line, Column; // where the cursor is put
    TPoint After;     // where F12 leaves it
  } const Cases[] = {
      {3, 18, {0, 4}},  // on the use of expr
      {3, 22, {0, 4}},  // just after it
      {5, 19, {0, 4}},  // the use on the last line
      {2, 9, {0, 3}},   // stat
      {4, 2, {0, 4}},   // the definition itself
      {1, 3, {3, 1}},   // expr in the comment
      {3, 27, {27, 3}}, // 'expr' between quotes
      {3, 9, {9, 3}},   // IDENT: no rule
      {0, 7, {7, 0}},   // Plus, a punctuation's name
  };
  for (const auto& c : Cases) {
    Put(*w, c.Line, c.Column);
    Press(kbF12);
    EXPECT_EQ(w->Editor->CurPos, c.After) << c.Line << ":" << c.Column;
    EXPECT_EQ(FindMessagesWindow(), nullptr);
  }
}

TEST_F(SearchTest, PastAnErrorF12StillFindsTheRulesAndFindRuleListsThoseBeforeIt) {
  App();
  TGrammarWindow* w = OpenFile("W.GRM", "x = # y.\ny = z.\nz = Z.\n");
  be->Then([&] { Put(*w, 1, 4); }); // on z
  be->PushKey(kbF12);
  be->Then([&] { EXPECT_EQ(w->Editor->CurPos, (TPoint{0, 2})); });
  be->PushKey(kbAltS);
  be->PushText("n");
  be->Then([&] {
    auto* box = dynamic_cast<TListBox*>(static_cast<TGroup*>(TProgram::DeskTop->Current)->Current);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Range, 1);
    EXPECT_EQ(box->GetText(0, 80), "x");
  });
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_EQ(w->Editor->CurPos, (TPoint{0, 0})); });
  Run();
}

TEST_F(SearchTest, ShiftF12ListsTheUsesInMessagesAndEnterAndAltF8GoThere) {
  App();
  TGrammarWindow* w = OpenFile("W.GRM", Grammar);
  be->Then([&] { Put(*w, 4, 1); }); // on the definition of expr
  be->PushKey(kbShiftF12);
  be->Then([&] {
    TMessagesWindow* m = FindMessagesWindow();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(TProgram::DeskTop->Current, m);
    std::vector<std::string> shown;
    for (const TMessageLine& l : m->List->Lines()) shown.push_back(l.Shown());
    EXPECT_EQ(shown, (std::vector<std::string>{"W.GRM:4:19: note: use of expr",
                                               "W.GRM:6:20: note: use of expr"}));
    EXPECT_TRUE(Shows("W.GRM:6:20: note: use of expr"));
  });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, w);
    EXPECT_EQ(w->Editor->CurPos, (TPoint{18, 3}));
  });
  be->PushKey(kbAltF8);
  be->Then([&] { EXPECT_EQ(w->Editor->CurPos, (TPoint{19, 5})); });
  be->PushKey(kbAltF7);
  be->Then([&] { EXPECT_EQ(w->Editor->CurPos, (TPoint{18, 3})); });
  // A rule used nowhere: one line that says so; a word that is no rule: no new lines.
  be->Then([&] { Put(*w, 2, 1); });
  be->PushKey(kbShiftF12);
  be->Then([&] {
    ASSERT_EQ(FindMessagesWindow()->List->Lines().size(), 1u);
    EXPECT_EQ(FindMessagesWindow()->List->Lines()[0].Shown(), "W.GRM: note: prog is not used");
    w->Select();
    Put(*w, 1, 3); // the comment
  });
  be->PushKey(kbShiftF12);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, w);
    EXPECT_EQ(FindMessagesWindow()->List->Lines().size(), 1u);
  });
  Run();
}

TEST_F(SearchTest, EachEntryHasItsHintAndF1ItsTopicInTheMenuAndInItsDialog) {
  WithHelpFile();
  App();
  OpenFile("W.GRM", Grammar);
  struct {
    int Downs; // from Find
    const char* Hint;
    const char* Topic; // a piece of the topic's text
  } const Cases[] = {
      {0, "Find Text in the Active Window", "Find (Ctrl+Q F) asks for a text"},
      {3, "Move the Cursor to a Line Number", "puts the cursor at the start of that line"},
      {4, "Choose a Rule of the Grammar", "lists the rules of the grammar"},
      {5, "Go to the Definition of the Rule", "Go to definition (F12), with"},
      {6, "List the Uses of the Rule", "lists every use of that rule"},
  };
  for (const auto& c : Cases) {
    be->PushKey(kbAltS);
    for (int i = 0; i < c.Downs; ++i) be->PushKey(kbDown);
    be->Then([&] { EXPECT_NE(be->RowText(24).find(c.Hint), std::string::npos) << c.Hint; });
    be->PushKey(kbF1);
    be->Then([&] {
      EXPECT_NE(dynamic_cast<THelpWindow*>(TView::TheTopView), nullptr);
      EXPECT_TRUE(Shows(c.Topic)) << c.Topic;
    });
    be->PushKey(kbEsc); // the help window
    be->PushKey(kbEsc); // the menu
    be->PushKey(kbEsc);
  }
  // F1 in the Go to Line dialog: its topic.
  be->PushKey(kbCtrlJ);
  be->PushKey(kbF1);
  be->Then([&] { EXPECT_TRUE(Shows("puts the cursor at the start of that line")); });
  be->PushKey(kbEsc);
  be->PushKey(kbEsc);
  be->Then([&] { EXPECT_FALSE(Shows("Go to Line")); });
  Run();
}

} // namespace
} // namespace bramol
