/*
 * Runs NextSymbol over short literal grammars and checks the symbols it delivers, the errors it
 * raises and where it leaves the reader. The table cases go through Scan, which flattens a whole
 * run into one string, and each is scanned twice, once from the whole text and once character by
 * character. The single tests step a reader by hand to look at fields that string leaves out.
 * Errors arrive in the shared generation state, not in the reader, so every run starts by
 * resetting it.
 */
#include "../support/GrammarFixture.h"

#include <gtest/gtest.h>

namespace bramol {
namespace {

using test::Dos;

// A reader at the start of doc's text.
TGrammarReader ReaderOver(const TTextGrammar& doc) {
  TGrammarReader r;
  // The reader keeps a pointer, so the document must outlive it.
  r.Document = &doc;
  r.Length = doc.BufLen();
  return r;
}

// A text held in a document that hands out no whole text: the scanner reads it by BufChar, as it
// reads the buffer of an editor.
class TPiecewiseGrammar : public TTextGrammar {
public:
  using TTextGrammar::TTextGrammar;
  std::string_view WholeText() const override { return {}; }
};

// Every symbol of a text as "Text/IsMeta/IsTerminal", then "!message" at an error; the scan
// ends when no new symbol comes.
std::string Scan(const std::string& text, int limit = 50, bool piecewise = false) {
  // GenError persists between scans; left set by an earlier case, it would end this scan at its
  // first symbol.
  ResetGenerationState();
  const TTextGrammar whole(text, "T.GRM");
  const TPiecewiseGrammar pieces(text, "T.GRM");
  const TTextGrammar& doc = piecewise ? pieces : whole;
  TGrammarReader r = ReaderOver(doc);
  std::string out;
  // The limit ends a scan that never reports NoNewSymbol; the longest table case gives six
  // symbols, well below 50.
  for (int i = 0; i < limit; ++i) {
    NextSymbol(r);
    // Tested before the symbol is appended, so a failing symbol shows only as its message: "abc1"
    // gives "abc/0/0", then the error for 1.
    if (GenState().GenError)
      return out + (out.empty() ? "!" : " !") + GenState().GenErrorText.str();
    if (r.NoNewSymbol) break;
    if (!out.empty()) out += ' ';
    out += r.Text.str() + "/" + std::to_string(r.IsMeta) + "/" + std::to_string(r.IsTerminal);
  }
  return out;
}

struct ScanCase {
  const char* Name;
  std::string Text;
  std::string Expected;
};
// Cases are shown by their names in test listings.
void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << c.Name;
}

class ScannerCases : public testing::TestWithParam<ScanCase> {};

TEST_P(ScannerCases, DeliversSymbols) {
  EXPECT_EQ(Scan(GetParam().Text), GetParam().Expected);
  EXPECT_EQ(Scan(GetParam().Text, 50, true), GetParam().Expected) << "read by BufChar";
}

const std::string L80(80, 'x');
const std::string L81(81, 'x');

// The quotes do not count towards the limit of 80: String80 is 82 bytes long and passes. A full
// stop comes out as % with both flags set, while a quoted one stays a plain terminal.
INSTANTIATE_TEST_SUITE_P(
    Lexical, ScannerCases,
    testing::Values(ScanCase{"UnderscoreContinues", "abc_def", "abc_def/0/0"},
                    ScanCase{"DigitEndsIdentifier", "abc1", "abc/0/0 !>1< is not a metasymbol"},
                    ScanCase{"UnderscoreCannotBegin", "_x", "!>_< is not a metasymbol"},
                    ScanCase{"Identifier80", L80, L80 + "/0/0"},
                    ScanCase{"Identifier81", L81, "!Symbol too long"},
                    ScanCase{"String80", "'" + L80 + "'", L80 + "/0/1"},
                    ScanCase{"String81", "'" + L81 + "'", "!String Symbol too long"},
                    ScanCase{"AccentedLowerIsNonterminal", "\x82t", "\x82t/0/0"},
                    ScanCase{"AccentedCapitalIsNonterminal", "\x90t", "\x90t/0/0"},
                    ScanCase{"CapitalIsTerminal", "Et", "Et/0/1"},
                    ScanCase{"ThreeQuotesAreAQuote", "''' x", "'/0/1 x/0/0"},
                    ScanCase{"TwoQuotesOpenAString", "'' x' y", "' x/0/1 y/0/0"},
                    ScanCase{"AtSignInString", "'a@b'", "a@b/0/1"},
                    ScanCase{"CommentAcrossLines", Dos("a @ note\nmore @ b"), "a/0/0 b/0/0"},
                    ScanCase{"EmptyComment", "a @@ b", "a/0/0 b/0/0"},
                    ScanCase{"OpenCommentRunsToEnd", "a @ open b", "a/0/0"},
                    ScanCase{"FullStopIsEndMark", "a.", "a/0/0 %/1/1"},
                    ScanCase{"QuotedFullStop", "'.'", "./0/1"},
                    ScanCase{"QuotedEquals", "'='", "=/0/1"},
                    ScanCase{"Metasymbols", "= | [ ] { } ", "=/1/1 |/1/1 [/1/1 ]/1/1 {/1/1 }/1/1"},
                    ScanCase{"BareLineFeed", "a\nb", "a/0/0 !>\n< is not a metasymbol"},
                    ScanCase{"AfterCrAnythingIsSkipped", "a\r1b", "a/0/0 b/0/0"},
                    ScanCase{"FormFeed", "a\fb", "a/0/0 !>\f< is not a metasymbol"},
                    ScanCase{"CtrlZ", "a\x1A", "a/0/0 !>\x1A< is not a metasymbol"},
                    ScanCase{"StringRunsToEnd", "'abc", "abc/0/1"}, ScanCase{"EmptyText", "", ""},
                    ScanCase{"OnlyBlanksAndComments", Dos(" \t@c@\n  @x@ "), ""}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

TEST(Scanner, LastOneCharacterSymbolIsDeliveredAgain) {
  ResetGenerationState();
  TTextGrammar doc("a.", "T.GRM");
  TGrammarReader r = ReaderOver(doc);
  NextSymbol(r);
  NextSymbol(r);
  EXPECT_EQ(r.Text, "%");
  EXPECT_FALSE(r.NoNewSymbol);
  // Pos stays on the full stop at offset 1, so neither Text nor Pos tells a repeat from a new
  // symbol; only NoNewSymbol does.
  for (int i = 0; i < 3; ++i) {
    NextSymbol(r);
    EXPECT_EQ(r.Text, "%");
    EXPECT_EQ(r.Pos, 1u);
    EXPECT_TRUE(r.NoNewSymbol);
  }
}

TEST(Scanner, AtTheEndThePreviousSymbolStays) {
  ResetGenerationState();
  TTextGrammar doc("abc  ", "T.GRM");
  TGrammarReader r = ReaderOver(doc);
  NextSymbol(r);
  // This call passes the two trailing blanks and finds nothing to put in place of abc.
  NextSymbol(r);
  EXPECT_TRUE(r.NoNewSymbol);
  EXPECT_EQ(r.Text, "abc");
  EXPECT_EQ(r.IsTerminal, 0);
}

TEST(Scanner, ErrorsLeaveTheStateTheyDescribe) {
  ResetGenerationState();
  TTextGrammar doc("ok " + L81 + " x", "T.GRM");
  TGrammarReader r = ReaderOver(doc);
  NextSymbol(r);
  NextSymbol(r);
  EXPECT_EQ(GenState().GenErrorText, "Symbol too long");
  EXPECT_EQ(r.Text, "ok");            // the previous symbol stays
  EXPECT_EQ(r.Pos, 3u + 81u);         // after the long identifier
  EXPECT_EQ(GenState().ErrorPos, 3u); // where it began

  // The first half leaves its error set, which must not be taken for the second half's.
  ResetGenerationState();
  TTextGrammar doc2("a 1", "T.GRM");
  r = ReaderOver(doc2);
  NextSymbol(r);
  NextSymbol(r);
  // Unlike an overlong identifier, a bad character does replace the previous symbol, and it is
  // flagged as a metasymbol although it is none.
  EXPECT_EQ(r.Text, "1");
  EXPECT_EQ(r.IsMeta, 1);
}

} // namespace
} // namespace bramol
