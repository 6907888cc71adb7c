#pragma once
// What the view tests share: a small application on the headless terminal, whose script fails
// the test when it runs out (so a modal loop that never ends cannot hang it) and when it is not
// used to its end (so a loop that ends early cannot skip checks), dialogs executed with a
// script, helpers to type, click and find text on the screen, and temporary directories.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "Printers.h"
#include "StandardMenuBar.h"
#include "TempDir.h"
#include "platform/terminal/HeadlessBackend.h"
#include "platform/terminal/KeyDecoder.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"

namespace platform::test {

// The application under test: a menu bar with a File, an Edit and a Window menu, the default
// status line, and a record of every command that reaches it unhandled.
class TTestApp : public TApplication {
public:
  explicit TTestApp(TTerminalBackend& b) : TApplication(b) { InitViews(); }
  std::unique_ptr<TMenuBar> InitMenuBar(const TRect& r) override { return StandardMenuBar(r); }
  void HandleEvent(TEvent& e) override {
    TApplication::HandleEvent(e);
    if (e.What == evCommand) {
      Commands.push_back(e.Message.Command);
      ClearEvent(e);
    }
  }
  std::vector<int> Commands;
};

// An application of type AppT (built on a terminal backend) on a headless terminal; the views'
// global state (command set, history, top view) is put back after each test.
template <class AppT> class TViewsFixture : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = TView::CurCommandSet;
    ClearHistory();
  }
  void TearDown() override {
    // A script is used to its end: a step left over is a check that never ran or an event that
    // nothing read (a modal loop ended early, say).
    if (be && be->PendingEvents() > 0)
      ADD_FAILURE() << "the script was not used to its end; left:\n" << be->Remaining();
    app.reset();
    TView::CurCommandSet = saved_;
    TView::CommandSetChanged = false;
    TView::TheTopView = nullptr;
  }
  AppT& App(int cols = 80, int rows = 25) {
    be = std::make_unique<THeadlessBackend>(cols, rows);
    be->FailWhenScriptEnds(true);
    app = std::make_unique<AppT>(*be);
    return *app;
  }
  // Runs the application until the script's final Alt+X.
  void Run() {
    be->PushKey(kbAltX);
    app->Run();
  }
  // Executes a dialog inside the running application: script() queues the keys and checks that
  // the dialog meets. Returns the command that ended it.
  std::uint16_t Exec(std::unique_ptr<TDialog> dialog, void* data,
                     const std::function<void()>& script) {
    std::uint16_t result = 0;
    be->Then([&] {
      const std::size_t after = be->PendingEvents(); // the steps that follow the dialog's own
      script();
      be->Then([] {}); // marks the end of this dialog's steps
      result = app->ExecuteDialog(std::move(dialog), data);
      // The dialog used its own steps (but for the end mark, when its last step ended it), and
      // none of those after them.
      const std::size_t left = be->PendingEvents();
      if (left > after + 1)
        ADD_FAILURE() << "the dialog ended before its script; left:\n" << be->Remaining();
      else if (left < after)
        ADD_FAILURE() << "the dialog read past its script";
    });
    be->PushKey(kbF1);
    Run();
    if constexpr (requires { app->Commands.clear(); }) app->Commands.clear();
    return result;
  }

  // ---- Straight lines, for the views that run no loop of their own ----
  // A key to the application, carried through its handling to the end before the test goes on.
  void Press(TKeyCode key, std::uint8_t shift = 0) {
    be->PushKey(key, shift);
    Settle();
  }
  // The keys of a typed text (code page 437), one by one, as the keyboard gives them.
  void Press(std::string_view cp437) {
    for (char c : cp437)
      Press(c == '\r' || c == '\n' ? TKeyCode(kbEnter)
                                   : KeyCodeForChar(static_cast<std::uint8_t>(c)));
  }
  // Hands the application the events that wait (the keys pressed, the commands they put), as
  // its loop does, until the loop would wait for input: its idle work is done and the screen
  // flushed by then. A modal loop started on the way finds no script and fails the test.
  void Settle() {
    constexpr TKeyCode settled = 0xFFFF; // a key no view takes, the last event of the batch
    be->PushKey(settled);
    for (;;) {
      TEvent e;
      app->GetEvent(e);
      if (e.What == evKeyDown && e.KeyDown.KeyCode == settled) return;
      app->HandleEvent(e);
    }
  }
  // The whole screen drawn, as when the application starts.
  void Draw() {
    app->Redraw();
    Settle();
  }

  // ---- Typing and clicking ----
  // Clears the focused input line (Ctrl+Y) and types the text, key by key.
  void TypeOver(std::string_view text) {
    be->PushKey(kbCtrlY);
    be->PushText(text);
  }
  // A click on the first place where a text shows inside a view; a second click, a double one,
  // when twice. Fails the test (and clicks nothing) when the text is not there.
  void ClickOn(const TView& view, std::string_view text, bool twice = false) {
    const TPoint p = WhereIn(view, text);
    if (p.x < 0) return;
    if (twice)
      be->PushDoubleClick(p.x, p.y);
    else
      be->PushClick(p.x, p.y);
  }
  void DoubleClickOn(const TView& view, std::string_view text) { ClickOn(view, text, true); }

  // ---- The screen ----
  // Where a text shows on the screen; fails the test (and gives {-1, -1}) when it is not there.
  TPoint Where(std::string_view text) {
    TPoint p{-1, -1};
    EXPECT_TRUE(be->Find(text, &p.x, &p.y)) << "not on the screen: " << text;
    return p;
  }
  // The same within the cells that a view covers.
  TPoint WhereIn(const TView& view, std::string_view text) {
    const TPoint at = view.MakeGlobal({0, 0});
    for (int y = at.y; y < at.y + view.Size.y; ++y) {
      const std::size_t x = be->Text(at.x, y, view.Size.x).find(text);
      if (x != std::string::npos) return {at.x + static_cast<int>(x), y};
    }
    ADD_FAILURE() << "not in the view: " << text;
    return {-1, -1};
  }
  // The screen row that shows a text, or "".
  std::string RowWith(std::string_view text) {
    int x, y;
    return be->Find(text, &x, &y) ? be->RowText(y) : std::string();
  }

  std::unique_ptr<THeadlessBackend> be;
  std::unique_ptr<AppT> app;

private:
  TCommandSet saved_;
};

} // namespace platform::test
