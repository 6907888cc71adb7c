// The colours of grammar windows: each part of the notation in its colour from the application
// palette, the selection over them, other files plain, and the line states kept as lines are
// drawn and forgotten from a change on.

#include <gtest/gtest.h>

#include <string>

#include "Fixture.h"
#include "workbench/GrammarColourer.h"

namespace bramol::test {
namespace {

using namespace platform;
using ColourTest = WorkbenchTest;

// The attributes the palette gives each kind on the blue window.
constexpr std::uint8_t Plain = 0x1E, Comment = 0x17, String = 0x1B, KeyWord = 0x1F,
                       RuleDefined = 0x1A, RuleUsed = 0x1E, Meta = 0x1D, PunctDef = 0x13,
                       Selected = 0x71;

const std::string Text = "@ a note\n"
                         "  on two lines @\n"
                         "'+' = Plus.\n"
                         "expr = TERM { '+' expr } .\n";

// The attribute of the cell that shows the nth (from 0) character of a text on the screen.
std::uint8_t AttrOf(THeadlessBackend& be, std::string_view text, int nth = 0) {
  int x = -1, y = -1;
  if (!be.Find(text, &x, &y)) {
    ADD_FAILURE() << "not on the screen: " << text;
    return 0;
  }
  return be.AttrAt(x + nth, y);
}

TEST_F(ColourTest, AGrammarWindowShowsEachPartOfTheNotationInItsColour) {
  App();
  TGrammarWindow* w = OpenFile("COL.grm", Text); // any case of the extension
  ASSERT_NE(w, nullptr);
  app->Flush();
  EXPECT_EQ(AttrOf(*be, "@ a note"), Comment);
  EXPECT_EQ(AttrOf(*be, "on two lines @", 13), Comment); // the closing @ of the next line
  EXPECT_EQ(AttrOf(*be, "'+' = Plus"), PunctDef);
  EXPECT_EQ(AttrOf(*be, "'+' = Plus", 4), Meta);
  EXPECT_EQ(AttrOf(*be, "Plus."), PunctDef);
  EXPECT_EQ(AttrOf(*be, "Plus.", 4), Meta);
  EXPECT_EQ(AttrOf(*be, "expr = "), RuleDefined);
  EXPECT_EQ(AttrOf(*be, "TERM"), KeyWord);
  EXPECT_EQ(AttrOf(*be, "{ '+'"), Meta);
  EXPECT_EQ(AttrOf(*be, "{ '+'", 2), String);
  EXPECT_EQ(AttrOf(*be, "expr }"), RuleUsed);
  EXPECT_EQ(AttrOf(*be, "expr }", 4), Plain); // a blank
  // The selection wins over the colours, and they come back when it goes.
  w->Editor->SetSelect(0, 3, false);
  app->Flush();
  EXPECT_EQ(AttrOf(*be, "@ a note"), Selected);
  EXPECT_EQ(AttrOf(*be, "@ a note", 3), Comment);
  w->Editor->SetSelect(0, 0, false);
  app->Flush();
  EXPECT_EQ(AttrOf(*be, "@ a note"), Comment);
}

TEST_F(ColourTest, OtherFilesStayPlainAndUntitledWindowsAreColoured) {
  App();
  TGrammarWindow* pas = OpenFile("CALC.PAS", Text);
  ASSERT_NE(pas, nullptr);
  app->Flush();
  for (std::string_view part : {"@ a note", "'+' = Plus", "TERM", "expr = "})
    EXPECT_EQ(AttrOf(*be, part), Plain) << part;
  app->NewGrammar();
  Front()->Editor->InsertText("x = Y .", false);
  app->Flush();
  EXPECT_EQ(AttrOf(*be, "x = Y ."), RuleDefined);
  EXPECT_EQ(AttrOf(*be, "x = Y .", 4), KeyWord);
}

TEST_F(ColourTest, SaveAsUnderAnotherExtensionTurnsTheColoursOffAndBackOn) {
  App();
  TGrammarWindow* w = OpenFile("NAME.GRM", Text);
  ASSERT_NE(w, nullptr);
  std::string next;
  EditorDialog = [&](int dialog, void* info) -> std::uint16_t {
    if (dialog == edSaveAs) *static_cast<std::string*>(info) = next;
    return dialog == edSaveAs ? cmOK : cmCancel;
  };
  next = Dir / "NAME.TXT";
  ASSERT_TRUE(w->Editor->SaveAs());
  app->Flush();
  EXPECT_EQ(AttrOf(*be, "TERM"), Plain);
  next = Dir / "NAME.Grm";
  ASSERT_TRUE(w->Editor->SaveAs());
  app->Flush();
  EXPECT_EQ(AttrOf(*be, "TERM"), KeyWord);
}

TEST_F(ColourTest, AnEditRecoloursTheLinesAfterIt) {
  App();
  TGrammarWindow* w = OpenFile("EDIT.GRM", "a = B .\nc = D .\n");
  ASSERT_NE(w, nullptr);
  app->Flush();
  EXPECT_EQ(AttrOf(*be, "c = D"), RuleDefined);
  // An @ typed at the start opens a comment that runs over the next line.
  w->Editor->SetCurPtr(0, false);
  w->Editor->TypeChar('@');
  app->Flush();
  EXPECT_EQ(AttrOf(*be, "c = D"), Comment);
  EXPECT_EQ(AttrOf(*be, "c = D", 4), Comment);
  w->Editor->Undo();
  app->Flush();
  EXPECT_EQ(AttrOf(*be, "c = D"), RuleDefined);
  EXPECT_EQ(AttrOf(*be, "c = D", 4), KeyWord);
}

TEST_F(ColourTest, LineStatesAreWorkedOutForTheLinesDrawnOnly) {
  App();
  std::string big;
  for (int i = 0; i < 5000; ++i) big += "rule = Key { other } . @ note @\n";
  TGrammarWindow* w = OpenFile("BIG.GRM", big);
  ASSERT_NE(w, nullptr);
  app->Flush();
  const int shown = w->Editor->Size.y;
  EXPECT_LE(w->Colourer.KnownLines(), static_cast<std::size_t>(shown + 1));
  // A change on the third line forgets the states after it; drawing fills them in again.
  w->Editor->SetCurPtr(w->Editor->LinePtr(2), false);
  w->Editor->TypeChar('x');
  app->Flush();
  EXPECT_LE(w->Colourer.KnownLines(), static_cast<std::size_t>(shown + 1));
  EXPECT_GE(w->Colourer.KnownLines(), static_cast<std::size_t>(shown));
  // The end of the text: every line's state once.
  w->Editor->SetCurPtr(w->Editor->BufLen(), false);
  app->Flush();
  EXPECT_EQ(w->Colourer.KnownLines(), 5001u);
  EXPECT_EQ(AttrOf(*be, "rule = Key"), RuleDefined);
  EXPECT_EQ(AttrOf(*be, "Key {"), KeyWord);
  EXPECT_EQ(AttrOf(*be, "@ note @", 7), Comment);
}

} // namespace
} // namespace bramol::test

