/*
 * Keeps a tree of views in which a group holds its subviews front to back, and composes them cell
 * by cell into the screen buffer of the root group. Drawing runs from DrawView through Draw to
 * WriteCells, which asks CellVisibility about each cell; a locked group puts the work off and
 * redraws once its last lock is released. Events enter at a group's HandleEvent and go to the view
 * under the mouse, along the focus, or to the subviews in turn, until one clears them. ExecView
 * nests a modal loop on top of this and afterwards restores the current view, the commands and the
 * top view it found. Removed views can be parked until FreeDestroyed, so their code may still be
 * running when they leave the tree.
 */
#include "platform/views/View.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
constexpr std::uint8_t kErrorAttr = 0xCF;
constexpr std::uint8_t kShadowAttr = 0x08;
// Holds views handed over by Destroy until FreeDestroyed runs. As a function-local static it is
// built on first use, so it does not depend on the initialization order of other globals.
std::vector<std::unique_ptr<TView>>& Graveyard() {
  static std::vector<std::unique_ptr<TView>> g;
  return g;
}
// Climbs to the root of the tree, whose buffer is the one drawn into. The result is null when the
// root is no group or has no buffer, and callers take that as nowhere to draw.
TScreenBuffer* ScreenOf(const TView* v) {
  while (v->Owner) v = v->Owner;
  auto* g = dynamic_cast<const TGroup*>(v);
  return g ? g->Buffer : nullptr;
}
// The lower bound wins when the two cross: Clamp(4, 5, 3) gives 5.
int Clamp(int v, int lo, int hi) {
  return std::max(lo, std::min(v, hi));
}
} // namespace

// Initially every command is enabled except the window commands, which a selected window enables.
TCommandSet TView::CurCommandSet = [] {
  TCommandSet s;
  for (int i = 0; i < 256; ++i) s.EnableCmd(i);
  s.DisableCmd(cmZoom);
  s.DisableCmd(cmClose);
  s.DisableCmd(cmResize);
  s.DisableCmd(cmNext);
  s.DisableCmd(cmPrev);
  return s;
}();
// Raised by SetCommands when the set really differs, so enabling an already enabled command leaves
// it alone.
bool TView::CommandSetChanged = false;
// The view run by the innermost ExecView, which saves the previous value and puts it back.
TView* TView::TheTopView = nullptr;

TView::TView(const TRect& bounds) {
  SetBounds(bounds);
}

// Clears the global pointer so that TopView cannot return a destroyed view.
TView::~TView() {
  if (TheTopView == this) TheTopView = nullptr;
}

// ---- Geometry ----

TRect TView::GetBounds() const {
  return TRect(Origin, Origin + Size);
}
TRect TView::GetExtent() const {
  return TRect(0, 0, Size.x, Size.y);
}

// The owner's clip and this view's bounds are both in the owner's coordinates, so they are
// intersected first and only then moved to local ones. With Origin.x 5 and width 10 in an uncut
// owner 12 wide, columns 5 to 15 are cut to 5 to 12, giving 0 to 7.
TRect TView::GetClipRect() const {
  TRect clip = GetBounds();
  if (Owner) {
    TRect o = Owner->GetClipRect();
    clip.Intersect(o);
  }
  clip.Move(-Origin.x, -Origin.y);
  return clip;
}

// Only stores the geometry, without drawing; a negative size becomes 0.
void TView::SetBounds(const TRect& bounds) {
  Origin = bounds.a;
  Size = bounds.b - bounds.a;
  Size.x = std::max(Size.x, 0);
  Size.y = std::max(Size.y, 0);
}

void TView::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  DrawView();
}

// Half of INT_MAX serves as no limit while leaving room to add an origin without overflow.
void TView::SizeLimits(TPoint& min, TPoint& max) {
  min = {0, 0};
  if (Owner)
    max = Owner->Size;
  else
    max = {INT_MAX / 2, INT_MAX / 2};
}

void TView::CalcBounds(TRect& bounds, TPoint delta) {
  bounds = GrownBounds(GetBounds(), delta);
}

// Moves the edges chosen by GrowMode without applying size limits. The owner must already have its
// new size, because the relative case recovers the old one as size - d. With an owner grown from
// 80 to 100, an edge at 40 goes to (40 * 100 + 40) / 80 = 50; the added half divisor rounds to
// nearest.
TRect TView::WantedBounds(TRect bounds, TPoint delta) const {
  TPoint s = Owner ? Owner->Size : TPoint{0, 0};
  auto grow = [&](int& i, int size, int d) {
    if ((GrowMode & gfGrowRel) && size - d > 0)
      i = (i * size + ((size - d) >> 1)) / (size - d);
    else
      i += d;
  };
  if (GrowMode & gfGrowLoX) grow(bounds.a.x, s.x, delta.x);
  if (GrowMode & gfGrowHiX) grow(bounds.b.x, s.x, delta.x);
  if (GrowMode & gfGrowLoY) grow(bounds.a.y, s.y, delta.y);
  if (GrowMode & gfGrowHiY) grow(bounds.b.y, s.y, delta.y);
  return bounds;
}

