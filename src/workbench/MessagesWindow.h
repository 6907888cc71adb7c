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

// What a line says, shown before its text as bramol-gen and compilers write it ("error: ");
// Plain shows nothing (the compiler's other lines, the outcome of a Make).
enum class TMessageKind : std::uint8_t { Plain, Error, Warning, Note, Hint };

// A line of the Messages window. File is the full path of the file it names, empty when the
// line names none; Text is in code page 437, as the screen shows it.
struct TMessageLine {
  std::string File;
  std::uint32_t Line = 0;
  std::uint32_t Column = 0;
  std::string Text;
  TMessageKind Kind = TMessageKind::Plain;

  bool HasPosition() const { return !File.empty() && Line > 0; }
  // "NAME:LINE:COLUMN: KIND: TEXT" with the file's name part ("NAME: KIND: TEXT" for the file as
  // a whole, "KIND: TEXT" for none); without "KIND: " for a plain line.
  std::string Shown() const;
};

// Which line is selected after a fill: the first error with a place (else the first line with
// a place, else the first), or the last line (the outcome of a Make that ended well or was
// stopped). Either way the last line is in view as well when both fit.
enum class TMessageFocus : std::uint8_t { FirstError, Last };

// Opens (or selects) the window of a line's file with the cursor on its line and column.
using TGoToPlace = std::function<void(const TMessageLine&)>;

class TMessageList : public platform::TListViewer {
public:
  TMessageList(const platform::TRect& Bounds, platform::TScrollBar* hScrollBar,
               platform::TScrollBar* vScrollBar, TGoToPlace goTo);
  const std::vector<TMessageLine>& Lines() const { return Shown; }
  // Shows these lines, the one Focus says focused.
  void SetLines(std::vector<TMessageLine> NewLines,
                TMessageFocus Focus = TMessageFocus::FirstError);
  // One more line at the end; the focused line stays.
  void AddLine(TMessageLine Line);
  std::string GetText(int Item, int MaxLen) override;
  void HandleEvent(platform::TEvent& Event) override; // Enter selects the focused line
  void ChangeBounds(const platform::TRect& Bounds) override;
  // Goes to the line's place; a line without one does nothing.
  void SelectItem(int Item) override;
  // The line that Alt+F8 (Direction 1) or Alt+F7 (-1) goes to (see GoToNextMessage), or -1.
  int NextPlaced(int Direction) const;

private:
  // The horizontal bar reaches the end of the widest line.
  void SetWidthRange();
  std::vector<TMessageLine> Shown;
  TGoToPlace GoTo;
  int GoneTo = -1; // the line last gone to since the fill, or -1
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
  void Fill(std::vector<TMessageLine> Lines, TMessageFocus Focus = TMessageFocus::FirstError);
  // Shown in front and focused, its lines as they are.
  void Present();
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
void ShowMessages(TGrammarApp& App, std::vector<TMessageLine> Lines,
                  TMessageFocus Focus = TMessageFocus::FirstError);
// Adds a line at the end of the Messages window (made on demand), which is shown in front and
// focused as after a fill; the selected line stays (the new one when it is the only one). For a
// command's notice after its messages, say
// AddMessageLine(App, {Pas, 0, 0, "the former file was kept as CALC.BAK", TMessageKind::Note}).
void AddMessageLine(TGrammarApp& App, TMessageLine Line);
// Window Messages: the Messages window (an empty one when none was made yet) shown, in front
// and focused.
void SelectMessages(TGrammarApp& App);
// Alt+F8 (Direction 1) and Alt+F7 (-1): the next or previous line of the Messages window that
// names a place becomes its selected line, and its place is gone to, as Enter does, from
// whichever window is in front. The selected line itself comes first when it was not gone to
// yet; at either end the last one found stays and is gone to again. Nothing happens when no
// line names a place. The Messages window stays shown or hidden as it was.
void GoToNextMessage(int Direction);
// Empties the Messages window, if there is one, leaving it where it is.
void ClearMessages();

} // namespace bramol
