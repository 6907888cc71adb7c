// The grammar checks: each kind of warning with its place, none for sound grammars, and the
// pipeline hands them over without changing a byte of what it writes.

#include "../support/GrammarFixture.h"

#include <gtest/gtest.h>

#include "generator/GrammarChecks.h"
#include "generator/Pipeline.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace bramol {
namespace {

namespace fs = std::filesystem;

// Runs the grammar checks on small grammar texts and compares the warnings, wording and place,
// with what is expected. Check resets the global generation state, builds the grammar and passes
// the resulting rule list to CheckGrammar; Warnings turns the result into strings that tests
// compare as whole lists, so an extra warning fails them just as a missing one does. The reset has
// to come before the build, because the error and the rule list are read from that shared state.
// Later tests cover sound grammars, very deep and long ones, and the whole pipeline.
std::vector<TGrammarWarning> Check(TTextGrammar& doc, const std::string& name, bool unit) {
  ResetGenerationState();
  BuildGrammar(doc);
  EXPECT_EQ(GenState().GenError, 0) << GenState().GenErrorText.str();
  return CheckGrammar(doc, GenState().RuleList, {name, unit});
}

// "LINE:COLUMN: TEXT" (or ": TEXT" without a place) for each warning, in order.
std::vector<std::string> Warnings(const std::string& grammar, const std::string& name = "T",
                                  bool unit = false) {
  // The name serves twice, as the grammar's file name and as the program name that is checked, so
  // the default T must itself draw no warning.
  TTextGrammar doc(test::Dos(grammar), name + ".GRM");
  std::vector<std::string> out;
  for (const TGrammarWarning& w : Check(doc, name, unit)) {
    // A warning about the program name concerns the file name and has no place in the text, so it
    // must not reach LineColumnOf.
    if (w.Pos == NoSourcePos) {
      out.push_back(": " + w.Text);
      continue;
    }
    const TLineColumn at = LineColumnOf(doc, w.Pos);
    out.push_back(std::to_string(at.Line) + ":" + std::to_string(at.Column) + ": " + w.Text);
  }
  return out;
}

// One grammar with a single flaw. Name becomes part of the test's name, so it has to be unique and
// made of letters, digits or underscores, as GoogleTest demands.
struct TCase {
  const char* Name;
  const char* Grammar;
  const char* Warning; // the one warning expected
};

class OneWarning : public testing::TestWithParam<TCase> {};

TEST_P(OneWarning, ItsTextAndPlace) {
  const TCase& c = GetParam();
  // The whole list is compared, so the rest of each grammar has to be sound: a second warning
  // fails the case too.
  EXPECT_EQ(Warnings(c.Grammar), std::vector<std::string>{c.Warning});
}

// Lines and columns count from 1. A group conflict is placed at the opening bracket: in "s = [ X ]
// X ." that is column 5. A conflict between alternatives is placed at the later one: in "s = a | b
// ." that is b, column 9. With two alternatives the text says the second is never taken; with
// three, as in "s = A | B | t .", it speaks of a duplicate case label. Where a group ends its
// rule, what follows it comes from the rule's users, so the X after a in "s = a X ." conflicts
// with the group inside a.
const TCase Cases[] = {
    // LL(1) conflicts
    {"OptionalGroupAlsoFollowed", "s = [ X ] X .",
     "1:5: LL(1) conflict in rule s: X can begin the optional group and follow it, so the "
     "group is always taken on X"},
    {"RepeatedGroupAlsoFollowed", "s = A { X }\n  X .",
     "1:7: LL(1) conflict in rule s: X can begin the repeated group and follow it, so the loop "
     "always takes X"},
    {"GroupFollowedThroughTheRuleEnd", "s = a X .\na = A [ X ] .",
     "2:7: LL(1) conflict in rule a: X can begin the optional group and follow it, so the "
     "group is always taken on X"},
    {"GroupFollowedThroughAnEmptyRest", "s = [ X ] [ Y ] X .",
     "1:5: LL(1) conflict in rule s: X can begin the optional group and follow it, so the "
     "group is always taken on X"},
    {"InnerLoopTakesTheOuterSeparator", "s = A { ',' t } .\nt = B { ',' C } .\n',' = Comma.",
     "2:7: LL(1) conflict in rule t: ',' can begin the repeated group and follow it, so the "
     "loop always takes ','"},
    {"ElseOfAnotherGroup", "s = A t [ ELSE B ] .\nt = IF [ ELSE C ] .",
     "2:8: LL(1) conflict in rule t: ELSE can begin the optional group and follow it, so the "
     "group is always taken on ELSE"},
    {"TwoAlternativesThroughRules", "s = a | b .\na = X Y .\nb = X Z .",
     "1:9: LL(1) conflict in rule s: X begins both alternatives, so the second is never taken "
     "on X"},
    {"DuplicateCaseLabel", "s = A | B | t .\nt = C | A .",
     "1:13: LL(1) conflict in rule s: A begins two alternatives, a duplicate case label"},
    {"ConflictInsideAGroup", "s = { A B | A C } D .",
     "1:13: LL(1) conflict in rule s: A begins both alternatives, so the second is never "
     "taken on A"},
    {"AlternativeBeginningWithAnEmptyGroup", "s = [ A ] B | B C .",
     "1:15: LL(1) conflict in rule s: B begins both alternatives, so the second is never taken "
     "on B"},
    {"PunctuationNamedAlike", "':=' = Becomes.\ns = ':' A ':=' B .",
     "2:5: Terminal ':' takes the symbol SymbBecomes of ':=', which contains it: define ':' "
     "before it"},
    {"EmptyAlternativeOfARule", "s = a X .\na = [ A ] | B .",
     "2:5: Alternative of rule a can be empty: the parser chooses alternatives by their first "
     "symbols and reports an error where it should take none"},
    {"LeftRecursionThroughRules", "s = A a .\na = b C .\nb = a D .",
     "2:1: Left recursion in rule a: its procedure calls itself again before it reads a "
     "symbol"},
    // names that clash in Pascal
    {"ProceduresDifferingInCase", "s = expr exPr .\nexpr = A .\nexPr = B .",
     "3:1: Rule exPr gives the procedure ProcessExPr, like Rule expr: Pascal ignores case"},
    {"KeyWordLikeAPunctuation", "'+' = Plus.\ns = PLUS '+' .",
     "2:5: Key word PLUS gives the symbol SymbPLUS, like Ponctuation '+': Pascal ignores case"},
    {"KeyWordsDifferingInCase", "s = 'Begin' BEGIN .",
     "1:13: Key word BEGIN gives the symbol SymbBEGIN, like Key word Begin: Pascal ignores "
     "case"},
    {"TwoPunctuationsOfOneName", "'+' = Plus.\n'++' = Plus.\ns = '+' '++' .",
     "2:1: Ponctuation '++' gives the symbol SymbPlus, like Ponctuation '+': Pascal ignores "
     "case"},
    {"SymbolOfTheGeneratedCode", "'+' = olType.\ns = '+' .",
     "1:1: Ponctuation '+' gives the symbol SymbolType, a name the generated code uses "
     "already"},
    // terminals and punctuation
    {"QuotedTerminalWithoutSymbol", "s = A\n  'if' .",
     "2:3: Terminal 'if' gets no symbol: only key words (a capital first letter) and "
     "ponctuation have one"},
    {"KeyWordThatIsNoIdentifier", "s = 'A+' .",
     "1:5: Key word 'A+' gives the symbol SymbA+, which is not a Pascal identifier"},
    {"PunctuationNameThatIsNoIdentifier", "'+' = 'plus sign'.\ns = '+' .",
     "1:1: Ponctuation '+' is named plus sign: Symbplus sign is not a Pascal identifier"},
    {"ShorterPunctuationDefinedAfter", "':=' = Becomes.\n'=' = Equal.\ns = '=' ':=' .",
     "2:1: Ponctuation '=' takes the symbol SymbBecomes of ':=', defined before it: define "
     "'=' first"},
    {"PunctuationDefinedTwice", "'+' = Plus.\n'+' = Add.\ns = '+' .",
     "2:1: Ponctuation '+' defined twice: the first is used"},
    // rules
    {"RuleDefinedTwice", "s = A .\ns = B .",
     "2:1: Rule s defined twice: the first definition is used"},
    {"RuleNeverUsed", "s = A .\n\n  t = B .",
     "3:3: Rule t is never used from the start rule s: it gets no procedure"},
    {"RuleWithACapitalInitial", "s = A .\nA = B .",
     "2:1: Rule A is never used: a name with a capital letter is a key word where it stands in "
     "a rule"},
    {"RuleNameThatIsNoIdentifier", "s = A \x82t .\n\x82t = B .",
     "2:1: Rule \x82t gives the procedure Process\x82t, which is not a Pascal identifier"},
};

INSTANTIATE_TEST_SUITE_P(GrammarChecks, OneWarning, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase>& paramInfo) {
                           return paramInfo.param.Name;
                         });