// Cuts the wanted bounds to the size limits by moving the far corner, so the near corner stays
// where growing put it.
TRect TView::GrownBounds(TRect bounds, TPoint delta) {
  bounds = WantedBounds(bounds, delta);
  TPoint min, max;
  SizeLimits(min, max);
  bounds.b.x = bounds.a.x + Clamp(bounds.b.x - bounds.a.x, min.x, std::max(min.x, max.x));
  bounds.b.y = bounds.a.y + Clamp(bounds.b.y - bounds.a.y, min.y, std::max(min.y, max.y));
  return bounds;
}

// The size is limited first, so a request that ends up at the present bounds costs no redraw.
void TView::Locate(TRect bounds) {
  TPoint min, max;
  SizeLimits(min, max);
  bounds.b.x = bounds.a.x + Clamp(bounds.b.x - bounds.a.x, min.x, std::max(min.x, max.x));
  bounds.b.y = bounds.a.y + Clamp(bounds.b.y - bounds.a.y, min.y, std::max(min.y, max.y));
  if (bounds == GetBounds()) return;
  if (Owner && (State & sfVisible)) {
    // The lock merges the view's own drawing and the owner's into one pass. MarkDirty is needed
    // because the cells the view has left must be repainted by whatever lies behind it.
    Owner->Lock();
    ChangeBounds(bounds);
    Owner->MarkDirty();
    Owner->Unlock();
  } else {
    ChangeBounds(bounds);
  }
}

void TView::MoveTo(int x, int y) {
  Locate(TRect(x, y, x + Size.x, y + Size.y));
}
void TView::GrowTo(int x, int y) {
  Locate(TRect(Origin.x, Origin.y, Origin.x + x, Origin.y + y));
}

// Adds up the origins along the owner chain, the root's included; MakeLocal subtracts the same
// ones and so is the exact inverse.
TPoint TView::MakeGlobal(TPoint p) const {
  for (const TView* v = this; v; v = v->Owner) p += v->Origin;
  return p;
}

TPoint TView::MakeLocal(TPoint p) const {
  for (const TView* v = this; v; v = v->Owner) p -= v->Origin;
  return p;
}

// Tests the rectangle alone, not whether another view covers the point. Groups settle that by
// asking their subviews front to back.
bool TView::MouseInView(TPoint mouse) const {
  return GetExtent().Contains(MakeLocal(mouse));
}
bool TView::ContainsMouse(const TEvent& e) const {
  return (State & sfVisible) && MouseInView(e.Mouse.Where);
}

namespace {
void MoveGrow(TView* v, TPoint p, TPoint s, const TRect& limits, TPoint minSize, TPoint maxSize,
              std::uint8_t mode) {
  s.x = Clamp(s.x, minSize.x, std::max(minSize.x, maxSize.x));
  s.y = Clamp(s.y, minSize.y, std::max(minSize.y, maxSize.y));
  // The size Locate will give it (its limits now, after a resize of the screen too), so that
  // the place is kept within reach for that size.
  TPoint min, max;
  v->SizeLimits(min, max);
  s.x = Clamp(s.x, min.x, std::max(min.x, max.x));
  s.y = Clamp(s.y, min.y, std::max(min.y, max.y));
  // Keeps at least one row and column within the limits: with width 10 and limits 0 to 80, p.x may
  // run from -9 to 79. The mode flags below tighten this per side, and the high sides come last,
  // so they prevail when the view is larger than the limits.
  p.x = Clamp(p.x, limits.a.x - s.x + 1, limits.b.x - 1);
  p.y = Clamp(p.y, limits.a.y - s.y + 1, limits.b.y - 1);
  if (mode & dmLimitLoX) p.x = std::max(p.x, limits.a.x);
  if (mode & dmLimitLoY) p.y = std::max(p.y, limits.a.y);
  if (mode & dmLimitHiX) p.x = std::min(p.x, limits.b.x - s.x);
  if (mode & dmLimitHiY) p.y = std::min(p.y, limits.b.y - s.y);
  v->Locate(TRect(p, p + s));
}
} // namespace

// Runs its own event loop until the drag ends. A mouse press drags until the button is released;
// any other starting event leads to keyboard mode, which ends on Enter or Esc.
void TView::DragView(TEvent& event, std::uint8_t mode, TRect limits, TPoint minSize,
                     TPoint maxSize) {
  SetState(sfDragging, true);
  // Limits that are the owner's extent follow it when the screen changes size meanwhile.
  const bool ownerLimits = Owner && limits == Owner->GetExtent();
  auto follow = [&] {
    if (ownerLimits && Owner) limits = Owner->GetExtent();
  };
  if (event.What == evMouseDown) {
    if (mode & dmDragMove) {
      // Origin is in the owner's coordinates and the mouse in global ones, but their difference
      // stays constant while the owner stays put. Pressed at 14 with Origin.x 10 the offset is -4,
      // so a mouse at 20 puts the view at 16.
      TPoint offset = Origin - event.Mouse.Where;
      while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        follow();
        MoveGrow(this, event.Mouse.Where + offset, Size, limits, minSize, maxSize, mode);
      }
    } else {
      TPoint offset = Size - event.Mouse.Where;
      while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        follow();
        MoveGrow(this, Origin, event.Mouse.Where + offset, limits, minSize, maxSize, mode);
      }
    }
  } else {
    TRect saved = GetBounds();
    for (;;) {
      KeyEvent(event);
      follow();
      bool shift = event.KeyDown.ShiftState & (kbLeftShift | kbRightShift);
      // With both moving and growing allowed, Shift chooses growing; with growing alone, the
      // arrows resize without Shift.
      bool grow = (mode & dmDragGrow) && (shift || !(mode & dmDragMove));
      TPoint p = Origin, s = Size;
      // The arrow keys change either the size or the position through t, while Home, End, PgUp and
      // PgDn set the position in both cases.
      TPoint& t = grow ? s : p;
      switch (event.KeyDown.KeyCode) {
      case kbLeft:
        t.x -= 1;
        break;
      case kbRight:
        t.x += 1;
        break;
      case kbUp:
        t.y -= 1;
        break;
      case kbDown:
        t.y += 1;
        break;
      case kbCtrlLeft:
        t.x -= 8;
        break;
      case kbCtrlRight:
        t.x += 8;
        break;
      case kbHome:
        p.x = limits.a.x;
        break;
      case kbEnd:
        p.x = limits.b.x - s.x;
        break;
      case kbPgUp:
        p.y = limits.a.y;
        break;
      case kbPgDn:
        p.y = limits.b.y - s.y;
        break;
      case kbEnter:
        SetState(sfDragging, false);
        return;
      case kbEsc: // back where it was, as far as the limits still allow
        MoveGrow(this, saved.a, saved.b - saved.a, limits, minSize, maxSize, mode);
        SetState(sfDragging, false);
        return;
      default:
        continue;
      }
      if (!(mode & dmDragMove) && !grow) continue;
      MoveGrow(this, p, s, limits, minSize, maxSize, mode);
    }
  }
  SetState(sfDragging, false);
}

