// helpdemo: the workbench's menus with their help contexts, and F1 opening the help file
// ZIRERIRO.HLP on the highlighted entry, on the real terminal. Alt+X quits.

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/help/HelpWindow.h"
#include "platform/terminal/TermBackend.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "workbench/Commands.h"
#include "workbench/HelpContexts.h"

using namespace platform;
using namespace bramol;

namespace {

class THelpDemo : public TApplication {
public:
  explicit THelpDemo(TTerminalBackend& b) : TApplication(b) {
    InitViews();
    RegisterHelpFile();
  }

  const TPalette* GetPalette() const override { return &AppColorWithHelp(); }

  std::unique_ptr<TMenuBar> InitMenuBar(const TRect& r0) override {
    TRect r = r0;
    r.b.y = r.a.y + 1;
    auto edit = StdEditMenuItems(
        NewLine(NewItem("~S~how Clipboard", "", kbNoKey, cmShowClipboard, hcShowClipboard)));
    return std::make_unique<TMenuBar>(
        r,
        NewMenu(NewSubMenu(
            "~\xF0~", hcAbout, NewMenu(NewItem("~A~bout", "", kbNoKey, cmAbout, hcAbout)),
            NewSubMenu(
                "~F~ile", hcFileMenu, NewMenu(StdFileMenuItems()),
                NewSubMenu(
                    "~E~dit", hcEditMenu, NewMenu(std::move(edit)),
                    NewSubMenu(
                        "~G~enerate", hcGenerate,
                        NewMenu(NewItem(
                            "~G~enerate", "F9", kbF9, cmGenerate, hcGenerate,
                            NewItem("~O~ptions", "", kbNoKey, cmOptions, hcGenerateOptions,
                                    NewLine(NewItem("~M~ake", "", kbNoKey, cmMake, hcMake))))),
                        NewSubMenu("~D~ebug", hcDebugMenu,
                                   NewMenu(NewItem(
                                       "~S~yntax Tree", "", kbNoKey, cmSyntaxTree, hcSyntaxTree,
                                       NewItem("~K~ey Words", "", kbNoKey, cmKeyWords, hcKeyWords,
                                               NewItem("~P~onctuation", "", kbNoKey, cmPunctuation,
                                                       hcPunctuation)))),
                                   NewSubMenu("~O~ptions", hcOptionsMenu,
                                              NewMenu(NewItem(
                                                  "~V~ideo", "", kbNoKey, cmVideoMode, hcVideoMode,
                                                  NewItem("~S~ave desktop", "", kbNoKey,
                                                          cmSaveDesktop, hcSaveDesktop,
                                                          NewItem("~L~oad desktop", "", kbNoKey,
                                                                  cmLoadDesktop, hcLoadDesktop)))),
                                              NewSubMenu("~W~indow", hcWindowMenu,
                                                         NewMenu(StdWindowMenuItems()))))))))));
  }

  std::unique_ptr<TStatusLine> InitStatusLine(const TRect& r0) override {
    TRect r = r0;
    r.a.y = r.b.y - 1;
    return std::make_unique<TStatusLine>(
        r, NewStatusDef(0, 0xFFFF,
                        NewStatusKey("~F1~ Help", kbF1, cmHelp,
                                     NewStatusKey("~F10~ Menu", kbF10, cmMenu,
                                                  NewStatusKey("~Alt+X~ Exit", kbAltX, cmQuit))),
                        nullptr));
  }

  // F1: the help window on the current help context, as the workbench does it.
  void GetEvent(TEvent& e) override {
    TApplication::GetEvent(e);
    if (e.What == evCommand && e.Message.Command == cmHelp && !inHelp_) {
      inHelp_ = true;
      if (ShowHelp(FindHelpFile(), GetHelpCtx())) ClearEvent(e);
      inHelp_ = false;
    } else if (e.What == evMouseDown && e.Mouse.Buttons != mbLeftButton) {
      e.What = evNothing;
    }
  }

  void HandleEvent(TEvent& e) override {
    TApplication::HandleEvent(e);
    if (e.What == evCommand && e.Message.Command == cmAbout) {
      MessageBox("\x03"
                 "helpdemo\r\x03"
                 "F1 on any menu entry",
                 mfInformation | mfOKButton);
      ClearEvent(e);
    } else if (e.What == evCommand && e.Message.Command >= cmAbout && e.Message.Command <= cmMake) {
      ClearEvent(e);
    }
  }

private:
  bool inHelp_ = false;
};

} // namespace

int main() {
  try {
    TTermBackend backend;
    THelpDemo app(backend);
    app.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "helpdemo: %s\n", e.what());
    return 1;
  }
  return 0;
}
