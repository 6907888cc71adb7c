/*
 * Checks reading whole files and replacing files through TSafeFileWriter, in a fresh temporary
 * directory for each test. A writer is taken through Open, Write and then Commit or Abandon, and
 * the tests look at the directory afterwards: either the new text is there, or the old file is
 * unchanged and no temporary file is left. Checks that need fewer rights, private mounts or a file
 * size limit run in a forked child, because these changes cannot be undone in the test process.
 * The child reports its failed checks as text through a pipe, and the parent turns that text into
 * a test result or a skip.
 */
#include "platform/text/TextFile.h"
#include "../../support/SameBytes.h"
#include "../../support/TempDir.h"
#include "../../support/WaitStatus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives "", the same as an empty one. Where the difference matters,
// the test has to ask separately whether the file exists.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An existing file is emptied and filled again, not made anew, so it keeps its permissions and
// owner.
void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Names that begin with a dot are listed too, so a forgotten temporary file shows up. The sort is
// needed because a directory is read in no particular order.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  // Zeroed first, so that a file that is not there gives mode 0 and not a random value.
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// The step of 7 runs through all 26 letters, and i / 251 shifts the sequence by one every 251
// bytes. The text therefore repeats after 13 * 251 = 3263 bytes instead of 26, and a lost or
// swapped piece is more likely to show.
std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('A' + (i * 7 + i / 251) % 26);
  return s;
}

