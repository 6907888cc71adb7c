// Radio buttons and check boxes.

#include "platform/views/Clusters.h"

#include <algorithm>
#include <cstring>

#include "platform/views/ControlEvents.h"
#include "platform/views/Palettes.h"

namespace platform {

// ---- Clusters ----

TCluster::TCluster(const TRect& bounds, std::vector<std::string> strings)
    : TView(bounds), Strings(std::move(strings)) {
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  State |= sfCursorVis;
  // Column 2 is where the mark stands inside the five-character icon.
  SetCursor(2, 0);
}

const TPalette* TCluster::GetPalette() const {
  return &palettes::Cluster;
}

// Copies the two bytes that DataSize announces; rec must have room for them.
void TCluster::GetData(void* rec) {
  std::memcpy(rec, &Value, sizeof Value);
}

void TCluster::SetData(const void* rec) {
  std::memcpy(&Value, rec, sizeof Value);
  DrawView();
}

// The base marks nothing and ignores presses; derived classes give Value its meaning through these
// three hooks.
bool TCluster::Mark(int) {
  return false;
}
void TCluster::Press(int) {}
void TCluster::MovedTo(int) {}
bool TCluster::ButtonState(int item) const {
  // The range test keeps the shift within the 32 bits of the mask. Items from 32 on therefore
  // count as disabled.
  return item >= 0 && item < 32 && (EnableMask & (1u << item));
}
// Bit i of mask stands for item i, so 0x5 changes items 0 and 2 and leaves the others as they
// were.
void TCluster::SetButtonState(std::uint32_t mask, bool enable) {
  if (enable)
    EnableMask |= mask;
  else
    EnableMask &= ~mask;
  DrawView();
}

// Items fill a column from top to bottom before the next one starts. Each earlier column takes its
// widest label plus 6: five for the icon and one as a gap. With 2 rows and labels of 4 and 7 in
// the first column, item 3 is in column 1 and starts at x = 13.
int TCluster::Column(int item) const {
  int rows = std::max(1, Size.y);
  int col = item / rows, x = 0;
  for (int c = 0; c < col; ++c) {
    int w = 0;
    for (int i = c * rows; i < (c + 1) * rows && i < static_cast<int>(Strings.size()); ++i)
      w = std::max(w, CStrLen(Strings[static_cast<std::size_t>(i)]));
    x += w + 6;
  }
  return x;
}

int TCluster::Row(int item) const {
  return item % std::max(1, Size.y);
}

int TCluster::FindSel(TPoint p) const {
  if (!GetExtent().Contains(p)) return -1;
  // Going from the last item down finds the rightmost column that starts at or before p.x. The
  // blank space after a label thus belongs to that label.
  for (int i = static_cast<int>(Strings.size()) - 1; i >= 0; --i)
    if (Row(i) == p.y && p.x >= Column(i)) return i;
  return -1;
}

void TCluster::DrawBox(const char* icon, char marker) {
  TAttrPair norm = GetColor(0x0301), sel = GetColor(0x0402), dis = GetColor(0x0505);
  for (int y = 0; y < Size.y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', static_cast<std::uint8_t>(norm), Size.x);
    for (int i = 0; i < static_cast<int>(Strings.size()); ++i) {
      if (Row(i) != y) continue;
      int x = Column(i);
      TAttrPair c = !ButtonState(i) ? dis : (i == Sel && (State & sfFocused)) ? sel : norm;
      b.MoveStr(x, icon, static_cast<std::uint8_t>(c));
      if (Mark(i)) b.PutChar(x + 2, marker);
      b.MoveCStr(x + 5, Strings[static_cast<std::size_t>(i)], c);
    }
    WriteLine(0, y, Size.x, 1, b);
  }
  // The cursor goes on the mark of the selected item, even when the cluster is not focused.
  SetCursor(Column(Sel) + 2, Row(Sel));
}

void TCluster::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfSelected | sfFocused)) DrawView();
}

