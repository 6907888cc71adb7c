// Generate through the real pipeline on real files: the refusals, the progress window and its
// stages, the wait at the end, the error box with the cursor put on the error, and the output.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/help/HelpWindow.h"
#include "workbench/Commands.h"
#include "workbench/GeneratingWindow.h"
#include "workbench/MessagesWindow.h"
#include "workbench/SyntaxTreeView.h"

namespace bramol::test {
namespace {

using namespace platform;
using GenerateTest = WorkbenchTest;

std::string Example(const char* name) {
  return ReadFile(std::string(BRAMOL_SOURCE_DIR "/examples/") + name);
}

bool ResultsEnabled() {
  for (int c : std::initializer_list<int>{cmSyntaxTree, cmPunctuation, cmKeyWords, cmMake})
    if (!TView::CommandEnabled(static_cast<std::uint16_t>(c))) return false;
  return true;
}

// The texts of the progress window's static texts, in the order they were inserted.
std::vector<std::string> Texts(TGroup& window) {
  std::vector<std::string> texts;
  for (int i = window.Count() - 1; i >= 0; --i)
    if (auto* t = dynamic_cast<TStaticText*>(window.At(i))) texts.push_back(t->Text);
  return texts;
}

TGeneratingWindow* Progress() {
  return dynamic_cast<TGeneratingWindow*>(TProgram::DeskTop->Current);
}

TEST_F(GenerateTest, RefusesWhatIsNotTheActiveGrammarFile) {
  struct TCase {
    const char* What;
    std::function<void(TGrammarApp&)> Make;
  };
  const std::vector<TCase> cases = {
      {"no window", [](TGrammarApp&) {}},
      {"an untitled window", [](TGrammarApp& a) { a.NewGrammar(); }},
      {"a file that is not .GRM",
       [this](TGrammarApp& a) { a.OpenGrammarFile(Dir.Write("CALC.TXT", CalcGrammar)); }},
      {"another window in front of a grammar",
       [this](TGrammarApp& a) {
         a.OpenGrammarFile(Dir.Write("CALC.GRM", CalcGrammar));
         a.InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 8), "Other", wnNoNumber));
       }},
      {"the clipboard shown over a grammar",
       [this](TGrammarApp& a) {
         a.OpenGrammarFile(Dir.Write("CALC.GRM", CalcGrammar));
         a.ShowClipboard();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    App();
    c.Make(*app);
    TView::EnableCommand(cmGenerate);
    be->PushKey(kbF9);
    be->Then([&] {
      EXPECT_TRUE(Shows("Cannot perform Generation."));
      EXPECT_TRUE(Shows(".GRM file required"));
      EXPECT_TRUE(Shows("Error"));
      EXPECT_FALSE(Shows("Generating"));
    });
    be->PushKey(kbEnter);
    Run();
    EXPECT_EQ(GenState().CurrentGrammar, nullptr);
    EXPECT_EQ(GenState().RuleList, nullptr);
    EXPECT_FALSE(ResultsEnabled());
    EXPECT_FALSE(std::filesystem::exists(Dir / "CALC.PAS"));
    TearDown();
    SetUp();
  }
}

TEST_F(GenerateTest, ShowsEachStageThenWaitsAndWritesTheProgram) {
  App();
  TGrammarWindow* w = OpenFile("CALC.GRM", Example("CALC.GRM"));
  be->PushKey(kbF9);
  be->Then([&] {
    TGeneratingWindow* p = Progress();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTitle(255), "Generating");
    EXPECT_EQ(p->Size, TPoint(40, 11));
    EXPECT_EQ(p->Origin, TPoint(20, 6)); // centred in the desktop
    EXPECT_EQ(p->Flags & (wfMove | wfGrow | wfClose | wfZoom), 0);
    EXPECT_EQ(p->Palette, wpGrayWindow);
    EXPECT_EQ(Texts(*p), (std::vector<std::string>{
                             "File: ", "CALC.PAS", "from: ", Dir.Path + "/", " as : ", "Program",
                             " to : ", Dir.Path + "/", "Building Tree ...", "Writing Code ... ",
                             "Done.            ", "Click Mouse or Press Key"}));
    EXPECT_TRUE(Shows("File: CALC.PAS"));
    EXPECT_TRUE(Shows("Done."));
    EXPECT_TRUE(Shows("Click Mouse or Press Key"));
    // The output is there before the wait ends.
    EXPECT_EQ(ReadFile(Dir / "CALC.PAS"),
              ReadFile(BRAMOL_SOURCE_DIR "/tests/generator/golden/CALC.program.pas"));
    EXPECT_FALSE(ResultsEnabled());
  });
  be->PushText("x");
  be->Then([&] {
    EXPECT_EQ(Front(), w);
    EXPECT_FALSE(Shows("Generating"));
    EXPECT_TRUE(ResultsEnabled());
    EXPECT_EQ(GenState().CurrentGrammar, w);
    EXPECT_FALSE(w->Editor->Modified); // the key was dropped, not typed
  });
  Run();
}

