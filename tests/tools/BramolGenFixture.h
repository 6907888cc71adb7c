#pragma once
// The bramol-gen command run as a process in a directory of its own, on real files.

#include "../support/GrammarFixture.h"
#include "../support/SameBytes.h"
#include "../support/TempDir.h"
#include "../support/WaitStatus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace bramol::test {

namespace fs = std::filesystem;

struct TResult {
  int Status = -1;
  std::string Out, Err;
};

class BramolGen : public testing::Test {
protected:
  void SetUp() override {
    fs::permissions(Dir, fs::perms::all); // reachable by the unprivileged runs below
  }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = Dir / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // Runs a shell command line in Dir; "$GEN" is the command under test.
  TResult Shell(const std::string& line) {
    const std::string out = (Dir / ".out").string(), err = (Dir / ".err").string();
    const std::string command = "cd " + ShellQuote(Dir.string()) +
                                " && export GEN=" + ShellQuote(BRAMOL_GEN) + " && (" + line +
                                ") >" + ShellQuote(out) + " 2>" + ShellQuote(err) + " </dev/null";
    const int status = std::system(command.c_str());
    TResult r;
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Out = test::ReadFile(out);
    r.Err = test::ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return r;
  }

  const TTempDir Tmp{"bramol-gen-"};
  const fs::path Dir = Tmp.Path;
};

} // namespace bramol::test
