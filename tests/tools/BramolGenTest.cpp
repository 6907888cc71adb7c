// The bramol-gen command, run as a process on real files.

#include "BramolGenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace bramol {
namespace {

namespace fs = std::filesystem;
using test::BramolGen;
using test::TResult;

// Runs the generator on real files and compares its exit status, its messages and the Pascal text
// it writes with exact expectations. The example grammar and its two golden outputs are read once,
// before the tests start, and shared by them. Each test writes its grammars into its own temporary
// directory, runs command lines there through Shell and reads back the results. Beside normal use,
// the tests cover refused grammars, wrong usage, outputs that cannot be written, warnings and
// diagrams, and many also check that a failure leaves no file or keeps the old one.
const std::string Calc = test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/examples/CALC.GRM");
const std::string Golden =
    test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/tests/generator/golden/CALC.program.pas");
const std::string GoldenUnit =
    test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/tests/generator/golden/CALC.unit.pas");

TEST_F(BramolGen, GeneratesIntoTheCurrentDirectory) {
  Write("src/CALC.GRM", Calc);
  fs::create_directories(Dir / "out");
  // The grammar and the current directory differ, which shows that the output goes to the latter
  // and not beside the grammar.
  const TResult r = Shell("cd out && \"$GEN\" ../src/CALC.GRM");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  // The first line of the output carries the grammar file's name, so a comparison with the whole
  // golden text works only for a grammar called CALC.GRM.
  EXPECT_EQ(test::ReadFile((Dir / "out/CALC.PAS").string()), Golden);
  EXPECT_FALSE(fs::exists(Dir / "src/CALC.PAS"));
}

TEST_F(BramolGen, UnitIntoAnOutputDirectory) {
  Write("CALC.GRM", Calc);
  fs::create_directories(Dir / "o");
  const TResult r = Shell("\"$GEN\" --unit --output-dir o CALC.GRM");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(test::ReadFile((Dir / "o/CALC.PAS").string()), GoldenUnit);
}

// --complete writes a parser that Free Pascal compiles as it stands and that runs on a file: the
// program reports the first error at its place and exits 1; the unit compiles too.
TEST_F(BramolGen, CompleteParserCompilesAndRuns) {
  if (Shell("command -v fpc").Status != 0) GTEST_SKIP() << "fpc is not installed";
  Write("CALC.GRM", Calc);
  Write("GOOD.TXT", "BEGIN x := 1; PRINT x END\n");
  // The second line has two spaces, PRINT in columns 3 to 7 and a space, so := stands at column 9:
  // the 2:9 expected below.
  Write("BAD.TXT", "BEGIN x := 1;\n  PRINT := x END\n");
  // -Mtp selects the compiler's Turbo Pascal mode and -v0 silences it. The && hands on the first
  // failing status, so one check covers both the generator and the compiler; it is an ASSERT
  // because the runs below need the program.
  const TResult gen = Shell("\"$GEN\" --complete CALC.GRM && fpc -Mtp -v0 CALC.PAS");
  ASSERT_EQ(gen.Status, 0) << gen.Out << gen.Err;
  EXPECT_NE(test::ReadFile((Dir / "CALC.PAS").string()), Golden);
  const TResult good = Shell("./CALC GOOD.TXT");
  EXPECT_EQ(good.Status, 0) << good.Err;
  EXPECT_EQ(good.Err, "");
  const TResult bad = Shell("./CALC BAD.TXT");
  EXPECT_EQ(bad.Status, 1);
  EXPECT_EQ(bad.Err, "BAD.TXT:2:9: error: NUMBER ou IDENT ou LParen attendu\n");
  // The unit gets a directory of its own, because it too is named CALC.PAS and would replace the
  // program.
  fs::create_directories(Dir / "u");
  const TResult unit =
      Shell("\"$GEN\" --unit --complete --output-dir u CALC.GRM && cd u && fpc -Mtp -v0 CALC.PAS");
  EXPECT_EQ(unit.Status, 0) << unit.Out << unit.Err;
}

TEST_F(BramolGen, FileNamesKeepTheirCase) {
  Write("calc.grm", Calc);
  Write("Mixed.Grm", Calc);
  const TResult r = Shell("\"$GEN\" calc.grm Mixed.Grm");
  EXPECT_EQ(r.Status, 0) << r.Err;
  const std::string lower = test::ReadFile((Dir / "calc.pas").string());
  EXPECT_EQ(lower.substr(0, lower.find('\n')), "Program calc;");
  // The output's extension is upper case for the mixed .Grm, unlike the .pas that calc.grm gives;
  // the base name keeps its letters in both.
  EXPECT_TRUE(fs::exists(Dir / "Mixed.PAS"));
}

TEST_F(BramolGen, LineEndsAndEncodingsOfTheGrammarFile) {
  // A DOS file, and a UTF-8 file whose accented rule name is a code page 437 letter.
  Write("DOS.GRM", test::Dos(Calc));
  // The same letter é is the two bytes C3 A9 in UTF-8 and the single byte 82 in code page 437. The
  // procedure names checked below show that each output keeps the encoding of its grammar.
  Write("UTF.GRM", "s = A \xC3\xA9t.\n\xC3\xA9t = B.\n");
  Write("RAW.GRM", "s = A \x82t.\r\n\x82t = B.\r\n");
  const TResult r = Shell("\"$GEN\" DOS.GRM UTF.GRM RAW.GRM");
  EXPECT_EQ(r.Status, 0) << r.Err;
  std::string dos = test::ReadFile((Dir / "DOS.PAS").string());
  // The first lines differ by the program's name, DOS against CALC, so the comparison starts at
  // the first line end. From there the CR LF grammar must give the golden text byte for byte.
  EXPECT_EQ(dos.substr(dos.find('\n')), Golden.substr(Golden.find('\n')));
  EXPECT_NE(test::ReadFile((Dir / "UTF.PAS").string()).find("procedure Process\xC3\xA9t;"),
            std::string::npos);
  EXPECT_NE(test::ReadFile((Dir / "RAW.PAS").string()).find("procedure Process\x82t;"),
            std::string::npos);
}

TEST_F(BramolGen, ErrorsNameTheFileAndPlace) {
  Write("BAD.GRM", "'+' = Plus.\ns = A\n  B ] .\n");
  Write("SUB.GRM", "s = A\n   x.\n");
  Write("notes.txt", "s = A.\n");
  // One failing file does not stop the run: all three are reported, in the order given, and the
  // status is 1 at the end. The places count from 1, so in "  B ] ." the bracket is at column 5.
  const TResult r = Shell("\"$GEN\" BAD.GRM SUB.GRM notes.txt");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "BAD.GRM:3:5: . expected instead of ]\n"
                   "SUB.GRM:2:4: SubRule x not found\n"
                   "notes.txt: Cannot perform Generation. .GRM file required\n");
  EXPECT_FALSE(fs::exists(Dir / "BAD.PAS"));
  EXPECT_FALSE(fs::exists(Dir / "SUB.PAS")); // nor does a writer failure
  EXPECT_FALSE(fs::exists(Dir / "notes.PAS"));
}

