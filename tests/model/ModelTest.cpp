#include "../support/GrammarFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace bramol {
namespace {

TEST(ShortString, CutsAtItsCapacity) {
  String80 s(std::string(100, 'a'));
  EXPECT_EQ(s.size(), 80u);
  s = "abc";
  s += std::string(90, 'b');
  EXPECT_EQ(s.size(), 80u);
  EXPECT_EQ(s.view().substr(0, 4), "abcb");
  String255 t;
  EXPECT_EQ(t.First(), 0);
  t += '\x82';
  EXPECT_EQ(t.First(), 0x82);
}

std::string Keys(const TGrammarDocument& doc) {
  std::string out;
  doc.KeyWordTable->ForEach([&](const TKeyWordEntry& e) { out += e.Text.str() + " "; });
  return out;
}

TEST(KeyWords, CollectedOnceSortedByteWise) {
  ResetGenerationState();
  TTextGrammar doc(
      test::Dos("s = ENDIF END 'Begin' BEGIN 'begin' END [ X ] t Upper.\nt = Z | 'Zed' | '+'.\n"
                "Upper = \x90t.\n\x90t = A.\n"),
      "T.GRM");
  BuildGrammar(doc);
  ASSERT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
  CollectKeyWords(doc, GenState().RuleList);
  // Upper is a rule with a capital initial: collected; the accented capital names a rule.
  EXPECT_EQ(Keys(doc), "A BEGIN Begin END ENDIF Upper X Z Zed ");
  AddKeyWord(doc, std::string(81, 'K'));
  AddKeyWord(doc, std::string(80, 'K')); // the same once cut
  EXPECT_EQ(doc.KeyWordTable->Count(), 10);
}

TEST(KeyWords, CompareIsByteWiseWithPrefixesFirst) {
  EXPECT_LT(CompareKeyWords("END", "ENDIF"), 0);
  EXPECT_GT(CompareKeyWords("Begin", "BEGIN"), 0);
  EXPECT_LT(CompareKeyWords("Z", "a"), 0);
  EXPECT_LT(CompareKeyWords("A", "\x80"), 0);
  EXPECT_EQ(CompareKeyWords("IF", "IF"), 0);
}

// The sort of the key words met in a tree compares eight-byte prefixes first: texts that share
// them, texts of eight bytes and less that differ only by zero bytes at the end, and bytes above
// 127 must come out as CompareKeyWords orders them, each once.
TEST(KeyWords, UsesSortedAsCompareOrdersThemEachOnce) {
  using namespace std::string_view_literals;
  const std::string_view texts[] = {"END",
                                    "ENDIF",
                                    "A",
                                    "A\0"sv,
                                    "A\0\0"sv,
                                    "A\0B"sv,
                                    "AB",
                                    "ABCDEFGH",
                                    "ABCDEFGH\0"sv,
                                    "ABCDEFGHI",
                                    "ABCDEFGG\xff",
                                    "ABCDEFGI",
                                    "Begin",
                                    "BEGIN",
                                    "Z",
                                    "\x80",
                                    "\xff\xff\xff\xff\xff\xff\xff\xff",
                                    "IMPLEMENTATION",
                                    "IMPLEMENTATIONS",
                                    "IMPLEMENTATIOM",
                                    "\xff\xff\xff\xff\xff\xff\xff\xff\x01"};
  std::vector<std::string_view> want(std::begin(texts), std::end(texts));
  std::sort(want.begin(), want.end(),
            [](std::string_view a, std::string_view b) { return CompareKeyWords(a, b) < 0; });
  std::vector<TKeyWordUse> uses;
  for (int round = 0; round < 3; ++round) // every text three times, in three different orders
    for (std::size_t i = 0; i < std::size(texts); ++i)
      uses.emplace_back(texts[(i * (2 * round + 1) + round) % std::size(texts)]);
  ASSERT_TRUE(SortKeyWordUses(uses, [] { return false; }));
  std::vector<std::string_view> got;
  for (const TKeyWordUse& use : uses) got.push_back(use.Text);
  EXPECT_EQ(got, want);

  // A stop asked during a long sort ends it, and says so.
  std::vector<TKeyWordUse> many;
  for (int i = 0; i < 20000; ++i) many.emplace_back(texts[i % std::size(texts)]);
  EXPECT_FALSE(SortKeyWordUses(many, [] { return true; }));
}

TEST(KeyWords, GrammarWithoutKeyWordsLeavesAnEmptyTable) {
  const test::TGenerated out = test::Generate("'+' = Plus.\ns = t.\nt = [ '+' s ].");
  ASSERT_FALSE(out.Error) << out.Message;
  EXPECT_EQ(GenState().CurrentGrammar, out.Grammar.get());
  ASSERT_TRUE(out.Grammar->KeyWordTable);
  EXPECT_EQ(out.Grammar->KeyWordTable->Count(), 0);
}

TEST(Rules, FindRuleIsExactAndTakesTheFirst) {
  ResetGenerationState();
  TTextGrammar doc(test::Dos("term = A.\nterm = B.\nTerm = C.\n"), "T.GRM");
  BuildGrammar(doc);
  TRuleNode* first = GenState().RuleList;
  EXPECT_EQ(FindRule("term"), first);
  EXPECT_EQ(FindRule("Term"), first->Alt->Alt);
  EXPECT_EQ(FindRule("TERM"), nullptr);
  EXPECT_EQ(FindRule("ter"), nullptr);
  EXPECT_EQ(first->Alt->Alt->IsTerminal, 1);
}

TEST(Rules, RootNodeInFrontOfTheList) {
  ResetGenerationState();
  TTextGrammar doc("a = B.", "T.GRM");
  BuildGrammar(doc);
  TRuleNode* first = GenState().RuleList;
  TRuleNode* root = NewRootNode(GenState().Tree, first);
  EXPECT_EQ(root->Name, "Root");
  EXPECT_EQ(root->Alt, first);
  EXPECT_EQ(root->Next, nullptr);
  EXPECT_EQ(root->IsRule + root->IsTerminal + root->IsMeta + root->Written + root->Expanded, 0);
  GenState().RuleList = root;
  EXPECT_EQ(FindRule("a"), first);
  BuildGrammar(doc); // the next build releases the root with the tree
  EXPECT_EQ(GenState().RuleList->Name, "a");
}

// The tree keeps each name text once and its nodes in place while it grows; Clear and a move
// keep every name readable where it must be.
TEST(Rules, TreeKeepsNamesOnceAndNodesInPlace) {
  TRuleTree tree;
  std::vector<TRuleNode*> nodes;
  for (int i = 0; i < 20000; ++i) nodes.push_back(tree.NewNode(i % 2 ? "Ident" : "x"));
  EXPECT_EQ(tree.Size(), 20000u);
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(nodes[i]->Name, i % 2 ? "Ident" : "x");
    EXPECT_EQ(nodes[i]->Next, nullptr);
    EXPECT_EQ(nodes[i]->SourcePos, NoSourcePos);
  }
  EXPECT_EQ(nodes[1]->Name.view().data(), nodes[3]->Name.view().data()); // one copy per text
  EXPECT_EQ(nodes[0]->Name, nodes[2]->Name);
  EXPECT_FALSE(nodes[0]->Name == nodes[1]->Name);
  EXPECT_EQ(nodes[1]->Name.First(), 'I');
  EXPECT_EQ(nodes[1]->Name.size(), 5u);
  EXPECT_EQ(String80(nodes[1]->Name), String80("Ident"));

