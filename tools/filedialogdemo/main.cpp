// filedialogdemo: File Open (F3) and Change dir on the real terminal; the chosen file and the
// current directory are shown in a message box. Alt+X quits.

#include <cstdio>
#include <exception>

#include "platform/dos/Dos.h"
#include "platform/filedialogs/FileDialogs.h"
#include "platform/terminal/TermBackend.h"
#include "platform/views/App.h"

using namespace platform;

namespace {

// Runs the File Open and Change dir dialogs from a one-menu bar and reports each result in a
// message box. A command reaches HandleEvent after the base class has had its turn; the two dialog
// commands run their dialog, call Report unless it was cancelled, and are then cleared.
class TDemoApp : public TApplication {
public:
  explicit TDemoApp(TTerminalBackend& b) : TApplication(b) {
    // During the base constructor a virtual call would not reach the InitMenuBar of this class;
    // from this body it does.
    InitViews();
    DisableCommands(TCommandSet{cmSave, cmSaveAs, cmSaveAll, cmNew});
  }

  std::unique_ptr<TMenuBar> InitMenuBar(const TRect& r0) override {
    TRect r = r0;
    r.b.y = r.a.y + 1;
    return std::make_unique<TMenuBar>(
        r, NewMenu(NewSubMenu("~F~ile", hcNoContext, NewMenu(StdFileMenuItems()))));
  }

  void HandleEvent(TEvent& e) override {
    TApplication::HandleEvent(e);
    if (e.What != evCommand) return;
    switch (e.Message.Command) {
    case cmOpen: {
      char name[TFileDialog::MaxPathLen + 1] = "*.GRM";
      // The buffer goes in with the initial mask and is read back as the chosen path, so it has
      // room for MaxPathLen characters and the terminating zero.
      const std::uint16_t r = ExecuteDialog(
          std::make_unique<TFileDialog>("*.GRM", "Open Grammar File", "Grammar File Name",
                                        fdOpenButton | fdOKButton, 1),
          name);
      if (r != cmCancel) Report(std::string("Chosen:\r") + name);
      ClearEvent(e);
      break;
    }
    case cmChangeDir:
      if (ExecuteDialog(std::make_unique<TChDirDialog>(cdNormal, 1), nullptr) != cmCancel)
        Report("The current directory changed.");
      ClearEvent(e);
      break;
    default:
      break;
    }
  }

private:
  void Report(const std::string& what) {
    std::string dir, reason;
    // On failure the box shows the reason in place of the directory.
    if (!GetCurDir(dir, reason)) dir = reason;
    MessageBox(what + "\rCurrent directory:\r" + dir, mfInformation | mfOKButton);
  }
};

} // namespace

int main() {
  try {
    TTermBackend backend;
    TDemoApp app(backend);
    app.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "filedialogdemo: %s\n", e.what());
    return 1;
  }
  return 0;
}
