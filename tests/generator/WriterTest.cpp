#include "../support/GrammarFixture.h"

#include <gtest/gtest.h>

#include "model/DeepStack.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bramol {
namespace {

// A writer context over a string, for the line writer and symbol naming on their own.
class WriterFixture : public testing::Test {
protected:
  void SetUp() override {
    ResetGenerationState();
    doc.PunctTable = std::make_shared<TPunctTable>(30, 10);
    for (auto [punct, name] : {std::pair{":=", "Becomes"}, {":", "Colon"}, {"+", "Plus"}})
      doc.PunctTable->Insert(std::make_unique<TPunctEntry>(punct, name));
  }
  TTextGrammar doc{"", "T.GRM"};
};

// Runs Body with a writer context over doc's tables; gives what it wrote.
template <class Fn> std::string WithWriter(TTextGrammar& doc, Fn&& Body) {
  TStringSink sink;
  WriterContext context;
  context.Document = &doc;
  context.OutputFile = &sink;
  Body(context);
  return sink.Text();
}

TEST_F(WriterFixture, WriteLineIndentsByTheRuleContext) {
  const std::string out = WithWriter(doc, [](WriterContext& w) {
    RuleContext rule(w);
    rule.Level = 4;
    rule.OpenTests = 2;
    rule.AltIndent = 2;
    WriteLine(rule, "x");
    w.BlankLinePending = true;
    RuleContext outdented(w);
    outdented.Level = -4;
    WriteLine(outdented, "y");
    WriteLine(outdented, "z");
  });
  EXPECT_EQ(out, std::string(10, ' ') + "x\n\ny\nz\n");
}

TEST_F(WriterFixture, CapitalizeFirst) {
  EXPECT_EQ(CapitalizeFirst("expr"), "Expr");
  EXPECT_EQ(CapitalizeFirst("+"), "+");
  EXPECT_EQ(CapitalizeFirst("BEGIN"), "BEGIN");
  EXPECT_EQ(CapitalizeFirst("\x82t"), "\x82t");
  EXPECT_EQ(CapitalizeFirst(""), "");
}

TEST_F(WriterFixture, ResolveSymbolNameLooksPunctuationUp) {
  WithWriter(doc, [](WriterContext& w) {
    const std::pair<const char*, const char*> cases[] = {
        {"expr", "expr"}, {"IF", "IF"}, {"+", "Plus"}, {":", "Becomes"}, {":=", "Becomes"}};
    for (auto [symbol, name] : cases) {
      EXPECT_EQ(ResolveSymbolName(w, symbol), name) << symbol;
      EXPECT_EQ(GenState().GenError, 0);
    }
    EXPECT_EQ(ResolveSymbolName(w, "-"), "-");
    EXPECT_EQ(GenState().GenErrorText, "Undefined ponctuation: -");
    ResetGenerationState();
    EXPECT_EQ(ResolveSymbolName(w, "1"), "1"); // a digit begins a punctuation symbol
    EXPECT_EQ(GenState().GenErrorText, "Undefined ponctuation: 1");
  });
}

// The closers of groups nested in each other, asked for outer first and inner first, with the
// long groups remembered on the way: always those that a plain walk finds.
TEST(PairingCloser, RemembersLongGroupsRight) {
  std::string text = "s = ";
  for (int i = 0; i < 12; ++i) text += "{ A [ ";
  text += "B";
  for (int i = 0; i < 12; ++i) text += " ] }";
  TTextGrammar doc(test::Dos(text + " C { D | [ E ] } [ F ] .\n"), "T.GRM");
  ResetGenerationState();
  BuildGrammar(doc);
  ASSERT_EQ(GenState().GenError, 0);
  std::vector<TRuleNode*> openers;
  for (TRuleNode* n = GenState().RuleList->Next; n; n = n->Next)
    if (n->IsMeta && n->Name.First() != ']' && n->Name.First() != '}') openers.push_back(n);
  ASSERT_EQ(openers.size(), 26u);
  for (const bool innerFirst : {false, true}) {
    WriterContext context;
    context.Document = &doc;
    std::vector<TRuleNode*> order = openers;
    if (innerFirst) std::reverse(order.begin(), order.end());
    for (TRuleNode* opener : order) {
      TRuleNode* closer = PairingCloser(opener);
      ASSERT_NE(closer, nullptr);
      EXPECT_EQ(PairingCloser(context, opener), closer) << opener->SourcePos;
      EXPECT_EQ(PairingCloser(context, opener), closer) << opener->SourcePos; // when remembered
    }
  }
}

// The polls of the first-set searches the writer makes for every group of s = { { ... A ... } }
// (the while condition of each level, outer first), a measure of their work.
std::size_t PollsOfLoopSets(int Depth) {
  std::string text = "s = ";
  for (int i = 0; i < Depth; ++i) text += "{ ";
  text += "A";
  for (int i = 0; i < Depth; ++i) text += " }";
  TTextGrammar doc(test::Dos(text + " .\n"), "T.GRM");
  ResetGenerationState();
  BuildGrammar(doc);
  EXPECT_EQ(GenState().GenError, 0);
  std::size_t polls = 0;
  const TStopRequests counted([&] {
    ++polls;
    return false;
  });
  RunWithDeepStack([&] {
    WriterContext context;
    context.Document = &doc;
    for (TRuleNode* n = GenState().RuleList->Next; n && n->Name.First() == '{'; n = n->Next) {
      LoopFirstSymbols(context, n->Next);
      ASSERT_EQ(context.FirstSet, std::vector<String80>{String80("A")});
      ASSERT_NE(PairingCloser(context, n), nullptr);
    }
  });
  EXPECT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
  return polls;
}

// Each group's first terminals are collected once: twice the depth costs about twice the
// work, not four times.
TEST(FirstSets, OfGroupsNestedDeepAreCollectedOnce) {
  const std::size_t single = PollsOfLoopSets(4000);
  const std::size_t twice = PollsOfLoopSets(8000);
  EXPECT_LE(twice, 3 * single + 2) << single << " polls at depth 4000";
}

TEST(PascalTexts, QuotesAndComments) {
  EXPECT_EQ(PascalString("it's"), "it''s");
  EXPECT_EQ(PascalComment("Read Symbol After +"), "{Read Symbol After +}");
  EXPECT_EQ(PascalComment("Read Symbol After }"), "(*Read Symbol After }*)");
  EXPECT_EQ(PascalComment("a}*)b"), "{a}(*}*){*)b}");
}

} // namespace
} // namespace bramol
