// Shortest sentences: the length and the tokens of each rule's shortest sentence, the rules
// that never end, and the shortest prefix that leads to a place in a rule body.

#include "../support/GrammarFixture.h"

#include <gtest/gtest.h>

#include "analysis/Shortest.h"
#include "generator/Pipeline.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bramol {
namespace {

// Builds small grammars and checks what TShortest works out for them: lengths, sentences, rules on
// a cycle and prefixes, each compared as text. Built parses a grammar into the global generation
// state and returns its rule list, on which the caller constructs a TShortest; the node pointers
// it gives back become names through Joined. The document is a function static, so it outlives the
// call, but the next call replaces it and resets the state. Each test therefore finishes with one
// grammar before it builds another.
const TRuleNode* Built(const std::string& Grammar) {
  static TTextGrammar doc("", "");
  doc = TTextGrammar(test::Dos(Grammar), "T.GRM");
  ResetGenerationState();
  BuildGrammar(doc);
  EXPECT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
  return GenState().RuleList;
}

// Single blanks between names and none at the ends. No tokens give "", which is why the empty rule
// e is expected as "e=0:" with nothing after the colon.
std::string Joined(const std::vector<const TRuleNode*>& Tokens) {
  std::string out;
  for (const TRuleNode* t : Tokens) out += (out.empty() ? "" : " ") + t->Name.str();
  return out;
}

// "rule=LENGTH:TOKENS" or "rule=none" for each rule, in text order.
std::vector<std::string> Sentences(const std::string& Grammar) {
  const TShortest shortest(Built(Grammar));
  std::vector<std::string> out;
  for (const TRuleNode* r : shortest.Rules()) {
    const std::uint64_t length = shortest.Length(r);
    // NoSentence is a marker and not a count, so it is sorted out before a sentence is asked for.
    if (length == NoSentence) {
      out.push_back(r->Name.str() + "=none");
      continue;
    }
    std::vector<const TRuleNode*> tokens;
    // The bound of 1000 is far above the longest sentence in the table, 3 tokens, so a refusal
    // here is a failure. The token count must also agree with Length.
    EXPECT_TRUE(shortest.Sentence(r, 1000, tokens));
    EXPECT_EQ(tokens.size(), length);
    out.push_back(r->Name.str() + "=" + std::to_string(length) + ":" + Joined(tokens));
  }
  return out;
}

struct TSentenceCase {
  const char* Name;
  const char* Grammar;
  std::vector<std::string> Expected;
};

class ShortestSentence : public testing::TestWithParam<TSentenceCase> {};

TEST_P(ShortestSentence, OfEveryRule) {
  EXPECT_EQ(Sentences(GetParam().Grammar), GetParam().Expected);
}

// RulesUsedBeforeTheirDefinition, traced: u takes D, 1 token, over B C and over s; t = u u then
// has 2, and s = t A has 3, "D D A". In AnUndefinedRuleEndsNothing the use of x counts as having
// no sentence, so the longer A A is the only choice. A second definition of r gets no entry of its
// own.
const TSentenceCase SentenceCases[] = {
    {"FewestTokensWin", "s = A B | C .", {"s=1:C"}},
    {"TheFirstOfEqualAlternatives", "s = A | B .", {"s=1:A"}},
    {"GroupsAddNothing", "s = A [ B ] { C } D .", {"s=2:A D"}},
    {"RulesUsedBeforeTheirDefinition",
     "s = t A .\nt = u u .\nu = B C | s | D .",
     {"s=3:D D A", "t=2:D D", "u=1:D"}},
    {"AnEmptyRule", "s = A e B .\ne = [ X ] .", {"s=2:A B", "e=0:"}},
    {"LeftRecursionEndsThroughItsOtherAlternative", "e = e '+' T | T .", {"e=1:T"}},
    {"OnlyTheRecursionLeftIsNone", "s = A | r .\nr = B r .", {"s=1:A", "r=none"}},
    {"AUseOfARuleThatNeverEnds", "s = r .\nr = B r .", {"s=none", "r=none"}},
    {"AnUndefinedRuleEndsNothing", "s = x | A A .", {"s=2:A A"}},
    {"TheFirstOfTwoDefinitions", "s = r .\nr = A .\nr = B C .", {"s=1:A", "r=1:A"}},
    {"QuotedTerminals", "s = '(' s ')' | 'x' .\n'(' = LParen.\n')' = RParen.", {"s=1:x"}},
};

// Name becomes part of the test's name, so it must be unique in its table and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, ShortestSentence, testing::ValuesIn(SentenceCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A rule name made of letters only: r, then the number in base 26.
std::string RuleName(int I) {
  std::string n = "r";
  // The lowest digit comes first, and the loop runs at least once: 0 gives "ra", 25 "rz", 26
  // "rab". The last digit of a number above 0 is never 'a' for zero, so no two numbers share a
  // name.
  do {
    n += static_cast<char>('a' + I % 26);
    I /= 26;
  } while (I > 0);
  return n;
}

// A chain of rules deeper than any stack: each uses the next, the last one ends.
TEST(ShortestSentence, DeepChainOfRules) {
  const int depth = 200000;
  std::string grammar;
  for (int i = 0; i + 1 < depth; ++i) grammar += RuleName(i) + " = A " + RuleName(i + 1) + " .\n";
  grammar += RuleName(depth - 1) + " = B .\n";
  const TShortest shortest(Built(grammar));
  // Each rule but the last adds one A and the last adds B: 199999 + 1 tokens.
  EXPECT_EQ(shortest.Length(shortest.Rules().front()), static_cast<std::uint64_t>(depth));
  std::vector<const TRuleNode*> tokens;
  // The bound is exactly the sentence's length, which must still be accepted.
  ASSERT_TRUE(shortest.Sentence(shortest.Rules().front(), depth, tokens));
  EXPECT_EQ(tokens.back()->Name.str(), "B");
  std::vector<const TRuleNode*> prefix;
  // Next of a rule's head is the first symbol of its body, here the B of the last rule. Every rule
  // above it puts one A before that place, hence depth - 1 tokens.
  ASSERT_TRUE(shortest.Prefix(shortest.Rules().back()->Next, 10 * depth, prefix));
  EXPECT_EQ(prefix.size(), static_cast<std::size_t>(depth - 1));
}

// Each rule uses the next twice: the lengths double past what a word holds, and stay finite.
TEST(ShortestSentence, LengthsPastAWordStayFinite) {
  std::string grammar;
  // Rule 80 has length 1 and each rule before it doubles that, so the first has 2^80 tokens. Plain
  // 64-bit arithmetic would wrap to 0 and fail the comparison with 2^62 below.
  for (int i = 0; i < 80; ++i)
    grammar += RuleName(i) + " = " + RuleName(i + 1) + " " + RuleName(i + 1) + " .\n";
  grammar += RuleName(80) + " = A .\n";
  const TShortest shortest(Built(grammar));
  const std::uint64_t length = shortest.Length(shortest.Rules().front());
  EXPECT_NE(length, NoSentence);
  EXPECT_GT(length, std::uint64_t{1} << 62);
  std::vector<const TRuleNode*> tokens;
  // A sentence over the bound is refused as a whole: the result is false and no partial tokens are
  // left behind.
  EXPECT_FALSE(shortest.Sentence(shortest.Rules().front(), 1000, tokens));
  EXPECT_TRUE(tokens.empty());
}

struct TNeverEndsCase {
  const char* Name;
  const char* Grammar;
  std::vector<std::string> Rules;
};

class NeverEnding : public testing::TestWithParam<TNeverEndsCase> {};

TEST_P(NeverEnding, TheRulesOnACycle) {
  const TShortest shortest(Built(GetParam().Grammar));
  std::vector<std::string> names;
  for (const TRuleNode* r : shortest.NeverEnding()) names.push_back(r->Name.str());
  EXPECT_EQ(names, GetParam().Rules);
}

// A rule is listed when it has no sentence and leads back to itself, with the left-recursive ones
// left out. In NotItsUser s has no sentence either, but nothing leads back to s. In
// NotALeftRecursionThroughRules a begins with b and b with a, so the cycle is a left recursion
// across two rules. A group can be skipped, so s = A { s } ends with A alone.
const TNeverEndsCase NeverEndsCases[] = {
    {"ItselfAgain", "s = A | r .\nr = B r .", {"r"}},
    {"NotItsUser", "s = r .\nr = B r .", {"r"}},
    {"TwoInACycle", "s = A | p .\np = B q .\nq = C p .", {"p", "q"}},
    {"AllItsAlternatives", "s = A | r .\nr = B r | C r .", {"r"}},
    // its left recursion is what is wrong with it, and has a warning of its own
    {"NotALeftRecursion", "s = A | r .\nr = B r | r C .", {}},
    {"NotALeftRecursionThroughRules", "s = A a .\na = b C .\nb = a D .", {}},
    {"AGroupCanBeLeftOut", "s = A | r .\nr = B [ r ] .", {}},
    {"AnUndefinedRuleIsNoCycle", "s = A | r .\nr = x .", {}},
    {"ThroughAGroupItEnds", "s = A { s } .", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, NeverEnding, testing::ValuesIn(NeverEndsCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The node of the first occurrence of Name in the text.
const TRuleNode* NodeNamed(const TRuleNode* RuleList, const std::string& Name) {
  // An explicit stack follows both Next and Alt; null links are pushed too and dropped when
  // popped. Rule heads are reached as well, so a name can match both a use and a definition.
  std::vector<const TRuleNode*> pending{RuleList}, found;
  while (!pending.empty()) {
    const TRuleNode* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    if (n->Name.str() == Name) found.push_back(n);
    pending.push_back(n->Next);
    pending.push_back(n->Alt);
  }
  // The stack yields nodes out of text order, so the position decides. For "t" in "s = A t .\nt =
  // B ." this picks the use in s, not the head of rule t.
  std::sort(found.begin(), found.end(),
            [](const TRuleNode* a, const TRuleNode* b) { return a->SourcePos < b->SourcePos; });
  return found.empty() ? nullptr : found.front();
}

struct TPrefixCase {
  const char* Name;
  const char* Grammar;
  const char* Node; // the first node of this name
  const char* Prefix;
};

class ShortestPrefix : public testing::TestWithParam<TPrefixCase> {};

TEST_P(ShortestPrefix, LeadsToThePlaceBeforeANode) {
  const TRuleNode* rules = Built(GetParam().Grammar);
  const TShortest shortest(rules);
  const TRuleNode* node = NodeNamed(rules, GetParam().Node);
  ASSERT_NE(node, nullptr);
  std::vector<const TRuleNode*> prefix;
  ASSERT_TRUE(shortest.Prefix(node, 1000, prefix));
  EXPECT_EQ(Joined(prefix), GetParam().Prefix);
}

// ThroughTheShorterUse: t can be reached after A A or after B, and D stands behind C in t, so the
// prefix is "B C" and not "A A C". A group before the place is skipped (PastAGroup), while a place
// inside a group enters it through its own alternative: E needs "A C", without B.
const TPrefixCase PrefixCases[] = {
    {"InTheStartRule", "s = A B C .", "C", "A B"},
    {"ThroughTheShorterUse", "s = A A t | B t .\nt = C D .", "D", "B C"},
    {"UsedRulesTakeTheirShortestSentence", "s = u t .\nu = X Y | Z .\nt = C .", "C", "Z"},
    {"IntoAGroup", "s = A [ B { C } ] D .", "C", "A B"},
    {"PastAGroup", "s = A [ B C ] D .", "D", "A"},
    {"AnotherAlternativeOfAGroup", "s = A [ B | C E ] .", "E", "A C"},
    {"AUseOfARule", "s = A t .\nt = B .", "t", "A"},
};

INSTANTIATE_TEST_SUITE_P(Table, ShortestPrefix, testing::ValuesIn(PrefixCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ShortestPrefix, NonePastARuleThatNeverEnds) {
  const TRuleNode* rules = Built("s = r C | A .\nr = B r .");
  const TShortest shortest(rules);
  std::vector<const TRuleNode*> prefix;
  // C stands behind r, which would have to be finished first and has no sentence. B is at the
  // start of r, so r only has to be entered.
  EXPECT_FALSE(shortest.Prefix(NodeNamed(rules, "C"), 1000, prefix));
  EXPECT_TRUE(shortest.Prefix(NodeNamed(rules, "B"), 1000, prefix));
}

} // namespace
} // namespace bramol
