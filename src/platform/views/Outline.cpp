/*
 * Shows a tree as scrollable lines and lets the keyboard and mouse move a focus and open or close
 * branches. It all rests on FirstThat, a depth-first walk that numbers the visible nodes from 0:
 * Update counts and measures with it, Draw paints with it, and GetNode and the mouse code find a
 * line with it. A line number is only a place in that walk, so opening or closing a branch
 * renumbers what follows, and Update must run before lineCount_ and the scroll limit hold again.
 * TOutline answers the walk's questions from a chain of TNode that it owns.
 */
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

// Only records the line. adjustFocus reads Foc back straight after this call, so what an override
// leaves in Foc decides where the view scrolls.
void TOutlineViewer::Focused(int i) {
  Foc = i;
}
bool TOutlineViewer::IsSelected(int i) {
  return Foc == i;
}
void TOutlineViewer::Selected(int) {}

// Slots skipped by the resize start as false. Slots deeper than the current line may be left from
// an earlier branch, but GetGraph reads only levels above its own line, and the walk has rewritten
// those on its way down.
void TOutlineLines::Set(int level, bool continues) {
  if (level < 0) return;
  const auto l = static_cast<std::size_t>(level);
  if (l >= bits_.size()) bits_.resize(l + 1);
  bits_[l] = continues;
}

// The result is 2 * level + 1 cells wide. At level 2 that is five: the vertical line or a blank
// for level 1, a blank, the corner or tee, a horizontal line, and then '+' for a closed branch or
// another horizontal line.
std::string TOutlineViewer::GetGraph(int level, const TOutlineLines& lines, std::uint16_t flags) {
  std::string g;
  const bool collapsed = (flags & ovChildren) && !(flags & ovExpanded);
  if (level == 0) return collapsed ? "+" : std::string(1, cp437::HLine);
  // Two cells for each level above: a vertical line where that level goes on, then the branch.
  const auto above = static_cast<std::size_t>(level - 1) * 2;
  g.assign(above + 3, ' ');
  for (int l = 1; l < level; ++l)
    if (lines.Continues(l)) g[static_cast<std::size_t>(l - 1) * 2] = cp437::VLine;
  g[above] = (flags & ovLast) ? cp437::BotLeft : cp437::TeeLeft;
  g[above + 1] = cp437::HLine;
  g[above + 2] = collapsed ? '+' : cp437::HLine;
  return g;
}

void* TOutlineViewer::GetNextChild(void* node, void*, int i) {
  return GetChild(node, i);
}

void* TOutlineViewer::FirstThat(
    const std::function<bool(void*, int, int, const TOutlineLines&, std::uint16_t)>& action) {
  // Depth first through the expanded part of the tree. A frame stands for a node whose children
  // are being walked: the stack is as deep as the tree, on the heap.
  struct TLevelFrame {
    void* Node;
    int Count, Next;
    void* Previous;
  };
  std::vector<TLevelFrame> stack;
  TOutlineLines lines;
  void* node = GetRoot();
  int level = 0, position = 0;
  // The root counts as a last sibling, since the walk never looks for nodes beside it.
  bool last = true;
  while (node) {
    const bool children = HasChildren(node);
    const bool expanded = children && IsExpanded(node);
    const auto flags = static_cast<std::uint16_t>(
        (expanded ? ovExpanded : 0) | (children ? ovChildren : 0) | (last ? ovLast : 0));
    if (action(node, level, position, lines, flags)) return node;
    ++position;
    if (expanded) {
      if (const int n = GetNumChildren(node); n > 0) {
        // Must be noted before the children are walked, because last is overwritten with each
        // child's own state. The root's slot stays false, as no line is drawn for level 0.
        lines.Set(level, level > 0 && !last);
        stack.push_back({node, n, 0, nullptr});
      }
    }
    // The next node: the next child of the innermost frame that has one left.
    node = nullptr;
    while (!node && !stack.empty()) {
      TLevelFrame& f = stack.back();
      // The first child has no predecessor, so it comes from GetChild; later ones are reached from
      // the one before.
      void* child = f.Next < f.Count ? (f.Next == 0 ? GetChild(f.Node, 0)
                                                    : GetNextChild(f.Node, f.Previous, f.Next))
                                     : nullptr;
      if (!child) { // done, or the chain was shorter than its count
        stack.pop_back();
        continue;
      }
      f.Previous = child;
      last = ++f.Next == f.Count;
      // The frames left on the stack are the node's ancestors, so their number is its level: one
      // frame, the root's, gives level 1.
      level = static_cast<int>(stack.size());
      node = child;
    }
  }
  return nullptr;
}

void TOutlineViewer::Update() {
  int count = 0, width = 0;
  FirstThat([&](void* node, int level, int, const TOutlineLines& lines, std::uint16_t flags) {
    ++count;
    width = std::max(width,
                     static_cast<int>(GetGraph(level, lines, flags).size() + GetText(node).size()));
    return false;
  });
  // The order matters: adjustFocus clamps to lineCount_, and its scrolling is bounded by the
  // limit, so both must be current first. If a closed branch leaves Foc beyond the end, it moves
  // to the last line.
  lineCount_ = count;
  SetLimit(width, count);
  adjustFocus(Foc);
  DrawView();
}

// Walks from the root on each call, so the cost grows with i. A negative i or one past the last
// line matches nothing and gives null.
void* TOutlineViewer::GetNode(int i) {
  return FirstThat(
      [&](void*, int, int position, const TOutlineLines&, std::uint16_t) { return position == i; });
}

