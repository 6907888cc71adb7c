// Generated parsers compile with Free Pascal, and a completed one parses.

#include "../support/GrammarFixture.h"
#include "../support/TempDir.h"
#include "FreePascalParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/wait.h>

namespace bramol {
namespace {

namespace fs = std::filesystem;

using TRun = test::TCommandRun;
using test::RunShell;

using test::ShellQuote;

// Turns grammars into Pascal source, compiles that source with fpc in a temporary directory and
// judges it by the compiler's exit status. ExpectCompiles does this for one grammar, and the tests
// feed it example files, fixed grammars and grammars built in loops. The last test goes further:
// it adds a scanner to the calculator parser, runs the program on sentences and checks status and
// output. GoogleTest builds a new fixture object for each test, so the tests share no files.
class FreePascal : public testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so a machine without fpc reports
    // skipped tests, not failures.
    if (RunShell("command -v fpc").Status != 0) GTEST_SKIP() << "fpc is not installed";
  }

  // Writes Source as Name.pas and compiles it; the compiler's messages on failure.
  TRun Compile(const std::string& name, const std::string& source) {
    const fs::path file = Dir / (name + ".pas");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the compiler opens it. Binary mode keeps the line ends as generated.
    std::ofstream(file, std::ios::binary) << source;
    // The cd makes the compiler's products land beside the source. -Mtp selects Turbo Pascal mode,
    // and -Sm enables macros, which the -d option needs to make SymbolType stand for TypeSymbole.
    return RunShell("cd " + ShellQuote(Dir.string()) +
                    " && fpc -Mtp -Sm -dSymbolType:=TypeSymbole -v0 " +
                    ShellQuote(file.filename().string()));
  }

  // The name goes to both the generator and the file, since a Pascal unit must be called like its
  // file. A failed ASSERT leaves only this function, so a calling loop goes on to its next
  // grammar.
  void ExpectCompiles(const std::string& grammar, int style, const std::string& name = "T") {
    const test::TGenerated out = test::Generate(grammar, style, name);
    ASSERT_FALSE(out.Error) << out.Message;
    const TRun run = Compile(name, out.Text);
    EXPECT_EQ(run.Status, 0) << run.Output << "\n" << out.Text.substr(0, 20000);
  }

  const test::TTempDir Tmp{"bramol-fpc-"};
  // Members are initialised in declaration order, so Tmp must stay above Dir.
  const fs::path Dir = Tmp.Path;
};

std::string CalcGrammar() {
  return test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/examples/CALC.GRM");
}

TEST_F(FreePascal, CalcAsProgramAndUnit) {
  ExpectCompiles(CalcGrammar(), 0, "CALC");
  ExpectCompiles(CalcGrammar(), 1, "CALCU");
}

TEST_F(FreePascal, EveryExampleGrammar) {
  for (const auto& entry : fs::directory_iterator(std::string(BRAMOL_SOURCE_DIR) + "/examples")) {
    // The comparison is case-sensitive: a file ending in .grm is passed over.
    if (entry.path().extension() != ".GRM") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const std::string text = test::ReadFile(entry.path().string());
    ExpectCompiles(text, 0, name);
    // The U suffix keeps the unit's source and products from overwriting those of the program
    // compiled just before.
    ExpectCompiles(text, 1, name + "U");
  }
}

TEST_F(FreePascal, GrammarsOfEveryShape) {
  // In QuotesAndBraces the tokens are Pascal delimiters themselves: a quote ends a string, and }
  // or *) ends a comment, so source that copied them unescaped would not compile.
  const std::pair<const char*, std::string> grammars[] = {
      {"GroupsInGroups",
       "s = A { B [ C | D E ] [ F ] } [ G { H } ] [ I | J | K ] | { L | [ M | N ] } O ."},
      {"CaseInsideIf", "s = A { B | C | D } | E [ F | G | H ] ."},
      {"QuotesAndBraces",
       "''' = Quote.\n'}' = RBrace.\n'{' = LBrace.\n'*)' = StarParen.\n'*)}' = Odd.\n"
       "s = '{' { A ''' } '}' [ '*)' | '*)}' ] | '}' B ''' ."},
      {"LongSequence",
       "s = A B C D E F G H I J K L M N O P Q R S T U V W X Y Z AA BB CC DD EE FF."},
      {"Recursion", "s = A e.\ne = t { P t }.\nt = N | L e R."},
  };
  for (const auto& [name, grammar] : grammars) {
    SCOPED_TRACE(name);
    ExpectCompiles(grammar, 0, name);
    ExpectCompiles(grammar, 1, std::string(name) + "U");
  }
}