TEST(GrammarChecks, ProgramNames) {
  // A sound grammar, so each warning below comes from the program name alone. Its rule t and its
  // punctuation Plus also supply two of the generated identifiers that a name can clash with,
  // ProcessT and SymbPlus.
  const std::string grammar = "'+' = Plus.\ns = A t .\nt = '+' .";
  EXPECT_EQ(Warnings(grammar, "ASM"),
            std::vector<std::string>{
                ": Program name ASM (the grammar file's name) is a reserved word of Pascal"});
  // a UTF-8 file name shows as its letters, or not at all when code page 437 has none for them
  for (const auto& [name, shown] :
       {std::pair<std::string, std::string>{"caf\xC3\xA9", "Program name caf\x82 "},
        {"\xE6\x96\x87", "Program name "}}) {
    TTextGrammar doc(test::Dos(grammar), name + ".GRM");
    const std::vector<TGrammarWarning> found = Check(doc, name, false);
    ASSERT_EQ(found.size(), 1u);
    // The blank after the name is part of shown, so a name without any letter to show leaves one
    // blank before the bracket, not two.
    EXPECT_EQ(found[0].Text, shown + "(the grammar file's name) is not a Pascal identifier");
  }
  EXPECT_EQ(Warnings(grammar, "my-calc"),
            std::vector<std::string>{
                ": Program name my-calc (the grammar file's name) is not a Pascal identifier"});
  // Each pair holds a program name and the identifier it meets in the generated code. SymbPlus and
  // ProcessT come from this grammar, the others do not depend on its rules. The warning shows both
  // spellings, the file's and the generated one.
  const std::pair<const char*, const char*> taken[] = {{"READSYMBOL", "ReadSymbol"},
                                                       {"SymbPlus", "SymbPlus"},
                                                       {"processt", "ProcessT"},
                                                       {"Writeln", "Writeln"},
                                                       {"TSYMBOL", "TSymbol"}};
  for (const auto& [name, identifier] : taken)
    EXPECT_EQ(Warnings(grammar, name),
              std::vector<std::string>{": Program name " + std::string(name) +
                                       " (the grammar file's name) is also the identifier " +
                                       identifier + " of the generated code: Pascal ignores case"});
  // a unit's procedures are nested in Interprete, and it uses Crt
  EXPECT_TRUE(Warnings(grammar, "PROCESST", true).empty());
  // For these two only the number of warnings is checked, not their wording.
  EXPECT_EQ(Warnings(grammar, "CRT", true).size(), 1u);
  EXPECT_EQ(Warnings(grammar, "INTERPRETE", true).size(), 1u);
  // An ordinary name gets no warning, which shows that the grammar itself causes none of those
  // above.
  EXPECT_TRUE(Warnings(grammar, "CALC").empty());
}

