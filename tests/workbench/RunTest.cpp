// Run: the verdict of a parser on a sample as lines of the Messages window, and the command in
// the workbench: its refusals, and with Free Pascal the whole way from a grammar window to an
// error placed in the sample.

#include "Fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "generator/Pipeline.h"
#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "workbench/GrammarWindow.h"
#include "workbench/Make.h"
#include "workbench/MessagesWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/RunCommand.h"
#include "workbench/TryWindow.h"

using namespace bramol;
using platform::TProgram;
using platform::test::TTempDir;
using test::TEnvVar;

namespace {

std::string Script(const TTempDir& Dir, const std::string& Name, const std::string& Body) {
  const std::string Path = Dir.Write(Name, "#!/bin/sh\n" + Body);
  ::chmod(Path.c_str(), 0755);
  return Path;
}

TEST(ParserErrorLine, OnlyTheSamplesPlacedErrors) {
  struct {
    const char* Line;
    bool Placed;
    std::uint32_t Row, Column;
    const char* Text;
  } const Cases[] = {
      {"/w/S.TXT:3:9: error: END Expected", true, 3, 9, "END Expected"},
      {"/w/S.TXT:1:14: error: unexpected character ':'", true, 1, 14, "unexpected character ':'"},
      {"/w/S.TXT:1:2: error: a: error: b", true, 1, 2, "a: error: b"},
      {"/w/S.TXT: error: cannot read the file", false, 0, 0, ""},
      {"/w/OTHER.TXT:3:9: error: x", false, 0, 0, ""},
      {"/w/S.TXT:x:9: error: x", false, 0, 0, ""},
      {"/w/S.TXT:3: error: x", false, 0, 0, ""},
      {"/w/S.TXT:3:9: warning: x", false, 0, 0, ""},
      {"", false, 0, 0, ""},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Line);
    const std::optional<TMessageLine> m = ParserErrorLine(c.Line, "/w/S.TXT");
    ASSERT_EQ(m.has_value(), c.Placed);
    if (!m) continue;
    EXPECT_EQ(m->File, "/w/S.TXT");
    EXPECT_EQ(m->Line, c.Row);
    EXPECT_EQ(m->Column, c.Column);
    EXPECT_EQ(m->Kind, TMessageKind::Error);
    EXPECT_EQ(m->Text, c.Text);
  }
}

// Programs that stand for parsers: the verdict by their status and their words.
TEST(RunParser, TheVerdictByTheStatusAndTheErrorLine) {
  TTempDir Dir;
  const std::string Sample = Dir.Write("S.TXT", "x");
  struct {
    std::string Body;
    std::vector<std::string> Lines;
    bool Accepted;
  } const Cases[] = {
      {"exit 0\n", {"Run: accepted S.TXT"}, true},
      {"echo \"$1:2:5: error: END Expected\" >&2; exit 1\n",
       {"S.TXT:2:5: error: END Expected"},
       false},
      {"echo said; echo \"$1: error: cannot read the file\" >&2; exit 2\n",
       {"said", Sample + ": error: cannot read the file", "Run failed: exit status 2"},
       false},
      {"exit 1\n", {"Run failed: exit status 1"}, false},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Body);
    const TRunResult Run = RunParser(Script(Dir, "p", c.Body), Sample, nullptr);
    std::vector<std::string> Shown;
    for (const TMessageLine& l : Run.Lines) Shown.push_back(l.Shown());
    EXPECT_EQ(Shown, c.Lines);
    EXPECT_EQ(Run.Accepted, c.Accepted);
  }
  const TRunResult Error =
      RunParser(Script(Dir, "p", "echo \"$1:2:5: error: e\"; exit 1\n"), Sample, nullptr);
  ASSERT_EQ(Error.Lines.size(), 1u);
  EXPECT_EQ(Error.Lines[0].File, Sample);
  EXPECT_TRUE(Error.Lines[0].HasPosition());

  const TRunResult Stopped =
      RunParser(Script(Dir, "p", "exec sleep 60\n"), Sample, [] { return true; });
  EXPECT_TRUE(Stopped.Stopped);
  EXPECT_EQ(Stopped.Lines.back().Text, "Run stopped");
  const TRunResult Missing = RunParser(Dir / "none", Sample, nullptr);
  EXPECT_EQ(Missing.Lines.back().Text.rfind("Cannot run " + (Dir / "none"), 0), 0u);
}

using platform::kbEnter;
using platform::TView;

class RunCommandTest : public test::TWorkbenchFixture {
protected:
  TGrammarWindow* OpenCalc() {
    return OpenFile("CALC.GRM",
                    test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/examples/CALC.GRM"));
  }
  // Generate Options with its check box set, through the dialog.
  void CheckComplete() {
    be->Then([&] {
      auto* d = dynamic_cast<TGenerateOptionsDialog*>(TView::TheTopView);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->CompleteBox->Value, 0);
    });
    be->PushKey(platform::kbAltC);
    be->PushKey(kbEnter);
    app->ShowGenerateOptions();
    ASSERT_TRUE(app->Settings().CompleteParser);
  }
  // Run, with a compiler that takes the time it takes: the script may run dry meanwhile.
  void RunCommand() {
    be->FailWhenScriptEnds(false);
    app->RunCommand();
    be->FailWhenScriptEnds(true);
  }
  const std::vector<TMessageLine>& Lines() { return FindMessagesWindow()->List->Lines(); }
};

