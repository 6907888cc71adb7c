// bramol-gen where things go wrong around it: control characters in what it prints, file names
// with no code page 437 form, too little memory, and signals that end it while it writes.

#include "../support/SyntheticGrammar.h"
#include "BramolGenFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Puts the generator, run as a child process, into bad conditions and checks its exit status, its
// exact messages and what stays in the directory afterwards. Plain cases go through the fixture's
// Write and Shell. Where a test needs the process id, to send a signal, or a limit set in the
// child alone, it starts the command itself and reads the raw wait status. Tests of failed or
// interrupted writing first put an old output holding "previous\n" in place, then compare its text
// and the directory's names, so both a damaged file and a forgotten temporary one show up.
extern char** environ;

namespace bramol {
namespace {

namespace fs = std::filesystem;
using test::BramolGen;
using test::TResult;

// The names in a directory, hidden ones included.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // The directory iterator gives entries in no fixed order, so the sort is what makes the result
  // comparable with a literal list. Shell has removed its own .out and .err by the time it
  // returns, so they do not appear here.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(BramolGen, ControlCharactersInMessagesAreShownVisibly) {
  struct TCase {
    std::string File, Grammar, Message;
  };
  // The visible form is a caret and the byte with bit 0x40 flipped: 0x1B gives ^[, 0x7F gives ^?.
  // The NUL grammar passes its length, 9, because a plain literal would end at the NUL; the NUL is
  // its sixth character, hence 1:6. The last case has the control characters in the file name
  // instead of the text.
  const TCase cases[] = {
      {"NUL.GRM", std::string("s = A\0B.\n", 9), "NUL.GRM:1:6: >^@< is not a metasymbol\n"},
      {"ESC.GRM", "s = A\x1b[2JB.\n", "ESC.GRM:1:6: >^[< is not a metasymbol\n"},
      {"DEL.GRM", "s = A\x7f.\n", "DEL.GRM:1:6: >^?< is not a metasymbol\n"},
      {"T\x1b]0;x\x07.GRM", "s = A 1.\n", "T^[]0;x^G.GRM:1:7: >1< is not a metasymbol\n"},
  };
  for (const TCase& c : cases) {
    Write(c.File, c.Grammar);
    const TResult r = Shell("\"$GEN\" " + test::ShellQuote(c.File));
    EXPECT_EQ(r.Status, 1) << c.File;
    EXPECT_EQ(r.Err, c.Message);
  }
}

TEST_F(BramolGen, AFileNameWithoutCodePage437FormArrivesAsWritten) {
  Write("\xe6\x96\x87\xe6\xb3\x95.grm", "s = A.\n"); // 文法
  Write("\xc3\x89T\xc3\x89.GRM", "s = A.\n");        // ÉTÉ, which code page 437 has
  // The shell's patterns respect case, so it takes both to pass the two files. The output's
  // extension follows the grammar's: .grm gives .pas, .GRM gives .PAS.
  const TResult r = Shell("\"$GEN\" *.grm *.GRM");
  EXPECT_EQ(r.Status, 0) << r.Err;
  const std::string han = test::ReadFile((Dir / "\xe6\x96\x87\xe6\xb3\x95.pas").string());
  EXPECT_EQ(han.substr(0, han.find('\n')), "Program \xe6\x96\x87\xe6\xb3\x95;");
  const std::string ete = test::ReadFile((Dir / "\xc3\x89T\xc3\x89.PAS").string());
  EXPECT_EQ(ete.substr(0, ete.find('\n')), "Program \xc3\x89T\xc3\x89;");
}

TEST_F(BramolGen, FileSystemMessagesNameTheFileAsWritten) {
  Write("CALC.GRM", "s = A.\n");
  // A directory that bears the output's name makes creating the file fail with "Is a directory",
  // even for root. In the message é comes out as written, while the three bytes of 文 become one
  // question mark.
  fs::create_directories(Dir / "\xc3\xa9/CALC.PAS");     // é, a code page 437 letter
  fs::create_directories(Dir / "\xe6\x96\x87/CALC.PAS"); // 文, which code page 437 lacks
  const TResult r =
      Shell("\"$GEN\" --output-dir \xc3\xa9 CALC.GRM; \"$GEN\" --output-dir \xe6\x96\x87 CALC.GRM");
  EXPECT_EQ(r.Err, "CALC.GRM: Cannot create " + (Dir / "\xc3\xa9/CALC.PAS").string() +
                       ": Is a directory\nCALC.GRM: Cannot create " +
                       (Dir / "?/CALC.PAS").string() + ": Is a directory\n");
}

TEST_F(BramolGen, OutputsAndGrammarsThatAreNoRegularFileOrMayNotBeWritten) {
  struct TCase {
    const char* Setup;
    const char* Grammar;
    int Status;
    std::string Message;
  };
  const std::string pas = (Dir / "CALC.PAS").string();
  // Status 1 stands for an output that cannot be made, 2 for a grammar that cannot be read. The
  // grammar cases also need the refusal to come before any reading: opening a FIFO that has no
  // writer blocks, and /dev/zero has no end.
  const TCase cases[] = {
      {"echo previous > CALC.PAS && chmod 444 CALC.PAS", "CALC.GRM", 1,
       "CALC.GRM: Cannot write " + pas + ": The file is read-only\n"},
      {"mkfifo CALC.PAS", "CALC.GRM", 1,
       "CALC.GRM: Cannot create " + pas + ": Not a regular file\n"},
      {"ln -s /dev/null CALC.PAS", "CALC.GRM", 1,
       "CALC.GRM: Cannot create " + pas + ": Not a regular file\n"},
      {"mkfifo FIFO.GRM", "FIFO.GRM", 2, "FIFO.GRM: Not a regular file\n"},
      {"ln -s /dev/zero ZERO.GRM", "ZERO.GRM", 2, "ZERO.GRM: Not a regular file\n"},
  };
  for (const TCase& c : cases) {
    // Each case starts from an empty directory, since the one before leaves a read-only file, a
    // FIFO or a link under the same name. remove_all deletes a link itself, not the device it
    // points to.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Write("CALC.GRM", "s = A.\n");
    const TResult r = Shell(std::string(c.Setup) + " && \"$GEN\" " + c.Grammar);
    EXPECT_EQ(r.Status, c.Status) << c.Setup;
    EXPECT_EQ(r.Err, c.Message) << c.Setup;
  }
  // the read-only file is as it was
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  Write("CALC.GRM", "s = A.\n");
  Shell("rm -f CALC.PAS && echo previous > CALC.PAS && chmod 444 CALC.PAS && \"$GEN\" CALC.GRM");
  EXPECT_EQ(test::ReadFile(pas), "previous\n");
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{"CALC.GRM", "CALC.PAS"}));
}