TEST(GrammarChecks, ProceduresNestedTooDeep) {
  // each rule is first used by the one before it, so rule k is nested k levels deep
  std::string grammar;
  // Rules 0 to 33, so that some lie beyond the first one that is too deep in either style. The
  // expected lists hold a single warning, so the deeper rules must not be reported as well.
  const int n = 34;
  // Two letters in base 26, enough for 676 rules: 31 gives rbf and 32 gives rbg. Rule i stands on
  // line i + 1, hence 33:1 for rbg. The inner std::string is needed because adding a char to the
  // literal would move a pointer instead of joining text.
  auto name = [](int i) { return "r" + std::string(1, char('a' + i / 26)) + char('a' + i % 26); };
  for (int i = 0; i < n; ++i)
    grammar += name(i) + " = A " + (i + 1 < n ? name(i + 1) : "B") + " .\n";
  // the program's main block is no procedure: rule 32 is the first too deep; in a unit, 31
  EXPECT_EQ(Warnings(grammar),
            std::vector<std::string>{"33:1: Procedure ProcessRbg is nested more than 31 levels "
                                     "deep: Free Pascal refuses it"});
  EXPECT_EQ(Warnings(grammar, "T", true),
            std::vector<std::string>{"32:1: Procedure ProcessRbf is nested more than 31 levels "
                                     "deep: Free Pascal refuses it"});
}

