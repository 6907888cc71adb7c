// Generate: the pipeline run on the active grammar window, with the progress window, the error
// boxes, the wait for the user and the refresh of the debug views.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "generator/Pipeline.h"
#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "platform/text/TextCodec.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "workbench/Commands.h"
#include "workbench/GeneratingWindow.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"
#include "workbench/MessagesWindow.h"

namespace bramol {

using namespace platform;

namespace {

// File names are UTF-8; the screen shows code page 437.
std::string Shown(const std::string& name) {
  return Cp437FromUtf8OrBytes(name);
}

// Opens the progress window when the pipeline starts building, and shows its stages.
class TProgressShown : public TGenerationProgress {
public:
  explicit TProgressShown(TGrammarApp& app) : App(app) {}
  ~TProgressShown() override { Close(); }

  void Building(const std::string& outputName, const std::string& grammarDir) override {
    // The output goes into the current directory.
    std::string outputDir, name, ext;
    FSplit(FExpand(outputName), outputDir, name, ext);
    Window = static_cast<TGeneratingWindow*>(App.InsertWindow(std::make_unique<TGeneratingWindow>(
        Shown(outputName), Shown(grammarDir), Shown(outputDir))));
    Stage(StageBuilding, false);
  }
  void Writing() override {
    Wrote = true;
    Stage(StageWriting, false);
  }
  // Looks at the terminal at most every PollEvery: Esc or a hang-up stop the generation.
  bool StopRequested() override {
    if (Stopped) return true;
    const auto now = std::chrono::steady_clock::now();
    if (Polled && now - LastPoll < PollEvery) return false;
    Polled = true;
    LastPoll = now;
    Stopped = App.PollWhileBusy(Kept, HungUp);
    return Stopped;
  }
  static constexpr std::chrono::milliseconds PollEvery{50};

  void Stage(const char* text, bool wait) {
    if (!Window) return;
    Window->ShowStage(text, wait);
  }
  void Close() {
    if (!Window) return;
    if (TGroup* owner = Window->Owner) owner->Delete(Window);
    Window = nullptr;
    App.Flush();
  }

  TGrammarApp& App;
  TGeneratingWindow* Window = nullptr;
  bool Wrote = false; // the output file was opened for writing
  bool Stopped = false;
  int HungUp = -1;          // the signal of a hang-up met while polling
  std::vector<TEvent> Kept; // keys typed meanwhile
  bool Polled = false;
  std::chrono::steady_clock::time_point LastPoll;
};

// The grammar window that F9 generates: the current window when it is one; with the Messages
// window in front, the frontmost grammar window behind it that holds a grammar file (a Pascal
// file opened from a line is passed over); none otherwise.
TGrammarWindow* GrammarToGenerate() {
  TView* current = TProgram::DeskTop->Current;
  if (!current) return nullptr;
  if (current != FindMessagesWindow())
    return dynamic_cast<TGrammarWindow*>(Message(current, evBroadcast, cmIsGrammarWindow, nullptr));
  return dynamic_cast<TGrammarWindow*>(TProgram::DeskTop->FirstThat([](TView* v) {
    auto* w = dynamic_cast<TGrammarWindow*>(v);
    return w && w->GetState(sfVisible) && !OutputFileName(w->DocumentTitle()).empty() &&
           Message(w, evBroadcast, cmIsGrammarWindow, nullptr) == w;
  }));
}

using TFileMark = TGrammarApp::TFileMark;

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// The size and a hash (64-bit FNV-1a) of a file's bytes, read in chunks.
TFileMark MarkOf(const std::string& path) {
  TFileMark mark;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return mark;
  mark.Exists = true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return mark;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return mark;
  }
  std::vector<unsigned char> chunk(std::size_t{64} << 10);
  std::uint64_t hash = 14695981039346656037ull, size = 0;
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return mark;
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i)
      hash = (hash ^ chunk[static_cast<std::size_t>(i)]) * 1099511628211ull;
    size += static_cast<std::uint64_t>(n);
  }
  ::close(fd);
  mark.Known = true;
  mark.Size = size;
  mark.Hash = hash;
  return mark;
}

// The name part and extension of a path.
std::string FileNameOf(const std::string& path) {
  std::string dir, name, ext;
  FSplit(path, dir, name, ext);
  return name + ext;
}

