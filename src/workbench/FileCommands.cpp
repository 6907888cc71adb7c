// The file and window commands the application handles itself: New, Open, Save all, Change dir,
// Close all and Show Clipboard.

#include <filesystem>
#include <system_error>

#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "platform/filedialogs/FileDialogs.h"
#include "platform/views/Dialogs.h"
#include "workbench/Commands.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"
#include "workbench/MessagesWindow.h"

namespace bramol {

using namespace platform;

namespace {

// The history list the Open and Change dir dialogs share.
constexpr std::uint8_t GrammarHistory = 1;

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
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
    return open;
  }
  return AddGrammarWindow(std::make_unique<TGrammarWindow>(DeskTop->GetExtent(), path, wnNoNumber));
}

void TGrammarApp::OpenGrammar() {
  std::string name(TFileDialog::MaxPathLen + 1, '\0');
  name.replace(0, 5, "*.GRM");
  auto dialog = std::make_unique<TFileDialog>("*.GRM", "Open Grammar File", "Grammar File Name",
                                              fdOpenButton | fdOKButton, GrammarHistory);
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
  ExecuteDialog(std::make_unique<TChDirDialog>(cdNormal, GrammarHistory), nullptr);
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
