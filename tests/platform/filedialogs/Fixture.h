#pragma once
// A small application on a scripted terminal, for the file dialog tests.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ScriptBackend.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"

namespace platform::test {

// The application under test: a menu bar with a File and a Window menu, the default status line,
// and a record of every command that reaches it unhandled.
class TTestApp : public TApplication {
public:
  explicit TTestApp(TTerminalBackend& b) : TApplication(b) { InitViews(); }
  std::unique_ptr<TMenuBar> InitMenuBar(const TRect& r0) override {
    TRect r = r0;
    r.b.y = r.a.y + 1;
    return std::make_unique<TMenuBar>(
        r, NewMenu(NewSubMenu(
               "~F~ile", 8, NewMenu(StdFileMenuItems()),
               NewSubMenu("~E~dit", 9, NewMenu(StdEditMenuItems()),
                          NewSubMenu("~W~indow", 1060, NewMenu(StdWindowMenuItems()))))));
  }
  void HandleEvent(TEvent& e) override {
    TApplication::HandleEvent(e);
    if (e.What == evCommand) {
      Commands.push_back(e.Message.Command);
      ClearEvent(e);
    }
  }
  std::vector<int> Commands;
};

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = TView::CurCommandSet;
    ClearHistory();
  }
  void TearDown() override {
    app.reset();
    TView::CurCommandSet = saved_;
    TView::CommandSetChanged = false;
    TView::TheTopView = nullptr;
  }
  TTestApp& App(int cols = 80, int rows = 25) {
    be = std::make_unique<TScriptBackend>(cols, rows);
    app = std::make_unique<TTestApp>(*be);
    return *app;
  }
  // Runs the application until the script's final Alt+X.
  void Run() {
    be->Key(kbAltX);
    app->Run();
  }
  // Executes a dialog inside the running application: script() queues the keys and checks that
  // the dialog meets. Returns the command that ended it.
  std::uint16_t Exec(std::unique_ptr<TDialog> dialog, void* data,
                     const std::function<void()>& script) {
    std::uint16_t result = 0;
    be->Then([&] {
      script();
      be->Then([] {}); // marks the end of this dialog's steps
      result = app->ExecuteDialog(std::move(dialog), data);
    });
    be->Key(kbF1);
    Run();
    app->Commands.clear();
    return result;
  }
  std::unique_ptr<TScriptBackend> be;
  std::unique_ptr<TTestApp> app;

private:
  TCommandSet saved_;
};

} // namespace platform::test
