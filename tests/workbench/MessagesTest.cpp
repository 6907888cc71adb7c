// The Messages window: filled with the grammar checks' warnings after Generate and with a failed
// generation's error, hidden and refilled, and Enter or a double click going to a line's place.

#include "Fixture.h"

#include <unistd.h>

#include <functional>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/editor/EditBuffer.h"
#include "workbench/Commands.h"
#include "workbench/HelpContexts.h"
#include "workbench/MessagesWindow.h"

namespace bramol {
namespace {

using namespace platform;
using MessagesTest = test::TWorkbenchFixture;

// One warning: the rule "unused" (line 3, column 1) is never used.
const char* const Warned = "s = A b.\nb = B.\nunused = C.\n";
const std::string WarnedShown =
    "W.GRM:3:1: warning: Rule unused is never used from the start rule s: it gets no procedure";

TMessageLine Place(std::string File, std::uint32_t Line, std::uint32_t Column, std::string Text,
                   TMessageKind Kind = TMessageKind::Plain) {
  return {std::move(File), Line, Column, std::move(Text), Kind};
}

TEST(MessageLine, ShownWithTheNamePartOfItsFileAndWhatItIs) {
  struct {
    TMessageLine Line;
    const char* Shown;
  } const Cases[] = {
      {Place("/a/b/W.GRM", 3, 1, "text"), "W.GRM:3:1: text"},
      {Place("/a/b/W.GRM", 0, 0, "about the file"), "W.GRM: about the file"},
      {Place("", 0, 0, "Make done: CALC"), "Make done: CALC"},
      {Place("/a/caf\xC3\xA9.GRM", 1, 2, "t"), "caf\x82.GRM:1:2: t"},
      {Place("/a/CALC.PAS", 51, 14, "e", TMessageKind::Error), "CALC.PAS:51:14: error: e"},
      {Place("/a/W.GRM", 3, 1, "w", TMessageKind::Warning), "W.GRM:3:1: warning: w"},
      {Place("/a/CALC.PAS", 2, 5, "n", TMessageKind::Note), "CALC.PAS:2:5: note: n"},
      {Place("/a/CALC.PAS", 2, 5, "h", TMessageKind::Hint), "CALC.PAS:2:5: hint: h"},
      {Place("/a/CALC.PAS", 0, 0, "kept", TMessageKind::Note), "CALC.PAS: note: kept"},
      {Place("", 0, 0, "Cannot open file", TMessageKind::Error), "error: Cannot open file"},
  };
  for (const auto& c : Cases) EXPECT_EQ(c.Line.Shown(), c.Shown);
}

TEST_F(MessagesTest, WarningsFillTheWindowAndEnterGoesToTheFirst) {
  App();
  TGrammarWindow* Grammar = OpenFile("W.GRM", Warned);
  Generate();
  TMessagesWindow* Messages = FindMessagesWindow();
  ASSERT_NE(Messages, nullptr);
  EXPECT_EQ(Messages->Title, "Messages");
  // Across the bottom third of the 80 by 23 desktop, tileable, closable, with a vertical bar.
  EXPECT_EQ(Messages->GetBounds(), TRect(0, 16, 80, 23));
  EXPECT_NE(Messages->Options & ofTileable, 0);
  EXPECT_NE(Messages->Flags & wfClose, 0);
  EXPECT_NE(Messages->List->VScrollBar, nullptr);
  // In front and focused, on the first line with a place.
  EXPECT_EQ(TProgram::DeskTop->Current, Messages);
  EXPECT_TRUE(Messages->List->GetState(sfFocused));
  ASSERT_EQ(Messages->List->Lines().size(), 1u);
  EXPECT_EQ(Messages->List->Lines()[0].File, Grammar->Editor->FileName);
  EXPECT_EQ(Messages->List->Lines()[0].Kind, TMessageKind::Warning);
  EXPECT_EQ(Messages->List->Focused, 0);
  be->Then([&] { EXPECT_TRUE(be->Find(WarnedShown.substr(0, 60))); });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, Grammar);
    EXPECT_EQ(Grammar->Editor->CurPos, (TPoint{0, 2}));
  });
  Run();
}

