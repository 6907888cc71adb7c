// Grammar windows and the file commands: placement, Open (and an open file opened again), Save
// all, Change dir, Close all with its save prompts, Show Clipboard, the close steps with the
// debug windows of a grammar, CurrentGrammar, and the commands as windows come and go.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/dos/Dos.h"
#include "platform/editor/EditBuffer.h"
#include "platform/editor/EditorDialogs.h"
#include "platform/filedialogs/FileDialogs.h"
#include "workbench/Commands.h"

namespace bramol::test {
namespace {

using namespace platform;
using GrammarWindowTest = WorkbenchTest;

bool Enabled(const TCommandSet& set) {
  for (int c = 0; c < 256; ++c)
    if (set.Has(static_cast<std::uint16_t>(c)) &&
        !TView::CommandEnabled(static_cast<std::uint16_t>(c)))
      return false;
  return true;
}
// Not the opposite of Enabled: a set with some commands on and others off fails both, and an empty
// set passes both.
bool Disabled(const TCommandSet& set) {
  for (int c = 0; c < 256; ++c)
    if (set.Has(static_cast<std::uint16_t>(c)) &&
        TView::CommandEnabled(static_cast<std::uint16_t>(c)))
      return false;
  return true;
}

// The grammar name of a document: its file name without folder and extension.
std::string GrammarName(const TGrammarDocument& d) {
  std::string dir, name, ext;
  FSplit(d.DocumentTitle(), dir, name, ext);
  return name;
}

// A window standing for a debug window of a grammar: it answers its find broadcast while the
// current grammar has its grammar's name, and logs its close.
class TDebugStandIn : public TWindow {
public:
  // The title doubles as the log entry: grammar "A" with cmFindTreeWindow (209) gives "A 209". The
  // base class is initialised first, so the title is built before grammar is moved from. Log is a
  // reference, so the test's vector must outlive any close sent to the window.
  TDebugStandIn(std::uint16_t answers, std::string grammar, std::vector<std::string>& log)
      : TWindow(TRect(0, 0, 30, 8), grammar + " " + std::to_string(answers), wnNoNumber),
        Answers(answers), Grammar(std::move(grammar)), Log(log) {}
  // Clearing the broadcast is the answer to it. With no current grammar nothing is answered, so a
  // closing grammar has to send its finds while CurrentGrammar still points to it.
  void HandleEvent(TEvent& e) override {
    if (e.What == evBroadcast && e.Message.Command == Answers && GenState().CurrentGrammar &&
        GrammarName(*GenState().CurrentGrammar) == Grammar)
      ClearEvent(e);
    // Logged before the base class acts on the command, because closing frees the window and its
    // Title with it.
    if (e.What == evCommand && e.Message.Command == cmClose) Log.push_back(Title);
    TWindow::HandleEvent(e);
  }
  std::uint16_t Answers;
  std::string Grammar;
  std::vector<std::string>& Log;
};

TEST_F(GrammarWindowTest, NewPlacesEachWindowOneCellInsideTheCurrentOne) {
  App();
  app->NewGrammar();
  TGrammarWindow* first = Front();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetBounds(), TRect(0, 0, 80, 23));
  EXPECT_EQ(first->GetTitle(255), "Untitled");
  EXPECT_EQ(first->Number, wnNoNumber);
  EXPECT_EQ(first->HelpCtx, hcNoContext);
  EXPECT_TRUE(first->Editor->AutoIndent);
  EXPECT_TRUE(Enabled(GrammarCommands()));
  // Opening a grammar is not enough for these: nothing has been generated yet.
  EXPECT_TRUE(Disabled(ResultCommands()));
  app->NewGrammar();
  ASSERT_NE(Front(), first);
  // Only the upper left corner moves; the lower right one stays at 80, 23, so the second window is
  // a cell smaller in both directions.
  EXPECT_EQ(Front()->GetBounds(), TRect(1, 1, 80, 23));
}

TEST_F(GrammarWindowTest, PlacementFallsBackToTheWholeDesktopBelowTheSmallestWindow) {
  App();
  TPoint min, max;
  std::vector<TRect> places;
  // Thirty windows suffice for any min.y from 1 up: restart is then at most 23, and the highest
  // index read below is 24.
  for (int i = 0; i < 30; ++i) {
    app->NewGrammar();
    ASSERT_NE(Front(), nullptr) << i;
    Front()->SizeLimits(min, max);
    EXPECT_GE(Front()->Size.x, min.x) << i;
    EXPECT_GE(Front()->Size.y, min.y) << i;
    places.push_back(Front()->GetBounds());
  }
  // 23 lines of desktop, windows of at least min.y lines: the shift starts over once.
  const int restart = 23 - min.y + 1;
  // Were min.y 6, restart would be 18: window 17 at (17, 17) still has 23 - 17 = 6 lines, while
  // window 18 would have 5 and so goes back to (0, 0).
  EXPECT_EQ(places[static_cast<std::size_t>(restart - 1)], TRect(restart - 1, restart - 1, 80, 23));
  EXPECT_EQ(places[static_cast<std::size_t>(restart)], TRect(0, 0, 80, 23));
  EXPECT_EQ(places[static_cast<std::size_t>(restart + 1)], TRect(1, 1, 80, 23));
}

TEST_F(GrammarWindowTest, OpenShowsTheGrammarDialogAndOpensTheChosenFile) {
  const std::string path = Dir.Write("sub/CALC.GRM", CalcGrammar);
  App();
  be->PushKey(kbF3);
  be->Then([&] {
    EXPECT_TRUE(Shows("Open Grammar File"));
    EXPECT_TRUE(Shows("Grammar File Name"));
    EXPECT_TRUE(Shows("*.GRM"));
    auto* d = dynamic_cast<TFileDialog*>(TView::TheTopView);
    // A failed ASSERT returns from this callback only; the keys queued after it are still played.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->WildCard, "*.GRM");
  });
  TypeOver(path);
  be->PushKey(kbEnter);
  be->Then([&] {
    ASSERT_NE(Front(), nullptr);
    EXPECT_EQ(Front()->GetTitle(255), path);
    EXPECT_NE(Front()->Editor->Text().find("prog = BEGIN stat"), std::string::npos);
    EXPECT_TRUE(Front()->Editor->AutoIndent);
    // The file lies in sub, but opening it must not move the current directory there.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(Dir.Path));
    EXPECT_TRUE(Enabled(GrammarCommands()));
  });
  // Cancelled: nothing more.
  be->PushKey(kbF3);
  be->PushKey(kbEsc);
  be->Then([&] { EXPECT_EQ(Windows(), 2); }); // the clipboard and CALC
  Run();
}

TEST_F(GrammarWindowTest, OpenOfAFileAlreadyOpenSelectsItsWindow) {
  App();
  TGrammarWindow* calc = OpenFile("CALC.GRM", CalcGrammar);
  ASSERT_NE(calc, nullptr);
  // An unsaved change, so that reading the file again instead of selecting the window would show
  // up in the last check.
  calc->Editor->InsertText("x", false);
  // Puts another window in front; otherwise the Front checks would hold even if the open selected
  // nothing.
  app->NewGrammar();
  const int count = Windows();
  // Named again, the same way or through another path.
  EXPECT_EQ(app->OpenGrammarFile(Dir / "CALC.GRM"), calc);
  EXPECT_EQ(Front(), calc);
  app->NewGrammar();
  EXPECT_EQ(app->OpenGrammarFile(Dir / "sub/../CALC.GRM"), calc);
  EXPECT_EQ(Front(), calc);
  // The one window more is from the second NewGrammar; neither open added any.
  EXPECT_EQ(Windows(), count + 1);
  EXPECT_TRUE(calc->Editor->Modified); // its text as it was, changes kept
}

TEST_F(GrammarWindowTest, AnUnknownNameGivesAnEmptyWindowUnderThatName) {
  App();
  TGrammarWindow* w = app->OpenGrammarFile("NEW.GRM");
  ASSERT_NE(w, nullptr);
  // The bare name has been completed with the current directory, which is Dir.
  EXPECT_EQ(w->GetTitle(255), Dir / "NEW.GRM");
  EXPECT_EQ(w->Editor->BufLen(), 0u);
  EXPECT_FALSE(std::filesystem::exists(Dir / "NEW.GRM"));
}

TEST_F(GrammarWindowTest, AFileTooLongForTheEditorIsRefusedWithoutAWindow) {
  // A byte more than the generator reads (a sparse file: quick to make).
  const std::string big = Dir.Write("BIG.GRM", "");
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(MaxBufLength) + 1), 0);
  App();
  be->Then([&] {
    // OpenGrammarFile does not return until its message box is closed, so the check of the box and
    // the Enter that ends it must be queued before the call.
    be->Then([&] {
      EXPECT_TRUE(Shows("Not enough memory for this"));
      EXPECT_TRUE(Shows("operation."));
      EXPECT_TRUE(Shows("/BIG.GRM is"));
      EXPECT_TRUE(Shows("larger than 64 MiB."));
    });
    be->PushKey(kbEnter);
    EXPECT_EQ(app->OpenGrammarFile(big), nullptr);
    EXPECT_EQ(Windows(), 1); // the clipboard's
    EXPECT_TRUE(Disabled(GrammarCommands()));
  });
  Run();
}

