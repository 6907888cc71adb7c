// File editors on real files: loading, saving in the form the file came in, backups, failed
// saves, the size limit and the save prompts.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../../support/WaitStatus.h"
#include "Fixture.h"
#include "platform/dos/Dos.h"

using namespace platform;
using namespace platform::test;
namespace fs = std::filesystem;

namespace {

TRect Box() {
  return TRect(0, 0, 60, 15);
}

// A file of that size made of a hole: no time or disk taken to write it.
std::string SparseFile(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
  return path;
}

} // namespace

class FileEditorTest : public ::testing::Test {
protected:
  TRecordingHook hook;
  TTempDir dir;
};

TEST_F(FileEditorTest, EveryFormRoundTripsByteForByte) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string buffer; // what the editor holds
  } cases[] = {
      {"ascii lf", "rule = a.\nx = b.\n", "rule = a.\r\nx = b.\r\n"},
      {"crlf", "rule = a.\r\nx\r\n", "rule = a.\r\nx\r\n"},
      {"utf-8 lf", "caf\xC3\xA9 \xE2\x94\x80\n", "caf\x82 \xC4\r\n"},
      {"utf-8 with a byte order mark", "\xEF\xBB\xBFq\xC3\xA9\n", "q\x82\r\n"},
      {"raw code page 437, crlf", "caf\x82\r\n\xB0\r\n", "caf\x82\r\n\xB0\r\n"},
      {"cr lines", "rule = a.\rx\r", "rule = a.\r\nx\r\n"},
      {"raw code page 437, cr", "caf\x82\r\xB0\r", "caf\x82\r\n\xB0\r\n"},
      {"utf-8 with a character CP437 lacks, raw", "1 \xE2\x82\xAC\n", "1 \xE2\x82\xAC\r\n"},
      {"no line end at all", "abc", "abc"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "FILE.GRM";
    WriteFile(path, c.bytes);
    TFileEditor ed(Box(), nullptr, nullptr, nullptr, path);
    ASSERT_TRUE(ed.Valid(cmValid));
    EXPECT_EQ(ed.Text(), c.buffer);
    // A change and its undo make the text the same again; saving writes the very same bytes.
    SendKey(ed, 0x1078);
    SendKey(ed, kbBack);
    ASSERT_TRUE(ed.Save());
    EXPECT_EQ(ReadFile(path), c.bytes);
    EXPECT_FALSE(ed.Modified);
  }
  EXPECT_TRUE(hook.Calls.empty());
}

TEST_F(FileEditorTest, MixedLineEndsAndNewFiles) {
  // Mixed line ends: saved with the kind most lines had.
  const std::string mixed = dir / "mixed.grm";
  WriteFile(mixed, "a\r\nb\nc\nd\r\ne\n");
  {
    TFileEditor ed(Box(), nullptr, nullptr, nullptr, mixed);
    ed.Modified = true;
    ASSERT_TRUE(ed.Save());
  }
  EXPECT_EQ(ReadFile(mixed), "a\nb\nc\nd\ne\n");

  // A name with no file: an empty text under that name, saved later as UTF-8 with LF.
  const std::string fresh = dir / "New.Grm";
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, fresh);
  EXPECT_TRUE(ed.Valid(cmValid));
  EXPECT_EQ(ed.BufLen(), 0u);
  EXPECT_EQ(ed.FileName, fresh);
  EXPECT_FALSE(fs::exists(fresh));
  ed.InsertText(Crlf("r\x82gle\n"), false);
  ASSERT_TRUE(ed.Save());
  EXPECT_EQ(ReadFile(fresh), "r\xC3\xA9gle\n");
  EXPECT_FALSE(fs::exists(dir / "New.BAK"));
}

TEST_F(FileEditorTest, NameIsExpandedWithItsCase) {
  std::optional<TInDir> in(std::in_place, dir.Path);
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, "sub/../Calc.Grm");
  in.reset();
  EXPECT_EQ(ed.FileName, FExpand(dir / "Calc.Grm"));
  EXPECT_EQ(ed.FileName.substr(ed.FileName.size() - 9), "/Calc.Grm");
}

