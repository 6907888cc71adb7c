// The sample scanner, by a table of texts and the tokens they give.

#include "sample/SampleScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bramol {
namespace {

TSampleVocabulary CalcLike(std::vector<std::string> KeyWords) {
  TSampleVocabulary v;
  v.Punctuation = {{"+", "Plus"}, {":", "Colon"}, {":=", "Becomes"}, {";", "Semi"}, {"<", "Less"}};
  v.KeyWords = std::move(KeyWords);
  v.SetClasses();
  return v;
}

// The tokens as "SYMBOL text@line:col", the end of input as "$@line:col".
std::string Shown(const TSampleScan& scan) {
  if (scan.Failed) return "error " + scan.Error;
  std::string out;
  for (const TSampleToken& t : scan.Tokens) {
    if (!out.empty()) out += ' ';
    out += t.AtEnd() ? std::string("$") : t.Symbol + " " + t.Text;
    out += "@" + std::to_string(t.Line) + ":" + std::to_string(t.Column);
  }
  return out;
}

TEST(SampleScannerTest, ClassesAreTheFirstOfTheirNamesTheGrammarUses) {
  struct TCase {
    std::vector<std::string> KeyWords;
    std::string Ident, Number, String;
  };
  const std::vector<TCase> cases = {
      {{"IDENT", "NUMBER", "STRING"}, "IDENT", "NUMBER", "STRING"},
      {{"NAME", "ID", "INT", "NUM", "CHAR", "STR"}, "ID", "NUM", "STR"},
      {{"IDENTIFIER", "INTEGER", "CHAR"}, "IDENTIFIER", "INTEGER", "CHAR"},
      {{"BEGIN", "END"}, "", "", ""},
  };
  for (const TCase& c : cases) {
    const TSampleVocabulary v = CalcLike(c.KeyWords);
    EXPECT_EQ(v.IdentClass, c.Ident);
    EXPECT_EQ(v.NumberClass, c.Number);
    EXPECT_EQ(v.StringClass, c.String);
  }
}

TEST(SampleScannerTest, CutsTextsIntoTokens) {
  const TSampleVocabulary full = CalcLike({"BEGIN", "END", "IDENT", "NUMBER", "STRING", "NAME"});
  const TSampleVocabulary words = CalcLike({"BEGIN", "END"});
  struct TCase {
    const TSampleVocabulary& Vocabulary;
    std::string Text, Tokens;
  };
  const std::vector<TCase> cases = {
      {full, "", "$@1:1"},
      {full, "BEGIN x := 1 ; END",
       "BEGIN BEGIN@1:1 IDENT x@1:7 Becomes :=@1:9 NUMBER 1@1:12 "
       "Semi ;@1:14 END END@1:16 $@1:19"},
      // no blanks needed; punctuation longest first
      {full, "x:=1;x:y",
       "IDENT x@1:1 Becomes :=@1:2 NUMBER 1@1:4 Semi ;@1:5 IDENT x@1:6 "
       "Colon :@1:7 IDENT y@1:8 $@1:9"},
      // key words without case; the other class names are key words; identifiers with _ and digits
      {full, "begin Begin name _a1 End9",
       "BEGIN begin@1:1 BEGIN Begin@1:7 NAME name@1:13 "
       "IDENT _a1@1:18 IDENT End9@1:22 $@1:26"},
      // strings of both quotes; numbers are digits
      {full, "'a b' \"c\" 12x",
       "STRING 'a b'@1:1 STRING \"c\"@1:7 NUMBER 12@1:11 IDENT x@1:13 "
       "$@1:14"},
      // lines and tabs; columns in bytes
      {full, "BEGIN\n\tx\r\n  END", "BEGIN BEGIN@1:1 IDENT x@2:2 END END@3:3 $@3:6"},
      // a terminal by its own name, the punctuation's by its symbol name
      {full, "<IDENT> <NUMBER><Semi> <END> < x",
       "IDENT <IDENT>@1:1 NUMBER <NUMBER>@1:9 "
       "Semi <Semi>@1:17 END <END>@1:24 Less <@1:30 "
       "IDENT x@1:32 $@1:33"},
      {full, "x @ y", "error 1:3: unexpected character '@'"},
      {full, "x\n 'ab", "error 2:2: unterminated string"},
      {words, "BEGIN x END", "error 1:7: unknown word x (the grammar has no identifier class)"},
      {words, "BEGIN 1", "error 1:7: unexpected character '1'"},
      {words, "BEGIN \x01", "error 1:7: unexpected character byte 01h"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Shown(ScanSample(c.Text, c.Vocabulary)), c.Tokens) << c.Text;
}

TEST(SampleScannerTest, AHugeSampleStopsAtItsTokenLimit) {
  const TSampleVocabulary v = CalcLike({"IDENT"});
  std::string text;
  for (int i = 0; i < 100; ++i) text += "x ";
  const TSampleScan scan = ScanSample(text, v, 50);
  EXPECT_TRUE(scan.Failed);
  EXPECT_EQ(scan.Error, "1:101: the sample has more than 50 tokens");
}

} // namespace
} // namespace bramol
