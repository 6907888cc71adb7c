// The First & Follow window on the workbench fixture: opened from the Debug menu after F9 on a
// grammar window, its lines (names, the empty and conflict marks, the sets, the shared
// symbols), the selection on the cursor's rule, Enter back to the definition, sideways
// scrolling, and the next generation's sets.

#include "Fixture.h"

#include "workbench/Commands.h"
#include "workbench/FirstFollowWindow.h"
#include "workbench/HelpContexts.h"

namespace bramol::test {
namespace {

using namespace platform;
using FirstFollowWindowTest = WorkbenchTest;

TEvent Key(TKeyCode Code) {
  TEvent e;
  e.What = evKeyDown;
  e.KeyDown.KeyCode = Code;
  return e;
}

TEvent Command(std::uint16_t Code) {
  TEvent e;
  e.What = evCommand;
  e.Message.Command = Code;
  return e;
}

TFirstFollowWindow* FirstFollow() {
  return dynamic_cast<TFirstFollowWindow*>(TProgram::DeskTop->Current);
}

std::vector<std::string> Texts(const TFirstFollowWindow& W) {
  std::vector<std::string> out;
  for (const TFirstFollowLine& l : W.List->Lines) out.push_back(l.Text);
  return out;
}

// A conflict (two alternatives of stat begin with IDENT), a rule that can be empty (args), a
// rule with a long first set (word) and one the start rule never reaches (spare).
const std::string SmallGrammar = "';' = Semi.\n"
                                 "':=' = Becomes.\n"
                                 "'(' = LParen.\n"
                                 "')' = RParen.\n"
                                 "prog = BEGIN stat { ';' stat } END.\n"
                                 "stat = IDENT ':=' expr | IDENT '(' args ')'.\n"
                                 "args = [ expr ].\n"
                                 "expr = NUMBER | word.\n"
                                 "word = ALPHA | BRAVO | CHARLIE | DELTA | ECHO | FOXTROT | GOLF "
                                 "| HOTEL | INDIA | JULIET | KILO.\n"
                                 "spare = KILO.\n";

// The key words of word, in the order of their symbol numbers (the sets' order).
const std::string Words = "ALPHA KILO BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL INDIA JULIET";

// Where a part of SmallGrammar begins in the edit buffer (its line ends CR LF).
std::uint32_t OffsetOf(std::string_view Part) {
  return static_cast<std::uint32_t>(Dos(SmallGrammar).find(Part));
}

// The cursor of a grammar window on SmallGrammar on the beginning of a part of it.
void CursorAt(TGrammarWindow& G, std::string_view Part) {
  G.Editor->SetCurPtr(OffsetOf(Part), false);
}

TEST_F(FirstFollowWindowTest, AfterF9TheRulesShowTheirSetsMarksAndConflicts) {
  App();
  TGrammarWindow* g = OpenFile("SMALL.GRM", SmallGrammar);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(TView::CommandEnabled(cmFirstFollow)); // a grammar window is enough
  CursorAt(*g, "args ')'");                          // on a use of args
  TEvent menu = Command(cmFirstFollow);
  app->HandleEvent(menu);
  TFirstFollowWindow* w = FirstFollow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Title, "First & Follow [SMALL]");
  EXPECT_EQ(app->HelpContextHere(), hcFirstFollowWindow);
  // No generation of it yet: the window asks for one.
  EXPECT_TRUE(w->List->Lines.empty());
  Draw();
  EXPECT_TRUE(Shows("Generate this grammar (F9)"));

  g->Select();
  Generate();
  const std::vector<std::string> expected = {
      "  prog          first: BEGIN  follow: -",
      "! stat          first: IDENT  follow: ';' END  conflict: IDENT",
      "  args   empty  first: NUMBER " + Words + "  follow: ')'",
      "  expr          first: NUMBER " + Words + "  follow: ';' END ')'",
      "  word          first: " + Words + "  follow: ';' END ')'",
      "  spare         first: KILO  follow: unreachable",
  };
  EXPECT_EQ(Texts(*w), expected);
  EXPECT_EQ(w->List->Lines[2].Rule, "args");
  EXPECT_EQ(w->List->Focused, 0); // opened before the generation: on the first line
  // Drawn: the window in front again, the lines cut at its right edge.
  w->Select();
  Draw();
  for (const char* text :
       {"! stat          first: IDENT  follow: ';' END  conflict: IDENT",
        "  args   empty  first: NUMBER ALPHA", "spare         first: KILO", "follow: unreachable"})
    EXPECT_TRUE(Shows(text)) << text;

  // Opened again from the grammar window: the same window, on the rule under the cursor.
  const int windows = Windows();
  g->Select();
  TEvent again = Command(cmFirstFollow);
  app->HandleEvent(again);
  EXPECT_EQ(FirstFollow(), w);
  EXPECT_EQ(Windows(), windows);
  EXPECT_EQ(w->List->Focused, 2);
  // Closing the grammar window closes it too.
  g->Editor->Modified = false;
  TEvent close = Command(cmClose);
  g->HandleEvent(close);
  EXPECT_EQ(Windows(), windows - 2);
}

TEST_F(FirstFollowWindowTest, TheCursorsRuleIsSelectedAndEnterGoesToItsDefinition) {
  App();
  TGrammarWindow* g = OpenFile("SMALL.GRM", SmallGrammar);
  ASSERT_NE(g, nullptr);
  Generate();
  CursorAt(*g, "ECHO"); // inside word's body, on no rule name
  g->Select();
  TEvent menu = Command(cmFirstFollow);
  app->HandleEvent(menu);
  TFirstFollowWindow* w = FirstFollow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->List->Focused, 4); // word

