/*
 * Answers path, environment and current-directory questions by string work plus a few system
 * calls. The two searches share SearchPath and differ in the test they hand it; FindProgram then
 * passes its hit through FExpand, which joins a relative path to what GetCurDir reports and lets
 * Normalize tidy the result. No state is kept here, but the current directory belongs to the
 * process, so the answer for a relative path depends on when it is asked.
 */
#include "platform/dos/Dos.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A directory can pass access with X_OK too, so the regular-file test is what keeps one from
// counting as a program.
bool IsExecutableFile(const std::string& path) {
  return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

// The first file in the directories of dirList that passes, as it was found.
std::string SearchPath(const std::string& name, const std::string& dirList,
                       bool (*passes)(const std::string&)) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return passes(name) ? name : std::string();
  std::size_t i = 0;
  for (;;) {
    const std::size_t colon = dirList.find(':', i);
    const std::size_t end = colon == std::string::npos ? dirList.size() : colon;
    std::string candidate = dirList.substr(i, end - i);
    // An empty entry gets no '/', so the candidate is the bare name: "/bin::/opt" with "ls" tries
    // "/bin/ls", "ls" and "/opt/ls" in that order.
    if (!candidate.empty() && candidate.back() != '/') candidate += '/';
    candidate += name;
    if (passes(candidate)) return candidate;
    if (colon == std::string::npos) return {};
    i = colon + 1;
  }
}

// Resolves "." and ".." and collapses repeated '/' in an absolute path.
std::string Normalize(const std::string& absolute) {
  // The parts are views into absolute, so nothing is copied until they are joined below.
  std::vector<std::string_view> parts;
  const std::string_view s(absolute);
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == '/') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != '/') ++j;
    const std::string_view part = s.substr(i, j - i);
    if (part.empty() || part == ".") {
      // nothing
    } else if (part == "..") {
      // A ".." at the root has nothing to remove and is dropped: "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(part);
    }
    i = j;
  }
  if (parts.empty()) return "/";
  std::string out;
  out.reserve(absolute.size());
  for (const std::string_view part : parts) {
    out += '/';
    out += part;
  }
  return out;
}

} // namespace

void FSplit(const std::string& path, std::string& dir, std::string& name, std::string& ext) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  // A dot before start belongs to a directory, so "a.b/c" has no extension. A leading dot does
  // count: ".rc" splits into an empty name and the extension ".rc".
  if (dot == std::string::npos || dot < start) dot = path.size();
  dir = path.substr(0, start);
  name = path.substr(start, dot - start);
  ext = path.substr(dot);
}

std::string FExpand(const std::string& path) {
  if (!path.empty() && path[0] == '/') return Normalize(path);
  std::string cwd, reason;
  if (!GetCurDir(cwd, reason)) return path;
  return Normalize(cwd + "/" + path);
}

std::string FSearch(const std::string& name, const std::string& dirList) {
  return SearchPath(name, dirList, IsRegularFile);
}

std::string FindProgram(const std::string& name, const std::string& dirList) {
  const std::string found = SearchPath(name, dirList, IsExecutableFile);
  return found.empty() ? found : FExpand(found);
}

std::string GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? std::string(value) : std::string();
}

std::string ProgramPath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) break;
    // readlink cuts a long target without an error and adds no terminator, so only a count below
    // the buffer's size proves the path whole; otherwise the buffer is doubled and the link read
    // again.
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      if (!path.empty() && path[0] == '/') return path;
      break;
    }
    path.resize(path.size() * 2);
  }
  // Without /proc: the name the program was started by, if it still names a file.
  const char* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  if (started != nullptr && *started != '\0') {
    const std::string full = FExpand(started);
    if (!full.empty() && full[0] == '/' && IsRegularFile(full)) return full;
  }
  return {};
}

bool GetCurDir(std::string& dir, std::string& reason) {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) break;
    if (errno != ERANGE) {
      reason = std::strerror(errno);
      return false;
    }
    buf.resize(buf.size() * 2);
  }
  // getcwd ends the path with a zero byte somewhere in the buffer; the string is cut there.
  buf.resize(std::strlen(buf.c_str()));
  // Linux can report success with an "(unreachable)" prefix, so the first character is tested as
  // well.
  if (buf.empty() || buf[0] != '/') {
    // Not reachable from the root any more.
    reason = std::strerror(ENOENT);
    return false;
  }
  dir = std::move(buf);
  return true;
}

bool ChDir(const std::string& dir, std::string& reason) {
  if (::chdir(dir.c_str()) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

} // namespace platform