TEST_F(GrammarWindowTest, AGrammarAsLargeAsTheGeneratorReadsOpens) {
  // 5 MB of rules with LF line ends: far beyond the 64 KB of a DOS segment.
  std::string text;
  for (int i = 0; text.size() < 5'000'000; ++i)
    text += "rule" + std::to_string(i) + " = \"a\" rule" + std::to_string(i + 1) + " .\n";
  App();
  TGrammarWindow* w = OpenFile("BIG.GRM", text);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Editor->BufLen(), w->BufLen());
  // TextSize matches the LF text that was written, while the buffer holds CR LF line ends: its
  // last character is the LF and the one before it, at BufLen - 2, the CR.
  EXPECT_EQ(w->Editor->TextSize(), text.size());
  EXPECT_EQ(w->BufChar(w->BufLen() - 2), '\r');
}

TEST_F(GrammarWindowTest, SaveAllOnlySaysItIsNotImplemented) {
  App();
  TGrammarWindow* w = OpenFile("A.GRM", CalcGrammar);
  w->Editor->InsertText("x", false);
  be->PushKey(kbAltF);
  be->PushText("l");
  be->Then([&] {
    EXPECT_TRUE(Shows("Information"));
    EXPECT_NE(RowWith("Save All feature").find("Save All feature"), std::string::npos);
    EXPECT_NE(RowWith("not implemented yet").find("not implemented yet"), std::string::npos);
  });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(ReadFile(Dir / "A.GRM"), CalcGrammar);
    EXPECT_TRUE(w->Editor->Modified);
    w->Editor->SetText(CalcGrammar);
  });
  Run();
}