TEST_F(BramolGen, TooLittleMemoryFailsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  Write("BIG.GRM", bench::SyntheticGrammar(std::size_t{8} << 20));
  // ulimit -v counts KiB, so the limits are about 49, 98 and 146 MiB. They are set in the shell
  // that Shell starts and do not touch the test process. Three sizes let the memory run out at
  // different points of the work.
  for (const char* limit : {"50000", "100000", "150000"}) {
    const TResult r = Shell(std::string("ulimit -v ") + limit + " && \"$GEN\" BIG.GRM");
    // An exception that nobody catches would end the process by a signal, which does not come back
    // from Shell as 1.
    EXPECT_EQ(r.Status, 1) << limit << ": " << r.Err;
    EXPECT_EQ(r.Err.rfind("BIG.GRM:", 0), 0u) << limit << ": " << r.Err;
    EXPECT_NE(r.Err.find(": Not Enough Memory to Perform Task\n"), std::string::npos)
        << limit << ": " << r.Err;
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"BIG.GRM"}) << limit;
  }
}

// Starts bramol-gen on Grammar in Dir and sends it Signal once its temporary file exists.
// False when the generation ended before that could happen.
bool InterruptWhileWriting(const fs::path& dir, const std::string& grammar, int signal,
                           int& status) {
  // The child is reaped on each path that started one, so no zombie is left. On false after a
  // normal end, status tells how the child ended; if the spawn itself failed, status is untouched.
  const std::string gen = BRAMOL_GEN;
  const std::string out = "--output-dir=" + dir.string();
  char* args[] = {const_cast<char*>(gen.c_str()), const_cast<char*>(out.c_str()),
                  const_cast<char*>(grammar.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, gen.c_str(), nullptr, nullptr, args, environ) != 0) return false;
  bool sent = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!sent && std::chrono::steady_clock::now() < deadline) {
    // WNOHANG gives 0 while the child runs. Asking this before the signal matters: a child not yet
    // reaped keeps its process id, so the kill below cannot reach another process.
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    // The temporary file is known by its prefix .BIG.PAS., so the grammar passed in has to be
    // named BIG.GRM.
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().rfind(".BIG.PAS.", 0) == 0) sent = true;
    if (sent)
      kill(pid, signal);
    else
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  // After 60 seconds without a temporary file the child is killed, or the blocking wait that
  // follows might not return.
  if (!sent) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return sent;
}

