/*
 * Parses short grammar texts and checks what the parser leaves behind: the graph of rule nodes,
 * the punctuation and key word tables, and the error flag, text and position. Build resets the
 * shared generation state, parses, and hands back the document; the tests then read the nodes and
 * errors through GenState() and the tables through the document. The document has to be held in a
 * local while the nodes are examined, and a further build replaces the state that earlier checks
 * relied on.
 */
#include "../support/GrammarFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace bramol {
namespace {

using test::Dos;

// Builds the text in a document of its own, which the generation state refers to while it lives.
[[nodiscard]] std::unique_ptr<TTextGrammar> Build(const std::string& text) {
  // The state is global to the test program, so without this a test would start from whatever the
  // previous one left.
  ResetGenerationState();
  auto doc = std::make_unique<TTextGrammar>(text, "T.GRM");
  BuildGrammar(*doc);
  return doc;
}

// All nodes reachable from RuleList, in the order they were made (pre-order of the walk is
// not creation order, so the test numbers them by source position).
std::vector<const TRuleNode*> Nodes() {
  // Walks with a stack of its own and keeps no record of visited nodes: a node reached by two
  // paths would be listed twice, and a cycle would never end.
  std::vector<const TRuleNode*> nodes;
  std::vector<const TRuleNode*> pending{GenState().RuleList};
  while (!pending.empty()) {
    const TRuleNode* n = pending.back();
    pending.pop_back();
    // Alt and Next are pushed unchecked, so null links are dropped here; an empty RuleList gives
    // an empty result the same way.
    if (!n) continue;
    nodes.push_back(n);
    pending.push_back(n->Alt);
    pending.push_back(n->Next);
  }
  std::sort(nodes.begin(), nodes.end(), [](auto a, auto b) { return a->SourcePos < b->SourcePos; });
  return nodes;
}

TEST(Parser, BuildsTheWorkedExampleTree) {
  const auto doc = Build(Dos("@ sums of terms @\n'+' = Plus.\nsum = term { '+' term }.\n"
                                "term = NUMBER | NAME [ INDEX ].\n"));
  ASSERT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
  const std::vector<const TRuleNode*> nodes = Nodes();
  std::map<const TRuleNode*, int> number;
  // Numbers start at 1 so that 0 can stand for a null link in the table below.
  for (std::size_t i = 0; i < nodes.size(); ++i) number[nodes[i]] = static_cast<int>(i + 1);
  auto no = [&](const TRuleNode* n) { return n ? number.at(n) : 0; };

  // Next and Alt hold row numbers, counted from 1. The row of sum has Next 2, the first symbol of
  // its body, and Alt 7, the next rule; NUMBER has Alt 9, its alternative NAME. So Alt links rules
  // at the top level and alternatives inside a body.
  struct Row {
    const char* Name;
    int IsRule, IsMeta, IsTerminal, Next, Alt;
  };
  const Row rows[] = {
      {"sum", 1, 0, 0, 2, 7},  {"term", 0, 0, 0, 3, 0},   {"{", 0, 1, 1, 4, 0},
      {"+", 0, 0, 1, 5, 0},    {"term", 0, 0, 0, 6, 0},   {"}", 0, 1, 1, 0, 0},
      {"term", 1, 0, 0, 8, 0}, {"NUMBER", 0, 0, 1, 0, 9}, {"NAME", 0, 0, 1, 10, 0},
      {"[", 0, 1, 1, 11, 0},   {"INDEX", 0, 0, 1, 12, 0}, {"]", 0, 1, 1, 0, 0},
  };
  // Must stop the test on a mismatch, since the loop indexes rows by the node count.
  ASSERT_EQ(nodes.size(), std::size(rows));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const TRuleNode* n = nodes[i];
    EXPECT_EQ(n->Name, rows[i].Name);
    EXPECT_EQ(n->IsRule, rows[i].IsRule);
    EXPECT_EQ(n->IsMeta, rows[i].IsMeta);
    EXPECT_EQ(n->IsTerminal, rows[i].IsTerminal);
    EXPECT_EQ(no(n->Next), rows[i].Next);
    EXPECT_EQ(no(n->Alt), rows[i].Alt);
    EXPECT_EQ(n->Written, 0);
    EXPECT_EQ(n->Expanded, 0);
  }
  EXPECT_EQ(GenState().RuleList, nodes[0]);
  ASSERT_EQ(doc->PunctTable->Count(), 1);
  EXPECT_EQ(doc->PunctTable->At(0)->Punct, "+");
  EXPECT_EQ(doc->PunctTable->At(0)->Name, "Plus");
  // NUMBER, NAME and INDEX are terminals in the tree, yet parsing alone puts nothing in the key
  // word table.
  EXPECT_EQ(doc->KeyWordTable->Count(), 0);
  EXPECT_EQ(GenState().CurrentGrammar, doc.get());
}