void TOutlineViewer::adjustFocus(int line) {
  // The inner max keeps the upper bound from falling below 0 in an empty outline, which std::clamp
  // does not allow.
  line = std::clamp(line, 0, std::max(0, lineCount_ - 1));
  Focused(line);
  if (Foc < Delta.y)
    ScrollTo(Delta.x, Foc);
  else if (Foc >= Delta.y + Size.y)
    ScrollTo(Delta.x, Foc - Size.y + 1);
}

// Opens node and all branches below it using a list on the heap, so depth costs no call stack. It
// does not recount the lines; the caller has to run Update.
void TOutlineViewer::ExpandAll(void* node) {
  std::vector<void*> todo;
  if (node) todo.push_back(node);
  while (!todo.empty()) {
    void* p = todo.back();
    todo.pop_back();
    if (!HasChildren(p)) continue;
    // Opened before its children are counted, so a tree that fills a branch in Adjust has them
    // ready.
    Adjust(p, true);
    const int n = GetNumChildren(p);
    void* child = nullptr;
    for (int i = 0; i < n; ++i) {
      child = i == 0 ? GetChild(p, 0) : GetNextChild(p, child, i);
      if (!child) break;
      todo.push_back(child);
    }
  }
}

void TOutlineViewer::Draw() {
  std::uint8_t normal = MapColor(1), focusColor = MapColor(2), selColor = MapColor(3);
  int drawn = 0;
  FirstThat(
      [&](void* node, int level, int position, const TOutlineLines& lines, std::uint16_t flags) {
        if (position < Delta.y) return false;
        // Returning true ends the walk at the first line below the view, so the rest of the tree
        // is not visited.
        if (position >= Delta.y + Size.y) return true;
        std::string text = GetGraph(level, lines, flags) + GetText(node);
        std::uint8_t c = normal;
        // Without the input focus the focused line falls through to IsSelected, which by default
        // picks that same line, so it shows in the selected colour instead.
        if (position == Foc && (State & sfFocused))
          c = focusColor;
        else if (IsSelected(position))
          c = selColor;
        TDrawBuffer b;
        b.MoveChar(0, ' ', c, Size.x);
        // substr throws when its start lies beyond the end, so a line scrolled wholly out to the
        // left stays blank.
        if (Delta.x < static_cast<int>(text.size()))
          b.MoveStr(0, text.substr(static_cast<std::size_t>(Delta.x)), c);
        WriteLine(0, position - Delta.y, Size.x, 1, b);
        ++drawn;
        return false;
      });
  TDrawBuffer e;
  e.MoveChar(0, ' ', normal, Size.x);
  // Lines are painted without gaps from the top, so drawn is also the first row still to be
  // blanked.
  if (drawn < Size.y) WriteLine(0, drawn, Size.x, Size.y - drawn, e);
  SetCursor(0, Foc - Delta.y);
}

void TOutlineViewer::HandleEvent(TEvent& event) {
  TScroller::HandleEvent(event);
  // Leaves without children are ignored. Update follows at once because the lines below have
  // moved.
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
      int graphWidth = 0;
      // One walk gives both the node and the width of its graph. The line counts from the top of
      // the outline, so it still fits if adjustFocus has just scrolled.
      void* node =
          FirstThat([&](void*, int lv, int position, const TOutlineLines& ln, std::uint16_t fl) {
            if (position != line) return false;
            graphWidth = static_cast<int>(GetGraph(lv, ln, fl).size());
            return true;
          });
      // Delta.x turns the view column into a text column. A level 1 line has a graph of three
      // cells, so text columns 0 to 2 toggle it.
      if (dbl || m.x + Delta.x < graphWidth) toggle(node);
      if (dbl) Selected(Foc);
    }
    // Takes the mouse moves until the button is released; the focus does not follow a drag.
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
    // Home and End stay within the visible page; Ctrl-PgUp and Ctrl-PgDn go to the ends of the
    // outline.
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
      // Returns with the event uncleared, so a key not used here stays available to others.
      return;
    }
    ClearEvent(event);
    return;
  }
  // The cases above may step outside the outline, as adjustFocus clamps the line.
  adjustFocus(line);
  DrawView();
  ClearEvent(event);
}

// ---- TOutline ----

TNode::~TNode() {
  // Left to the unique_ptr members, destruction would call itself once per link and could exhaust
  // the stack on a long chain.
  std::vector<std::unique_ptr<TNode>> rest;
  if (ChildList) rest.push_back(std::move(ChildList));
  if (Next) rest.push_back(std::move(Next));
  while (!rest.empty()) {
    std::unique_ptr<TNode> n = std::move(rest.back());
    rest.pop_back();
    if (n->ChildList) rest.push_back(std::move(n->ChildList));
    if (n->Next) rest.push_back(std::move(n->Next));
  } // each node goes with nothing left below or after it
}

TOutline::TOutline(const TRect& bounds, TScrollBar* h, TScrollBar* v, std::unique_ptr<TNode> root)
    : TOutlineViewer(bounds, h, v), Root(std::move(root)) {
  // Has to run here and not in the base constructor, where the node operations are still pure
  // virtual and Root is not yet set.
  Update();
}

void TOutline::Adjust(void* node, bool expand) {
  static_cast<TNode*>(node)->Expanded = expand;
}

// Follows i links from the first child and gives null when the chain ends sooner.
void* TOutline::GetChild(void* node, int i) {
  TNode* p = static_cast<TNode*>(node)->ChildList.get();
  while (p && i-- > 0) p = p->Next.get();
  return p;
}

void* TOutline::GetNextChild(void*, void* previous, int) {
  return static_cast<TNode*>(previous)->Next.get();
}

int TOutline::GetNumChildren(void* node) {
  int n = 0;
  for (TNode* p = static_cast<TNode*>(node)->ChildList.get(); p; p = p->Next.get()) ++n;
  return n;
}

// The walk starts at this one node, so nodes chained to Root through Next are not shown.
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
