// A generation stopped on request: in the reader, in the checks or in the writer, it fails with
// "Generation stopped", and the older output stays as it was.

#include "../support/GrammarFixture.h"
#include "../support/SyntheticGrammar.h"
#include "OutputFolderFixture.h"
#include "generator/Pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace bramol {
namespace {

namespace fs = std::filesystem;

// Says stop at its StopAt-th poll (counted from the writer's start when FromWriting); never
// when StopAt is 0. Counts the polls.
class TStopAfter : public TGenerationProgress {
public:
  TStopAfter(int stopAt, bool fromWriting) : StopAt(stopAt), FromWriting(fromWriting) {}
  void Writing() override { WritingSeen = true; }
  bool StopRequested() override {
    if (FromWriting && !WritingSeen) {
      ++PollsBeforeWriting;
      return false;
    }
    ++Polls;
    return StopAt > 0 && Polls >= StopAt;
  }

  int StopAt;
  bool FromWriting;
  bool WritingSeen = false;
  int PollsBeforeWriting = 0;
  int Polls = 0;
};

class Stopping : public test::TOutputFolderTest {
protected:
  // Generates with Progress, over an older BIG.PAS; expects the stop and the older file kept.
  void ExpectStopped(TTextGrammar& Doc, TStopAfter& Progress, const std::string& What) {
    { std::ofstream(Dir / "BIG.PAS") << "previous\n"; }
    Warnings.assign(1, {0, "stale"});
    Options.Warnings = &Warnings;
    Options.Progress = &Progress;
    EXPECT_EQ(GenerateParser(&Doc, Options), TGenerationOutcome::GenerationFailed) << What;
    EXPECT_EQ(GenState().GenErrorText, "Generation stopped") << What;
    EXPECT_EQ(GenState().ErrorPos, NoSourcePos) << What;
    EXPECT_EQ(Progress.Polls, Progress.StopAt) << What << ": asked again after the stop";
    EXPECT_EQ(test::ReadFile((Dir / "BIG.PAS").string()), "previous\n") << What;
    EXPECT_EQ(Names(), std::vector<std::string>{"BIG.PAS"}) << What; // no temporary file
  }

  std::vector<TGrammarWarning> Warnings;
};

TEST_F(Stopping, AStopInTheReaderTheChecksOrTheWriterKeepsTheOlderFile) {
  TTextGrammar doc(test::Dos(bench::SyntheticGrammar(std::size_t{2} << 20)),
                   (Dir / "BIG.GRM").string());
  // How many polls the reader makes, and the reader and the checks together.
  int readerPolls = 0;
  {
    const TStopRequests counting([&] { return ++readerPolls, false; });
    BuildGrammar(doc);
    ASSERT_EQ(GenState().GenError, 0);
  }
  TStopAfter counting(1, true);
  ExpectStopped(doc, counting, "at the writer's first poll");
  const int checkPolls = counting.PollsBeforeWriting - readerPolls;
  ASSERT_GT(readerPolls, 10);
  ASSERT_GT(checkPolls, 10);

  TStopAfter inReader(readerPolls / 2, false);
  ExpectStopped(doc, inReader, "in the reader");
  TStopAfter inChecks(readerPolls + checkPolls / 2, false);
  ExpectStopped(doc, inChecks, "in the checks");
  EXPECT_TRUE(Warnings.empty());
  TStopAfter inWriter(20, true);
  ExpectStopped(doc, inWriter, "in the writer");

  // Never asked to stop, the same generation is done.
  TStopAfter never(0, false);
  Options.Progress = &never;
  EXPECT_EQ(GenerateParser(&doc, Options), TGenerationOutcome::GenerationDone);
  EXPECT_GT(never.Polls, readerPolls + checkPolls);
  EXPECT_EQ(Names(), std::vector<std::string>{"BIG.PAS"});
}

TEST_F(Stopping, TheWalksOfDeepGroupsAskAsTheyGo) {
  // Groups nested deep in each other: the checks and the writer walk the inner groups again for
  // every outer one, and ask all along.
  const int depth = 16000;
  std::string text = "s = ";
  for (int i = 0; i < depth; ++i) text += "{ ";
  text += "A";
  for (int i = 0; i < depth; ++i) text += " }";
  TTextGrammar doc(text + " .\r\n", (Dir / "BIG.GRM").string());
  for (const int polls : {1, 50, 500}) {
    TStopAfter writer(polls, true);
    ExpectStopped(doc, writer, "the writer's poll " + std::to_string(polls));
  }
}

TEST_F(Stopping, TheChecksAndTheWriterStopWhenAskedDirectly) {
  // A stop asked for before a walk ends it at its first poll: no text, no warnings.
  TTextGrammar doc(test::Dos(bench::SyntheticGrammar(std::size_t{256} << 10)), "BIG.GRM");
  BuildGrammar(doc);
  ASSERT_EQ(GenState().GenError, 0);
  TStringSink whole;
  WriteParser(doc, whole, "BIG");
  {
    const TStopRequests always([] { return true; });
    EXPECT_TRUE(CheckGrammar(doc, GenState().RuleList, {"BIG", false}).empty());
    EXPECT_EQ(GenState().GenErrorText, "Generation stopped");
    TStringSink sink;
    WriteParser(doc, sink, "BIG");
    EXPECT_LT(sink.Text().size(), std::size_t{80} << 10); // at most a chunk
    EXPECT_EQ(GenState().GenErrorText, "Generation stopped");
  }
  // The stop ends with its generation: what comes later is not stopped.
  BuildGrammar(doc);
  ASSERT_EQ(GenState().GenError, 0);
  TStringSink again;
  WriteParser(doc, again, "BIG");
  EXPECT_EQ(GenState().GenError, 0);
  EXPECT_EQ(again.Text(), whole.Text());
}

} // namespace
} // namespace bramol