TEST_F(RunCommandTest, AUnitOrASkeletonIsNotRunAndABoxSaysWhy) {
  App();
  OpenCalc();
  be->Then([&] { EXPECT_TRUE(Shows("Run needs the complete parser:")); });
  be->PushKey(kbEnter);
  app->RunCommand();
  CheckComplete();
  GenState().OutputStyle = OutputUnit;
  be->Then([&] {
    EXPECT_TRUE(Shows("A unit cannot be run:"));
    EXPECT_TRUE(Shows("choose as Program"));
    EXPECT_TRUE(Shows("in Generate Options"));
  });
  be->PushKey(kbEnter);
  app->RunCommand();
  EXPECT_EQ(FindMessagesWindow(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(Dir / "CALC.PAS"));
}

// A parser that takes its time: Esc stops it as it stops the compiler. The "compiler" here makes
// a program that accepts everything; once made, it is replaced by one that waits.
TEST_F(RunCommandTest, EscStopsTheParser) {
  const std::string Pc =
      Script(Dir, "pc", "printf '#!/bin/sh\\nexit 0\\n' > CALC && chmod +x CALC\n");
  TEnvVar UsePc("BRAMOL_PC", Pc), NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  App();
  OpenCalc();
  CheckComplete();
  const std::string Sample = Dir.Write("S.TXT", "BEGIN PRINT 1 END\n");
  be->PushText(Sample);
  be->PushKey(kbEnter);
  RunCommand();
  ASSERT_NE(FindMessagesWindow(), nullptr);
  EXPECT_EQ(Lines().back().Text, "Run: accepted S.TXT");

  Script(Dir, "CALC", "exec sleep 60\n"); // newer than CALC.PAS: nothing is made
  be->Then([&] {
    EXPECT_TRUE(Shows("Running CALC on S.TXT ..."));
    EXPECT_TRUE(Shows("Esc stops the parser"));
  });
  be->PushKey(platform::kbEsc);
  RunCommand();
  app->Redraw();
  EXPECT_FALSE(Shows("Running CALC on S.TXT ..."));
  EXPECT_EQ(Lines().back().Text, "Run stopped");
  EXPECT_EQ(FindMessagesWindow()->List->Focused, static_cast<int>(Lines().size()) - 1);
}

class RunWithFpc : public RunCommandTest {
protected:
  void SetUp() override {
    RunCommandTest::SetUp();
    if (platform::FindProgram("fpc", platform::GetEnv("PATH")).empty()) GTEST_SKIP() << "no fpc";
  }
};

// The first Run generates, compiles, asks for the sample and runs; the error line leads into the
// sample. The next Run takes the same sample and makes nothing; an edit of the grammar makes the
// parser again.
TEST_F(RunWithFpc, FromTheGrammarToTheErrorInTheSample) {
  TEnvVar NoPc("BRAMOL_PC", std::nullopt), NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  App();
  TGrammarWindow* Grammar = OpenCalc();
  CheckComplete();
  const std::string Sample = Dir.Write("BAD.TXT", "BEGIN x := 1;\n  PRINT := x\nEND\n");
  be->Then([&] { EXPECT_TRUE(Shows("Run on Sample")); });
  be->PushText(Sample);
  be->PushKey(kbEnter);
  RunCommand();
  EXPECT_TRUE(std::filesystem::exists(Dir / "CALC"));
  ASSERT_NE(FindMessagesWindow(), nullptr);
  const TMessageLine Error = Lines().back(); // a copy: the next fill replaces the lines
  EXPECT_EQ(Error.Shown(), "BAD.TXT:2:9: error: NUMBER ou IDENT ou LParen attendu");
  EXPECT_EQ(Error.File, Sample);
  EXPECT_EQ(FindMessagesWindow()->List->Focused, static_cast<int>(Lines().size()) - 1);

  // Again: nothing is made, the same sample is read.
  const auto Built = std::filesystem::last_write_time(Dir / "CALC");
  RunCommand();
  EXPECT_EQ(std::filesystem::last_write_time(Dir / "CALC"), Built);
  EXPECT_EQ(Lines().back().Shown(), Error.Shown());

  // Enter on the line: the sample opens with the cursor at the error.
  be->PushKey(kbEnter);
  be->Then([&] {
    auto* Shown = dynamic_cast<TGrammarWindow*>(TProgram::DeskTop->Current);
    ASSERT_NE(Shown, nullptr);
    EXPECT_EQ(Shown->Editor->FileName, Sample);
    EXPECT_EQ(Shown->Editor->CurPos.y, 1);
    EXPECT_EQ(Shown->Editor->CurPos.x, 8);
  });
  Run();

  // The grammar changed: made again, and the verdict follows the new grammar.
  Grammar->Select();
  Grammar->Editor->SetCurPtr(Grammar->Editor->BufLen(), false);
  Grammar->Editor->InsertText("\r\nunused = NUMBER .\r\n", false);
  std::ofstream(Sample) << "BEGIN x := 1; PRINT x END\n";
  RunCommand();
  EXPECT_GT(std::filesystem::last_write_time(Dir / "CALC"), Built);
  EXPECT_EQ(Lines().back().Text, "Run: accepted BAD.TXT");
}

// With a Try sentence window open on the grammar, Run takes the sample typed there: the error line
// names the window's sample and Enter puts its cursor at the place; a correct sample is accepted
// under the name of the Try window's sample, its file's once it is saved.
TEST_F(RunWithFpc, TheTrySentenceSampleLeadsBackIntoTheTryWindow) {
  TEnvVar NoPc("BRAMOL_PC", std::nullopt), NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  App();
  TGrammarWindow* Grammar = OpenCalc();
  CheckComplete();
  app->OpenTrySentence();
  auto* Try = dynamic_cast<TTryWindow*>(TProgram::DeskTop->Current);
  ASSERT_NE(Try, nullptr);
  auto Type = [&](std::string_view Text) {
    for (const char c : Text) {
      platform::TEvent Key;
      Key.What = platform::evKeyDown;
      Key.KeyDown.KeyCode = c == '\n'
                                ? platform::TKeyCode(kbEnter)
                                : static_cast<platform::TKeyCode>(static_cast<unsigned char>(c));
      Try->HandleEvent(Key);
    }
    Try->Sample->Modified = false; // nothing to ask about as Run() ends the application's loop
  };
  Type("BEGIN x := 1;\n  PRINT := x\nEND\n");
  // From the Try window in front, before any generation: its grammar is run, and no file is
  // asked for (the script holds no answer).
  RunCommand();
  ASSERT_NE(FindMessagesWindow(), nullptr);
  const TMessageLine Error = Lines().back();
  EXPECT_EQ(Error.Shown(), "Try sentence [CALC]:2:9: error: NUMBER ou IDENT ou LParen attendu");
  EXPECT_EQ(Error.File, Try->SampleName());
  EXPECT_EQ(FindMessagesWindow()->List->Focused, static_cast<int>(Lines().size()) - 1);

  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, Try);
    EXPECT_EQ(Try->Current, Try->Sample);
    EXPECT_EQ(Try->Sample->CurPos.y, 1);
    EXPECT_EQ(Try->Sample->CurPos.x, 8);
  });
  Run();
  EXPECT_EQ(Grammar->Editor->FileName, Dir / "CALC.GRM"); // no window was opened on a file
  EXPECT_EQ(TProgram::DeskTop->FirstThat([&](platform::TView* v) {
    auto* w = dynamic_cast<TGrammarWindow*>(v);
    return w && w != Grammar;
  }),
            nullptr);

  // Mended, and saved: accepted under either name.
  Try->Sample->SetSelect(0, Try->Sample->BufLen(), false);
  Try->Sample->DeleteSelect();
  Type("BEGIN x := 1; PRINT x END\n");
  Grammar->Select();
  RunCommand();
  EXPECT_EQ(Lines().back().Text, "Run: accepted the Try sentence sample");
  Try->Sample->FileName = Dir / "GOOD.TXT";
  ASSERT_TRUE(Try->Sample->SaveFile());
  Grammar->Select();
  RunCommand();
  EXPECT_EQ(Lines().back().Text, "Run: accepted GOOD.TXT");

  // Its error line names the file and still leads into the window, not to a window on the file.
  Try->Sample->SetSelect(0, Try->Sample->BufLen(), false);
  Try->Sample->DeleteSelect();
  Type("BEGIN PRINT ; END");
  Grammar->Select();
  RunCommand();
  EXPECT_EQ(Lines().back().Shown(), "GOOD.TXT:1:13: error: NUMBER ou IDENT ou LParen attendu");
  EXPECT_EQ(Lines().back().File, Dir / "GOOD.TXT");
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(TProgram::DeskTop->Current, Try);
    EXPECT_EQ(Try->Sample->CurPos.y, 0);
    EXPECT_EQ(Try->Sample->CurPos.x, 12);
  });
  Run();

  // Closed, the window's lines lead to a box that says so; a file's line is no Try window's.
  Try->Close();
  ASSERT_EQ(FindTryWindow(*Grammar), nullptr);
  be->Then([&] { EXPECT_TRUE(Shows("The Try sentence window")); });
  be->PushKey(kbEnter);
  EXPECT_TRUE(GoToTrySample({"Try sentence [CALC]", 2, 9, "e", TMessageKind::Error}));
  EXPECT_FALSE(GoToTrySample({Dir / "GOOD.TXT", 1, 13, "e", TMessageKind::Error}));
}

} // namespace
