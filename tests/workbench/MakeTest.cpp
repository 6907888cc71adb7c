// Make without the application: the compiler's lines as messages, the search for the compiler,
// the process runner, and real compiles of generated files with Free Pascal.

#include "Fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "generator/Pipeline.h"
#include "platform/dos/Dos.h"
#include "workbench/Make.h"
#include "workbench/MessagesWindow.h"

using namespace bramol;
using platform::test::TTempDir;
using test::TEnvVar;
using test::TInDir;

namespace {

std::string WriteScript(const TTempDir& Dir, const std::string& Name, const std::string& Body,
                        bool Executable = true) {
  const std::string Path = Dir.Write(Name, "#!/bin/sh\n" + Body);
  ::chmod(Path.c_str(), Executable ? 0755 : 0644);
  return Path;
}

// ---- Compiler lines ----

TEST(CompilerMessage, PlacedLinesAndPlainOnes) {
  using K = TMessageKind;
  struct {
    const char* Line;
    std::string File;
    std::uint32_t Row, Column;
    K Kind;
    std::string Text;
  } const Cases[] = {
      {"CALC.PAS(51,14) Error: Identifier not found \"SymbolType\"", "/w/CALC.PAS", 51, 14,
       K::Error, "Identifier not found \"SymbolType\""},
      {"CALC.PAS(28,5) Warning: Variable \"X\" read", "/w/CALC.PAS", 28, 5, K::Warning,
       "Variable \"X\" read"},
      {"calc.pas(3,1) Note: n", "/w/calc.pas", 3, 1, K::Note, "n"},
      {"calc.pas(3,2) Hint: h", "/w/calc.pas", 3, 2, K::Hint, "h"},
      {"CALC.PAS(152) Fatal: There were 10 errors", "/w/CALC.PAS", 152, 1, K::Error,
       "There were 10 errors"},
      {"sub/A B.PAS(7,9) Error: e", "/w/sub/A B.PAS", 7, 9, K::Error, "e"},
      {"/abs/U.PAS(1,2) Error: e", "/abs/U.PAS", 1, 2, K::Error, "e"},
      {"../up/U.PAS(1,2) Error: e", "/up/U.PAS", 1, 2, K::Error, "e"},
      // Lines without a place say what they are too.
      {"Fatal: Cannot open file \"CALC.PAS\"", "", 0, 0, K::Error, "Cannot open file \"CALC.PAS\""},
      {"Error: /usr/bin/ppcx64 returned an error exitcode", "", 0, 0, K::Error,
       "/usr/bin/ppcx64 returned an error exitcode"},
      {"Warning: w", "", 0, 0, K::Warning, "w"},
      // Plain lines: no file, no number, no known kind, line 0.
      {"Compiling CALC.PAS", "", 0, 0, K::Plain, "Compiling CALC.PAS"},
      {"(3,4) Error: e", "", 0, 0, K::Plain, "(3,4) Error: e"},
      {"A.PAS(x,4) Error: e", "", 0, 0, K::Plain, "A.PAS(x,4) Error: e"},
      {"A.PAS(3,) Error: e", "", 0, 0, K::Plain, "A.PAS(3,) Error: e"},
      {"A.PAS(0,4) Error: e", "", 0, 0, K::Plain, "A.PAS(0,4) Error: e"},
      {"A.PAS(3,4) Linking: e", "", 0, 0, K::Plain, "A.PAS(3,4) Linking: e"},
      {"A.PAS(3,4)Error: e", "", 0, 0, K::Plain, "A.PAS(3,4)Error: e"},
      {"Errors: 3", "", 0, 0, K::Plain, "Errors: 3"},
      {"", "", 0, 0, K::Plain, ""},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Line);
    const TMessageLine m = CompilerMessage(c.Line, "/w");
    EXPECT_EQ(m.File, c.File);
    EXPECT_EQ(m.Line, c.Row);
    EXPECT_EQ(m.Column, c.Column);
    EXPECT_EQ(m.Kind, c.Kind);
    EXPECT_EQ(m.Text, c.Text);
    EXPECT_EQ(m.HasPosition(), !c.File.empty());
  }
}

