// The complete form of the generated parser, compiled with Free Pascal as it stands: its scanner's
// convention, its error line, its main program and a unit's entry, on the worked example.

#include "FreePascalParser.h"
#include "generator/ScannerClasses.h"

#include <gtest/gtest.h>

namespace bramol {
namespace {

const std::string Calc = test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/examples/CALC.GRM");

// The classes are the first of each list that the grammar has, as it writes them (no other
// case); a grammar without one has none.
TEST(ScannerClasses, TheFirstOfEachListTheGrammarHas) {
  struct TCase {
    std::vector<std::string> KeyWords;
    const char *Ident, *Number, *String;
  };
  const TCase cases[] = {
      {{"BEGIN", "IDENT", "NUMBER"}, "IDENT", "NUMBER", ""},
      {{"NAME", "ID", "INT", "NUM", "CHAR", "STR"}, "ID", "NUM", "STR"},
      {{"IDENTIFIER", "INTEGER", "STRING", "IDENT"}, "IDENT", "INTEGER", "STRING"},
      {{"Ident", "number", "BEGIN"}, "", "", ""},
      {{}, "", "", ""},
  };
  for (const TCase& c : cases) {
    const TScannerClasses classes = ChooseScannerClasses(c.KeyWords);
    EXPECT_EQ(classes.Ident, c.Ident);
    EXPECT_EQ(classes.Number, c.Number);
    EXPECT_EQ(classes.String, c.String);
    EXPECT_EQ(classes.IsClass("BEGIN"), false);
    EXPECT_EQ(classes.IsClass(""), false);
  }
}

class CompleteParser : public test::FreePascalTest {};

TEST_F(CompleteParser, ReportsTheFirstErrorAtItsPlace) {
  ASSERT_TRUE(BuildCompleteParser(Calc, "CALC"));
  struct TCase {
    const char* Sample;
    const char* Error; // after "SAMPLE.TXT:"; "" when accepted
  };
  const TCase cases[] = {
      {"BEGIN x := 1; PRINT x END", ""},
      // key words compared without case, no blanks needed between tokens, line ends as blanks
      {"begin\r\n\tx:=(1+2)-y;\n  If x Then Print 3 else x := 4\nEnd\n", ""},
      // a terminal by its own name, a punctuation by its symbol name
      {"<BEGIN> <IDENT> <Becomes> <NUMBER> <Semi> PRINT <NUMBER> END", ""},
      {"BEGIN x := 1 PRINT x END", "1:14: error: END Expected"},
      {"BEGIN\n  x := 1;\n  PRINT := x\nEND", "3:9: error: NUMBER ou IDENT ou LParen attendu"},
      {"BEGIN x := 1 END END", "1:18: error: end of input expected"},
      {"BEGIN x := 1;", "1:14: error: IDENT ou PRINT ou IF attendu"},
      {"", "1:1: error: BEGIN Expected"},
      {"BEGIN x := 1 @ END", "1:14: error: unexpected character '@'"},
      {"BEGIN x := 1 \x82 END", "1:14: error: unexpected character byte 82h"},
      {"BEGIN x := 'a' END", "1:12: error: unexpected character '''"},
      // a longest punctuation first: ':' alone is none
      {"BEGIN x : = 1 END", "1:9: error: unexpected character ':'"},
      {"BEGIN <Colon> END", "1:7: error: unexpected character '<'"},
  };
  for (const TCase& c : cases) {
    const test::TCommandRun run = RunOnFile("CALC", c.Sample);
    if (*c.Error == 0) {
      EXPECT_EQ(run.Status, 0) << c.Sample << "\n" << run.Output;
      EXPECT_EQ(run.Output, "") << c.Sample;
    } else {
      EXPECT_EQ(run.Status, 1) << c.Sample;
      EXPECT_EQ(run.Output, std::string("SAMPLE.TXT:") + c.Error + "\n") << c.Sample;
    }
  }
}

TEST_F(CompleteParser, ReadsStandardInputAndRefusesAFileItCannotRead) {
  ASSERT_TRUE(BuildCompleteParser(Calc, "CALC"));
  const std::string calc = test::ShellQuote((Dir / "CALC").string());
  EXPECT_EQ(test::RunShell("printf 'BEGIN PRINT 1 END' | " + calc).Status, 0);
  const test::TCommandRun bad = test::RunShell("printf 'BEGIN PRINT END' | " + calc);
  EXPECT_EQ(bad.Status, 1);
  EXPECT_EQ(bad.Output, "stdin:1:13: error: NUMBER ou IDENT ou LParen attendu\n");
  const test::TCommandRun missing = test::RunShell(calc + " /nonexistent/X.TXT");
  EXPECT_EQ(missing.Status, 2);
  EXPECT_EQ(missing.Output, "/nonexistent/X.TXT: error: cannot read the file\n");
}

// Strings, numbers and identifiers by the classes the grammar has, and a word that is no key word
// where it has no identifier class.
TEST_F(CompleteParser, TokenClassesAreTheGrammarsOwn) {
  const std::string grammar = "',' = Comma.\n'..' = Dots.\n"
                              "s = { item } END .\nitem = STR | INT '..' INT | ',' .";
  ASSERT_TRUE(BuildCompleteParser(grammar, "CLS"));
  EXPECT_EQ(RunOnFile("CLS", "'a b' \"c\" 1..20 , end").Output, "");
  EXPECT_EQ(RunOnFile("CLS", "'open\n'").Output, "SAMPLE.TXT:1:1: error: unterminated string\n");
  EXPECT_EQ(RunOnFile("CLS", "1 .. x").Output,
            "SAMPLE.TXT:1:6: error: unknown word x (the grammar has no identifier class)\n");
}

// A unit exports ParseFile: the outcome of a parse of a file, with the error on standard error.
TEST_F(CompleteParser, AUnitParsesAFileForItsCaller) {
  const test::TGenerated unit = test::Generate(Calc, 1, "CALC", true);
  ASSERT_FALSE(unit.Error) << unit.Message;
  // Free Pascal looks for a unit under its name in lower case
  std::ofstream(Dir / "calc.pas", std::ios::binary) << unit.Text;
  const test::TCommandRun run = CompileAsItStands(
      "USE", "program Use;\nuses Calc;\nbegin\n  Writeln(ParseFile('GOOD.TXT'));\n"
             "  Writeln(ParseFile('BAD.TXT'));\n  Writeln(ParseFile('GOOD.TXT'));\n"
             "  Writeln(ParseFile('NONE.TXT'));\nend.\n");
  ASSERT_EQ(run.Status, 0) << run.Output << unit.Text;
  std::ofstream(Dir / "GOOD.TXT") << "BEGIN x := 1 END";
  std::ofstream(Dir / "BAD.TXT") << "BEGIN x := 1 x END";
  // The unit uses Crt, which takes standard error to the screen as well: the error lines come
  // with the program's own, each once.
  const test::TCommandRun use =
      test::RunShell("cd " + test::ShellQuote(Dir.string()) + " && ./USE");
  EXPECT_EQ(use.Status, 0);
  std::string outcomes, errors;
  for (const std::string& line : test::Lines(use.Output))
    (line.find(": error: ") != std::string::npos ? errors : outcomes) += line + "\n";
  EXPECT_EQ(outcomes, "TRUE\nFALSE\nTRUE\nFALSE\n");
  EXPECT_EQ(errors, "BAD.TXT:1:14: error: END Expected\nNONE.TXT: error: cannot read the file\n");
}

} // namespace
} // namespace bramol
