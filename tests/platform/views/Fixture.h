#pragma once
// A small application on the headless terminal, for the view tests: the script fails the test
// when it runs out, so a modal loop that never ends cannot hang it.

#include <gtest/gtest.h>

#include <vector>

#include "platform/terminal/HeadlessBackend.h"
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

class ViewsTest : public ::testing::Test {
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
    be = std::make_unique<THeadlessBackend>(cols, rows);
    be->FailWhenScriptEnds(true);
    app = std::make_unique<TTestApp>(*be);
    return *app;
  }
  // Runs the application until the script's final Alt+X.
  void Run() {
    be->PushKey(kbAltX);
    app->Run();
  }
  std::unique_ptr<THeadlessBackend> be;
  std::unique_ptr<TTestApp> app;

private:
  TCommandSet saved_;
};

} // namespace platform::test