TEST_F(GrammarWindowTest, ChangeDirShowsTheChangeDirectoryDialog) {
  App();
  be->PushKey(kbAltF);
  be->PushText("c");
  be->Then([&] { EXPECT_NE(dynamic_cast<TChDirDialog*>(TView::TheTopView), nullptr); });
  be->PushKey(kbEsc);
  Run();
}

TEST_F(GrammarWindowTest, CloseAllAsksForEachModifiedWindowAndCancelStopsIt) {
  App();
  TGrammarWindow* a = OpenFile("A.GRM", CalcGrammar);
  TGrammarWindow* b = OpenFile("B.GRM", CalcGrammar);
  TGrammarWindow* c = OpenFile("C.GRM", CalcGrammar);
  a->Editor->InsertText("a", false);
  b->Editor->InsertText("b", false);
  c->Select(); // c in front, unmodified; then b, then a
  // Set to the rearmost window, so that the check after Cancel can tell whether closing c or
  // asking for b disturbed it.
  GenState().CurrentGrammar = a;
  be->PushKey(kbAltW);
  be->PushText("o");
  be->Then([&] {
    // c closed without a word; b asks.
    EXPECT_TRUE(Shows("B.GRM has"));
    // The desktop no longer holds c, so the pointer is good for this lookup only and must not be
    // dereferenced.
    EXPECT_EQ(TProgram::DeskTop->IndexOf(c), -1);
  });
  be->PushKey(kbEsc); // Cancel: Close all stops, b and a stay
  be->Then([&] {
    EXPECT_FALSE(Shows("been modified"));
    EXPECT_GE(TProgram::DeskTop->IndexOf(b), 0);
    EXPECT_GE(TProgram::DeskTop->IndexOf(a), 0);
    EXPECT_EQ(Front(), b);
    EXPECT_TRUE(Enabled(GrammarCommands()));
    // Kept because a itself was never asked to close. Cancelling the close of the current grammar
    // is different: it does reset CurrentGrammar.
    EXPECT_EQ(GenState().CurrentGrammar, a);
  });
  be->PushKey(kbAltW);
  be->PushText("o");
  be->Then([&] { EXPECT_TRUE(Shows("B.GRM has")); });
  be->PushKey(kbAltY); // b saved
  be->Then([&] { EXPECT_TRUE(Shows("A.GRM has")); });
  be->PushKey(kbAltN); // a's change dropped
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, nullptr);
    EXPECT_EQ(GenState().CurrentGrammar, nullptr);
    EXPECT_TRUE(Disabled(GrammarCommands()));
    EXPECT_TRUE(Disabled(ResultCommands()));
    // The text was inserted where the cursor stands after opening, at the start, hence "b" before
    // the grammar.
    EXPECT_EQ(ReadFile(Dir / "B.GRM"), "b" + CalcGrammar);
    EXPECT_EQ(ReadFile(Dir / "A.GRM"), CalcGrammar);
  });
  Run();
}