TEST_F(BramolGen, AFailedBuildLeavesThePreviousOutput) {
  // A grammar the reader refuses, and one the writer fails on.
  for (const char* failing : {"s = [ A .\n", "s = s A | B .\n"}) {
    Write("CALC.GRM", Calc);
    // A successful run first puts the golden text in place. Without it, the check after the
    // failing run could not tell an output that was kept from one that was never there.
    ASSERT_EQ(Shell("\"$GEN\" CALC.GRM").Status, 0);
    Write("CALC.GRM", failing);
    EXPECT_EQ(Shell("\"$GEN\" CALC.GRM").Status, 1) << failing;
    EXPECT_EQ(test::ReadFile((Dir / "CALC.PAS").string()), Golden) << failing;
    std::vector<std::string> names; // no temporary file beside them
    for (const auto& entry : fs::directory_iterator(Dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CALC.GRM", "CALC.PAS"})) << failing;
  }
  // Text between @ signs defines no rule, so a grammar with nothing else is refused and no output
  // appears.
  Write("EMPTY.GRM", "@ nothing yet @\n");
  EXPECT_EQ(Shell("\"$GEN\" EMPTY.GRM").Err, "EMPTY.GRM: No rule defined\n");
  EXPECT_FALSE(fs::exists(Dir / "EMPTY.PAS"));
}

TEST_F(BramolGen, UsageAndFileErrors) {
  // Wrong usage and grammar files that cannot be read share status 2, against 1 for a grammar that
  // is read and refused. truncate makes the 65 MiB file without writing its data, so the case is
  // quick.
  const std::pair<std::string, std::string> cases[] = {
      {"\"$GEN\"", "bramol-gen: no grammar file given"},
      {"\"$GEN\" --bogus X.GRM", "bramol-gen: unknown option '--bogus'"},
      {"\"$GEN\" --output-dir", "bramol-gen: option '--output-dir' needs a directory"},
      {"\"$GEN\" MISSING.GRM", "MISSING.GRM: No such file or directory"},
      {"mkdir D.GRM && \"$GEN\" D.GRM", "D.GRM: Is a directory"},
      {"truncate -s 65M HUGE.GRM && \"$GEN\" HUGE.GRM", "HUGE.GRM: file too large"},
  };
  for (const auto& [line, message] : cases) {
    const TResult r = Shell(line);
    EXPECT_EQ(r.Status, 2) << line;
    // Only the first line is compared, as a usage error may add a hint about --help after it.
    EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), message) << line;
  }
  const TResult help = Shell("\"$GEN\" --help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(
      help.Out.find(
          "Usage: bramol-gen [--unit] [--complete] [--no-warnings] [--output-dir DIR] GRAMMAR..."),
      std::string::npos);
  EXPECT_NE(help.Out.find("  --complete        add a scanner"), std::string::npos);
  const TResult version = Shell("\"$GEN\" --version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out.rfind("bramol-gen ", 0), 0u);
}

// The limit is what the file holds, as the workbench's windows count it: a file of many short
// lines is not refused because its text in memory, with CR LF line ends, is larger.
TEST_F(BramolGen, AGrammarWithinTheLimitIsReadWhateverItsLineEnds) {
  // 41943040 bytes are 40 MiB of bare line feeds. With CR LF ends they would take 80 MiB, more
  // than the 65 MiB file that UsageAndFileErrors expects to be refused, so a limit applied to the
  // text in memory would fail here.
  const TResult r = Shell("{ echo 's = A .'; head -c 41943040 /dev/zero | tr '\\0' '\\n'; } > "
                          "LINES.GRM && \"$GEN\" LINES.GRM");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(fs::exists(Dir / "LINES.PAS"));
}

// Changing to another user takes both root's rights and the setpriv tool; the tool is looked for
// only when the first holds.
bool CanDropPrivileges() {
  return geteuid() == 0 && std::system("command -v setpriv >/dev/null 2>&1") == 0;
}

// A folder that refuses new files: a file there that may be written is written in place, its
// old content put back when the generation fails; one that may not be written stays as it was.
TEST_F(BramolGen, ReadOnlyOutputDirectory) {
  if (geteuid() == 0 && !CanDropPrivileges())
    GTEST_SKIP() << "setpriv is needed to drop root's rights";
  // The prefix is empty for an ordinary user, whom the permissions bind already. Root passes over
  // them and has to become user 65534 for the cases to mean anything.
  const std::string asUser =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // Read and execute for everyone, 0555. On the directory it forbids new files, on the output file
  // it forbids writing; the loop uses it for both.
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec;
  const fs::perms writable = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::group_write |
                             fs::perms::others_read | fs::perms::others_write;
  const std::string pas = (Dir / "ro/CALC.PAS").string();
  struct TCase {
    // The word CALC stands for the whole example grammar; anything else is the grammar's text
    // itself.
    const char* Grammar;
    bool Writable;
    int Status;
    std::string Err;
    std::string Output;
  };
  // The three cases are a success written in place, a failure in the generation after which the
  // old text must be back, and a file that refuses writing.
  const TCase cases[] = {
      {"CALC", true, 0, "", Golden},
      {"s = s A | B .\n", true, 1, "CALC.GRM:1:1: Left recursion in rule s\n", "previous\n"},
      {"CALC", false, 1, "CALC.GRM: Cannot write " + pas + ": The file is read-only\n",
       "previous\n"},
  };
  for (const TCase& c : cases) {
    Write("CALC.GRM", std::string(c.Grammar) == "CALC" ? Calc : c.Grammar);
    // The run as another user must be able to read the grammar whatever the umask of the test
    // process is.
    fs::permissions(Dir / "CALC.GRM", fs::perms::all);
    fs::create_directories(Dir / "ro");
    // The pass before left the directory read-only, so it is opened before the old output is
    // written and closed again only after that file has its permissions.
    fs::permissions(Dir / "ro", fs::perms::all);
    Write("ro/CALC.PAS", "previous\n");
    fs::permissions(pas, c.Writable ? writable : readOnly);
    fs::permissions(Dir / "ro", readOnly);
    const TResult r = Shell(asUser + "\"$GEN\" --no-warnings --output-dir ro CALC.GRM");
    EXPECT_EQ(r.Status, c.Status) << c.Grammar;
    EXPECT_EQ(r.Err, c.Err) << c.Grammar;
    EXPECT_EQ(test::ReadFile(pas), c.Output) << c.Grammar;
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "ro"), fs::directory_iterator{}), 1)
        << c.Grammar; // no temporary file, no backup
  }
}

