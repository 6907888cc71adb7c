#pragma once
// Helpers of the editor tests: an editor driven by keys without an application, a recording
// dialog hook, files read and written whole, and the shared test application with edit windows.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../../support/ViewsFixture.h"
#include "platform/editor/EditWindow.h"
#include "platform/editor/EditorDialogs.h"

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

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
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
      if (info && (dialog == edReadError || dialog == edWriteError || dialog == edCreateError))
        Reasons.push_back(static_cast<const TEditorFileError*>(info)->Reason);
      if (info && dialog == edCharRefused) Refused.push_back(*static_cast<TCharRefusal*>(info));
      if (info && dialog == edOutOfMemory) Files.push_back(*static_cast<const std::string*>(info));
      if (info && dialog == edPasteReplaced) Notices.push_back(*static_cast<TPasteNotice*>(info));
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
  std::vector<std::string> Reasons;  // of the file errors, in order
  std::vector<TCharRefusal> Refused; // of edCharRefused
  std::vector<TPasteNotice> Notices; // of edPasteReplaced
  std::vector<std::string> Files;    // the files of edOutOfMemory that name one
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

// A small buffer size, for tests of a full text that stay quick.
inline constexpr std::uint32_t kSmallBuf = 65520;

// An editor on its own (no application, no window), fed with key events; its text holds at most
// kSmallBuf bytes.
class EditorTest : public ::testing::Test {
protected:
  TRecordingHook hook;
  TEditor ed{TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, kSmallBuf};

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
  // A typed character without a code page 437 form, as the terminal hands it on.
  void TypeForeign(char32_t u) {
    TEvent e;
    e.What = evKeyDown;
    e.KeyDown.Char = u;
    ed.HandleEvent(e);
  }
  // A whole paste as one event (text in CP437, line ends as CR).
  void PasteWhole(const std::string& text, std::uint32_t replaced = 0, bool tooLong = false) {
    TEvent e;
    e.What = evPaste;
    e.Paste.Text = &text;
    e.Paste.Replaced = replaced;
    e.Paste.TooLong = tooLong;
    ed.HandleEvent(e);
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

// The shared test application with edit windows.
class TEditTestApp : public TTestApp {
public:
  using TTestApp::TTestApp;
  TEditWindow* Open(const std::string& name) {
    return static_cast<TEditWindow*>(
        InsertWindow(std::make_unique<TEditWindow>(DeskTop->GetExtent(), name, wnNoNumber)));
  }
};

class EditAppTest : public TViewsFixture<TEditTestApp> {
protected:
  void TearDown() override {
    TViewsFixture::TearDown();
    ResetEditorStatics();
  }
};

} // namespace platform::test
