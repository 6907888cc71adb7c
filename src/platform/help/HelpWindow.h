#pragma once
// The help window: a scroller over one topic of a help file, with its cross-references.
//
// Keys: Tab and Shift+Tab select the next and previous cross-reference, Enter (or a click on one)
// follows it, Alt+F1 goes back to the topic shown before, Esc closes the window; the arrows,
// PgUp, PgDn and the scroll bars scroll.
//
// Colours: the help window maps its eight colours onto the application palette's entries 128 to
// 135 (HelpColor below), so an application that shows help has a palette of at least 135
// entries, for instance AppColorWithHelp().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/help/HelpFile.h"
#include "platform/views/Views.h"

namespace platform {

class THelpViewer : public TScroller {
public:
  // Owns the help file and shows the topic of context.
  THelpViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
              std::unique_ptr<THelpFile> helpFile, std::uint16_t context);

  std::unique_ptr<THelpFile> HFile;
  std::unique_ptr<THelpTopic> Topic;
  int Selected = 0; // the selected cross-reference, 1-based; 0 when the topic has none

  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  // Follows cross-reference i (1-based); the topic shown now goes onto the history.
  void FollowCrossRef(int i);
  // Shows the previous topic again; false when there is none.
  bool GoBack();
  bool CanGoBack() const { return !history_.empty(); }
  // Selects cross-reference i (1-based) and scrolls it into view.
  void SelectCrossRef(int i);
  // The cross-reference at a point of the view (local coordinates), 1-based, or 0.
  int CrossRefAt(TPoint local) const;

private:
  void ShowTopic(std::unique_ptr<THelpTopic> topic, int selected, TPoint delta);
  // How a topic was asked for: by its number, or (Number -1) by a context.
  struct TRequest {
    int Number;
    std::uint16_t Context;
  };
  struct TVisit {
    TRequest Shown;
    int Selected;
    TPoint Delta;
  };
  std::vector<TVisit> history_;
  TRequest current_{-1, 0};
};

class THelpWindow : public TWindow {
public:
  // A window of 50 x 18 cells, centred, over the topic of context; owns the help file.
  THelpWindow(std::unique_ptr<THelpFile> helpFile, std::uint16_t context);
  THelpViewer* Viewer = nullptr;

  const TPalette* GetPalette() const override;
  std::string GetTitle(int maxSize) override;
  void HandleEvent(TEvent& event) override;
};

namespace palettes {
// The help window's colours: passive frame, active frame, frame icons, scroll bar page, scroll
// bar controls, normal text, cross-reference, selected cross-reference (entries 128 to 135 of the
// application palette).
extern const TPalette HelpColor;
// The help window's own palette: its eight colours as entries 128 to 135.
extern const TPalette HelpWindow;
// normal text, cross-reference, selected cross-reference
extern const TPalette HelpViewer;
} // namespace palettes

// The colour application palette followed by HelpColor: 135 entries.
const TPalette& AppColorWithHelp();

// The help file of the program, looked for in the current directory, then in the program's own
// directory, then in the program's installed data directory (../share/bramol/ beside the
// program's directory). The path found, or "" when there is none (which then fails to open).
std::string FindHelpFile(const std::string& fileName = "ZIRERIRO.HLP");
// The same search with the program's path given (ProgramPath() for FindHelpFile).
std::string FindHelpFile(const std::string& fileName, const std::string& programPath);

// What F1 does: the help window on Context, read from the help file at Path and shown modally
// on the application; when the file cannot be opened, the message "Could not open help file.".
// True when the help file opened: the request is then handled.
bool ShowHelp(const std::string& Path, std::uint16_t Context);

} // namespace platform
