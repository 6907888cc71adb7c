// Generate through the real pipeline on real files: the refusals, the progress window and its
// stages, the wait at the end, the error box with the cursor put on the error, and the output.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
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
    EXPECT_EQ(p->Size, (TPoint{40, 11}));
    EXPECT_EQ(p->Origin, (TPoint{20, 6})); // centred in the desktop
    EXPECT_EQ(p->Flags & (wfMove | wfGrow | wfClose | wfZoom), 0);
    EXPECT_EQ(p->Palette, wpGrayWindow);
    EXPECT_EQ(Texts(*p), (std::vector<std::string>{
                             "File: ", "CALC.PAS", "from: ", Dir.Path + "/", " as : ", "Program",
                             " to  : ", Dir.Path + "/", "Building Tree ...", "Writing Code ... ",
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
    EXPECT_EQ(texts[6], " to  : ");
    EXPECT_EQ(texts[7], Dir.Path + "/" + deep + "/");
    // Row 5 of the window: the label at columns 2..8, the folder at 9..37.
    const TPoint at = p->MakeGlobal({2, 5});
    EXPECT_EQ(be->Text(at.x, at.y, 36), (" to  : " + texts[7]).substr(0, 36));
    EXPECT_EQ(be->Text(at.x + 36, at.y, 1), " ");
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
  for (const TPoint screen : {TPoint{100, 30}, TPoint{80, 25}, TPoint{60, 16}}) {
    be->PushResize(screen.x, screen.y);
    be->Then([&, screen] {
      SCOPED_TRACE(screen.x);
      TGeneratingWindow* p = Progress();
      ASSERT_NE(p, nullptr);
      const TPoint desk = TProgram::DeskTop->Size;
      EXPECT_EQ(p->Size, (TPoint{40, 11}));
      EXPECT_EQ(p->Origin, (TPoint{(desk.x - 40) / 2, (desk.y - 11) / 2}));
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
              (TPoint{static_cast<int>(lc.Column) - 1, static_cast<int>(lc.Line) - 1}));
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
    EXPECT_EQ(Messages->List->Lines()[0].Shown(), "CTL.GRM:1:14: error: >^@< is not a metasymbol");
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

// ---- The output file the user may have changed ----

// The names in the directory, sorted.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The lines of the Messages window as they show, none when there is no window.
std::vector<std::string> MessageLines() {
  std::vector<std::string> shown;
  if (TMessagesWindow* m = FindMessagesWindow())
    for (const TMessageLine& l : m->List->Lines()) shown.push_back(l.Shown());
  return shown;
}

const std::string KeptNote = "CALC.PAS: note: the older CALC.PAS was kept as CALC.PAS.BAK";

TEST_F(GenerateTest, TheOutputOpenInAWindowIsReloadedInPlace) {
  App();
  TGrammarWindow* grammar = OpenFile("CALC.GRM", Example("CALC.GRM"));
  Generate();
  TGrammarWindow* pas = app->OpenGrammarFile(Dir / "CALC.PAS");
  ASSERT_NE(pas, nullptr);
  TFileEditor& e = *pas->Editor;
  e.SetCurPtr(e.CharPtr(e.LinePtr(30), 4), false);
  e.ScrollTo(0, 25);
  grammar->Select();
  GenState().OutputStyle = OutputUnit;
  Generate(); // no box: the window holds no change of its own
  EXPECT_EQ(e.Text().substr(0, 10), "Unit CALC;");
  EXPECT_FALSE(e.Modified);
  EXPECT_EQ(e.CurPos, (TPoint{4, 30}));
  EXPECT_EQ(e.Delta, (TPoint{0, 25}));
  // What this workbench wrote itself is replaced without a backup.
  EXPECT_FALSE(std::filesystem::exists(Dir / "CALC.PAS.BAK"));
  EXPECT_EQ(MessageLines(), std::vector<std::string>{});
}

TEST_F(GenerateTest, UnsavedChangesInTheOutputsWindowAreOnlyOverwrittenOnYes) {
  struct TCase {
    const char* What;
    TKeyCode Answer;
    bool Written;
  };
  for (const TCase& c :
       std::vector<TCase>{{"Yes", kbAltY, true}, {"No", kbAltN, false}, {"Cancel", kbEsc, false}}) {
    SCOPED_TRACE(c.What);
    App();
    TGrammarWindow* grammar = OpenFile("CALC.GRM", Example("CALC.GRM"));
    Generate();
    const std::string before = ReadFile(Dir / "CALC.PAS");
    TGrammarWindow* pas = app->OpenGrammarFile(Dir / "CALC.PAS");
    pas->Editor->InsertText("{ mine }", false);
    grammar->Select();
    GenState().OutputStyle = OutputUnit;
    be->PushKey(kbF9);
    be->Then([&] {
      EXPECT_TRUE(Shows("CALC.PAS is open with unsaved changes. Overwrite?"));
      EXPECT_TRUE(Shows("Yes"));
      EXPECT_TRUE(Shows("Cancel"));
      EXPECT_FALSE(Shows("Generating")); // nothing shows before the answer
    });
    be->PushKey(c.Answer);
    if (c.Written) {
      be->Then([&] { EXPECT_TRUE(Shows("Click Mouse or Press Key")); });
      be->PushKey(kbEnter);
    }
    be->Then([&] {
      EXPECT_FALSE(Shows("Generating"));
      EXPECT_FALSE(Shows("Overwrite?"));
      if (c.Written) {
        EXPECT_EQ(ReadFile(Dir / "CALC.PAS").substr(0, 10), "Unit CALC;");
        EXPECT_EQ(pas->Editor->Text().substr(0, 10), "Unit CALC;");
        EXPECT_FALSE(pas->Editor->Modified);
      } else {
        EXPECT_EQ(ReadFile(Dir / "CALC.PAS"), before);
        EXPECT_TRUE(pas->Editor->Modified);
        EXPECT_NE(pas->Editor->Text().find("{ mine }"), std::string::npos);
        EXPECT_EQ(GenState().CurrentGrammar, grammar); // from the first generation
      }
      EXPECT_FALSE(std::filesystem::exists(Dir / "CALC.PAS.BAK"));
      pas->Editor->MarkSaved(); // no prompt at the end
    });
    Run();
    std::filesystem::remove(Dir / "CALC.PAS");
    TearDown();
    SetUp();
  }
}

TEST_F(GenerateTest, AnOutputChangedSinceTheLastGenerationIsKeptAsABackup) {
  const std::string edited = "program CALC; { completed by hand }\nbegin\nend.\n";
  struct TCase {
    const char* What;
    // Run with the grammar window open: leaves CALC.PAS as the user left it.
    std::function<void()> Before;
    bool Kept;
  };
  const std::vector<TCase> cases = {
      {"completed in its window and saved",
       [&] {
         Generate();
         TGrammarWindow* pas = app->OpenGrammarFile(Dir / "CALC.PAS");
         pas->Editor->SetText(edited);
         pas->Editor->InsertText(" ", false);
         ASSERT_TRUE(pas->Editor->Save());
         Front()->Close();
       },
       true},
      {"changed by another program",
       [&] {
         Generate();
         Dir.Write("CALC.PAS", edited);
       },
       true},
      {"there before this run, unlike the output", [&] { Dir.Write("CALC.PAS", edited); }, true},
      {"there before this run, as the output is",
       [&] {
         Dir.Write("CALC.PAS",
                   ReadFile(BRAMOL_SOURCE_DIR "/tests/generator/golden/CALC.program.pas"));
       },
       false},
      {"generated before and left alone", [&] { Generate(); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    App();
    OpenFile("CALC.GRM", Example("CALC.GRM"));
    c.Before();
    const std::string old = ReadFile(Dir / "CALC.PAS");
    Front()->Select();
    Generate();
    EXPECT_EQ(ReadFile(Dir / "CALC.PAS"),
              ReadFile(BRAMOL_SOURCE_DIR "/tests/generator/golden/CALC.program.pas"));
    if (c.Kept) {
      EXPECT_EQ(ReadFile(Dir / "CALC.PAS.BAK"), old);
      EXPECT_EQ(MessageLines(), std::vector<std::string>{KeptNote});
      // Generated again with nothing changed: the backup stays as it is.
      Dir.Write("CALC.PAS.BAK", "older");
      Generate();
      EXPECT_EQ(ReadFile(Dir / "CALC.PAS.BAK"), "older");
      EXPECT_EQ(MessageLines(), std::vector<std::string>{});
      std::filesystem::remove(Dir / "CALC.PAS.BAK");
    } else {
      EXPECT_EQ(MessageLines(), std::vector<std::string>{});
    }
    // Nothing else is left behind.
    std::vector<std::string> files = FilesIn(Dir.Path);
    std::erase(files, "CALC.BAK"); // the editor's own backup of a saved file
    EXPECT_EQ(files, (std::vector<std::string>{"CALC.GRM", "CALC.PAS"}));
    TearDown();
    SetUp();
  }
}

TEST_F(GenerateTest, AGenerationThatStopsBeforeWritingKeepsNoBackup) {
  App();
  OpenFile("CALC.GRM", "prog = BEGIN stat END.\nstat = IDENT IDENT\n");
  Dir.Write("CALC.PAS", "program CALC; { mine }\n");
  Generate();
  EXPECT_EQ(ReadFile(Dir / "CALC.PAS"), "program CALC; { mine }\n");
  EXPECT_EQ(FilesIn(Dir.Path), (std::vector<std::string>{"CALC.GRM", "CALC.PAS"}));
}

TEST_F(GenerateTest, AFolderWhereTheOutputGoesIsReportedByTheGeneration) {
  App();
  OpenFile("CALC.GRM", CalcGrammar);
  std::filesystem::create_directory(Dir / "CALC.PAS");
  be->PushKey(kbF9);
  be->Then([&] {
    EXPECT_FALSE(Shows("Cannot keep"));
    EXPECT_TRUE(Shows("Error"));
    // The pipeline's own message, in the box (broken into lines) and in Messages.
    EXPECT_TRUE(Shows("Cannot create"));
    EXPECT_TRUE(Shows("Is a directory"));
    EXPECT_TRUE(Shows("CALC.GRM: error: Cannot create"));
  });
  be->PushKey(kbEnter);
  Run();
  EXPECT_TRUE(std::filesystem::is_directory(Dir / "CALC.PAS"));
  EXPECT_EQ(FilesIn(Dir.Path), (std::vector<std::string>{"CALC.GRM", "CALC.PAS"}));
}

// ---- Stopping a generation ----

// A grammar long enough for the generation to ask for a stop while it reads it: a rule of
// thousands of symbols (in groups one after the other, so that its parser is quickly written).
std::string LongGrammar() {
  std::string text = "s =";
  for (int i = 0; i < 1500; ++i) text += " { A } B";
  return text + ".\n";
}

TEST_F(GenerateTest, EscDuringAGenerationStopsItAndTheOlderOutputStays) {
  App();
  OpenFile("CALC.GRM", LongGrammar());
  Dir.Write("CALC.PAS", "program CALC; { older }\n");
  be->PushKey(kbF9);
  be->PushKey(kbEsc);
  be->Then([&] {
    EXPECT_FALSE(Shows("Generating"));
    EXPECT_TRUE(Shows("Generation stopped"));
  });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_FALSE(Shows("Generation stopped"));
    EXPECT_FALSE(ResultsEnabled());
    EXPECT_EQ(ReadFile(Dir / "CALC.PAS"), "program CALC; { older }\n");
    EXPECT_EQ(FilesIn(Dir.Path), (std::vector<std::string>{"CALC.GRM", "CALC.PAS"}));
  });
  Run();
}

TEST_F(GenerateTest, KeysTypedDuringAGenerationComeAfterIt) {
  App();
  TGrammarWindow* w = OpenFile("CALC.GRM", LongGrammar());
  // Typed while the grammar is read: the first ends the wait at the end, as a key typed ahead
  // always did; the next is typed into the grammar once the command is over.
  be->PushText("ab");
  app->GenerateCommand();
  EXPECT_EQ(Progress(), nullptr);
  EXPECT_TRUE(ResultsEnabled());
  EXPECT_EQ(be->PendingEvents(), 0u); // both were taken while the generation ran
  EXPECT_FALSE(w->Editor->Modified);
  be->Then([&] {
    EXPECT_EQ(w->Editor->Text().substr(0, 1), "b");
    w->Editor->MarkSaved();
  });
  Run();
}

using GenerateDeathTest = GenerateTest;

TEST_F(GenerateDeathTest, AHangUpDuringAGenerationStopsItAndSavesTheTexts) {
  const std::string grammar = Dir.Write("CALC.GRM", LongGrammar());
  Dir.Write("CALC.PAS", "program CALC; { older }\n");
  EXPECT_EXIT(
      {
        App();
        app->OpenGrammarFile(grammar);
        be->PushText(" "); // a change that keeps the grammar whole
        be->PushKey(kbF9);
        be->PushHangUp(SIGHUP);
        app->Run();
      },
      ::testing::ExitedWithCode(1), "bramol: unsaved text of .*CALC.GRM written to");
  EXPECT_EQ(ReadFile(grammar + ".save"), " " + LongGrammar());
  EXPECT_EQ(ReadFile(Dir / "CALC.PAS"), "program CALC; { older }\n");
}

} // namespace
} // namespace bramol::test