TEST_F(MessagesTest, ADoubleClickGoesToItsLineAndAPlainLineGoesNowhere) {
  App();
  TGrammarWindow* Grammar = OpenFile("W.GRM", Warned);
  const std::string File = Grammar->Editor->FileName;
  ShowMessages(*app, {Place("", 0, 0, "Compiling"), Place(File, 2, 3, "second"),
                      Place(File, 9, 40, "past the end"), Place("", 0, 0, "done")});
  TMessagesWindow* Messages = FindMessagesWindow();
  EXPECT_EQ(Messages->List->Focused, 1); // the first with a place
  be->PushKey(kbCtrlPgDn);               // the last line, which has none
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_EQ(TProgram::DeskTop->Current, Messages); });
  be->Then([&] { DoubleClickOn(*Messages->List, "W.GRM:2:3"); });
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, Grammar);
    EXPECT_EQ(Grammar->Editor->CurPos, (TPoint{2, 1}));
  });
  // A place past the text's end: its last line.
  be->Then([&] { Messages->Select(); });
  be->PushKey(kbDown);
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, Grammar);
    EXPECT_EQ(Grammar->Editor->CurPtr, Grammar->Editor->BufLen());
  });
  Run();
}

TEST_F(MessagesTest, ClosingHidesTheWindowWithItsLinesUntilTheNextFill) {
  App();
  TGrammarWindow* Grammar = OpenFile("W.GRM", Warned);
  Generate();
  TMessagesWindow* Messages = FindMessagesWindow();
  Message(Messages, evCommand, cmClose, nullptr);
  TView::FreeDestroyed();
  ASSERT_EQ(FindMessagesWindow(), Messages);
  EXPECT_FALSE(Messages->GetState(sfVisible));
  EXPECT_EQ(Messages->List->Lines().size(), 1u);
  EXPECT_EQ(TProgram::DeskTop->Current, Grammar);

  // Two warnings now: shown again, in front, with both.
  Grammar->Editor->SetText(test::Dos("s = A b.\nb = B.\nunused = C.\nother = D.\n"));
  Generate();
  EXPECT_TRUE(Messages->GetState(sfVisible));
  EXPECT_EQ(TProgram::DeskTop->Current, Messages);
  EXPECT_EQ(Messages->List->Lines().size(), 2u);
  EXPECT_EQ(Messages->List->Lines()[1].Line, 4u);

  // None: emptied where it stands, behind the grammar window F9 was pressed in.
  Grammar->Select();
  Grammar->Editor->SetText(test::Dos("s = A b.\nb = B.\n"));
  Generate();
  EXPECT_EQ(FindMessagesWindow(), Messages);
  EXPECT_TRUE(Messages->List->Lines().empty());
  EXPECT_TRUE(Messages->GetState(sfVisible));
  EXPECT_EQ(TProgram::DeskTop->Current, Grammar);

  // Hidden, it stays hidden.
  Message(Messages, evCommand, cmClose, nullptr);
  Generate();
  EXPECT_FALSE(Messages->GetState(sfVisible));
}

// The example of a conflict is a note line of its own right below its warning, and goes to
// the same place.
TEST_F(MessagesTest, TheNoteOfAConflictFollowsItsWarningAndGoesToItsPlace) {
  App();
  TGrammarWindow* Grammar = OpenFile("W.GRM", "x = A b.\nb = [ B C ] B.\n");
  Generate();
  TMessagesWindow* Messages = FindMessagesWindow();
  ASSERT_NE(Messages, nullptr);
  const std::vector<TMessageLine>& Lines = Messages->List->Lines();
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[0].Kind, TMessageKind::Warning);
  EXPECT_EQ(Lines[1].Kind, TMessageKind::Note);
  EXPECT_EQ(Lines[1].Shown(), "W.GRM:2:5: note: example: A \xFA B");
  EXPECT_EQ(Lines[1].File, Lines[0].File);
  EXPECT_EQ(Lines[1].Line, Lines[0].Line);
  EXPECT_EQ(Lines[1].Column, Lines[0].Column);
  be->PushKey(kbDown);
  be->Then([&] { EXPECT_EQ(Messages->List->Focused, 1); });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, Grammar);
    EXPECT_EQ(Grammar->Editor->CurPos, (TPoint{4, 1}));
  });
  Run();
}

