#pragma once
// TEditWindow: a window with a file editor, both scroll bars and the line:column indicator.

#include <string>

#include "platform/editor/FileEditor.h"

namespace platform {

// Shows the cursor's line and column (from 1) and a mark while the text is modified, in the
// bottom line of the window's frame.
class TIndicator : public TView {
public:
  explicit TIndicator(const TRect& bounds);
  TPoint Location; // column and line, from 0
  bool Modified = false;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void SetState(std::uint16_t state, bool enable) override;
  void SetValue(TPoint location, bool modified);
  // A note drawn after the place ("2 warnings"); the indicator grows to the right to hold it
  // and shrinks back without one.
  void SetNote(const std::string& note);
  std::string Note;
  // The text drawn: "*" (or a blank), " line:column " and the note with a blank after it.
  std::string Text() const;
};

class TEditWindow : public TWindow {
public:
  TEditWindow(const TRect& bounds, const std::string& fileName, int number);
  TFileEditor* Editor;
  TIndicator* Indicator;
  // The clipboard's window is only hidden.
  void Close() override;
  // "Clipboard", "Untitled", or the editor's full path (its end when it is too long).
  std::string GetTitle(int maxSize) override;
  void HandleEvent(TEvent& event) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
};

} // namespace platform