TEST(CompilerMessage, ShownWithTheNamePartOfItsFileAndItsKind) {
  EXPECT_EQ(CompilerMessage("CALC.PAS(51,14) Error: e", "/a/b").Shown(),
            "CALC.PAS:51:14: error: e");
  EXPECT_EQ(CompilerMessage("CALC.PAS(51) Fatal: f", "/a/b").Shown(), "CALC.PAS:51:1: error: f");
  EXPECT_EQ(CompilerMessage("Linking CALC", "/a/b").Shown(), "Linking CALC");
}

// ---- Finding the compiler ----

TEST(FindProgram, SearchesThePathForAnExecutableFile) {
  TTempDir Dir;
  WriteScript(Dir, "one/tool", "exit 0\n", false); // not executable: passed over
  const std::string Two = WriteScript(Dir, "two/tool", "exit 0\n");
  const std::string Three = WriteScript(Dir, "three/tool", "exit 0\n");
  std::filesystem::create_directories(Dir / "dir/tool"); // a directory: passed over
  const std::string Path = Dir / "nothere" + ":" + Dir / "one" + ":" + Dir / "dir" + ":" +
                           Dir / "two" + ":" + Dir / "three";
  EXPECT_EQ(FindProgram("tool", Path), Two);
  EXPECT_EQ(FindProgram("tool", Dir / "one"), "");
  EXPECT_EQ(FindProgram("none", Path), "");
  EXPECT_EQ(FindProgram("", Path), "");
  // A name with a '/' is taken as it is; an empty entry is the current directory.
  EXPECT_EQ(FindProgram(Three, ""), Three);
  EXPECT_EQ(FindProgram(Dir / "one/tool", Path), "");
  TInDir In(Dir / "two");
  EXPECT_EQ(FindProgram("tool", ":" + Dir / "three"), Two);
}

TEST(CompilerCommand, EnvironmentReplacesTheDefaults) {
  TTempDir Dir;
  const std::string Pc = WriteScript(Dir, "bin/fpc", "exit 0\n");
  const std::string Other = WriteScript(Dir, "bin/ppc", "exit 0\n");
  TEnvVar Path("PATH", Dir / "bin");
  {
    TEnvVar NoPc("BRAMOL_PC", std::nullopt), NoFlags("BRAMOL_PCFLAGS", std::nullopt);
    const TCompilerCommand c = CompilerCommand();
    EXPECT_EQ(c.Program, Pc);
    EXPECT_EQ(c.Options, std::vector<std::string>{"-Mtp"});
  }
  {
    TEnvVar Pc2("BRAMOL_PC", "ppc"), Flags("BRAMOL_PCFLAGS", "  -Mobjfpc \t-O2  -gl ");
    const TCompilerCommand c = CompilerCommand();
    EXPECT_EQ(c.Program, Other);
    EXPECT_EQ(c.Options, (std::vector<std::string>{"-Mobjfpc", "-O2", "-gl"}));
  }
  {
    TEnvVar Pc2("BRAMOL_PC", Other), Flags("BRAMOL_PCFLAGS", "");
    const TCompilerCommand c = CompilerCommand();
    EXPECT_EQ(c.Program, Other);
    EXPECT_TRUE(c.Options.empty());
  }
  {
    TEnvVar Empty("PATH", Dir / "none"), NoPc("BRAMOL_PC", std::nullopt);
    EXPECT_EQ(CompilerCommand().Program, "");
  }
}

// ---- Running a program ----