TEST_F(BramolGen, FullDisk) {
  if (geteuid() != 0 || std::system("command -v unshare >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "a small file system needs root and unshare";
  // A grammar whose output is larger than the 64 KiB file system, and an old output to keep.
  std::string grammar = "s = A";
  for (int i = 0; i < 20000; ++i) grammar += " t";
  grammar += ".\nt = B | C.\n";
  Write("BIG.GRM", grammar);
  fs::create_directories(Dir / "small");
  // unshare -m gives the inner shell its own mounts, so the small file system is gone when that
  // shell ends, and cat and ls have to run inside it. s=$? saves the generator's status, which
  // those two would replace. GEN is exported by Shell, so the inner shell can expand it within the
  // single quotes.
  const TResult r = Shell(
      "unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs small && echo previous > small/BIG.PAS"
      " && \"$GEN\" --output-dir small BIG.GRM; s=$?; cat small/BIG.PAS; ls -a small; exit $s'");
  // Root in a container may still be refused the mount. The word in standard error tells that case
  // from a failure of the generator.
  if (r.Err.find("mount") != std::string::npos) GTEST_SKIP() << r.Err;
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("BIG.PAS: No space left on device"), std::string::npos) << r.Err;
  // the old file whole, no temporary file left
  EXPECT_TRUE(test::SameBytes(r.Out, "previous\n.\n..\nBIG.PAS\n"));
}

TEST_F(BramolGen, CurrentDirectoryGone) {
  Write("CALC.GRM", Calc);
  fs::create_directories(Dir / "gone");
  // The shell stays in a directory that no longer exists, so the current path cannot be
  // determined. The status is printed by echo, because the one Shell returns would be that of echo
  // itself.
  const TResult r = Shell("cd gone && rmdir ../gone && \"$GEN\" ../CALC.GRM; echo status $?");
  // The grammar's own path cannot be expanded either; the command says so and goes on.
  EXPECT_NE(r.Err, "");
  EXPECT_NE(r.Out.find("status 1"), std::string::npos) << r.Out << r.Err;
  EXPECT_NE(r.Err.find("No such file or directory"), std::string::npos) << r.Err;
}

TEST_F(BramolGen, WarningsOnStandardErrorInTextOrder) {
  const std::string grammar = "s = [ X ] X t .\nt = 'if' .\n\nu = A .\n";
  Write("ASM.GRM", grammar);
  Write("CALC.GRM", Calc);
  const TResult r = Shell("\"$GEN\" ASM.GRM CALC.GRM");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Err, "ASM.GRM: warning: Program name ASM (the grammar file's name) is a reserved "
                   "word of Pascal\n"
                   "ASM.GRM:1:5: warning: LL(1) conflict in rule s: X can begin the optional "
                   "group and follow it, so the group is always taken on X\n"
                   "ASM.GRM:1:5: note: example: \xC2\xB7 X\n"
                   "ASM.GRM:2:5: warning: Terminal 'if' gets no symbol: only key words (a "
                   "capital first letter) and ponctuation have one\n"
                   "ASM.GRM:4:1: warning: Rule u is never used from the start rule s: it gets no "
                   "procedure\n");
  const std::string warned = test::ReadFile((Dir / "ASM.PAS").string());
  // The second grammar of the same run is not affected by the warnings of the first.
  EXPECT_EQ(test::ReadFile((Dir / "CALC.PAS").string()), Golden);
  // silenced, the same files
  const TResult quiet = Shell("\"$GEN\" --no-warnings ASM.GRM");
  EXPECT_EQ(quiet.Status, 0);
  EXPECT_EQ(quiet.Err, "");
  EXPECT_EQ(test::ReadFile((Dir / "ASM.PAS").string()), warned);
  // before the error of a writer that fails
  Write("SUB.GRM", "s = A x .\nt = B .\n");
  // The warning at 2:1 comes before the error at 1:7: warnings are printed first, and text order
  // holds among them, not between them and the error.
  EXPECT_EQ(Shell("\"$GEN\" SUB.GRM").Err,
            "SUB.GRM:2:1: warning: Rule t is never used from the start rule s: it gets no "
            "procedure\nSUB.GRM:1:7: SubRule x not found\n");
  EXPECT_NE(Shell("\"$GEN\" --help").Out.find("--no-warnings"), std::string::npos);
}