TEST_F(FileEditorTest, BackupsKeepThePreviousFile) {
  struct {
    const char* name;
    const char* backup;
  } cases[] = {{"CALC.GRM", "CALC.BAK"},     {"calc.grm", "calc.bak"},
               {"Calc.Grm", "Calc.BAK"},     {"Calc.grm", "Calc.bak"},
               {"CALC.PAS", "CALC.PAS.BAK"}, {"calc.pas", "calc.pas.bak"},
               {"Calc.Pas", "Calc.Pas.BAK"}, {"notes.txt", "notes.txt.bak"},
               {"OLD.BAK", "OLD.BAK.BAK"},   {"README", "README.BAK"},
               {"notes", "notes.bak"},       {"calc.tar.gz", "calc.tar.gz.bak"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    WriteFile(path, "old\n");
    TFileEditor ed(Box(), nullptr, nullptr, nullptr, path);
    ed.InsertText("new ", false);
    ASSERT_TRUE(ed.Save());
    EXPECT_EQ(ReadFile(path), "new old\n");
    EXPECT_EQ(ReadFile(dir / c.backup), "old\n");
    EXPECT_EQ(TFileEditor::BackupName(path), dir / c.backup);
    fs::remove(dir / c.backup);
  }
  // Without efBackupFiles no backup is made.
  TEditor::EditorFlags = 0;
  const std::string path = dir / "X.GRM";
  WriteFile(path, "old\n");
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, path);
  ed.InsertText("n", false);
  ASSERT_TRUE(ed.Save());
  EXPECT_FALSE(fs::exists(dir / "X.BAK"));
}

TEST_F(FileEditorTest, GrammarAndPascalFileKeepTheirOwnBackups) {
  // CALC.GRM and the CALC.PAS generated from it, both edited and saved twice.
  const std::string grm = dir.Write("CALC.GRM", "grammar 1\n");
  const std::string pas = dir.Write("CALC.PAS", "pascal 1\n");
  TFileEditor g(Box(), nullptr, nullptr, nullptr, grm);
  TFileEditor p(Box(), nullptr, nullptr, nullptr, pas);
  for (TFileEditor* ed : {&g, &p}) {
    ed->InsertText("new ", false);
    ASSERT_TRUE(ed->Save());
  }
  EXPECT_EQ(ReadFile(dir / "CALC.BAK"), "grammar 1\n");
  EXPECT_EQ(ReadFile(dir / "CALC.PAS.BAK"), "pascal 1\n");
  EXPECT_EQ(ReadFile(grm), "new grammar 1\n");
  EXPECT_EQ(ReadFile(pas), "new pascal 1\n");
}

TEST_F(FileEditorTest, SavingAnUnchangedWindowWritesNothing) {
  const std::string path = dir.Write("CALC.GRM", "v1\n");
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, path);
  ed.InsertText("v2 ", false);
  ASSERT_TRUE(ed.Save());
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  // F2 again with nothing changed: the file stays the very same file, the backup keeps v1.
  ASSERT_TRUE(ed.Save());
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
  // Save as under its own name, the same.
  hook.Answer = [&](int d, void* info) -> std::uint16_t {
    if (d == edSaveAs) *static_cast<std::string*>(info) = path;
    return cmOK;
  };
  ASSERT_TRUE(ed.SaveAs());
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "Save as wrote the file again";
  EXPECT_EQ(hook.Calls, std::vector<int>{edSaveAs});
  hook.Calls.clear();
  EXPECT_EQ(ReadFile(dir / "CALC.BAK"), "v1\n");
  EXPECT_EQ(ReadFile(path), "v2 v1\n");

  // Changed on disk by someone else (even to a text of the same length): written, and the
  // backup takes what was on disk.
  WriteFile(path, "v3 v1\n");
  ASSERT_TRUE(ed.Save());
  EXPECT_EQ(ReadFile(path), "v2 v1\n");
  EXPECT_EQ(ReadFile(dir / "CALC.BAK"), "v3 v1\n");
  // The same text in another form (CR LF) is a change too.
  WriteFile(path, "v2 v1\r\n");
  ASSERT_TRUE(ed.Save());
  EXPECT_EQ(ReadFile(path), "v2 v1\n");
  // Removed: written anew.
  fs::remove(path);
  ASSERT_TRUE(ed.Save());
  EXPECT_EQ(ReadFile(path), "v2 v1\n");
  EXPECT_TRUE(hook.Calls.empty());

  // A file with mixed line ends, loaded and saved without a change, keeps its bytes and its
  // older backup.
  const std::string mixed = dir.Write("MIXED.GRM", "a\r\nb\nc\n");
  dir.Write("MIXED.BAK", "older\n");
  TFileEditor m(Box(), nullptr, nullptr, nullptr, mixed);
  SendKey(m, 0x1078);
  SendKey(m, kbBack);
  ASSERT_FALSE(m.Modified);
  ASSERT_TRUE(m.Save());
  EXPECT_EQ(ReadFile(mixed), "a\r\nb\nc\n");
  EXPECT_EQ(ReadFile(dir / "MIXED.BAK"), "older\n");
}