// ---- Drawing ----

void TView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', GetColor(1) & 0xFF, Size.x);
  WriteLine(0, 0, Size.x, Size.y, b);
}

// Checks that the view and its owners are visible, that there is a buffer and that the size is not
// empty. Being covered by other views does not count here; CellVisibility handles that per cell.
bool TView::Exposed() const {
  const TView* v = this;
  for (; v; v = v->Owner) {
    if (!(v->State & sfVisible)) return false;
    if (!v->Owner) break;
  }
  return ScreenOf(this) != nullptr && Size.x > 0 && Size.y > 0;
}

void TView::DrawView() {
  if (!Exposed()) return;
  bool locked = false;
  // Each locked owner is marked, not just the nearest, so that whichever unlocks last still knows
  // it has to redraw.
  for (TGroup* g = Owner; g; g = g->Owner)
    if (g->Locked()) {
      g->MarkDirty();
      locked = true;
    }
  if (locked) return;
  if (auto* self = dynamic_cast<TGroup*>(this); self && self->Locked()) {
    self->MarkDirty();
    return;
  }
  Draw();
}

void TView::DrawUnder() {
  if (Owner) Owner->DrawView();
}

// Returns 0 for a cell that must not be written, 1 for a plain one and 2 for one in shadow. It
// climbs from the view to the root, checking at each level the owner's rectangle and the siblings
// in front; hence a view may draw at any time without painting over what covers it.
int TView::CellVisibility(int gx, int gy) const {
  bool shadow = false;
  const TView* v = this;
  while (v->Owner) {
    if (!(v->State & sfVisible)) return 0;
    const TGroup* o = v->Owner;
    TPoint og = o->MakeGlobal({0, 0});
    if (gx < og.x || gy < og.y || gx >= og.x + o->Size.x || gy >= og.y + o->Size.y) return 0;
    // The order runs front to back, so the loop stops at the view itself: what follows lies behind
    // it and cannot hide it.
    for (const auto& e : o->order_) {
      const TView* s = e.view;
      if (s == v) break;
      if (!(s->State & sfVisible)) continue;
      int sx = og.x + s->Origin.x, sy = og.y + s->Origin.y;
      if (gx >= sx && gx < sx + s->Size.x && gy >= sy && gy < sy + s->Size.y) return 0;
      // A shadow is the sibling's rectangle moved by two columns and one row. For a sibling at
      // column 10 with width 5 it spans columns 12 to 16, but the body test above has already
      // claimed the part under the sibling. The search goes on after a shadow, since a later
      // sibling may still cover the cell.
      if ((s->State & sfShadow) && gx >= sx + 2 && gx < sx + s->Size.x + 2 && gy >= sy + 1 &&
          gy < sy + s->Size.y + 1)
        shadow = true;
    }
    v = o;
  }
  if (!(v->State & sfVisible)) return 0;
  return shadow ? 2 : 1;
}

// The one place here that writes to the screen buffer. Cells outside the view or the screen are
// skipped one at a time, so x may be negative and cells[i] still matches column x + i.
void TView::WriteCells(int x, int y, int count, const TCell* cells) {
  TScreenBuffer* scr = ScreenOf(this);
  if (!scr || y < 0 || y >= Size.y) return;
  // Nothing is written under a locked owner; the mark makes it redraw when unlocked, which
  // produces these cells again.
  for (TGroup* g = Owner; g; g = g->Owner)
    if (g->Locked()) {
      g->MarkDirty();
      return;
    }
  TPoint g = MakeGlobal({0, 0});
  int gy = g.y + y;
  if (gy < 0 || gy >= scr->Rows) return;
  for (int i = 0; i < count; ++i) {
    int lx = x + i;
    if (lx < 0 || lx >= Size.x) continue;
    int gx = g.x + lx;
    if (gx < 0 || gx >= scr->Cols) continue;
    int vis = CellVisibility(gx, gy);
    if (!vis) continue;
    TCell c = cells[i];
    if (vis == 2) c.Attr = kShadowAttr;
    scr->At(gx, gy) = c;
  }
}