TEST_F(GenerateTest, ADebugWindowInFrontOfItsGrammarRefusesToGenerate) {
  const std::vector<std::pair<const char*, void (TGrammarApp::*)()>> views = {
      {"syntax tree", &TGrammarApp::OpenSyntaxTreeView},
      {"punctuation", &TGrammarApp::OpenPunctuationView},
      {"key words", &TGrammarApp::OpenKeyWordView},
  };
  for (const auto& [what, open] : views) {
    SCOPED_TRACE(what);
    App();
    OpenFile("CALC.GRM", CalcGrammar);
    Generate();
    std::filesystem::remove(Dir / "CALC.PAS");
    (app.get()->*open)();
    be->PushKey(kbF9);
    be->Then([&] { EXPECT_TRUE(Shows("Cannot perform Generation.")); });
    be->PushKey(kbEnter);
    Run();
    EXPECT_FALSE(std::filesystem::exists(Dir / "CALC.PAS"));
    TearDown();
    SetUp();
  }
}

TEST_F(GenerateTest, FromTheMessagesWindowTheFrontmostGrammarFileBehindItIsGenerated) {
  App();
  const std::string warned = "s = A b.\nb = B.\nunused = C.\n";
  TGrammarWindow* b = OpenFile("B.GRM", warned);
  TGrammarWindow* a = OpenFile("A.GRM", warned);
  // A Pascal file opened from a line of the Messages window stands in front of both.
  app->OpenGrammarFile(Dir.Write("CALC.PAS", "program CALC;\nbegin\nend.\n"));
  b->Select();
  Generate();
  ASSERT_EQ(TProgram::DeskTop->Current, FindMessagesWindow());
  ASSERT_EQ(GenState().CurrentGrammar, b);
  // Messages, B, CALC.PAS, A: B is the grammar behind the Messages window.
  std::filesystem::remove(Dir / "B.PAS");
  Generate();
  EXPECT_TRUE(std::filesystem::exists(Dir / "B.PAS"));
  EXPECT_EQ(TProgram::DeskTop->Current, FindMessagesWindow());
  // Messages, A, B, CALC.PAS: now A is.
  a->Select();
  Generate();
  std::filesystem::remove(Dir / "A.PAS");
  std::filesystem::remove(Dir / "B.PAS");
  Generate();
  EXPECT_EQ(GenState().CurrentGrammar, a);
  EXPECT_TRUE(std::filesystem::exists(Dir / "A.PAS"));
  EXPECT_FALSE(std::filesystem::exists(Dir / "B.PAS"));
}

TEST_F(GenerateTest, AsUnitTheProgressWindowSaysSoAndTheUnitIsWritten) {
  App();
  GenState().OutputStyle = OutputUnit;
  OpenFile("CALC.GRM", Example("CALC.GRM"));
  be->PushKey(kbF9);
  be->Then([&] { EXPECT_TRUE(Shows(" as : Unit")); });
  be->PushKey(kbEnter);
  Run();
  EXPECT_EQ(ReadFile(Dir / "CALC.PAS"),
            ReadFile(BRAMOL_SOURCE_DIR "/tests/generator/golden/CALC.unit.pas"));
}

