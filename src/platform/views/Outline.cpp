#include "platform/views/Outline.h"

#include <algorithm>

#include "platform/views/Palettes.h"

namespace platform {

TOutlineViewer::TOutlineViewer(const TRect& bounds, TScrollBar* h, TScrollBar* v)
    : TScroller(bounds, h, v) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Options |= ofFirstClick;
  State |= sfCursorVis;
}

const TPalette* TOutlineViewer::GetPalette() const {
  return &palettes::OutlineViewer;
}

void TOutlineViewer::Focused(int i) {
  Foc = i;
}
bool TOutlineViewer::IsSelected(int i) {
  return Foc == i;
}
void TOutlineViewer::Selected(int) {}

std::string TOutlineViewer::GetGraph(int level, long lines, std::uint16_t flags) {
  std::string g;
  bool collapsed = (flags & ovChildren) && !(flags & ovExpanded);
  if (level == 0) return collapsed ? "+" : std::string(1, cp437::HLine);
  for (int l = 1; l < level; ++l)
    g += (lines & (1L << l)) ? std::string(1, cp437::VLine) + " " : "  ";
  g += (flags & ovLast) ? cp437::BotLeft : cp437::TeeLeft;
  g += cp437::HLine;
  g += collapsed ? '+' : cp437::HLine;
  return g;
}

void* TOutlineViewer::FirstThat(
    const std::function<bool(void*, int, int, long, std::uint16_t)>& action) {
  int position = 0;
  // Depth-first walk of the expanded part of the tree; the depth is bounded by the tree itself.
  std::function<void*(void*, int, long, bool)> visit = [&](void* node, int level, long lines,
                                                           bool last) -> void* {
    bool children = HasChildren(node);
    bool expanded = children && IsExpanded(node);
    std::uint16_t flags = static_cast<std::uint16_t>(
        (expanded ? ovExpanded : 0) | (children ? ovChildren : 0) | (last ? ovLast : 0));
    if (action(node, level, position, lines, flags)) return node;
    ++position;
    if (expanded) {
      int n = GetNumChildren(node);
      long childLines = lines;
      if (level > 0 && !last) childLines |= 1L << level;
      if (level > 0 && last) childLines &= ~(1L << level);
      for (int i = 0; i < n; ++i) {
        void* child = GetChild(node, i);
        if (!child) break;
        if (void* r = visit(child, level + 1, childLines, i == n - 1)) return r;
      }
    }
    return nullptr;
  };
  void* root = GetRoot();
  if (!root) return nullptr;
  return visit(root, 0, 0, true);
}

void TOutlineViewer::Update() {
  int count = 0, width = 0;
  FirstThat([&](void* node, int level, int, long lines, std::uint16_t flags) {
    ++count;
    width = std::max(width,
                     static_cast<int>(GetGraph(level, lines, flags).size() + GetText(node).size()));
    return false;
  });
  lineCount_ = count;
  SetLimit(width, count);
  adjustFocus(Foc);
  DrawView();
}

void* TOutlineViewer::GetNode(int i) {
  return FirstThat([&](void*, int, int position, long, std::uint16_t) { return position == i; });
}

void TOutlineViewer::adjustFocus(int line) {
  line = std::clamp(line, 0, std::max(0, lineCount_ - 1));
  Focused(line);
  if (Foc < Delta.y)
    ScrollTo(Delta.x, Foc);
  else if (Foc >= Delta.y + Size.y)
    ScrollTo(Delta.x, Foc - Size.y + 1);
}

void TOutlineViewer::ExpandAll(void* node) {
  if (!node || !HasChildren(node)) return;
  Adjust(node, true);
  int n = GetNumChildren(node);
  for (int i = 0; i < n; ++i) ExpandAll(GetChild(node, i));
}

