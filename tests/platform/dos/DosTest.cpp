/*
 * Checks the path, directory, search and environment functions of the DOS layer against a real
 * file system. The splitting and environment tests need no files, while the others build a small
 * tree in a temporary folder through a shared fixture. The current directory belongs to the whole
 * process, so the fixture records it before each test and goes back to it afterwards. The one case
 * that deletes its own current directory runs in a forked child, which sends its findings back as
 * text.
 */
#include "platform/dos/Dos.h"
#include "../../support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Runs body in a forked child (so that the test process keeps its current directory); returns
// what body reported, "" meaning all its checks held.
std::string RunInChild(std::string (*body)(const std::string&), const std::string& arg) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  // The child leaves by _exit, so the exit handlers and unflushed buffers copied from the test
  // process are not run a second time. A failed write gives status 2, which the parent reports.
  if (pid == 0) {
    ::close(fds[0]);
    const std::string report = body(arg);
    if (!report.empty() && ::write(fds[1], report.data(), report.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char chunk[256];
  // read returns 0 only when no write end is open, so the parent had to close its own copy first.
  // The pipe is emptied before waitpid, because a child blocked on a full pipe would never exit.
  ssize_t n;
  while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0) report.append(chunk, std::size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A crash may leave the report empty, which would pass for success; the added text makes the
  // comparison with "" fail.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child died)";
  return report;
}

class TDosTest : public testing::Test {
protected:
  void SetUp() override {
    std::string reason;
    ASSERT_TRUE(GetCurDir(OldCwd, reason)) << reason;
  }
  void TearDown() override {
    std::string reason;
    ChDir(OldCwd, reason);
  }
  std::string In(const std::string& name) const { return Dir + "/" + name; }
  void Touch(const std::string& path) { std::ofstream(path) << "x"; }

  std::string OldCwd;
  // Tmp must stay declared before Dir, which is initialised from it.
  const test::TTempDir Tmp{"bramol-dos-"};
  const std::string Dir = Tmp.Path;
};

} // namespace

TEST(FSplit, SplitsDirNameAndExtension) {
  struct TCase {
    std::string Path, Dir, Name, Ext;
  };
  // The extension starts at the last dot after the last slash: "a..b" gives "a." and ".b",
  // "dir.d/file" has none, and ".profile" is all extension.
  const TCase cases[] = {
      {"", "", "", ""},
      {"CALC", "", "CALC", ""},
      {"CALC.PAS", "", "CALC", ".PAS"},
      {"calc.Pas", "", "calc", ".Pas"},
      {"/home/ann/CALC.PAS", "/home/ann/", "CALC", ".PAS"},
      {"src/Grammar.v1.ebnf", "src/", "Grammar.v1", ".ebnf"},
      {"dir.d/file", "dir.d/", "file", ""},
      {"dir.d/", "dir.d/", "", ""},
      {"/", "/", "", ""},
      {"//a//b.c", "//a//", "b", ".c"},
      {".profile", "", "", ".profile"},
      {"x.", "", "x", "."},
      {"a..b", "", "a.", ".b"},
      {"../up.txt", "../", "up", ".txt"},
      {"a/..", "a/", ".", "."},
      {"~/notes.md", "~/", "notes", ".md"},
      {"very long name with spaces.and a long extension", "", "very long name with spaces",
       ".and a long extension"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    // The "?" values show that each part is overwritten, even when it is empty.
    std::string dir = "?", name = "?", ext = "?";
    FSplit(c.Path, dir, name, ext);
    EXPECT_EQ(dir, c.Dir);
    EXPECT_EQ(name, c.Name);
    EXPECT_EQ(ext, c.Ext);
    EXPECT_EQ(dir + name + ext, c.Path);
  }
}

TEST_F(TDosTest, FExpandResolvesLexically) {
  fs::create_directory(In("real"));
  fs::create_directory(In("real/deep"));
  // A relative link target counts from the link's own folder, so this one leads to real/deep under
  // Dir.
  fs::create_directory_symlink("real/deep", In("link"));
  std::string reason;
  ASSERT_TRUE(ChDir(Dir, reason)) << reason;
  const std::string parent = fs::path(Dir).parent_path().string();
  struct TCase {
    std::string Path, Full;
  };
  // Steps above the root stay at the root, while "..." and "~" are ordinary names. In "x/../../y"
  // the first ".." cancels x and the second leaves Dir, giving parent + "/y".
  const TCase cases[] = {
      {"/", "/"},
      {"/a/b/c.pas", "/a/b/c.pas"},
      {"/a/b/../c", "/a/c"},
      {"/a/./b/.", "/a/b"},
      {"//a///b//", "/a/b"},
      {"/..", "/"},
      {"/../../x", "/x"},
      {"/A/Calc.PAS", "/A/Calc.PAS"},
      {"/a/.../b", "/a/.../b"},
      {"", Dir},
      {".", Dir},
      {"./", Dir},
      {"CALC.PAS", Dir + "/CALC.PAS"},
      {"sub//x/./y.z", Dir + "/sub/x/y.z"},
      {"..", parent},
      {"x/../../y", parent + "/y"},
      {"~/x", Dir + "/~/x"},
      {"link/..", Dir},            // not the parent of real/deep
      {"link/f", Dir + "/link/f"}, // the link is kept
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(FExpand(c.Path), c.Full);
  }
}

TEST_F(TDosTest, CurrentDirectory) {
  fs::create_directory(In("sub"));
  std::string reason, cwd;
  ASSERT_TRUE(ChDir(In("sub"), reason)) << reason;
  ASSERT_TRUE(GetCurDir(cwd, reason)) << reason;
  EXPECT_EQ(cwd, In("sub"));
  ASSERT_TRUE(ChDir("..", reason));
  ASSERT_TRUE(GetCurDir(cwd, reason));
  EXPECT_EQ(cwd, Dir);

  std::ofstream(In("file")) << "x";
  const struct {
    std::string Path, Reason;
  } failures[] = {{In("missing"), "No such file or directory"},
                  {In("file"), "Not a directory"},
                  {"", "No such file or directory"}};
  for (const auto& f : failures) {
    // Cleared so that a text left by the previous case cannot satisfy this one.
    reason.clear();
    EXPECT_FALSE(ChDir(f.Path, reason)) << f.Path;
    EXPECT_EQ(reason, f.Reason) << f.Path;
  }
  ASSERT_TRUE(GetCurDir(cwd, reason));
  EXPECT_EQ(cwd, Dir) << "a failed ChDir stays where it was";
}

TEST_F(TDosTest, RemovedCurrentDirectory) {
  const std::string report = RunInChild(
      [](const std::string& dir) -> std::string {
        // A failing GetCurDir must leave its output argument alone, which this starting value
        // reveals.
        std::string reason, cwd = "unchanged";
        const std::string gone = dir + "/gone";
        if (::mkdir(gone.c_str(), 0755) != 0 || !ChDir(gone, reason) || ::rmdir(gone.c_str()) != 0)
          return "cannot set up: " + reason;
        // Failed expectations in the child would not be counted by the parent, so each mismatch is
        // added to the returned text.
        std::string r;
        if (GetCurDir(cwd, reason)) r += "GetCurDir succeeded with " + cwd + "\n";
        if (reason != "No such file or directory") r += "reason was " + reason + "\n";
        if (cwd != "unchanged") r += "dir changed to " + cwd + "\n";
        // Without a current directory a relative path comes back untouched, its ".." included; an
        // absolute one needs no such directory and is still resolved.
        if (FExpand("a/../b.pas") != "a/../b.pas") r += "relative: " + FExpand("a/../b.pas") + "\n";
        if (FExpand("/a/../b.pas") != "/b.pas") r += "absolute: " + FExpand("/a/../b.pas") + "\n";
        return r;
      },
      Dir);
  EXPECT_EQ(report, "");
}

TEST_F(TDosTest, FSearchFindsFirstRegularFile) {
  for (const char* d : {"a", "b", "c", "d"}) fs::create_directory(In(d));
  fs::create_directory(In("a/CALC.PAS")); // a directory of that name does not count
  Touch(In("b/CALC.PAS"));
  Touch(In("c/CALC.PAS"));
  Touch(In("d/OTHER"));
  Touch(In("HERE.PAS"));
  fs::create_symlink("../c/CALC.PAS", In("d/CALC.PAS")); // a link to a file counts
  std::string reason;
  // The relative entries "a:b", the empty entries and names with a slash are all looked up from
  // here.
  ASSERT_TRUE(ChDir(Dir, reason));
  struct TCase {
    std::string Name, List, Found;
  };
  // Entries are separated by ':', and an empty one, as in "a::b" or after a final ':', means the
  // current directory and adds no prefix to the result. A name with a slash bypasses the list, so
  // "a/CALC.PAS" finds only the directory and gives "".
  const TCase cases[] = {
      {"CALC.PAS", In("a") + ":" + In("b") + ":" + In("c"), In("b/CALC.PAS")},
      {"CALC.PAS", In("c") + ":" + In("b"), In("c/CALC.PAS")},
      {"CALC.PAS", In("b/"), In("b/CALC.PAS")},
      {"CALC.PAS", "a:b", "b/CALC.PAS"},
      {"CALC.PAS", In("d"), In("d/CALC.PAS")},
      {"CALC.PAS", In("a") + ":" + In("missing"), ""},
      {"calc.pas", In("b"), ""},
      {"HERE.PAS", In("a") + "::" + In("b"), "HERE.PAS"},
      {"HERE.PAS", In("a") + ":", "HERE.PAS"},
      {"HERE.PAS", "", "HERE.PAS"},
      {"HERE.PAS", In("a"), ""},
      {"c/CALC.PAS", In("b"), "c/CALC.PAS"}, // with a '/': only as it is
      {"a/CALC.PAS", In("."), ""},
      {"/CALC.PAS", In("b"), ""},
      {"", In("b"), ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name + " in " + c.List);
    EXPECT_EQ(FSearch(c.Name, c.List), c.Found);
  }
}

TEST(Environment, GetEnv) {
  ::setenv("BRAMOL_TEST_VALUE", "C:\\TP;a b", 1);
  EXPECT_EQ(GetEnv("BRAMOL_TEST_VALUE"), "C:\\TP;a b");
  ::setenv("BRAMOL_TEST_VALUE", "", 1);
  EXPECT_EQ(GetEnv("BRAMOL_TEST_VALUE"), "");
  ::unsetenv("BRAMOL_TEST_VALUE");
  // An unset variable reads the same as an empty one, so callers cannot tell them apart.
  EXPECT_EQ(GetEnv("BRAMOL_TEST_VALUE"), "");
}

TEST(Environment, ProgramPathIsThisTestProgram) {
  const std::string path = ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  // Both sides are made canonical, so symbolic links on the way to the program do not matter.
  EXPECT_EQ(fs::canonical(path), fs::canonical(BRAMOL_DOS_TEST_EXE));
}
