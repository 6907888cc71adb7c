// The colours of grammar lines: a table of texts, each line's kinds written one letter a byte.

#include "reader/GrammarColours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bramol {
namespace {

// One letter per kind: - plain, c comment, s string, K key word, D rule defined, u rule used,
// m metasymbol, p punctuation definition.
char Letter(TSymbolKind k) {
  return "-csKDump"[static_cast<int>(k)];
}

// The kinds of each line of a text, colouring from the start of the text.
std::vector<std::string> Colours(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  TColourState s;
  for (const std::string& line : lines) {
    std::vector<TSymbolKind> kinds(line.size(), TSymbolKind::Plain);
    s = ColourLine(s, line, kinds.data());
    std::string letters;
    for (TSymbolKind k : kinds) letters += Letter(k);
    out.push_back(letters);
  }
  return out;
}

struct ColourCase {
  const char* Name;
  std::vector<std::string> Lines;
  std::vector<std::string> Expected;
};
void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << c.Name;
}

class GrammarColoursTable : public ::testing::TestWithParam<ColourCase> {};

TEST_P(GrammarColoursTable, KindsOfEachByte) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(Colours(c.Lines), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GrammarColoursTable,
    ::testing::Values(
        ColourCase{"RuleDefinedThenUsed",
                   {"expr = term { addop term } ."},
                   {"DDDD-m-uuuu-m-uuuuu-uuuu-m-m"}},
        ColourCase{"KeyWordsNextToPunctuation",
                   {"t = '('expr')' [ELSE]|IF."},
                   {"D-m-sssuuuusss-mKKKKmmKKm"}},
        ColourCase{"PunctuationDefinition",
                   {"'+' = Plus.", "':=' = Becomes .", "e = '+' ."},
                   {"ppp-m-ppppm", "pppp-m-ppppppp-m", "D-m-sss-m"}},
        ColourCase{"CommentAcrossLines",
                   {"a = B . @ a comment", "still 'in' it @ c = d.", "@@x = y."},
                   {"D-m-K-m-ccccccccccc", "ccccccccccccccc-D-m-um", "ccD-m-um"}},
        ColourCase{"QuoteWithAtSignInside", {"a = 'x@y' B ."}, {"D-m-sssss-K-m"}},
        ColourCase{
            "QuoteAsTheFirstCharacterOfAString", {"q = ''' | '''' X."}, {"D-m-sss-m-sssssss"}},
        ColourCase{"StringLeftOpenRunsOntoTheNextLine",
                   {"a = 'open", "still' B."},
                   {"D-m-sssss", "ssssss-Km"}},
        ColourCase{"AccentedRuleNamesAndUnderscores", {"\x82t_a = b_C ."}, {"DDDD-m-uuu-m"}},
        ColourCase{"RefusedCharactersArePlain", {"a = b1 + _c ."}, {"D-m-u-----u-m"}},
        ColourCase{"KeyWordAtTheStartOfADefinitionIsDefined", {"Start = x ."}, {"DDDDD-m-u-m"}}),
    [](const ::testing::TestParamInfo<ColourCase>& paramInfo) {
      return std::string(paramInfo.param.Name);
    });

TEST(GrammarColoursTest, StateAtALineEndIsTheSameWithoutKinds) {
  TColourState s;
  s = ColourLine(s, "a = b . @ open", nullptr);
  EXPECT_EQ(s.Mode, TColourState::Comment);
  s = ColourLine(s, "closed @ 'x", nullptr);
  EXPECT_EQ(s.Mode, TColourState::String);
  EXPECT_EQ(s.Place, TColourState::InRule);
  s = ColourLine(s, "' .", nullptr);
  EXPECT_EQ(s, TColourState{});
}

} // namespace
} // namespace bramol