void TView::WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
  // The buffer holds h lines of w cells one after the other only up to its capacity; a one-line
  // buffer is what views use, so each line repeats the first w cells of the buffer's next part.
  for (int j = 0; j < h; ++j) {
    int start = j * w;
    if (start + w > TDrawBuffer::MaxWidth) break;
    WriteCells(x, y + j, w, buf.Data() + start);
  }
}

// Unlike WriteBuf, repeats the same cells on each of the h lines, so one prepared line can fill a
// whole area.
void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
  w = std::min(w, TDrawBuffer::MaxWidth);
  for (int j = 0; j < h; ++j) WriteCells(x, y + j, w, buf.Data());
}

void TView::WriteChar(int x, int y, char c, std::uint8_t color, int count) {
  TDrawBuffer b;
  count = std::min(count, TDrawBuffer::MaxWidth);
  b.MoveChar(0, c, MapColor(color), count);
  WriteCells(x, y, count, b.Data());
}

void TView::WriteStr(int x, int y, std::string_view str, std::uint8_t color) {
  TDrawBuffer b;
  int n = std::min(b.MoveStr(0, str, MapColor(color)), TDrawBuffer::MaxWidth);
  WriteCells(x, y, n, b.Data());
}

const TPalette* TView::GetPalette() const {
  return nullptr;
}

// Passes the index through the palette of each view up to the root; views without a palette leave
// it unchanged. Indexes count from 1: if this view's second entry is 5, index 2 becomes 5 and the
// owner's fifth entry is looked up next. An index of 0 or past the end of a palette gives the
// error attribute.
std::uint8_t TView::MapColor(std::uint8_t index) const {
  if (index == 0) return kErrorAttr;
  std::uint8_t color = index;
  for (const TView* v = this; v; v = v->Owner) {
    const TPalette* p = v->GetPalette();
    if (p && !p->empty()) {
      if (color > p->size()) return kErrorAttr;
      color = static_cast<std::uint8_t>((*p)[color - 1u]);
      if (color == 0) return kErrorAttr;
    }
  }
  return color;
}

// Maps two indexes at once, one per byte. A high byte of 0 means there is no second color and
// stays 0 instead of turning into the error attribute.
TAttrPair TView::GetColor(std::uint16_t color) const {
  std::uint16_t r = 0;
  if (color >> 8)
    r = static_cast<std::uint16_t>(MapColor(static_cast<std::uint8_t>(color >> 8)) << 8);
  r |= MapColor(static_cast<std::uint8_t>(color & 0xFF));
  return r;
}

void TView::SetCursor(int x, int y) {
  Cursor = {x, y};
}
void TView::ShowCursor() {
  SetState(sfCursorVis, true);
}
void TView::HideCursor() {
  SetState(sfCursorVis, false);
}
void TView::NormalCursor() {
  SetState(sfCursorIns, false);
}
void TView::BlockCursor() {
  SetState(sfCursorIns, true);
}

void TView::ResetCursor() {
  // The cursor is placed when the screen is flushed (TProgram), from the focused chain.
}

// ---- State ----

void TView::Show() {
  if (!(State & sfVisible)) SetState(sfVisible, true);
}
void TView::Hide() {
  if (State & sfVisible) SetState(sfVisible, false);
}

void TView::Select() {
  if (!(Options & ofSelectable) || !Owner) return;
  if (Options & ofTopSelect) MakeFirst();
  Owner->SetCurrent(this, NormalSelect);
}

// Unlike Select, takes the focus along the whole owner chain, starting from the outermost, and
// lets a current view with ofValidate refuse to give it up. The result tells whether this view
// ended up selected or modal.
bool TView::Focus() {
  if (!(State & (sfSelected | sfModal))) {
    if (Owner && !Owner->Focus()) return false;
    if (Owner && Owner->Current && Owner->Current != this &&
        (Owner->Current->Options & ofValidate) && !Owner->Current->Valid(cmReleasedFocus))
      return false;
    Select();
  }
  return (State & (sfSelected | sfModal)) != 0;
}

void TView::MakeFirst() {
  if (Owner) PutInFrontOf(Owner->First());
}

// A null target means the very back. Calls for a view of another group, or with the view itself as
// target, do nothing.
void TView::PutInFrontOf(TView* target) {
  if (!Owner || target == this || (target && target->Owner != Owner)) return;
  TGroup* o = Owner;
  std::size_t from = static_cast<std::size_t>(o->IndexOf(this));
  TGroup::Entry e = std::move(o->order_[from]);
  o->order_.erase(o->order_.begin() + static_cast<std::ptrdiff_t>(from));
  // The target is looked up after the removal because erasing may have shifted it. Moving A in
  // front of C in A B C: C is at 1 once A is gone, so the result is B A C.
  std::size_t to = target ? static_cast<std::size_t>(o->IndexOf(target)) : o->order_.size();
  o->order_.insert(o->order_.begin() + static_cast<std::ptrdiff_t>(to), std::move(e));
  o->Relink();
  if (State & sfVisible) {
    // A view moved backwards uncovers siblings, and a shadow falls outside the view's own cells,
    // so both need the whole group redrawn. Otherwise drawing the view itself is enough.
    if (State & sfShadow || from < to)
      o->DrawView();
    else
      DrawView();
  }
}

