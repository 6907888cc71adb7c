#pragma once
// A temporary directory of a test's own, and a stay in a directory: both undone by their
// destructors, so a test that an assertion ends early leaves nothing behind.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::test {

// A fresh directory under the system's temporary directory, named uniquely (mkdtemp) after a
// prefix, and removed with all it holds (read-only parts included) when it goes.
class TTempDir {
public:
  explicit TTempDir(std::string_view prefix = "bramol-test-") {
    namespace fs = std::filesystem;
    std::string t = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed: " + t);
    // The directory as the system names it (the temporary directory may be reached by a link).
    Path = fs::canonical(t).string();
  }
  ~TTempDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(Path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(Path, ec); !ec && it != fs::end(it);
         it.increment(ec))
      if (fs::is_directory(it->symlink_status(ec)))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(Path, ec);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  // The path of a name inside it.
  std::string operator/(std::string_view rel) const { return Path + "/" + std::string(rel); }
  // Writes a file (and the directories it needs); returns its path.
  std::string Write(std::string_view rel, const std::string& bytes) const {
    const std::string p = *this / rel;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string Path;
};

// Makes a directory the current one, and goes back afterwards.
class TInDir {
public:
  explicit TInDir(const std::filesystem::path& dir) : Saved(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~TInDir() {
    std::error_code ec; // the directory left may be gone; the one to go back to is not
    std::filesystem::current_path(Saved, ec);
  }
  TInDir(const TInDir&) = delete;
  TInDir& operator=(const TInDir&) = delete;

private:
  std::filesystem::path Saved;
};

} // namespace platform::test

namespace bramol::test {
using platform::test::TInDir;
using platform::test::TTempDir;
} // namespace bramol::test
