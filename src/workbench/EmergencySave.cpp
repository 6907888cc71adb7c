// The emergency save of modified grammar texts.

#include "workbench/EmergencySave.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/Dos.h"
#include "platform/dos/Process.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextFile.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"

namespace bramol {

using namespace platform;

namespace {

// Succeeds only when open, write and commit all do, each tried only after the one before. On
// failure the error is never left empty, since the report takes an empty one to mean the text was
// written.
bool Write(const std::string& path, const std::string& bytes, std::string& error) {
  TSafeFileWriter w;
  if (w.Open(path) && w.Write(bytes) && w.Commit()) return true;
  error = w.Error().empty() ? "cannot write " + path : w.Error();
  return false;
}

// Looks at the name itself, not at what a link points to, so a dangling link counts as taken. A
// lookup that fails, as in a directory that can't be searched, counts as free: the search for a
// name then ends, and the write gives the reason.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The first name of the row stem, stem.1, stem.2 ... that nothing holds yet.
std::string FreeName(const std::string& stem) {
  // With CALC.GRM.save and CALC.GRM.save.1 there, the loop stops at CALC.GRM.save.2.
  std::string path = stem;
  for (int n = 1; Exists(path); ++n) path = stem + "." + std::to_string(n);
  return path;
}

// The first bramol-untitled-N.save of a directory that nothing holds yet.
std::string FreeUntitledName(const std::string& dir, int& n) {
  std::string path;
  // The number is raised before it is used, so a caller that passes 0 gets names from 1 on.
  do path = dir + "bramol-untitled-" + std::to_string(++n) + ".save";
  while (Exists(path));
  return path;
}

// A directory as a prefix of names: with its closing '/', or empty for none.
std::string AsDir(const char* dir) {
  // "/tmp" becomes "/tmp/", while "/tmp/" stays as it is. The closing '/' lets callers simply
  // append a name and compare two directories as text.
  if (!dir || !*dir) return {};
  std::string d = dir;
  if (d.back() != '/') d += '/';
  return d;
}

// Where a text goes when the place beside its file refuses it: the current directory, the
// home directory, then the temporary one; each once, in that order.
std::vector<std::string> SecondPlaces() {
  std::vector<std::string> places;
  // An unset or failed place arrives here as an empty string and is dropped. With the current
  // directory and $HOME both "/home/u/", only the first is kept.
  auto add = [&](std::string dir) {
    if (dir.empty()) return;
    for (const std::string& p : places)
      if (p == dir) return;
    places.push_back(std::move(dir));
  };
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd)) add(AsDir(cwd));
  add(AsDir(std::getenv("HOME")));
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  add(AsDir(tmp && *tmp ? tmp : "/tmp"));
  return places;
}

// Writes the bytes at the first place that takes them; the path, or "" with the first reason.
std::string SaveSomewhere(const std::string& file, const std::string& bytes, std::string& error) {
  // Tries the places in turn and stops at the first success. The error is set only when all have
  // failed, so a text that went to a second place is not reported as lost.
  std::vector<std::string> tried;
  std::string dir, name, ext, reason;
  FSplit(file, dir, name, ext);
  auto attempt = [&](const std::string& path) {
    std::string why;
    if (Write(path, bytes, why)) return true;
    // Later failures do not replace the first reason, which for a named file is the one from its
    // own directory.
    if (reason.empty()) reason = why;
    return false;
  };
  int untitled = 0;
  if (!file.empty()) {
    const std::string path = FreeName(file + ".save");
    if (attempt(path)) return path;
    // Keeps the loop below from trying the file's own directory again when it is also the current,
    // home or temporary one.
    tried.push_back(dir);
  }
  for (const std::string& place : SecondPlaces()) {
    if (std::find(tried.begin(), tried.end(), place) != tried.end()) continue;
    // Each directory has its own numbering, starting again at 1.
    untitled = 0;
    const std::string path =
        file.empty() ? FreeUntitledName(place, untitled) : FreeName(place + name + ext + ".save");
    if (attempt(path)) return path;
  }
  error = reason.empty() ? "no place to write it" : reason;
  return {};
}

} // namespace

std::vector<TEmergencySaved> EmergencySave(TGroup& desktop) {
  std::vector<TEmergencySaved> saved;
  desktop.ForEach([&](TView* v) {
    auto* w = dynamic_cast<TGrammarWindow*>(v);
    // Other kinds of window give a null cast and are passed over, as are texts without changes.
    if (!w || !w->Editor->Modified) return;
    TEmergencySaved s;
    const std::string& file = w->Editor->FileName;
    s.Name = file.empty() ? "Untitled" : file;
    // Each text is written before the next window is looked at, so a second untitled text finds
    // bramol-untitled-1.save taken and gets number 2.
    s.SavePath = SaveSomewhere(file, EncodeText(w->Editor->Text(), w->Editor->Form), s.Error);
    saved.push_back(std::move(s));
  });
  return saved;
}