// Changes the bits first and then reacts to the change. The switch compares the whole value, so
// redrawing, reselection and the focus broadcast happen only when a single flag is passed; a
// combination merely sets the bits.
void TView::SetState(std::uint16_t state, bool enable) {
  if (enable)
    State |= state;
  else
    State &= static_cast<std::uint16_t>(~state);
  if (!Owner) return;
  switch (state) {
  case sfVisible:
    if (enable && !(State & sfShadow))
      DrawView();
    else
      DrawUnder();
    // A hidden view cannot stay current, and a newly shown one may be the first that can become
    // current.
    if (Options & ofSelectable) Owner->ResetCurrent();
    break;
  case sfShadow:
    DrawUnder();
    break;
  case sfFocused:
    Message(Owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
    break;
  default:
    break;
  }
}

// ---- Events ----

void TView::HandleEvent(TEvent& event) {
  // A press on an unselected view selects it and is normally used up by that. With ofFirstClick,
  // and if the selection succeeded, the event stays alive so the same click also acts on the view.
  if (event.What == evMouseDown && !(State & (sfSelected | sfDisabled)) &&
      (Options & ofSelectable)) {
    Select();
    if (!(State & sfSelected) || !(Options & ofFirstClick)) ClearEvent(event);
  }
}

void TView::GetEvent(TEvent& event) {
  if (Owner)
    Owner->GetEvent(event);
  else
    event.What = evNothing;
}

void TView::PutEvent(const TEvent& event) {
  if (Owner) Owner->PutEvent(event);
}

// Besides ending the event, leaves this view in InfoPtr; that is how Message learns who answered.
void TView::ClearEvent(TEvent& event) {
  event.What = evNothing;
  event.Message.InfoPtr = this;
}

int TView::mouseLoops_ = 0;

// Reads events until one matches the mask (true) or the button is released (false), dropping the
// others, which makes it fit as the condition of a drag loop.
bool TView::MouseEvent(TEvent& event, std::uint16_t mask) {
  // Counts the mouse loops in progress; the destructor lowers the count on every way out.
  struct TLoop {
    TLoop() { ++mouseLoops_; }
    ~TLoop() { --mouseLoops_; }
  } loop;
  for (;;) {
    GetEvent(event);
    // The release of another button while the left one stays held (a right click made during
    // a left one) ends nothing: the click goes on until the left button is let go.
    if (event.What == evMouseUp && (event.Mouse.Buttons & mbLeftButton) &&
        !(event.Mouse.Released & mbLeftButton))
      continue;
    if (event.What & (mask | evMouseUp)) return event.What != evMouseUp;
  }
}

void TView::KeyEvent(TEvent& event) {
  do {
    GetEvent(event);
  } while (event.What != evKeyDown);
}

std::uint16_t TView::GetHelpCtx() {
  return (State & sfDragging) ? static_cast<std::uint16_t>(hcDragging) : HelpCtx;
}

bool TView::Valid(std::uint16_t) {
  return true;
}

// Passes the command to the modal view. The comparison with this stops the call from recursing
// when the modal view itself has ended up here.
void TView::EndModal(std::uint16_t command) {
  TView* p = TopView();
  if (p && p != this) p->EndModal(command);
}

std::uint16_t TView::Execute() {
  return cmCancel;
}

TView* TView::TopView() {
  if (TheTopView) return TheTopView;
  TView* p = this;
  while (p && !(p->State & sfModal)) p = p->Owner;
  return p;
}

std::size_t TView::DataSize() {
  return 0;
}
void TView::GetData(void*) {}
void TView::SetData(const void*) {}

TView* TView::PrevView() const {
  if (!Owner) return nullptr;
  int i = Owner->IndexOf(this);
  return i > 0 ? Owner->At(i - 1) : nullptr;
}

// ---- Commands ----

bool TView::CommandEnabled(std::uint16_t command) {
  return CurCommandSet.Has(command);
}

void TView::SetCmdState(const TCommandSet& commands, bool enable) {
  TCommandSet s = CurCommandSet;
  if (enable)
    s += commands;
  else
    s -= commands;
  SetCommands(s);
}

void TView::EnableCommands(const TCommandSet& commands) {
  SetCmdState(commands, true);
}
void TView::DisableCommands(const TCommandSet& commands) {
  SetCmdState(commands, false);
}
void TView::EnableCommand(std::uint16_t command) {
  EnableCommands(TCommandSet{command});
}
void TView::DisableCommand(std::uint16_t command) {
  DisableCommands(TCommandSet{command});
}
void TView::GetCommands(TCommandSet& commands) {
  commands = CurCommandSet;
}
void TView::SetCommands(const TCommandSet& commands) {
  if (!(commands == CurCommandSet)) {
    CurCommandSet = commands;
    CommandSetChanged = true;
  }
}

// Takes the view out of its group at once but defers its destruction, so a view may ask for this
// from within its own methods. A view the group only borrowed yields no ownership and is just
// removed.
void TView::Destroy(TView* view) {
  if (!view) return;
  std::unique_ptr<TView> owned;
  if (view->Owner) owned = view->Owner->Delete(view);
  if (owned) Graveyard().push_back(std::move(owned));
}

void TView::FreeDestroyed() {
  // Destructors may call Destroy again, so the list is moved out before it is emptied and the loop
  // repeats until nothing new has arrived.
  while (!Graveyard().empty()) {
    auto dead = std::move(Graveyard());
    Graveyard().clear();
    dead.clear();
  }
}

// Delivers the event synchronously and returns the view that cleared it, or null if none did. A
// handler that sets evNothing without ClearEvent leaves infoPtr as the result, so the caller then
// gets back its own argument, cast to a view.
TView* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr) {
  if (!receiver) return nullptr;
  TEvent e;
  e.What = what;
  e.Message.Command = command;
  e.Message.InfoPtr = infoPtr;
  receiver->HandleEvent(e);
  if (e.What == evNothing) return static_cast<TView*>(e.Message.InfoPtr);
  return nullptr;
}