TEST_F(FreePascal, DeepChainOfRules) {
  std::string grammar;
  const int n = 30;
  for (int i = 0; i < n; ++i) {
    std::string name = "r";
    // Writes i in base 26, lowest digit first, which gives every rule its own name: 0 is r, 1 is
    // rb, 25 is rz and 26 is rab.
    for (int k = i; k; k /= 26) name += char('a' + k % 26);
    std::string next = "r";
    for (int k = i + 1; k; k /= 26) next += char('a' + k % 26);
    // Each rule calls the next one, and the last, rdb, ends in the symbol B, so no name is left
    // undefined.
    grammar += name + " = A " + (i + 1 < n ? next : "B") + " | C.\n";
  }
  ExpectCompiles(grammar, 0, "Chain");
}

TEST_F(FreePascal, ManySymbols) {
  std::string words;
  for (int i = 1; i <= 300; ++i) {
    std::string w = "K";
    // Spells i in decimal with letters for digits, lowest first: 10 becomes KAB and 300 becomes
    // KAAD. The leading K keeps the words apart from A, B, C, D and X.
    for (int n = i; n; n /= 10) w += char('A' + n % 10);
    words += " [ " + w + " ]";
  }
  // With the 300 words this makes 305 distinct symbols, more than the 256 elements a Free Pascal
  // set can hold.
  ExpectCompiles("s = { A | B | C } X" + words + " { D } .", 0, "Many");
}

// The CALC parser with a scanner over its first argument and an error printer that stops.
std::string CompletedCalc(std::string source) {
  const std::map<std::string, std::string> punct = {{"+", "SymbPlus"},   {"-", "SymbMinus"},
                                                    {"(", "SymbLParen"}, {")", "SymbRParen"},
                                                    {";", "SymbSemi"},   {":=", "SymbBecomes"}};
  // Every branch added below begins with else if, so the head has to end in an if statement that
  // is still open.
  std::string scanner = test::ArgumentScannerHead;
  for (const auto& [text, member] : punct)
    scanner += "  else if W = '" + text + "' then TypeSymbole := " + member + "\n";
  for (const char* key : {"BEGIN", "ELSE", "END", "IF", "PRINT", "THEN"})
    scanner += std::string("  else if W = '") + key + "' then TypeSymbole := Symb" + key + "\n";
  // These two branches must come last: the final else takes any word left over, so BEGIN would
  // become an identifier if it were tested later.
  scanner += "  else if W[1] in ['0'..'9'] then TypeSymbole := SymbNUMBER\n"
             "  else TypeSymbole := SymbIDENT;\nend;\n";
  return test::WithScanner(std::move(source), scanner);
}

TEST_F(FreePascal, CompletedParserAcceptsAndRejects) {
  const test::TGenerated out = test::Generate(CalcGrammar(), 0, "CALC");
  ASSERT_FALSE(out.Error) << out.Message;
  const TRun build = Compile("CALC", CompletedCalc(out.Text));
  ASSERT_EQ(build.Status, 0) << build.Output;
  // fpc names the executable after the source file, so CALC.pas yields CALC in the same directory.
  const std::string program = (Dir / "CALC").string();

  for (const char* sentence : {"BEGIN x := 1 END", "BEGIN PRINT ( a + 2 ) - b ; x := 3 END",
                               "BEGIN IF a THEN PRINT 1 ELSE IF b THEN x := 2 END",
                               "BEGIN PRINT 1 ; PRINT 2 ; PRINT ( ( 3 ) ) END"}) {
    // Quoting passes the whole sentence as one argument, blanks and parentheses included.
    const TRun run = RunShell(ShellQuote(program) + " " + ShellQuote(sentence));
    EXPECT_EQ(run.Status, 0) << sentence << "\n" << run.Output;
    EXPECT_EQ(run.Output, "") << sentence;
  }
  // Each sentence breaks at one point. In the second, 1 stands where := belongs; in the last, a
  // complete program is followed by one END too many.
  const std::pair<const char*, const char*> rejected[] = {
      {"x := 1", "error: BEGIN Expected"},
      {"BEGIN x 1 END", "error: := Expected"},
      {"BEGIN PRINT ( 1 END", "error: ) Expected"},
      {"BEGIN IF a PRINT 1 END", "error: THEN Expected"},
      {"BEGIN x := 1", "error: END Expected"},
      {"BEGIN x := 1 END END", "error: trailing symbols"},
  };
  for (const auto& [sentence, message] : rejected) {
    const TRun run = RunShell(ShellQuote(program) + " " + ShellQuote(sentence));
    EXPECT_NE(run.Status, 0) << sentence;
    EXPECT_NE(run.Output.find(message), std::string::npos) << sentence << "\n" << run.Output;
  }
}

} // namespace
} // namespace bramol