void TOutlineViewer::Draw() {
  std::uint8_t normal = MapColor(1), focusColor = MapColor(2), selColor = MapColor(3);
  int drawn = 0;
  FirstThat([&](void* node, int level, int position, long lines, std::uint16_t flags) {
    if (position < Delta.y) return false;
    if (position >= Delta.y + Size.y) return true;
    std::string text = GetGraph(level, lines, flags) + GetText(node);
    std::uint8_t c = normal;
    if (position == Foc && (State & sfFocused))
      c = focusColor;
    else if (IsSelected(position))
      c = selColor;
    TDrawBuffer b;
    b.MoveChar(0, ' ', c, Size.x);
    if (Delta.x < static_cast<int>(text.size()))
      b.MoveStr(0, text.substr(static_cast<std::size_t>(Delta.x)), c);
    WriteLine(0, position - Delta.y, Size.x, 1, b);
    ++drawn;
    return false;
  });
  TDrawBuffer e;
  e.MoveChar(0, ' ', normal, Size.x);
  if (drawn < Size.y) WriteLine(0, drawn, Size.x, Size.y - drawn, e);
  SetCursor(0, Foc - Delta.y);
}

void TOutlineViewer::HandleEvent(TEvent& event) {
  TScroller::HandleEvent(event);
  auto toggle = [&](void* node) {
    if (node && HasChildren(node)) {
      Adjust(node, !IsExpanded(node));
      Update();
    }
  };
  if (event.What == evMouseDown) {
    TPoint m = MakeLocal(event.Mouse.Where);
    int line = m.y + Delta.y;
    bool dbl = event.Mouse.Double;
    if (line < lineCount_) {
      adjustFocus(line);
      DrawView();
      // A click on the graph part, or a double click, opens or closes the branch.
      int level = 0;
      long lines = 0;
      std::uint16_t flags = 0;
      void* node = FirstThat([&](void*, int lv, int position, long ln, std::uint16_t fl) {
        level = lv;
        lines = ln;
        flags = fl;
        return position == line;
      });
      int graphWidth = static_cast<int>(GetGraph(level, lines, flags).size());
      if (dbl || m.x + Delta.x < graphWidth) toggle(node);
      if (dbl) Selected(Foc);
    }
    while (MouseEvent(event, evMouseMove)) {
    }
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown) return;
  int line = Foc;
  switch (event.KeyDown.KeyCode) {
  case kbUp:
    --line;
    break;
  case kbDown:
    ++line;
    break;
  case kbPgUp:
    line -= std::max(1, Size.y - 1);
    break;
  case kbPgDn:
    line += std::max(1, Size.y - 1);
    break;
  case kbHome:
    line = Delta.y;
    break;
  case kbEnd:
    line = Delta.y + Size.y - 1;
    break;
  case kbCtrlPgUp:
    line = 0;
    break;
  case kbCtrlPgDn:
    line = lineCount_ - 1;
    break;
  case kbEnter:
    toggle(GetNode(Foc));
    Selected(Foc);
    ClearEvent(event);
    return;
  default:
    switch (event.KeyDown.CharCode()) {
    case '+':
      if (void* n = GetNode(Foc); n && HasChildren(n)) {
        Adjust(n, true);
        Update();
      }
      break;
    case '-':
      if (void* n = GetNode(Foc); n && HasChildren(n)) {
        Adjust(n, false);
        Update();
      }
      break;
    case '*':
      ExpandAll(GetNode(Foc));
      Update();
      break;
    default:
      return;
    }
    ClearEvent(event);
    return;
  }
  adjustFocus(line);
  DrawView();
  ClearEvent(event);
}

// ---- TOutline ----

TOutline::TOutline(const TRect& bounds, TScrollBar* h, TScrollBar* v, std::unique_ptr<TNode> root)
    : TOutlineViewer(bounds, h, v), Root(std::move(root)) {
  Update();
}

void TOutline::Adjust(void* node, bool expand) {
  static_cast<TNode*>(node)->Expanded = expand;
}

void* TOutline::GetChild(void* node, int i) {
  TNode* p = static_cast<TNode*>(node)->ChildList.get();
  while (p && i-- > 0) p = p->Next.get();
  return p;
}

int TOutline::GetNumChildren(void* node) {
  int n = 0;
  for (TNode* p = static_cast<TNode*>(node)->ChildList.get(); p; p = p->Next.get()) ++n;
  return n;
}

void* TOutline::GetRoot() {
  return Root.get();
}
std::string TOutline::GetText(void* node) {
  return static_cast<TNode*>(node)->Text;
}
bool TOutline::HasChildren(void* node) {
  return static_cast<TNode*>(node)->ChildList != nullptr;
}
bool TOutline::IsExpanded(void* node) {
  return static_cast<TNode*>(node)->Expanded;
}

} // namespace platform