TEST_F(MessagesTest, WithoutWarningsNoWindowIsMade) {
  App();
  OpenFile("W.GRM", "s = A b.\nb = B.\n");
  Generate();
  EXPECT_EQ(FindMessagesWindow(), nullptr);
}

TEST_F(MessagesTest, AFailedGenerationPutsItsErrorFirstAndTheCursorStaysOnIt) {
  App();
  TGrammarWindow* Grammar = OpenFile("E.GRM", "s = A.\nt = B ( .\n");
  Generate();
  TMessagesWindow* Messages = FindMessagesWindow();
  ASSERT_NE(Messages, nullptr);
  ASSERT_FALSE(Messages->List->Lines().empty());
  const TMessageLine& First = Messages->List->Lines()[0];
  EXPECT_EQ(First.Text, GenState().GenErrorText.str());
  EXPECT_EQ(First.Kind, TMessageKind::Error);
  EXPECT_EQ(First.File, Grammar->Editor->FileName);
  EXPECT_EQ(First.Line, 2u);
  EXPECT_EQ(First.Shown().rfind("E.GRM:2:", 0), 0u);
  EXPECT_NE(First.Shown().find(": error: "), std::string::npos);
  // After the box the grammar window is in front, its cursor on the error.
  EXPECT_EQ(TProgram::DeskTop->Current, Grammar);
  EXPECT_EQ(static_cast<std::uint32_t>(Grammar->Editor->CurPos.y) + 1, First.Line);
  EXPECT_EQ(static_cast<std::uint32_t>(Grammar->Editor->CurPos.x) + 1, First.Column);
}

TEST_F(MessagesTest, F9OnTheMessagesWindowGeneratesTheGrammarBehindIt) {
  App();
  OpenFile("W.GRM", Warned);
  Generate();
  ASSERT_EQ(TProgram::DeskTop->Current, FindMessagesWindow());
  std::filesystem::remove(Dir / "W.PAS");
  be->PushKey(kbF9);
  be->Then([&] {
    EXPECT_FALSE(be->Find("Cannot perform Generation."));
    EXPECT_TRUE(be->Find("Click Mouse or Press Key"));
  });
  be->PushKey(kbEnter);
  Run();
  EXPECT_TRUE(std::filesystem::exists(Dir / "W.PAS"));
  // The warnings again, the Messages window in front once more.
  EXPECT_EQ(TProgram::DeskTop->Current, FindMessagesWindow());
}

TEST_F(MessagesTest, ALineOfAnotherFileOpensItOnceAndPlacesItFreely) {
  App();
  TGrammarWindow* Grammar = OpenFile("W.GRM", Warned);
  const std::string Pas =
      Dir.Write("CALC.PAS", "program CALC;\nvar\n  X : SymbolType;\nbegin\nend.\n");
  ShowMessages(*app, {Place(Pas, 3, 7, "Error: Identifier not found \"SymbolType\"")});
  TMessagesWindow* Messages = FindMessagesWindow();
  be->PushKey(kbEnter);
  TGrammarWindow* Opened = nullptr;
  be->Then([&] {
    Opened = dynamic_cast<TGrammarWindow*>(TProgram::DeskTop->Current);
    ASSERT_NE(Opened, nullptr);
    ASSERT_NE(Opened, Grammar);
    EXPECT_EQ(Opened->Editor->FileName, Pas);
    EXPECT_EQ(Opened->Editor->CurPos, (TPoint{6, 2}));
    // Placed from the grammar window, not squeezed into the Messages strip.
    TRect From = Grammar->GetBounds();
    From.a.x += 1;
    From.a.y += 1;
    EXPECT_EQ(Opened->GetBounds(), From);
    EXPECT_TRUE(Messages->GetState(sfVisible));
    Messages->Select();
  });
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_EQ(TProgram::DeskTop->Current, Opened); });
  Run();
  int Windows = 0;
  TProgram::DeskTop->ForEach(
      [&](TView* v) { Windows += dynamic_cast<TGrammarWindow*>(v) != nullptr; });
  EXPECT_EQ(Windows, 2);
}

