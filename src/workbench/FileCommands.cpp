// The file and window commands the application handles itself: New, Open, Save all, Change dir,
// Close all and Show Clipboard.

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "platform/editor/EditorDialogs.h"
#include "platform/filedialogs/FileDialogs.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextFile.h"
#include "platform/views/Dialogs.h"
#include "platform/views/MessageBoxes.h"
#include "workbench/Commands.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"
#include "workbench/MessagesWindow.h"

namespace bramol {

using namespace platform;

namespace {

// The history list the Open and Change dir dialogs share.
constexpr std::uint8_t GrammarHistory = 1;

// File names are UTF-8; the screen shows code page 437.
std::string Shown(const std::string& name) {
  return Cp437FromUtf8OrBytes(name);
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Puts the text of a .save file into the window that shows its grammar file, as a change of the
// file's text (undone back to the file, saved over it), in the form the .save file has.
void TakeBack(TGrammarWindow& w, const std::string& saveFile,
              std::vector<TRecoveredText>& recovered) {
  std::string bytes;
  const TReadResult r = ReadWholeFile(saveFile, bytes, w.Editor->BufSize());
  if (r.Status == TReadStatus::TooLarge) {
    EditorDialog(edOutOfMemory, nullptr);
    return;
  }
  if (r.Status != TReadStatus::Ok) {
    TEditorFileError error{saveFile, r.Reason};
    EditorDialog(edReadError, &error);
    return;
  }
  std::string text;
  const TTextForm form = DecodeText(bytes, text);
  TFileEditor& e = *w.Editor;
  e.AsciiOnly = false; // the text goes in as it is, its raw UTF-8 included
  e.SetSelect(0, e.BufLen(), true);
  if (!e.InsertText(text, false)) { // too long: told by the editor
    e.AsciiOnly = e.Form.RawUtf8;
    return;
  }
  e.Form = form;
  e.AsciiOnly = form.RawUtf8;
  e.SetSelect(0, 0, true);
  e.TrackCursor(false);
  recovered.push_back({&w, e.FileName, saveFile, FileStamp(e.FileName)});
}

} // namespace

TRect TGrammarApp::NewWindowPlace(TView& window) {
  const TRect whole = DeskTop->GetExtent();
  TView* current = DeskTop->Current;
  // The Messages window's strip is no place for a text: the window behind it counts instead.
  if (dynamic_cast<TMessagesWindow*>(current))
    current = DeskTop->FirstThat([](TView* v) {
      return v->GetState(sfVisible) && (v->Options & ofSelectable) &&
             !dynamic_cast<TMessagesWindow*>(v);
    });
  if (!current) return whole;
  TRect r = current->GetBounds();
  r.a.x += 1;
  r.a.y += 1;
  // A window never gets smaller than it may be: below that, the whole desktop.
  TPoint min, max;
  window.SizeLimits(min, max);
  if (r.b.x - r.a.x < min.x || r.b.y - r.a.y < min.y) return whole;
  return r;
}

TGrammarWindow* TGrammarApp::AddGrammarWindow(std::unique_ptr<TGrammarWindow> window) {
  const TRect place = NewWindowPlace(*window);
  window->ChangeBounds(place);
  window->ZoomRect = place;
  TGrammarWindow* w = window.get();
  if (!InsertWindow(std::move(window))) return nullptr; // refused, and freed
  w->Editor->AutoIndent = true;
  EnableCommands(GrammarCommands());
  return w;
}

void TGrammarApp::NewGrammar() {
  AddGrammarWindow(std::make_unique<TGrammarWindow>(DeskTop->GetExtent(), "", wnNoNumber));
}

TGrammarWindow* TGrammarApp::OpenGrammarFile(const std::string& fileName) {
  const std::string path = FExpand(fileName);
  TGrammarWindow* open = nullptr;
  DeskTop->ForEach([&](TView* v) {
    auto* w = dynamic_cast<TGrammarWindow*>(v);
    if (!open && w && !w->Editor->FileName.empty() && SameFile(w->Editor->FileName, path)) open = w;
  });
  if (open) {
    open->Select();
    settings_.AddRecent(path);
    SaveSettings();
    UpdateRecentMenu();
    return open;
  }
  const std::string saveFile = FindSaveFile(path);
  const bool takeBack =
      !saveFile.empty() &&
      MessageBox(SaveFileQuestion(saveFile), mfConfirmation | mfYesButton | mfNoButton) == cmYes;
  TGrammarWindow* w =
      AddGrammarWindow(std::make_unique<TGrammarWindow>(DeskTop->GetExtent(), path, wnNoNumber));
  if (w && takeBack) TakeBack(*w, saveFile, recovered_);
  if (w) {
    settings_.AddRecent(path);
    SaveSettings();
    UpdateRecentMenu();
  }
  return w;
}

void TGrammarApp::OpenRecentFile(std::size_t index) {
  if (index >= settings_.Recent.size()) return;
  const std::string path = settings_.Recent[index];
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    settings_.DropRecent(path);
    SaveSettings();
    UpdateRecentMenu();
    MessageBox("\x03" + Shown(path) + "\r\x03is no longer there: it is taken off the list.",
               mfError | mfOKButton);
    return;
  }
  OpenGrammarFile(path);
}

void TGrammarApp::SaveSettings() {
  std::string problem;
  if (!WriteSettings(settingsPath_, settings_, problem) && settingsProblem_.empty())
    settingsProblem_ = problem;
}

void TGrammarApp::CheckRecoveredTexts() {
  std::erase_if(recovered_, [&](const TRecoveredText& r) {
    bool shown = false, modified = false;
    DeskTop->ForEach([&](TView* v) {
      auto* w = dynamic_cast<TGrammarWindow*>(v);
      if (v == r.Window && w && w->Editor->FileName == r.File) {
        shown = true;
        modified = w->Editor->Modified;
      }
    });
    // Written since: saved from the window (also as it closed, after its question).
    const bool saved = FileStamp(r.File) != r.Stamp;
    if (saved && !modified) ::unlink(r.SaveFile.c_str());
    return !shown || (saved && !modified);
  });
}

void TGrammarApp::OpenGrammar() {
  std::string name(TFileDialog::MaxPathLen + 1, '\0');
  name.replace(0, 5, "*.GRM");
  auto dialog = std::make_unique<TFileDialog>("*.GRM", "Open Grammar File", "Grammar File Name",
                                              fdOpenButton | fdOKButton, GrammarHistory);
  dialog->HelpCtx = hcOpen; // F1 in the dialog: the topic of File Open
  if (ExecuteDialog(std::move(dialog), name.data()) == cmCancel) return;
  name.resize(name.find('\0'));
  if (name.empty()) return;
  OpenGrammarFile(name);
}

void TGrammarApp::SaveAllMessage() {
  MessageBox("\x03"
             "Save All feature\r\x03"
             "not implemented yet",
             mfInformation | mfOKButton);
}

void TGrammarApp::ChangeDirectory() {
  auto dialog = std::make_unique<TChDirDialog>(cdNormal, GrammarHistory);
  dialog->HelpCtx = hcChangeDir; // F1 in the dialog: the topic of File Change dir
  ExecuteDialog(std::move(dialog), nullptr);
}

void TGrammarApp::CloseAllWindows() {
  while (TView* current = DeskTop->Current) {
    if (current == ClipboardWindow) {
      // The clipboard's window is only hidden, as when it is closed on its own.
      current->Hide();
    } else {
      // Each window asks as Window Close would (a modified text: save it?); Cancel stops here.
      if (!current->Valid(cmClose)) return;
      TView::Destroy(current);
    }
    if (DeskTop->Current == current) return; // nothing more can close
  }
  GenState().CurrentGrammar = nullptr;
  DisableCommands(GrammarCommands());
  DisableCommands(ResultCommands());
}

void TGrammarApp::ShowClipboard() {
  if (!ClipboardWindow) return;
  ClipboardWindow->Select();
  ClipboardWindow->Show();
  if (DeskTop->Current != ClipboardWindow) ClipboardWindow->Select();
}

} // namespace bramol