// The backup of an output: its whole name with ".BAK" (".bak" after a lower-case extension).
std::string BackupOf(const std::string& path) {
  std::string dir, name, ext;
  FSplit(path, dir, name, ext);
  const bool lower =
      std::any_of(ext.begin(), ext.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  return path + (lower ? ".bak" : ".BAK");
}

// A second name for the file, beside it, made before the generation replaces it: a link (a copy
// where the file system has none). Empty when none could be made, the reason in why.
std::string KeepAside(const std::string& path, std::string& why) {
  namespace fs = std::filesystem;
  const fs::path p(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string keep =
        (p.parent_path() / ("." + p.filename().string() + ".keep-" + std::to_string(::getpid()) +
                            "-" + std::to_string(attempt)))
            .string();
    if (::link(path.c_str(), keep.c_str()) == 0) return keep;
    if (errno == EEXIST) continue;
    std::error_code ec;
    if (fs::copy_file(path, keep, fs::copy_options::none, ec)) return keep;
    if (ec == std::errc::file_exists) continue;
    fs::remove(keep, ec);
    why = ec.message();
    return {};
  }
  why = "no free name beside it";
  return {};
}

// The edit window that shows a file, or null.
TEditWindow* WindowShowing(const std::string& path) {
  TEditWindow* found = nullptr;
  TProgram::DeskTop->ForEach([&](TView* v) {
    auto* w = dynamic_cast<TEditWindow*>(v);
    if (!found && w && !w->Editor->FileName.empty() && SameFile(w->Editor->FileName, path))
      found = w;
  });
  return found;
}

// Reads the window's file again, its cursor kept on its line and column and the same part of the
// text in view (as far as the new text reaches).
void Reload(TEditWindow& window) {
  TFileEditor& e = *window.Editor;
  const TPoint cursor = e.CurPos, delta = e.Delta;
  if (!e.LoadFile()) return;
  e.SetCurPtr(e.CharPtr(e.LinePtr(cursor.y), cursor.x), false);
  e.ScrollTo(delta.x, delta.y);
  e.TrackCursor(false);
  e.DrawView();
}

// "CALC.PAS is open with unsaved changes. Overwrite?": true for Yes.
bool OverwriteConfirmed(const std::string& name) {
  const std::string text = "\x03" + Shown(name) + " is open with unsaved changes. Overwrite?";
  const int width = std::clamp(static_cast<int>(text.size()) + 5, 40, TProgram::DeskTop->Size.x);
  const int lines = static_cast<int>(WrapMessage(text, width - 6).size());
  return MessageBoxRect(TRect(0, 0, width, std::max(7, lines + 6)), "%s", {text},
                        mfConfirmation | mfYesNoCancel) == cmYes;
}

} // namespace

// Before a generation: the output's window with unsaved changes asks first, and an output that
// is not what this workbench last wrote into it gets a second name beside it. After it: that
// second name becomes the backup when the file was replaced (or goes), what was written is
// remembered, and the window shows the new file.
class TGrammarApp::TOutputGuard {
public:
  TOutputGuard(TGrammarApp& app, const std::string& path) : App(app), Path(path) {}

  // False when the generation must not go on (the user said No or Cancel, or the older file
  // cannot be kept; a box said why).
  bool Before() {
    Window = WindowShowing(Path);
    if (Window && Window->Editor->Modified) {
      if (!OverwriteConfirmed(FileNameOf(Path))) return false;
      Confirmed = true;
    }
    Old = MarkOf(Path);
    const auto known = App.generated_.find(Path);
    if (!Old.Exists || (known != App.generated_.end() && known->second.Same(Old))) return true;
    // Only a file's text is kept; what is no file is the pipeline's to report.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Path, ec)) return true;
    std::string why;
    Kept = KeepAside(Path, why);
    if (Kept.empty()) {
      MessageBox("\x03"
                 "Cannot keep the older " +
                     Shown(FileNameOf(Path)) + ":\r\x03" + why,
                 mfError | mfOKButton);
      return false;
    }
    return true;
  }

  // Wrote: the output file was opened for writing; Done: the generation succeeded.
  void After(bool wrote, bool done) {
    const TFileMark now = MarkOf(Path);
    const bool changed = !now.Same(Old);
    if (!Kept.empty()) {
      const std::string backup = BackupOf(Path);
      if (!changed) {
        ::unlink(Kept.c_str());
      } else if (::rename(Kept.c_str(), backup.c_str()) == 0) {
        Note(TMessageKind::Note,
             "the older " + FileNameOf(Path) + " was kept as " + FileNameOf(backup));
      } else {
        Note(TMessageKind::Warning, "the older " + FileNameOf(Path) + " was kept as " +
                                        FileNameOf(Kept) + ", not as " + FileNameOf(backup) + ": " +
                                        std::strerror(errno));
      }
    }
    if (wrote && (changed || done)) {
      if (now.Known)
        App.generated_[Path] = now;
      else
        App.generated_.erase(Path);
    }
    if (Window && TProgram::DeskTop->IndexOf(Window) >= 0 && (changed || (wrote && Confirmed)))
      Reload(*Window);
  }

