#pragma once
// Scrolling: the scroll bar, the scroller (a view of a larger area, moved by its scroll bars) and
// the list viewer (a list of items in columns, with a focused one).

#include "platform/views/View.h"

#include <string>

namespace platform {

enum : std::uint8_t { sbHorizontal = 0x00, sbVertical = 0x01, sbHandleKeyboard = 0x02 };
// Scroll bar parts, as reported by cmScrollBarClicked.
enum : int {
  sbLeftArrow = 0,
  sbRightArrow = 1,
  sbPageLeft = 2,
  sbPageRight = 3,
  sbUpArrow = 4,
  sbDownArrow = 5,
  sbPageUp = 6,
  sbPageDown = 7,
  sbIndicator = 8
};

class TScrollBar : public TView {
public:
  explicit TScrollBar(const TRect& bounds);
  int Value = 0, Min = 0, Max = 0, PgStep = 1, ArStep = 1;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  virtual void ScrollDraw(); // broadcasts cmScrollBarChanged to the owner
  virtual int ScrollStep(int part);
  void SetParams(int value, int min, int max, int pgStep, int arStep);
  void SetRange(int min, int max);
  void SetStep(int pgStep, int arStep);
  void SetValue(int value);
  bool Vertical() const { return Size.x == 1; }

private:
  int GetPos() const;
  int GetSize() const;
  int PartAt(TPoint local) const;
};

class TScroller : public TView {
public:
  TScroller(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
  TPoint Delta, Limit;
  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  void ChangeBounds(const TRect& bounds) override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  virtual void ScrollDraw();
  void ScrollTo(int x, int y);
  void SetLimit(int x, int y);
  void SetState(std::uint16_t state, bool enable) override;

protected:
  void ShowSBar(TScrollBar* bar);
  int drawLock_ = 0;
};

class TListViewer : public TView {
public:
  TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  int NumCols;
  int TopItem = 0;
  int Focused = 0;
  int Range = 0;
  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  virtual void FocusItem(int item);
  const TPalette* GetPalette() const override;
  virtual std::string GetText(int item, int maxLen);
  virtual bool IsSelected(int item);
  void HandleEvent(TEvent& event) override;
  virtual void SelectItem(int item);
  void SetRange(int range);
  void SetState(std::uint16_t state, bool enable) override;
  void FocusItemNum(int item);

private:
  // The item under a point of the view; outside it, the one after or before the focused one.
  int itemAtMouse(TPoint local) const;
  // A press and the drag after it move the focus; a double click on the focused item selects it.
  void trackMouse(TEvent& event);
  void handleKey(TEvent& event);
  void handleBroadcast(const TEvent& event);
};

} // namespace platform