TEST_F(BramolGen, AnInterruptedGenerationLeavesNoTemporaryFile) {
  // The grammar stays outside this directory, so the list of names below holds outputs and
  // leftovers alone.
  const fs::path out = Dir / "out";
  fs::create_directories(out);
  const std::string grammar = Write("BIG.GRM", bench::SyntheticGrammar(std::size_t{2} << 20));
  // The signals that end it leave no core file behind either.
  rlimit core{};
  getrlimit(RLIMIT_CORE, &core);
  // Only the soft limit drops to 0. The hard one keeps its value, which lets the last line of the
  // test raise the soft limit again without privileges; the children inherit the lowered one.
  const rlimit noCore{0, core.rlim_max};
  setrlimit(RLIMIT_CORE, &noCore);
  // Every signal that ends a command by default, those that dump its core and the faults too
  // (but those the address sanitizer takes for itself).
  std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,       SIGQUIT,  SIGALRM,
                              SIGUSR1, SIGUSR2, SIGPIPE,      SIGXCPU,  SIGVTALRM,
                              SIGPROF, SIGPWR,  SIGRTMIN + 1, SIGRTMAX, SIGABRT};
#if !defined(__SANITIZE_ADDRESS__)
  signals.insert(signals.end(), {SIGSEGV, SIGBUS});
#endif
  for (const int signal : signals) {
    Write("out/BIG.PAS", "previous\n");
    int status = 0;
    ASSERT_TRUE(InterruptWhileWriting(out, grammar, signal, status))
        << "the generation ended before it could be interrupted";
    // The child must end by the signal itself. Had it tidied up and called exit, the text would be
    // "exit 1", say, instead of "signal 2 (Interrupt)" for SIGINT.
    EXPECT_EQ(test::HowEnded(status), test::Signalled(signal));
    EXPECT_EQ(Names(out), std::vector<std::string>{"BIG.PAS"}) << signal;
    EXPECT_EQ(test::ReadFile((out / "BIG.PAS").string()), "previous\n") << signal;
  }
  setrlimit(RLIMIT_CORE, &core);
}

// Runs bramol-gen on Args in Dir with files no larger than MaxBytes; its standard error in Err.
int RunWithFileSizeLimit(const fs::path& Dir, std::vector<std::string> Args, rlim_t MaxBytes,
                         std::string& Err) {
  // The messages go to a file beside Dir, not in it, so that it cannot turn up in the names the
  // caller compares.
  const std::string err = (Dir / "../gen.err").string();
  Args.insert(Args.begin(), BRAMOL_GEN);
  std::vector<char*> argv;
  // The pointers are taken after the insertion above, which moves the strings, and stay valid as
  // long as Args is left alone.
  for (std::string& a : Args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Everything from here to execv happens in the child, so the test process keeps its own limits
    // and directory. SIGXFSZ is set to its default because an ignored signal stays ignored across
    // execv; at the default, passing the limit kills a command that does nothing about it. _exit
    // leaves without running the exit handlers copied from the parent.
    const rlimit limit{MaxBytes, MaxBytes};
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0 || chdir(Dir.c_str()) != 0 ||
        setrlimit(RLIMIT_FSIZE, &limit) != 0)
      _exit(127);
    ::signal(SIGXFSZ, SIG_DFL);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Err = test::ReadFile(err);
  fs::remove(err);
  return status;
}