  // Enter on expr: the grammar window's cursor on expr's definition, that window in front.
  TEvent up = Key(kbUp);
  w->HandleEvent(up);
  TEvent enter = Key(kbEnter);
  w->HandleEvent(enter);
  EXPECT_EQ(Front(), g);
  EXPECT_EQ(g->Editor->CurPtr, OffsetOf("expr = NUMBER"));

  // A rule whose definition has gone from the text since: a box says so, the cursor stays.
  std::string text = g->Editor->Text();
  text.erase(text.find("spare = KILO."));
  g->Editor->SetText(text);
  g->Editor->SetCurPtr(0, false);
  w->Select();
  w->SelectRule("spare");
  be->PushKey(kbEnter); // the box
  TEvent enterAgain = Key(kbEnter);
  w->HandleEvent(enterAgain);
  EXPECT_EQ(g->Editor->CurPtr, 0u);
  EXPECT_EQ(FirstFollow(), w);
}

TEST_F(FirstFollowWindowTest, ALongLineScrollsSidewaysToItsEnd) {
  App();
  TGrammarWindow* g = OpenFile("SMALL.GRM", SmallGrammar);
  ASSERT_NE(g, nullptr);
  Generate();
  app->OpenFirstFollow();
  TFirstFollowWindow* w = FirstFollow();
  ASSERT_NE(w, nullptr);
  Draw();
  const std::string end = "JULIET  follow: ';' END ')'";
  EXPECT_FALSE(Shows(end)); // past the right edge
  // Right moves the lines a column at a time, up to the end of the widest.
  const int widest = static_cast<int>(w->List->Lines[3].Text.size());
  for (int i = 0; i < widest; ++i) {
    TEvent right = Key(kbRight);
    w->HandleEvent(right);
  }
  EXPECT_EQ(w->List->HScrollBar->Value, widest - (w->List->Size.x - 2));
  Draw();
  EXPECT_TRUE(Shows(end));
  EXPECT_EQ(w->List->Focused, 0); // the focus stays on its line
}

TEST_F(FirstFollowWindowTest, TheNextGenerationAfterAnEditShowsTheNewSets) {
  App();
  TGrammarWindow* g = OpenFile("SMALL.GRM", SmallGrammar);
  ASSERT_NE(g, nullptr);
  Generate();
  CursorAt(*g, "stat = ");
  g->Select();
  app->OpenFirstFollow();
  TFirstFollowWindow* w = FirstFollow();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->List->Focused, 1);
  const std::vector<std::string> before = Texts(*w);

  // A second alternative of its own for stat, and a new rule in front of it.
  std::string text = g->Editor->Text();
  text.replace(text.find("IDENT '(' args"), 5, "CALL");
  text.insert(text.find("stat = "), "note = [ NUMBER ].\r\n");
  text.replace(text.find("BEGIN stat"), 10, "BEGIN note stat");
  g->Editor->SetText(text);
  EXPECT_EQ(Texts(*w), before); // not per key: the last generation's sets stay
  g->Select();
  Generate();
  const std::vector<std::string> now = Texts(*w);
  ASSERT_EQ(now.size(), before.size() + 1);
  EXPECT_EQ(now[1], "  note   empty  first: NUMBER  follow: IDENT CALL");
  EXPECT_EQ(now[2], "  stat          first: IDENT CALL  follow: ';' END");
  EXPECT_EQ(w->List->Lines[static_cast<std::size_t>(w->List->Focused)].Rule, "stat");
  w->Select();
  Draw();
  EXPECT_TRUE(Shows("first: IDENT CALL  follow: ';' END"));

  // A generation that fails leaves the window as it was.
  text.replace(text.find("note = [ NUMBER ]."), 18, "note = [ NUMBER .");
  g->Editor->SetText(text);
  g->Select();
  Generate();
  EXPECT_EQ(Texts(*w), now);
}

TEST_F(FirstFollowWindowTest, TheRuleAtTheCursorIsTheNameOrTheDefinitionThatHoldsIt) {
  const TTextGrammar text(Dos(SmallGrammar), "SMALL.GRM");
  const std::vector<std::pair<std::string_view, std::string>> cases = {
      {"';' = Semi", ""},         // before the first rule
      {"prog = ", "prog"},        // on a definition's name
      {"stat { ", "stat"},        // on a use
      {"BEGIN stat", "prog"},     // on a key word of prog's body
      {"'(' args", "stat"},       // on punctuation of stat's body
      {"args ')'", "args"},       // on a use of another rule
      {"KILO.\r\nspare", "word"}, // the end of word's body
      {"spare =", "spare"},
  };
  for (const auto& [part, rule] : cases)
    EXPECT_EQ(RuleAtCursor(text, OffsetOf(part)), rule) << part;
}

} // namespace
} // namespace bramol::test
