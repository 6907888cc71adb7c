// GenerateParser on real files: what it builds, where it writes, and what it leaves alone.

#include "generator/Pipeline.h"
#include "../support/GrammarFixture.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace bramol {
namespace {

namespace fs = std::filesystem;

// Runs GenerateParser on grammars titled in a work directory while out is the current directory,
// so the tests can tell the grammar's place from the output's. They check the returned outcome,
// the files in out and the state reached through GenState. That state outlives a call and is
// shared by all tests, so SetUp resets it before each one.
class Pipeline : public testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(Dir / "work");
    fs::create_directories(Dir / "out");
    // Both directories must exist by now, as this enters out. The optional delays that step until
    // SetUp has created them.
    In.emplace(Dir / "out");
    ResetGenerationState();
  }
  // Ends the stay in out while the temporary directory still exists.
  void TearDown() override { In.reset(); }
  const test::TTempDir Tmp{"bramol-pipeline-"};
  const fs::path Dir = Tmp.Path;
  std::optional<test::TInDir> In;
};

// Joins the calls into one string, so a single comparison checks their order and number as well as
// their arguments.
struct TRecorder : TGenerationProgress {
  void Building(const std::string& output, const std::string& dir) override {
    Seen += "building " + output + " in " + dir + ";";
  }
  void Writing() override { Seen += "writing;"; }
  std::string Seen;
};

TEST_F(Pipeline, WritesIntoTheCurrentDirectoryNamedAfterTheGrammar) {
  TTextGrammar doc(test::Dos("s = A.\n"), (Dir / "work/CALC.GRM").string());
  TRecorder progress;
  TGenerationOptions options;
  options.Progress = &progress;
  ASSERT_EQ(GenerateParser(&doc, options), TGenerationOutcome::GenerationDone);
  // The directory reported is the grammar's own, with a trailing slash, although the file itself
  // is written to out.
  EXPECT_EQ(progress.Seen, "building CALC.PAS in " + (Dir / "work/").string() + ";writing;");
  const std::string out = test::ReadFile((Dir / "out/CALC.PAS").string());
  EXPECT_EQ(out.substr(0, out.find('\n')), "Program CALC;");
  EXPECT_EQ(GenState().CurrentGrammar, &doc);
}

TEST_F(Pipeline, NotAGrammarChangesNothing) {
  TTextGrammar first(test::Dos("s = A.\n"), (Dir / "work/A.GRM").string());
  ASSERT_EQ(GenerateParser(&first), TGenerationOutcome::GenerationDone);
  // None of these has the extension .grm in any case: one has no dot, one another extension, one a
  // longer extension, and /x/GRM is a bare name. The refusal comes before CurrentGrammar changes,
  // so it still points to first.
  for (const char* title : {"Untitled", "/x/CALC.PAS", "/x/CALC.GRMX", "/x/GRM"}) {
    TTextGrammar other(test::Dos("s = B.\n"), title);
    EXPECT_EQ(GenerateParser(&other), TGenerationOutcome::NotAGrammar) << title;
    EXPECT_EQ(GenState().CurrentGrammar, &first) << title;
  }
  EXPECT_EQ(GenerateParser(nullptr), TGenerationOutcome::NotAGrammar);
}

TEST_F(Pipeline, OutputNameFollowsTheExtensionsCase) {
  EXPECT_EQ(OutputFileName("/w/calc.grm"), "calc.pas");
  EXPECT_EQ(OutputFileName("/w/CALC.GRM"), "CALC.PAS");
  // Only an all-lowercase extension is shown to give .pas; the mixed .Grm gives .PAS, and the base
  // name keeps its case.
  EXPECT_EQ(OutputFileName("/w/Calc.Grm"), "Calc.PAS");
  // A dot in a directory name does not count as the file's extension.
  EXPECT_EQ(OutputFileName("/w.grm/name"), "");
  EXPECT_EQ(OutputFileName("/w/" + std::string(300, 'n') + ".grm"), std::string(300, 'n') + ".pas");
}

TEST_F(Pipeline, SecondGenerationReplacesTheFirstAndFollowsTheStyle) {
  TTextGrammar doc(test::Dos("s = A.\n"), (Dir / "work/G.GRM").string());
  ASSERT_EQ(GenerateParser(&doc), TGenerationOutcome::GenerationDone);
  // The style is read from the shared state at each generation, so the second run writes a unit
  // under the same file name.
  GenState().OutputStyle = OutputUnit;
  doc.SetText(test::Dos("s = B.\n"));
  ASSERT_EQ(GenerateParser(&doc), TGenerationOutcome::GenerationDone);
  const std::string out = test::ReadFile((Dir / "out/G.PAS").string());
  EXPECT_EQ(out.substr(0, out.find('\n')), "Unit G;");
  EXPECT_NE(out.find("SymbB"), std::string::npos);
  // The old symbol must be gone, which shows that the file was replaced and not added to.
  EXPECT_EQ(out.find("SymbA"), std::string::npos);
  EXPECT_EQ(GenState().OutputStyle, OutputUnit);
}

TEST_F(Pipeline, NeitherAReaderNorAWriterFailureWritesAnything) {
  // The [ is never closed, so reading fails at the end of the text.
  TTextGrammar bad(test::Dos("s = [ A .\n"), (Dir / "work/BAD.GRM").string());
  EXPECT_EQ(GenerateParser(&bad), TGenerationOutcome::GenerationFailed);
  EXPECT_EQ(GenState().GenErrorText, "] or } expected instead of %");
  // Unlike a refused title, a failed generation does make its grammar the current one.
  EXPECT_EQ(GenState().CurrentGrammar, &bad);
  EXPECT_FALSE(fs::exists(Dir / "out/BAD.PAS"));

  // The text is well formed, but no rule defines x.
  TTextGrammar sub(test::Dos("s = A x.\n"), (Dir / "work/SUB.GRM").string());
  EXPECT_EQ(GenerateParser(&sub), TGenerationOutcome::GenerationFailed);
  EXPECT_EQ(GenState().GenErrorText, "SubRule x not found");
  // no partial file, and no temporary file
  EXPECT_TRUE(fs::is_empty(Dir / "out"));
}

} // namespace
} // namespace bramol
