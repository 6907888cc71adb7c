#pragma once
// What the workbench tests share: the application on the headless terminal, working in a
// temporary directory (where generated files land), with grammar files written there.

#include "../support/GrammarFixture.h"
#include "../support/ViewsFixture.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "model/GenerationState.h"
#include "platform/editor/Editor.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"

namespace bramol::test {

// Sets an environment variable (or unsets it, for nullopt) and puts it back afterwards.
class TEnvVar {
public:
  TEnvVar(const char* name, std::optional<std::string> Value) : Name(name) {
    if (const char* Old = std::getenv(name)) Saved = Old;
    if (Value)
      ::setenv(name, Value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~TEnvVar() {
    if (Saved)
      ::setenv(Name, Saved->c_str(), 1);
    else
      ::unsetenv(Name);
  }
  TEnvVar(const TEnvVar&) = delete;
  TEnvVar& operator=(const TEnvVar&) = delete;

private:
  const char* Name;
  std::optional<std::string> Saved;
};

class TWorkbenchFixture : public platform::test::TViewsFixture<TGrammarApp> {
protected:
  void SetUp() override {
    TViewsFixture::SetUp();
    ResetGenerationState();
    In.emplace(Dir.Path);
    // The settings the workbench keeps go to a directory of the test's own, never to the real
    // ~/.config; each test (and each SetUp again) starts without any.
    std::filesystem::remove_all(Private / "config");
    Config.emplace("XDG_CONFIG_HOME", Private / "config");
    Home.emplace("HOME", Private.Path);
  }
  void TearDown() override {
    TViewsFixture::TearDown();
    Home.reset();
    Config.reset();
    In.reset();
    ResetGenerationState();
    platform::EditorDialog = platform::DefEditorDialog;
    platform::TEditor::Clipboard = nullptr;
  }
  // The application, on a clock that stands still: the checks while typing wait for a test
  // that moves it (Now).
  TGrammarApp& App(int cols = 80, int rows = 25) {
    TGrammarApp& a = TViewsFixture::App(cols, rows);
    a.Clock = [this] { return Now; };
    return a;
  }
  std::int64_t Now = 0;
  // Writes a grammar file (LF line ends as written) into the directory and opens it as Open
  // does.
  TGrammarWindow* OpenFile(const std::string& Name, const std::string& Text) {
    return app->OpenGrammarFile(Dir.Write(Name, Text));
  }
  // F9 on the current window, with a key ready for the box or the wait at its end.
  void Generate() {
    be->PushKey(platform::kbEnter);
    app->GenerateCommand();
  }
  // The grammar window in front, or null.
  TGrammarWindow* Front() const {
    return dynamic_cast<TGrammarWindow*>(platform::TProgram::DeskTop->Current);
  }
  // The windows on the desktop, the hidden clipboard's included.
  int Windows() const {
    int n = 0;
    platform::TProgram::DeskTop->ForEach(
        [&](platform::TView* v) { n += dynamic_cast<platform::TWindow*>(v) != nullptr; });
    return n;
  }
  bool Shows(std::string_view text) const { return be->Find(text); }
  // The help file of the program, copied into the directory (where F1 looks first).
  void WithHelpFile() const {
    std::filesystem::copy_file(BRAMOL_BINARY_DIR "/tools/ZIRERIRO.HLP", Dir / "ZIRERIRO.HLP");
  }
  platform::test::TTempDir Dir;
  platform::test::TTempDir Private; // the home and settings directories
  std::optional<TInDir> In;
  std::optional<TEnvVar> Config, Home;
};
using WorkbenchTest = TWorkbenchFixture;
using platform::test::TTempDir;

// A small grammar, whole and correct.
inline const std::string CalcGrammar = "'+' = Plus.\n"
                                       "';' = Semi.\n"
                                       "':=' = Becomes.\n"
                                       "prog = BEGIN stat { ';' stat } END.\n"
                                       "stat = IDENT ':=' expr.\n"
                                       "expr = IDENT { '+' IDENT }.\n";

} // namespace bramol::test