// ---- TGroup ----

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  Options |= ofSelectable | ofBuffered;
  EventMask = 0xFFFF;
}

TGroup::~TGroup() {
  // Subviews go first to last; none of them draws any more.
  Current = nullptr;
  // With the group invisible, Exposed fails for everything below it, so nothing draws during
  // destruction.
  State &= static_cast<std::uint16_t>(~sfVisible);
  while (!order_.empty()) {
    // The entry leaves the list and the owner link is cut before the view is destroyed, so its
    // destructor cannot reach a half-dismantled group.
    Entry e = std::move(order_.back());
    order_.pop_back();
    if (e.view) e.view->Owner = nullptr;
    e.owned.reset();
  }
}

int TGroup::IndexOf(const TView* view) const {
  for (std::size_t i = 0; i < order_.size(); ++i)
    if (order_[i].view == view) return static_cast<int>(i);
  return -1;
}

// Rebuilds the Next links from order_, which is the real order. It has to follow every insertion,
// removal or move.
void TGroup::Relink() {
  for (std::size_t i = 0; i < order_.size(); ++i)
    order_[i].view->Next = i + 1 < order_.size() ? order_[i + 1].view : nullptr;
}

void TGroup::InsertAt(Entry entry, std::size_t pos) {
  TView* p = entry.view;
  if (p->Options & ofCenterX) p->Origin.x = (Size.x - p->Size.x) / 2;
  if (p->Options & ofCenterY) p->Origin.y = (Size.y - p->Size.y) / 2;
  bool visible = p->State & sfVisible;
  // The view is linked in while invisible, and the flag is then set directly instead of through
  // SetState, so that drawing and the choice of the current view happen once, below, with the
  // links complete.
  p->State &= static_cast<std::uint16_t>(~sfVisible);
  p->Owner = this;
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(std::min(pos, order_.size())),
                std::move(entry));
  Relink();
  if (visible) {
    p->State |= sfVisible;
    if (p->State & sfShadow)
      DrawView();
    else
      p->DrawView();
  }
  if (State & sfActive) p->SetState(sfActive, true);
  // The first selectable view becomes current; later ones take over only with ofTopSelect.
  if ((p->Options & ofSelectable) && (p->State & sfVisible) && !(p->State & sfDisabled) &&
      (!Current || (p->Options & ofTopSelect)))
    SetCurrent(p, NormalSelect);
}

TView* TGroup::Insert(std::unique_ptr<TView> view) {
  return InsertBefore(std::move(view), First());
}

// A target that is null or not in this group puts the view at the back.
TView* TGroup::InsertBefore(std::unique_ptr<TView> view, TView* target) {
  if (!view) return nullptr;
  TView* p = view.get();
  if (p->Owner) return nullptr; // already in a group
  std::size_t pos =
      target && IndexOf(target) >= 0 ? static_cast<std::size_t>(IndexOf(target)) : order_.size();
  InsertAt(Entry{std::move(view), p, false, TRect(), TRect()}, pos);
  return p;
}

std::unique_ptr<TView> TGroup::Delete(TView* view) {
  int i = IndexOf(view);
  if (i < 0) return nullptr;
  bool wasCurrent = Current == view;
  if (wasCurrent) {
    // Focus and selection are dropped while Owner is still set, because the cmReleasedFocus
    // broadcast goes through it.
    if (view->State & sfFocused) view->SetState(sfFocused, false);
    view->SetState(sfSelected, false);
    Current = nullptr;
  }
  bool visible = view->State & sfVisible;
  Entry e = std::move(order_[static_cast<std::size_t>(i)]);
  order_.erase(order_.begin() + i);
  Relink();
  view->Owner = nullptr;
  view->Next = nullptr;
  if (wasCurrent) ResetCurrent();
  if (visible) DrawView();
  // Empty for a view that was inserted without ownership, as ExecView does.
  return std::move(e.owned);
}

// Works on a copy because the action may insert, remove or reorder views. Membership is checked
// again before each call by comparing pointers only, so a view already gone is never touched.
void TGroup::ForEach(const std::function<void(TView*)>& action) {
  std::vector<TView*> snapshot;
  snapshot.reserve(order_.size());
  for (auto& e : order_) snapshot.push_back(e.view);
  for (TView* v : snapshot)
    if (IndexOf(v) >= 0) action(v);
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& test) {
  std::vector<TView*> snapshot;
  for (auto& e : order_) snapshot.push_back(e.view);
  for (TView* v : snapshot)
    if (IndexOf(v) >= 0 && test(v)) return v;
  return nullptr;
}