TEST_F(FileEditorTest, SaveAsAsksBeforeOverwritingAFile) {
  struct Case {
    const char* name;
    const char* target;      // the name given in the dialog
    std::uint16_t answer;    // to "exists. Overwrite?"
    bool asked, saved;       //
    const char* backup;      // the backup the file saved over becomes, if saved
    const char* backupHolds; //
  } cases[] = {
      {"yes overwrites, with a backup", "OTHER.GRM", cmYes, true, true, "OTHER.BAK", "other\n"},
      {"yes, a Pascal file", "OTHER.PAS", cmYes, true, true, "OTHER.PAS.BAK", "other\n"},
      {"no saves nothing", "OTHER.GRM", cmNo, true, false, nullptr, nullptr},
      {"Esc saves nothing", "OTHER.GRM", cmCancel, true, false, nullptr, nullptr},
      {"a new name is not asked about", "NEW.GRM", cmNo, false, true, nullptr, nullptr},
      {"its own name is not asked about", "MINE.GRM", cmNo, false, true, "MINE.BAK", "mine\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string mine = dir.Write("MINE.GRM", "mine\n");
    dir.Write("OTHER.GRM", "other\n");
    dir.Write("OTHER.PAS", "other\n");
    TFileEditor ed(Box(), nullptr, nullptr, nullptr, mine);
    ed.InsertText("edited ", false);
    hook.Calls.clear();
    std::string asked;
    hook.Answer = [&](int d, void* info) -> std::uint16_t {
      if (d == edSaveAs) {
        *static_cast<std::string*>(info) = dir / c.target;
        return cmOK;
      }
      if (d == edOverwrite) asked = *static_cast<const std::string*>(info);
      return c.answer;
    };
    const std::string target = dir / c.target;
    EXPECT_EQ(ed.SaveAs(), c.saved);
    EXPECT_EQ(hook.Count(edOverwrite), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(asked, target);
    }
    if (c.saved) {
      EXPECT_EQ(ed.FileName, target);
      EXPECT_EQ(ReadFile(target), "edited mine\n");
      EXPECT_FALSE(ed.Modified);
    } else {
      EXPECT_EQ(ed.FileName, mine);
      EXPECT_EQ(ReadFile(target), "other\n");
      EXPECT_TRUE(ed.Modified);
      EXPECT_EQ(ed.Text(), "edited mine\r\n");
    }
    if (c.backup) {
      EXPECT_EQ(ReadFile(dir / c.backup), c.backupHolds);
    }
    if (!c.saved) {
      EXPECT_FALSE(fs::exists(dir / "OTHER.BAK"));
    }
    for (const char* b : {"MINE.BAK", "OTHER.BAK", "OTHER.PAS.BAK", "NEW.GRM"}) fs::remove(dir / b);
  }
}

TEST_F(FileEditorTest, FailedSaveAsKeepsNameTextAndMark) {
  const std::string mine = dir.Write("MINE.GRM", "mine\n");
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, mine);
  ed.InsertText("edited ", false);
  hook.Answer = [&](int d, void* info) -> std::uint16_t {
    if (d == edSaveAs) *static_cast<std::string*>(info) = dir / "missing/NEW.GRM";
    return cmOK;
  };
  EXPECT_FALSE(ed.SaveAs());
  EXPECT_EQ(hook.Calls, (std::vector<int>{edSaveAs, edCreateError}));
  EXPECT_EQ(ed.FileName, mine);
  EXPECT_TRUE(ed.Modified);
  EXPECT_EQ(ed.Text(), "edited mine\r\n");
  EXPECT_EQ(ReadFile(mine), "mine\n");
}