TEST_F(GrammarWindowTest, CloseAllWithNothingModifiedClosesEverythingButTheClipboard) {
  App();
  OpenFile("A.GRM", CalcGrammar);
  app->NewGrammar();
  std::vector<std::string> log;
  app->InsertWindow(std::make_unique<TDebugStandIn>(cmFindTreeWindow, "A", log));
  TEditor::Clipboard->InsertText("kept", false);
  app->ShowClipboard();
  EXPECT_EQ(TProgram::DeskTop->Current, app->ClipboardWindow);
  // Turned on by hand, without a generation, so that finding them disabled below shows that Close
  // all turned them off.
  TView::EnableCommands(ResultCommands());
  app->CloseAllWindows();
  EXPECT_EQ(TProgram::DeskTop->Current, nullptr);
  EXPECT_EQ(Windows(), 1);
  // The clipboard window is hidden, not freed: it stays in the desktop and keeps its text, and is
  // no longer current.
  EXPECT_EQ(TProgram::DeskTop->First(), app->ClipboardWindow);
  EXPECT_FALSE(app->ClipboardWindow->GetState(sfVisible));
  EXPECT_EQ(TEditor::Clipboard->Text(), "kept");
  EXPECT_TRUE(Disabled(GrammarCommands()));
  EXPECT_TRUE(Disabled(ResultCommands()));
  // The clipboard can be shown again.
  app->ShowClipboard();
  EXPECT_EQ(TProgram::DeskTop->Current, app->ClipboardWindow);
}

TEST_F(GrammarWindowTest, ShowClipboardBringsItToTheFrontAndClosingHidesIt) {
  App();
  app->NewGrammar();
  be->PushKey(kbAltE);
  be->PushText("s"); // in the Edit menu's loop: Show clipboard
  Settle();
  EXPECT_EQ(TProgram::DeskTop->Current, app->ClipboardWindow);
  EXPECT_TRUE(app->ClipboardWindow->GetState(sfVisible));
  EXPECT_TRUE(Shows("Clipboard"));
  Press(kbAltF3);
  EXPECT_FALSE(app->ClipboardWindow->GetState(sfVisible));
  // Closing took it off the screen but not out of the desktop, so app->ClipboardWindow stays
  // valid.
  EXPECT_EQ(app->ClipboardWindow->Owner, TProgram::DeskTop);
  EXPECT_NE(Front(), nullptr);
}

