#pragma once
// The Messages window: what the tools said (the grammar checks, the compiler), one line each,
// and Enter or a double click on a line that names a place goes there.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/GrammarChecks.h"
#include "model/GrammarDocument.h"
#include "platform/views/Views.h"

namespace bramol {

class TGrammarApp;

// A line of the Messages window. File is the full path of the file it names, empty when the
// line names none; Text is in code page 437, as the screen shows it.
struct TMessageLine {
  std::string File;
  std::uint32_t Line = 0;
  std::uint32_t Column = 0;
  std::string Text;

  bool HasPosition() const { return !File.empty() && Line > 0; }
  // "NAME:LINE:COLUMN: TEXT" with the file's name part ("NAME: TEXT" for the file as a whole),
  // or TEXT alone.
  std::string Shown() const;
};

// Opens (or selects) the window of a line's file with the cursor on its line and column.
using TGoToPlace = std::function<void(const TMessageLine&)>;

class TMessageList : public platform::TListViewer {
public:
  TMessageList(const platform::TRect& Bounds, platform::TScrollBar* HScrollBar,
               platform::TScrollBar* VScrollBar, TGoToPlace GoTo);
  const std::vector<TMessageLine>& Lines() const { return Shown; }
  // Shows these lines, the first that names a place focused (else the first).
  void SetLines(std::vector<TMessageLine> NewLines);
  std::string GetText(int Item, int MaxLen) override;
  void HandleEvent(platform::TEvent& Event) override; // Enter selects the focused line
  void ChangeBounds(const platform::TRect& Bounds) override;
  // Goes to the line's place; a line without one does nothing.
  void SelectItem(int Item) override;

private:
  // The horizontal bar reaches the end of the widest line.
  void SetWidthRange();
  std::vector<TMessageLine> Shown;
  TGoToPlace GoTo;
};

// The one Messages window of the application. Closing it only hides it; its lines stay until
// the next fill.
class TMessagesWindow : public platform::TWindow {
public:
  // Across the bottom third of a desktop of that extent.
  TMessagesWindow(const platform::TRect& DeskTopExtent, TGoToPlace GoTo);
  TMessageList* List = nullptr; // a subview
  void Close() override;
  // New lines; the window is shown in front and focused.
  void Fill(std::vector<TMessageLine> Lines);
  // No lines; the window stays where it is, shown or hidden.
  void Clear();
};

// The desktop's Messages window, or null while none was made.
TMessagesWindow* FindMessagesWindow();

// The lines of a generation of Grammar, each at its place in the grammar's file: its error
// first when Error is not empty, then the warnings of the checks.
std::vector<TMessageLine> GenerationMessages(const TGrammarDocument& Grammar,
                                             std::string_view Error, TSourcePos ErrorPos,
                                             const std::vector<TGrammarWarning>& Warnings);

// Fills the application's Messages window, made on demand, and shows it in front. Its lines go
// to their places through the application's windows: the window that shows the file, or one
// opened on it as Open does.
void ShowMessages(TGrammarApp& App, std::vector<TMessageLine> Lines);
// Empties the Messages window, if there is one, leaving it where it is.
void ClearMessages();

} // namespace bramol