TView* TGroup::FirstMatch(std::uint16_t state, std::uint16_t options) {
  for (auto& e : order_)
    if ((e.view->State & state) == state && (e.view->Options & options) == options) return e.view;
  return nullptr;
}

namespace {
bool Selectable(const TView* v) {
  return (v->State & sfVisible) && !(v->State & sfDisabled) && (v->Options & ofSelectable);
}
} // namespace

// Keeps the current view while it is still eligible. Otherwise the frontmost ofTopSelect view is
// taken, or failing that the selectable one furthest back; with no candidate, the current view
// becomes null.
void TGroup::ResetCurrent() {
  if (Current && Selectable(Current)) return;
  TView* pick = nullptr;
  for (auto& e : order_)
    if (Selectable(e.view) && (e.view->Options & ofTopSelect)) {
      pick = e.view;
      break;
    }
  if (!pick)
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
      if (Selectable(it->view)) {
        pick = it->view;
        break;
      }
  SetCurrent(pick, NormalSelect);
}

// The old view loses the focus before the new one gains it, and Current changes last, so handlers
// of those broadcasts still see the old one. EnterSelect leaves the old view selected and
// LeaveSelect does not select the new one; ExecView uses the pair to go in and come back.
void TGroup::SetCurrent(TView* view, TSelectMode mode) {
  if (Current == view) return;
  Lock();
  TView* old = Current && IndexOf(Current) >= 0 ? Current : nullptr;
  if (old && (State & sfFocused) && (old->State & sfFocused)) old->SetState(sfFocused, false);
  if (old && mode != EnterSelect) old->SetState(sfSelected, false);
  if (view && mode != LeaveSelect) view->SetState(sfSelected, true);
  if (view && (State & sfFocused)) view->SetState(sfFocused, true);
  Current = view;
  Unlock();
}

bool TGroup::FocusNext(bool forwards) {
  // Tab order is the order of insertion; the view inserted after the current one comes next.
  // Views sit in front of the ones inserted before them, so "forwards" goes towards the front.
  if (order_.empty()) return false;
  int n = Count();
  int start = Current ? IndexOf(Current) : (forwards ? n : -1);
  for (int k = 1; k <= n; ++k) {
    // Wraps around in both directions. With 3 views and the current one at 1, forwards tries 0,
    // then (1 - 2) % 3 = -1, corrected to 2. Without a current view, forwards starts at the back
    // and backwards at the front.
    int i = forwards ? ((start - k) % n + n) % n : (start + k) % n;
    TView* v = At(i);
    if (v != Current && Selectable(v)) {
      if (Current && (Current->Options & ofValidate) && !Current->Valid(cmReleasedFocus))
        return false;
      v->Select();
      return true;
    }
  }
  return false;
}

void TGroup::SelectNext(bool forwards) {
  FocusNext(forwards);
}

// Runs p modally and returns the command that ended it. A view without an owner is lent to this
// group for the run and stays the caller's property; command changes made meanwhile are undone.
std::uint16_t TGroup::ExecView(TView* p) {
  if (!p) return cmCancel;
  std::uint16_t saveOptions = p->Options;
  TGroup* saveOwner = p->Owner;
  TView* saveTopView = TheTopView;
  TView* saveCurrent = Current;
  TCommandSet saveCommands;
  GetCommands(saveCommands);
  TheTopView = p;
  // While modal, the view must not be picked by ResetCurrent or FocusNext; the saved options come
  // back at the end.
  p->Options &= static_cast<std::uint16_t>(~ofSelectable);
  p->SetState(sfModal, true);
  if (!saveOwner) InsertAt(Entry{nullptr, p, false, TRect(), TRect()}, 0);
  if (p->Owner == this) SetCurrent(p, EnterSelect);
  std::uint16_t result = p->Execute();
  // The view that was current before comes back as it was, still selected (EnterSelect left
  // it so); a borrowed view goes only afterwards, so that no other view is picked meanwhile.
  if (saveCurrent && IndexOf(saveCurrent) >= 0) {
    SetCurrent(saveCurrent, LeaveSelect);
    if (!(saveCurrent->State & sfSelected)) saveCurrent->SetState(sfSelected, true);
  }
  if (!saveOwner) Delete(p);
  if (!Current) ResetCurrent();
  p->SetState(sfModal, false);
  p->Options = saveOptions;
  TheTopView = saveTopView;
  SetCommands(saveCommands);
  return result;
}

// The inner loop runs until EndModal stores a nonzero command, so 0 cannot serve as a result. If a
// subview rejects that command in Valid, the loop starts over.
std::uint16_t TGroup::Execute() {
  do {
    EndState = 0;
    do {
      TEvent e;
      GetEvent(e);
      HandleEvent(e);
      if (e.What != evNothing) EventError(e);
    } while (EndState == 0);
  } while (!Valid(EndState));
  return EndState;
}

void TGroup::EndModal(std::uint16_t command) {
  if (State & sfModal)
    EndState = command;
  else
    TView::EndModal(command);
}

// Events nobody cleared travel up to the root; this version drops them there.
void TGroup::EventError(TEvent& event) {
  if (Owner) Owner->EventError(event);
}

void TGroup::Draw() {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) it->view->DrawView();
}

void TGroup::Redraw() {
  DrawView();
}

void TGroup::Lock() {
  ++lockFlag_;
}

