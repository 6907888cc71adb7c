/*
 * Checks how the file dialogs match wildcards, read directories, expand paths and write dates. The
 * listing tests build a TTree, read it into a list and compare the names in list order, so a
 * change to the filter or to the sorting shows up in the same comparison. The last test goes
 * through a shell and a separate probe program instead, and compares its whole output with one
 * expected text.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

#include "../../support/WaitStatus.h"
#include "Tree.h"
#include "platform/filedialogs/FileList.h"

using namespace platform;
using namespace platform::test;

namespace {

// The "/" added to directories lets an expected list tell them from files. The parent entry comes
// out as "../", so IsDirectory() has to hold for it too.
std::vector<std::string> Names(const TFileCollection& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i)
    out.push_back(list.At(i)->Name + (list.At(i)->IsDirectory() ? "/" : ""));
  return out;
}

} // namespace

TEST(FileList, WildcardsMatchWithoutRegardToCase) {
  // "*.*" matches README although it has no dot, while "*.GRM" still needs the dot and refuses
  // calcgrm. A "?" takes exactly one character, which is why "c?lc.*" refuses clc.pas.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.GRM", "calc.grm", true},    {"*.GRM", "CALC.GRM", true},
      {"*.grm", "Mixed.Grm", true},   {"*.GRM", "calc.grm.bak", false},
      {"*.GRM", "calcgrm", false},    {"c?lc.*", "CALC.PAS", true},
      {"c?lc.*", "clc.pas", false},   {"*", "README", true},
      {"*.*", "README", true},        {"*.*", "a.b.c", true},
      {"a*b*c", "aXXbYYc", true},     {"a*b*c", "aXXbYY", false},
      {"*.GRM;*.PAS", "x.pas", true}, {"*.GRM; *.PAS", "x.txt", false},
      {"calc.grm", "CALC.GRM", true}, {"", "x", false},
      {"\x82*", "\x82t\xE9", true}, // bytes beyond ASCII match themselves
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
  EXPECT_TRUE(IsWild("*.GRM"));
  EXPECT_TRUE(IsWild("a?"));
  EXPECT_FALSE(IsWild("sub/calc.grm"));
}

TEST(FileList, FilesThenDirectoriesThenParent) {
  TTree tree;
  TFileCollection list;
  std::string error;
  // Order ignores case, or Mixed.Grm would come before calc.grm; names equal but for case put the
  // capitals first. The indices used below depend on this order.
  ASSERT_TRUE(ReadFileList(tree.Root, "*.GRM", list, error)) << error;
  // The dangling link matches and is listed, but could not be examined; hidden names and names
  // that do not match are left out; directories are listed whatever the wildcard.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"CALC.GRM", "calc.grm", "dangling.grm",
                                                   "Mixed.Grm", "other/", "sub/", "Zeta/", "../"}));
  EXPECT_TRUE(list.At(1)->HasInfo);
  EXPECT_EQ(list.At(1)->Size, 3u);
  EXPECT_EQ(list.At(1)->Time, FixedTime());
  EXPECT_FALSE(list.At(2)->HasInfo);
  EXPECT_EQ(list.At(7)->Kind, TSearchRec::Parent);

  ASSERT_TRUE(ReadFileList(tree.Root, ".*", list, error));
  EXPECT_EQ(Names(list)[0], ".hidden.grm"); // a wildcard that starts with '.' shows hidden ones

  ASSERT_TRUE(ReadFileList("/", "no-such-name-*", list, error));
  for (const std::string& n : Names(list)) EXPECT_NE(n, "../"); // the root has no parent

  EXPECT_FALSE(ReadFileList(tree.Path("missing"), "*", list, error));
  EXPECT_EQ(error, "No such file or directory");
  // The list still held the entries of the root directory, so this exact match also requires a
  // failed read to drop them.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"../"})); // the way back is always there

  std::vector<std::string> dirs;
  ASSERT_TRUE(ReadSubdirectories(tree.Root, dirs, error));
  EXPECT_EQ(dirs, (std::vector<std::string>{"other", "sub", "Zeta"}));
}

TEST(FileList, PathsAndTimeTexts) {
  EXPECT_EQ(ExpandAgainst("/a/b", "c.grm"), "/a/b/c.grm");
  // Against /a/b, ".." takes away b and "." vanishes, leaving /a/c/d.grm. An absolute path, as in
  // the next line, ignores the base.
  EXPECT_EQ(ExpandAgainst("/a/b", "../c/./d.grm"), "/a/c/d.grm");
  EXPECT_EQ(ExpandAgainst("/a/b", "/x//y/"), "/x/y");
  EXPECT_EQ(ExpandAgainst("/", ".."), "/");
  EXPECT_EQ(FormatFileDate(FixedTime()), "Mar 5, 2024");
  // The hour is padded to two places: 14:07 becomes " 2:07pm", with a leading blank.
  EXPECT_EQ(FormatFileTime(FixedTime()), " 2:07pm");
  // Hour and minute stay zero, and hour 0 must print as 12am. Years count from 1900 and months
  // from 0, so 99, 11, 31 is Dec 31, 1999.
  std::tm tm{};
  tm.tm_year = 99;
  tm.tm_mon = 11;
  tm.tm_mday = 31;
  tm.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&tm);
  EXPECT_EQ(FormatFileDate(midnight), "Dec 31, 1999");
  EXPECT_EQ(FormatFileTime(midnight), "12:00am");
}

// An unreadable directory, seen by both dialogs: run by an unprivileged user (root reads
// everything), through a probe program copied where that user can run it.
TEST(FileList, UnreadableDirectoryGivesAnEmptyListAndAMessage) {
  const bool root = geteuid() == 0;
  if (root && std::system("command -v setpriv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "setpriv is needed to drop root's rights";
  TTree tree;
  fs::create_directories(tree.Path("locked/inside"));
  tree.Write("locked/secret.grm", "x");
  // Rights go last: without them an ordinary user could no longer create the entries inside.
  fs::permissions(tree.Path("locked"), fs::perms::none);
  // After setpriv the probe runs as another user, who needs search permission here to reach both
  // the probe and the locked directory.
  fs::permissions(tree.Root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  const std::string probe = tree.Path("probe");
  fs::copy_file(BRAMOL_FD_PROBE, probe);
  fs::permissions(probe, fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
  const std::string cmd = std::string("cd / && ") +
                          (root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
                          probe + " " + tree.Path("locked") + " 2>&1";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 512> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  // The output is read to its end first, so the probe can't block on a full pipe while pclose
  // waits for it.
  const int status = ::pclose(p);
  ASSERT_EQ(HowEnded(status), Exited(0)) << out;
  EXPECT_EQ(out, "files: ../\n"
                 "info: " +
                     tree.Path("locked") +
                     "/*.GRM\n"
                     "info: Cannot read this directory: Permission denied\n"
                     "tree: " +
                     tree.Path("locked") + " focused " + tree.Path("locked") +
                     "\n"
                     "status: Cannot read this directory: Permission denied\n"
                     "chdir: refused, cwd kept\n");
}
