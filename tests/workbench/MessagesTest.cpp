// The Messages window: filled with the grammar checks' warnings after Generate and with a failed
// generation's error, hidden and refilled, and Enter or a double click going to a line's place.

#include "Fixture.h"

#include <unistd.h>

#include <functional>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/editor/EditBuffer.h"
#include "workbench/Commands.h"
#include "workbench/MessagesWindow.h"

namespace bramol {
namespace {

using namespace platform;
using MessagesTest = test::TWorkbenchFixture;

// One warning: the rule "unused" (line 3, column 1) is never used.
const char* const Warned = "s = A b.\nb = B.\nunused = C.\n";
const std::string WarnedShown =
    "W.GRM:3:1: Rule unused is never used from the start rule s: it gets no procedure";

TMessageLine Place(std::string File, std::uint32_t Line, std::uint32_t Column, std::string Text) {
  return {std::move(File), Line, Column, std::move(Text)};
}

TEST(MessageLine, ShownWithTheNamePartOfItsFile) {
  EXPECT_EQ(Place("/a/b/W.GRM", 3, 1, "text").Shown(), "W.GRM:3:1: text");
  EXPECT_EQ(Place("/a/b/W.GRM", 0, 0, "about the file").Shown(), "W.GRM: about the file");
  EXPECT_EQ(Place("", 0, 0, "Make done: CALC").Shown(), "Make done: CALC");
  EXPECT_EQ(Place("/a/caf\xC3\xA9.GRM", 1, 2, "t").Shown(), "caf\x82.GRM:1:2: t");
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
  EXPECT_EQ(Messages->List->Focused, 0);
  be->Then([&] { EXPECT_TRUE(be->Find(WarnedShown.substr(0, 60))); });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, Grammar);
    EXPECT_EQ(Grammar->Editor->CurPos, TPoint(0, 2));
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
    EXPECT_EQ(Grammar->Editor->CurPos, TPoint(2, 1));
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
  EXPECT_EQ(First.File, Grammar->Editor->FileName);
  EXPECT_EQ(First.Line, 2u);
  // After the box the grammar window is in front, its cursor on the error.
  EXPECT_EQ(TProgram::DeskTop->Current, Grammar);
  EXPECT_EQ(static_cast<std::uint32_t>(Grammar->Editor->CurPos.y) + 1, First.Line);
  EXPECT_EQ(static_cast<std::uint32_t>(Grammar->Editor->CurPos.x) + 1, First.Column);
}

TEST_F(MessagesTest, F9OnTheMessagesWindowCannotGenerate) {
  App();
  OpenFile("W.GRM", Warned);
  Generate();
  ASSERT_EQ(TProgram::DeskTop->Current, FindMessagesWindow());
  be->PushKey(kbF9);
  be->Then([&] {
    EXPECT_TRUE(be->Find("Cannot perform Generation."));
    EXPECT_TRUE(be->Find(".GRM file required"));
  });
  be->PushKey(kbEnter);
  Run();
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
    EXPECT_EQ(Opened->Editor->CurPos, TPoint(6, 2));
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

} // namespace
} // namespace bramol
