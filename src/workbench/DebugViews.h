#pragma once
// What the three debug windows share: they belong to a grammar by the name part of its file,
// answer their find broadcast while that name is the current grammar's, and are opened and
// refreshed the same way.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/GrammarDocument.h"
#include "platform/views/Views.h"

namespace bramol {

// The name part (no directory, no extension) of a grammar's file; "" for no grammar.
std::string GrammarNameOf(const TGrammarDocument* Grammar);

// A window showing a result of the last generation of one grammar.
class TDebugWindow : public platform::TWindow {
public:
  // Titled TitleHead + Name + "]", 30 by 20 (or Bounds) at the top left (centred when inserted); it
  // answers findCommand while Name is the current grammar's.
  TDebugWindow(std::string_view TitleHead, std::string Name, std::uint16_t findCommand,
               const platform::TRect& Bounds = platform::TRect(0, 0, 30, 20));
  // The name part of the grammar file the window was opened for, at its full length.
  std::string GrammarName;
  // The serial number of the grammar window whose results it shows (TGrammarWindow::Serial):
  // the one it was opened from, for the syntax tree the one last generated into it; 0 for a
  // grammar that is no window.
  std::uint64_t GrammarSerial = 0;
  void HandleEvent(platform::TEvent& Event) override;
  std::uint16_t Finds() const { return FindCommand; }

private:
  std::uint16_t FindCommand;
};

// The serial number of a grammar window, 0 for a grammar that is none (or no grammar).
std::uint64_t GrammarSerialOf(const TGrammarDocument* Grammar);

// Closes the debug windows that show the results of this grammar window, whatever their name:
// the syntax tree first, then the key words, then the punctuation, then first and follow.
void CloseDebugWindowsOf(const TGrammarDocument& Grammar);

// The box of a command that needs a generated grammar when there is none: "A .GRM file has to
// be opened" / "and compiled first".
void NoGrammarBox();

// The handlers of the Debug commands: with no current grammar the "has to be opened" box; when
// a window answers Find, the box naming it (GrammarName + Kind) "already opened"; otherwise the
// window that Make builds is inserted into the desktop.
void OpenDebugWindow(std::uint16_t Find, std::string_view Kind,
                     const std::function<std::unique_ptr<TDebugWindow>()>& Make);

// After a successful generation: the punctuation view of the current grammar, then its key word
// view, then its syntax tree view (a new root over RuleList, the outline recounted, redrawn),
// then its First & Follow windows.
void RefreshDebugViews();

} // namespace bramol
