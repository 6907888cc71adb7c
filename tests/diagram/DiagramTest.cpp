// Syntax diagrams of the examples' rules, byte for byte, and the layout's limits.

#include "diagram/Diagram.h"
#include "../support/GrammarFixture.h"
#include "platform/text/TextCodec.h"

#include <gtest/gtest.h>

namespace bramol {
namespace {

// Builds grammars, lays out their rules as diagrams and compares the drawings, links and error
// texts with what is expected. A grammar is built into the global generation state, where LayOut
// looks a rule up by name, so Build must come before LayOut. The layout gives lines in code page
// 437, one byte for each column: width checks read those bytes directly, while golden files and
// literals are compared after conversion to UTF-8.
const std::string Source = BRAMOL_SOURCE_DIR;

// Ok false with an empty Error means that no rule of that name was found.
struct TLaidOut {
  bool Ok = false;
  std::string Error;
  TDiagram Diagram;
};

TLaidOut LayOut(const TTextGrammar& Doc, std::string_view Rule, int Width = DiagramWidthLimit) {
  TLaidOut out;
  const TRuleNode* node = GenState().Rules.Find(Rule);
  if (!node) return out;
  out.Ok = LayOutRule(*node, &Doc, out.Diagram, out.Error, Width);
  return out;
}

std::string Utf8(const TDiagram& Diagram) {
  std::string text;
  // Every line gets a line end, the last one too, and the golden texts must match that.
  for (const std::string& line : Diagram.Lines) text += platform::Cp437ToUtf8(line) + "\n";
  return text;
}

// Every rule of an example, in the order of the grammar, a blank line between two diagrams.
class ExampleDiagrams : public testing::TestWithParam<const char*> {};

TEST_P(ExampleDiagrams, MatchTheGoldenText) {
  const std::string name = GetParam();
  const std::string expected = test::ReadFile(Source + "/tests/diagram/golden/" + name + ".txt");
  ASSERT_FALSE(expected.empty());
  ResetGenerationState();
  TTextGrammar doc(test::Dos(test::ReadFile(Source + "/examples/" + name + ".GRM")), name + ".GRM");
  BuildGrammar(doc);
  ASSERT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
  std::string text;
  // The heads of the rules are linked through Alt, in the order of the grammar.
  for (const TRuleNode* rule = GenState().RuleList; rule; rule = rule->Alt) {
    TDiagram diagram;
    std::string error;
    ASSERT_TRUE(LayOutRule(*rule, &doc, diagram, error)) << rule->Name.str() << ": " << error;
    if (!text.empty()) text += "\n";
    text += Utf8(diagram);
  }
  EXPECT_EQ(text, expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleDiagrams,
                         testing::Values("CALC", "JSON", "MINIPAS", "PL0"));

// A key word of its own for each number: KAA, KAB, ...
std::string Word(int I) {
  // 0 gives KAA, 25 KAZ, 26 KBA; the words repeat from 676 on.
  return {'K', static_cast<char>('A' + I / 26 % 26), static_cast<char>('A' + I % 26)};
}

// Doc is a member because LayOut hands its address to the layout after Build has returned.
class Diagram : public testing::Test {
protected:
  TTextGrammar Doc{"", "T.GRM"};
  void Build(std::string_view Text) {
    ResetGenerationState();
    Doc = TTextGrammar(test::Dos(Text), "T.GRM");
    BuildGrammar(Doc);
    ASSERT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
  }
};

TEST_F(Diagram, FramesTerminalsDoubleAndRuleNamesSingle) {
  Build("s = A 'x' t .\nt = B .\n");
  const TLaidOut out = LayOut(Doc, "s");
  ASSERT_TRUE(out.Ok) << out.Error;
  EXPECT_EQ(Utf8(out.Diagram), "s\n"
                               "\n"
                               "  ╔═══╗  ╔═════╗  ┌───┐\n"
                               "──╢ A ╟──╢ 'x' ╟──┤ t ├──\n"
                               "  ╚═══╝  ╚═════╝  └───┘\n");
  // Only the rule name t gives a link; the two terminals give none.
  ASSERT_EQ(out.Diagram.Links.size(), 1u);
  const TDiagramLink& link = out.Diagram.Links.front();
  EXPECT_EQ(link.Rule, "t");
  // Rows and columns count from 0: the name is row 0, the blank line row 1 and the top of the
  // frames row 2. The frame of t covers columns 18 to 22, so column 20 is inside and 23 is the
  // first one past it.
  EXPECT_EQ(link.Row, 2);
  EXPECT_EQ(link.Col, 18);
  EXPECT_EQ(link.Width, 5);
  EXPECT_TRUE(link.Contains(3, 20));
  EXPECT_FALSE(link.Contains(3, 23));
}

// The rule's own sequence, and one inside alternatives, a group and a loop: every line within
// the width, every symbol drawn, on bands joined by a back line (a corner at its left end).
TEST_F(Diagram, ALongSequenceWrapsOntoBandsWithinTheWidth) {
  std::string words;
  for (int i = 0; i < 40; ++i) words.append(" ").append(Word(i));
  const std::pair<std::string, std::size_t> rules[] = {
      {"s =" + words + " .\n", 0},
      {"s = X | [" + words + " ] .\n", 4},
      {"s = X { Y | Z" + words + " } .\n", 5},
  };
  for (const auto& [rule, indent] : rules) {
    Build(rule);
    // A framed three-letter word takes 7 columns and 2 of line, so 40 words need about 360 columns
    // and must wrap at both widths.
    for (const int width : {50, 76}) {
      const TLaidOut out = LayOut(Doc, "s", width);
      ASSERT_TRUE(out.Ok) << out.Error;
      int backLines = 0;
      std::string all;
      for (const std::string& line : out.Diagram.Lines) {
        EXPECT_LE(static_cast<int>(line.size()), width) << rule << line;
        // In code page 437 these bytes are the corner ┌, the line ─ and the corner ┘. A line whose
        // first ┌ is followed by ─ and which ends in ┘ counts as a back line; terminals have
        // double frames and do not match.
        const std::size_t corner = line.find('\xDA');
        if (corner != std::string::npos && corner + 1 < line.size() && line[corner + 1] == '\xC4' &&
            line.back() == '\xD9')
          ++backLines;
        all += line;
      }
      EXPECT_GT(backLines, 0) << rule << width;
      // The blanks on both sides make the match a whole word within its frame, so a word cut at
      // the end of a band would be missed.
      for (int i = 0; i < 40; ++i)
        EXPECT_NE(all.find(std::string(" ").append(Word(i)).append(" ")), std::string::npos)
            << rule << width << Word(i);
    }
  }
}

TEST_F(Diagram, ShowsControlCharactersOfAStringInCaretNotation) {
  Build("s = 'a\tb' .\n");
  const TLaidOut out = LayOut(Doc, "s");
  ASSERT_TRUE(out.Ok) << out.Error;
  EXPECT_NE(out.Diagram.Lines[3].find("'a^Ib'"), std::string::npos);
}

TEST_F(Diagram, RefusesGroupsNestedTooDeeply) {
  // The limit itself must be accepted and one level more refused; 5000 levels must come back with
  // the same error text.
  for (const int depth : {DiagramDepthLimit, DiagramDepthLimit + 1, 5000}) {
    Build("s = " + std::string(depth, '[') + " A " + std::string(depth, ']') + " .\n");
    const TLaidOut out = LayOut(Doc, "s");
    EXPECT_EQ(out.Ok, depth <= DiagramDepthLimit) << depth;
    if (!out.Ok) {
      EXPECT_EQ(out.Error, DiagramTooDeepText);
    }
  }
}

TEST_F(Diagram, RefusesADiagramOfTooManyCells) {
  // Some 240000 rows of some 80 columns.
  std::string body = "A";
  // Each alternative is a word of 73 characters in a frame three rows high, so 80001 of them make
  // the 240000 rows. The words repeat, which does not matter here: only the size of the drawing is
  // tested.
  for (int i = 0; i < 80000; ++i) body.append(" | ").append(Word(i)).append(70, 'X');
  Build("s = " + body + " .\n");
  const TLaidOut out = LayOut(Doc, "s");
  EXPECT_FALSE(out.Ok);
  EXPECT_EQ(out.Error, DiagramTooLargeText);
}

} // namespace
} // namespace bramol