TEST_F(FileEditorTest, LoadFailuresMakeTheEditorInvalid) {
  // Larger than 64 MiB (a sparse file: quick to make): refused, naming the file.
  const std::string over = SparseFile(dir / "OVER.GRM", (off_t{64} << 20) + 1);
  TFileEditor tooBig(Box(), nullptr, nullptr, nullptr, over);
  EXPECT_FALSE(tooBig.Valid(cmValid));
  EXPECT_EQ(hook.Calls, std::vector<int>{edOutOfMemory});
  EXPECT_EQ(hook.Files, std::vector<std::string>{over});
  // A directory cannot be read.
  hook.Calls.clear();
  fs::create_directory(dir / "D.GRM");
  TFileEditor unreadable(Box(), nullptr, nullptr, nullptr, dir / "D.GRM");
  EXPECT_FALSE(unreadable.Valid(cmValid));
  EXPECT_EQ(hook.Calls, std::vector<int>{edReadError});
}

TEST_F(FileEditorTest, FilesAsLargeAsTheGeneratorReadsAreLoaded) {
  // 63 KB with LF line ends: more than 65,520 bytes once its line ends are CR LF.
  std::string lf;
  while (lf.size() < 63 * 1024) lf += "expression = term { \"+\" term } .\n";
  WriteFile(dir / "LF.GRM", lf);
  TFileEditor small(Box(), nullptr, nullptr, nullptr, dir / "LF.GRM");
  EXPECT_TRUE(small.Valid(cmValid));
  EXPECT_EQ(small.Text(), Crlf(lf));
  // A grammar of 5 MB, saved back as it came.
  std::string big;
  while (big.size() < 5'000'000) big += lf;
  WriteFile(dir / "BIG.GRM", big);
  TFileEditor five(Box(), nullptr, nullptr, nullptr, dir / "BIG.GRM");
  ASSERT_TRUE(five.Valid(cmValid));
  EXPECT_EQ(five.BufLen(), Crlf(big).size());
  five.InsertText("x", false);
  ASSERT_TRUE(five.Save());
  EXPECT_EQ(ReadFile(dir / "BIG.GRM"), "x" + big);
  // Exactly 64 MiB, as the file holds them, is still loaded.
  const std::string full = SparseFile(dir / "FULL.GRM", off_t{64} << 20);
  TFileEditor whole(Box(), nullptr, nullptr, nullptr, full);
  EXPECT_TRUE(whole.Valid(cmValid));
  EXPECT_EQ(whole.BufLen(), 64u << 20);
  EXPECT_EQ(hook.Calls, std::vector<int>{});
}

TEST_F(FileEditorTest, FailedSaveLosesNothing) {
  // A file in a directory that does not exist: an empty text, which cannot be saved.
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, dir / "missing/A.GRM");
  EXPECT_TRUE(ed.Valid(cmValid));
  ed.InsertText("text", false);
  EXPECT_FALSE(ed.Save());
  EXPECT_EQ(hook.Calls, std::vector<int>{edCreateError});
  EXPECT_EQ(hook.Reasons, std::vector<std::string>{"No such file or directory"});
  EXPECT_TRUE(ed.Modified);
  EXPECT_EQ(ed.Text(), "text");

  // A write that fails half way (the file size limit stands in for a full disk): in a child
  // process, which reports through its exit status.
  const std::string path = dir / "A.GRM";
  const std::string old(1000, 'o');
  WriteFile(path, old);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &lim);
    TRecordingHook childHook;
    TFileEditor child(Box(), nullptr, nullptr, nullptr, path);
    child.InsertText(std::string(5000, 'n'), false);
    bool ok = !child.Save() && childHook.Calls == std::vector<int>{edWriteError} &&
              childHook.Reasons == std::vector<std::string>{"File too large"} && child.Modified &&
              child.BufLen() == 6000;
    // Save as a new name fails the same way: no file, the old name kept.
    childHook.Answer = [&](int d, void* info) -> std::uint16_t {
      if (d == edSaveAs) *static_cast<std::string*>(info) = dir / "B.GRM";
      return cmOK;
    };
    ok = ok && !child.SaveAs() && childHook.Reasons.size() == 2 &&
         childHook.Reasons[1] == "File too large" && child.FileName == path && child.Modified &&
         child.BufLen() == 6000 && !fs::exists(dir / "B.GRM");
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(HowEnded(status), Exited(0));
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_FALSE(fs::exists(dir / "A.BAK"));
  for (const auto& e : fs::directory_iterator(dir.Path))
    EXPECT_EQ(e.path().filename(), "A.GRM") << "a file was left: " << e.path();
}