TEST_F(GrammarWindowTest, ClosingAGrammarClosesItsDebugWindowsTreeKeyWordsPunctuation) {
  App();
  std::vector<std::string> log;
  // The windows of grammar A, in front of it, and one of grammar B.
  TGrammarWindow* a = OpenFile("A.GRM", CalcGrammar);
  OpenFile("B.GRM", CalcGrammar);
  for (std::uint16_t answers : {cmFindPunctWindow, cmFindKeyWordWindow, cmFindTreeWindow})
    app->InsertWindow(std::make_unique<TDebugStandIn>(answers, "A", log));
  // Listens to the same broadcast as A's tree window, but for grammar B. It must stay silent while
  // A is current, or it would be closed in place of A's or along with it.
  auto* other = static_cast<TDebugStandIn*>(
      app->InsertWindow(std::make_unique<TDebugStandIn>(cmFindTreeWindow, "B", log)));
  GenState().CurrentGrammar = a;
  a->Select();
  Press(kbAltF3);
  // Tree (209), key words (211), punctuation (210): neither the order of insertion nor that of the
  // numbers. An entry "B 209" would mean that the other grammar's window was closed too.
  EXPECT_EQ(log, (std::vector<std::string>{"A 209", "A 211", "A 210"}));
  EXPECT_EQ(TProgram::DeskTop->IndexOf(a), -1);
  EXPECT_GE(TProgram::DeskTop->IndexOf(other), 0);
  EXPECT_EQ(GenState().CurrentGrammar, nullptr);
}

TEST_F(GrammarWindowTest, AGrammarSavedUnderAnotherNameStillClosesItsDebugWindows) {
  App();
  TGrammarWindow* a = OpenFile("A.GRM", CalcGrammar);
  be->PushKey(kbEnter); // ends the wait at the end of the generation
  app->GenerateCommand();
  app->OpenSyntaxTreeView();
  app->OpenPunctuationView();
  app->OpenKeyWordView();
  const int withDebugWindows = Windows();
  // Save as B.GRM: the debug windows are still titled after A.
  a->Select();
  platform::EditorDialog = [&](int dialog, void* info) -> std::uint16_t {
    // Only Save as is answered here: for that dialog info points to the string that takes the file
    // name. Other dialogs go on to the default handler.
    if (dialog != edSaveAs) return DefEditorDialog(dialog, info);
    *static_cast<std::string*>(info) = Dir / "B.GRM";
    return cmOK;
  };
  ASSERT_TRUE(a->Editor->SaveAs());
  ASSERT_EQ(a->GetTitle(255), Dir / "B.GRM");
  be->PushKey(kbAltF3);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->IndexOf(a), -1);
    // Four fewer: the grammar window and its three debug windows.
    EXPECT_EQ(Windows(), withDebugWindows - 4);
    EXPECT_EQ(GenState().CurrentGrammar, nullptr);
  });
  Run();
}

TEST_F(GrammarWindowTest, CancelAtThePromptKeepsTheWindowButItsDebugWindowsAreClosed) {
  App();
  std::vector<std::string> log;
  TGrammarWindow* a = OpenFile("A.GRM", CalcGrammar);
  app->InsertWindow(std::make_unique<TDebugStandIn>(cmFindTreeWindow, "A", log));
  a->Editor->InsertText("x", false);
  a->Select();
  GenState().CurrentGrammar = a;
  be->PushKey(kbAltF3);
  be->Then([&] { EXPECT_TRUE(Shows("been modified")); });
  be->PushKey(kbEsc);
  be->Then([&] {
    EXPECT_EQ(Front(), a);
    EXPECT_EQ(log, std::vector<std::string>{"A 209"});
    // The refused close still has its effect on the debug side: the grammar stays open but is no
    // longer the current one.
    EXPECT_EQ(GenState().CurrentGrammar, nullptr);
    a->Editor->SetText(CalcGrammar);
  });
  Run();
}

TEST_F(GrammarWindowTest, ClosingAnotherGrammarLeavesTheCurrentOneAndItsWindows) {
  App();
  std::vector<std::string> log;
  TGrammarWindow* a = OpenFile("A.GRM", CalcGrammar);
  auto* tree = app->InsertWindow(std::make_unique<TDebugStandIn>(cmFindTreeWindow, "A", log));
  TGrammarWindow* b = OpenFile("B.GRM", CalcGrammar);
  GenState().CurrentGrammar = a;
  b->Select();
  Press(kbAltF3);
  // The closed window was not the current grammar, so no debug window may be asked to close, and
  // CurrentGrammar keeps pointing to a.
  EXPECT_TRUE(log.empty());
  EXPECT_GE(TProgram::DeskTop->IndexOf(tree), 0);
  EXPECT_EQ(GenState().CurrentGrammar, a);
  // Generate, Save all and Close all stay: a window is current.
  EXPECT_TRUE(Enabled(GrammarCommands()));
}

