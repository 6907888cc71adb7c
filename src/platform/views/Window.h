#pragma once
// Frames and windows: a window is a group with a frame (border, title, number and the icons
// that close, zoom and resize it).

#include "platform/views/View.h"

#include <memory>
#include <string>

namespace platform {

class TScrollBar;
class TWindow;

class TFrame : public TView {
public:
  explicit TFrame(const TRect& bounds);
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;

private:
  // The colours of the frame, as its window is active, passive or being dragged; the double
  // line (and the icons) of the active window.
  struct TLook {
    std::uint8_t Frame = 0, Title = 0, Icon = 0;
    bool Double = false;
  };
  TLook Look() const;
  void DrawTopLine(const TLook& look);
  void DrawTitleAndIcons(TDrawBuffer& b, TWindow& w, const TLook& look);
  void DrawBottomLine(const TLook& look);
};

enum : std::uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };
enum : int { wnNoNumber = 0 };
enum : int { wpBlueWindow = 0, wpCyanWindow = 1, wpGrayWindow = 2 };

class TWindow : public TGroup {
public:
  TWindow(const TRect& bounds, std::string title, int number);
  std::uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect ZoomRect;
  int Number;
  int Palette = wpBlueWindow;
  TFrame* Frame = nullptr;
  std::string Title;

  virtual void Close();
  const TPalette* GetPalette() const override;
  virtual std::string GetTitle(int maxSize);
  void HandleEvent(TEvent& event) override;
  virtual std::unique_ptr<TFrame> InitFrame(const TRect& bounds);
  void SetState(std::uint16_t state, bool enable) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
  TScrollBar* StandardScrollBar(std::uint8_t options);
  virtual void Zoom();
  bool IsZoomed() const;
  // The keyboard move/size mode (cmResize): arrows move, Shift+arrows resize, Enter ends,
  // Esc puts the window back where it was.
  void KeyboardDrag();
};

// Bounds wholly outside an owner of that size (not an empty one) brought back in, to the
// nearest place where as much of them as fits shows; other bounds as they are.
TRect WithinReach(const TRect& r, TPoint ownerSize);

} // namespace platform
