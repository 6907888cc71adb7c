// The grammar analysis: for small grammars, what each rule can begin with, whether it can be
// empty and what can follow it, the first sets of sequences and groups, and the LL(1) conflicts.

#include "../support/GrammarFixture.h"

#include <gtest/gtest.h>

#include "analysis/GrammarAnalysis.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bramol {
namespace {

// A grammar built and analysed, with its facts as texts: "{A,'+'}" for a set.
struct TAnalysed {
  explicit TAnalysed(const std::string& Grammar) : Doc(test::Dos(Grammar), "T.GRM") {
    ResetGenerationState();
    BuildGrammar(Doc);
    EXPECT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
    Analysis = std::make_unique<TGrammarAnalysis>(Doc, GenState().RuleList);
  }

  // the texts sorted, so that the numbering of the symbols does not matter here
  std::string Set(const TSymbolSet& Symbols) const {
    std::vector<std::string> texts;
    for (int s : Symbols) texts.push_back(Analysis->SymbolText(s));
    std::sort(texts.begin(), texts.end());
    std::string out = "{";
    for (const std::string& t : texts) out += (out.size() > 1 ? "," : "") + t;
    return out + "}";
  }

  // "name: empty? first / follow" for each rule in text order
  std::vector<std::string> Rules() const {
    std::vector<std::string> out;
    for (const TRuleFacts& r : Analysis->Rules())
      out.push_back(r.Node->Name.str() + ":" + (r.CanBeEmpty ? " empty" : "") + " " + Set(r.First) +
                    " / " + Set(r.Follow));
    return out;
  }

  // "LINE:COLUMN kind rule shared" for each conflict, in order
  std::vector<std::string> Conflicts() const {
    std::vector<std::string> out;
    for (const TConflict& c : Analysis->Conflicts()) {
      const TLineColumn at = LineColumnOf(Doc, c.Node->SourcePos);
      std::string kind = c.Kind == TConflict::TKind::SameFirst          ? "same-first"
                         : c.Kind == TConflict::TKind::EmptyAlternative ? "empty"
                         : c.Repeated                                   ? "loop"
                                                                        : "option";
      std::string line = std::to_string(at.Line) + ":" + std::to_string(at.Column) + " " + kind +
                         " " + Analysis->Rules()[static_cast<std::size_t>(c.Rule)].Node->Name.str();
      if (c.Kind != TConflict::TKind::EmptyAlternative) line += " " + Set(c.Shared);
      if (c.Other) {
        const TLineColumn other = LineColumnOf(Doc, c.Other->SourcePos);
        line += " after " + std::to_string(other.Line) + ":" + std::to_string(other.Column);
      }
      out.push_back(line);
    }
    return out;
  }

  // The node of the rule body of Rule at the given place (0 = its first symbol) along Next.
  const TRuleNode* Node(const std::string& Rule, int Steps) const {
    const TRuleNode* n =
        Analysis->Rules()[static_cast<std::size_t>(Analysis->RuleNumber(Rule))].Node->Next;
    for (int i = 0; i < Steps && n; ++i) n = n->Next;
    return n;
  }

