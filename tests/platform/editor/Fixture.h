#pragma once
// Helpers of the editor tests: an editor driven by keys without an application, a recording
// dialog hook, and a small application with edit windows on the headless terminal.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/editor/EditWindow.h"
#include "platform/editor/EditorDialogs.h"
#include "platform/terminal/HeadlessBackend.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"

namespace platform::test {

// "a\nb" -> "a\r\nb": tests write texts with LF, the buffer holds CR LF.
inline std::string Crlf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline void ResetEditorStatics() {
  EditorDialog = DefEditorDialog;
  TEditor::Clipboard = nullptr;
  TEditor::FindStr.clear();
  TEditor::ReplaceStr.clear();
  TEditor::EditorFlags = efBackupFiles | efPromptOnReplace;
}

// Installs a dialog hook that records every request and answers through Answer (cmCancel when
// it is empty); puts the default back (and clears the editor statics) afterwards.
class TRecordingHook {
public:
  TRecordingHook() {
    EditorDialog = [this](int dialog, void* info) -> std::uint16_t {
      Calls.push_back(dialog);
      return Answer ? Answer(dialog, info) : std::uint16_t(cmCancel);
    };
  }
  ~TRecordingHook() { ResetEditorStatics(); }
  int Count(int dialog) const {
    int n = 0;
    for (int d : Calls) n += d == dialog;
    return n;
  }
  std::vector<int> Calls;
  std::function<std::uint16_t(int, void*)> Answer;
};

// Sends one key to a view.
inline void SendKey(TView& v, TKeyCode k, std::uint8_t shift = 0) {
  TEvent e;
  e.What = evKeyDown;
  e.KeyDown.KeyCode = k;
  e.KeyDown.ShiftState = shift;
  v.HandleEvent(e);
}

// An editor on its own (no application, no window), fed with key events.
class EditorTest : public ::testing::Test {
protected:
  TRecordingHook hook;
  TEditor ed{TRect(0, 0, 40, 10), nullptr, nullptr, nullptr};

  void Key(TKeyCode k, std::uint8_t shift = 0) { SendKey(ed, k, shift); }
  void Keys(std::initializer_list<TKeyCode> keys) {
    for (TKeyCode k : keys) Key(k);
  }
  // Typed characters (with a scan code, as a keyboard gives them: not pasted text).
  void Type(const std::string& s) {
    for (char c : s) Key(static_cast<TKeyCode>(0x1000 | static_cast<unsigned char>(c)));
  }
  // Pasted text as the application hands it on: characters without scan codes.
  void Paste(const std::string& s) {
    for (char c : s) Key(static_cast<TKeyCode>(static_cast<unsigned char>(c == '\n' ? '\r' : c)));
  }
  void Command(std::uint16_t cmd) {
    TEvent e;
    e.What = evCommand;
    e.Message.Command = cmd;
    ed.HandleEvent(e);
  }
  void SetText(const std::string& lfText) { ASSERT_TRUE(ed.SetText(Crlf(lfText))); }
  // The text with LF line ends.
  std::string Text() const {
    std::string s;
    for (char c : ed.Text())
      if (c != '\r') s += c;
    return s;
  }
};

// An application with File, Edit and Window menus on the headless terminal.
class TEditTestApp : public TApplication {
public:
  explicit TEditTestApp(TTerminalBackend& b) : TApplication(b) { InitViews(); }
  std::unique_ptr<TMenuBar> InitMenuBar(const TRect& r0) override {
    TRect r = r0;
    r.b.y = r.a.y + 1;
    return std::make_unique<TMenuBar>(
        r, NewMenu(NewSubMenu(
               "~F~ile", 8, NewMenu(StdFileMenuItems()),
               NewSubMenu("~E~dit", 9, NewMenu(StdEditMenuItems()),
                          NewSubMenu("~W~indow", 1060, NewMenu(StdWindowMenuItems()))))));
  }
  TEditWindow* Open(const std::string& name) {
    return static_cast<TEditWindow*>(
        InsertWindow(std::make_unique<TEditWindow>(DeskTop->GetExtent(), name, wnNoNumber)));
  }
};

class EditAppTest : public ::testing::Test {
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
    ResetEditorStatics();
  }
  TEditTestApp& App(int cols = 80, int rows = 25) {
    be = std::make_unique<THeadlessBackend>(cols, rows);
    be->FailWhenScriptEnds(true);
    app = std::make_unique<TEditTestApp>(*be);
    return *app;
  }
  // Runs the application until the script's final Alt+X.
  void Run() {
    be->PushKey(kbAltX);
    app->Run();
  }
  std::unique_ptr<THeadlessBackend> be;
  std::unique_ptr<TEditTestApp> app;

private:
  TCommandSet saved_;
};

} // namespace platform::test