TEST(GrammarChecks, SeveralInTextOrder) {
  // The warning without a place comes first, then the others by position, although they are of
  // different kinds. The second definition of t is reported as a duplicate only, not as an unused
  // rule as well.
  EXPECT_EQ(Warnings("s = [ X ] X t .\nt = 'if' .\nu = A .\nt = B .", "ASM"),
            (std::vector<std::string>{
                ": Program name ASM (the grammar file's name) is a reserved word of Pascal",
                "1:5: LL(1) conflict in rule s: X can begin the optional group and follow it, so "
                "the group is always taken on X",
                "2:5: Terminal 'if' gets no symbol: only key words (a capital first letter) and "
                "ponctuation have one",
                "3:1: Rule u is never used from the start rule s: it gets no procedure",
                "4:1: Rule t defined twice: the first definition is used"}));
}

// The enumeration takes the key words of every definition, the unused ones too.
TEST(GrammarChecks, KeyWordsOfASecondDefinitionAreSymbolsToo) {
  EXPECT_EQ(Warnings("'+' = Plus.\ns = '+' .\ns = PLUS ."),
            (std::vector<std::string>{
                "3:1: Rule s defined twice: the first definition is used",
                "3:5: Key word PLUS gives the symbol SymbPLUS, like Ponctuation '+': Pascal "
                "ignores case"}));
}

// Grammars that are LL(1) and name everything soundly.
TEST(GrammarChecks, SoundGrammarsGetNone) {
  // In the first grammar ELSE begins the group and can also follow it, through the s after THEN,
  // but both come from the same group. The case ElseOfAnotherGroup above differs in that the
  // second ELSE belongs to a group of another rule, and there the warning is expected. The loop in
  // "s = A { B s } ." nests in itself in the same way.
  const char* const grammars[] = {
      // an ELSE part belongs to the nearest IF: harmless, the group nests in itself
      "s = IF C THEN s [ ELSE s ] | X .",
      "s = A { B s } .",
      // a group followed by what it cannot begin with, also through rules and loops
      "s = { a ';' } END .\na = X [ Y ] .",
      "s = { A | [ B ] C } D .",
      "s = t { ',' t } .\nt = X [ '(' s ')' ] .\n',' = Comma.\n'(' = L.\n')' = R.",
      // the start rule used by another rule
      "v = A | '[' [ v { ',' v } ] ']' .\n'[' = L.\n']' = R.\n',' = C.",
      // undefined rules and punctuation are the writer's errors, not warnings
      "s = A x .",
      "s = A '+' .",
  };
  for (const char* g : grammars) EXPECT_EQ(Warnings(g), std::vector<std::string>{}) << g;
}

TEST(GrammarChecks, ExamplesAndRealGrammarsGetNone) {
  int checked = 0;
  for (const char* dir : {"/examples", "/tests/generator/checks", "/tests/generator/grammars"}) {
    // directory_iterator throws on a missing directory, so one that does not exist is passed over;
    // the count at the end keeps the test from succeeding without having checked enough.
    if (!fs::exists(std::string(BRAMOL_SOURCE_DIR) + dir)) continue;
    for (const auto& entry : fs::directory_iterator(std::string(BRAMOL_SOURCE_DIR) + dir)) {
      if (entry.path().extension() != ".GRM") continue;
      // The file's own stem is the program name, so the name checks run on the real names too.
      const std::string name = entry.path().stem().string();
      EXPECT_EQ(Warnings(test::ReadFile(entry.path().string()), name), std::vector<std::string>{})
          << entry.path();
      ++checked;
    }
  }
  // Without this lower bound the test would also pass if the directories were missing or held no
  // grammars.
  EXPECT_GE(checked, 6);
}