  // The lines for the Messages window.
  std::vector<TMessageLine> Notes;

private:
  void Note(TMessageKind kind, const std::string& text) {
    Notes.push_back({Path, 0, 0, Shown(text), kind});
  }
  TGrammarApp& App;
  std::string Path;
  TEditWindow* Window = nullptr;
  bool Confirmed = false;
  TFileMark Old;
  std::string Kept;
};

bool TGrammarApp::GenerateCommand(bool WaitAtEnd) {
  TGrammarWindow* grammar = GrammarToGenerate();

  const std::string output = grammar ? OutputFileName(grammar->DocumentTitle()) : std::string();
  std::optional<TOutputGuard> guard;
  if (!output.empty()) {
    guard.emplace(*this, FExpand(output));
    if (!guard->Before()) return false;
  }

  TProgressShown progress(*this);
  TGenerationOptions options;
  options.Progress = &progress;
  options.Complete = settings_.CompleteParser;
  std::vector<TGrammarWarning> warnings;
  options.Warnings = &warnings;
  const TGenerationOutcome outcome = GenerateParser(grammar, options);
  std::vector<TMessageLine> notes;
  if (guard) {
    guard->After(progress.Wrote, outcome == TGenerationOutcome::GenerationDone);
    notes = std::move(guard->Notes);
  }
  if (progress.HungUp >= 0) {
    // The terminal went away meanwhile: ended as a hang-up always is, the texts saved first.
    progress.Close();
    HangUp(progress.HungUp);
    TProgram::HangUp(progress.HungUp);
    return false;
  }
  // What was typed meanwhile comes now, as it would have come had it waited in the terminal.
  for (const TEvent& key : progress.Kept) PutEvent(key);
  if (progress.Stopped && outcome == TGenerationOutcome::GenerationFailed) {
    // Stopped by the user: the box alone, the older output left as it was.
    progress.Close();
    MessageBox("\x03" + VisibleText(GenState().GenErrorText.str()), mfInformation | mfOKButton);
    return false;
  }
  switch (outcome) {
  case TGenerationOutcome::NotAGrammar:
    progress.Close();
    MessageBox("\x03"
               "Cannot perform Generation.\r\x03"
               ".GRM file required",
               mfError | mfOKButton);
    return false;
  case TGenerationOutcome::GenerationFailed: {
    progress.Close();
    const TSourcePos at = GenState().ErrorPos;
    if (grammar) {
      std::vector<TMessageLine> lines =
          GenerationMessages(*grammar, GenState().GenErrorText, at, warnings);
      lines.insert(lines.end(), notes.begin(), notes.end());
      ShowMessages(*this, std::move(lines));
    }
    MessageBox("\x03" + VisibleText(GenState().GenErrorText.str()), mfError | mfOKButton);
    // The grammar window comes to the front with the cursor where the reading stopped.
    if (grammar && at != NoSourcePos && DeskTop->IndexOf(grammar) >= 0) {
      grammar->Select();
      grammar->ShowPosition(at);
    }
    return false;
  }
  case TGenerationOutcome::GenerationDone:
    break;
  }
  progress.Stage(StageDone, true);
  TEvent event;
  while (WaitAtEnd) {
    GetEvent(event);
    if (event.What == evKeyDown || event.What == evMouseDown) break;
  }
  progress.Close();
  GenerationDone();
  std::vector<TMessageLine> lines;
  if (!warnings.empty()) lines = GenerationMessages(*grammar, {}, NoSourcePos, warnings);
  lines.insert(lines.end(), notes.begin(), notes.end());
  if (lines.empty())
    ClearMessages();
  else
    ShowMessages(*this, std::move(lines));
  return true;
}

bool TGrammarApp::PollWhileBusy(std::vector<TEvent>& Kept, int& HungUp) {
  TTermEvent event;
  while (Backend().GetEvent(event, 0)) {
    switch (event.What) {
    case TTermEvent::Kind::HangUp:
      HungUp = event.Signal;
      return true;
    case TTermEvent::Kind::Resize:
      ScreenResized(Backend().Cols(), Backend().Rows());
      Flush();
      break;
    case TTermEvent::Kind::Key: {
      if (event.KeyCode == kbEsc) {
        Kept.clear();
        return true;
      }
      TEvent key;
      key.What = evKeyDown;
      key.KeyDown.KeyCode = event.KeyCode;
      key.KeyDown.ShiftState = event.ShiftState;
      key.KeyDown.Char = event.Char;
      Kept.push_back(key);
      break;
    }
    default:
      break; // clicks and pastes mean nothing while nothing is handled
    }
  }
  return false;
}

void TGrammarApp::GenerationDone() {
  RefreshDebugViews();
  EnableCommands(ResultCommands());
}

} // namespace bramol
