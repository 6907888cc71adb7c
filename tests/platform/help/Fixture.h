#pragma once
// The help tests' fixture: the shared one with an application that has the help palette and
// the F1 handling of a program that shows help, and help files compiled from literal texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../support/ViewsFixture.h"
#include "platform/dos/Dos.h"
#include "platform/help/HelpCompiler.h"
#include "platform/help/HelpWindow.h"

namespace platform::test {

// Compiles a help source; fails the test on any error.
inline std::string CompileOrFail(const std::string& source) {
  help::THelpData data;
  std::vector<help::TSourceError> errors;
  bool ok = help::CompileHelpSource(source, data, errors);
  for (const auto& e : errors) ADD_FAILURE() << "line " << e.Line << ": " << e.Message;
  std::string bytes, error;
  if (ok && !help::WriteHelpData(data, bytes, error)) ADD_FAILURE() << error;
  return bytes;
}

class THelpTestApp : public TApplication {
public:
  explicit THelpTestApp(TTerminalBackend& b) : TApplication(b) { InitViews(); }
  const TPalette* GetPalette() const override { return &AppColorWithHelp(); }
  std::unique_ptr<TMenuBar> InitMenuBar(const TRect& r0) override {
    TRect r = r0;
    r.b.y = r.a.y + 1;
    return std::make_unique<TMenuBar>(
        r, NewMenu(NewSubMenu("~F~ile", 8, NewMenu(StdFileMenuItems()))));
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
  // F1 opens the help file found beside ProgramPathForHelp on the current help context.
  void GetEvent(TEvent& e) override {
    TApplication::GetEvent(e);
    if (e.What == evCommand && e.Message.Command == cmHelp && !inHelp_) {
      inHelp_ = true;
      ++HelpRequests;
      if (ShowHelp(FindHelpFile("ZIRERIRO.HLP", ProgramPathForHelp), GetHelpCtx())) ClearEvent(e);
      inHelp_ = false;
    }
  }
  std::string ProgramPathForHelp;
  int HelpRequests = 0;

private:
  bool inHelp_ = false;
};

using HelpViewTest = TViewsFixture<THelpTestApp>;

} // namespace platform::test
