// GenerateParser where the output cannot be what it should: cut off at the size limit, or named
// after a file name that code page 437 cannot hold.

#include "../support/GrammarFixture.h"
#include "OutputFolderFixture.h"
#include "generator/Pipeline.h"
#include "model/DeepStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <unistd.h>

namespace bramol {
namespace {

namespace fs = std::filesystem;

class PipelineFaults : public test::TOutputFolderTest {
protected:
  std::string FirstLine(const std::string& name) const {
    const std::string text = test::ReadFile((Dir / name).string());
    return text.substr(0, text.find('\n'));
  }
};

TEST_F(PipelineFaults, TextCutOffAtTheSizeLimitKeepsTheOlderFile) {
  std::string body;
  for (int i = 0; i < 2000; ++i) body += " t";
  TTextGrammar doc(test::Dos("s = A" + body + ".\nt = B | C.\n"), (Dir / "BIG.GRM").string());
  ASSERT_EQ(GenerateParser(&doc, Options), TGenerationOutcome::GenerationDone);
  const std::string older = test::ReadFile((Dir / "BIG.PAS").string());
  ASSERT_GT(older.size(), 8192u);

  Options.MaxOutputBytes = 8192;
  doc.SetText(test::Dos("s = X" + body + ".\nt = B | C.\n"));
  EXPECT_EQ(GenerateParser(&doc, Options), TGenerationOutcome::GenerationFailed);
  EXPECT_EQ(GenState().GenErrorText, "Generated text too large");
  EXPECT_EQ(test::ReadFile((Dir / "BIG.PAS").string()), older);
  EXPECT_EQ(Names(), std::vector<std::string>{"BIG.PAS"}); // no partial file, no temporary file
}

TEST_F(PipelineFaults, AFailedGenerationKeepsTheOlderFile) {
  // Each grammar fails in the writer, after the reader and the checks passed it.
  struct TCase {
    const char* Grammar;
    const char* Message;
  };
  const TCase cases[] = {
      {"s = s A | B .\n", "Left recursion in rule s"},
      {"s = A t .\nt = u .\nu = [ t ] .\n", "Left recursion in rule t"},
      {"s = A '+' .\n", "Undefined ponctuation: +"},
  };
  TTextGrammar doc(test::Dos("s = t A | B .\nt = C .\n"), (Dir / "P.GRM").string());
  ASSERT_EQ(GenerateParser(&doc, Options), TGenerationOutcome::GenerationDone);
  const std::string older = test::ReadFile((Dir / "P.PAS").string());
  ASSERT_NE(older.find("ProcessT"), std::string::npos);
  for (const TCase& c : cases) {
    doc.SetText(test::Dos(c.Grammar));
    EXPECT_EQ(GenerateParser(&doc, Options), TGenerationOutcome::GenerationFailed) << c.Grammar;
    EXPECT_EQ(GenState().GenErrorText, c.Message) << c.Grammar;
    EXPECT_EQ(test::ReadFile((Dir / "P.PAS").string()), older) << c.Grammar;
    EXPECT_EQ(Names(), std::vector<std::string>{"P.PAS"}) << c.Grammar; // nothing partial
  }
  // Without an older file, none is left either.
  fs::remove(Dir / "P.PAS");
  EXPECT_EQ(GenerateParser(&doc, Options), TGenerationOutcome::GenerationFailed);
  EXPECT_TRUE(Names().empty());
}

// A grammar text that throws from its BufChar once the reader has come to At.
class TThrowingGrammar : public TTextGrammar {
public:
  TThrowingGrammar(std::string Text, std::string Title, std::uint32_t at, bool memory)
      : TTextGrammar(std::move(Text), std::move(Title)), At(at), Memory(memory) {}
  char BufChar(std::uint32_t P) const override {
    if (P >= At) {
      if (Memory) throw std::bad_alloc();
      throw std::runtime_error("probe in the reader");
    }
    return TTextGrammar::BufChar(P);
  }
  // No whole text: the reader reads every character through BufChar.
  std::string_view WholeText() const override { return {}; }

private:
  std::uint32_t At;
  bool Memory;
};

// A progress whose StopRequested throws once the writer has begun, or at once.
class TThrowingProgress : public TGenerationProgress {
public:
  explicit TThrowingProgress(bool inWriter) : InWriter(inWriter) {}
  void Writing() override { WritingSeen = true; }
  bool StopRequested() override {
    if (WritingSeen || !InWriter)
      throw std::runtime_error(InWriter ? "probe in the writer" : "probe in the checks");
    return false;
  }

private:
  bool InWriter;
  bool WritingSeen = false;
};

// A sink that throws at its first write.
class TThrowingSink : public TOutputSink {
public:
  void Write(std::string_view) override { throw std::runtime_error("probe in the sink"); }
  bool Failed() const override { return false; }
  std::string Error() const override { return {}; }
};

TEST_F(PipelineFaults, AnExceptionInsideAWalkFailsTheGenerationWithAMessage) {
  // Deep groups, so that the reader and the writer work on the deep stack.
  std::string text = "s = ";
  for (int i = 0; i < 3000; ++i) text += "{ A ";
  text += "B";
  for (int i = 0; i < 3000; ++i) text += " }";
  text += " .\r\n";
  const std::string title = (Dir / "P.GRM").string();
  { std::ofstream(Dir / "P.PAS") << "previous\n"; }
  const auto expectFailed = [&](TGrammarDocument& Doc, TGenerationProgress* Progress,
                                const char* Message) {
    std::vector<TGrammarWarning> warnings;
    TGenerationOptions options = Options;
    options.Progress = Progress;
    options.Warnings = &warnings;
    EXPECT_EQ(GenerateParser(&Doc, options), TGenerationOutcome::GenerationFailed) << Message;
    EXPECT_EQ(GenState().GenErrorText, Message);
    if (GenState().GenErrorText != NotEnoughMemoryText) { // which tells where the reader was
      EXPECT_EQ(GenState().ErrorPos, NoSourcePos) << Message;
    }
    EXPECT_EQ(test::ReadFile((Dir / "P.PAS").string()), "previous\n") << Message;
    EXPECT_EQ(Names(), std::vector<std::string>{"P.PAS"}) << Message;
  };
  const auto middle = static_cast<std::uint32_t>(text.size() / 2);
  TThrowingGrammar reader(text, title, middle, false);
  expectFailed(reader, nullptr, "Internal error: probe in the reader");
  TThrowingGrammar memory(text, title, middle, true);
  expectFailed(memory, nullptr, "Not Enough Memory to Perform Task");
  // The progress is asked from inside the walks of the checks and of the writer.
  TTextGrammar doc(text, title);
  TThrowingProgress checks(false);
  expectFailed(doc, &checks, "Internal error: probe in the checks");
  TThrowingProgress writer(true);
  expectFailed(doc, &writer, "Internal error: probe in the writer");

  // Called directly, the writer hands what it met on to its caller.
  BuildGrammar(doc);
  ASSERT_EQ(GenState().GenError, 0);
  TThrowingSink sink;
  EXPECT_THROW(WriteParser(doc, sink, "P"), std::runtime_error);
}

TEST_F(PipelineFaults, DeepGroupsStopAtTheSizeLimit) {
  // Every group nests in the one before it: the lines grow longer with the depth, so the limit
  // is reached long before the innermost group, and the rest of the walk is not made. The groups
  // nest as deep as the reader takes them, in every build.
  const int depth = static_cast<int>(MaxNestingLevels / 2) - 1;
  std::string text = "s = ";
  for (int i = 0; i < depth; ++i) text += "{ A [ ";
  text += "B";
  for (int i = 0; i < depth; ++i) text += " ] }";
  TTextGrammar doc(text + " .\r\n", (Dir / "DEEP.GRM").string());
  Options.MaxOutputBytes = std::uint64_t{16} << 20;
  ASSERT_EQ(GenerateParser(&doc, Options), TGenerationOutcome::GenerationFailed);
  EXPECT_EQ(GenState().GenErrorText, "Generated text too large");
  EXPECT_TRUE(Names().empty());
}

TEST_F(PipelineFaults, AReadOnlyOutputFileIsLeftAsItWas) {
  const fs::path pas = Dir / "RO.PAS";
  { std::ofstream(pas) << "previous\n"; }
  fs::permissions(pas, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  TTextGrammar doc(test::Dos("s = A.\n"), (Dir / "RO.GRM").string());
  EXPECT_EQ(GenerateParser(&doc, Options), TGenerationOutcome::GenerationFailed);
  EXPECT_EQ(GenState().GenErrorText.str(),
            "Cannot write " + pas.string() + ": The file is read-only");
  EXPECT_EQ(test::ReadFile(pas.string()), "previous\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"RO.PAS"});
}

TEST_F(PipelineFaults, TheProgramNameArrivesAsWritten) {
  struct TCase {
    const char* Title;
    bool Utf8;
    const char* Output;
    const char* FirstLine;
  };
  const TCase cases[] = {
      // 文法 has no code page 437 form; a UTF-8 output holds it as it is
      {"\xe6\x96\x87\xe6\xb3\x95.grm", true, "\xe6\x96\x87\xe6\xb3\x95.pas",
       "Program \xe6\x96\x87\xe6\xb3\x95;"},
      {"\xc3\x89T\xc3\x89.GRM", true, "\xc3\x89T\xc3\x89.PAS", "Program \xc3\x89T\xc3\x89;"},
      // a code page 437 output holds the code page 437 form, where there is one
      {"\xc3\x89T\xc3\x89.GRM", false, "\xc3\x89T\xc3\x89.PAS", "Program \x90T\x90;"},
      {"\xe6\x96\x87\xe6\xb3\x95.grm", false, "\xe6\x96\x87\xe6\xb3\x95.pas",
       "Program \xe6\x96\x87\xe6\xb3\x95;"},
  };
  for (const TCase& c : cases) {
    TTextGrammar doc(test::Dos("s = A.\n"), (Dir / c.Title).string(), c.Utf8);
    for (const std::uint8_t style : {OutputProgram, OutputUnit}) {
      GenState().OutputStyle = style;
      ASSERT_EQ(GenerateParser(&doc, Options), TGenerationOutcome::GenerationDone) << c.Title;
      std::string expected = c.FirstLine;
      if (style == OutputUnit) expected.replace(0, 7, "Unit");
      EXPECT_EQ(FirstLine(c.Output), expected) << c.Title << " utf8 " << c.Utf8;
    }
  }
}

} // namespace
} // namespace bramol