namespace bramol::test {
namespace {

using namespace platform;
using TypingCheckTest = WorkbenchTest;

constexpr std::uint8_t Warning = 0x4F;

// A pause in typing: the clock moves on and the application goes idle, as between two keys.
void Pause(TGrammarApp& app, std::int64_t& now, std::int64_t ms) {
  now += ms;
  app.Idle();
  app.Flush();
}

TEST_F(TypingCheckTest, APauseInTypingChecksTheTextAndMarksWhatItFinds) {
  App();
  TGrammarWindow* w = OpenFile("T.GRM", "s = A .\nt = B .\n");
  ASSERT_NE(w, nullptr);
  Pause(*app, Now, 0); // the text is seen
  EXPECT_GT(app->IdleTimeout(), 0);
  Pause(*app, Now, TypingCheckPause - 1);
  EXPECT_TRUE(w->Colourer.Findings().empty()); // not yet
  Pause(*app, Now, 1);
  ASSERT_EQ(w->Colourer.Findings().size(), 1u);
  EXPECT_EQ(app->IdleTimeout(), -1); // nothing more to wait for
  const TTypingFinding f = w->Colourer.Findings()[0];
  EXPECT_EQ(f.Pos, 9u); // the rule t, never used (after "s = A .\r\n")
  EXPECT_EQ(f.End, 10u);
  EXPECT_FALSE(f.Error);
  EXPECT_EQ(AttrOf(*be, "t = B"), Warning);
  EXPECT_EQ(AttrOf(*be, "t = B", 4), 0x1F);
  EXPECT_TRUE(Shows("1 warning"));
  // The generation state is as it was: no grammar built.
  EXPECT_EQ(GenState().CurrentGrammar, nullptr);
  EXPECT_EQ(GenState().RuleList, nullptr);
  EXPECT_FALSE(w->PunctTable);
  // The cursor on the symbol: its message is the status line's hint.
  w->Editor->SetCurPtr(9, false);
  Pause(*app, Now, 1);
  EXPECT_EQ(app->TypingHint(), f.Text);
  EXPECT_TRUE(Shows(f.Text.substr(0, 20)));
  // A key drops the marks at once; the next pause checks again. A syntax error is one error.
  w->Editor->SetCurPtr(w->Editor->BufLen(), false);
  w->Editor->InsertText("x = .", false);
  Pause(*app, Now, 1);
  EXPECT_TRUE(w->Colourer.Findings().empty());
  EXPECT_FALSE(Shows("1 warning"));
  EXPECT_EQ(AttrOf(*be, "t = B"), 0x1A);
  Pause(*app, Now, TypingCheckPause);
  ASSERT_EQ(w->Colourer.Findings().size(), 1u);
  EXPECT_TRUE(w->Colourer.Findings()[0].Error);
  EXPECT_TRUE(Shows("1 error"));
}

TEST_F(TypingCheckTest, AKeyTypedDuringACheckAbandonsItAndComesFirst) {
  App();
  // Enough symbols for the reader and the checks to ask several times whether to give way.
  std::string text = "s = A .\n";
  for (int i = 0; i < 3000; ++i) { // rules named ra, rb, ... raa, ...: letters only
    std::string name = "r";
    for (int n = i; n >= 0; n = n / 26 - 1) name += char('a' + n % 26);
    text += name + " = B .\n";
  }
  ASSERT_LT(text.size(), TypingCheckMaxText);
  TGrammarWindow* w = OpenFile("K.GRM", text);
  ASSERT_NE(w, nullptr);
  Pause(*app, Now, 0);
  // The pause is over, but a key is waiting when the check asks: the check gives way.
  be->PushText("y");
  Pause(*app, Now, TypingCheckPause);
  EXPECT_TRUE(w->Colourer.Findings().empty());
  EXPECT_NE(app->IdleTimeout(), -1); // still due
  TEvent key;
  ASSERT_TRUE(app->GetWaitingEvent(key)); // the key is kept, first in line
  EXPECT_EQ(key.What, evKeyDown);
  EXPECT_EQ(key.KeyDown.CharCode(), 'y');
  EXPECT_FALSE(app->GetWaitingEvent(key));
  // With nothing typed, the next pause checks the text whole.
  Pause(*app, Now, TypingCheckPause);
  EXPECT_FALSE(w->Colourer.Findings().empty()); // the rules never used
  EXPECT_EQ(app->IdleTimeout(), -1);
}

TEST_F(TypingCheckTest, PascalFilesAndLargeTextsAreNotChecked) {
  App();
  std::string large = "s = A .\nt = B .\n";
  while (large.size() <= TypingCheckMaxText) large += "@ a comment to make the text large @\n";
  for (const auto& [name, text] :
       {std::pair<std::string, std::string>{"C.PAS", "s = A .\nt = B .\n"}, {"L.GRM", large}}) {
    TGrammarWindow* w = OpenFile(name, text);
    ASSERT_NE(w, nullptr);
    Pause(*app, Now, 0);
    Pause(*app, Now, TypingCheckPause);
    EXPECT_TRUE(w->Colourer.Findings().empty()) << name;
    EXPECT_EQ(w->Indicator->Note, "") << name;
  }
}

TEST_F(TypingCheckTest, TheChecksLeaveTheLastGenerationAsItWas) {
  App();
  TGrammarWindow* w = OpenFile("G.GRM", CalcGrammar);
  ASSERT_NE(w, nullptr);
  Generate();
  ASSERT_EQ(GenState().GenError, 0);
  const TRuleNode* rules = GenState().RuleList;
  const auto punct = w->PunctTable;
  ASSERT_NE(rules, nullptr);
  w->Editor->SetCurPtr(0, false);
  w->Editor->InsertText("@", false); // the whole text a comment: no rule
  Pause(*app, Now, 0);
  Pause(*app, Now, TypingCheckPause);
  EXPECT_EQ(GenState().RuleList, rules);
  EXPECT_EQ(GenState().CurrentGrammar, w);
  EXPECT_EQ(w->PunctTable, punct);
  EXPECT_EQ(w->PunctTable->Count(), 3);
}

} // namespace
} // namespace bramol::test