  TTextGrammar Doc;
  std::unique_ptr<TGrammarAnalysis> Analysis;
};

struct TCase {
  const char* Name;
  const char* Grammar;
  std::vector<std::string> Rules;
  std::vector<std::string> Conflicts;
};

class Analysis : public testing::TestWithParam<TCase> {};

TEST_P(Analysis, RuleFactsAndConflicts) {
  const TCase& c = GetParam();
  const TAnalysed a(c.Grammar);
  EXPECT_EQ(a.Rules(), c.Rules);
  EXPECT_EQ(a.Conflicts(), c.Conflicts);
}

const TCase Cases[] = {
    {"Sound", "s = A t { ',' t } .\nt = B | C [ D ] .\n", {"s: {A} / {}", "t: {B,C} / {','}"}, {}},
    {"GroupsInGroups", "s = { [ { A } B ] C } D .\n", {"s: {A,B,C,D} / {}"}, {}},
    {"RulesThatCanBeEmpty",
     "s = a b C .\na = [ A ] .\nb = { B } | D .\n",
     {"s: {A,B,C,D} / {}", "a: empty {A} / {B,C,D}", "b: empty {B,D} / {C}"},
     {"3:5 empty b"}},
    {"TwoAlternativesBeginAlike",
     "s = A B | A C .\n",
     {"s: {A} / {}"},
     {"1:11 same-first s {A} after 1:5"}},
    {"ThreeAlternativesThroughRules",
     "s = a | B | b .\na = B C .\nb = D | B .\n",
     {"s: {B,D} / {}", "a: {B} / {}", "b: {B,D} / {}"},
     {"1:9 same-first s {B} after 1:5", "1:13 same-first s {B} after 1:5"}},
    {"OptionalGroupFollowedByItsFirst", "s = [ X ] X .\n", {"s: {X} / {}"}, {"1:5 option s {X}"}},
    {"RepeatedGroupFollowedThroughARule",
     "s = t X .\nt = { X Y } .\n",
     {"s: {X} / {}", "t: empty {X} / {X}"},
     {"2:5 loop t {X}"}},
    // the nearest IF: ELSE can follow the optional group only through the same group
    {"NearestIf", "s = IF C THEN s [ ELSE s ] | X .\n", {"s: {IF,X} / {ELSE}"}, {}},
    // a repeated group nested in itself through its rule: A follows the inner group only
    // through the outer one, the same exception
    {"RepeatedGroupNestedInItself", "s = { A s } .\n", {"s: empty {A} / {A}"}, {}},
    {"RepeatedGroupNestedInItselfAndClosed", "s = { A s B } .\n", {"s: empty {A} / {B}"}, {}},
    {"NoRuleOfThatName", "s = A x .\n", {"s: {A} / {}"}, {}},
};

INSTANTIATE_TEST_SUITE_P(Grammars, Analysis, testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Analysis, FirstSetOfTheSequenceAtANode) {
  const TAnalysed a("s = [ A ] B C | D .\nt = s E .\n");
  bool empty = true;
  EXPECT_EQ(a.Set(a.Analysis->FirstAt(a.Node("s", 0), &empty)), "{A,B}");
  EXPECT_FALSE(empty);
  EXPECT_EQ(a.Set(a.Analysis->FirstAt(a.Node("s", 1))), "{A}");         // inside the group
  EXPECT_EQ(a.Set(a.Analysis->FirstAt(a.Node("s", 3), &empty)), "{B}"); // after the group
  EXPECT_EQ(a.Set(a.Analysis->FirstAt(a.Node("s", 2), &empty)), "{}");  // the group's closer
  EXPECT_TRUE(empty);
  EXPECT_EQ(a.Set(a.Analysis->FirstAt(a.Node("s", 0)->Alt)), "{D}");
  EXPECT_EQ(a.Set(a.Analysis->FirstAt(a.Node("t", 0), &empty)), "{A,B,D}");
  EXPECT_FALSE(empty);
}

TEST(Analysis, LoopSetOfARepeatedGroup) {
  const TAnalysed a("s = { A | b } C .\nb = [ B ] D .\n");
  EXPECT_EQ(a.Set(a.Analysis->LoopSet(a.Node("s", 0))), "{A,B,D}");
  EXPECT_EQ(a.Set(a.Analysis->LoopSet(a.Node("s", 1))), "{}"); // no group opens there
}

TEST(Analysis, FollowSetOfAGroup) {
  // the optional group in b is followed by D, the repeated one by C
  const TAnalysed a("s = { A | b } C .\nb = [ B ] D .\n");
  EXPECT_EQ(a.Set(a.Analysis->GroupFollow(a.Node("s", 0))), "{C}");
  EXPECT_EQ(a.Set(a.Analysis->GroupFollow(a.Node("b", 0))), "{D}");
  EXPECT_EQ(a.Set(a.Analysis->GroupFollow(a.Node("s", 1))), "{}"); // no group opens there
  const TAnalysed unused("s = A .\nt = [ B ] C .\n");
  EXPECT_EQ(unused.Set(unused.Analysis->GroupFollow(unused.Node("t", 0))), "{}");
}

TEST(Analysis, RulesThatDeriveNoFiniteSentence) {
  struct TEnding {
    const char* Grammar;
    const char* NeverEnd; // the rules that do not end, in text order
  };
  const TEnding cases[] = {
      {"s = A | r .\nr = B r .\n", "r "},
      {"s = r .\nr = B r .\n", "s r "},          // s only through r
      {"s = { r } A .\nr = B r .\n", "r "},      // a group can be left out
      {"s = a .\na = b B .\nb = a | C .\n", ""}, // a chain ends through its last alternative
      {"s = x A .\n", "s "},                     // a use of no rule
      {"s = t .\nt = u .\nu = v .\nv = A .\n", ""},
      {"v = u .\nu = t .\nt = u | A .\n", ""}, // rules used before their definitions
  };
  for (const TEnding& c : cases) {
    const TAnalysed a(c.Grammar);
    std::string never;
    for (const TRuleFacts& r : a.Analysis->Rules())
      if (!r.Ends) never += r.Node->Name.str() + " ";
    EXPECT_EQ(never, c.NeverEnd) << c.Grammar;
  }
}

TEST(Analysis, SymbolsAreTheMembersOfTheGeneratedType) {
  const TAnalysed a("'+' = Plus.\ns = A '+' b .\nb = '+' | A .\n");
  ASSERT_EQ(a.Analysis->SymbolCount(), 2u);
  EXPECT_EQ(a.Analysis->SymbolText(0), "A");
  EXPECT_EQ(a.Analysis->SymbolMember(0), "SymbA");
  EXPECT_EQ(a.Analysis->SymbolText(1), "'+'");
  EXPECT_EQ(a.Analysis->SymbolMember(1), "SymbPlus");
  EXPECT_EQ(a.Analysis->RuleNumber("b"), 1);
  EXPECT_EQ(a.Analysis->RuleNumber("x"), -1);
  EXPECT_EQ(a.Set(a.Analysis->First(1)), "{'+',A}");
  EXPECT_EQ(a.Set(a.Analysis->Follow(1)), "{}");
}

} // namespace
} // namespace bramol
