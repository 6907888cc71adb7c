// The Try sentence window on the views fixture: opened from the Debug menu on a grammar window,
// a sample typed key by key, tried after the pause in typing, the verdict and the parse tree
// drawn; an error and its place; the grammar's own edits and errors; the keys and help.

#include "Fixture.h"

#include "workbench/Commands.h"
#include "workbench/HelpContexts.h"
#include "workbench/TryWindow.h"

namespace bramol::test {
namespace {

using namespace platform;
using TryWindowTest = WorkbenchTest;

TEvent Key(TKeyCode Code) {
  TEvent e;
  e.What = evKeyDown;
  e.KeyDown.KeyCode = Code;
  return e;
}

TTryWindow* TryWindow() {
  return dynamic_cast<TTryWindow*>(TProgram::DeskTop->Current);
}

// Types the text into the window key by key, as the keyboard gives it.
void Type(TTryWindow& W, std::string_view Text) {
  for (const char c : Text) {
    TEvent e = Key(static_cast<TKeyCode>(static_cast<unsigned char>(c)));
    W.HandleEvent(e);
  }
}

// A pause in typing: the clock moves on and the application goes idle.
void Pause(TGrammarApp& App, std::int64_t& Now, std::int64_t Ms) {
  Now += Ms;
  App.Idle();
  App.Redraw();
  App.Flush();
}

const std::string ExampleCalc = ReadFile(BRAMOL_SOURCE_DIR "/examples/CALC.GRM");

TEST_F(TryWindowTest, ASampleTypedIsTriedAfterThePauseAndItsTreeDrawn) {
  App();
  ASSERT_NE(OpenFile("CALC.GRM", ExampleCalc), nullptr);
  EXPECT_TRUE(TView::CommandEnabled(cmTrySentence)); // a grammar window is enough
  TEvent menu;
  menu.What = evCommand;
  menu.Message.Command = cmTrySentence;
  app->HandleEvent(menu);
  TTryWindow* w = TryWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Title, "Try sentence [CALC]");
  EXPECT_EQ(w->Current, w->Sample); // the sample's editor has the focus
  EXPECT_EQ(w->GetHelpCtx(), hcTryWindow);
  // The empty sample, tried at once.
  EXPECT_EQ(w->Result->Text, "1:1: BEGIN expected instead of end of input");

  Type(*w, "BEGIN x := 1 ; PRINT x END");
  Pause(*app, Now, 0);
  EXPECT_EQ(w->Result->Text, "1:1: BEGIN expected instead of end of input"); // not per key
  EXPECT_GT(app->IdleTimeout(), 0);
  Pause(*app, Now, TypingCheckPause);
  EXPECT_EQ(w->Result->Text, "Accepted");
  EXPECT_EQ(app->IdleTimeout(), -1); // nothing more to wait for
  EXPECT_TRUE(Shows("Accepted"));
  for (const char* line : {"prog", "BEGIN BEGIN", "stat", "IDENT x", "Becomes :=", "NUMBER 1",
                           "Semi ;", "PRINT PRINT"})
    EXPECT_TRUE(Shows(line)) << line;
  EXPECT_EQ(w->Tree->LineCount(), 15); // every rule expanded, down to END END

