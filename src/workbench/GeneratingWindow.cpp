// The progress window of Generate.

#include "workbench/GeneratingWindow.h"

#include "model/GenerationState.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"

namespace bramol {

using namespace platform;

namespace {

// Each call inserts a new view that the group then owns; nothing keeps a pointer to it, so a text
// shown here is replaced by laying another over it.
void AddText(TGroup& owner, const TRect& r, const std::string& text) {
  owner.Insert(std::make_unique<TStaticText>(r, text));
}

} // namespace

TGeneratingWindow::TGeneratingWindow(const std::string& fileName, const std::string& directory,
                                     const std::string& outputDirectory)
    : TWindow(TRect(0, 0, 40, 11), "Generating", wnNoNumber) {
  Palette = wpGrayWindow;
  Options |= ofCentered;
  Flags &= static_cast<std::uint8_t>(~(wfMove | wfGrow | wfClose | wfZoom));
  SetState(sfModal, true);
  HelpCtx = hcNoContext;
  AddText(*this, TRect(3, 2, 9, 3), "File: ");
  AddText(*this, TRect(9, 2, 23, 3), fileName);
  AddText(*this, TRect(3, 3, 9, 4), "from: ");
  AddText(*this, TRect(9, 3, 38, 4), directory);
  AddText(*this, TRect(3, 4, 9, 5), " as : ");
  AddText(*this, TRect(9, 4, 20, 5), GenState().OutputStyle == OutputProgram ? "Program" : "Unit");
  // Seven characters, one more than the labels above: it starts a column further left so that
  // its colon and its value line up with theirs.
  AddText(*this, TRect(2, 5, 9, 6), " to  : ");
  AddText(*this, TRect(9, 5, 38, 6), outputDirectory);
}

void TGeneratingWindow::ShowStage(const std::string& text, bool wait) {
  // The view is exactly as wide as its text: a 17-character stage fills columns 3 to 19. A shorter
  // text would leave the tail of the earlier stage showing.
  AddText(*this, TRect(3, 6, 3 + static_cast<int>(text.size()), 7), text);
  if (wait) AddText(*this, TRect(8, 8, 32, 9), "Click Mouse or Press Key");
  // The pipeline runs without returning to the event loop, so the new stage is pushed to the
  // terminal here.
  if (TProgram::Application) TProgram::Application->Flush();
}

void TGeneratingWindow::HandleEvent(TEvent& event) {
  if (event.What == evCommand && event.Message.Command == cmClose)
    TWindow::HandleEvent(event);
  else
    ClearEvent(event);
}

void TGeneratingWindow::ChangeBounds(const TRect& bounds) {
  // Once the window has an owner, the requested bounds are ignored and its present size is kept.
  TWindow::ChangeBounds(Owner ? CentredIn(Size, Owner->Size) : bounds);
}

TRect CentredIn(TPoint size, TPoint within) {
  // A 40 by 11 window within 80 by 23 starts at (20, 6) and ends at (60, 17). An odd remainder
  // goes to the right or bottom.
  const TPoint at{(within.x - size.x) / 2, (within.y - size.y) / 2};
  return TRect(at.x, at.y, at.x + size.x, at.y + size.y);
}

// The width follows text alone, with three columns spare on each side: 50 characters give 56
// columns. A longer stopText does not widen the window.
TRunningWindow::TRunningWindow(const std::string& title, const std::string& text,
                               const std::string& stopText)
    : TWindow(TRect(0, 0, std::max(40, static_cast<int>(text.size()) + 6), 7), title, wnNoNumber) {
  Palette = wpGrayWindow;
  Options |= ofCentered;
  Flags &= static_cast<std::uint8_t>(~(wfMove | wfGrow | wfClose | wfZoom));
  SetState(sfModal, true);
  Insert(std::make_unique<TStaticText>(TRect(3, 2, Size.x - 3, 3), text));
  Insert(std::make_unique<TStaticText>(TRect(3, 4, Size.x - 3, 5), stopText));
}

// Unlike in TGeneratingWindow, cmClose is swallowed too.
void TRunningWindow::HandleEvent(TEvent& event) {
  ClearEvent(event);
}

void TRunningWindow::ChangeBounds(const TRect& bounds) {
  TWindow::ChangeBounds(Owner ? CentredIn(Size, Owner->Size) : bounds);
}

} // namespace bramol
