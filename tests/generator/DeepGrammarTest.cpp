// Grammars that are long or nest deeply: they generate, or end with a clear error; none
// exhausts the stack.

#include "../support/GrammarFixture.h"
#include "model/DeepStack.h"

#include <gtest/gtest.h>

namespace bramol {
namespace {

using test::Generate;

// Keeps only the size of what is written and the deepest indentation of a line.
class TMeasuringSink : public TOutputSink {
public:
  void Write(std::string_view Text) override {
    Size += Text.size();
    for (std::size_t start = 0; start < Text.size();) {
      std::size_t end = Text.find('\n', start);
      if (end == std::string_view::npos) end = Text.size();
      const std::string_view line = Text.substr(start, end - start);
      const std::size_t spaces = line.find_first_not_of(' ');
      if (spaces != std::string_view::npos && spaces > Deepest) Deepest = spaces;
      start = end + 1;
    }
  }
  bool Failed() const override { return false; }
  std::string Error() const override { return {}; }
  std::size_t Size = 0;
  std::size_t Deepest = 0;
};

TMeasuringSink Measure(const std::string& grammar) {
  ResetGenerationState();
  TTextGrammar doc(grammar, "T.GRM");
  TMeasuringSink sink;
  BuildGrammar(doc);
  if (!GenState().GenError) WriteParser(doc, sink, "T");
  return sink;
}

std::string RuleName(int i) {
  std::string s = "r";
  for (; i; i /= 26) s += char('a' + i % 26);
  return s;
}

TEST(DeepGrammars, OneRuleOfFortyThousandElements) {
  std::string body;
  for (int i = 0; i < 40000; ++i) body += i % 4 == 3 ? " [ t ]" : " t";
  const test::TGenerated out = Generate("s = A" + body + ".\nt = B | C.");
  ASSERT_FALSE(out.Error) << out.Message;
  EXPECT_GT(out.Text.size(), 40000u * 8);
}

TEST(DeepGrammars, ChainOfFiveThousandNestedRules) {
  std::string grammar;
  const int n = 5000;
  for (int i = 0; i < n; ++i)
    grammar += RuleName(i) + " = A " + (i + 1 < n ? RuleName(i + 1) : "B") + ".\r\n";
  const TMeasuringSink out = Measure(grammar);
  ASSERT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
  // the deepest procedure's tests stand at the chain's depth
  EXPECT_EQ(out.Deepest, std::size_t{2 * n + 4});
}

TEST(DeepGrammars, GroupsNestedTwoThousandDeep) {
  std::string open, close;
  // Each group nests in the second alternative of the one around it.
  for (int i = 0; i < 2000; ++i) {
    open += i % 2 ? "{ B | " : "[ A | ";
    close = (i % 2 ? "} " : "] ") + close;
  }
  const test::TGenerated out = Generate("s = X " + open + "C " + close + ".");
  ASSERT_FALSE(out.Error) << out.Message;
}

TEST(DeepGrammars, FarDeeperNestingEndsCleanly) {
  const std::string grammar = "s = " + std::string(4'000'000, '[') + " A .";
  ResetGenerationState();
  TTextGrammar doc(grammar, "T.GRM");
  BuildGrammar(doc);
  EXPECT_EQ(GenState().GenError, 1);
  EXPECT_EQ(GenState().GenErrorText, "Groups nested too deeply");
}

// The groups of one rule nested Groups deep around "A".
std::string NestedGroups(std::size_t Groups) {
  std::string grammar = "s = ";
  for (std::size_t i = 0; i < Groups; ++i) grammar += "[ ";
  grammar += "A";
  for (std::size_t i = 0; i < Groups; ++i) grammar += " ]";
  return grammar + " .";
}

TEST(DeepGrammars, GroupsNestAsDeepAsTheLimitInEveryBuild) {
  // The rule's body is a level of the reader, and each group one more.
  for (const std::size_t groups : {MaxNestingLevels - 1, MaxNestingLevels}) {
    ResetGenerationState();
    TTextGrammar doc(NestedGroups(groups), "T.GRM");
    BuildGrammar(doc);
    if (groups < MaxNestingLevels)
      EXPECT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
    else
      EXPECT_EQ(GenState().GenErrorText, "Groups nested too deeply");
  }
  // The writer collects the first terminals of the outermost group through all the others, a
  // few levels of its own deeper.
  for (const std::size_t groups : {MaxNestingLevels - 8, MaxNestingLevels - 1}) {
    ResetGenerationState();
    TTextGrammar doc(NestedGroups(groups), "T.GRM");
    BuildGrammar(doc);
    ASSERT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
    TMeasuringSink sink;
    sink.SetSizeLimit(std::size_t{4} << 20);
    WriteParser(doc, sink, "T");
    EXPECT_EQ(GenState().GenErrorText, groups < MaxNestingLevels - 4 ? "Generated text too large"
                                                                     : "Groups nested too deeply")
        << groups;
  }
}

TEST(DeepGrammars, FarDeeperRuleChainEndsCleanly) {
  // Each rule is used first by the one before it: the procedures would nest a million deep,
  // and their indentation would make the file grow with the square of that.
  std::string grammar;
  const int n = 1'000'000;
  for (int i = 0; i < n; ++i)
    grammar += RuleName(i) + "=" + (i + 1 < n ? RuleName(i + 1) : "B") + ".\r\n";
  const TMeasuringSink out = Measure(grammar);
  EXPECT_EQ(GenState().GenError, 1);
  EXPECT_EQ(GenState().GenErrorText, "Generated text too large");
  EXPECT_LE(out.Size, std::size_t{1} << 30);
}

} // namespace
} // namespace bramol