  // An error: its place and the symbols expected, the rules open at it expanded.
  Type(*w, " ;");
  Pause(*app, Now, 0);
  Pause(*app, Now, TypingCheckPause);
  EXPECT_EQ(w->Result->Text, "1:28: end of input expected instead of ;");
  EXPECT_TRUE(Shows("1:28: end of input expected instead of ;"));
  EXPECT_TRUE(Shows("END END")); // the statements read whole closed: the tree fits
  w->Sample->SetText("BEGIN x := ( 1 END");
  Pause(*app, Now, 0);
  Pause(*app, Now, TypingCheckPause);
  EXPECT_EQ(w->Result->Text, "1:16: ) expected instead of END");
  EXPECT_TRUE(Shows("LParen ("));
  // the rules open at the error expanded, the inner expression read whole closed; the focus on
  // the last line, where the parse stopped
  EXPECT_TRUE(Shows("\xC0\xC4+expr"));
  EXPECT_FALSE(Shows("NUMBER 1"));
  EXPECT_EQ(w->Tree->Foc, w->Tree->LineCount() - 1);
}

TEST_F(TryWindowTest, TheGrammarIsReadAsItsWindowStandsAndItsErrorsShown) {
  App();
  TGrammarWindow* grammar = OpenFile("CALC.GRM", ExampleCalc);
  ASSERT_NE(grammar, nullptr);
  app->OpenTrySentence();
  TTryWindow* w = TryWindow();
  ASSERT_NE(w, nullptr);
  w->Sample->SetText("BEGIN x := 1 END");
  Pause(*app, Now, 0);
  Pause(*app, Now, TypingCheckPause);
  EXPECT_EQ(w->Result->Text, "Accepted");
  // An unsaved edit of the grammar: the key word END becomes STOP.
  std::string text = grammar->Editor->Text();
  text.replace(text.find("} END"), 5, "} STOP");
  grammar->Editor->SetText(text);
  Pause(*app, Now, 0);
  Pause(*app, Now, TypingCheckPause);
  EXPECT_EQ(w->Result->Text, "1:14: STOP expected instead of END");
  // A grammar with an error shows it, at its place in the grammar.
  text.replace(text.find("expr ')'"), 8, "expr ')' )");
  grammar->Editor->SetText(text);
  Pause(*app, Now, 0);
  Pause(*app, Now, TypingCheckPause);
  EXPECT_EQ(w->Result->Text.rfind("Grammar 11:", 0), 0u) << w->Result->Text;
  EXPECT_EQ(w->Tree->Root, nullptr);
  // Its window closed, the grammar is gone.
  grammar->Editor->Modified = false;
  TEvent close;
  close.What = evCommand;
  close.Message.Command = cmClose;
  grammar->HandleEvent(close);
  Pause(*app, Now, 0);
  EXPECT_EQ(w->Result->Text, "The grammar window is closed");
}

TEST_F(TryWindowTest, F3LoadsASampleFromAFile) {
  App();
  ASSERT_NE(OpenFile("CALC.GRM", ExampleCalc), nullptr);
  app->OpenTrySentence();
  TTryWindow* w = TryWindow();
  ASSERT_NE(w, nullptr);
  Dir.Write("SAMPLE.TXT", "BEGIN\n  x := 1\nEND\n");
  be->PushText("SAMPLE.TXT");
  be->PushKey(kbEnter);
  TEvent open;
  open.What = evCommand;
  open.Message.Command = cmOpen;
  w->HandleEvent(open);
  EXPECT_EQ(open.What, evNothing);
  EXPECT_EQ(w->Sample->Text(), "BEGIN\r\n  x := 1\r\nEND\r\n"); // as the edit buffer holds it
  EXPECT_FALSE(w->Sample->Modified);
  Pause(*app, Now, 0);
  Pause(*app, Now, TypingCheckPause);
  EXPECT_EQ(w->Result->Text, "Accepted");
}

TEST_F(TryWindowTest, TabMovesBetweenTheSampleAndTheTree) {
  App();
  ASSERT_NE(OpenFile("CALC.GRM", ExampleCalc), nullptr);
  app->OpenTrySentence();
  TTryWindow* w = TryWindow();
  ASSERT_NE(w, nullptr);
  TEvent tab = Key(kbTab);
  w->HandleEvent(tab);
  EXPECT_EQ(w->Current, w->Tree);
  TEvent back = Key(kbShiftTab);
  w->HandleEvent(back);
  EXPECT_EQ(w->Current, w->Sample);
}

} // namespace
} // namespace bramol::test
