// The settings file of the workbench.

#include "workbench/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "platform/dos/Dos.h"
#include "platform/text/TextFile.h"

namespace bramol {

using namespace platform;

namespace {

// Turns a TSettings into lines of text and back, and keeps its list of recent files. The path from
// SettingsPath is meant for ReadSettings and WriteSettings; when it is empty, WriteSettings
// reports success without writing. Reading collects values in a local copy and hands them over
// only after the last line has passed, so a caller gets the whole file or plain defaults, not a
// mixture. A new setting needs a branch in ReadSettings and a line in SettingsText, or it is lost
// between runs.
constexpr std::size_t MaxSettingsBytes = std::size_t{64} << 10;

// The '\r' in the set lets a file with CR LF line ends read the same. Inner blanks stay: " a b \r"
// gives "a b".
std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Dropping the path first makes a reopened file move to the front instead of appearing twice. With
// 8 entries and a new path the list grows to 9, and resize cuts the one opened longest ago.
void TSettings::AddRecent(const std::string& path) {
  DropRecent(path);
  Recent.insert(Recent.begin(), path);
  if (Recent.size() > MaxRecent) Recent.resize(MaxRecent);
}

void TSettings::DropRecent(const std::string& path) {
  std::erase(Recent, path);
}

std::string SettingsPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.config";
  }
  // Both branches above demand a leading '/', so base is not empty and back() is valid.
  if (base.back() != '/') base += '/';
  return base + "bramol/settings";
}

bool ReadSettings(const std::string& path, TSettings& settings, std::string& reason) {
  settings = TSettings{};
  std::string bytes;
  const TReadResult r = ReadWholeFile(path, bytes, MaxSettingsBytes);
  // A missing file is the normal first run: the defaults set above stand and reason is left
  // untouched.
  if (r.Status == TReadStatus::NotFound) return true;
  auto damaged = [&](const std::string& why) {
    settings = TSettings{};
    reason = "settings file " + path + " ignored: " + why;
    return false;
  };
  if (r.Status != TReadStatus::Ok) return damaged(r.Reason);
  if (bytes.find('\0') != std::string::npos) return damaged("it is not text");
  TSettings read;
  std::size_t at = 0;
  for (int line = 1; at < bytes.size(); ++line) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    const std::string text = Trim(bytes.substr(at, end - at));
    // Steps over the newline. After a last line without one, this is size + 1, which ends the
    // loop.
    at = end + 1;
    if (text.empty() || text[0] == '#') continue;
    // Splits at the first '=' only, so a recent path may itself contain one.
    const std::size_t eq = text.find('=');
    const std::string where = "line " + std::to_string(line) + ": ";
    if (eq == std::string::npos) return damaged(where + "no \"key = value\"");
    const std::string key = Trim(text.substr(0, eq));
    const std::string value = Trim(text.substr(eq + 1));
    if (key == "output-style") {
      if (value == "program")
        read.OutputStyle = 0;
      else if (value == "unit")
        read.OutputStyle = 1;
      else
        return damaged(where + "output-style is program or unit, not \"" + value + "\"");
    } else if (key == "complete") {
      if (value == "yes")
        read.CompleteParser = true;
      else if (value == "no")
        read.CompleteParser = false;
      else
        return damaged(where + "complete is yes or no, not \"" + value + "\"");
    } else if (key == "video-mode") {
      if (value == "25")
        read.Font8x8 = false;
      else if (value == "43" || value == "50")
        read.Font8x8 = true;
      else
        return damaged(where + "video-mode is 25 or 43, not \"" + value + "\"");
    } else if (key == "recent") {
      if (value.empty() || value[0] != '/')
        return damaged(where + "recent is a full path, not \"" + value + "\"");
      // Repeated paths and those past the eighth are skipped without making the file damaged.
      // Appending keeps the file's order, so the newest stays first.
      if (read.Recent.size() < TSettings::MaxRecent &&
          std::find(read.Recent.begin(), read.Recent.end(), value) == read.Recent.end())
        read.Recent.push_back(value);
    }
    // Any other key is one this program does not know: skipped.
  }
  settings = std::move(read);
  return true;
}

std::string SettingsText(const TSettings& settings) {
  std::string text = "# BRAMOL workbench settings, written by the program. One \"key = value\" a "
                     "line:\n"
                     "# output-style (program, unit), video-mode (25, 43), recent (up to 8, the "
                     "last file opened first).\n";
  text += std::string("output-style = ") + (settings.OutputStyle == 1 ? "unit" : "program") + "\n";
  if (settings.CompleteParser) text += "complete = yes\n";
  // Tests whether a mode was ever chosen, not which one; the value is read by the dereference.
  // With no choice no line is written, so the next reading leaves it unset too.
  if (settings.Font8x8)
    text += std::string("video-mode = ") + (*settings.Font8x8 ? "43" : "25") + "\n";
  for (const std::string& path : settings.Recent) text += "recent = " + path + "\n";
  return text;
}

bool WriteSettings(const std::string& path, const TSettings& settings, std::string& reason) {
  if (path.empty()) return true; // nowhere to keep them: they last for this run
  std::string dir, name, ext;
  FSplit(path, dir, name, ext);
  // The directories on the way: $XDG_CONFIG_HOME/bramol (or ~/.config/bramol), private ones.
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos;
       slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    // EEXIST is the usual case for the upper directories; mode 0700 applies only to those made
    // here.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      reason = "settings file " + path + " not written: " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  TSafeFileWriter w;
  w.SyncOnCommit(false);
  if (w.Open(path) && w.Write(SettingsText(settings)) && w.Commit()) return true;
  reason =
      "settings file " + path + " not written: " + (w.Reason().empty() ? w.Error() : w.Reason());
  return false;
}

std::vector<std::string> RecentMenuNames(const std::vector<std::string>& recent) {
  std::vector<std::string> names;
  for (const std::string& path : recent) {
    const std::string name = NameOf(path);
    // The count includes the path itself, so a name is shared only from 2 up.
    const bool shared = std::count_if(recent.begin(), recent.end(),
                                      [&](const std::string& p) { return NameOf(p) == name; }) > 1;
    std::string shown = shared ? path : name;
    // Three dots and the last 37 characters make exactly 40; a path of 50 loses its first 13.
    if (shown.size() > 40) shown = "..." + shown.substr(shown.size() - 37);
    names.push_back(std::move(shown));
  }
  return names;
}

} // namespace bramol
