#pragma once
// A small directory tree in a temporary directory, made the current directory for the test.

#include <gtest/gtest.h>

#include "../../support/TempDir.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::test {

namespace fs = std::filesystem;

// A fixed modification time (Mar 5, 2024, 2:07pm local time) for the files of the tree.
inline std::time_t FixedTime() {
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 14;
  tm.tm_min = 7;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// root/ calc.grm (3 bytes) CALC.GRM Mixed.Grm notes.txt .hidden.grm dangling.grm -> nowhere
//       sub/ inner.grm deep/      other/ far.grm      Zeta/
class TTree {
public:
  TTree() {
    Write("calc.grm", "abc");
    Write("CALC.GRM", "s = A.\n");
    Write("Mixed.Grm", "");
    Write("notes.txt", "notes");
    Write(".hidden.grm", "");
    Write("sub/inner.grm", "x");
    fs::create_directories(Root + "/sub/deep");
    Write("other/far.grm", "far");
    fs::create_directories(Root + "/Zeta");
    fs::create_symlink(Root + "/nowhere", Root + "/dangling.grm");
  }
  void Write(const std::string& rel, const std::string& text) {
    const fs::path p = fs::path(Root) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    const std::time_t t = FixedTime();
    struct timespec ts[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), ts, 0);
  }
  std::string Path(const std::string& rel) const { return rel.empty() ? Root : Root + "/" + rel; }
  static std::string Cwd() { return fs::current_path().string(); }

  const TTempDir Tmp{"bramol-fd-"};
  const std::string Root = Tmp.Path;
  const TInDir In{Root};
};

} // namespace platform::test