TEST_F(MessagesTest, NewAndOpenFromTheMessagesWindowArePlacedFromTheWindowBehindIt) {
  struct TCase {
    const char* What;
    bool Behind; // a grammar window behind the Messages window
    std::function<TView*(TGrammarApp&, test::TTempDir&)> Add;
  };
  const std::vector<TCase> Cases = {
      {"New over a grammar", true,
       [](TGrammarApp& A, test::TTempDir&) {
         A.NewGrammar();
         return TProgram::DeskTop->Current;
       }},
      {"Open over a grammar", true,
       [](TGrammarApp& A, test::TTempDir& D) -> TView* {
         return A.OpenGrammarFile(D.Write("X.GRM", "x = A.\n"));
       }},
      {"New alone", false,
       [](TGrammarApp& A, test::TTempDir&) {
         A.NewGrammar();
         return TProgram::DeskTop->Current;
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    App();
    TGrammarWindow* Grammar = C.Behind ? OpenFile("W.GRM", Warned) : nullptr;
    ShowMessages(*app, {Place("", 0, 0, "a line")});
    ASSERT_EQ(TProgram::DeskTop->Current, FindMessagesWindow());
    TView* Added = C.Add(*app, Dir);
    ASSERT_NE(Added, nullptr);
    TRect From = TProgram::DeskTop->GetExtent();
    if (Grammar) {
      From = Grammar->GetBounds();
      From.a.x += 1;
      From.a.y += 1;
    }
    EXPECT_EQ(Added->GetBounds(), From);
    TearDown();
    SetUp();
  }
}

TEST_F(MessagesTest, ALineWiderThanTheWindowCanBeScrolledToItsEnd) {
  App();
  const std::string Long = "Warning: " + std::string(100, '-') + " the-end-of-it";
  ShowMessages(*app, {Place("", 0, 0, "short"), Place("", 0, 0, Long)});
  TMessagesWindow* Messages = FindMessagesWindow();
  ASSERT_NE(Messages, nullptr);
  ASSERT_NE(Messages->List->HScrollBar, nullptr);
  be->Then([&] {
    EXPECT_TRUE(Shows("Warning: ---"));
    EXPECT_FALSE(Shows("the-end-of-it"));
  });
  be->PushKey(kbCtrlRight);
  be->PushKey(kbCtrlRight);
  be->Then([&] { EXPECT_TRUE(Shows("-- the-end-of-it")); });
  // Back to the start of the lines.
  be->PushKey(kbCtrlLeft);
  be->PushKey(kbCtrlLeft);
  be->Then([&] { EXPECT_TRUE(Shows("Warning: ---")); });
  Run();
}

TEST_F(MessagesTest, AFileThatCannotBeOpenedLeavesTheMessagesInFront) {
  // Larger than an edit window takes (a sparse file: quick to make).
  const std::string Big = Dir.Write("BIG.PAS", "");
  ASSERT_EQ(::truncate(Big.c_str(), static_cast<off_t>(MaxBufLength) + 1), 0);
  App();
  OpenFile("W.GRM", Warned);
  ShowMessages(*app, {Place(Big, 1, 1, "Error: e")});
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_TRUE(Shows("Not enough memory for this")); });
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_EQ(TProgram::DeskTop->Current, FindMessagesWindow()); });
  Run();
}

TEST_F(MessagesTest, CloseAllTakesTheWindowAndTheNextFillMakesAnother) {
  App();
  OpenFile("W.GRM", Warned);
  Generate();
  app->CloseAllWindows();
  TView::FreeDestroyed();
  EXPECT_EQ(FindMessagesWindow(), nullptr);
  ShowMessages(*app, {Place("", 0, 0, "again")});
  ASSERT_NE(FindMessagesWindow(), nullptr);
  EXPECT_EQ(FindMessagesWindow()->List->Lines().size(), 1u);
}