// Runs body in a forked child process (for things the test process must not do to itself:
// dropping root, mounting in a private namespace). body returns "" when all its checks held,
// "SKIP: why" when it cannot run here, or else what went wrong.
struct TChildOutcome {
  bool Skipped = false;
  // Empty when all checks held. For a skipped run it holds the reason, with its "SKIP:" in front.
  std::string Failure;
};
TChildOutcome RunInChild(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {false, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid < 0) return {false, "fork failed"};
  if (pid == 0) {
    ::close(pipeFds[0]);
    // Assertions made in the child would not reach the parent's results, so body returns text. The
    // child then leaves by _exit, which keeps inherited stdio buffers and exit handlers from
    // running a second time.
    const std::string report = body();
    std::size_t done = 0;
    while (done < report.size()) {
      // A pipe may take only part of a long report, so the loop goes on from where the last write
      // ended.
      const ssize_t n = ::write(pipeFds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string report;
  char chunk[512];
  ssize_t n;
  // Read to the end before waiting for the child: a report larger than the pipe would block the
  // child, and a parent already in waitpid would then wait for ever. The end is seen only because
  // the parent closed its own writing end first.
  while ((n = ::read(pipeFds[0], chunk, sizeof chunk)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    report.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Reached with a partial or empty report when a signal ended the child. Without this check an
  // empty report would pass for success.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, "child died: " + report};
  if (report.rfind("SKIP:", 0) == 0) return {true, report};
  return {false, report};
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, and that
// has to be the test itself. The lines of a test after this macro thus do not run when the child
// skipped.
#define EXPECT_CHILD_OK(outcome)                                                                   \
  do {                                                                                             \
    const TChildOutcome o_ = (outcome);                                                            \
    if (o_.Skipped) GTEST_SKIP() << o_.Failure;                                                    \
    EXPECT_EQ(o_.Failure, "");                                                                     \
  } while (false)

// Collects failed checks in a child process.
struct TChecks {
  // One line for each failed check; it stays empty when all held, which is what RunInChild takes
  // for success.
  std::string Report;
  void operator()(bool ok, const std::string& what) {
    if (!ok) Report += what + "\n";
  }
};

// Becomes the unprivileged user "nobody"; false when that is not possible.
bool DropRoot() {
  // A process that is not root has nothing to drop and goes on as the user it is.
  if (::geteuid() != 0) return true;
  // The groups go first, since changing them needs the rights that the last call gives up. Real,
  // effective and saved ids are all set, so the process cannot return to root, and access(), which
  // looks at the real id, sees the same user as open().
  return ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
         ::setresuid(65534, 65534, 65534) == 0;
}

class TTextFileTest : public testing::Test {
protected:
  // Lets a child that has dropped root pass through the directory to the files below it.
  void SetUp() override { ::chmod(Dir.c_str(), 0755); }
  std::string In(const std::string& name) const { return Dir + "/" + name; }

  // Has to stay above Dir: members are initialized in the order of their declaration, and Dir
  // takes its value from Tmp.
  const test::TTempDir Tmp{"bramol-textfile-"};
  const std::string Dir = Tmp.Path;
};

} // namespace

// --- ReadWholeFile --------------------------------------------------------------------------

TEST_F(TTextFileTest, ReadsWholeFiles) {
  const std::string big = Pattern(3 * 1000 * 1000 + 17);
  for (const std::string& content : {std::string(), std::string("a\0b\r\n", 5), big}) {
    Spit(In("F"), content);
    std::string bytes = "junk";
    // The limit equals the size of the largest content, so that one sits exactly on it and must
    // still be read.
    const TReadResult r = ReadWholeFile(In("F"), bytes, big.size());
    EXPECT_EQ(r.Status, TReadStatus::Ok);
    EXPECT_EQ(r.Reason, "");
    EXPECT_TRUE(test::SameBytes(bytes, content));
  }
}

TEST_F(TTextFileTest, ReadFailuresGiveStatusAndReason) {
  // The two sizes stand on both sides of the limit of 1000: exactly 1000 bytes are read, one more
  // is too large.
  Spit(In("1000"), Pattern(1000));
  Spit(In("1001"), Pattern(1001));
  fs::create_directory(In("sub"));
  struct TCase {
    std::string Path;
    std::size_t Max;
    TReadStatus Status;
    std::string Reason;
  };
  const TCase cases[] = {
      {In("1000"), 1000, TReadStatus::Ok, ""},
      {In("1001"), 1000, TReadStatus::TooLarge, "file too large"},
      {In("1001"), 0, TReadStatus::TooLarge, "file too large"},
      {In("missing"), 1000, TReadStatus::NotFound, "No such file or directory"},
      {In("1000/x"), 1000, TReadStatus::Error, "Not a directory"},
      {In("sub"), 1000, TReadStatus::Error, "Is a directory"},
      // Devices are not read: one may never end, another never send anything.
      {"/dev/zero", 100000, TReadStatus::Error, "Not a regular file"},
      {"/dev/null", 100000, TReadStatus::Error, "Not a regular file"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    std::string bytes = "junk";
    const TReadResult r = ReadWholeFile(c.Path, bytes, c.Max);
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Reason, c.Reason);
    // After a failure the "junk" must be gone as well, so that a caller cannot take old contents
    // for those of the file.
    if (c.Status != TReadStatus::Ok) {
      EXPECT_EQ(bytes, "");
    }
  }
}

TEST_F(TTextFileTest, FifoHeldOpenByAWriterIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(In("F.GRM").c_str(), 0644), 0) << std::strerror(errno);
  // A writer that holds the FIFO open and writes nothing: reading it would wait for ever.
  const int writer = ::open(In("F.GRM").c_str(), O_RDWR | O_NONBLOCK);
  // Opening for reading and writing at once works on Linux without a partner at the other end, so
  // the test itself does not block here.
  ASSERT_GE(writer, 0) << std::strerror(errno);
  std::string bytes = "junk";
  const TReadResult r = ReadWholeFile(In("F.GRM"), bytes, 1000);
  ::close(writer);
  EXPECT_EQ(r.Status, TReadStatus::Error);
  EXPECT_EQ(r.Reason, "Not a regular file");
  EXPECT_EQ(bytes, "");
  // Nor is one written over.
  TSafeFileWriter w;
  // The refusal must come at Open: a writer that went on would put a regular file in the place of
  // the FIFO.
  EXPECT_FALSE(w.Open(In("F.GRM")));
  EXPECT_EQ(w.Error(), "Cannot create " + In("F.GRM") + ": Not a regular file");
  EXPECT_EQ(w.Reason(), "Not a regular file");
}

// --- TSafeFileWriter: success ---------------------------------------------------------------

TEST_F(TTextFileTest, WritesNewFileWithUmaskPermissions) {
  // With this mask a new file gets 0666 & ~027 = 0640, the mode expected below. The mask belongs
  // to the whole process, so the old one is set again afterwards.
  const mode_t old = ::umask(027);
  {
    TSafeFileWriter w;
    ASSERT_TRUE(w.Open(In("CALC.PAS"))) << w.Error();
    EXPECT_EQ(w.Path(), In("CALC.PAS"));
    // The temporary file lies beside its target, so both are on one file system and a rename can
    // put it in place in a single step.
    EXPECT_EQ(fs::path(w.TempPath()).parent_path(), fs::path(Dir));
    EXPECT_EQ(fs::path(w.TempPath()).filename().string().rfind(".CALC.PAS.", 0), 0u);
    EXPECT_FALSE(fs::exists(In("CALC.PAS"))) << "nothing is visible before Commit";
    EXPECT_TRUE(w.Write("program Calc;\n"));
    EXPECT_TRUE(w.Commit());
    EXPECT_FALSE(w.Failed());
  }
  ::umask(old);
  EXPECT_EQ(Slurp(In("CALC.PAS")), "program Calc;\n");
  EXPECT_EQ(ModeOf(In("CALC.PAS")), 0640u);
  EXPECT_EQ(Entries(Dir), std::vector<std::string>{"CALC.PAS"});
}

TEST_F(TTextFileTest, WritesOfEverySizeArriveInOrder) {
  const std::string data = Pattern(1 << 20);
  // Empty, tiny and large pieces, with several sizes at and next to 64 KiB, so that the joins
  // between pieces fall at many different positions.
  const std::size_t pieces[] = {0, 1, 65535, 1, 65536, 200000, 7, 131072, 3};
  TSafeFileWriter w;
  ASSERT_TRUE(w.Open(In("OUT")));
  std::size_t at = 0;
  for (std::size_t i = 0; at < data.size(); ++i) {
    // The last piece is cut to what is left. One round of pieces makes 462155 bytes; two rounds
    // and the next 65537 bytes leave 58729 of the 1048576, which is less than the 65536 whose turn
    // it is.
    const std::size_t n = std::min(pieces[i % std::size(pieces)], data.size() - at);
    ASSERT_TRUE(w.Write(std::string_view(data).substr(at, n)));
    at += n;
  }
  ASSERT_TRUE(w.Commit()) << w.Error();
  EXPECT_TRUE(test::SameBytes(Slurp(In("OUT")), data));
}

TEST_F(TTextFileTest, ReplacesFileKeepingPermissionsAndOwner) {
  Spit(In("CALC.PAS"), "old");
  ::chmod(In("CALC.PAS").c_str(), 0604);
  // Only root may give a file to another user, so the check of the owner is left out for others.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(In("CALC.PAS").c_str(), 65534, 65534), 0);
  }
  TSafeFileWriter w;
  ASSERT_TRUE(w.Open(In("CALC.PAS")));
  EXPECT_EQ(Slurp(In("CALC.PAS")), "old") << "the old file stays until Commit";
  w.Write("new");
  ASSERT_TRUE(w.Commit()) << w.Error();
  EXPECT_EQ(Slurp(In("CALC.PAS")), "new");
  // 0604 is an unusual mode, so it shows that the permissions were taken from the old file and not
  // made from the umask.
  EXPECT_EQ(ModeOf(In("CALC.PAS")), 0604u);
  if (root) {
    struct stat st {};
    ::stat(In("CALC.PAS").c_str(), &st);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(Entries(Dir), std::vector<std::string>{"CALC.PAS"});
}

TEST_F(TTextFileTest, BackupTakesTheOldFile) {
  Spit(In("CALC.PAS"), "first");
  {
    TSafeFileWriter w;
    ASSERT_TRUE(w.Open(In("CALC.PAS")));
    w.Write("second");
    ASSERT_TRUE(w.Commit(In("CALC.BAK"))) << w.Error();
  }
  EXPECT_EQ(Slurp(In("CALC.PAS")), "second");
  EXPECT_EQ(Slurp(In("CALC.BAK")), "first");
  {
    TSafeFileWriter w;
    ASSERT_TRUE(w.Open(In("CALC.PAS")));
    w.Write("third");
    // The backup already exists from the first round; Commit must replace it without an error.
    ASSERT_TRUE(w.Commit(In("CALC.BAK"))) << w.Error();
  }
  EXPECT_EQ(Slurp(In("CALC.PAS")), "third");
  EXPECT_EQ(Slurp(In("CALC.BAK")), "second") << "an older backup is replaced";
  {
    // No file yet: no backup is made, an unrelated older one stays.
    TSafeFileWriter w;
    ASSERT_TRUE(w.Open(In("NEW.PAS")));
    w.Write("new");
    ASSERT_TRUE(w.Commit(In("CALC.BAK"))) << w.Error();
  }
  EXPECT_EQ(Slurp(In("CALC.BAK")), "second");
  EXPECT_EQ(Entries(Dir), (std::vector<std::string>{"CALC.BAK", "CALC.PAS", "NEW.PAS"}));
}

TEST_F(TTextFileTest, WritesThroughSymbolicLinks) {
  fs::create_directory(In("real"));
  Spit(In("real/CALC.PAS"), "old");
  fs::create_symlink("real/CALC.PAS", In("link"));    // relative
  fs::create_symlink(In("link"), In("chain"));        // a link to a link
  fs::create_symlink("real/NEW.PAS", In("dangling")); // leads to nothing yet
  struct TCase {
    std::string Through;
    std::string Target;
    std::string Content;
  };
  // The cases build on each other: "link" and "chain" end at the same file, so the second replaces
  // what the first wrote.
  const TCase cases[] = {{"link", "real/CALC.PAS", "one"},
                         {"chain", "real/CALC.PAS", "two"},
                         {"dangling", "real/NEW.PAS", "three"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Through);
    TSafeFileWriter w;
    ASSERT_TRUE(w.Open(In(c.Through)));
    // Path keeps the name the caller gave, while the temporary file lies in the directory of the
    // real file. Beside the link, it would replace the link itself and leave the target old.
    EXPECT_EQ(w.Path(), In(c.Through));
    EXPECT_EQ(fs::path(w.TempPath()).parent_path(), fs::path(In("real")));
    w.Write(c.Content);
    ASSERT_TRUE(w.Commit()) << w.Error();
    EXPECT_TRUE(fs::is_symlink(In(c.Through)));
    EXPECT_EQ(Slurp(In(c.Target)), c.Content);
  }
  EXPECT_EQ(fs::read_symlink(In("link")), "real/CALC.PAS");
  EXPECT_EQ(Entries(In("real")), (std::vector<std::string>{"CALC.PAS", "NEW.PAS"}));

  // A link to itself never ends at a file; Open has to give up with the system's reason instead of
  // following it for ever.
  fs::create_symlink("loop", In("loop"));
  TSafeFileWriter w;
  EXPECT_FALSE(w.Open(In("loop")));
  EXPECT_EQ(w.Error(), "Cannot create " + In("loop") + ": Too many levels of symbolic links");
}

// --- TSafeFileWriter: abandoning and failures ------------------------------------------------

TEST_F(TTextFileTest, AbandonedWritesLeaveTheOldFile) {
  Spit(In("CALC.PAS"), "old");
  std::string temp;
  {
    TSafeFileWriter w;
    ASSERT_TRUE(w.Open(In("CALC.PAS")));
    w.Write(Pattern(200000));
    temp = w.TempPath();
    EXPECT_TRUE(fs::exists(temp));
    w.Abandon();
    EXPECT_FALSE(fs::exists(temp));
    // Abandon closes the matter for good: a later Commit fails and does not touch the target.
    EXPECT_FALSE(w.Commit()) << "nothing left to commit";
  }
  {
    TSafeFileWriter w; // the destructor abandons
    ASSERT_TRUE(w.Open(In("CALC.PAS")));
    w.Write("never");
  }
  {
    TSafeFileWriter w; // opening again abandons the first temporary file
    ASSERT_TRUE(w.Open(In("CALC.PAS")));
    temp = w.TempPath();
    // The same writer is opened for another file without Commit or Abandon in between; the first
    // target must stay old and its temporary file must go.
    ASSERT_TRUE(w.Open(In("OTHER")));
    EXPECT_FALSE(fs::exists(temp));
  }
  EXPECT_EQ(Slurp(In("CALC.PAS")), "old");
  EXPECT_EQ(Entries(Dir), std::vector<std::string>{"CALC.PAS"});
}

TEST_F(TTextFileTest, OpenFailuresNameTheTarget) {
  fs::create_directory(In("sub"));
  Spit(In("file"), "x");
  struct TCase {
    std::string Path;
    std::string Reason;
  };
  // The empty path is refused like a missing file, and the message then has nothing between
  // "Cannot create " and the colon.
  const TCase cases[] = {{In("missing/CALC.PAS"), "No such file or directory"},
                         {In("file/CALC.PAS"), "Not a directory"},
                         {In("sub"), "Is a directory"},
                         {"", "No such file or directory"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    TSafeFileWriter w;
    EXPECT_FALSE(w.Open(c.Path));
    EXPECT_TRUE(w.Failed());
    EXPECT_EQ(w.Error(), "Cannot create " + c.Path + ": " + c.Reason);
    // After a failed Open both calls must simply return false, so a caller may check the result
    // once, at Commit.
    EXPECT_FALSE(w.Write("x"));
    EXPECT_FALSE(w.Commit());
  }
  EXPECT_EQ(Entries(Dir), (std::vector<std::string>{"file", "sub"}));
  // A writer that was never opened behaves the same way: it takes no data and has nothing to
  // commit.
  TSafeFileWriter never;
  EXPECT_FALSE(never.Write("x"));
  EXPECT_FALSE(never.Commit());
}

TEST_F(TTextFileTest, DirectoryRemovedBeforeCommit) {
  fs::create_directory(In("sub"));
  Spit(In("sub/CALC.PAS"), "old");
  TSafeFileWriter w;
  ASSERT_TRUE(w.Open(In("sub/CALC.PAS")));
  EXPECT_TRUE(w.Write(Pattern(100000)));
  fs::remove_all(In("sub"));
  EXPECT_FALSE(w.Commit(In("sub/CALC.BAK")));
  EXPECT_TRUE(w.Failed());
  // The verb is left open, because the message depends on the step that failed; the target's name
  // and the system's reason must be there in any case.
  EXPECT_EQ(w.Error().rfind("Cannot ", 0), 0u) << w.Error();
  EXPECT_NE(w.Error().find(In("sub/CALC.PAS") + ": No such file or directory"), std::string::npos)
      << w.Error();
  EXPECT_TRUE(Entries(Dir).empty());
  // The same directory made anew in the meantime gets nothing half-written either.
  fs::create_directory(In("sub2"));
  Spit(In("sub2/CALC.PAS"), "old");
  TSafeFileWriter w2;
  ASSERT_TRUE(w2.Open(In("sub2/CALC.PAS")));
  w2.Write("new");
  // The old directory lives on under another name, and a new empty one takes its path. Commit must
  // neither put the file into the new one nor leave its temporary file in the moved one.
  fs::rename(In("sub2"), In("gone"));
  fs::create_directory(In("sub2"));
  EXPECT_FALSE(w2.Commit());
  EXPECT_TRUE(Entries(In("sub2")).empty());
  EXPECT_EQ(Slurp(In("gone/CALC.PAS")), "old");
  EXPECT_EQ(Entries(In("gone")), std::vector<std::string>{"CALC.PAS"});
}

TEST_F(TTextFileTest, PermissionDenied) {
  fs::create_directory(In("locked"));
  Spit(In("locked/CALC.PAS"), "old");
  ::chmod(In("locked").c_str(), 0555);
  fs::create_directory(In("open"));
  ::chmod(In("open").c_str(), 0777);
  Spit(In("open/CALC.PAS"), "old");
  ::chmod(In("open/CALC.PAS").c_str(), 0666);
  Spit(In("secret"), "x");
  ::chmod(In("secret").c_str(), 0600);
  // The child gets full paths built from this string; only the modes set above decide what it may
  // do there.
  const std::string dir = Dir;
  EXPECT_CHILD_OK(RunInChild([&]() -> std::string {
    if (!DropRoot()) return "SKIP: cannot become an unprivileged user";
    if (::access(dir.c_str(), X_OK) != 0) return "SKIP: the temporary directory is not reachable";
    TChecks check;
    {
      TSafeFileWriter w;
      check(!w.Open(dir + "/locked/CALC.PAS"), "Open in a read-only directory succeeded");
      check(w.Error() == "Cannot create " + dir + "/locked/CALC.PAS: Permission denied",
            "error was: " + w.Error());
    }
    {
      // The file can be written but the backup's directory cannot.
      TSafeFileWriter w;
      check(w.Open(dir + "/open/CALC.PAS"), "Open in a writable directory failed: " + w.Error());
      w.Write("new");
      // Open succeeds here, so the failure shows only when the old file is to become the backup.
      // The target must come out unchanged, which the parent checks at the end.
      check(!w.Commit(dir + "/locked/CALC.BAK"), "Commit with a backup in a locked place worked");
      check(w.Error() == "Cannot make backup " + dir + "/locked/CALC.BAK of " + dir +
                             "/open/CALC.PAS: Permission denied",
            "error was: " + w.Error());
    }
    std::string bytes;
    const TReadResult r = ReadWholeFile(dir + "/secret", bytes, 100);
    check(r.Status == TReadStatus::Error && r.Reason == "Permission denied",
          "reading an unreadable file: " + r.Reason);
    return check.Report;
  }));
  // Looked at by the parent after the child has ended, so these lines see what is really left on
  // the disk.
  EXPECT_EQ(Slurp(In("locked/CALC.PAS")), "old");
  EXPECT_EQ(Entries(In("locked")), std::vector<std::string>{"CALC.PAS"});
  EXPECT_EQ(Slurp(In("open/CALC.PAS")), "old");
  EXPECT_EQ(Entries(In("open")), std::vector<std::string>{"CALC.PAS"});
}

TEST_F(TTextFileTest, ReadOnlyFileIsNotReplaced) {
  // Read-only by its bits: refused for every user, root included, and the file stays.
  Spit(In("CALC.PAS"), "old");
  ::chmod(In("CALC.PAS").c_str(), 0444);
  TSafeFileWriter w;
  // Refused already at Open, before any text is written. A rename needs rights to the directory
  // only and would replace the file despite its mode.
  EXPECT_FALSE(w.Open(In("CALC.PAS")));
  EXPECT_EQ(w.Error(), "Cannot write " + In("CALC.PAS") + ": The file is read-only");
  EXPECT_EQ(w.Reason(), "The file is read-only");
  EXPECT_FALSE(w.Commit());
  EXPECT_EQ(Slurp(In("CALC.PAS")), "old");
  EXPECT_EQ(Entries(Dir), std::vector<std::string>{"CALC.PAS"});
  // Through a symbolic link the same.
  fs::create_symlink(In("CALC.PAS"), In("LINK.PAS"));
  TSafeFileWriter viaLink;
  EXPECT_FALSE(viaLink.Open(In("LINK.PAS")));
  EXPECT_EQ(viaLink.Reason(), "The file is read-only");

  // Writable by its bits but not by this user, in a directory open to everyone (where the
  // rename would replace it): the system's reason.
  fs::create_directory(In("open"));
  ::chmod(In("open").c_str(), 0777);
  Spit(In("open/theirs"), "old");
  ::chmod(In("open/theirs").c_str(), 0644);
  const std::string dir = Dir;
  EXPECT_CHILD_OK(RunInChild([&]() -> std::string {
    if (!DropRoot()) return "SKIP: cannot become an unprivileged user";
    if (::access(dir.c_str(), X_OK) != 0) return "SKIP: the temporary directory is not reachable";
    if (::geteuid() == 0) return "SKIP: still root";
    TChecks check;
    TSafeFileWriter theirs;
    // The directory would allow the replacement, so the writer has to look at the rights to the
    // file itself.
    check(!theirs.Open(dir + "/open/theirs"), "Open of a file of another user succeeded");
    check(theirs.Error() == "Cannot write " + dir + "/open/theirs: Permission denied",
          "error was: " + theirs.Error());
    return check.Report;
  }));
  EXPECT_EQ(Slurp(In("open/theirs")), "old");
  EXPECT_EQ(Entries(In("open")), std::vector<std::string>{"theirs"});
}

TEST_F(TTextFileTest, ReadOnlyDirectoryIsWrittenInPlaceWhenAllowed) {
  fs::create_directory(In("ro"));
  Spit(In("ro/CALC.PAS"), "old content");
  ::chmod(In("ro/CALC.PAS").c_str(), 0666);
  ::chmod(In("ro").c_str(), 0555);
  const std::string ro = In("ro");
  EXPECT_CHILD_OK(RunInChild([&]() -> std::string {
    if (!DropRoot()) return "SKIP: cannot become an unprivileged user";
    if (::access(ro.c_str(), X_OK) != 0) return "SKIP: the temporary directory is not reachable";
    // If the directory can still be written, the writer would use a temporary file as usual, and
    // the test would say nothing about writing in place.
    if (::access(ro.c_str(), W_OK) == 0) return "SKIP: the directory stays writable";
    TChecks check;
    const std::string target = ro + "/CALC.PAS";
    {
      // Not allowed: the directory's refusal, as before.
      TSafeFileWriter w;
      check(!w.Open(target), "Open without AllowInPlace succeeded");
      check(w.Reason() == "Permission denied", "reason was: " + w.Reason());
    }
    {
      TSafeFileWriter w;
      // Has to be set before Open, which decides there whether to write in place or to refuse.
      w.AllowInPlace(true);
      check(w.Open(target), "Open in place failed: " + w.Error());
      check(w.WritingInPlace(), "not written in place");
      check(w.Write("new"), "Write failed: " + w.Error());
      // A backup is asked for in a directory that takes no new file. The save must still succeed,
      // and the list of entries at the end shows that no backup was made.
      check(w.Commit(ro + "/CALC.BAK"), "Commit failed: " + w.Error());
      check(Slurp(target) == "new", "the file holds " + Slurp(target));
    }
    {
      // Abandoned after a write: the old content is back.
      TSafeFileWriter w;
      w.AllowInPlace(true);
      check(w.Open(target), "second Open failed: " + w.Error());
      check(w.Write(Pattern(200000)), "a large write failed: " + w.Error());
      w.Abandon();
      // "new" is what the block before has saved. 200000 bytes had been handed over, so a restore
      // that was missing or cut short would show in the size.
      check(Slurp(target) == "new",
            "after Abandon the file holds " + std::to_string(Slurp(target).size()) + " bytes");
    }
    return check.Report;
  }));
  EXPECT_EQ(Slurp(In("ro/CALC.PAS")), "new");
  EXPECT_EQ(Entries(In("ro")), std::vector<std::string>{"CALC.PAS"});
}

TEST_F(TTextFileTest, FailedWriteInPlacePutsTheOldContentBack) {
  fs::create_directory(In("small"));
  const std::string small = In("small");
  EXPECT_CHILD_OK(RunInChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0)
      return std::string("SKIP: no private mount namespace: ") + std::strerror(errno);
    // The mounts are made private first, so that the small file system does not appear outside
    // this child; it vanishes when the child ends. Mounting needs root, so DropRoot comes after
    // it.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k,mode=0555") != 0)
      return std::string("SKIP: cannot mount a small file system: ") + std::strerror(errno);
    const std::string target = small + "/CALC.PAS";
    // Written while still root, as the directory has mode 0555 and would take no new file from the
    // user the child becomes.
    Spit(target, "old");
    ::chmod(target.c_str(), 0666);
    if (!DropRoot()) return "SKIP: cannot become an unprivileged user";
    TChecks check;
    TSafeFileWriter w;
    w.AllowInPlace(true);
    check(w.Open(target), "Open in place failed: " + w.Error());
    bool ok = true;
    // 16 * 16384 bytes are 256 KiB, four times what the file system holds.
    for (int i = 0; i < 16 && ok; ++i) ok = w.Write(Pattern(16384));
    // The lack of space may show in a Write or only at Commit, depending on what is still
    // buffered; either is accepted, and the reason must be the same.
    check(!ok || !w.Commit(), "256 KiB fit in 64 KiB");
    check(w.Reason() ==
              "The directory refuses new files, and writing in place failed: No space left on "
              "device",
          "reason was: " + w.Reason());
    w.Abandon();
    check(Slurp(target) == "old",
          "the old content is not back: " + std::to_string(Slurp(target).size()) + " bytes");
    return check.Report;
  }));
}

TEST_F(TTextFileTest, DiskFull) {
  fs::create_directory(In("small"));
  const std::string small = In("small");
  EXPECT_CHILD_OK(RunInChild([&]() -> std::string {
    // A 64 KiB file system of its own, seen by this process only.
    if (::unshare(CLONE_NEWNS) != 0)
      return std::string("SKIP: no private mount namespace: ") + std::strerror(errno);
    // The mode 0755 differs from the test above: the child stays root and can make files here, so
    // the usual way through a temporary file is tested and not writing in place.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
      return std::string("SKIP: cannot mount a small file system: ") + std::strerror(errno);
    TChecks check;
    const std::string target = small + "/CALC.PAS";
    Spit(target, "old");
    const std::string noSpace = "Cannot write " + target + ": No space left on device";
    {
      // Fails while writing: later writes are ignored and the first error stays.
      TSafeFileWriter w;
      check(w.Open(target), "Open failed: " + w.Error());
      bool ok = true;
      // 64 * 16384 bytes are 1 MiB, enough to make a Write itself fail before the loop is over.
      for (int i = 0; i < 64 && ok; ++i) ok = w.Write(Pattern(16384));
      check(!ok && w.Failed(), "writing 1 MiB to 64 KiB did not fail");
      check(w.Error() == noSpace, "error was: " + w.Error());
      check(!w.Write("more"), "a write after the failure succeeded");
      // The first error is the useful one for the user; a later call on the failed writer must not
      // replace it.
      check(w.Error() == noSpace, "error changed to: " + w.Error());
      check(!w.Commit(), "Commit after a failure succeeded");
    }
    {
      // Everything fits in the buffer: the failure shows at Commit.
      TSafeFileWriter w;
      check(w.Open(target), "Open failed: " + w.Error());
      // With pages of 4 KiB the old file already takes one of the 16, which leaves 60 KiB for
      // these 63. Write still returns true, so its result alone does not prove that the text is on
      // the disk.
      check(w.Write(Pattern(63 * 1024)), "a buffered write failed");
      check(!w.Commit(small + "/CALC.BAK"), "Commit of too much data succeeded");
      check(w.Error() == noSpace, "error was: " + w.Error());
    }
    check(Slurp(target) == "old", "the old file changed");
    // Neither a temporary file nor CALC.BAK may be left, although the second writer was given a
    // backup name.
    check(Entries(small) == std::vector<std::string>{"CALC.PAS"},
          "files left behind: " + std::to_string(Entries(small).size()));
    return check.Report;
  }));
}

// --- TSafeFileWriter: the file size limit, and a crash in the middle of a save ----------------

TEST_F(TTextFileTest, FileSizeLimitFailsLikeAFullDisk) {
  // Writable places for everyone, a directory that takes no new file, and the copies' place.
  for (const char* d : {"w", "ro", "tmp"}) fs::create_directory(In(d));
  Spit(In("w/CALC.GRM"), "old\n");
  Spit(In("ro/IN.GRM"), Pattern(1000));
  Spit(In("ro/BIG.GRM"), Pattern(6000)); // more than the limit already
  // Writable for the child's new user; without this Open would refuse the files before the size
  // limit matters.
  for (const char* f : {"w/CALC.GRM", "ro/IN.GRM", "ro/BIG.GRM"}) ::chmod(In(f).c_str(), 0666);
  ::chmod(In("w").c_str(), 0777);
  ::chmod(In("tmp").c_str(), 0777);
  ::chmod(In("ro").c_str(), 0555);
  const std::string dir = Dir;
  EXPECT_CHILD_OK(RunInChild([&]() -> std::string {
    if (!DropRoot()) return "SKIP: cannot become an unprivileged user";
    if (::access(dir.c_str(), X_OK) != 0) return "SKIP: the temporary directory is not reachable";
    if (::access((dir + "/ro").c_str(), W_OK) == 0) return "SKIP: the directory stays writable";
    ::setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    // Ignored, the signal no longer ends the process, and a write beyond the limit fails with an
    // error that the writer can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Set in the child only, and after the files were prepared: Pattern(6000) could not be written
    // under a limit of 4096 bytes.
    const rlimit lim{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return "SKIP: no file size limit";
    TChecks check;
    struct TCase {
      std::string Name;
      std::size_t Size;
      bool Ok;
    };
    // 4096 bytes fit exactly and must be saved. The 3000 bytes for BIG.GRM would fit as well, but
    // the copy of its 6000 old bytes, made before the file is overwritten in place, does not.
    const TCase cases[] = {
        {"w/NEW.PAS", 10000, false}, {"w/CALC.GRM", 10000, false}, {"w/CALC.GRM", 100000, false},
        {"w/EXACT.PAS", 4096, true}, {"ro/IN.GRM", 10000, false},  {"ro/IN.GRM", 100000, false},
        {"ro/BIG.GRM", 3000, false},
    };
    for (const TCase& c : cases) {
      const std::string path = dir + "/" + c.Name;
      const std::string before = Slurp(path);
      // Slurp gives "" for a missing file too, so this is what shows that a failed save left no
      // new, empty file.
      const bool existed = fs::exists(path);
      TSafeFileWriter w;
      w.AllowInPlace(true);
      const std::string what = c.Name + " (" + std::to_string(c.Size) + " bytes): ";
      check(w.Open(path), what + "Open failed: " + w.Error());
      // A small text may stay in the buffer and fail only at Commit, a larger one can fail in
      // Write; the test takes both as one failed save.
      const bool ok = w.Write(Pattern(c.Size)) && w.Commit(dir + "/w/CALC.BAK");
      check(ok == c.Ok, what + (ok ? "saved" : "failed: " + w.Error()));
      if (c.Ok) continue;
      const std::string reason = w.Reason();
      // The system's message must come last, after any words about writing in place; its 14
      // characters are compared with the end of the reason.
      check(reason.size() >= 14 && reason.compare(reason.size() - 14, 14, "File too large") == 0 &&
                reason.find("put back") == std::string::npos,
            what + "reason was: " + reason);
      check(Slurp(path) == before, what + "the old file changed");
      check(fs::exists(path) == existed, what + "a new file was left");
    }
    // EXACT.PAS is the one save that succeeds, and it replaced nothing, so no CALC.BAK may be
    // here.
    check(Entries(dir + "/w") == std::vector<std::string>{"CALC.GRM", "EXACT.PAS"},
          "left in w: " + std::to_string(Entries(dir + "/w").size()) + " entries");
    check(Entries(dir + "/ro") == std::vector<std::string>{"BIG.GRM", "IN.GRM"},
          "left in ro: " + std::to_string(Entries(dir + "/ro").size()) + " entries");
    check(Entries(dir + "/tmp").empty(), "a copy of an old file was left behind");
    return check.Report;
  }));
}

TEST_F(TTextFileTest, CrashDuringASaveInPlaceLeavesTheOldTextWholeSomewhere) {
  // The file size limit with SIGXFSZ at its default ends the process in the middle of a write,
  // as a crash would. Whatever the moment, the file holds the old text or the start of the new
  // one, never a mix; and while it does not hold the old text, a copy of it is in $TMPDIR.
  struct TCase {
    // The limit counts for each file by itself. In the first case the copy of 200000 old bytes
    // passes 50000; in the second the copy of 30000 fits, and the process ends in the new text.
    const char* Name;
    std::size_t OldSize, NewSize;
    rlim_t Limit; // 0: none
  } cases[] = {
      {"killed at the copy of the old text", 200000, 100000, 50000},
      {"killed while the new text is written", 30000, 100000, 50000},
      {"killed with a short new text over a long old one", 30000, 20000, 10000},
      {"not killed", 30000, 100000, 0},
  };
  for (const char* d : {"ro", "tmp"}) fs::create_directory(In(d));
  ::chmod(In("tmp").c_str(), 0777);
  const std::string target = In("ro/CALC.GRM"), tmp = In("tmp");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Two different letters, so a file that holds the end of the old text behind the start of the
    // new one can be told from both.
    const std::string oldText(c.OldSize, 'o'), newText(c.NewSize, 'n');
    ::chmod(In("ro").c_str(), 0755);
    Spit(target, oldText);
    ::chmod(target.c_str(), 0666);
    ::chmod(In("ro").c_str(), 0555);
    // A killed child cannot clean up, so copies from the case before may still be here and would
    // spoil the count below.
    for (const std::string& e : Entries(tmp)) fs::remove(tmp + "/" + e);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // No core file, which a death by this signal could otherwise leave behind.
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      // 77 tells the parent that the case cannot be run here, as against 1 for a save that failed.
      // The parent turns it into a skip before it looks at anything else.
      if (!DropRoot() || ::access(In("ro").c_str(), W_OK) == 0) ::_exit(77);
      ::setenv("TMPDIR", tmp.c_str(), 1);
      std::signal(SIGXFSZ, SIG_DFL);
      if (c.Limit != 0) {
        const rlimit lim{c.Limit, c.Limit};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(77);
      }
      TSafeFileWriter w;
      w.AllowInPlace(true);
      // The results are chained so that each step runs only if the one before succeeded.
      // WritingInPlace is part of it, since a save through a temporary file would prove nothing
      // here.
      const bool ok = w.Open(target) && w.WritingInPlace() && w.Write(newText) && w.Commit();
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop root here";
    if (c.Limit != 0) {
      EXPECT_EQ(test::HowEnded(status), test::Signalled(SIGXFSZ));
    } else {
      EXPECT_EQ(test::HowEnded(status), test::Exited(0));
    }
    const std::string now = Slurp(target);
    // An empty file counts as a start of the new text: the process may end after the file was
    // emptied and before the first byte was written.
    const bool isOld = now == oldText, isNewStart = newText.compare(0, now.size(), now) == 0 &&
                                                    now.size() <= newText.size();
    EXPECT_TRUE(isOld || isNewStart) << "the file is a mix: " << now.size() << " bytes";
    const std::vector<std::string> copies = Entries(tmp);
    if (c.Limit == 0) {
      EXPECT_EQ(now, newText);
      EXPECT_TRUE(copies.empty()) << "the copy of the old text stays after the save";
    } else if (!isOld) {
      // Needed only when the old text is gone from the target. If the process ended while the copy
      // was being made, the copy may be incomplete, but then the target still holds the old text.
      ASSERT_EQ(copies.size(), 1u) << "the old text is nowhere";
      EXPECT_EQ(copies[0].rfind("bramol-CALC.GRM-", 0), 0u) << copies[0];
      EXPECT_TRUE(test::SameBytes(Slurp(tmp + "/" + copies[0]), oldText))
          << "the copy is not the old text";
    }
    EXPECT_EQ(Entries(In("ro")), std::vector<std::string>{"CALC.GRM"});
  }
}

TEST_F(TTextFileTest, SaveInPlaceWithoutAPlaceForTheCopyWritesNothing) {
  for (const char* d : {"ro", "locked"}) fs::create_directory(In(d));
  Spit(In("ro/CALC.GRM"), "old");
  ::chmod(In("ro/CALC.GRM").c_str(), 0666);
  ::chmod(In("ro").c_str(), 0555);
  ::chmod(In("locked").c_str(), 0555);
  const std::string dir = Dir;
  EXPECT_CHILD_OK(RunInChild([&]() -> std::string {
    // No $TMPDIR, $HOME and /tmp that take a file: /tmp is a read-only file system here.
    if (::unshare(CLONE_NEWNS) != 0)
      return std::string("SKIP: no private mount namespace: ") + std::strerror(errno);
    // Keeps the mount over /tmp inside this child; other processes go on seeing the real one.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("SKIP: cannot make the mounts private: ") + std::strerror(errno);
    // The test's own directory may lie in /tmp: it is reached as the current directory.
    if (::chdir(dir.c_str()) != 0) return "SKIP: cannot enter the test directory";
    // Hides whatever lies in /tmp, perhaps the test's own directory. The current directory stays
    // valid beneath the mount, which is why the paths from here on are relative.
    if (::mount("tmpfs", "/tmp", "tmpfs", MS_RDONLY, "size=16k") != 0)
      return std::string("SKIP: cannot cover /tmp: ") + std::strerror(errno);
    ::setenv("TMPDIR", "locked", 1);
    ::setenv("HOME", "locked", 1);
    if (!DropRoot()) return "SKIP: cannot become an unprivileged user";
    TChecks check;
    TSafeFileWriter w;
    w.AllowInPlace(true);
    const std::string target = "ro/CALC.GRM";
    check(w.Open(target), "Open in place failed: " + w.Error());
    // Open and Write succeed although no copy can be made; the three bytes wait, and the trouble
    // shows at Commit.
    check(w.Write("new"), "Write failed");
    check(!w.Commit(), "saved without a copy of the old text");
    // Both variables point to "locked", so the reason names that directory, with the system's
    // message for the attempt made there.
    check(w.Reason() == "The directory refuses new files, and no copy of the old text could be "
                        "made in locked: Permission denied",
          "reason was: " + w.Reason());
    // Overwriting without a copy could lose both texts in a crash, so the writer has to refuse the
    // save and leave the target untouched.
    check(Slurp(target) == "old", "the file holds " + Slurp(target));
    return check.Report;
  }));
  EXPECT_EQ(Slurp(In("ro/CALC.GRM")), "old");
  EXPECT_EQ(Entries(In("ro")), std::vector<std::string>{"CALC.GRM"});
  EXPECT_TRUE(Entries(In("locked")).empty());
}