// An empty Error alone decides between "written" and "lost"; SavePath is not looked at.
std::string EmergencySaveReport(const std::vector<TEmergencySaved>& saved) {
  std::string report;
  for (const TEmergencySaved& s : saved)
    if (s.Error.empty())
      report += "bramol: unsaved text of " + s.Name + " written to " + s.SavePath + "\n";
    else
      report += "bramol: unsaved text of " + s.Name + " lost: " + s.Error + "\n";
  return report;
}

void TGrammarApp::HangUp(int signal) {
  platform::StopRunningProcesses(); // the compiler of a Make, which would outlive the program
  // The texts are saved before the screen is shut down and before anything is printed. Without a
  // desktop there are no windows, and the list stays empty.
  const std::vector<TEmergencySaved> saved =
      DeskTop ? EmergencySave(*DeskTop) : std::vector<TEmergencySaved>{};
  // With nothing to report on texts, the ending is left to the base class, after a pending
  // settings problem has been told.
  if (saved.empty()) {
    if (!settingsProblem_.empty()) {
      Backend().Shutdown();
      std::fprintf(stderr, "bramol: %s\n", settingsProblem_.c_str());
    }
    TApplication::HangUp(signal);
    return;
  }
  // The screen is given up first, so that the lines on the standard error do not go into it.
  Backend().Shutdown();
  std::fputs(EmergencySaveReport(saved).c_str(), stderr);
  if (!settingsProblem_.empty()) std::fprintf(stderr, "bramol: %s\n", settingsProblem_.c_str());
  std::fflush(stderr);
  std::exit(1);
}

} // namespace bramol

namespace bramol {

namespace {

// The time of a file in whole seconds and nanoseconds, or false when it is not there.
bool ModTime(const std::string& path, struct timespec& t) {
  // On failure t is left as it was, so callers set it to zero beforehand.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  t = st.st_mtim;
  return true;
}

// Strictly later: equal times are not newer either way round. Nanoseconds count only when the
// seconds are equal.
bool Newer(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

// Goes once through the file's own directory and keeps the best candidate so far. The second
// places an emergency save may have used are not searched.
std::string FindSaveFile(const std::string& file) {
  namespace fs = std::filesystem;
  std::string dir, name, ext;
  FSplit(file, dir, name, ext);
  const std::string stem = name + ext + ".save";
  struct timespec fileTime {};
  const bool fileThere = ModTime(file, fileTime);
  std::string best;
  struct timespec bestTime {};
  long bestNumber = -1;
  std::error_code ec;
  // An error opening or reading the directory ends the loop without an exception, and what was
  // found until then is returned.
  for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.compare(0, stem.size(), stem) != 0) continue;
    long number = 0;
    if (entry.size() > stem.size()) {
      // Only '.' and digits may follow the stem: "CALC.GRM.save.12" gives 12, while
      // "CALC.GRM.save.old" and "CALC.GRM.save~" are passed over. The plain .save counts as 0.
      const std::string tail = entry.substr(stem.size());
      if (tail.size() < 2 || tail[0] != '.' ||
          tail.find_first_not_of("0123456789", 1) != std::string::npos)
        continue;
      number = std::strtol(tail.c_str() + 1, nullptr, 10);
    }
    const std::string path = dir + entry;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A .save file of exactly the same time as the grammar file is not offered.
    if (fileThere && !Newer(st.st_mtim, fileTime)) continue;
    // On equal times the higher number wins: of .save and .save.2 written at the same moment,
    // .save.2 is taken.
    if (best.empty() || Newer(st.st_mtim, bestTime) ||
        (!Newer(bestTime, st.st_mtim) && number > bestNumber)) {
      best = path;
      bestTime = st.st_mtim;
      bestNumber = number;
    }
  }
  return best;
}

std::string SaveFileQuestion(const std::string& saveFile) {
  std::string dir, name, ext;
  FSplit(saveFile, dir, name, ext);
  struct timespec t {};
  // If the file has gone in the meantime, t stays zero and the question shows the start of the
  // Unix epoch in local time.
  ModTime(saveFile, t);
  struct tm local {};
  const time_t seconds = t.tv_sec;
  ::localtime_r(&seconds, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
  return name + ext + " holds unsaved text from " + when + ". Open it?";
}

// The inode tells a file replaced by another of the same name from the old one, even with equal
// size and time. A missing file gives "", which differs from the stamp of a file that is there.
std::string FileStamp(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

} // namespace bramol
