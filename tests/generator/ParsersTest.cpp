// Generated parsers, completed and compiled with Free Pascal, accept the sentences of their
// grammar and reject others: small grammars that each show one shape, and grammars of real
// languages.

#include "FreePascalParser.h"

#include <gtest/gtest.h>

namespace bramol {
namespace {

// Name does double duty: it is handed to BuildParser and also becomes the last part of the gtest
// name. So it must be unique in its list and made of letters, digits or underscores. Accepted and
// Rejected hold whole sentences with blanks between the symbols.
struct ParserCase {
  const char* Name;
  std::string Grammar;
  std::vector<std::string> Accepted;
  std::vector<std::string> Rejected;
};
// Cases are shown by their names in test listings.
void PrintTo(const ParserCase& c, std::ostream* os) {
  *os << c.Name;
}

// The parameter comes in through WithParamInterface because the fixture already has a base class
// of its own; TestWithParam would bring in a second testing::Test.
class SmallParsers : public test::FreePascalTest, public testing::WithParamInterface<ParserCase> {};

TEST_P(SmallParsers, AcceptTheirSentencesOnly) {
  const ParserCase& c = GetParam();
  // When no parser was built, the test stops here, since ExpectParses would have nothing to run
  // under that name.
  if (!BuildParser(c.Grammar, c.Name)) return;
  ExpectParses(c.Name, c.Accepted, c.Rejected);
}

// Gives punctuation marks the names that rules and symbols use. The text ends with a newline, so a
// rule can be appended to it directly.
const std::string Punct = "',' = Comma.\n':' = Colon.\n';' = Semi.\n";

// In these grammars [ ] may be left out, { } may occur any number of times and | separates
// alternatives. Rejected sentences are mostly near misses that show a group closed in the wrong
// place. In OptionalInOptional, "A B D E" leaves out C and passes, but "A B E" fails because D is
// required once B has opened the outer group. A new shape needs both lists, or a parser that
// accepts or rejects too much could go unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SmallParsers,
    testing::Values(
        // A group inside the first alternative of a group of the same kind.
        ParserCase{"RepeatedInRepeated",
                   Punct + "decl = VAR { IDENT { ',' IDENT } ':' IDENT ';' } .",
                   {"VAR", "VAR a : t ;", "VAR a , b , c : t ; d : u ;"},
                   {"VAR a b : t ;", "VAR a , : t ;", "VAR a : t", "VAR a : t ; ,"}},
        ParserCase{"OptionalInOptional",
                   "s = A [ B [ C ] D ] E .",
                   {"A E", "A B D E", "A B C D E"},
                   {"A B E", "A C D E", "A B C E", "A B C D", "A B D D E"}},
        ParserCase{"OptionalThroughRepeated",
                   "s = A [ B { C [ D ] } E ] F .",
                   {"A F", "A B E F", "A B C C D C E F", "A B C D E F"},
                   {"A B F", "A B C D D E F", "A D F", "A B C E"}},
        ParserCase{"RepeatedThroughOptionalInAlternatives",
                   "s = { A [ B { C } | D ] E | F } G .",
                   {"G", "A E G", "A B E G", "A B C C E F G", "A D E A E G"},
                   {"A G", "A B D E G", "A C E G", "F"}},
        ParserCase{"QuotedBracketsAreNoGroups",
                   "'[' = LBr.\n']' = RBr.\n'}' = RBrace.\ns = A [ '[' [ B ] ']' '}' ] C .",
                   {"A C", "A [ ] } C", "A [ B ] } C"},
                   {"A [ C", "A B C", "A [ ] C", "A [ B B ] } C"}},
        // A rule used outside the procedure of its first user.
        ParserCase{"UsedByAnEnclosingRule",
                   "s = a x .\na = P x .\nx = X .",
                   {"P X X"},
                   {"P X", "X X", "P X X X"}},
        ParserCase{"SiblingsCallingEachOther",
                   "s = a b .\na = P c .\nc = Q b | R .\nb = S [ c ] .",
                   {"P R S", "P Q S R S", "P Q S Q S S R"},
                   {"P S", "P R", "P Q R S"}},
        // Alternatives that begin with a rule of several alternatives.
        ParserCase{
            "RuleOfTwoInABody", "s = r | C .\nr = A | B .", {"A", "B", "C"}, {"", "D", "A B"}},
        ParserCase{"RulesInACase",
                   "s = r | t | D .\nr = A | B .\nt = [ E ] F | G .",
                   {"A", "B", "D", "E F", "F", "G"},
                   {"E", "C", "A A"}},
        ParserCase{"RulesInALoop",
                   "';' = Semi.\ns = { decl | stat } END .\ndecl = type IDENT ';' .\n"
                   "type = INT | BOOL .\nstat = IDENT | IF stat | WHILE stat .",
                   {"END", "INT x ; BOOL y ; END", "IF x WHILE IF y BOOL z ; x END"},
                   {"INT ; END", "IF END", "INT x END"}},
        // An optional group that begins with a rule.
        ParserCase{"OptionalBeginningWithARule",
                   "s = e .\ne = t [ op t ] .\nop = P | M .\nt = N | L e R .",
                   {"N", "N P N", "L N M N R", "L N R M N"},
                   {"N P", "P N", "N P N M N", "L N"}},
        ParserCase{"OptionalBeginningWithAnOptionalRule",
                   "s = [ r B ] C .\nr = [ A ] .",
                   {"C", "B C", "A B C"},
                   {"A C", "B", "A B"}},
        // Groups that begin with a group or a rule that may be left out.
        ParserCase{"RepeatedBeginningWithAGroup",
                   "s = { [ A ] B } C .",
                   {"C", "B C", "A B B C", "B A B C"},
                   {"A C", "A A B C", "B"}},
        ParserCase{"RepeatedBeginningWithAnOptionalRule",
                   "s = { r B } C .\nr = [ A ] .",
                   {"C", "B C", "A B B C"},
                   {"A C", "A A B C"}},
        ParserCase{"OptionalBeginningWithAGroup",
                   "s = [ [ A ] B ] C .",
                   {"C", "B C", "A B C"},
                   {"A C", "B B C", "A B"}},
        // The start rule used by other rules.
        ParserCase{"RecursiveStartRule",
                   "s = A [ s ] B .",
                   {"A B", "A A B B", "A A A B B B"},
                   {"A", "A A B", "A B B", "B"}},
        ParserCase{"StartRuleUsedBelow",
                   "e = t { P t } .\nt = N | L e R .",
                   {"N", "N P N", "L N P L N R R P N"},
                   {"L N", "N P", "R"}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

// The lines of the generated rules that contain Part, in order.
std::vector<std::string> RuleLinesWith(const std::string& grammar, const std::string& part,
                                       int style = 0) {
  // A failed generation is recorded with EXPECT, as gtest's ASSERT macros can't be used in a
  // function that returns a value. The search then goes on with whatever text there is.
  const test::TGenerated out = test::Generate(grammar, style);
  EXPECT_FALSE(out.Error) << out.Message;
  std::vector<std::string> found;
  // The match is a plain, case-sensitive substring test, so the choice of Part decides which kinds
  // of line are compared: "procedure" finds headings, but not the begin and end lines that carry a
  // name such as {ProcessX}.
  for (const std::string& line : test::RuleLines(out.Text))
    if (line.find(part) != std::string::npos) found.push_back(line);
  // Lines keep their leading blanks, so the expected strings in the tests below check the nesting
  // depth as well as the wording and the order.
  return found;
}

// The lists are complete: a heading for ProcessS would show up in them. Its absence shows that a
// start rule used by no rule gets no procedure of its own, unlike the one in the next test.
TEST(ProcedurePlacement, ARuleStandsWhereAllItsUsesReachIt) {
  // x is used first by a, then by s itself: it stands in s, before a
  EXPECT_EQ(RuleLinesWith("s = a x .\na = P x .\nx = X .", "procedure"),
            (std::vector<std::string>{"  procedure ProcessX;", "  procedure ProcessA;"}));
  // b and c call each other from the same level: b is declared forward before c
  EXPECT_EQ(RuleLinesWith("s = a b .\na = P c .\nc = Q b | R .\nb = S [ c ] .", "procedure"),
            (std::vector<std::string>{"  procedure ProcessB; forward;", "  procedure ProcessC;",
                                      "  procedure ProcessB;", "  procedure ProcessA;"}));
}

TEST(ProcedurePlacement, TheStartRuleUsedByARuleHasItsOwnProcedure) {
  // s occurs inside its own optional group, so the generated code must be able to call it again.
  const std::string grammar = "s = A [ s ] B .";
  // ProcessS is called twice: the deeper call, at eight blanks, comes from [ s ] inside the
  // procedure, and the last line, at two blanks, is the main block starting the parse.
  EXPECT_EQ(RuleLinesWith(grammar, "ProcessS"),
            (std::vector<std::string>{"  procedure ProcessS;", "    begin {ProcessS}",
                                      "        ProcessS;", "      end; {ProcessS}",
                                      "    end; {ProcessS}", "  begin {ProcessS}", "  ProcessS;"}));
  // Style 0 yields a program. Its main block reads the first symbol before it calls ProcessS,
  // because the code of a rule decides by looking at a symbol that has already been read.
  const test::TGenerated program = test::Generate(grammar, 0);
  const std::vector<std::string> lines = test::Lines(program.Text);
  // Guards the iterator arithmetic below: with fewer than four lines, end() - 4 would point before
  // the beginning, which is undefined behaviour. ASSERT leaves the test before that happens.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(
      std::vector<std::string>(lines.end() - 4, lines.end()),
      (std::vector<std::string>{"  begin {ProcessS}", "  ReadSymbol;", "  ProcessS;", "  End."}));
  // Style 1 yields a unit. Its closing Begin and End. have nothing between them, so loading the
  // unit starts no parse, and the last code before them is the end of ProcessS.
  const test::TGenerated unit = test::Generate(grammar, 1);
  const std::vector<std::string> unitLines = test::Lines(unit.Text);
  ASSERT_GE(unitLines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(unitLines.end() - 4, unitLines.end()),
            (std::vector<std::string>{"  end; {ProcessS}", "", "Begin", "End."}));
}

TEST(ChoiceByFirstSet, TestsEveryTerminalAnAlternativeCanBeginWith) {
  // r can begin with A or B. t can begin with E, F or G, F being possible because [ E ] may be
  // left out. The first two checks use a start rule that never reaches t, and no test for its
  // symbols appears in the expected lines.
  const std::string rules = "r = A | B .\nt = [ E ] F | G .\n";
  // The two lines at four blanks belong to r, nested in s. In s the alternative r is tested
  // against a set of both its first symbols, while C, a single symbol, is compared with =.
  EXPECT_EQ(RuleLinesWith("s = r | C .\n" + rules, "SymbolType"),
            (std::vector<std::string>{
                "    if SymbolType = SymbA then", "    if SymbolType = SymbB then",
                "  if SymbolType in [SymbA,SymbB] then", "  if SymbolType = SymbC then"}));
  // The error message of a choice names the same symbols as its tests, in the order of the
  // alternatives: r alone lists A and B, and s adds C.
  EXPECT_EQ(RuleLinesWith("s = r | C .\n" + rules, "PrintError("),
            (std::vector<std::string>{"    else PrintError('A ou B Expected');",
                                      "  else PrintError('A ou B ou C Expected');"}));
  // a group that begins an alternative may be left out: what follows it begins the alternative too
  EXPECT_EQ(RuleLinesWith("s = t | r | D .\n" + rules, ": "),
            (std::vector<std::string>{"  SymbE,SymbF,SymbG: ", "  SymbA,SymbB: ", "  SymbD: "}));
}

TEST(ChoiceByFirstSet, ASymbolTypeTooLargeForASetTestsSymbolsOneByOne) {
  // Builds 300 distinct terminal names from K and the decimal digits of i, lowest digit first,
  // with A for 0 up to J for 9: 0 gives K, 7 gives KH, 10 gives KAB and 123 gives KDCB. Free
  // Pascal sets hold at most 256 elements. Wrapping the names in optional groups brings them into
  // the grammar without making a sentence need them.
  std::string words; // more than a Pascal set holds
  for (int i = 0; i < 300; ++i) {
    std::string w = "K";
    for (int n = i; n; n /= 10) w += char('A' + n % 10);
    words += " [ " + w + " ]";
  }
  // The alternative r of t can begin with A or B, the situation that gives "SymbolType in
  // [SymbA,SymbB]" in a small grammar.
  const std::string grammar = "s = t" + words + " .\nt = r | Z .\nr = A | B .";
  // The opening parenthesis in the search text singles out the chained form: tests for one symbol
  // and tests with a set are written without it.
  EXPECT_EQ(RuleLinesWith(grammar, "(SymbolType"),
            std::vector<std::string>{"    if (SymbolType=SymbA) or (SymbolType=SymbB) then"});
}

// Grammars of real languages: the fixture files beside this test and the examples.
struct LanguageCase {
  // The path is relative to BRAMOL_SOURCE_DIR. Its stem names the generated parser too, so
  // JSON.GRM gives a parser called JSON.
  const char* File; // in the source tree
  std::vector<std::string> Accepted;
  std::vector<std::string> Rejected;
};
// Cases are shown by their names in test listings.
void PrintTo(const LanguageCase& c, std::ostream* os) {
  *os << std::filesystem::path(c.File).stem().string();
}

class LanguageParsers : public test::FreePascalTest,
                        public testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageParsers, AcceptTheirSentencesOnly) {
  const LanguageCase& c = GetParam();
  const std::string grammar = test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/" + c.File);
  // Stops on an empty grammar text, so that a failure points at the file and not at the generator.
  ASSERT_FALSE(grammar.empty());
  const std::string name = std::filesystem::path(c.File).stem().string();
  if (!BuildParser(grammar, name)) return;
  ExpectParses(name, c.Accepted, c.Rejected);
}

// Shared by two JSON grammars, the one beside the tests and the one among the examples, so a
// change here must suit both.
const std::vector<std::string> JsonSentences = {
    "42",
    "\"x\"",
    "TRUE",
    "{ }",
    "[ ]",
    "{ \"a\" : 1 , \"b\" : [ TRUE , NULL , { } , [ ] , FALSE ] }",
    "[ 1 , [ 2 , [ 3 , { \"c\" : { \"d\" : NULL } } ] ] ]"};
// Covers, among others, the empty input, a missing colon, a comma with nothing after it, a number
// as a key, and input that goes on after a complete value, as in "1 2" and "[ 1 ] ]".
const std::vector<std::string> NotJson = {"",        "{ \"a\" 1 }", "[ 1 , ]", "{ 1 : 2 }",
                                          "[ 1 2 ]", "1 2",         "{ , }",   "[ 1 ] ]"};

// Names must be unique within one instantiation. Both lists contain a JSON, so they are
// instantiated separately, under the prefixes Languages and Examples.
std::string CaseName(const testing::TestParamInfo<LanguageCase>& Info) {
  return std::filesystem::path(Info.param.File).stem().string();
}

// The accepted sentences pack many constructs into a single text, while a rejected one usually
// breaks one rule. In TASTE, "1 == 2 == 3" fails because comparisons can't be chained; in OBERON0,
// "END m . x" fails because nothing may follow the final full stop.
const std::vector<LanguageCase> RealLanguages = {
    LanguageCase{"tests/generator/grammars/OBERON0.GRM",
                 {"MODULE m ; END m .",
                  "MODULE m ; VAR x , y : INTEGER ; BEGIN x := 1 ; y := x + 2 * ( x - 3 ) END m .",
                  "MODULE m ; CONST n = 10 ; TYPE r = RECORD a , b : INTEGER ; ; c : ARRAY n OF "
                  "BOOLEAN END ; VAR v : r ; "
                  "PROCEDURE p ( VAR x : INTEGER ; y , z : INTEGER ) ; VAR t : INTEGER ; "
                  "BEGIN t := x ; IF t < y THEN x := y ELSIF t # z THEN x := z ELSE x := 0 END ; "
                  "WHILE x >= 0 DO x := x - 1 END END p ; "
                  "PROCEDURE q ; END q ; "
                  "BEGIN p ( v . a , 2 , 3 ) ; v . c [ n - 1 ] := ~ ( v . a <= 2 ) & b ; q ; ; "
                  "x := - y DIV 2 MOD 3 OR z END m ."},
                 {"MODULE m END m .", "MODULE m ; BEGIN x := END m .",
                  "MODULE m ; VAR x : INTEGER BEGIN END m .", "MODULE m ; BEGIN IF x THEN END m .",
                  "MODULE m ; BEGIN x := 1 + END m .",
                  "MODULE m ; PROCEDURE p ( x ) ; END p ; END m .",
                  "MODULE m ; TYPE t = RECORD a END ; END m .", "MODULE m ; END m . x"}},
    LanguageCase{"tests/generator/grammars/JSON.GRM", JsonSentences, NotJson},
    LanguageCase{"tests/generator/grammars/TASTE.GRM",
                 {"PROGRAM t { }",
                  "PROGRAM t { INT x , y ; BOOL b ; VOID main ( ) { INT i ; i = 0 ; "
                  "WHILE ( i < 10 ) { WRITE i * 2 ; i = i + 1 ; } "
                  "IF ( i == 10 ) WRITE - i / 2 ; ELSE { BOOL c ; c = FALSE ; } "
                  "READ x ; p ( ) ; } VOID p ( ) { } BOOL z ; }"},
                 {"PROGRAM t { INT x }", "PROGRAM t { VOID p ( ) { x = ; } }", "PROGRAM t { BOOL }",
                  "PROGRAM t { VOID p ( ) { IF x WRITE x ; } }",
                  "PROGRAM t { VOID p ( ) { WRITE 1 == 2 == 3 ; } }"}}};
INSTANTIATE_TEST_SUITE_P(Languages, LanguageParsers, testing::ValuesIn(RealLanguages), CaseName);

// The shortest accepted PL0 sentence is the full stop alone, which shows that declarations and
// statement may all be left out.
const std::vector<LanguageCase> ExampleLanguages = {
    LanguageCase{"examples/JSON.GRM", JsonSentences, NotJson},
    LanguageCase{"examples/PL0.GRM",
                 {".", "x := 1 .", "x := - 1 + 2 .",
                  "CONST a = 1 , b = 2 ; VAR x , y ; PROCEDURE p ; VAR z ; BEGIN z := x ; ! z "
                  "END ; BEGIN ? x ; CALL p ; IF ODD x THEN y := - x + ( a * b ) / 2 ; "
                  "WHILE x # 0 DO x := x - 1 ; BEGIN ; END ; IF x <= y THEN ! y END ."},
                 {"x := 1", "x = 1 .", "CONST a := 1 ; .", "IF x THEN y := 1 .",
                  "BEGIN x := 1 x := 2 END .", "VAR x ; x := 1 . y"}},
    LanguageCase{"examples/MINIPAS.GRM",
                 {"PROGRAM p ; BEGIN END .",
                  "PROGRAM p ; VAR x , y : INTEGER ; b : BOOLEAN ; BEGIN x := 1 ; "
                  "IF x = 1 THEN y := x + 2 * 3 ELSE y := 0 ; "
                  "WHILE NOT b AND TRUE DO BEGIN x := x - 1 ; b := x < 1 END ; "
                  "IF x <> y THEN WRITELN ( x , ( y ) DIV 2 ) ; WRITELN ( x = y OR b ) END ."},
                 {"PROGRAM p ; BEGIN x = 1 END .", "PROGRAM p BEGIN END .",
                  "PROGRAM p ; VAR x : REAL ; BEGIN END .", "PROGRAM p ; BEGIN END",
                  "PROGRAM p ; BEGIN x := 1 + END .", "PROGRAM p ; BEGIN WRITELN ( ) END ."}}};
INSTANTIATE_TEST_SUITE_P(Examples, LanguageParsers, testing::ValuesIn(ExampleLanguages), CaseName);

// The same grammars in the complete form of their parsers, which compile as they stand and read
// the sentences from a file: an accepted one exits 0 without a word, a rejected one exits 1 with
// one error line that names the file and the place.
class CompleteLanguageParsers : public LanguageParsers {};

TEST_P(CompleteLanguageParsers, AcceptTheirSentencesOnly) {
  const LanguageCase& c = GetParam();
  const std::string grammar = test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/" + c.File);
  ASSERT_FALSE(grammar.empty());
  const std::string name = std::filesystem::path(c.File).stem().string();
  if (!BuildCompleteParser(grammar, name)) return;
  for (const std::string& sentence : c.Accepted) {
    // The newline is added to the empty sentence too, so that case reads a file holding one line
    // break.
    const test::TCommandRun run = RunOnFile(name, sentence + "\n");
    EXPECT_TRUE(run.Status == 0 && run.Output.empty())
        << "rejected: " << sentence << "\n"
        << run.Output << "(status " << run.Status << ")";
  }
  // One line: SAMPLE.TXT:LINE:COLUMN: error: TEXT
  const auto errorLine = [](const std::string& Out) {
    // Trace for "SAMPLE.TXT:1:6: error: X" and a newline: the prefix has 11 characters, the error
    // marker is found at 14, and the place between them is "1:6". The only newline must be the
    // last character, which rules out a second line of output.
    const std::string file = "SAMPLE.TXT:", error = ": error: ";
    if (Out.rfind(file, 0) != 0 || Out.empty() || Out.back() != '\n' ||
        Out.find('\n') != Out.size() - 1)
      return false;
    const std::size_t at = Out.find(error);
    // Demands at least one character of text between the marker and the newline.
    if (at == std::string::npos || at + error.size() + 1 >= Out.size()) return false;
    // If the line has no place at all, the marker starts at 10, one before the end of the prefix.
    // The length then wraps around and place takes the whole rest, which the digit checks below
    // turn down.
    const std::string place = Out.substr(file.size(), at - file.size());
    const std::size_t colon = place.find(':');
    // The empty string is refused, so "1:" and ":6" are no places. A third number is refused as
    // well, since the second colon lands in the part after the first.
    const auto digits = [](const std::string& t) {
      return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    };
    return colon != std::string::npos && digits(place.substr(0, colon)) &&
           digits(place.substr(colon + 1));
  };
  for (const std::string& sentence : c.Rejected) {
    const test::TCommandRun run = RunOnFile(name, sentence + "\n");
    // The status must be exactly 1, so a parser that ends with some other failure status doesn't
    // pass for one that rejected the sentence.
    EXPECT_EQ(run.Status, 1) << "accepted: " << sentence << "\n" << run.Output;
    EXPECT_TRUE(errorLine(run.Output)) << sentence << "\n" << run.Output;
  }
}

// Joins both lists by copying them, then adds CALC, seven grammars in all. The CALC sentences also
// show that keywords may be in either case, that a symbol may be written as its name in angle
// brackets, and that a semicolon separates statements: "BEGIN x := 1; END" is rejected.
std::vector<LanguageCase> AllLanguages() {
  std::vector<LanguageCase> all = RealLanguages;
  all.insert(all.end(), ExampleLanguages.begin(), ExampleLanguages.end());
  // The worked example, in real text: tokens need no blanks between them.
  all.push_back({"examples/CALC.GRM",
                 {"BEGIN x := 1; PRINT x END", "begin\n  if x then print (1+2)-y else z:=3\nEnd",
                  "BEGIN <IDENT> <Becomes> <NUMBER> END"},
                 {"BEGIN x := 1 PRINT x END", "BEGIN x := END", "BEGIN PRINT 1 END x", "",
                  "BEGIN x := 1 @ END", "BEGIN x := 1; END"}});
  return all;
}
// Named by their folders as well: two of them are JSON.
std::string PathName(const testing::TestParamInfo<LanguageCase>& Info) {
  // The last folder and the stem make the name: tests/generator/grammars/JSON.GRM becomes
  // grammars_JSON and examples/JSON.GRM becomes examples_JSON. The underscore is a character gtest
  // allows in names, which a slash is not.
  const std::filesystem::path file(Info.param.File);
  return file.parent_path().filename().string() + "_" + file.stem().string();
}
INSTANTIATE_TEST_SUITE_P(Languages, CompleteLanguageParsers, testing::ValuesIn(AllLanguages()),
                         PathName);

} // namespace
} // namespace bramol