TEST(GrammarChecks, DeepAndLongGrammarsEnd) {
  std::string deep = "s = ";
  // Each level opens a loop and an optional group, 40000 nested groups in all, so the cost of the
  // checks in stack and time shows here.
  const int depth = 20000;
  for (int i = 0; i < depth; ++i) deep += "{ A [ ";
  deep += "B";
  for (int i = 0; i < depth; ++i) deep += " ] }";
  deep += " .";
  // each loop's A can follow the optional group inside it, and begins that group too
  TTextGrammar doc(deep, "T.GRM");
  const std::vector<TGrammarWarning> found = Check(doc, "T", false);
  // the first hundred in text order, and how many more there are
  ASSERT_EQ(found.size(), 101u);
  // The outermost loop at column 5 is followed by the end of the rule and has no conflict, so the
  // first warning belongs to the optional group at column 9.
  EXPECT_EQ(LineColumnOf(doc, found[0].Pos).Column, 9u);
  // The closing notice is in this range too, so its position must not lie before that of the
  // hundredth warning.
  EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                             [](const auto& a, const auto& b) { return a.Pos < b.Pos; }));
  // The innermost optional group begins with B and the outermost loop has no A after it, so each
  // kind of group conflicts depth - 1 times. That makes 2 * 19999 = 39998 warnings, of which 100
  // are shown and 39898 are counted here.
  EXPECT_EQ(found[100].Text,
            std::to_string(2 * (depth - 1) - 100) + " more warnings after this one are not shown");
  // a chain of rules, each defined after its user, and one used before its definition
  std::string chain = "s = q r .\n";
  auto name = [](int i) {
    std::string n = "r";
    for (; i; i /= 26) n += char('a' + i % 26);
    return n;
  };
  for (int i = 0; i < 3000; ++i) chain += name(i) + " = [ A ] D " + name(i + 1) + " | B .\n";
  chain += name(3000) + " = C .\nq = D .";
  EXPECT_EQ(Warnings(chain),
            std::vector<std::string>{"33:1: Procedure ProcessRfb is nested more than 31 levels "
                                     "deep: Free Pascal refuses it"});
}

// GenerateParser hands the warnings over in text order and writes the same bytes as without.
TEST(GrammarChecks, ThroughThePipeline) {
  // The process number keeps test processes that run at the same time out of each other's
  // directory.
  const fs::path dir = fs::temp_directory_path() / ("bramol-checks-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string grammar = "s = [ X ] X t .\nt = 'if' .\nu = A .";
  std::string written[2];
  for (int round = 0; round < 2; ++round) {
    // Both rounds go through the same global state, so each starts from a fresh one and a fresh
    // document; otherwise the second output could depend on the first round.
    ResetGenerationState();
    TTextGrammar doc(test::Dos(grammar), (dir / "T.GRM").string());
    TGenerationOptions options;
    options.OutputDir = dir.string();
    // The entry put in beforehand shows that the list is replaced, not appended to: three warnings
    // are expected, not four.
    std::vector<TGrammarWarning> found{{0, "left over"}};
    if (round == 1) options.Warnings = &found;
    EXPECT_EQ(GenerateParser(&doc, options), TGenerationOutcome::GenerationDone);
    // Both rounds write the same T.PAS, so it has to be read before the next round replaces it.
    written[round] = test::ReadFile((dir / "T.PAS").string());
    if (round == 0) continue;
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(LineColumnOf(doc, found[0].Pos).Line, 1u);
    EXPECT_EQ(LineColumnOf(doc, found[1].Pos).Line, 2u);
    EXPECT_EQ(LineColumnOf(doc, found[2].Pos).Line, 3u);
  }
  // Two empty texts would be equal, so the comparison below means something only if the first is
  // not empty.
  EXPECT_FALSE(written[0].empty());
  EXPECT_EQ(written[0], written[1]);
  // a failed build gives none
  ResetGenerationState();
  // The bracket is never closed, so the build fails. The list must be emptied even then, or the
  // caller would take old warnings for those of this grammar.
  TTextGrammar bad(test::Dos("s = [ X ."), (dir / "T.GRM").string());
  TGenerationOptions options;
  options.OutputDir = dir.string();
  std::vector<TGrammarWarning> found{{0, "left over"}};
  options.Warnings = &found;
  EXPECT_EQ(GenerateParser(&bad, options), TGenerationOutcome::GenerationFailed);
  EXPECT_TRUE(found.empty());
  fs::remove_all(dir);
}

} // namespace
} // namespace bramol