TEST_F(GenerateTest, TheProgressWindowShowsTheOutputFolderCutByItsWidth) {
  // The output goes into the current folder, not the grammar's: one with a name long enough to
  // be cut at the window's edge.
  const std::string deep = "a-folder-with-a-name-long-enough-to-be-cut";
  std::filesystem::create_directory(Dir / deep);
  App();
  OpenFile("CALC.GRM", CalcGrammar);
  TInDir in(Dir / deep);
  be->PushKey(kbF9);
  be->Then([&] {
    TGeneratingWindow* p = Progress();
    ASSERT_NE(p, nullptr);
    const std::vector<std::string> texts = Texts(*p);
    ASSERT_GE(texts.size(), 10u);
    EXPECT_EQ(texts[3], Dir.Path + "/");
    EXPECT_EQ(texts[6], " to : ");
    EXPECT_EQ(texts[7], Dir.Path + "/" + deep + "/");
    // Row 5 of the window: the label at columns 3..8, the folder at 9..37.
    const TPoint at = p->MakeGlobal({3, 5});
    EXPECT_EQ(be->Text(at.x, at.y, 35), (" to : " + texts[7]).substr(0, 35));
    EXPECT_EQ(be->Text(at.x + 35, at.y, 1), " ");
  });
  be->PushKey(kbEnter);
  Run();
  EXPECT_TRUE(std::filesystem::exists(Dir / (deep + "/CALC.PAS")));
}

TEST_F(GenerateTest, TheWaitDropsCommandsAndOtherClicksAndEndsOnAKeyOrALeftClick) {
  WithHelpFile();
  struct TEnd {
    const char* What;
    std::function<void()> Push;
  };
  const std::vector<TEnd> ends = {
      {"F2, whose command is disabled", [this] { be->PushKey(kbF2); }},
      {"a letter", [this] { be->PushText("q"); }},
      {"Esc", [this] { be->PushKey(kbEsc); }},
      {"a left click on the desktop", [this] { be->PushClick(2, 20); }},
      {"a left click in the progress window", [this] { be->PushClick(30, 10); }},
  };
  for (const TEnd& end : ends) {
    SCOPED_TRACE(end.What);
    App();
    TGrammarWindow* w = OpenFile("CALC.GRM", CalcGrammar);
    be->PushKey(kbF9);
    be->Then([&] { EXPECT_TRUE(Shows("Click Mouse or Press Key")); });
    // F1 opens the help inside the wait, which goes on after it.
    be->PushKey(kbF1);
    be->Then([&] { EXPECT_NE(dynamic_cast<THelpWindow*>(TView::TheTopView), nullptr); });
    be->PushKey(kbEsc);
    // F3 and F9 become commands on the status line, and are dropped; so is a click on the
    // status line, and right and middle clicks anywhere.
    be->PushKey(kbF3);
    be->PushKey(kbF9);
    be->PushClick(20, 24);
    be->PushClick(30, 10, mbRightButton);
    be->PushClick(2, 20, mbMiddleButton);
    be->Then([&] {
      EXPECT_NE(Progress(), nullptr);
      EXPECT_TRUE(Shows("Click Mouse or Press Key"));
      EXPECT_FALSE(Shows("Open Grammar File"));
    });
    end.Push();
    be->Then([&] {
      EXPECT_EQ(Progress(), nullptr);
      EXPECT_FALSE(Shows("Generating"));
      EXPECT_EQ(Front(), w);
      EXPECT_TRUE(ResultsEnabled());
    });
    Run();
    TearDown();
    SetUp();
  }
}

TEST_F(GenerateTest, TheProgressWindowKeepsItsSizeAndStaysCentredWhenTheTerminalIsResized) {
  App();
  OpenFile("CALC.GRM", CalcGrammar);
  be->PushKey(kbF9);
  for (const TPoint screen : {TPoint(100, 30), TPoint(80, 25), TPoint(60, 16)}) {
    be->PushResize(screen.x, screen.y);
    be->Then([&, screen] {
      SCOPED_TRACE(screen.x);
      TGeneratingWindow* p = Progress();
      ASSERT_NE(p, nullptr);
      const TPoint desk = TProgram::DeskTop->Size;
      EXPECT_EQ(p->Size, TPoint(40, 11));
      EXPECT_EQ(p->Origin, TPoint((desk.x - 40) / 2, (desk.y - 11) / 2));
      EXPECT_TRUE(Shows("File: CALC.PAS"));
      EXPECT_TRUE(Shows("Click Mouse or Press Key"));
    });
  }
  be->PushKey(kbEnter);
  Run();
}

