/*
 * Holds the windows over a patterned background, arranges them and switches between them. A change
 * of size places each view again from remembered bounds, while Cascade and Tile give new bounds to
 * the visible tileable views. Each of these does its moves between Lock and Unlock and marks the
 * desktop dirty. The order of the views from front to back decides which window goes where and
 * which one cmNext and cmPrev select.
 */
#include "platform/views/DeskTop.h"

#include <algorithm>
#include <cmath>

#include "platform/views/Palettes.h"
#include "platform/views/Window.h"

namespace platform {

// ---- TBackground and TDeskTop ----

TBackground::TBackground(const TRect& bounds, char pattern) : TView(bounds), Pattern(pattern) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

const TPalette* TBackground::GetPalette() const {
  return &palettes::Background;
}

void TBackground::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, Pattern, MapColor(1), Size.x);
  WriteLine(0, 0, Size.x, Size.y, b);
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = Insert(InitBackground(GetExtent()));
}

void TDeskTop::ChangeBounds(const TRect& bounds) {
  const TPoint before = Size;
  if (bounds.b - bounds.a == before) {
    TGroup::ChangeBounds(bounds);
    return;
  }
  std::vector<TLayout> now;
  ForEach([&](TView* v) {
    // A remembered layout holds only while the view still has the bounds given to it last. If it
    // was moved since, its present bounds and the old desktop size become the new starting point.
    // Views that are gone drop out, because the list is built afresh.
    auto known = std::find_if(layouts_.begin(), layouts_.end(),
                              [&](const TLayout& l) { return l.View == v; });
    if (known != layouts_.end() && known->Given == v->GetBounds())
      now.push_back(*known);
    else
      now.push_back({v, before, v->GetBounds(), TRect()});
  });
  SetBounds(bounds);
  Lock();
  for (TLayout& l : now) {
    // Growth is counted from the size the bounds were made for, not from the last size, so
    // repeated changes add up no errors. A view made at width 80 gets its bounds back when 40
    // becomes 80 again, as the difference is 0.
    TRect r = l.View->GrownBounds(l.Bounds, Size - l.OwnerSize);
    const TPoint s = r.b - r.a;
    // A centred view (a dialog) stays centred.
    if (l.View->Options & ofCenterX) r.a.x = (Size.x - s.x) / 2;
    if (l.View->Options & ofCenterY) r.a.y = (Size.y - s.y) / 2;
    r.b = r.a + s;
    l.View->ChangeBounds(WithinReach(r, Size));
    // Read back from the view, since it may not have taken exactly the bounds it was offered.
    l.Given = l.View->GetBounds();
  }
  layouts_ = std::move(now);
  MarkDirty();
  Unlock();
}

std::unique_ptr<TBackground> TDeskTop::InitBackground(const TRect& r) {
  return std::make_unique<TBackground>(r, cp437::Shade1);
}

namespace {
bool Tileable(TView* v) {
  return (v->Options & ofTileable) && (v->State & sfVisible);
}
} // namespace

void TDeskTop::Cascade(const TRect& r) {
  std::vector<TView*> wins;
  ForEach([&](TView* v) {
    if (Tileable(v)) wins.push_back(v);
  });
  if (wins.empty()) return;
  int n = static_cast<int>(wins.size());
  TPoint min, max;
  wins.front()->SizeLimits(min, max);
  // The front window is the smallest, n - 1 cells less each way, so it decides whether all fit.
  // Five windows in 80 by 23 leave it 76 by 19.
  if (r.b.x - r.a.x - (n - 1) < min.x || r.b.y - r.a.y - (n - 1) < min.y) {
    TileError();
    return;
  }
  Lock();
  // The window at the back gets the top-left corner, the front one the largest offset.
  for (int i = 0; i < n; ++i) {
    TView* v = wins[static_cast<std::size_t>(n - 1 - i)];
    v->Locate(TRect(r.a.x + i, r.a.y + i, r.b.x, r.b.y));
  }
  MarkDirty();
  Unlock();
}

void TDeskTop::Tile(const TRect& r) {
  std::vector<TView*> wins;
  ForEach([&](TView* v) {
    if (Tileable(v)) wins.push_back(v);
  });
  if (wins.empty()) return;
  int n = static_cast<int>(wins.size());
  // For 5 windows this gives 3 columns and at most 2 rows.
  int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  int W = r.b.x - r.a.x, H = r.b.y - r.a.y;
  TPoint min, max;
  wins.front()->SizeLimits(min, max);
  int maxRows = (n + cols - 1) / cols;
  if (W / cols < min.x || H / maxRows < min.y) {
    TileError();
    return;
  }
  Lock();
  // Columns from left to right; the last columns take one window more when n is not a multiple.
  int k = 0;
  for (int c = 0; c < cols; ++c) {
    // With 5 windows in 3 columns, 5 % 3 = 2 columns get one more, which makes 1, 2 and 2 rows.
    int rows = n / cols + (c >= cols - n % cols ? 1 : 0);
    if (n % cols == 0) rows = n / cols;
    for (int j = 0; j < rows && k < n; ++j, ++k) {
      // Multiplying before dividing makes neighbours share their edges and the last one reach the
      // border: a width of 80 in 3 columns is cut at 0, 26, 53 and 80.
      TRect t(r.a.x + c * W / cols, r.a.y + j * H / rows, r.a.x + (c + 1) * W / cols,
              r.a.y + (j + 1) * H / rows);
      wins[static_cast<std::size_t>(k)]->Locate(t);
    }
  }
  MarkDirty();
  Unlock();
}

void TDeskTop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.What != evCommand) return;
  switch (event.Message.Command) {
  case cmNext: {
    TView* pick = nullptr;
    // Searches from the back, so repeated cmNext commands can reach the windows hidden deepest.
    for (int i = Count() - 1; i >= 0; --i) {
      TView* v = At(i);
      if (v != Current && (v->State & sfVisible) && (v->Options & ofSelectable)) {
        pick = v;
        break;
      }
    }
    // The current view may refuse to give up the focus; the command is used up even so.
    if (pick && Valid(cmReleasedFocus)) pick->Select();
    ClearEvent(event);
    break;
  }
  case cmPrev:
    if (Current && Background && Valid(cmReleasedFocus)) {
      TView* old = Current;
      // The current window goes behind the others but stays in front of the background, and the
      // frontmost one left is selected.
      old->PutInFrontOf(Background);
      for (int i = 0; i < Count(); ++i) {
        TView* v = At(i);
        if (v != old && (v->State & sfVisible) && (v->Options & ofSelectable)) {
          v->Select();
          break;
        }
      }
    }
    ClearEvent(event);
    break;
  default:
    break;
  }
}

} // namespace platform
