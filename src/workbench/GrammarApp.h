#pragma once
// Which file holds which commands (the menu bar: WorkbenchMenus.cpp; the status line and the
// hints: StatusLine.cpp; the dispatch of commands: GrammarApp.cpp):
//   File      FileCommands.cpp (the recent files: WorkbenchMenus.cpp; Show Clipboard too)
//   Search    SearchCommands.cpp
//   Generate  GenerateCommand.cpp, its progress window GeneratingWindow.cpp
//   Make      Make.cpp; the compiler's output: CompilerOutput.cpp; the runner: dos/Process.h
//   Run       RunCommand.cpp
//   Debug     DebugCommands.cpp, DiagramView.cpp, TryWindow.cpp, FirstFollowWindow.cpp (the
//             windows: DebugViews.cpp, *View*.cpp)
//   Options   OptionsCommands.cpp (About too), OptionsDialog.cpp
//   Window    the framework's; Messages: MessagesWindow.cpp
//   help      F1 in GrammarApp.cpp, the contexts in HelpContexts.h
// The workbench's application: its menu bar and status line, F1 opening the help file on the
// focused entry, right and middle clicks dropped everywhere, and one handler per command.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/editor/EditWindow.h"
#include "platform/views/App.h"
#include "workbench/EmergencySave.h"
#include "workbench/Settings.h"

namespace bramol {

class TGrammarWindow;

class TGrammarApp : public platform::TApplication {
public:
  explicit TGrammarApp(platform::TTerminalBackend& backend);
  ~TGrammarApp() override;

  // The hidden window whose editor is the clipboard; null when it could not be made.
  platform::TEditWindow* ClipboardWindow = nullptr;

  void GetEvent(platform::TEvent& event) override;
  // The checks while typing (TypingChecks.h): once the text of the grammar window in front has
  // not changed for TypingCheckPause milliseconds of Clock, it is checked; the message of the
  // finding under the cursor is the status line's hint.
  void Idle() override;
  int IdleTimeout() override;
  // Milliseconds of a steady clock (tests set a clock of their own).
  std::function<std::int64_t()> Clock;
  // The message of the finding under the cursor of the grammar window in front, or "".
  std::string TypingHint() const;
  const platform::TPalette* GetPalette() const override;
  void HandleEvent(platform::TEvent& event) override;
  std::unique_ptr<platform::TMenuBar> InitMenuBar(const platform::TRect& r) override;
  std::unique_ptr<platform::TStatusLine> InitStatusLine(const platform::TRect& r) override;
  // The terminal hung up or the process was told to end: a compiler that Make runs is stopped,
  // the modified grammar texts are saved beside their files (EmergencySave), the terminal given
  // back, what was written told on the standard error, and the process ends with status 1. With
  // nothing modified it ends as the signal would.
  void HangUp(int signal) override;

  // The command handlers.
  void ShowAbout();
  void NewGrammar();
  void OpenGrammar();
  void SaveAllMessage();
  void ChangeDirectory();
  void CloseAllWindows();
  void ShowClipboard();
  // False when nothing was generated. WaitAtEnd: "Done." waits for a key or a click.
  bool GenerateCommand(bool WaitAtEnd = true);
  void OpenSyntaxTreeView();
  void OpenPunctuationView();
  void OpenKeyWordView();
  void OpenSyntaxDiagram();
  void OpenTrySentence();
  void OpenFirstFollow();
  void ShowGenerateOptions();
  void ToggleVideoMode();
  void SaveDesktop();
  void LoadDesktop();
  // True when the compiler made the program or unit.
  bool MakeGrammar();
  void RunCommand();

  // While work runs that takes no events (a generation): takes what the terminal has, without
  // waiting. A resize is followed; keys are kept in Kept, to be put back once the work is done;
  // the rest is dropped. True on Esc (the keys kept before it are dropped with it) and on a
  // hang-up, whose signal goes to HungUp, to be handled once the work has stopped.
  bool PollWhileBusy(std::vector<platform::TEvent>& Kept, int& HungUp);

