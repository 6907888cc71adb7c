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
  struct {
    const char* Line;
    std::string File;
    std::uint32_t Row, Column;
    std::string Text;
  } const Cases[] = {
      {"CALC.PAS(51,14) Error: Identifier not found \"SymbolType\"", "/w/CALC.PAS", 51, 14,
       "Error: Identifier not found \"SymbolType\""},
      {"CALC.PAS(28,5) Warning: Variable \"X\" read", "/w/CALC.PAS", 28, 5,
       "Warning: Variable \"X\" read"},
      {"calc.pas(3,1) Note: n", "/w/calc.pas", 3, 1, "Note: n"},
      {"calc.pas(3,2) Hint: h", "/w/calc.pas", 3, 2, "Hint: h"},
      {"CALC.PAS(152) Fatal: There were 10 errors", "/w/CALC.PAS", 152, 1,
       "Fatal: There were 10 errors"},
      {"sub/A B.PAS(7,9) Error: e", "/w/sub/A B.PAS", 7, 9, "Error: e"},
      {"/abs/U.PAS(1,2) Error: e", "/abs/U.PAS", 1, 2, "Error: e"},
      {"../up/U.PAS(1,2) Error: e", "/up/U.PAS", 1, 2, "Error: e"},
      // Plain lines: no file, no number, no known kind, line 0.
      {"Compiling CALC.PAS", "", 0, 0, "Compiling CALC.PAS"},
      {"Fatal: Cannot open file \"CALC.PAS\"", "", 0, 0, "Fatal: Cannot open file \"CALC.PAS\""},
      {"Error: /usr/bin/ppcx64 returned an error exitcode", "", 0, 0,
       "Error: /usr/bin/ppcx64 returned an error exitcode"},
      {"(3,4) Error: e", "", 0, 0, "(3,4) Error: e"},
      {"A.PAS(x,4) Error: e", "", 0, 0, "A.PAS(x,4) Error: e"},
      {"A.PAS(3,) Error: e", "", 0, 0, "A.PAS(3,) Error: e"},
      {"A.PAS(0,4) Error: e", "", 0, 0, "A.PAS(0,4) Error: e"},
      {"A.PAS(3,4) Linking: e", "", 0, 0, "A.PAS(3,4) Linking: e"},
      {"A.PAS(3,4)Error: e", "", 0, 0, "A.PAS(3,4)Error: e"},
      {"", "", 0, 0, ""},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Line);
    const TMessageLine m = CompilerMessage(c.Line, "/w");
    EXPECT_EQ(m.File, c.File);
    EXPECT_EQ(m.Line, c.Row);
    EXPECT_EQ(m.Column, c.Column);
    EXPECT_EQ(m.Text, c.Text);
    EXPECT_EQ(m.HasPosition(), !c.File.empty());
  }
}

TEST(CompilerMessage, ShownWithTheNamePartOfItsFile) {
  EXPECT_EQ(CompilerMessage("CALC.PAS(51,14) Error: e", "/a/b").Shown(),
            "CALC.PAS:51:14: Error: e");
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
    if (l.HasPosition() && l.Text.rfind("Error:", 0) == 0) {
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
  EXPECT_EQ(TProgram::DeskTop->Current, FindMessagesWindow());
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
