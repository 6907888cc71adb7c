// Make's wait for the compiler takes the terminal's events through the application: a resize is
// followed at once, Esc stops the compiler, a hang-up ends the program and the compiler with it.

#include "Fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "workbench/MessagesWindow.h"

namespace bramol::test {
namespace {

using namespace platform;

class MakeWaitTest : public WorkbenchTest {
protected:
  // CALC.GRM opened and generated, and a compiler that says its number in pc.pid and sleeps.
  void SlowCompilerFor(const std::string& Grammar) {
    OpenFile("CALC.GRM", Grammar);
    Generate();
    const std::string Pc =
        Dir.Write("slowpc", "#!/bin/sh\necho $$ > pc.tmp; mv pc.tmp pc.pid; exec sleep 60\n");
    ::chmod(Pc.c_str(), 0755);
    UsePc.emplace("BRAMOL_PC", Pc);
    NoFlags.emplace("BRAMOL_PCFLAGS", std::nullopt);
  }
  // The compiler's number once it has said it (0 when it does not within seconds).
  pid_t CompilerPid() const {
    for (int i = 0; i < 500; ++i) {
      if (std::filesystem::exists(Dir / "pc.pid")) return std::stoi(ReadFile(Dir / "pc.pid"));
      ::usleep(10000);
    }
    return 0;
  }
  static bool Gone(pid_t Pid) {
    for (int i = 0; i < 200 && ::kill(Pid, 0) == 0; ++i) ::usleep(10000);
    return ::kill(Pid, 0) != 0;
  }
  std::optional<TEnvVar> UsePc, NoFlags;
};

TEST_F(MakeWaitTest, AResizeIsShownAtOnceAndEscStillStops) {
  App();
  SlowCompilerFor(CalcGrammar);
  be->PushResizeStep(100, 40);
  be->Then([&] {
    // The window centred on the larger desktop, on the terminal before any loop draws it.
    EXPECT_EQ(TProgram::DeskTop->Size, (TPoint{100, 38}));
    EXPECT_EQ(be->Text(33, 20, 22), "Esc stops the compiler");
    EXPECT_TRUE(Shows("Compiling CALC.PAS ..."));
  });
  be->PushKey(kbEsc);
  be->FailWhenScriptEnds(false);
  app->MakeGrammar();
  be->FailWhenScriptEnds(true);
  EXPECT_TRUE(Gone(CompilerPid()));
  ASSERT_NE(FindMessagesWindow(), nullptr);
  EXPECT_EQ(FindMessagesWindow()->List->Lines().back().Text, "Make stopped");
}

TEST_F(MakeWaitTest, KeysAndClicksMeanwhileAreDroppedAndPutEventsWait) {
  App();
  SlowCompilerFor(CalcGrammar);
  TEvent Put;
  Put.What = evCommand;
  Put.Message.Command = cmTile;
  app->PutEvent(Put);
  be->PushText("ab");
  be->PushClick(1, 1);
  be->PushKey(kbEsc);
  be->FailWhenScriptEnds(false);
  app->MakeGrammar();
  be->FailWhenScriptEnds(true);
  EXPECT_EQ(FindMessagesWindow()->List->Lines().back().Text, "Make stopped");
  // The command put before Make comes first, after it.
  TEvent Next;
  ASSERT_TRUE(app->GetWaitingEvent(Next));
  EXPECT_EQ(Next.What, evCommand);
  EXPECT_EQ(Next.Message.Command, cmTile);
  EXPECT_FALSE(app->GetWaitingEvent(Next));
}

using MakeWaitDeathTest = MakeWaitTest;

TEST_F(MakeWaitDeathTest, AHangUpEndsTheCompilerThenSavesAndEnds) {
  pid_t Compiler = 0;
  EXPECT_EXIT(
      {
        App();
        SlowCompilerFor(CalcGrammar);
        Front()->Editor->InsertText("{ typed }", false);
        be->Then([&] { ASSERT_NE(CompilerPid(), 0); });
        be->PushHangUp(SIGHUP);
        be->FailWhenScriptEnds(false);
        app->MakeGrammar();
      },
      ::testing::ExitedWithCode(1), "bramol: unsaved text of .*CALC.GRM written to");
  Compiler = CompilerPid();
  ASSERT_NE(Compiler, 0);
  EXPECT_TRUE(Gone(Compiler)) << "the compiler " << Compiler << " outlived the program";
  EXPECT_EQ(ReadFile(Dir / "CALC.GRM.save").rfind("{ typed }", 0), 0u);
}

} // namespace
} // namespace bramol::test
