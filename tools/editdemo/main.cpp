// editdemo: edit windows on the files named on the command line (an untitled one without any),
// a hidden clipboard window, File, Edit and Window menus and the standard editor dialogs.
// F2 saves, Alt+X quits (asking about unsaved changes).

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/editor/EditWindow.h"
#include "platform/editor/EditorDialogs.h"
#include "platform/filedialogs/FileDialogs.h"
#include "platform/terminal/TermBackend.h"
#include "platform/views/App.h"

using namespace platform;

namespace {

enum : std::uint16_t { cmShowClipboard = 104 };
enum : std::uint8_t { hiOpenName = 13 }; // the history of the Open dialog's name

// The constructor builds the hidden clipboard window and one window per argument; from then on
// HandleEvent turns menu and status line commands into calls to Open and OpenWindow.
class TEditDemo : public TApplication {
public:
  TEditDemo(TTerminalBackend& backend, int argc, char** argv) : TApplication(backend) {
    // Set before the first window opens, so an editor that needs a dialog while its file loads
    // already has one.
    EditorDialog = StdEditorDialog;
    InitViews();
    auto clip = std::make_unique<TEditWindow>(DeskTop->GetExtent(), "", wnNoNumber);
    clip->Hide();
    // InsertWindow may give null; then ClipboardWindow stays null, the shared clipboard is not set
    // here, and Show Clipboard does nothing.
    if (auto* w = static_cast<TEditWindow*>(InsertWindow(std::move(clip)))) {
      ClipboardWindow = w;
      TEditor::Clipboard = w->Editor;
      w->Editor->CanUndo = false;
    }
    // Comes before the file windows open, so it cannot switch off a command that one of them
    // enables.
    DisableCommands(TCommandSet{cmSave, cmSaveAs});
    if (argc < 2) OpenWindow("");
    for (int i = 1; i < argc; ++i) OpenWindow(argv[i]);
  }

  std::unique_ptr<TMenuBar> InitMenuBar(const TRect& r0) override {
    TRect r = r0;
    // The bottom edge is exclusive: a.y = 0 gives b.y = 1, a bar one row high.
    r.b.y = r.a.y + 1;
    return std::make_unique<TMenuBar>(
        r, NewMenu(NewSubMenu(
               "~F~ile", 8, NewMenu(StdFileMenuItems()),
               NewSubMenu("~E~dit", 9,
                          NewMenu(StdEditMenuItems(NewLine(NewItem("~S~how Clipboard", "", kbNoKey,
                                                                   cmShowClipboard, hcNoContext)))),
                          NewSubMenu("~W~indow", 1060, NewMenu(StdWindowMenuItems()))))));
  }

  std::unique_ptr<TStatusLine> InitStatusLine(const TRect& r0) override {
    TRect r = r0;
    r.a.y = r.b.y - 1;
    // The range 0 to 0xFFFF covers every help context. The F10 entry has no text, so it only binds
    // the key.
    return std::make_unique<TStatusLine>(
        r, NewStatusDef(0, 0xFFFF,
                        NewStatusKey("~F2~ Save", kbF2, cmSave,
                                     NewStatusKey("~F3~ Open", kbF3, cmOpen,
                                                  NewStatusKey("~Alt+X~ Exit", kbAltX, cmQuit,
                                                               NewStatusKey("", kbF10, cmMenu))))));
  }

  void HandleEvent(TEvent& event) override {
    // The base class goes first; an event it has cleared is no longer evCommand and stops at the
    // next line.
    TApplication::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
    case cmNew:
      OpenWindow("");
      break;
    case cmOpen:
      Open();
      break;
    case cmShowClipboard:
      if (ClipboardWindow) {
        ClipboardWindow->Select();
        ClipboardWindow->Show();
      }
      break;
    default:
      // Returns without ClearEvent, so a command not handled here is left as it was.
      return;
    }
    ClearEvent(event);
  }

private:
  // The file dialog for a file to open; it gives the full path.
  void Open() {
    // The buffer passes the name both ways; the extra byte and the zero fill keep the copied "*.*"
    // terminated.
    std::vector<char> path(TFileDialog::MaxPathLen + 1, '\0');
    const std::string start = "*.*";
    std::copy(start.begin(), start.end(), path.begin());
    if (ExecuteDialog(std::make_unique<TFileDialog>("*.*", "Open a file", "~N~ame",
                                                    fdOpenButton | fdOKButton, hiOpenName),
                      path.data()) != cmCancel &&
        path[0] != '\0')
      OpenWindow(path.data());
  }

  void OpenWindow(const std::string& name) {
    TRect r = DeskTop->GetExtent();
    // Only the top left corner moves, so the new window is smaller: over one at (0,0)-(80,23) it
    // asks for (1,1)-(80,23). The clipboard window is no guide for placing.
    if (DeskTop->Current && DeskTop->Current != ClipboardWindow) {
      r = DeskTop->Current->GetBounds();
      r.a += TPoint{1, 1};
    }
    if (auto* w = static_cast<TEditWindow*>(
            InsertWindow(std::make_unique<TEditWindow>(r, name, wnNoNumber))))
      w->Editor->AutoIndent = true;
  }
  // Not owned: the unique_ptr went to InsertWindow.
  TEditWindow* ClipboardWindow = nullptr;
};

} // namespace

int main(int argc, char** argv) {
  try {
    TTermBackend backend;
    // Declared after the backend it refers to, so it is destroyed first; both are gone before the
    // handler prints.
    TEditDemo app(backend, argc, argv);
    app.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "editdemo: %s\n", e.what());
    return 1;
  }
  return 0;
}
