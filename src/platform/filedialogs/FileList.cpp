/*
 * Reads one directory into sorted lists and supplies the wildcard matching and text conversions
 * that go with them. ReadFileList and ReadSubdirectories both walk the directory through
 * ForEachEntry, which hands entries with their stat result to a callback, and the callback decides
 * what stays. Records keep names as they are on disk; DisplayName's form is used only for
 * matching, so a pattern is compared with what the user sees. Nothing is kept between calls.
 */
#include "platform/filedialogs/FileList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/dos/Dos.h"
#include "platform/text/TextCodec.h"

namespace platform {

namespace {

// Folds ASCII letters only, whatever the locale. Bytes from 0x80 up pass unchanged, and the
// unsigned result sorts them after ASCII.
unsigned char Lower(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = Lower(a[i]), y = Lower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // Equal up to the shorter length, so the shorter goes first: "ab" before "ABC".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

// One pattern without ';', by backtracking over the last '*'.
bool MatchOne(std::string_view p, std::string_view s) {
  if (p == "*.*") return true;
  std::size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    // A '*' in the pattern is kept out of this test, so it acts as a wildcard even where the name
    // itself has a '*'.
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && Lower(p[pi]) == Lower(s[si])))) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      // Mismatch after a star: the star takes one more character and matching restarts behind it.
      // With "*ab" and "aab", 'b' fails at index 1, mark goes from 0 to 1, and "ab" then fits.
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::string Reason(int err) {
  return std::strerror(err);
}

} // namespace

int TFileCollection::Compare(TKey key1, TKey key2) const {
  const auto* a = static_cast<const TSearchRec*>(key1);
  const auto* b = static_cast<const TSearchRec*>(key2);
  // The order of the TKind values is the order of the groups in the list.
  if (a->Kind != b->Kind) return a->Kind < b->Kind ? -1 : 1;
  if (int c = CompareNoCase(a->Name, b->Name)) return c;
  const int c = a->Name.compare(b->Name);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = pattern.find(';', start);
    std::string_view one = pattern.substr(start, end == std::string_view::npos ? end : end - start);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    // Empty parts are skipped, so "*.c;" means "*.c" and an empty pattern matches nothing.
    if (!one.empty() && MatchOne(one, name)) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

bool IsWild(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool IsDirectoryPath(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExpandAgainst(const std::string& dir, const std::string& name) {
  if (!name.empty() && name[0] == '/') return FExpand(name);
  if (dir.empty()) return FExpand(name);
  return FExpand(dir + "/" + name);
}

namespace {

// Reads the entries of dir, calling take(name, stat or null) for each one but "." and "..".
template <class F> bool ForEachEntry(const std::string& dir, std::string& error, F take) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    error = Reason(errno);
    return false;
  }
  // readdir returns null both at the end and on failure; only errno tells them apart, so it must
  // be 0 before each call.
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir == "/" ? "/" + name : dir + "/" + name;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
      take(name, &st);
    else
      take(name, nullptr);
    // A failed stat, on a dangling link say, leaves errno set, which would make the normal end
    // look like a read error.
    errno = 0;
  }
  // Saved before closedir, which may change errno.
  const int err = errno;
  ::closedir(d);
  if (err) {
    error = Reason(err);
    return false;
  }
  return true;
}

} // namespace

bool ReadFileList(const std::string& dir, const std::string& wildcard, TFileCollection& list,
                  std::string& error) {
  list.FreeAll();
  error.clear();
  const bool showHidden = !wildcard.empty() && wildcard[0] == '.';
  const bool ok = ForEachEntry(dir, error, [&](const std::string& name, const struct stat* st) {
    if (name[0] == '.' && !showHidden) return;
    const bool isDir = st && S_ISDIR(st->st_mode);
    // Directories skip the wildcard, so the user can still descend while a pattern like "*.c" is
    // set. An entry without stat data counts as a file here.
    if (!isDir && !WildcardMatch(wildcard, DisplayName(name))) return;
    if (st && !isDir && !S_ISREG(st->st_mode)) return; // devices, sockets, pipes
    auto rec = std::make_unique<TSearchRec>(name, isDir ? TSearchRec::Directory : TSearchRec::File);
    if (st) {
      rec->HasInfo = true;
      rec->Size = static_cast<std::uintmax_t>(st->st_size);
      rec->Time = st->st_mtime;
    }
    list.Insert(std::move(rec));
  });
  // A read that fails halfway has already inserted records; they are dropped so that no partial
  // list is shown.
  if (!ok) list.FreeAll();
  if (FExpand(dir) != "/") {
    auto up = std::make_unique<TSearchRec>("..", TSearchRec::Parent);
    struct stat st;
    if (::stat(ExpandAgainst(dir, "..").c_str(), &st) == 0) {
      up->HasInfo = true;
      up->Time = st.st_mtime;
    }
    list.Insert(std::move(up));
  }
  return ok;
}

bool ReadSubdirectories(const std::string& dir, std::vector<std::string>& names,
                        std::string& error) {
  names.clear();
  error.clear();
  const bool ok = ForEachEntry(dir, error, [&](const std::string& name, const struct stat* st) {
    if (name[0] != '.' && st && S_ISDIR(st->st_mode)) names.push_back(name);
  });
  if (!ok) names.clear();
  // Byte order breaks ties between names that differ only in case, which keeps the order the same
  // on every read.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  return ok;
}

std::string DisplayName(const std::string& fsName) {
  return Cp437FromUtf8OrBytes(fsName);
}

std::string FileSystemName(const std::string& dir, const std::string& text) {
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return text;
  struct stat st;
  // lstat rather than stat, so a dangling link still counts as an existing entry.
  if (::lstat(ExpandAgainst(dir, text).c_str(), &st) == 0) return text;
  return Cp437ToUtf8(text);
}

std::string FormatFileDate(std::time_t t) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return "?";
  return std::string(months[tm.tm_mon]) + " " + std::to_string(tm.tm_mday) + ", " +
         std::to_string(tm.tm_year + 1900);
}

std::string FormatFileTime(std::time_t t) {
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return "?";
  // Hours 0 and 12 both give 0 here and are shown as 12: 00:05 becomes "12:05am", 13:05 becomes "
  // 1:05pm".
  int h = tm.tm_hour % 12;
  if (h == 0) h = 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d:%02d%s", h, tm.tm_min, tm.tm_hour < 12 ? "am" : "pm");
  return buf;
}

} // namespace platform