TEST(RunProcess, OutputAndErrorsArriveInLinesWithTheStatus) {
  std::vector<std::string> Lines;
  const TProcessResult r = RunProcess(
      {"/bin/sh", "-c", "echo one; echo two >&2; printf 'three\\r\\nfour'; exit 3"},
      [&](std::string_view l) { Lines.emplace_back(l); }, nullptr);
  EXPECT_TRUE(r.Started);
  EXPECT_FALSE(r.Stopped);
  EXPECT_EQ(r.Status, 3);
  EXPECT_EQ(Lines, (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST(RunProcess, MuchOutputOnBothStreamsDoesNotBlock) {
  // Far more than a pipe holds, on both streams, and a line longer than any kept whole.
  std::size_t Count = 0, Bytes = 0;
  const TProcessResult r = RunProcess(
      {"/bin/sh", "-c",
       "i=0; while [ $i -lt 20000 ]; do echo \"line $i of the output\"; echo \"err $i\" >&2; "
       "i=$((i+1)); done; head -c 100000 /dev/zero | tr '\\0' x"},
      [&](std::string_view l) {
        ++Count;
        Bytes += l.size();
      },
      nullptr);
  EXPECT_EQ(r.Status, 0);
  EXPECT_GE(Count, 40000u + 100000u / 4096u);
  EXPECT_GT(Bytes, 100000u);
}

TEST(RunProcess, HasNoInputAndAMissingProgramIsReported) {
  std::vector<std::string> Lines;
  EXPECT_EQ(RunProcess(
                {"/bin/cat"}, [&](std::string_view l) { Lines.emplace_back(l); }, nullptr)
                .Status,
            0);
  EXPECT_TRUE(Lines.empty());
  const TProcessResult r = RunProcess({"/nonexistent/program"}, nullptr, nullptr);
  EXPECT_FALSE(r.Started);
  EXPECT_FALSE(r.Reason.empty());
}

TEST(RunProcess, StopEndsTheProgramAndWhatItStarted) {
  // The shell starts a sleeper and says its number; the stop comes once that line is read.
  std::vector<std::string> Lines;
  const TProcessResult r = RunProcess(
      {"/bin/sh", "-c", "sleep 60 & echo $!; wait; echo never"},
      [&](std::string_view l) { Lines.emplace_back(l); }, [&] { return !Lines.empty(); });
  EXPECT_TRUE(r.Stopped);
  ASSERT_EQ(Lines.size(), 1u);
  const pid_t Sleeper = std::stoi(Lines[0]);
  // Gone, or a zombie left for its new parent to reap.
  auto Gone = [&] {
    std::string Stat = test::ReadFile("/proc/" + std::to_string(Sleeper) + "/stat");
    const std::size_t Paren = Stat.rfind(')');
    return ::kill(Sleeper, 0) != 0 ||
           (Paren != std::string::npos && Stat.substr(Paren + 2, 1) == "Z");
  };
  for (int i = 0; i < 200 && !Gone(); ++i) ::usleep(10000);
  EXPECT_TRUE(Gone()) << "the sleeper " << Sleeper << " still runs";
}

TEST(RunMake, TheCompilerGetsItsOptionsThenTheFileAndStatusDecides) {
  TTempDir Dir;
  TInDir In(Dir.Path);
  const std::string Pc = WriteScript(Dir, "pc", "echo \"args: $*\"\n[ \"$1\" = -ok ]\n");
  TMakeResult Make = RunMake({Pc, {"-ok", "-Mtp"}}, "-x.PAS", nullptr);
  EXPECT_TRUE(Make.Done);
  ASSERT_EQ(Make.Lines.size(), 2u);
  EXPECT_EQ(Make.Lines[0].Text, "args: -ok -Mtp ./-x.PAS"); // a name is never an option
  EXPECT_EQ(Make.Lines[1].Text, "Make done: -x");
  Make = RunMake({Pc, {}}, "A.PAS", nullptr);
  EXPECT_FALSE(Make.Done);
  EXPECT_EQ(Make.Lines.back().Text, "Make failed: 1 errors");
  Make = RunMake({Dir / "none", {}}, "A.PAS", nullptr);
  EXPECT_FALSE(Make.Done);
  EXPECT_EQ(Make.Lines.front().Text.rfind("Cannot run " + Dir / "none", 0), 0u);
  EXPECT_EQ(Make.Lines.back().Text, "Make failed: 1 errors");
}

TEST(RunMake, TheCompilerStartsWithTheSignalsTheWorkbenchIgnoresAtTheirDefaults) {
  // The workbench ignores SIGXFSZ so that a save beyond the size limit fails; the compiler it
  // starts must meet that limit as any program does.
  TTempDir Dir;
  TInDir In(Dir.Path);
  const std::string Pc =
      WriteScript(Dir, "pc", "echo \"ignored: $(grep SigIgn /proc/$$/status | cut -f2)\"\n");
  struct sigaction Ignore {
  }, Saved{};
  Ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &Ignore, &Saved);
  const TMakeResult Make = RunMake({Pc, {}}, "A.PAS", nullptr);
  ::sigaction(SIGXFSZ, &Saved, nullptr);
  ASSERT_EQ(Make.Lines.size(), 2u);
  const std::string Mask = Make.Lines[0].Text.substr(Make.Lines[0].Text.find(' ') + 1);
  ASSERT_FALSE(Mask.empty());
  const unsigned long long Ignored = std::stoull(Mask, nullptr, 16);
  EXPECT_EQ(Ignored & (1ull << (SIGXFSZ - 1)), 0u) << Make.Lines[0].Text;
}

TEST(RunMake, TheCompilersBannerProgressAndTotalsAreLeftOut) {
  // What Free Pascal 3.2 prints, around its messages and a line of the linker's.
  const std::string Failed = "Free Pascal Compiler version 3.2.2+dfsg-20 [2023/03/30] for x86_64\n"
                             "Copyright (c) 1993-2021 by Florian Klaempfl and others\n"
                             "Target OS: Linux for x86-64\n"
                             "Compiling E.PAS\n"
                             "E.PAS(2,5) Note: Local variable \"y\" not used\n"
                             "E.PAS(4,8) Error: Identifier not found \"z\"\n"
                             "E.PAS(6) Fatal: There were 1 errors compiling module, stopping\n"
                             "Fatal: Compilation aborted\n"
                             "Error: /usr/bin/ppcx64 returned an error exitcode\n";
  const std::string Done = "Free Pascal Compiler version 3.2.2+dfsg-20 [2023/03/30] for x86_64\n"
                           "Copyright (c) 1993-2021 by Florian Klaempfl and others\n"
                           "Target OS: Linux for x86-64\n"
                           "Compiling T.PAS\n"
                           "Compiling resource T.or\n"
                           "Assembling t\n"
                           "T.PAS(2,5) Note: Local variable \"x\" is assigned but never used\n"
                           "Linking T\n"
                           "/usr/bin/ld.bfd: warning: link.res contains output sections\n"
                           "5 lines compiled, 0.1 sec, 1024 bytes code, 512 bytes data\n"
                           "1 warning(s) issued\n"
                           "1 note(s) issued\n"
                           "2 hint(s) issued\n";
  struct {
    std::string Output;
    int Status;
    std::vector<std::string> Shown;
  } const Cases[] = {
      {Failed,
       1,
       {"E.PAS:2:5: note: Local variable \"y\" not used",
        "E.PAS:4:8: error: Identifier not found \"z\"",
        "E.PAS:6:1: error: There were 1 errors compiling module, stopping",
        "Make failed: 1 errors"}},
      {Done,
       0,
       {"T.PAS:2:5: note: Local variable \"x\" is assigned but never used",
        "/usr/bin/ld.bfd: warning: link.res contains output sections", "Make done: T"}},
  };
  TTempDir Dir;
  TInDir In(Dir.Path);
  for (const auto& c : Cases) {
    Dir.Write("out.txt", c.Output);
    const std::string Pc =
        WriteScript(Dir, "pc", "cat out.txt\nexit " + std::to_string(c.Status) + "\n");
    const TMakeResult Make = RunMake({Pc, {}}, "T.PAS", nullptr);
    std::vector<std::string> Shown;
    for (const TMessageLine& l : Make.Lines) Shown.push_back(l.Shown());
    EXPECT_EQ(Shown, c.Shown);
  }
}

// ---- Make with Free Pascal ----

class MakeWithFpc : public testing::Test {
protected:
  void SetUp() override {
    if (FindProgram("fpc", platform::GetEnv("PATH")).empty()) GTEST_SKIP() << "no fpc";
    In.emplace(Dir.Path);
  }
  // Generates CALC.PAS (a program or a unit) from the example into the current directory.
  void GenerateCalc(std::uint8_t Style) {
    ResetGenerationState();
    GenState().OutputStyle = Style;
    TTextGrammar Grammar(
        test::Dos(test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/examples/CALC.GRM")),
        Dir / "CALC.GRM");
    ASSERT_EQ(GenerateParser(&Grammar), TGenerationOutcome::GenerationDone);
    ResetGenerationState();
  }
  TTempDir Dir;
  std::optional<TInDir> In;
};

TEST_F(MakeWithFpc, AFreshSkeletonFailsAtSymbolType) {
  GenerateCalc(OutputProgram);
  TEnvVar NoPc("BRAMOL_PC", std::nullopt), NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  const TMakeResult Make = RunMake(CompilerCommand(), "CALC.PAS", nullptr);
  EXPECT_FALSE(Make.Done);
  int Errors = 0;
  const TMessageLine* First = nullptr;
  for (const TMessageLine& l : Make.Lines)
    if (l.HasPosition() && l.Kind == TMessageKind::Error && l.Text.rfind("There were", 0) != 0) {
      ++Errors;
      if (!First) First = &l;
    }
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->File, std::filesystem::canonical(Dir.Path).string() + "/CALC.PAS");
  EXPECT_NE(First->Text.find("SymbolType"), std::string::npos);
  // The place holds the identifier to complete.
  const std::vector<std::string> Source = test::Lines(test::ReadFile(Dir / "CALC.PAS"));
  ASSERT_LE(First->Line, Source.size());
  EXPECT_EQ(Source[First->Line - 1].substr(First->Column - 1, 10), "SymbolType");
  EXPECT_EQ(Make.Lines.back().Text, "Make failed: " + std::to_string(Errors) + " errors");
  EXPECT_FALSE(std::filesystem::exists(Dir / "CALC"));
}

TEST_F(MakeWithFpc, ACompletedProgramAndUnitAreMade) {
  // SymbolType completed through the compiler's options, as BRAMOL_PCFLAGS allows.
  TEnvVar NoPc("BRAMOL_PC", std::nullopt),
      Flags("BRAMOL_PCFLAGS", "-Mtp -Sm -dSymbolType:=TypeSymbole");
  GenerateCalc(OutputProgram);
  TMakeResult Make = RunMake(CompilerCommand(), "CALC.PAS", nullptr);
  EXPECT_TRUE(Make.Done);
  EXPECT_EQ(Make.Lines.back().Text, "Make done: CALC");
  EXPECT_EQ(::access((Dir / "CALC").c_str(), X_OK), 0);

  GenerateCalc(OutputUnit);
  Make = RunMake(CompilerCommand(), "CALC.PAS", nullptr);
  EXPECT_TRUE(Make.Done);
  EXPECT_EQ(Make.Lines.back().Text, "Make done: CALC.ppu");
  EXPECT_TRUE(std::filesystem::exists(Dir / "CALC.ppu"));
}

TEST_F(MakeWithFpc, AMissingSourceFailsWithTheCompilersWords) {
  TEnvVar NoPc("BRAMOL_PC", std::nullopt), NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  const TMakeResult Make = RunMake(CompilerCommand(), "NONE.PAS", nullptr);
  EXPECT_FALSE(Make.Done);
  bool Said = false;
  for (const TMessageLine& l : Make.Lines)
    Said = Said || l.Text.find("NONE.PAS") != std::string::npos;
  EXPECT_TRUE(Said);
  EXPECT_EQ(Make.Lines.back().Text, "Make failed: 1 errors");
}

// ---- The command ----

using platform::kbEnter;
using platform::kbEsc;
using platform::TProgram;

class MakeCommandTest : public test::TWorkbenchFixture {
protected:
  // CALC.GRM opened and generated: the current grammar.
  TGrammarWindow* GeneratedCalc() {
    TGrammarWindow* Grammar =
        OpenFile("CALC.GRM", test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/examples/CALC.GRM"));
    Generate();
    EXPECT_EQ(GenState().CurrentGrammar, Grammar);
    return Grammar;
  }
  // Make, with a compiler that takes the time it takes: the script may run dry meanwhile.
  void Make() {
    be->FailWhenScriptEnds(false);
    app->MakeGrammar();
    be->FailWhenScriptEnds(true);
  }
  const std::vector<TMessageLine>& Lines() { return FindMessagesWindow()->List->Lines(); }
};

TEST_F(MakeCommandTest, WithoutAGeneratedGrammarOrACompilerOnlyABoxShows) {
  App();
  be->Then([&] {
    EXPECT_TRUE(Shows("A .GRM file has to be opened"));
    EXPECT_TRUE(Shows("and compiled first"));
  });
  be->PushKey(kbEnter);
  app->MakeGrammar();
  GeneratedCalc();
  TEnvVar NoPath("PATH", Dir / "nothing"), NoPc("BRAMOL_PC", std::nullopt);
  be->Then([&] {
    EXPECT_TRUE(Shows("Make needs the Free Pascal"));
    EXPECT_TRUE(Shows("on the PATH"));
  });
  be->PushKey(kbEnter);
  app->MakeGrammar();
  EXPECT_EQ(FindMessagesWindow(), nullptr);
}

TEST_F(MakeCommandTest, EscStopsTheCompiler) {
  App();
  GeneratedCalc();
  const std::string Slow = Dir.Write("slowpc", "#!/bin/sh\necho \"compiling $*\"\nexec sleep 60\n");
  ::chmod(Slow.c_str(), 0755);
  TEnvVar Pc("BRAMOL_PC", Slow), NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  be->Then([&] {
    EXPECT_TRUE(Shows("Compiling CALC.PAS ..."));
    EXPECT_TRUE(Shows("Esc stops the compiler"));
  });
  be->PushKey(kbEsc);
  Make();
  app->Redraw();
  EXPECT_FALSE(Shows("Compiling CALC.PAS ..."));
  ASSERT_NE(FindMessagesWindow(), nullptr);
  EXPECT_EQ(Lines().back().Text, "Make stopped");
  EXPECT_EQ(FindMessagesWindow()->List->Focused, static_cast<int>(Lines().size()) - 1);
  EXPECT_EQ(TProgram::DeskTop->Current, FindMessagesWindow());
}

TEST_F(MakeCommandTest, TheOutcomeLineIsSelectedAndInViewAfterASuccessOrAStop) {
  App();
  GeneratedCalc();
  // Twelve warnings, more than the window shows, then success.
  const std::string Pc = WriteScript(
      Dir, "pc",
      "i=1; while [ $i -le 12 ]; do echo \"CALC.PAS($i,1) Warning: w\"; i=$((i+1)); done\n");
  TEnvVar UsePc("BRAMOL_PC", Pc), NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  Make();
  TMessageList* List = FindMessagesWindow()->List;
  ASSERT_EQ(Lines().size(), 13u);
  EXPECT_EQ(Lines().back().Text, "Make done: CALC");
  EXPECT_EQ(List->Focused, 12);
  EXPECT_EQ(List->TopItem, 13 - List->Size.y);
  app->Redraw();
  EXPECT_TRUE(Shows("Make done: CALC"));
}

TEST_F(MakeCommandTest, AfterAFailureTheFirstErrorIsSelectedAndTheOutcomeInView) {
  App();
  GeneratedCalc();
  const std::string Pc = WriteScript(Dir, "pc",
                                     "echo 'CALC.PAS(1,1) Note: n'\n"
                                     "echo 'CALC.PAS(2,1) Warning: w'\n"
                                     "echo 'CALC.PAS(3,1) Error: e'\n"
                                     "exit 1\n");
  TEnvVar UsePc("BRAMOL_PC", Pc), NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  Make();
  TMessageList* List = FindMessagesWindow()->List;
  ASSERT_EQ(Lines().size(), 4u);
  EXPECT_EQ(List->Focused, 2);
  EXPECT_EQ(List->TopItem, 0);
  app->Redraw();
  EXPECT_TRUE(Shows("CALC.PAS:3:1: error: e"));
  EXPECT_TRUE(Shows("Make failed: 1 errors"));
}

// A compiler that keeps what it was given to compile, as seen.txt.
const char* const KeepingPc = "for a; do f=$a; done\ncat \"$f\" > seen.txt\n";

TEST_F(MakeCommandTest, AModifiedWindowOfTheFileIsSavedBeforeTheCompilerRuns) {
  App();
  TGrammarWindow* Grammar = GeneratedCalc();
  TGrammarWindow* Pas = app->OpenGrammarFile(Dir / "CALC.PAS");
  ASSERT_NE(Pas, nullptr);
  Pas->Editor->InsertText("{ mine }", false);
  ASSERT_TRUE(Pas->Editor->Modified);
  Grammar->Editor->InsertText("@ not saved @", false);
  Grammar->Select(); // Make from the grammar's window, the Pascal one behind it
  TEnvVar UsePc("BRAMOL_PC", WriteScript(Dir, "pc", KeepingPc)),
      NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  Make();
  EXPECT_EQ(test::ReadFile(Dir / "seen.txt").rfind("{ mine }Program CALC;", 0), 0u);
  EXPECT_EQ(test::ReadFile(Dir / "CALC.PAS").rfind("{ mine }Program CALC;", 0), 0u);
  EXPECT_FALSE(Pas->Editor->Modified);
  app->Redraw();
  EXPECT_FALSE(Pas->Indicator->Modified);
  // Only the file to compile is saved.
  EXPECT_TRUE(Grammar->Editor->Modified);
  EXPECT_EQ(test::ReadFile(Dir / "CALC.GRM").find("not saved"), std::string::npos);
  EXPECT_EQ(Lines().back().Text, "Make done: CALC");
}

TEST_F(MakeCommandTest, AFailedSaveShowsItsBoxAndNothingIsCompiled) {
  App();
  GeneratedCalc();
  TGrammarWindow* Pas = app->OpenGrammarFile(Dir / "CALC.PAS");
  ASSERT_NE(Pas, nullptr);
  Pas->Editor->InsertText("{ mine }", false);
  // A folder where the file was: it cannot be written, not even by root.
  std::filesystem::remove(Dir / "CALC.PAS");
  std::filesystem::create_directory(Dir / "CALC.PAS");
  TEnvVar UsePc("BRAMOL_PC", WriteScript(Dir, "pc", KeepingPc)),
      NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  be->Then([&] { EXPECT_TRUE(Shows("Error creating file") || Shows("Error writing file")); });
  be->PushKey(kbEnter);
  Make();
  EXPECT_FALSE(std::filesystem::exists(Dir / "seen.txt"));
  EXPECT_EQ(FindMessagesWindow(), nullptr);
  EXPECT_TRUE(Pas->Editor->Modified);
  EXPECT_EQ(Pas->Editor->Text().rfind("{ mine }Program CALC;", 0), 0u);
}

class MakeWithFpcCommand : public MakeCommandTest {
protected:
  void SetUp() override {
    MakeCommandTest::SetUp();
    if (FindProgram("fpc", platform::GetEnv("PATH")).empty()) GTEST_SKIP() << "no fpc";
  }
};

TEST_F(MakeWithFpcCommand, TheFirstErrorOfAFreshSkeletonLeadsToItsLine) {
  App();
  GeneratedCalc();
  TEnvVar NoPc("BRAMOL_PC", std::nullopt), NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  Make();
  TMessagesWindow* Messages = FindMessagesWindow();
  ASSERT_NE(Messages, nullptr);
  EXPECT_EQ(TProgram::DeskTop->Current, Messages);
  const TMessageLine& First = Lines()[static_cast<std::size_t>(Messages->List->Focused)];
  ASSERT_TRUE(First.HasPosition());
  EXPECT_NE(First.Text.find("SymbolType"), std::string::npos);
  EXPECT_EQ(Lines().back().Text.rfind("Make failed: ", 0), 0u);
  be->Then([&] { EXPECT_TRUE(Shows("CALC.PAS:" + std::to_string(First.Line) + ":")); });
  be->PushKey(kbEnter);
  be->Then([&] {
    auto* Pas = dynamic_cast<TGrammarWindow*>(TProgram::DeskTop->Current);
    ASSERT_NE(Pas, nullptr);
    EXPECT_EQ(Pas->Editor->FileName, First.File);
    EXPECT_EQ(Pas->Editor->CurPos.y + 1, static_cast<int>(First.Line));
    EXPECT_EQ(Pas->Editor->CurPos.x + 1, static_cast<int>(First.Column));
    EXPECT_EQ(Pas->Editor->Text().substr(Pas->Editor->CurPtr, 10), "SymbolType");
  });
  Run();
}

TEST_F(MakeWithFpcCommand, TheCompletionTypedInItsWindowIsWhatIsCompiled) {
  App();
  GeneratedCalc();
  TEnvVar NoPc("BRAMOL_PC", std::nullopt), NoFlags("BRAMOL_PCFLAGS", std::nullopt);
  TGrammarWindow* Pas = app->OpenGrammarFile(Dir / "CALC.PAS");
  ASSERT_NE(Pas, nullptr);
  // The variable the fresh skeleton leaves to be declared, after "var TypeSymbole : TSymbol;".
  const std::vector<std::string> Source = test::Lines(test::ReadFile(Dir / "CALC.PAS"));
  ASSERT_GT(Source.size(), 19u);
  ASSERT_EQ(Source[18], "var TypeSymbole : TSymbol;");
  Pas->Editor->SetCurPtr(Pas->Editor->LinePtr(19), false);
  Pas->Editor->InsertText("    SymbolType : TSymbol;\r\n", false);
  Make();
  EXPECT_EQ(Lines().back().Text, "Make done: CALC");
  EXPECT_EQ(::access((Dir / "CALC").c_str(), X_OK), 0);
  EXPECT_FALSE(Pas->Editor->Modified);
  EXPECT_EQ(test::Lines(test::ReadFile(Dir / "CALC.PAS"))[19], "    SymbolType : TSymbol;");
  // Nothing of the compiler's banner.
  for (const TMessageLine& l : Lines())
    for (const char* Banner : {"Free Pascal Compiler", "Copyright", "Target OS", "Compiling ",
                               "Linking ", "lines compiled", "issued"})
      EXPECT_EQ(l.Text.find(Banner), std::string::npos) << l.Text;
}

TEST_F(MakeWithFpcCommand, ACompletedProgramIsMade) {
  App();
  GeneratedCalc();
  TEnvVar NoPc("BRAMOL_PC", std::nullopt),
      Flags("BRAMOL_PCFLAGS", "-Mtp -Sm -dSymbolType:=TypeSymbole");
  Make();
  EXPECT_EQ(Lines().back().Text, "Make done: CALC");
  EXPECT_EQ(::access((Dir / "CALC").c_str(), X_OK), 0);
}

} // namespace