void TCluster::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!(Options & ofSelectable)) return;
  int n = static_cast<int>(Strings.size());
  // MovedTo runs before Press, so by the time an item is pressed the selection is already on it.
  auto choose = [&](int i, bool press) {
    Sel = i;
    MovedTo(i);
    if (press) Press(i);
    DrawView();
  };
  if (event.What == evMouseDown) {
    int i = FindSel(MakeLocal(event.Mouse.Where));
    // The item under the pointer must be the same at the start and the end of the click; dragging
    // off it cancels the choice.
    int start = i;
    while (MouseEvent(event, evMouseMove)) {
    }
    i = FindSel(MakeLocal(event.Mouse.Where));
    if (i >= 0 && i == start && ButtonState(i)) choose(i, true);
    ClearEvent(event);
  } else if (event.What == evKeyDown) {
    TKeyCode k = event.KeyDown.KeyCode;
    if ((State & sfFocused) && Owner && Owner->Phase == phFocused) {
      int s = Sel;
      switch (k) {
      case kbUp:
      case kbLeft:
      case kbDown:
      case kbRight: {
        // Up and Down move by one item, Left and Right by a whole column, which is Size.y items.
        int step = (k == kbUp || k == kbDown) ? 1 : std::max(1, Size.y);
        int dir = (k == kbUp || k == kbLeft) ? -1 : 1;
        // Disabled items are passed over, and the limit of n tries ends the search when none is
        // enabled. Leaving the range wraps to the first or last item: with 5 items in 2 rows,
        // Right from item 3 gives 5, which becomes 0.
        for (int tries = 0; tries < n; ++tries) {
          s += dir * step;
          if (s < 0 || s >= n) s = dir > 0 ? 0 : n - 1;
          if (ButtonState(s)) break;
        }
        if (n > 0) choose(s, false);
        ClearEvent(event);
        return;
      }
      default:
        if (event.KeyDown.CharCode() == ' ' && n > 0) {
          choose(Sel, true);
          ClearEvent(event);
          return;
        }
      }
    }
    for (int i = 0; i < n; ++i) {
      char c = HotKey(Strings[static_cast<std::size_t>(i)]);
      if (!c || !ButtonState(i)) continue;
      // A bare letter works only while the cluster has the focus; Alt with the letter also works
      // from elsewhere.
      bool plain = (State & sfFocused) && IsPrintable(event) &&
                   UpCase(static_cast<char>(event.KeyDown.CharCode())) == c;
      if (k == GetAltCode(c) || plain) {
        // Focus can fail, and then nothing is chosen, but the key is used up all the same.
        if (Focus()) choose(i, true);
        ClearEvent(event);
        return;
      }
    }
  }
}

void TRadioButtons::Draw() {
  DrawBox(" ( ) ", cp437::Bullet);
}
bool TRadioButtons::Mark(int item) {
  return Value == item;
}
void TRadioButtons::Press(int item) {
  Value = static_cast<std::uint16_t>(item);
}
// Moving is enough to choose, so the arrow keys change Value without a press. Check boxes lack
// this override and keep their marks when the selection moves.
void TRadioButtons::MovedTo(int item) {
  Value = static_cast<std::uint16_t>(item);
}
void TRadioButtons::SetData(const void* rec) {
  TCluster::SetData(rec);
  // Only the selection is limited to the items there are; Value is kept. A Value of 7 with 3 items
  // puts Sel on 2 and marks none.
  Sel = std::min<int>(Value, std::max(0, static_cast<int>(Strings.size()) - 1));
  DrawView();
}

void TCheckBoxes::Draw() {
  DrawBox(" [ ] ", 'X');
}
bool TCheckBoxes::Mark(int item) {
  // Value has 16 bits, one for each item: 5 marks items 0 and 2. Items from 16 on are never
  // marked, and Press ignores them.
  return item < 16 && (Value & (1u << item));
}
void TCheckBoxes::Press(int item) {
  if (item < 16) Value = static_cast<std::uint16_t>(Value ^ (1u << item));
}

} // namespace platform