TEST_F(GenerateTest, AFailedGenerationShowsTheErrorAndPutsTheCursorOnIt) {
  App();
  // An error of the reader: the last rule has no end.
  const std::string text = "'+' = Plus.\n"
                           "prog = BEGIN stat END.\n"
                           "stat = IDENT IDENT\n";
  TGrammarWindow* w = OpenFile("BAD.GRM", text);
  app->NewGrammar(); // another window in front while the box shows
  w->Select();
  be->PushKey(kbF9);
  TSourcePos at = NoSourcePos;
  be->Then([&] {
    EXPECT_FALSE(Shows("Generating"));
    EXPECT_TRUE(Shows("Error"));
    EXPECT_TRUE(Shows(GenState().GenErrorText.view()));
    at = GenState().ErrorPos;
  });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(Front(), w);
    ASSERT_NE(at, NoSourcePos);
    EXPECT_EQ(w->Editor->CurPtr, at);
    const TLineColumn lc = LineColumnOf(*w, at);
    EXPECT_EQ(w->Editor->CurPos,
              TPoint(static_cast<int>(lc.Column) - 1, static_cast<int>(lc.Line) - 1));
    EXPECT_EQ(lc.Line, 4u); // where the text ends, the rule unfinished
    EXPECT_FALSE(ResultsEnabled());
  });
  Run();
}

TEST_F(GenerateTest, TheCursorGoesToAWriterErrorScrolledIntoView) {
  App();
  // Forty blank lines, then a punctuation that is not defined: the writer stops there.
  const std::string text = std::string(40, '\n') + "prog = BEGIN '%d' END.\n";
  TGrammarWindow* w = OpenFile("PCT.GRM", text);
  be->PushKey(kbF9);
  be->Then([&] {
    // A percent sign is shown as written.
    EXPECT_TRUE(Shows("Undefined ponctuation: %d"));
  });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(w->Editor->CurPos.y, 40);
    EXPECT_EQ(w->Editor->CurPos.x, 13);
    EXPECT_LE(w->Editor->Delta.y, 40);
    EXPECT_GT(w->Editor->Delta.y + w->Editor->Size.y, 40);
  });
  Run();
}

TEST_F(GenerateTest, ControlCharactersInAnErrorShowInCaretNotation) {
  App();
  // A NUL where a symbol is expected: the box and the Messages window show it as ^@, and the
  // message goes on past it.
  OpenFile("CTL.GRM", std::string("prog = BEGIN ") + '\0' + " END.\n");
  be->PushKey(kbF9);
  be->Then([&] { EXPECT_TRUE(Shows(">^@< is not a metasymbol")); });
  be->PushKey(kbEnter);
  be->Then([&] {
    TMessagesWindow* Messages = FindMessagesWindow();
    ASSERT_NE(Messages, nullptr);
    ASSERT_FALSE(Messages->List->Lines().empty());
    EXPECT_EQ(Messages->List->Lines()[0].Shown(), "CTL.GRM:1:14: >^@< is not a metasymbol");
  });
  Run();
}

TEST_F(GenerateTest, ResultCommandsStayEnabledAfterALaterFailure) {
  App();
  TGrammarWindow* w = OpenFile("CALC.GRM", CalcGrammar);
  be->PushKey(kbF9);
  be->PushKey(kbEnter); // ends the wait
  be->Then([&] {
    EXPECT_TRUE(ResultsEnabled());
    w->Editor->SetText("prog = BEGIN");
  });
  be->PushKey(kbF9);
  be->Then([&] { EXPECT_TRUE(Shows("Error")); });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_TRUE(ResultsEnabled());
    w->Editor->SetText(CalcGrammar);
  });
  Run();
}

TEST_F(GenerateTest, TheGrammarNameOfAFileShownInTheBoxKeepsItsPercentSign) {
  App();
  TGrammarWindow* w = OpenFile("A%dB.GRM", CalcGrammar);
  be->PushKey(kbF9);
  be->Then([&] { EXPECT_TRUE(Shows("File: A%dB.PAS")); });
  be->PushKey(kbEnter);
  // The name is no Pascal identifier: the Messages window says so, in front.
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, FindMessagesWindow());
    EXPECT_TRUE(Shows("A%dB.GRM: "));
    EXPECT_EQ(GenState().CurrentGrammar, w);
  });
  Run();
  EXPECT_TRUE(std::filesystem::exists(Dir / "A%dB.PAS"));
}

} // namespace
} // namespace bramol::test
