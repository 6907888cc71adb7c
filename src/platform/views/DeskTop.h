#pragma once
// The desktop: the group that holds the windows, over a background of one pattern.

#include "platform/views/View.h"

#include <memory>
#include <vector>

namespace platform {

class TBackground : public TView {
public:
  TBackground(const TRect& bounds, char pattern);
  char Pattern;
  void Draw() override;
  const TPalette* GetPalette() const override;
};

class TDeskTop : public TGroup {
public:
  explicit TDeskTop(const TRect& bounds);
  TBackground* Background = nullptr;
  bool TileColumnsFirst = false;
  void Cascade(const TRect& r);
  void Tile(const TRect& r);
  void HandleEvent(TEvent& event) override;
  virtual std::unique_ptr<TBackground> InitBackground(const TRect& r);
  virtual void TileError() {}
  // The windows follow a change of size from where they were before the screen began to change,
  // so a screen that shrinks to nothing and grows again gets them back where they were; a
  // window left wholly outside comes back in.
  void ChangeBounds(const TRect& bounds) override;

private:
  // A view's bounds at the size of the desktop they were made for, and the bounds the desktop
  // gave it last (a view whose bounds changed since then was moved: its new bounds count).
  struct TLayout {
    TView* View;
    TPoint OwnerSize;
    TRect Bounds, Given;
  };
  std::vector<TLayout> layouts_;
};

} // namespace platform