// ---- Window Messages ----

TEST_F(MessagesTest, TheWindowMenuShowsAndSelectsTheWindowWhateverItsState) {
  App();
  TGrammarWindow* Grammar = OpenFile("W.GRM", Warned);
  // None made yet: an empty one, in front.
  Message(app.get(), evCommand, cmMessages, nullptr);
  TMessagesWindow* Messages = FindMessagesWindow();
  ASSERT_NE(Messages, nullptr);
  EXPECT_TRUE(Messages->List->Lines().empty());
  EXPECT_TRUE(Messages->GetState(sfVisible));
  EXPECT_EQ(TProgram::DeskTop->Current, Messages);
  EXPECT_TRUE(Messages->List->GetState(sfFocused));
  // Behind another window, and then closed (hidden): each time it comes back in front, with its
  // lines.
  Grammar->Select();
  Generate();
  Grammar->Select();
  ASSERT_EQ(TProgram::DeskTop->Current, Grammar);
  Message(app.get(), evCommand, cmMessages, nullptr);
  EXPECT_EQ(TProgram::DeskTop->Current, Messages);
  Message(Messages, evCommand, cmClose, nullptr);
  ASSERT_FALSE(Messages->GetState(sfVisible));
  Message(app.get(), evCommand, cmMessages, nullptr);
  EXPECT_TRUE(Messages->GetState(sfVisible));
  EXPECT_EQ(TProgram::DeskTop->Current, Messages);
  EXPECT_EQ(Messages->List->Lines().size(), 1u);
  EXPECT_EQ(FindMessagesWindow(), Messages);
}

TEST_F(MessagesTest, TheEntryEndsTheWindowMenuWithItsHintAndHelp) {
  WithHelpFile();
  App();
  OpenFile("W.GRM", Warned);
  Message(app.get(), evCommand, cmMessages, nullptr);
  Message(FindMessagesWindow(), evCommand, cmClose, nullptr);
  be->PushKey(kbAltW);
  be->PushKey(kbUp); // from the first entry round to the last
  be->Then([&] {
    EXPECT_TRUE(Shows("Messages"));
    EXPECT_TRUE(Shows("Show the messages of the last generation or Make"));
    EXPECT_EQ(app->GetHelpCtx(), hcWindowMessages);
  });
  be->PushKey(kbF1);
  be->Then([&] { EXPECT_TRUE(Shows("Messages brings the")); });
  be->PushKey(kbEsc);
  be->PushKey(kbEnter);
  be->Then([&] {
    ASSERT_NE(FindMessagesWindow(), nullptr);
    EXPECT_TRUE(FindMessagesWindow()->GetState(sfVisible));
    EXPECT_EQ(TProgram::DeskTop->Current, FindMessagesWindow());
  });
  Run();
}

// ---- Alt+F8 and Alt+F7 ----

class MessageStepsTest : public MessagesTest {
protected:
  // W.GRM open in front; the messages: a plain line, W.GRM 1:3, CALC.PAS 3:7, a plain line,
  // W.GRM 2:1, the outcome.
  void SetUpLines() {
    App();
    Grammar = OpenFile("W.GRM", Warned);
    Pas = Dir.Write("CALC.PAS", "program CALC;\nvar\n  X : SymbolType;\nbegin\nend.\n");
    const std::string Grm = Grammar->Editor->FileName;
    ShowMessages(*app, {Place("", 0, 0, "banner"), Place(Grm, 1, 3, "one", TMessageKind::Warning),
                        Place(Pas, 3, 7, "two", TMessageKind::Warning), Place("", 0, 0, "plain"),
                        Place(Grm, 2, 1, "three", TMessageKind::Note),
                        Place("", 0, 0, "Make failed: 1 errors")});
    Messages = FindMessagesWindow();
    Grammar->Select();
  }
  // The key, then where it led: the focused line, the window in front and its cursor.
  void Step(TKeyCode Key, int Focused, const std::string& File, TPoint Cursor) {
    be->PushKey(Key);
    be->Then([=, this] {
      EXPECT_EQ(Messages->List->Focused, Focused);
      auto* Front = dynamic_cast<TGrammarWindow*>(TProgram::DeskTop->Current);
      ASSERT_NE(Front, nullptr);
      EXPECT_EQ(Front->Editor->FileName, File);
      EXPECT_EQ(Front->Editor->CurPos, Cursor);
    });
  }
  TGrammarWindow* Grammar = nullptr;
  TMessagesWindow* Messages = nullptr;
  std::string Pas;
};

