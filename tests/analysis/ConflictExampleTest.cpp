// The example under each LL(1) conflict warning, and the warning for a rule that never ends, as
// the grammar checks give them.

#include "../support/GrammarFixture.h"

#include <gtest/gtest.h>

#include "analysis/ConflictExample.h"
#include "generator/GrammarChecks.h"
#include "generator/Pipeline.h"

#include <string>
#include <vector>

namespace bramol {
namespace {

// "LINE:COLUMN: TEXT" for each warning with a place, each followed by "LINE:COLUMN: note: NOTE"
// when it has a note; the middle dot of the notes shown as "."
std::vector<std::string> Said(const std::string& Grammar) {
  TTextGrammar doc(test::Dos(Grammar), "T.GRM");
  ResetGenerationState();
  BuildGrammar(doc);
  EXPECT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
  std::vector<std::string> out;
  for (const TGrammarWarning& w : CheckGrammar(doc, GenState().RuleList, {"T", false})) {
    if (w.Pos == NoSourcePos) continue;
    const TLineColumn at = LineColumnOf(doc, w.Pos);
    const std::string place = std::to_string(at.Line) + ":" + std::to_string(at.Column) + ": ";
    out.push_back(place + w.Text);
    if (w.Note.empty()) continue;
    std::string note = w.Note;
    for (char& c : note)
      if (c == '\xFA') c = '.';
    out.push_back(place + "note: " + note);
  }
  return out;
}

struct TCase {
  const char* Name;
  const char* Grammar;
  std::vector<std::string> Expected;
};

class ConflictExample : public testing::TestWithParam<TCase> {};

TEST_P(ConflictExample, FollowsItsWarning) {
  EXPECT_EQ(Said(GetParam().Grammar), GetParam().Expected);
}

const TCase Cases[] = {
    {"OptionalGroupInAUsedRule",
     "x = A b .\nb = [ B C ] B .",
     {"2:5: LL(1) conflict in rule b: B can begin the optional group and follow it, so the group "
      "is always taken on B",
      "2:5: note: example: A . B"}},
    {"TwoAlternativesAtTheStart",
     "s = a | b .\na = X Y .\nb = X Z .",
     {"1:9: LL(1) conflict in rule s: X begins both alternatives, so the second is never taken "
      "on X",
      "1:9: note: example: . X"}},
    {"TwoAlternativesOfAGroup",
     "s = A t .\nt = B [ C D | C E ] .",
     {"2:15: LL(1) conflict in rule t: C begins both alternatives, so the second is never taken "
      "on C",
      "2:15: note: example: A B . C"}},
    {"DuplicateCaseLabel",
     "s = A | B | t .\nt = C | A .",
     {"1:13: LL(1) conflict in rule s: A begins two alternatives, a duplicate case label",
      "1:13: note: example: . A"}},
    {"RepeatedGroupWithPunctuation",
     "s = { ',' A } ',' .\n',' = Comma.",
     {"1:5: LL(1) conflict in rule s: ',' can begin the repeated group and follow it, so the "
      "loop always takes ','",
      "1:5: note: example: . ','"}},
    // B follows t only where the second alternative of s uses it: the example goes that way,
    // through the shortest sentence of u
    {"FollowedOnlyInOneUse",
     "s = A t C | D u t B .\nu = E E | F .\nt = [ B ] .",
     {"3:5: LL(1) conflict in rule t: B can begin the optional group and follow it, so the group "
      "is always taken on B",
      "3:5: note: example: D F . B"}},
    {"GroupNestedInAGroup",
     "s = A [ B [ C ] ] C .",
     {"1:11: LL(1) conflict in rule s: C can begin the optional group and follow it, so the "
      "group is always taken on C",
      "1:11: note: example: A B . C"}},
    {"ElseOfAnotherGroup",
     "s = A t [ ELSE B ] .\nt = IF [ ELSE C ] .",
     {"2:8: LL(1) conflict in rule t: ELSE can begin the optional group and follow it, so the "
      "group is always taken on ELSE",
      "2:8: note: example: A IF . ELSE"}},
    // an empty alternative has no symbol that both ways take: no example
    {"EmptyAlternativeHasNone",
     "s = a | B .\na = [ C ] .",
     {"1:5: Alternative of rule s can be empty: the parser chooses alternatives by their first "
      "symbols and reports an error where it should take none"}},
    {"NeverEnds",
     "s = A | r .\nr = B r .",
     {"2:1: Rule r never ends: every sentence of it contains r again"}},
    // s has no sentence only because of r: the warning stands at r alone
    {"NeverEndsNotItsUser",
     "s = r .\nr = B r .",
     {"2:1: Rule r never ends: every sentence of it contains r again"}},
    {"NeverEndsTwoInACycle",
     "s = A | p .\np = B q .\nq = C p .",
     {"2:1: Rule p never ends: every sentence of it contains p again",
      "3:1: Rule q never ends: every sentence of it contains q again"}},
};

INSTANTIATE_TEST_SUITE_P(Table, ConflictExample, testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The shortest way to the group is 2^19 tokens long, past the bound of work: the warning comes
// alone.
TEST(ConflictExample, NoneWhenTheBoundIsReached) {
  static_assert(MaxExampleWork < (std::size_t{1} << 19));
  std::string grammar = "s = r [ X ] X .\n";
  std::string name = "r";
  for (int i = 0; i < 19; ++i) {
    grammar += name + " = " + name + "a " + name + "a .\n";
    name += "a";
  }
  grammar += name + " = Y .\n";
  EXPECT_EQ(Said(grammar),
            std::vector<std::string>{"1:7: LL(1) conflict in rule s: X can begin the optional "
                                     "group and follow it, so the group is always taken on X"});
}

TEST(ConflictExample, NoteShowsTheMiddleDotOfCodePage437) {
  EXPECT_EQ(ExampleNote({}, "X"), "example: \xFA X");
}

} // namespace
} // namespace bramol