TEST_F(FileEditorTest, WritableFileInAReadOnlyDirectoryIsSavedInPlace) {
  if (std::system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv";
  const char* child = std::getenv("BRAMOL_EDITOR_READONLY_CHILD");
  if (child) {
    // The unprivileged child: its directory takes no new file, the file may be written.
    const std::string path = std::string(child) + "/A.GRM";
    TFileEditor ed(Box(), nullptr, nullptr, nullptr, path);
    ASSERT_TRUE(ed.Valid(cmValid));
    ed.InsertText("new ", false);
    EXPECT_TRUE(ed.Save());
    EXPECT_TRUE(hook.Calls.empty());
    EXPECT_FALSE(ed.Modified);
    // The file of another user in the same place: refused, with the reason.
    TFileEditor theirs(Box(), nullptr, nullptr, nullptr, std::string(child) + "/B.GRM");
    theirs.InsertText("x", false);
    EXPECT_FALSE(theirs.Save());
    EXPECT_EQ(hook.Calls, std::vector<int>{edWriteError});
    EXPECT_EQ(hook.Reasons, std::vector<std::string>{"Permission denied"});
    EXPECT_TRUE(theirs.Modified);
    return;
  }
  const std::string ro = dir / "ro";
  fs::create_directory(ro);
  WriteFile(ro + "/A.GRM", "old\n");
  WriteFile(ro + "/B.GRM", "theirs\n");
  chmod(dir.Path.c_str(), 0755);
  chmod(ro.c_str(), 0555);
  chmod((ro + "/A.GRM").c_str(), 0666);
  chmod((ro + "/B.GRM").c_str(), 0644);
  // The copy of the old text kept while the file is written in place goes here.
  const std::string tmp = dir / "tmp";
  fs::create_directory(tmp);
  chmod(tmp.c_str(), 0777);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string cmd =
      "TMPDIR='" + tmp + "' BRAMOL_EDITOR_READONLY_CHILD='" + ro +
      "' setpriv --reuid=65534 --regid=65534 --clear-groups '" + self +
      "' --gtest_filter=FileEditorTest.WritableFileInAReadOnlyDirectoryIsSavedInPlace "
      ">/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0) << "the unprivileged save did not behave (or could not run)";
  EXPECT_EQ(ReadFile(ro + "/A.GRM"), "new old\n");
  EXPECT_EQ(ReadFile(ro + "/B.GRM"), "theirs\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(ro)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.GRM", "B.GRM"})); // no backup, no temporary file
  EXPECT_TRUE(fs::is_empty(tmp)) << "the copy of the old text was left";
}

TEST_F(FileEditorTest, ReadOnlyFileIsNotSavedOver) {
  const std::string path = dir / "RO.GRM";
  WriteFile(path, "old\n");
  chmod(path.c_str(), 0444);
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, path);
  ASSERT_TRUE(ed.Valid(cmValid));
  ed.InsertText("new ", false);
  EXPECT_FALSE(ed.Save());
  EXPECT_EQ(hook.Calls, std::vector<int>{edWriteError});
  EXPECT_EQ(hook.Reasons, std::vector<std::string>{"The file is read-only"});
  EXPECT_TRUE(ed.Modified);
  EXPECT_EQ(ReadFile(path), "old\n");
  EXPECT_FALSE(fs::exists(dir / "RO.BAK"));
}

TEST_F(FileEditorTest, SaveErrorsGiveTheirReason) {
  // A backup that cannot be made: X.BAK is a directory.
  const std::string path = dir / "X.GRM";
  WriteFile(path, "old\n");
  fs::create_directory(dir / "X.BAK");
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, path);
  ed.InsertText("new ", false);
  EXPECT_FALSE(ed.Save());
  EXPECT_EQ(hook.Calls, std::vector<int>{edWriteError});
  EXPECT_EQ(hook.Reasons, std::vector<std::string>{"Cannot make the backup " + (dir / "X.BAK") +
                                                   ": Is a directory"});
  EXPECT_EQ(ReadFile(path), "old\n");
  EXPECT_TRUE(ed.Modified);

  // A full disk: a small file system of its own, in a child with a private mount namespace.
  const std::string small = dir / "small";
  fs::create_directory(small);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
      _exit(77);
    WriteFile(small + "/F.GRM", "old\n");
    TRecordingHook childHook;
    TFileEditor child(Box(), nullptr, nullptr, nullptr, small + "/F.GRM");
    child.InsertText(std::string(65000, 'n'), false);
    child.InsertText(std::string(500, 'm'), false);
    const bool ok = !child.Save() && childHook.Calls == std::vector<int>{edWriteError} &&
                    childHook.Reasons == std::vector<std::string>{"No space left on device"} &&
                    child.Modified && ReadFile(small + "/F.GRM") == "old\n";
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no small file system to fill here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save on a full disk did not behave";
}

