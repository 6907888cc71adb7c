// helpdemo: the help viewer of the framework on a help file of its own (HELPDEMO.HLP, compiled
// from helpdemo.hlp.txt beside the program): F1 on a highlighted menu entry opens its topic.
// Alt+X quits.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/help/HelpFile.h"
#include "platform/help/HelpWindow.h"
#include "platform/terminal/TermBackend.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "platform/views/MessageBoxes.h"

using namespace platform;

namespace {

// The demo's own commands and help contexts (helpdemo.hlp.txt has a topic for each context).
enum : std::uint16_t { cmAbout = 1000, cmFirst, cmSecond, cmThird };
enum : std::uint16_t { hcAbout = 7, hcFileMenu = 8, hcEditMenu = 9, hcWindowMenu = 10 };
enum : std::uint16_t { hcDemoMenu = 100, hcFirst, hcSecond, hcThird };

// Takes help requests in GetEvent, before they are dispatched, and turns them into a help window
// on the current help context; the hc values given to the menu entries decide which topic that is.
// What remains goes to HandleEvent, which answers About and swallows the three Demo commands.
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
    // Built from the inside out: the last argument of each call is the entry that follows, which
    // gives First, Second, a separator, Third.
    auto demo = NewItem("~F~irst", "", kbNoKey, cmFirst, hcFirst,
                        NewItem("~S~econd", "", kbNoKey, cmSecond, hcSecond,
                                NewLine(NewItem("~T~hird", "", kbNoKey, cmThird, hcThird))));
    return std::make_unique<TMenuBar>(
        r, NewMenu(NewSubMenu(
               "~\xF0~", hcAbout, NewMenu(NewItem("~A~bout", "", kbNoKey, cmAbout, hcAbout)),
               NewSubMenu("~F~ile", hcFileMenu, NewMenu(StdFileMenuItems()),
                          NewSubMenu("~E~dit", hcEditMenu, NewMenu(StdEditMenuItems()),
                                     NewSubMenu("~D~emo", hcDemoMenu, NewMenu(std::move(demo)),
                                                NewSubMenu("~W~indow", hcWindowMenu,
                                                           NewMenu(StdWindowMenuItems()))))))));
  }

  std::unique_ptr<TStatusLine> InitStatusLine(const TRect& r0) override {
    TRect r = r0;
    r.a.y = r.b.y - 1;
    // The range 0 to 0xFFFF covers every 16-bit help context, so this one definition serves
    // throughout.
    return std::make_unique<TStatusLine>(
        r, NewStatusDef(0, 0xFFFF,
                        NewStatusKey("~F1~ Help", kbF1, cmHelp,
                                     NewStatusKey("~F10~ Menu", kbF10, cmMenu,
                                                  NewStatusKey("~Alt+X~ Exit", kbAltX, cmQuit))),
                        nullptr));
  }

  // F1: the help window on the current help context.
  void GetEvent(TEvent& e) override {
    TApplication::GetEvent(e);
    // The flag keeps a cmHelp that arrives while ShowHelp is still running from opening a second
    // help window; it passes through unchanged instead.
    if (e.What == evCommand && e.Message.Command == cmHelp && !inHelp_) {
      inHelp_ = true;
      // The event is cleared only on success; otherwise cmHelp goes on to the caller.
      if (ShowHelp(FindHelpFile("HELPDEMO.HLP"), GetHelpCtx())) ClearEvent(e);
      inHelp_ = false;
    } else if (e.What == evMouseDown && e.Mouse.Buttons != mbLeftButton) {
      // Buttons is tested for equality, so a press of left and right together is dropped too.
      e.What = evNothing;
    }
  }

  void HandleEvent(TEvent& e) override {
    TApplication::HandleEvent(e);
    if (e.What == evCommand && e.Message.Command == cmAbout) {
      // The literals are split because a hex escape takes in all the hex digits that follow:
      // \x03F1 would be one escape, not \x03 and then F1.
      MessageBox("\x03"
                 "helpdemo\r\x03"
                 "F1 on any menu entry",
                 mfInformation | mfOKButton);
      ClearEvent(e);
    } else if (e.What == evCommand && e.Message.Command >= cmFirst &&
               e.Message.Command <= cmThird) {
      // The range test needs cmFirst to cmThird to stay consecutive, 1001 to 1003.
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
