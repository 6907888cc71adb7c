// The worked example, generated from examples/CALC.GRM, byte for byte.

#include "../support/GrammarFixture.h"
#include "../support/TempDir.h"
#include "generator/GrammarFile.h"
#include "generator/Pipeline.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bramol {
namespace {

namespace fs = std::filesystem;
// Generates the Pascal parser of one example grammar and compares what was written with a stored
// golden text. The test parameter picks the stored file and the output style together, so 0 and 1
// each meet their own text. The style is part of the global generation state, which is reset first
// and then given the style, before the grammar is loaded and the parser written.
const std::string Source = BRAMOL_SOURCE_DIR;

class Golden : public testing::TestWithParam<int> {};

TEST_P(Golden, CalcExample) {
  const int style = GetParam();
  const std::string expected =
      test::ReadFile(Source + (style ? "/tests/generator/golden/CALC.unit.pas"
                                     : "/tests/generator/golden/CALC.program.pas"));
  // Two empty strings would compare equal below, so an empty golden text ends the test here.
  ASSERT_FALSE(expected.empty());

  const test::TTempDir tmp("bramol-golden-");
  const fs::path dir = tmp.Path;
  ResetGenerationState();
  GenState().OutputStyle = static_cast<std::uint8_t>(style);
  TFileGrammar grammar;
  ASSERT_TRUE(grammar.Load(Source + "/examples/CALC.GRM")) << grammar.Error();
  TGenerationOptions options;
  options.OutputDir = dir.string();
  ASSERT_EQ(GenerateParser(&grammar, options), TGenerationOutcome::GenerationDone)
      << GenState().GenErrorText.str();
  EXPECT_EQ(test::ReadFile((dir / "CALC.PAS").string()), expected);

  // The key word table holds what the enumeration lists, sorted.
  std::string keys;
  grammar.KeyWordTable->ForEach([&](const TKeyWordEntry& e) { keys += e.Text.str() + " "; });
  EXPECT_EQ(keys, "BEGIN ELSE END IDENT IF NUMBER PRINT THEN ");
}

INSTANTIATE_TEST_SUITE_P(Styles, Golden, testing::Values(0, 1), [](const auto& paramInfo) {
  return paramInfo.param ? "Unit" : "Program";
});

} // namespace
} // namespace bramol