  // After a successful generation, once its progress window is gone: refreshes the debug views
  // of the grammar and enables the commands that need a result.
  void GenerationDone();

  // Opens a file in a grammar window as Open does once its dialog is confirmed: the window that
  // already shows that file is selected instead. The window, or null when it was refused. When
  // a newer .save file of it stands beside it (FindSaveFile), the user is asked whether to open
  // that text instead: Yes opens it, modified, under the file's own name, and the .save file
  // goes once that text is saved; No opens the file and keeps the .save file.
  TGrammarWindow* OpenGrammarFile(const std::string& fileName);
  // Removes the .save file of each text taken back from one once it is saved in its file.
  void CheckRecoveredTexts();

  // The settings kept between runs (Settings.h), read at start and written whenever one
  // changes: the output style, the video mode, the recent files.
  const TSettings& Settings() const { return settings_; }
  // The one line to tell on the standard error once the terminal is given back: the settings
  // file was damaged, could not be read or written; "" when all went well.
  const std::string& SettingsProblem() const { return settingsProblem_; }
  // Opens the recent file of the File menu at that place (0: the last opened), as Open does;
  // one that is gone is taken off the list, with a box that says so.
  void OpenRecentFile(std::size_t index);

  // The size of a file and a hash of its bytes; Known is false when it could not be read.
  struct TFileMark {
    bool Exists = false;
    bool Known = false;
    std::uint64_t Size = 0;
    std::uint64_t Hash = 0;
    // Two files of the same bytes (or two missing ones); an unread one equals none.
    bool Same(const TFileMark& other) const {
      if (!Exists || !other.Exists) return Exists == other.Exists;
      return Known && other.Known && Size == other.Size && Hash == other.Hash;
    }
  };

  // The rows the terminal had at start; whether the screen counts as showing the 8-by-8 font
  // (a terminal of Font8x8Rows rows or more does at start).
  int StartRows() const { return startRows_; }
  bool Font8x8() const { return font8x8_; }
  static constexpr int Font8x8Rows = 43;

  // The help context F1 opens: the focused view's, or that of the result window in front
  // (Messages, Syntax Tree, Key Words, Ponctuation).
  std::uint16_t HelpContextHere();

protected:
  void FilterEvent(platform::TEvent& event) override;

private:
  class TOutputGuard; // Generate's care for an output the user may have changed
  // Where New and Open place a window: one cell inside the current window, or the whole desktop.
  platform::TRect NewWindowPlace(platform::TView& window);
  // Inserts a grammar window as New and Open do; the window, or null.
  TGrammarWindow* AddGrammarWindow(std::unique_ptr<TGrammarWindow> window);

  // Writes the settings; the first failure is kept for the end.
  void SaveSettings();
  // The recent files as the last entries of the File menu, below Exit and a line.
  void UpdateRecentMenu();
  // Switches between 25 lines and the 8-by-8 font.
  void SwitchVideoMode();

  std::vector<TRecoveredText> recovered_;
  TSettings settings_;
  std::string settingsPath_;
  std::string settingsProblem_;

  // What Generate wrote into each output, by its full path, to tell whether the file was
  // changed since.
  std::map<std::string, TFileMark> generated_;

  // What Run last generated each output from, by its full path: the grammar's text, the style,
  // and the output's time; and the sample file Run reads, chosen once.
  struct TRunStamp {
    std::uint64_t TextHash = 0;
    std::uint8_t Style = 0;
    std::filesystem::file_time_type OutputTime;
  };
  std::map<std::string, TRunStamp> runStamps_;
  std::string runSample_;
  // The sample file: the one chosen before while it is there, else one chosen in an Open dialog;
  // "" when none was chosen.
  std::string RunSampleFile();

  std::string shownHint_; // the hint the status line shows of the checks while typing
  bool inHelp_ = false;
  int startRows_ = 25;
  bool font8x8_ = false;
  bool toggled_ = false; // the video mode was toggled at least once
};

// The lines of the About box.
std::string AboutText();

// Refreshes the debug views of the current grammar after a successful generation: the
// punctuation list, the key word list, then the syntax tree.
void RefreshDebugViews();

} // namespace bramol