TEST_F(MessageStepsTest, AltF8AndAltF7WalkThePlacedLinesFromAnyWindow) {
  SetUpLines();
  const std::string Grm = Grammar->Editor->FileName;
  ASSERT_EQ(Messages->List->Focused, 1);
  // The selected line first, as nobody went there yet; then on, past the plain lines.
  Step(kbAltF8, 1, Grm, {2, 0});
  Step(kbAltF8, 2, Pas, {6, 2});
  Step(kbAltF8, 4, Grm, {0, 1});
  // At the end it stays on the last and goes there again.
  be->Then([&] { Grammar->Editor->SetCurPtr(0, false); });
  Step(kbAltF8, 4, Grm, {0, 1});
  // Back, from the Messages window too.
  Step(kbAltF7, 2, Pas, {6, 2});
  be->Then([&] { Messages->Select(); });
  Step(kbAltF7, 1, Grm, {2, 0});
  Step(kbAltF7, 1, Grm, {2, 0});
  Run();
  EXPECT_TRUE(Messages->GetState(sfVisible));
}

TEST_F(MessageStepsTest, ALineChosenInTheWindowIsWhereTheStepsGoOnFrom) {
  SetUpLines();
  const std::string Grm = Grammar->Editor->FileName;
  // Enter on CALC.PAS goes there; Alt+F8 then goes on to the next.
  be->Then([&] { Messages->Select(); });
  be->PushKey(kbDown);
  be->PushKey(kbEnter);
  Step(kbAltF8, 4, Grm, {0, 1});
  // A line chosen with the arrows but not gone to: Alt+F8 goes there first.
  be->Then([&] { Messages->Select(); });
  be->PushKey(kbCtrlPgUp);
  be->PushKey(kbDown);
  Step(kbAltF8, 1, Grm, {2, 0});
  // From the last line, which names no place, Alt+F7 finds the last that does.
  be->Then([&] { Messages->Select(); });
  be->PushKey(kbCtrlPgDn);
  Step(kbAltF7, 4, Grm, {0, 1});
  Run();
}

TEST_F(MessageStepsTest, AHiddenWindowStaysHiddenWhileTheStepsGoOn) {
  SetUpLines();
  Message(Messages, evCommand, cmClose, nullptr);
  Step(kbAltF8, 1, Grammar->Editor->FileName, {2, 0});
  Step(kbAltF8, 2, Pas, {6, 2});
  be->Then([&] { EXPECT_FALSE(Messages->GetState(sfVisible)); });
  Run();
}

TEST_F(MessagesTest, WithoutPlacedLinesTheStepsDoNothing) {
  App();
  TGrammarWindow* Grammar = OpenFile("W.GRM", Warned);
  be->PushKey(kbAltF8); // no Messages window at all
  be->Then([&] { EXPECT_EQ(TProgram::DeskTop->Current, Grammar); });
  be->Then([&] {
    ShowMessages(*app, {Place("", 0, 0, "Make done: W")});
    Grammar->Select();
  });
  be->PushKey(kbAltF8);
  be->PushKey(kbAltF7);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, Grammar);
    EXPECT_EQ(FindMessagesWindow()->List->Focused, 0);
  });
  Run();
}

// ---- Where the list stands after a fill ----