struct ErrorCase {
  const char* Name;
  std::string Text;
  std::string Message; // empty: no error
  unsigned Line = 0, Column = 0;
};
// Cases are shown by their names in test listings.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.Name;
}

class ParserErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ParserErrors, StopWithTheirMessage) {
  const auto doc = Build(Dos(GetParam().Text));
  EXPECT_EQ(GenState().GenErrorText.str(), GetParam().Message);
  EXPECT_EQ(GenState().GenError, GetParam().Message.empty() ? 0 : 1);
  // ErrorPos is an offset into the text, turned into line and column for comparison. In "a = [ b
  // ." the full stop met inside the group is the ninth character, hence 1, 9; in "a = b c", seven
  // characters long, the error lies one past the end, at column 8.
  if (GetParam().Line) {
    const TLineColumn at = LineColumnOf(*doc, GenState().ErrorPos);
    EXPECT_EQ(at.Line, GetParam().Line);
    EXPECT_EQ(at.Column, GetParam().Column);
  }
}

// Each name becomes part of a test name, so it must be unique and hold only letters and digits. In
// LexicalErrorInBodyStands the unclosed bracket after the 81-letter symbol does not replace the
// first message.
INSTANTIATE_TEST_SUITE_P(
    Definitions, ParserErrors,
    testing::Values(
        ErrorCase{"EmptyBody", "a = .", "Invalid metasymbol. [ or { expected", 1, 5},
        ErrorCase{"EmptyFirstAlternative", "a = | b.", "Invalid metasymbol. [ or { expected"},
        ErrorCase{"EmptyLastAlternative", "a = b | .", "Invalid metasymbol. [ or { expected"},
        ErrorCase{"EmptyGroup", "a = [ ] .", "Invalid metasymbol. [ or { expected"},
        ErrorCase{"StrayEquals", "a = b = c.", "Invalid metasymbol. [ or { expected"},
        ErrorCase{"TwoNames", "a b = c.", "= expected", 1, 3},
        ErrorCase{"PunctuationWithoutEquals", "'+' Plus.", "'=' expected after ponctuation"},
        ErrorCase{"GroupCutByEndMark", "a = [ b .", "] or } expected instead of %", 1, 9},
        ErrorCase{"OtherClosingBracket", "a = [ b } .", "] or } expected instead of }", 1, 9},
        ErrorCase{"OtherClosingBrace", "a = { b ] .", "] or } expected instead of ]"},
        ErrorCase{"CloserOutsideGroup", "a = b ] .", ". expected instead of ]", 1, 7},
        ErrorCase{"TextEndsInsideRule", "a = b c", ". expected at end of text", 1, 8},
        ErrorCase{"TextEndsAfterGroup", "a = [ b ]", ". expected at end of text"},
        ErrorCase{"TextEndsOnOpener", "a = [", ". expected at end of text"},
        ErrorCase{"TextEndsOnBar", "a = b |", ". expected at end of text"},
        ErrorCase{"TextEndsInString", "a = 'b", ". expected at end of text"},
        ErrorCase{"LexicalErrorFirst", "1 = x.", ">1< is not a metasymbol", 1, 1},
        ErrorCase{"LexicalErrorInBodyStands", "a = b " + std::string(81, 'c') + " [ .",
                  "Symbol too long", 1, 7},
        ErrorCase{"SkippedSymbolAfterName", "'+' = Plus Minus.\nb = c.\n",
                  "'=' expected after ponctuation", 2, 1},
        ErrorCase{"LoneIdentifierAfterLastRuleWithLineEnd", "a = b.\nx\n", "= expected"},
        ErrorCase{"LoneIdentifierAtEnd", "a = b.\nx", ""},
        ErrorCase{"LoneCharacterPlusOneAtEnd", "a = b.\n| ", ""},
        ErrorCase{"LastCharacterIsFullStop", "a = b.", ""},
        ErrorCase{"QuotedEqualsAccepted", "a '=' b.", ""}, ErrorCase{"Empty", "", ""},
        ErrorCase{"OnlyComments", "@ a @\n  @ b @\n", ""}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

// Following Next passes through the first alternative only: c leads on to the closing bracket,
// while d hangs from c by Alt and ends with a null Next.
TEST(Parser, NestedGroupsChainThroughTheirClosers) {
  const auto doc = Build(Dos("a = { b [ c | d ] } e .\n"));
  ASSERT_EQ(GenState().GenError, 0);
  std::string chain;
  for (const TRuleNode* n = GenState().RuleList; n; n = n->Next) chain += n->Name.str() + " ";
  EXPECT_EQ(chain, "a { b [ c ] } e ");
  // Four steps from the rule node a: {, b, [, c.
  const TRuleNode* c = GenState().RuleList->Next->Next->Next->Next;
  ASSERT_EQ(c->Name, "c");
  ASSERT_NE(c->Alt, nullptr);
  EXPECT_EQ(c->Alt->Name, "d");
  EXPECT_EQ(c->Alt->Next, nullptr);
}

TEST(Parser, CodePage437BytesBesideTheMetasymbols) {
  // Letters 130..151 (é, à, ü, ...) before and after every metasymbol are letters, whatever the
  // sign of a char; other bytes above 127 (│, ·) are no metasymbol.
  const auto doc = Build(Dos("r\x82 = { \x85x | K\x97 } [ \x8a ] \x82 .\n\x82 = K\x85 .\n"));
  ASSERT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
  std::string chain;
  for (const TRuleNode* n = GenState().RuleList; n; n = n->Next) chain += n->Name.str() + " ";
  EXPECT_EQ(chain, "r\x82 { \x85x } [ \x8a ] \x82 ");
  // Two steps from the rule node: the opening brace, then the first symbol in it.
  const TRuleNode* first = GenState().RuleList->Next->Next;
  ASSERT_NE(first->Alt, nullptr);
  EXPECT_EQ(first->Alt->Name, "K\x97");
  for (const char* text : {"s = A \xb3 B .\n", "s = { A \xfa } .\n", "s = [ A ] \xb3\n"}) {
    // This build resets the shared state, so the checks on the first text have to come before the
    // loop.
    const auto badDoc = Build(Dos(text));
    EXPECT_EQ(GenState().GenErrorText.str(),
              std::string(">") +
                  static_cast<char>(text[std::string(text).find_first_of("\xb3\xfa")]) +
                  "< is not a metasymbol")
        << text;
  }
}

// The closer follows b, not c, although c stands next to it in the text; a walker that takes the
// second alternative finds a null Next and must get to the closer another way.
TEST(Parser, OptionalGroupShape) {
  const auto doc = Build("a = [ b | c ] d .");
  const TRuleNode* open = GenState().RuleList->Next;
  ASSERT_EQ(open->Name, "[");
  const TRuleNode* b = open->Next;
  EXPECT_EQ(b->Name, "b");
  EXPECT_EQ(b->Alt->Name, "c");
  EXPECT_EQ(b->Alt->Next, nullptr);
  EXPECT_EQ(b->Next->Name, "]");
  EXPECT_EQ(b->Next->Next->Name, "d");
}

TEST(Parser, DefinitionKinds) {
  const auto doc = Build(Dos("'begin' = b.\n'+' = Plus.\n'+' = Add.\nTerm = X.\n"));
  ASSERT_EQ(GenState().GenError, 0);
  const TRuleNode* first = GenState().RuleList;
  EXPECT_EQ(first->Name, "begin"); // a string beginning with a letter names a rule
  EXPECT_EQ(first->IsTerminal, 1);
  // The two punctuation definitions between the rules leave no node in the Alt chain.
  EXPECT_EQ(first->Alt->Name, "Term");
  EXPECT_EQ(first->Alt->IsTerminal, 1);
  // Defining '+' twice is no error: both entries stay, in source order.
  ASSERT_EQ(doc->PunctTable->Count(), 2);
  EXPECT_EQ(doc->PunctTable->At(0)->Name, "Plus");
  EXPECT_EQ(doc->PunctTable->At(1)->Name, "Add");
}

// The group in s is never closed, so the build stops at that full stop. Rule s is already linked
// behind r with its body begun, and the definition of ';' after it never reaches the table, which
// keeps its single entry.
TEST(Parser, AFailedBuildKeepsWhatWasRead) {
  const auto doc = Build(Dos("'+' = Plus.\nr = A.\ns = B [ C .\n';' = Semi.\n"));
  EXPECT_EQ(GenState().GenError, 1);
  const TRuleNode* r = GenState().RuleList;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Name, "r");
  ASSERT_NE(r->Alt, nullptr);
  EXPECT_EQ(r->Alt->Name, "s");
  EXPECT_EQ(r->Alt->Next->Name, "B");
  EXPECT_EQ(doc->PunctTable->Count(), 1);
  EXPECT_EQ(doc->KeyWordTable->Count(), 0);
}

TEST(Parser, EachBuildStartsAfresh) {
  TTextGrammar doc(Dos("'+' = Plus.\na = b.\n"), "T.GRM");
  // Reset once only: the second BuildGrammar has to clear the earlier results itself.
  ResetGenerationState();
  BuildGrammar(doc);
  const auto table = doc.PunctTable;
  // A key word added by hand and a changed Written mark the old results, so anything carried over
  // into the second build shows in the checks below.
  AddKeyWord(doc, "X");
  GenState().RuleList->Written = 1;
  doc.SetText("c = D.");
  BuildGrammar(doc);
  EXPECT_EQ(doc.PunctTable, table); // the same table, emptied and filled again
  EXPECT_EQ(doc.PunctTable->Count(), 0);
  EXPECT_EQ(doc.KeyWordTable->Count(), 0);
  EXPECT_EQ(GenState().RuleList->Name, "c");
  EXPECT_EQ(GenState().RuleList->Written, 0);
}

} // namespace
} // namespace bramol
