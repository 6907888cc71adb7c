// The emergency save of modified grammar texts.

#include "workbench/EmergencySave.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/dos/Dos.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextFile.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"

namespace bramol {

using namespace platform;

namespace {

bool Write(const std::string& path, const std::string& bytes, std::string& error) {
  TSafeFileWriter w;
  if (w.Open(path) && w.Write(bytes) && w.Commit()) return true;
  error = w.Error().empty() ? "cannot write " + path : w.Error();
  return false;
}

std::string FreeUntitledName(int& n) {
  std::error_code ec;
  std::string path;
  do path = FExpand("bramol-untitled-" + std::to_string(++n) + ".save");
  while (std::filesystem::exists(path, ec));
  return path;
}

} // namespace

std::vector<TEmergencySaved> EmergencySave(TGroup& desktop) {
  std::vector<TEmergencySaved> saved;
  int untitled = 0;
  desktop.ForEach([&](TView* v) {
    auto* w = dynamic_cast<TGrammarWindow*>(v);
    if (!w || !w->Editor->Modified) return;
    TEmergencySaved s;
    const std::string& file = w->Editor->FileName;
    s.Name = file.empty() ? "Untitled" : file;
    s.SavePath = file.empty() ? FreeUntitledName(untitled) : file + ".save";
    Write(s.SavePath, EncodeText(w->Editor->Text(), w->Editor->Form), s.Error);
    saved.push_back(std::move(s));
  });
  return saved;
}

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
  const std::vector<TEmergencySaved> saved =
      DeskTop ? EmergencySave(*DeskTop) : std::vector<TEmergencySaved>{};
  if (saved.empty()) {
    TApplication::HangUp(signal);
    return;
  }
  Backend().Shutdown();
  std::fputs(EmergencySaveReport(saved).c_str(), stderr);
  std::fflush(stderr);
  std::exit(1);
}

} // namespace bramol