TEST_F(MessagesTest, TheOutcomeLineIsInViewAfterAFill) {
  // The window shows 5 lines (a desktop of 23 rows: a third of it, less its frame).
  auto Lines = [](int Plain, int Errors, int After) {
    std::vector<TMessageLine> L;
    for (int i = 0; i < Plain; ++i) L.push_back(Place("", 0, 0, "plain " + std::to_string(i)));
    for (int i = 0; i < Errors; ++i)
      L.push_back(
          Place("/w/A.PAS", static_cast<std::uint32_t>(i + 1), 1, "e", TMessageKind::Error));
    for (int i = 0; i < After; ++i) L.push_back(Place("", 0, 0, "after " + std::to_string(i)));
    L.push_back(Place("", 0, 0, "Make failed: 1 errors"));
    return L;
  };
  struct {
    const char* What;
    std::vector<TMessageLine> Lines;
    TMessageFocus Focus;
    int Focused, TopItem;
  } const Cases[] = {
      {"the last focused, scrolled into view", Lines(12, 0, 0), TMessageFocus::Last, 12, 8},
      {"the first error, the outcome in view as well", Lines(6, 2, 1), TMessageFocus::FirstError, 6,
       5},
      {"the first error at the top when the rest does not fit", Lines(6, 8, 0),
       TMessageFocus::FirstError, 6, 6},
      {"few lines", Lines(1, 1, 0), TMessageFocus::FirstError, 1, 0},
  };
  App();
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.What);
    ShowMessages(*app, c.Lines, c.Focus);
    TMessageList* List = FindMessagesWindow()->List;
    ASSERT_EQ(List->Size.y, 5);
    EXPECT_EQ(List->Focused, c.Focused);
    EXPECT_EQ(List->TopItem, c.TopItem);
  }
}

TEST_F(MessagesTest, TheFirstErrorIsFocusedBeforeWarningsAndNotes) {
  App();
  ShowMessages(*app, {Place("/w/A.PAS", 1, 1, "n", TMessageKind::Note),
                      Place("/w/A.PAS", 2, 1, "w", TMessageKind::Warning),
                      Place("/w/A.PAS", 3, 1, "e", TMessageKind::Error)});
  EXPECT_EQ(FindMessagesWindow()->List->Focused, 2);
  // Without an error: the first placed line.
  ShowMessages(*app, {Place("", 0, 0, "p"), Place("/w/A.PAS", 2, 1, "w", TMessageKind::Warning)});
  EXPECT_EQ(FindMessagesWindow()->List->Focused, 1);
}

// ---- Lines added by other commands ----

TEST_F(MessagesTest, AnAddedLineComesAtTheEndAndIsShown) {
  App();
  TGrammarWindow* Grammar = OpenFile("W.GRM", Warned);
  const std::string Pas = Dir / "CALC.PAS";
  // No window yet: one is made, in front, on the new line.
  AddMessageLine(*app,
                 Place(Pas, 0, 0, "the former file was kept as CALC.BAK", TMessageKind::Note));
  TMessagesWindow* Messages = FindMessagesWindow();
  ASSERT_NE(Messages, nullptr);
  EXPECT_TRUE(Messages->GetState(sfVisible));
  EXPECT_EQ(TProgram::DeskTop->Current, Messages);
  ASSERT_EQ(Messages->List->Lines().size(), 1u);
  EXPECT_EQ(Messages->List->Focused, 0);
  app->Redraw();
  EXPECT_TRUE(Shows("CALC.PAS: note: the former file was kept as CALC.BAK"));
  // After a generation's warnings, with the window hidden: shown again, the line at the end,
  // the warning still the selected line.
  Grammar->Select();
  Generate();
  Grammar->Select();
  Message(Messages, evCommand, cmClose, nullptr);
  AddMessageLine(*app, Place(Pas, 0, 0, "kept", TMessageKind::Note));
  EXPECT_TRUE(Messages->GetState(sfVisible));
  EXPECT_EQ(TProgram::DeskTop->Current, Messages);
  ASSERT_EQ(Messages->List->Lines().size(), 2u);
  EXPECT_EQ(Messages->List->Lines()[0].Kind, TMessageKind::Warning);
  EXPECT_EQ(Messages->List->Lines()[1].Shown(), "CALC.PAS: note: kept");
  EXPECT_EQ(Messages->List->Focused, 0);
  app->Redraw();
  EXPECT_TRUE(Shows("CALC.PAS: note: kept"));
}

} // namespace
} // namespace bramol