TEST_F(FileEditorTest, FilesThatAreNotRegularAreRefusedAtOnce) {
  // A FIFO that a writer holds open without writing: reading it would wait for ever.
  const std::string fifo = dir / "F.GRM";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, fifo);
  close(writer);
  EXPECT_FALSE(ed.Valid(cmValid));
  EXPECT_EQ(hook.Calls, std::vector<int>{edReadError});
  EXPECT_EQ(hook.Reasons, std::vector<std::string>{"Not a regular file"});
  TFileEditor device(Box(), nullptr, nullptr, nullptr, "/dev/zero");
  EXPECT_FALSE(device.Valid(cmValid));
  EXPECT_EQ(hook.Reasons.back(), "Not a regular file");
}

TEST_F(FileEditorTest, RawUtf8FileStaysUtf8) {
  // One character CP437 lacks: the file is kept as its bytes, and only ASCII goes in.
  const std::string path = dir / "U.GRM";
  WriteFile(path, "caf\xC3\xA9 \xE2\x82\xAC\n");
  TFileEditor ed(Box(), nullptr, nullptr, nullptr, path);
  ASSERT_TRUE(ed.Valid(cmValid));
  EXPECT_TRUE(ed.AsciiOnly);
  SendKey(ed, kbEnd);
  SendKey(ed, 0x0082); // é
  SendKey(ed, 0x1E61); // a
  EXPECT_EQ(hook.Calls, std::vector<int>{edCharRefused});
  ASSERT_TRUE(ed.Save());
  EXPECT_EQ(ReadFile(path), "caf\xC3\xA9 \xE2\x82\xAC"
                            "a\n");
  // A file of CP437 bytes takes every character.
  WriteFile(path, "caf\x82\r\n");
  TFileEditor dos(Box(), nullptr, nullptr, nullptr, path);
  EXPECT_FALSE(dos.AsciiOnly);
}

TEST_F(FileEditorTest, SavePromptsOnCloseAndQuit) {
  const std::string path = dir / "P.GRM";
  WriteFile(path, "p\n");
  struct Case {
    const char* name;
    bool untitled;
    std::uint16_t answer;
    bool valid, saved;
  } cases[] = {
      {"yes saves", false, cmYes, true, true},
      {"no drops the changes", false, cmNo, true, false},
      {"cancel keeps the window", false, cmCancel, false, false},
      {"untitled: yes asks for a name", true, cmYes, true, true},
      {"untitled: cancel", true, cmCancel, false, false},
  };
  for (std::uint16_t command : {cmClose, cmQuit}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      WriteFile(path, "p\n");
      TFileEditor ed(Box(), nullptr, nullptr, nullptr, c.untitled ? "" : path);
      EXPECT_TRUE(ed.Valid(command)); // unmodified: no question
      ed.InsertText("q", false);
      hook.Calls.clear();
      hook.Answer = [&](int d, void* info) -> std::uint16_t {
        if (d == edSaveAs) {
          *static_cast<std::string*>(info) = path;
          return cmOK;
        }
        return c.answer;
      };
      EXPECT_EQ(ed.Valid(command), c.valid);
      ASSERT_FALSE(hook.Calls.empty());
      EXPECT_EQ(hook.Calls[0], c.untitled ? edSaveUntitled : edSaveModify);
      // An untitled text was empty before the "q".
      const std::string savedText = c.untitled ? "q" : "qp\n";
      EXPECT_EQ(ReadFile(path), c.saved ? savedText : "p\n");
      if (c.untitled && c.saved) {
        EXPECT_EQ(ed.FileName, path);
      }
    }
  }
  // The clipboard is never asked about.
  TFileEditor clip(Box(), nullptr, nullptr, nullptr, "");
  TEditor::Clipboard = &clip;
  clip.InsertText("x", false);
  hook.Calls.clear();
  EXPECT_TRUE(clip.Valid(cmQuit));
  EXPECT_TRUE(hook.Calls.empty());
}