TEST_F(GrammarWindowTest, ADestroyedGrammarWindowIsNoLongerTheCurrentGrammar) {
  App();
  TGrammarWindow* a = OpenFile("A.GRM", CalcGrammar);
  GenState().CurrentGrammar = a;
  // No close command is sent here, so the reset has to come with the window's destruction;
  // otherwise CurrentGrammar would point to freed memory.
  TProgram::DeskTop->Delete(a); // frees it
  EXPECT_EQ(GenState().CurrentGrammar, nullptr);
}

TEST_F(GrammarWindowTest, CommandsFollowTheWindowsThatComeAndGo) {
  App();
  // Grammar and Result are the states expected of the two command sets once Do has run.
  struct TStep {
    const char* What;
    std::function<void()> Do;
    bool Grammar, Result;
  };
  // The steps build on each other, each starting from the windows that the one before left, so
  // their order matters.
  const std::vector<TStep> steps = {
      {"Open", [&] { OpenFile("CALC.GRM", CalcGrammar); }, true, false},
      {"Generate", [&] { Generate(); }, true, true},
      {"Close", [&] { Message(Front(), evCommand, cmClose, nullptr); }, false, false},
      {"New again", [&] { app->NewGrammar(); }, true, false},
      {"Show Clipboard", [&] { app->ShowClipboard(); }, true, false},
      {"Close the grammar behind the clipboard",
       [&] {
         // The clipboard is current, so the grammar is looked for behind it, view by view. With it
         // gone the grammar commands stay on, because the clipboard window is still current.
         TView* g = TProgram::DeskTop->Current->NextView();
         while (g && !dynamic_cast<TGrammarWindow*>(g)) g = g->NextView();
         Message(g, evCommand, cmClose, nullptr);
       },
       true, false},
      {"Close all", [&] { app->CloseAllWindows(); }, false, false},
  };
  for (const TStep& s : steps) {
    s.Do();
    // Both functions are checked against one flag, since a set that is only partly enabled makes
    // both false and then fails one of the two lines, whatever the flag.
    EXPECT_EQ(Enabled(GrammarCommands()), s.Grammar) << s.What;
    EXPECT_EQ(Disabled(GrammarCommands()), !s.Grammar) << s.What;
    EXPECT_EQ(Enabled(ResultCommands()), s.Result) << s.What;
    EXPECT_EQ(Disabled(ResultCommands()), !s.Result) << s.What;
  }
}

TEST_F(GrammarWindowTest, SaveAsAsksBeforeOverwritingAndRefusesAnotherWindowsFile) {
  App();
  TGrammarWindow* a = OpenFile("A.GRM", "a = 'a'.\n");
  const std::string c = Dir.Write("C.GRM", "c = 'c'.\n");
  TGrammarWindow* b = OpenFile("B.GRM", CalcGrammar);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Marks this window's text, so that the files read below show which of them it was written to.
  b->Editor->InsertText("b", false);
  // File Save as onto A.GRM, which the other grammar window has open: refused.
  be->PushKey(kbAltF);
  be->PushText("a");
  be->Then([&] { EXPECT_TRUE(Shows("Save file as")); });
  be->PushText(Dir / "A.GRM");
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_TRUE(Shows("open in another window.")); });
  be->PushKey(kbEnter);
  be->Then([&] {
    // After the refusal the window keeps its own name, and the file of the other window its text.
    EXPECT_EQ(b->Editor->FileName, Dir / "B.GRM");
    EXPECT_EQ(ReadFile(Dir / "A.GRM"), "a = 'a'.\n");
  });
  // Onto C.GRM, which exists: asked; Yes writes it, its old text becomes C.BAK.
  be->PushKey(kbAltF);
  be->PushText("a");
  be->PushText(c);
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_TRUE(Shows("exists. Overwrite?")); });
  be->PushKey(kbAltY);
  be->Then([&] {
    EXPECT_EQ(b->Editor->FileName, c);
    EXPECT_EQ(ReadFile(c), "b" + CalcGrammar);
    EXPECT_EQ(ReadFile(Dir / "C.BAK"), "c = 'c'.\n");
    // The change went to C.GRM alone; the file that the window was opened from still lacks the
    // "b".
    EXPECT_EQ(ReadFile(Dir / "B.GRM"), CalcGrammar);
  });
  Run();
}

} // namespace
} // namespace bramol::test