TEST_F(BramolGen, TheFileSizeLimitFailsTheWriteAsAFullDiskDoes) {
  const fs::path out = Dir / "out";
  fs::create_directories(out);
  std::string grammar = "s = A";
  // The grammar comes to 40018 bytes, but its output has to pass the limit of 64 << 10, 65536
  // bytes, for the write to fail.
  for (int i = 0; i < 20000; ++i) grammar += " t";
  Write("out/BIG.GRM", grammar + ".\nt = B | C.\n");
  Write("out/BIG.PAS", "previous\n");
  std::string err;
  const int status = RunWithFileSizeLimit(out, {"BIG.GRM"}, 64 << 10, err);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err, "BIG.GRM: Cannot write " + (out / "BIG.PAS").string() + ": File too large\n");
  EXPECT_EQ(test::ReadFile((out / "BIG.PAS").string()), "previous\n");
  EXPECT_EQ(Names(out), (std::vector<std::string>{"BIG.GRM", "BIG.PAS"}));
}

TEST_F(BramolGen, ASignalWhileAFileIsWrittenInPlaceFindsItWhole) {
  // Directory permissions do not hold root back, so as root the command runs under user 65534;
  // otherwise it could create files in the read-only directory.
  const bool root = geteuid() == 0;
  if (root && std::system("command -v setpriv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "setpriv is needed to drop root's rights";
  const std::string grammar = Write("BIG.GRM", bench::SyntheticGrammar(std::size_t{2} << 20));
  fs::permissions(grammar, fs::perms::all);
  ASSERT_EQ(Shell("mkdir new && \"$GEN\" --no-warnings --output-dir new BIG.GRM").Status, 0);
  const std::string generated = test::ReadFile((Dir / "new/BIG.PAS").string());
  const fs::path ro = Dir / "ro";
  const fs::path pas = ro / "BIG.PAS";
  std::vector<std::string> args = {BRAMOL_GEN, "--no-warnings", "--output-dir=" + ro.string(),
                                   grammar};
  // setpriv replaces itself with the command in the same process, so the pid from the spawn is the
  // generator's and the signal reaches it. posix_spawnp is used because setpriv has to be looked
  // up in PATH.
  if (root)
    args.insert(args.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) {
    // The order counts: the directory is opened to put the old file in, then closed to new files
    // while the file itself stays writable. That leaves writing in place as the only way to
    // replace it.
    fs::create_directories(ro);
    fs::permissions(ro, fs::perms::all);
    Write("ro/BIG.PAS", "previous\n");
    fs::permissions(pas, fs::perms::all);
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // The signal goes as soon as the file begins to change.
    int status = 0;
    bool sent = false, ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!sent && !ended && std::chrono::steady_clock::now() < deadline) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      std::error_code error;
      // "previous\n" is 9 bytes long, so any other size, 0 included, means the writing has begun.
      // The error_code form keeps a failed query from throwing.
      const auto size = fs::file_size(pas, error);
      if (!ended && !error && size != 9) sent = kill(pid, signal) == 0;
      if (!sent) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (!ended) waitpid(pid, &status, 0);
    ASSERT_TRUE(sent) << "the file was not written in place, or too fast: " << status;
    const std::string text = test::ReadFile(pas.string());
    // Either complete text will do, the new one or the old one; a part of the new one will not. On
    // failure the sizes are printed, not the long texts.
    EXPECT_TRUE(text == generated || text == "previous\n")
        << signal << ": " << text.size() << " bytes of " << generated.size();
    EXPECT_EQ(test::HowEnded(status), test::Signalled(signal));
    EXPECT_EQ(Names(ro), std::vector<std::string>{"BIG.PAS"}) << signal;
  }
}

TEST_F(BramolGen, StandardOutputThatCannotBeWrittenFailsWithAMessage) {
  for (const char* option : {"--help", "--version"}) {
    // Each write to /dev/full fails with "No space left on device". This redirection, being inside
    // the line, overrides Shell's own for standard output, while standard error is still
    // collected.
    const TResult r = Shell(std::string("\"$GEN\" ") + option + " >/dev/full");
    EXPECT_EQ(r.Status, 1) << option;
    EXPECT_EQ(r.Err, "bramol-gen: cannot write to standard output: No space left on device\n")
        << option;
  }
}

} // namespace
} // namespace bramol
