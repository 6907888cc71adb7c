// The syntax diagram window: opened on a grammar window's text at the rule under the cursor,
// drawn, Enter and a double click on a rule box, back again, and a grammar with an error.

#include "Fixture.h"

#include "diagram/Diagram.h"
#include "workbench/Commands.h"
#include "workbench/DiagramView.h"

namespace bramol::test {
namespace {

using namespace platform;
using DiagramViewTest = WorkbenchTest;

TEvent Key(TKeyCode Code) {
  TEvent e;
  e.What = evKeyDown;
  e.KeyDown.KeyCode = Code;
  return e;
}

// The diagram window in front, or null.
TDiagramWindow* DiagramWindow() {
  return dynamic_cast<TDiagramWindow*>(TProgram::DeskTop->Current);
}

// Opens the diagram of the grammar window with the cursor at the first Word of its text.
TDiagramViewer* OpenAt(TGrammarApp& App, TGrammarWindow& Window, const std::string& Word) {
  std::string text;
  for (std::uint32_t p = 0; p < Window.BufLen(); ++p) text += Window.BufChar(p);
  const std::size_t at = Word.empty() ? 0 : text.find(Word);
  EXPECT_NE(at, std::string::npos) << Word;
  Window.Editor->SetCurPtr(static_cast<std::uint32_t>(at), false);
  App.OpenSyntaxDiagram();
  TDiagramWindow* w = DiagramWindow();
  return w ? w->Viewer : nullptr;
}

TEST_F(DiagramViewTest, TheRuleUnderTheCursorIsDrawnInTheWindow) {
  App();
  TGrammarWindow* grammar = OpenFile("CALC.GRM", CalcGrammar);
  ASSERT_NE(grammar, nullptr);
  EXPECT_TRUE(TView::CommandEnabled(cmSyntaxDiagram)); // a grammar window is enough
  TDiagramViewer* viewer = OpenAt(*app, *grammar, "expr.");
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Rule, "expr");
  EXPECT_EQ(DiagramWindow()->GetTitle(-1), "Syntax Diagram [CALC] - expr");
  EXPECT_EQ(DiagramWindow()->HelpCtx, 2080);
  TProgram::Application->Redraw();
  // The diagram's lines stand on the screen as laid out, in code page 437.
  const std::vector<std::string> expected = {
      "expr",
      "",
      "  \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
      "\xC4\xC4\xB6 IDENT \xC7\xC4\xC4\xC2",
  };
  ASSERT_GE(viewer->Diagram.Lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(viewer->Diagram.Lines[i].substr(0, expected[i].size()), expected[i]) << i;
    if (!expected[i].empty()) {
      EXPECT_TRUE(Shows(expected[i])) << i;
    }
  }
  EXPECT_TRUE(Shows("\xB6 '+' \xC7")); // the quoted terminal, inside the loop
}

TEST_F(DiagramViewTest, EnterOnARuleBoxShowsThatRuleAndBackspaceComesBack) {
  App();
  TGrammarWindow* grammar = OpenFile("CALC.GRM", CalcGrammar);
  TDiagramViewer* viewer = OpenAt(*app, *grammar, "prog");
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Rule, "prog");
  ASSERT_EQ(viewer->Diagram.Links.size(), 2u); // stat, twice
  EXPECT_EQ(viewer->Selected, 1);
  TEvent tab = Key(kbTab);
  viewer->HandleEvent(tab);
  EXPECT_EQ(viewer->Selected, 2);
  EXPECT_EQ(tab.What, evNothing);
  TEvent enter = Key(kbEnter);
  viewer->HandleEvent(enter);
  EXPECT_EQ(viewer->Rule, "stat");
  EXPECT_EQ(DiagramWindow()->GetTitle(-1), "Syntax Diagram [CALC] - stat");
  // A double click on the box of expr.
  ASSERT_EQ(viewer->Diagram.Links.size(), 1u);
  const TDiagramLink link = viewer->Diagram.Links.front();
  TEvent click;
  click.What = evMouseDown;
  click.Mouse.Buttons = mbLeftButton;
  click.Mouse.Double = true;
  click.Mouse.Where = viewer->MakeGlobal(TPoint{link.Col + 1, link.Row + 1});
  viewer->HandleEvent(click);
  EXPECT_EQ(viewer->Rule, "expr");
  const std::pair<TKeyCode, const char*> backs[] = {{kbBack, "stat"}, {kbAltF1, "prog"}};
  for (const auto& [key, rule] : backs) {
    TEvent back = Key(key);
    viewer->HandleEvent(back);
    EXPECT_EQ(viewer->Rule, rule);
  }
  EXPECT_EQ(viewer->Selected, 2); // the box it was left by
  TEvent more = Key(kbBack);
  viewer->HandleEvent(more);
  EXPECT_EQ(viewer->Rule, "prog");
}

TEST_F(DiagramViewTest, ReadsUnsavedEditsAndLeavesTheLastGenerationAlone) {
  App();
  TGrammarWindow* grammar = OpenFile("CALC.GRM", CalcGrammar);
  Generate();
  ASSERT_EQ(GenState().GenError, 0);
  const TRuleNode* generated = GenState().RuleList;
  const std::size_t nodes = GenState().Tree.Size();
  grammar->Editor->SetCurPtr(grammar->BufLen(), false);
  grammar->Editor->InsertText("\r\nnew = NEW expr.\r\n", false);
  // The cursor stands after the new rule: on no rule name, the first rule is drawn.
  app->OpenSyntaxDiagram();
  ASSERT_NE(DiagramWindow(), nullptr);
  TDiagramViewer* viewer = DiagramWindow()->Viewer;
  EXPECT_EQ(viewer->Rule, "prog");
  EXPECT_TRUE(viewer->FollowRule("new"));
  EXPECT_FALSE(viewer->FollowRule("nothing"));
  EXPECT_EQ(viewer->Rule, "new");
  EXPECT_EQ(GenState().RuleList, generated);
  EXPECT_EQ(GenState().Tree.Size(), nodes);
  EXPECT_EQ(GenState().CurrentGrammar, grammar);
  EXPECT_NE(GenState().Rules.Find("expr"), nullptr);
  EXPECT_EQ(GenState().Rules.Find("new"), nullptr);
}

TEST_F(DiagramViewTest, AGrammarWithAnErrorShowsItsText) {
  App();
  TGrammarWindow* grammar = OpenFile("BAD.GRM", "s = A\n  B ] .\n");
  TDiagramViewer* viewer = OpenAt(*app, *grammar, "s");
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Message,
            (std::vector<std::string>{". expected instead of ]", "Line 2, column 5"}));
  EXPECT_EQ(GenState().GenError, 0);
  TProgram::Application->Redraw();
  EXPECT_TRUE(Shows(". expected instead of ]"));
  TEvent enter = Key(kbEnter);
  viewer->HandleEvent(enter);
  EXPECT_EQ(viewer->Rule, "");
}

TEST_F(DiagramViewTest, WordAtTakesTheIdentifierAroundThePosition) {
  const TTextGrammar doc("prog = BEGIN stat_b END.", "T.GRM");
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "prog"}, {2, "prog"}, {4, "prog"}, {5, ""}, {13, "stat_b"}, {19, "stat_b"}, {24, ""}};
  for (const auto& [pos, word] : cases) EXPECT_EQ(WordAt(doc, pos), word) << pos;
}

} // namespace
} // namespace bramol::test
