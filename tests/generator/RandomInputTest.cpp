// Random bytes and random mutations of real grammars through the reader and the writer: every
// run ends, with or without an error, and never crashes.

#include "../support/GrammarFixture.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include "generator/Pipeline.h"

#include <filesystem>
#include <random>
#include <unistd.h>

namespace bramol {
namespace {

const std::string Calc = test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/examples/CALC.GRM");

// Runs one text through the whole pipeline into memory; the text must end or fail cleanly.
void Exercise(const std::string& text, int style) {
  const test::TGenerated out = test::Generate(text, style);
  if (out.Error) {
    EXPECT_FALSE(out.Message.empty());
    return;
  }
  // A program ends with "End." (the start rule's last line), a unit with its end.
  ASSERT_GE(out.Text.size(), 5u);
  EXPECT_EQ(out.Text.substr(out.Text.size() - 5), "End.\n");
}

TEST(RandomInput, RandomBytes) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 200, '\0');
    const bool notation = round % 2;
    const std::string alphabet = "ab AB'=|[]{}.@\r\n\x82\x90+";
    for (char& c : text)
      c = notation ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
    Exercise(text, round % 3 == 0);
  }
}

TEST(RandomInput, MutatedGrammars) {
  std::mt19937 random(4711);
  const std::string pieces[] = {"[", "]", "{",   "}",   "|",   ".",   "=",
                                "'", "@", " x ", " X ", "'+'", "\r\n"};
  for (int round = 0; round < 3000; ++round) {
    std::string text = Calc;
    for (int edits = 1 + random() % 4; edits > 0; --edits) {
      const std::size_t at = random() % (text.size() + 1);
      switch (random() % 3) {
      case 0:
        text.insert(at, pieces[random() % std::size(pieces)]);
        break;
      case 1:
        text.erase(at, 1 + random() % 6);
        break;
      default:
        if (at < text.size()) text[at] = static_cast<char>(random() % 256);
      }
    }
    Exercise(text, round % 2);
  }
}

TEST(RandomInput, ThroughFilesNothingIsLeftOpen) {
  namespace fs = std::filesystem;
  const test::TTempDir tmp("bramol-random-");
  const fs::path dir = tmp.Path;
  std::mt19937 random(99);
  for (int round = 0; round < 300; ++round) {
    std::string text = Calc;
    for (int edits = 1 + random() % 3; edits > 0; --edits)
      text.erase(random() % text.size(), 1 + random() % 4);
    ResetGenerationState();
    TTextGrammar doc(test::Dos(text), (dir / "T.GRM").string());
    TGenerationOptions options;
    options.OutputDir = dir.string();
    const TGenerationOutcome outcome = GenerateParser(&doc, options);
    EXPECT_NE(outcome, TGenerationOutcome::NotAGrammar);
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_EQ(entry.path().filename(), "T.PAS") << "left behind: " << entry.path();
  }
}

} // namespace
} // namespace bramol
