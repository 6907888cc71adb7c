// Trying samples on grammars: the verdicts, the error texts and positions, and the parse trees.

#include "sample/TrySentence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/GrammarFixture.h"
#include "model/GenerationState.h"

namespace bramol {
namespace {

// The first six rules only give punctuation its names; prog is the rule a sample must match. Trees
// show those names, as in "Becomes :=", while messages show the punctuation itself, as in ":=
// expected".
const char* const Calc = "'+' = Plus.\n'-' = Minus.\n'(' = LParen.\n')' = RParen.\n"
                         "';' = Semi.\n':=' = Becomes.\n"
                         "prog = BEGIN stat { ';' stat } END.\n"
                         "stat = IDENT ':=' expr | PRINT expr | IF expr THEN stat [ ELSE stat ].\n"
                         "expr = term { addop term }.\n"
                         "addop = '+' | '-'.\n"
                         "term = NUMBER | IDENT | '(' expr ')'.\n";

// The grammar document is gone when this returns, so the tests can read only what the result holds
// by itself.
TTryResult TryOn(const std::string& Grammar, const std::string& Sample) {
  const TTextGrammar g(test::Dos(Grammar), "/T/CALC.GRM");
  return TrySentence(g, Sample);
}

// The tree as lines, two spaces a level; a '*' marks the rules open at the error.
std::string Shown(const std::vector<TParseNode>& Tree) {
  std::string out;
  std::vector<std::pair<int, int>> stack;
  if (!Tree.empty()) stack.emplace_back(0, 0);
  while (!stack.empty()) {
    // The pair is copied, not referenced, because the next line removes it from the stack.
    const auto [n, level] = stack.back();
    stack.pop_back();
    const TParseNode& node = Tree[static_cast<std::size_t>(n)];
    out += std::string(static_cast<std::size_t>(2 * level), ' ') + node.Text +
           (node.OnErrorPath ? "*" : "") + "\n";
    // Pushed last to first, so that the first child is popped first and the lines come out in
    // reading order: under prog, END goes on first and BEGIN comes off first.
    for (auto c = node.Children.rbegin(); c != node.Children.rend(); ++c)
      stack.emplace_back(*c, level + 1);
  }
  return out;
}

// Rules and the terminals read get nodes, but groups do not: both stat nodes hang directly under
// prog although the second comes from the repeated group. A rule that reads a single symbol keeps
// its own level, as term does above NUMBER.
TEST(TrySentenceTest, AnAcceptedSampleShowsItsParseTree) {
  const TTryResult r = TryOn(Calc, "BEGIN x := 1 ; PRINT x END");
  EXPECT_EQ(r.Outcome, TTryOutcome::Accepted);
  EXPECT_EQ(r.Message, "Accepted");
  EXPECT_EQ(Shown(r.Tree), "prog\n"
                           "  BEGIN BEGIN\n"
                           "  stat\n"
                           "    IDENT x\n"
                           "    Becomes :=\n"
                           "    expr\n"
                           "      term\n"
                           "        NUMBER 1\n"
                           "  Semi ;\n"
                           "  stat\n"
                           "    PRINT PRINT\n"
                           "    expr\n"
                           "      term\n"
                           "        IDENT x\n"
                           "  END END\n");
}

TEST(TrySentenceTest, VerdictsAndErrorsAtTheirPlaces) {
  const std::string twoWays = "s = A x | B. x = C.";
  const std::string optional = "s = [ A ] [ x ] B. x = C D.";
  struct TCase {
    std::string Grammar, Sample;
    TTryOutcome Outcome;
    // Left empty where only the start of the message is checked.
    std::string Message;
    // The token at the error, counted from 1, with the end of input counting as one: "BEGIN x :=
    // 1" has four tokens, so the missing END is reported at 5. It is 0 for accepted samples and
    // for scanner and grammar errors.
    std::size_t Token;
  };
  const std::vector<TCase> cases = {
      {Calc, "begin x := (1 + 2) - y; if x then print x else print 0 end", TTryOutcome::Accepted,
       "Accepted", 0},
      // a terminal's test
      {Calc, "x", TTryOutcome::Rejected, "1:1: BEGIN expected instead of x", 1},
      {Calc, "BEGIN x 1 END", TTryOutcome::Rejected, "1:9: := expected instead of 1", 3},
      {Calc, "BEGIN x := 1 PRINT x END", TTryOutcome::Rejected,
       "1:14: END expected instead of PRINT", 5},
      {Calc, "BEGIN x := ( 1\nEND", TTryOutcome::Rejected, "2:1: ) expected instead of END", 6},
      {Calc, "BEGIN x := 1", TTryOutcome::Rejected, "1:13: END expected instead of end of input",
       5},
      // the case statement's error branch names every alternative's symbols
      {Calc, "BEGIN END", TTryOutcome::Rejected,
       "1:7: IDENT or PRINT or IF expected instead of END", 2},
      {Calc, "BEGIN x := + END", TTryOutcome::Rejected,
       "1:12: NUMBER or IDENT or ( expected instead of +", 4},
      // the if statement's error branch, for two alternatives
      {twoWays, "C", TTryOutcome::Rejected, "1:1: A or B expected instead of C", 1},
      {twoWays, "A C", TTryOutcome::Accepted, "Accepted", 0},
      // optional groups are skipped when their leading symbols are absent; inside, tests report
      {optional, "B", TTryOutcome::Accepted, "Accepted", 0},
      {optional, "A C D B", TTryOutcome::Accepted, "Accepted", 0},
      {optional, "A C B", TTryOutcome::Rejected, "1:5: D expected instead of B", 3},
      {optional, "D", TTryOutcome::Rejected, "1:1: B expected instead of D", 1},
      // input left after the start rule
      {Calc, "BEGIN x := 1 END END", TTryOutcome::Rejected,
       "1:18: end of input expected instead of END", 6},
      // the scanner's errors
      {Calc, "BEGIN x := 1 @ END", TTryOutcome::ScanError, "1:14: unexpected character '@'", 0},
      {"s = BEGIN END.", "BEGIN x END", TTryOutcome::ScanError,
       "1:7: unknown word x (the grammar has no identifier class)", 0},
      // the first error in reading order: the parser's before a scanner's error further on;
      // the scanner's once the parser has read all that stands before it (it reads ahead)
      {Calc, "BEGIN PRINT ; @ END", TTryOutcome::Rejected,
       "1:13: NUMBER or IDENT or ( expected instead of ;", 3},
      {Calc, "BEGIN x := @", TTryOutcome::ScanError, "1:12: unexpected character '@'", 0},
      {Calc, "BEGIN PRINT 1 END @", TTryOutcome::ScanError, "1:19: unexpected character '@'", 0},
      // the grammar's own errors, the reader's and the writer's, at their places
      {"s = BEGIN t END.", "BEGIN END", TTryOutcome::GrammarError,
       "Grammar 1:11: SubRule t not found", 0},
      {"s = BEGIN ( END.", "BEGIN END", TTryOutcome::GrammarError, "", 0},
  };
  for (const TCase& c : cases) {
    const TTryResult r = TryOn(c.Grammar, c.Sample);
    EXPECT_EQ(r.Outcome, c.Outcome) << c.Sample << ": " << r.Message;
    if (!c.Message.empty()) {
      EXPECT_EQ(r.Message, c.Message) << c.Sample;
    } else {
      // Searching backwards from position 0 can match only at the very start, which makes this a
      // test for the prefix.
      EXPECT_EQ(r.Message.rfind("Grammar 1:", 0), 0u) << r.Message;
    }
    EXPECT_EQ(r.ErrorToken, c.Token) << c.Sample;
  }
}

// A rule is marked if it was still unfinished at the error. The expr inside the parenthesis had
// read its 1 completely and is unmarked, while the term around it still waits for the closing
// parenthesis. The offending END was never accepted, so it has no node.
TEST(TrySentenceTest, ThePathToTheErrorIsMarked) {
  const TTryResult r = TryOn(Calc, "BEGIN IF x THEN y := ( 1 END");
  EXPECT_EQ(r.Message, "1:26: ) expected instead of END");
  EXPECT_EQ(Shown(r.Tree), "prog*\n"
                           "  BEGIN BEGIN\n"
                           "  stat*\n"
                           "    IF IF\n"
                           "    expr\n"
                           "      term\n"
                           "        IDENT x\n"
                           "    THEN THEN\n"
                           "    stat*\n"
                           "      IDENT y\n"
                           "      Becomes :=\n"
                           "      expr*\n"
                           "        term*\n"
                           "          LParen (\n"
                           "          expr\n"
                           "            term\n"
                           "              NUMBER 1\n");
}

// The try must neither be stopped by an error already set in the shared state nor clear it: it
// succeeds with GenError at 1, and both values are still there afterwards.
TEST(TrySentenceTest, TheSessionsGenerationStateStaysAsItWas) {
  TGenerationState& g = GenState();
  g.GenError = 1;
  g.GenErrorText = "kept";
  EXPECT_EQ(TryOn(Calc, "BEGIN x := 1 END").Outcome, TTryOutcome::Accepted);
  EXPECT_EQ(g.GenError, 1);
  EXPECT_EQ(g.GenErrorText.str(), "kept");
  // The planted error would otherwise reach later tests in the same process.
  ResetGenerationState();
}

TEST(TrySentenceTest, DeepSamplesAndGrammarsNeedNoDeepRecursion) {
  // 50000 nested parentheses: a few frames each on the parse's own stack
  std::string sample = "BEGIN x := ";
  for (int i = 0; i < 50000; ++i) sample += "(";
  sample += "1";
  for (int i = 0; i < 50000; ++i) sample += ")";
  sample += " END";
  EXPECT_EQ(TryOn(Calc, sample).Outcome, TTryOutcome::Accepted);
  // a chain of 3000 rules, named by letters
  const auto name = [](int i) {
    std::string n = "r";
    for (; i > 0; i /= 26) n += static_cast<char>('a' + i % 26);
    return n;
  };
  std::string grammar;
  // Each rule reads one A and then uses the next rule, so all 3000 are still open when the last
  // one asks for B.
  for (int i = 0; i < 3000; ++i) grammar += name(i) + " = A " + name(i + 1) + ".\n";
  grammar += name(3000) + " = B.\n";
  std::string chain;
  for (int i = 0; i < 3000; ++i) chain += "A ";
  EXPECT_EQ(TryOn(grammar, chain + "B").Outcome, TTryOutcome::Accepted);
  // Each "A " takes two columns, so 3000 of them put the wrong symbol at column 6001.
  EXPECT_EQ(TryOn(grammar, chain + "A").Message, "1:6001: B expected instead of A");
}

TEST(TrySentenceTest, TheWorkIsBounded) {
  TTryLimits limits;
  limits.Parse.MaxSteps = 1000;
  const TTextGrammar g(test::Dos(Calc), "/T/CALC.GRM");
  std::string sample = "BEGIN x := 1";
  // Gives 1001 statements and 4005 tokens, far more than 1000 steps can read.
  for (int i = 0; i < 1000; ++i) sample += " ; x := 1";
  sample += " END";
  const TTryResult r = TrySentence(g, sample, limits);
  EXPECT_EQ(r.Outcome, TTryOutcome::Stopped);
  EXPECT_EQ(r.Message, "Stopped: the parse took more than 1000 steps");
  // Back to the default step limit, so that only the sample's size, some 9000 characters against
  // 100, can stop the second try.
  limits = {};
  limits.MaxSample = 100;
  EXPECT_EQ(TrySentence(g, sample, limits).Outcome, TTryOutcome::Stopped);
  // a repeated group whose turn can read nothing would repeat for ever
  const TTryResult endless = TryOn("s = { [ A ] } B.", "A A B");
  // The group takes one turn for each A and is left at B, which cannot begin a turn.
  EXPECT_EQ(endless.Outcome, TTryOutcome::Accepted) << endless.Message;
}

TEST(TrySentenceTest, AGiveWayAbandonsTheTry) {
  const TTextGrammar g(test::Dos(Calc), "/T/CALC.GRM");
  std::string sample = "BEGIN x := 1";
  for (int i = 0; i < 20000; ++i) sample += " ; x := 1";
  sample += " END";
  // The callback's true asks the try to give up. The default limits must admit this sample of
  // 80005 tokens, or the outcome would be Stopped instead of Abandoned.
  const TTryResult r = TrySentence(g, sample, {}, [] { return true; });
  EXPECT_EQ(r.Outcome, TTryOutcome::Abandoned);
}

} // namespace
} // namespace bramol
