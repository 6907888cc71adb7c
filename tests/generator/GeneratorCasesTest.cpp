// The statements written for rules, alternatives, sequences and groups.

#include "../support/GrammarFixture.h"

#include <gtest/gtest.h>

namespace bramol {
namespace {

using test::Generate;
using test::Lines;
using test::RuleLines;

// Grammars go through Generate here, and the text that comes back is compared line by line or
// searched for chosen lines. A table of these rows gives a grammar and the complete list of rule
// lines it must yield; a second table gives grammars that must fail and their messages. The single
// tests after them pick lines out with Matching, for first sets, procedure order, the symbol type
// and long or deeply nested output.
struct Case {
  // Becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* Name;
  std::string Grammar;
  std::vector<std::string> Expected; // the rule lines, after the skeleton
};
// Cases are shown by their names in test listings.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.Name;
}

class RuleOutput : public testing::TestWithParam<Case> {};

// A failed generation stops the test with its message before the lines are compared. The
// comparison takes in the whole list, so a changed indentation, a missing blank line or a trailing
// space after a case label fails it.
TEST_P(RuleOutput, IsWrittenAsExpected) {
  const test::TGenerated out = Generate(GetParam().Grammar);
  ASSERT_FALSE(out.Error) << out.Message;
  EXPECT_EQ(RuleLines(out.Text), GetParam().Expected);
}

// Put in front of a rule to define both signs; the final line break lets the rule start on a line
// of its own.
const std::string Pm = "'+' = Plus.\n'-' = Minus.\n";

// The rows fix when an else is written. A required element reports "Expected" in its else branch,
// while a group may be absent, so its last test ends in "end;" with no else. Where an else does
// follow, the "end" before it has no semicolon, because Pascal does not allow one there. Inside "{
// A | B | C | D }" the case needs no error branch: the while has already tested for the four
// symbols. ReadSymbol at the start of the program loads the first symbol before any test looks at
// it.
INSTANTIATE_TEST_SUITE_P(
    Statements, RuleOutput,
    testing::Values(
        Case{"OneTerminal",
             "s = T.",
             {"  begin {ProcessS}", "  ReadSymbol;", "  if SymbolType = SymbT then", "  begin",
              "    {Read Symbol After T}", "    ReadSymbol;", "  end {ProcessT}",
              "  else PrintError('T Expected');", "  End."}},
        Case{"ThreeTerminalsNestAndCloseInnermostFirst",
             "s = A B C.",
             {"  begin {ProcessS}",
              "  ReadSymbol;",
              "  if SymbolType = SymbA then",
              "  begin",
              "    {Read Symbol After A}",
              "    ReadSymbol;",
              "    if SymbolType = SymbB then",
              "    begin",
              "      {Read Symbol After B}",
              "      ReadSymbol;",
              "      if SymbolType = SymbC then",
              "      begin",
              "        {Read Symbol After C}",
              "        ReadSymbol;",
              "      end {ProcessC}",
              "      else PrintError('C Expected');",
              "    end {ProcessB}",
              "    else PrintError('B Expected');",
              "  end {ProcessA}",
              "  else PrintError('A Expected');",
              "  End."}},
        Case{"TwoAlternativesInAGroupHaveNoElse",
             Pm + "s = [ '+' | '-' ] .",
             {"  begin {ProcessS}", "  ReadSymbol;", "  if SymbolType = SymbPlus then", "  begin",
              "    {Read Symbol After +}", "    ReadSymbol;", "  end {Plus}", "  else",
              "  if SymbolType = SymbMinus then", "  begin", "    {Read Symbol After -}",
              "    ReadSymbol;", "  end; {Minus}", "  End."}},
        Case{"FourAlternativesInAGroup",
             "s = { A | B | C | D } .",
             {"  begin {ProcessS}",
              "  ReadSymbol;",
              "  while SymbolType in [SymbA,SymbB,SymbC,SymbD] do",
              "  begin",
              "    case TypeSymbole of",
              "    SymbA: ",
              "    begin",
              "      {Read Symbol After A}",
              "      ReadSymbol;",
              "    end; {A}",
              "    SymbB: ",
              "    begin",
              "      {Read Symbol After B}",
              "      ReadSymbol;",
              "    end; {B}",
              "    SymbC: ",
              "    begin",
              "      {Read Symbol After C}",
              "      ReadSymbol;",
              "    end; {C}",
              "    SymbD: ",
              "    begin",
              "      {Read Symbol After D}",
              "      ReadSymbol;",
              "    end; {D}",
              "    end; {Case}",
              "  end;",
              "  End."}},
        Case{"OptionalGroupBeginningWithARule",
             "s = [ r X ] .\nr = Y | Z.",
             {"",
              "  procedure ProcessR;",
              "    begin {ProcessR}",
              "    if SymbolType = SymbY then",
              "    begin",
              "      {Read Symbol After Y}",
              "      ReadSymbol;",
              "    end {Y}",
              "    else",
              "    if SymbolType = SymbZ then",
              "    begin",
              "      {Read Symbol After Z}",
              "      ReadSymbol;",
              "    end {Z}",
              "    else PrintError('Y ou Z Expected');",
              "    end; {ProcessR}",
              "",
              "  begin {ProcessS}",
              "  ReadSymbol;",
              "  if SymbolType in [SymbY,SymbZ] then",
              "  begin",
              "    ProcessR;",
              "    if SymbolType = SymbX then",
              "    begin",
              "      {Read Symbol After X}",
              "      ReadSymbol;",
              "    end {ProcessX}",
              "    else PrintError('X Expected');",
              "  end; {ProcessR}",
              "  End."}},
        Case{"RepeatedGroupFollowsRuleAlternatives",
             Pm + "s = { op A } .\nop = '+' | '-'.",
             {"",
              "  procedure ProcessOp;",
              "    begin {ProcessOp}",
              "    if SymbolType = SymbPlus then",
              "    begin",
              "      {Read Symbol After +}",
              "      ReadSymbol;",
              "    end {Plus}",
              "    else",
              "    if SymbolType = SymbMinus then",
              "    begin",
              "      {Read Symbol After -}",
              "      ReadSymbol;",
              "    end {Minus}",
              "    else PrintError('Plus ou Minus Expected');",
              "    end; {ProcessOp}",
              "",
              "  begin {ProcessS}",
              "  ReadSymbol;",
              "  while SymbolType in [SymbPlus,SymbMinus] do",
              "  begin",
              "    ProcessOp;",
              "    if SymbolType = SymbA then",
              "    begin",
              "      {Read Symbol After A}",
              "      ReadSymbol;",
              "    end {ProcessA}",
              "    else PrintError('A Expected');",
              "  end;",
              "  End."}},
        Case{"RepeatedGroupBeginningWithAGroup",
             "s = { [ A ] B } .",
             {"  begin {ProcessS}", "  ReadSymbol;", "  while SymbolType in [SymbA,SymbB] do",
              "  begin", "    if SymbolType = SymbA then", "    begin",
              "      {Read Symbol After A}", "      ReadSymbol;", "    end; {ProcessA}",
              "    if SymbolType = SymbB then", "    begin", "      {Read Symbol After B}",
              "      ReadSymbol;", "    end {ProcessB}", "    else PrintError('B Expected');",
              "  end;", "  End."}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

// The lines of Text that contain Part, in order.
std::vector<std::string> Matching(const std::string& text, const std::string& part) {
  // Part is a plain, case-sensitive substring. Lines come back whole with their indentation, and a
  // line that holds Part twice is listed once, so sizes count lines and not occurrences.
  std::vector<std::string> found;
  for (const std::string& line : Lines(text))
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

TEST(FirstSets, TheLoopTestsEveryTerminalThatCanBeginItsContent) {
  // A begins two of the alternatives but is listed once in the set.
  EXPECT_EQ(Matching(Generate("s = { A | A C | B } .").Text, "while"),
            std::vector<std::string>{"  while SymbolType in [SymbA,SymbB] do"});
  // The rule r may be empty, so the symbol after it can also begin the first alternative: A comes
  // from r, B from what follows r, and C from the second alternative.
  EXPECT_EQ(Matching(Generate("s = { r B | C } .\nr = [ A ] .").Text, "while"),
            std::vector<std::string>{"  while SymbolType in [SymbA,SymbB,SymbC] do"});
}

TEST(FirstSets, AnAlternativeIsChosenByEveryTerminalItCanBeginWith) {
  // The first alternative is a rule that can begin with IF or Y, so both must lead to it. X comes
  // second in r and must not appear among the labels.
  const test::TGenerated out = Generate("s = r | B | C.\nr = IF X | Y.");
  ASSERT_FALSE(out.Error) << out.Message;
  std::vector<std::string> labels;
  // Case labels are recognised by their ending, a colon and one blank, which no other rule line of
  // this grammar is expected to have.
  for (const std::string& line : RuleLines(out.Text))
    if (line.ends_with(": ")) labels.push_back(line);
  EXPECT_EQ(labels, (std::vector<std::string>{"  SymbIF,SymbY: ", "  SymbB: ", "  SymbC: "}));
  // The message names the same four terminals as the labels, in the same order, with those of r in
  // place of its name.
  EXPECT_EQ(Matching(out.Text, "attendu"),
            std::vector<std::string>{"  else Writeln('IF ou Y ou B ou C attendu');"});
}

TEST(RuleProcedures, DeclarationOrderFollowsTheWalk) {
  // The order is not that of the grammar text. After p, the first alternative of the group, comes
  // y, which follows the group; only then come q, the group's other alternative, and z, the other
  // alternative of s.
  const test::TGenerated out =
      Generate("s = X [ p | q ] y | z.\np = P.\nq = Q.\ny = Y.\nz = Z.\nunused = U.");
  ASSERT_FALSE(out.Error) << out.Message;
  EXPECT_EQ(Matching(out.Text, "procedure Process"),
            (std::vector<std::string>{"  procedure ProcessP;", "  procedure ProcessY;",
                                      "  procedure ProcessQ;", "  procedure ProcessZ;"}));
  // No rule reached from s uses this one, so it gets neither a procedure nor a call.
  EXPECT_TRUE(Matching(out.Text, "Unused").empty());
  // its key word is still a symbol
  EXPECT_NE(Matching(out.Text, "SymbU"), std::vector<std::string>{});
}

TEST(RuleProcedures, RecursionAndSharedRulesAreDeclaredOnce) {
  // s is used by a, so it has a procedure of its own; c, used by a and b, stands before both
  const test::TGenerated out = Generate("s = A a b.\na = B [ s ] c.\nb = C c a.\nc = D.");
  ASSERT_FALSE(out.Error) << out.Message;
  // The leading blanks matter: the two extra ones show that C, A and B are declared inside
  // ProcessS, where a can still call s. Pascal needs a procedure declared before its use, so c
  // precedes a and b, and a precedes b, which calls it.
  EXPECT_EQ(Matching(out.Text, "procedure Process"),
            (std::vector<std::string>{"  procedure ProcessS;", "    procedure ProcessC;",
                                      "    procedure ProcessA;", "    procedure ProcessB;"}));
  EXPECT_EQ(Matching(out.Text, "ProcessS;").size(), 3u); // declared, called inside a and by main
}

TEST(RuleProcedures, CapitalRuleIsATerminal) {
  // The capital first letter decides: Word stays a symbol to test for although the grammar has a
  // rule of that name, and no ProcessWord is declared.
  const test::TGenerated out = Generate("s = Word.\nWord = A.");
  ASSERT_FALSE(out.Error) << out.Message;
  EXPECT_EQ(Matching(out.Text, "procedure").size(), 2u);    // only the two stubs
  EXPECT_EQ(Matching(out.Text, "SymbWord").size(), 2u);     // member and test
}

TEST(Skeleton, EnumerationMembers) {
  // These rules only lead to one another and hold no terminal, so the type is left with its two
  // fixed members.
  const test::TGenerated bare = Generate("s = t.\nt = u.\nu = s.");
  const std::vector<std::string> lines = Lines(bare.Text);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], "     TSymbol  = (UnknownSymbol,");
  EXPECT_EQ(lines[3], "                   EndSymbol);");

  // Punctuation comes first, in the order of its definitions and with the case of its names kept.
  // Key words follow in byte order, not in order of use: BEGIN before Begin because 'E' is smaller
  // than 'e', and END before ENDIF because it is a prefix of it. The quoted lower-case 'begin'
  // adds no member.
  const test::TGenerated named =
      Generate("'+' = plus.\n'-' = Minus.\ns = END ENDIF 'Begin' BEGIN 'begin' '+' '-'.");
  EXPECT_EQ(
      Matching(named.Text, "                   Symb"),
      (std::vector<std::string>{"                   Symbplus,", "                   SymbMinus,",
                                "                   SymbBEGIN,", "                   SymbBegin,",
                                "                   SymbEND,", "                   SymbENDIF,"}));
}

// A grammar that must not generate, with the exact message it ends with.
struct FailureCase {
  const char* Name;
  std::string Grammar;
  std::string Message;
};
// Cases are shown by their names in test listings.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.Name;
}

class WriterFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(WriterFailures, EndTheGeneration) {
  // Only the message and the absence of "Begin" are checked, so the text written before the
  // failure is free to change. The search is case-sensitive and passes over the "begin" lines of
  // procedures.
  const test::TGenerated out = Generate(GetParam().Grammar, 1);
  EXPECT_TRUE(out.Error);
  EXPECT_EQ(out.Message, GetParam().Message);
  EXPECT_TRUE(Matching(out.Text, "Begin").empty()); // a failed unit lacks its end
}

// The message for an undefined rule depends on where it is used: x at the head of an alternative
// of s is reported as a Terminal, but as a SubRule later in a sequence or at the head of a group.
// In the indirect recursion a leads to b and b back to a, and the rule named is a, the one entered
// first. The texts are compared exactly, spelling included.
INSTANTIATE_TEST_SUITE_P(
    Messages, WriterFailures,
    testing::Values(FailureCase{"MissingRule", "s = A x.", "SubRule x not found"},
                    FailureCase{"MissingLeadingRule", "s = x | B.", "Terminal x not found"},
                    FailureCase{"MissingRuleInFirstSet", "s = { x } .", "SubRule x not found"},
                    FailureCase{"UndefinedPunctuation", "s = A '-'.", "Undefined ponctuation: -"},
                    FailureCase{"LeftRecursion", "s = e.\ne = e A | B.",
                                "Left recursion in rule e"},
                    FailureCase{"IndirectLeftRecursion", "s = a | B.\na = b C.\nb = a D.",
                                "Left recursion in rule a"},
                    FailureCase{"NoRule", "'+' = Plus.", "No rule defined"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

// The suite name may be shared with the table above, because the instantiated tests run under the
// prefix "Messages/". The failure here arises inside r, one procedure below s.
TEST(WriterFailures, AMissingRuleStillClosesTheOpenProcedures) {
  const test::TGenerated out = Generate("s = A r.\nr = B x.", 0);
  EXPECT_EQ(out.Message, "SubRule x not found");
  const std::vector<std::string> lines = RuleLines(out.Text);
  // Calling back() on an empty vector is undefined, so the test has to stop here if there are no
  // lines.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "  End.");
}

TEST(Generated, CodePage437LettersInGroupsAsAsciiOnes) {
  // Names with the letters é, à, â (130, 133, 131) of a code page 437 grammar, inside groups,
  // before their closers and beside "|", give the parser that the same names with e, a, o give.
  const std::string grammar = "s = { r\x82 | K\x85 } [ K\x83 [ r\x82 ] ] K\x82 .\n"
                              "r\x82 = { K\x85 K\x83 | [ K\x82 ] r\x85 } K\x83 .\n"
                              "r\x85 = K\x83 | K\x82 .\n";
  // Replaces one byte by one byte, so columns and line breaks stay put. Both sides of each
  // comparison are plain char, which makes the test hold whether char is signed or not.
  const auto ascii = [](std::string Text) {
    for (char& c : Text) c = c == '\x82' ? 'e' : c == '\x85' ? 'a' : c == '\x83' ? 'o' : c;
    return Text;
  };
  const test::TGenerated accented = Generate(grammar);
  ASSERT_FALSE(accented.Error) << accented.Message;
  const test::TGenerated plain = Generate(ascii(grammar));
  ASSERT_FALSE(plain.Error) << plain.Message;
  // (the key words of the symbol type stand in the order of their bytes)
  EXPECT_EQ(RuleLines(ascii(accented.Text)), RuleLines(plain.Text));
}

TEST(Generated, ThirtyTwoOpenTests) {
  std::string body;
  // Two letters stand for the tens and the units of i: 0 gives TAA, and 31 gives TDB, the last and
  // innermost terminal.
  for (int i = 0; i < 32; ++i) body += std::string(" T") + char('A' + i / 10) + char('A' + i % 10);
  const test::TGenerated out = Generate("s =" + body + ".");
  ASSERT_FALSE(out.Error) << out.Message;
  EXPECT_EQ(Matching(out.Text, "end {Process").size(), 32u);
  // Two columns for the program body and two more for each of the 32 open tests: 2 + 64.
  EXPECT_NE(out.Text.find(std::string(2 + 64, ' ') + "{Read Symbol After TDB}"), std::string::npos);
}

TEST(Generated, QuotesAndBracesInTerminals) {
  const test::TGenerated out = Generate("''' = Quote.\n'}' = RBrace.\ns = A ''' '}' | B.");
  ASSERT_FALSE(out.Error) << out.Message;
  // The opening quote in the search text leaves out the PrintError stub, whose parameter list
  // follows the parenthesis. The quote terminal is doubled inside the Pascal string, hence three
  // quotes in a row. Errors come innermost first: the brace, then the quote, then the choice
  // between alternatives.
  EXPECT_EQ(Matching(out.Text, "PrintError('"),
            (std::vector<std::string>{"      else PrintError('} Expected');",
                                      "    else PrintError(''' Expected');",
                                      "  else PrintError('A ou B Expected');"}));
  // A closing brace would end a { } comment early, so names that contain one are put in (* *). The
  // quote does no harm there and keeps the braces.
  EXPECT_FALSE(Matching(out.Text, "(*Read Symbol After }*)").empty());
  EXPECT_FALSE(Matching(out.Text, "end (*Process}*)").empty());
  EXPECT_FALSE(Matching(out.Text, "{Read Symbol After '}").empty());
}

TEST(Generated, LongLinesAreWrittenWhole) {
  // Sixty names, KEYWORDAA to KEYWORDCH: the last has i = 59, where 59 / 26 is 2 and 59 % 26 is 7.
  std::string alts;
  for (int i = 0; i < 60; ++i)
    alts += std::string(i ? " | KEYWORD" : "KEYWORD") + char('A' + i / 26) + char('A' + i % 26);
  // The list is used twice: whole in the loop, for a long while line, and without its first name
  // as further alternatives of s, for a long error line.
  const test::TGenerated out =
      Generate("s = { " + alts + " } Z | " + alts.substr(alts.find('|') + 2) + " | Y.");
  ASSERT_FALSE(out.Error) << out.Message;
  const auto whiles = Matching(out.Text, "while");
  ASSERT_EQ(whiles.size(), 1u);
  // With "Symb" in front a member has 13 characters, so sixty of them and 59 commas make 839 for
  // the set alone.
  EXPECT_GT(whiles[0].size(), 255u);
  EXPECT_EQ(whiles[0].substr(whiles[0].size() - 4), "] do");
  const auto writeln = Matching(out.Text, "Writeln(");
  ASSERT_EQ(writeln.size(), 1u);
  // The last 11 characters are the end of the message and of the statement, so the string is
  // closed properly whatever the list before it holds.
  EXPECT_EQ(writeln[0].substr(writeln[0].size() - 11), " attendu');"); // the list keeps its cut
}

TEST(Generated, LargeSymbolTypesTestSymbolsOneByOne) {
  // digits cannot follow a letter in an identifier, so spell the numbers out
  std::string words;
  // The digits of i are spelled from the last to the first: 123 gives KDCB, and 0 gives just K
  // because the inner loop does not run. No two numbers share a name.
  for (int i = 0; i < 300; ++i) {
    std::string w = "K";
    for (int n = i; n; n /= 10) w += char('A' + n % 10);
    words += " [ " + w + " ]";
  }
  // The 300 words with A, B, C and X make 304 symbols, 306 members with the two fixed ones. A
  // Turbo Pascal or Free Pascal set holds at most 256 elements, so the loop has to compare symbols
  // one at a time, even though it tests only three.
  const test::TGenerated out = Generate("s = { A | B | C } X" + words + ".");
  ASSERT_FALSE(out.Error) << out.Message;
  const auto whiles = Matching(out.Text, "while");
  ASSERT_EQ(whiles.size(), 1u);
  EXPECT_EQ(whiles[0], "  while (SymbolType=SymbA) or (SymbolType=SymbB) or (SymbolType=SymbC) do");
}

} // namespace
} // namespace bramol