// The example of a conflict comes right after its warning, at its place, in UTF-8.
TEST_F(BramolGen, TheNoteOfAConflictFollowsItsWarning) {
  Write("W.GRM", "x = A b .\nb = [ B C ] B .\nu = A .\n");
  const TResult r = Shell("\"$GEN\" W.GRM");
  EXPECT_EQ(r.Status, 0);
  // In the example the dot, C2 B7 in UTF-8, marks where the choice arises. Rule x reads A and then
  // enters b, where B can begin the group [ B C ] or be the B after it, hence "A · B".
  EXPECT_EQ(r.Err, "W.GRM:2:5: warning: LL(1) conflict in rule b: B can begin the optional group "
                   "and follow it, so the group is always taken on B\n"
                   "W.GRM:2:5: note: example: A \xC2\xB7 B\n"
                   "W.GRM:3:1: warning: Rule u is never used from the start rule x: it gets no "
                   "procedure\n");
  EXPECT_EQ(Shell("\"$GEN\" --no-warnings W.GRM").Err, "");
}

} // namespace
} // namespace bramol

namespace bramol {
namespace {

// --diagram prints one rule's diagram as the golden text of the example holds it, and writes
// no Pascal file.
TEST_F(BramolGen, DiagramOfARule) {
  Write("CALC.GRM", Calc);
  const std::string golden =
      test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/tests/diagram/golden/CALC.txt");
  // The golden file holds the diagrams of several rules. The cut runs from the expr heading up to,
  // but not including, the line feed just before the addop heading.
  const std::size_t from = golden.find("expr\n"), to = golden.find("\naddop\n");
  ASSERT_NE(to, std::string::npos);
  // The rule name may be a separate argument or follow an equals sign; both forms must print the
  // same text.
  for (const std::string line :
       {"\"$GEN\" --diagram expr CALC.GRM", "\"$GEN\" --diagram=expr CALC.GRM"}) {
    const TResult r = Shell(line);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, golden.substr(from, to - from)) << line;
  }
  EXPECT_FALSE(fs::exists(Dir / "CALC.PAS"));
}

TEST_F(BramolGen, DiagramErrors) {
  Write("CALC.GRM", Calc);
  Write("BAD.GRM", "s = A\n  B ] .\n");
  // 200 braces open and 200 close around a single A, a depth the diagram refuses with a message of
  // its own.
  Write("DEEP.GRM", "s = " + std::string(200, '{') + " A " + std::string(200, '}') + " .\n");
  const struct {
    const char* Line;
    int Status;
    const char* Err;
  } cases[] = {
      {"\"$GEN\" --diagram nothing CALC.GRM", 1, "CALC.GRM: nothing: no such rule\n"},
      {"\"$GEN\" --diagram s BAD.GRM", 1, "BAD.GRM:2:5: . expected instead of ]\n"},
      {"\"$GEN\" --diagram s DEEP.GRM", 1, "DEEP.GRM: s: Groups nested too deeply for a diagram\n"},
      {"\"$GEN\" --diagram s MISSING.GRM", 2, "MISSING.GRM: No such file or directory\n"},
      {"\"$GEN\" --diagram", 2,
       "bramol-gen: option '--diagram' needs a rule name\n"
       "Try 'bramol-gen --help' for more information.\n"},
      {"\"$GEN\" --diagram expr CALC.GRM CALC.GRM", 2,
       "bramol-gen: option '--diagram' takes one grammar file\n"
       "Try 'bramol-gen --help' for more information.\n"},
  };
  for (const auto& c : cases) {
    const TResult r = Shell(c.Line);
    EXPECT_EQ(r.Status, c.Status) << c.Line;
    EXPECT_EQ(r.Err, c.Err) << c.Line;
    // A failure must not leave part of a diagram on standard output.
    EXPECT_EQ(r.Out, "") << c.Line;
  }
  const TResult help = Shell("\"$GEN\" --help");
  EXPECT_NE(help.Out.find("\n       bramol-gen --diagram RULE GRAMMAR\n"), std::string::npos);
}

} // namespace
} // namespace bramol