void TGroup::Unlock() {
  // Locks nest, and only the last release draws; a surplus Unlock is ignored. If an owner is still
  // locked, DrawView hands the pending redraw on to it.
  if (lockFlag_ > 0 && --lockFlag_ == 0 && dirty_) {
    dirty_ = false;
    DrawView();
  }
}

void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  auto doHandle = [&](TView* p) {
    // Disabled views get no mouse or focused events but still receive broadcasts.
    if (!p || ((p->State & sfDisabled) && (event.What & (PositionalEvents | FocusedEvents))))
      return;
    if (Phase == phPreProcess && !(p->Options & ofPreProcess)) return;
    if (Phase == phPostProcess && !(p->Options & ofPostProcess)) return;
    if (event.What & p->EventMask) p->HandleEvent(event);
  };
  if (event.What & FocusedEvents) {
    // Focused events are offered three times: to ofPreProcess views, to the current view, then to
    // ofPostProcess views. Phase tells a handler which pass it is in, and clearing the event ends
    // the remaining passes.
    Phase = phPreProcess;
    ForEach([&](TView* p) {
      if (event.What != evNothing) doHandle(p);
    });
    Phase = phFocused;
    if (event.What != evNothing) doHandle(Current);
    Phase = phPostProcess;
    ForEach([&](TView* p) {
      if (event.What != evNothing) doHandle(p);
    });
    Phase = phFocused;
  } else {
    Phase = phFocused;
    if (event.What & PositionalEvents) {
      // Only the frontmost view under the mouse is asked. If it is disabled the event goes no
      // further, and views behind it do not get the click.
      TView* p = FirstThat([&](TView* v) { return v->ContainsMouse(event); });
      doHandle(p);
    } else if (event.What != evNothing) {
      ForEach([&](TView* p) {
        if (event.What != evNothing) doHandle(p);
      });
    }
  }
}

void TGroup::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  // Active and dragging states concern all subviews, whereas the focus below is passed to the
  // current one alone.
  if (state & (sfActive | sfDragging)) {
    Lock();
    ForEach([&](TView* p) { p->SetState(state, enable); });
    Unlock();
  }
  if ((state & sfFocused) && Current) Current->SetState(sfFocused, enable);
}

void TGroup::ChangeBounds(const TRect& bounds) {
  TPoint d = (bounds.b - bounds.a) - Size;
  if (d.x == 0 && d.y == 0) {
    SetBounds(bounds);
    DrawView();
    return;
  }
  SetBounds(bounds);
  Lock();
  ForEach([&](TView* p) {
    // Looked up anew on each use, since ChangeBounds of a subview could alter order_ and leave an
    // older pointer dangling.
    auto entry = [&]() -> Entry* {
      const int i = IndexOf(p);
      return i < 0 ? nullptr : &order_[static_cast<std::size_t>(i)];
    };
    TRect r;
    TRect wanted;
    const Entry* e = entry();
    // Bounds that differ from the given ones mean the view was moved by other means, so the old
    // wish no longer applies. Example: a view 40 wide with minimum 30 loses 20 columns; it wants
    // 20 and is given 30. When the 20 columns return it grows from 20 to 40, not from 30 to 50.
    if (e && e->sized && e->given == p->GetBounds()) {
      // A view left where this group put it last grows from the bounds it wanted then: what
      // its size limits cut off while the group was small comes back as the group grows.
      wanted = p->WantedBounds(e->wanted, d);
      r = p->GrownBounds(e->wanted, d);
    } else {
      wanted = p->WantedBounds(p->GetBounds(), d);
      p->CalcBounds(r, d);
    }
    p->ChangeBounds(r);
    if (Entry* after = entry()) {
      after->sized = true;
      after->wanted = wanted;
      after->given = p->GetBounds();
    }
  });
  // Forces a redraw on Unlock even if no subview asked for one, because the group's own area has
  // changed.
  dirty_ = true;
  Unlock();
}

std::uint16_t TGroup::GetHelpCtx() {
  std::uint16_t h = hcNoContext;
  if (Current) h = Current->GetHelpCtx();
  if (h == hcNoContext) h = TView::GetHelpCtx();
  return h;
}

bool TGroup::Valid(std::uint16_t command) {
  // Giving up the focus concerns only the current view; for other commands, one refusing subview
  // is enough to make the group refuse.
  if (command == cmReleasedFocus)
    return !Current || !(Current->Options & ofValidate) || Current->Valid(command);
  return FirstThat([&](TView* p) { return !p->Valid(command); }) == nullptr;
}

// Data of the subviews in order of insertion (back to front).
std::size_t TGroup::DataSize() {
  std::size_t n = 0;
  for (auto& e : order_) n += e.view->DataSize();
  return n;
}

// Subview records are packed one after another without padding. SetData must walk in the same
// order with the same sizes, so a changed insertion order or DataSize changes the layout of the
// record.
void TGroup::GetData(void* rec) {
  auto* p = static_cast<unsigned char*>(rec);
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    it->view->GetData(p);
    p += it->view->DataSize();
  }
}

void TGroup::SetData(const void* rec) {
  auto* p = static_cast<const unsigned char*>(rec);
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    it->view->SetData(p);
    p += it->view->DataSize();
  }
}

void TGroup::ResetCursor() {
  if (Current) Current->ResetCursor();
}

} // namespace platform