  const TRuleNode* empty = tree.NewNode();
  EXPECT_TRUE(empty->Name.empty());
  EXPECT_EQ(empty->Name.First(), 0);
  EXPECT_EQ(tree.NewNode(std::string(100, 'a'))->Name, std::string(80, 'a')); // like a String80

  TRuleTree moved = std::move(tree);
  EXPECT_EQ(nodes[19999]->Name, "Ident"); // the texts moved with the nodes
  moved.Clear();
  EXPECT_EQ(moved.Size(), 0u);
  EXPECT_EQ(moved.NewNode("again")->Name, "again");
}

TEST(Rules, LineAndColumnOfAPosition) {
  TTextGrammar doc(test::Dos("ab\ncd\n\nx"), "T.GRM");
  const std::pair<TSourcePos, TLineColumn> cases[] = {{0, {1, 1}}, {1, {1, 2}},  {4, {2, 1}},
                                                      {5, {2, 2}}, {10, {4, 1}}, {11, {4, 2}}};
  for (auto [pos, at] : cases) {
    const TLineColumn got = LineColumnOf(doc, pos);
    EXPECT_EQ(got.Line, at.Line) << pos;
    EXPECT_EQ(got.Column, at.Column) << pos;
  }
}

} // namespace
} // namespace bramol
