/*
 * Builds menu trees and status line definitions and runs them as views. A menu is worked by one
 * modal loop for each open level: Execute reads an event, the mouse and key handlers move Current
 * or end the level, and runSubMenu runs the next box as a nested loop. Before closing, a box may
 * leave a request in its parent's navigate_, which the parent reads once the box is gone. A chosen
 * command is passed up as the result of Execute until runBar queues it as evCommand. The status
 * line turns clicks and keys into commands and picks its items by help context.
 */
#include "platform/views/Menus.h"

#include <algorithm>
#include <utility>

#include "platform/views/Palettes.h"

namespace platform {

TMenuItem* TMenuItem::Last() {
  TMenuItem* p = this;
  while (p->Next) p = p->Next.get();
  return p;
}

// The item takes over next, so nested calls build a whole list from its tail, and freeing the head
// frees the rest.
std::unique_ptr<TMenuItem> NewItem(std::string name, std::string param, TKeyCode keyCode,
                                   std::uint16_t command, std::uint16_t helpCtx,
                                   std::unique_ptr<TMenuItem> next) {
  auto p = std::make_unique<TMenuItem>();
  p->Name = std::move(name);
  p->Param = std::move(param);
  p->KeyCode = keyCode;
  p->Command = command;
  p->HelpCtx = helpCtx;
  p->Next = std::move(next);
  return p;
}

// A divider has nothing but its link; the searches and nextItem recognise it by IsLine and pass
// over it.
std::unique_ptr<TMenuItem> NewLine(std::unique_ptr<TMenuItem> next) {
  auto p = std::make_unique<TMenuItem>();
  p->Next = std::move(next);
  return p;
}

// No command is set: itemEnabled accepts an entry with a SubMenu without asking about one.
std::unique_ptr<TMenuItem> NewSubMenu(std::string name, std::uint16_t helpCtx,
                                      std::unique_ptr<TMenu> subMenu,
                                      std::unique_ptr<TMenuItem> next) {
  auto p = std::make_unique<TMenuItem>();
  p->Name = std::move(name);
  p->HelpCtx = helpCtx;
  p->SubMenu = std::move(subMenu);
  p->Next = std::move(next);
  return p;
}

std::unique_ptr<TMenu> NewMenu(std::unique_ptr<TMenuItem> items) {
  auto m = std::make_unique<TMenu>();
  m->Items = std::move(items);
  // Default only points into the list that Items owns, and is null for an empty menu.
  m->Default = m->Items.get();
  return m;
}

// The caller's own items follow Exit. The letter between tildes picks an entry and FindItem takes
// the first match, so added items need letters not used here.
std::unique_ptr<TMenuItem> StdFileMenuItems(std::unique_ptr<TMenuItem> next) {
  return NewItem(
      "~N~ew", "", kbNoKey, cmNew, hcNew,
      NewItem(
          "~O~pen...", "F3", kbF3, cmOpen, hcOpen,
          NewItem("~S~ave", "F2", kbF2, cmSave, hcSave,
                  NewItem("S~a~ve as...", "", kbNoKey, cmSaveAs, hcSaveAs,
                          NewItem("Save a~l~l", "", kbNoKey, cmSaveAll, hcSaveAll,
                                  NewLine(NewItem(
                                      "~C~hange dir...", "", kbNoKey, cmChangeDir, hcChangeDir,
                                      NewItem("~D~OS shell", "", kbNoKey, cmDosShell, hcDosShell,
                                              NewItem("E~x~it", "Alt+X", kbAltX, cmQuit, hcExit,
                                                      std::move(next))))))))));
}

// Undo answers to kbAltBack although its Param, the key text shown in the box, is empty.
std::unique_ptr<TMenuItem> StdEditMenuItems(std::unique_ptr<TMenuItem> next) {
  return NewItem(
      "~U~ndo", "", kbAltBack, cmUndo, hcUndo,
      NewLine(NewItem("Cu~t~", "Shift+Del", kbShiftDel, cmCut, hcCut,
                      NewItem("~C~opy", "Ctrl+Ins", kbCtrlIns, cmCopy, hcCopy,
                              NewItem("~P~aste", "Shift+Ins", kbShiftIns, cmPaste, hcPaste,
                                      NewItem("C~l~ear", "Ctrl+Del", kbCtrlDel, cmClear, hcClear,
                                              std::move(next)))))));
}

std::unique_ptr<TMenuItem> StdWindowMenuItems(std::unique_ptr<TMenuItem> next) {
  return NewItem(
      "~T~ile", "", kbNoKey, cmTile, hcTile,
      NewItem(
          "C~a~scade", "", kbNoKey, cmCascade, hcCascade,
          NewItem("Cl~o~se all", "", kbNoKey, cmCloseAll, hcCloseAll,
                  NewLine(NewItem(
                      "~S~ize/Move", "Ctrl+F5", kbCtrlF5, cmResize, hcResize,
                      NewItem("~Z~oom", "F5", kbF5, cmZoom, hcZoom,
                              NewItem("~N~ext", "F6", kbF6, cmNext, hcNext,
                                      NewItem("~P~revious", "Shift+F6", kbShiftF6, cmPrev, hcPrev,
                                              NewItem("~C~lose", "Alt+F3", kbAltF3, cmClose,
                                                      hcClose, std::move(next))))))))));
}

// ---- TMenuView ----

TMenuView::TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parentMenu)
    : TView(bounds), ParentMenu(parentMenu), Menu(menu) {
  EventMask |= evBroadcast;
}

const TPalette* TMenuView::GetPalette() const {
  return &palettes::MenuView;
}

// A submenu entry is enabled even if all the commands inside it are disabled; only its own
// Disabled flag greys it.
bool TMenuView::itemEnabled(const TMenuItem* item) const {
  if (!item || item->IsLine() || item->Disabled) return false;
  return item->SubMenu || CommandEnabled(item->Command);
}

// With an entry highlighted the help context is that entry's, which is how the status line can
// follow the highlight.
std::uint16_t TMenuView::GetHelpCtx() {
  if (Current && !Current->IsLine()) return Current->HelpCtx;
  return HelpCtx;
}

TRect TMenuView::GetItemRect(TMenuItem*) {
  return TRect();
}

std::unique_ptr<TMenuView> TMenuView::NewSubView(const TRect& bounds, TMenu* menu,
                                                 TMenuView* parentMenu) {
  return std::make_unique<TMenuBox>(bounds, menu, parentMenu);
}

TMenuItem* TMenuView::itemAt(TPoint local) {
  if (!Menu) return nullptr;
  for (TMenuItem* p = Menu->Items.get(); p; p = p->Next.get())
    if (!p->IsLine() && GetItemRect(p).Contains(local)) return p;
  return nullptr;
}

// Steps in direction dir, going round at the ends and skipping dividers but not disabled entries.
// A Current that is not in the list counts as the first. At most n steps are tried, so a menu made
// of dividers alone leaves Current unchanged.
void TMenuView::nextItem(int dir) {
  if (!Menu || !Menu->Items) return;
  std::vector<TMenuItem*> items;
  for (TMenuItem* p = Menu->Items.get(); p; p = p->Next.get()) items.push_back(p);
  int n = static_cast<int>(items.size());
  int i = 0;
  for (int k = 0; k < n; ++k)
    if (items[static_cast<std::size_t>(k)] == Current) i = k;
  for (int k = 0; k < n; ++k) {
    // % keeps the sign of its left side in C++, hence the added n: with n 5, a step back from 0
    // gives -1, then 4.
    i = ((i + dir) % n + n) % n;
    if (!items[static_cast<std::size_t>(i)]->IsLine()) {
      Current = items[static_cast<std::size_t>(i)];
      return;
    }
  }
}

// A zero ch means the key had no letter, and finds nothing.
TMenuItem* TMenuView::FindItem(char ch) {
  ch = UpCase(ch);
  if (!Menu || !ch) return nullptr;
  for (TMenuItem* p = Menu->Items.get(); p; p = p->Next.get())
    if (!p->IsLine() && HotKey(p->Name) == ch) return p;
  return nullptr;
}

namespace {
// Searches depth first and returns the first match whether enabled or not; the callers test that.
// An entry with a submenu is searched through but never returned itself.
TMenuItem* FindHotKeyIn(TMenu* menu, TKeyCode key) {
  if (!menu) return nullptr;
  for (TMenuItem* p = menu->Items.get(); p; p = p->Next.get()) {
    if (p->IsLine()) continue;
    if (p->SubMenu) {
      if (TMenuItem* q = FindHotKeyIn(p->SubMenu.get(), key)) return q;
    } else if (p->KeyCode != kbNoKey && p->KeyCode == key) {
      return p;
    }
  }
  return nullptr;
}
} // namespace

TMenuItem* TMenuView::FindHotKey(TKeyCode keyCode) {
  return FindHotKeyIn(Menu, keyCode);
}

// Starts at the parent, so this level's own area does not count.
bool TMenuView::mouseInOwnerChain(TPoint where) {
  for (TMenuView* p = ParentMenu; p; p = p->ParentMenu)
    if (p->MouseInView(where)) return true;
  return false;
}

TMenuView* TMenuView::topMenu() {
  TMenuView* top = this;
  while (top->ParentMenu) top = top->ParentMenu;
  return top;
}

// A nonzero command reaches the parent as the result of ExecView. A zero one looks there like a
// plain Esc, so the mark in navigate_ is what makes the parent close as well.
TMenuView::TMenuStep TMenuView::closeAll(std::uint16_t command) {
  result_ = command;
  if (ParentMenu) ParentMenu->navigate_ = TMenuNav::CloseAll;
  return TMenuStep::Close;
}

// Needs a ParentMenu. The event is queued before this level closes, and the parent's loop then
// reads it as its own.
TMenuView::TMenuStep TMenuView::replayInParent(const TEvent& e) {
  PutEvent(e);
  ParentMenu->navigate_ = TMenuNav::Replay;
  return TMenuStep::Close;
}

// The modal loop of one menu level. A box hands control back to the level that opened it
// through that level's navigate_; an event meant for a level above is put back into the queue
// for that level's loop.
std::uint16_t TMenuView::Execute() {
  // The bar is one object executed many times, so what the last run left behind is reset.
  result_ = 0;
  justClosed_ = nullptr;
  // runBar sets Current beforehand to start on a given entry; a new box starts on its menu's
  // Default.
  if (!Current && Menu) Current = Menu->Default ? Menu->Default : Menu->Items.get();
  if (Current && Current->IsLine()) nextItem(1);
  for (TMenuStep step = TMenuStep::GoOn; step == TMenuStep::GoOn;) {
    DrawView();
    // The handlers only ask for a box by setting autoOpen_; it is opened here, after the new
    // highlight has been drawn. The flag is cleared first, or the box would open again as soon as
    // it closed.
    if (autoOpen_ && Current && Current->SubMenu && itemEnabled(Current)) {
      autoOpen_ = false;
      step = runSubMenu();
      continue;
    }
    TEvent e;
    GetEvent(e);
    // A press on the entry whose box the previous event closed closes it for good.
    TMenuItem* reopened = std::exchange(justClosed_, nullptr);
    if (e.What & (evMouseDown | evMouseMove | evMouseUp)) {
      step = handleMouse(e, reopened);
    } else if (e.What == evKeyDown) {
      step = handleKey(e);
    } else if (e.What == evCommand) {
      // F1 is the application's GetEvent's business (help on the highlighted entry), done by
      // the time the command gets here: the menu stays open. Any other command from the
      // status line closes the menu and is handled after it.
      if (e.Message.Command == cmMenu || e.Message.Command == cmHelp) continue;
      // The menu closes with a zero result, since the queued event already carries the command.
      PutEvent(e);
      step = closeAll(0);
    }
  }
  // The bar stays on the screen after its loop, so its highlight has to be taken off.
  if (bar_) {
    Current = nullptr;
    DrawView();
  }
  return result_;
}

TMenuView::TMenuStep TMenuView::runSubMenu() {
  // The box hangs below an entry of the bar and to the right of an entry of a box. The corner is
  // turned into the owner's coordinates because the owner is what the box is placed in.
  TRect r = GetItemRect(Current);
  TPoint origin =
      Owner ? Owner->MakeLocal(MakeGlobal(bar_ ? TPoint{r.a.x, r.b.y} : TPoint{r.b.x, r.a.y}))
            : TPoint{0, 0};
  TRect bounds =
      TMenuBox::BoundsFor(Current->SubMenu.get(), origin.x, origin.y, Owner ? Owner->Size : Size);
  auto box = NewSubView(bounds, Current->SubMenu.get(), this);
  // Reset before the box runs, since the box writes its request here during ExecView.
  navigate_ = TMenuNav::Stay;
  std::uint16_t cmd = Owner ? Owner->ExecView(box.get()) : 0;
  box.reset();
  DrawView();
  // A command closes this level too, and so passes up through every open one.
  if (cmd) {
    result_ = cmd;
    return TMenuStep::Close;
  }
  const TMenuNav nav = std::exchange(navigate_, TMenuNav::Stay);
  switch (nav) {
  case TMenuNav::CloseAll:
    return closeAll(0);
  case TMenuNav::Replay:
    // Remembered for the next event alone, so that a press on this same entry closes its box
    // rather than opening it again.
    justClosed_ = Current;
    break;
  case TMenuNav::Prev:
  case TMenuNav::Next:
    // Only the bar moves on to a neighbour. When the parent is itself a box, Left or Right has
    // closed the inner box and the highlight stays where it was.
    if (bar_) {
      nextItem(nav == TMenuNav::Prev ? -1 : 1);
      autoOpen_ = true;
    }
    break;
  case TMenuNav::Stay:
    break;
  }
  return TMenuStep::GoOn;
}

// A menu is worked with the left button alone: the press of another button (or of two), a
// drag with another held and another's release select, run, open and close nothing.
bool TMenuView::LeftButtonEvent(const TEvent& e) {
  switch (e.What) {
  case evMouseDown:
    return e.Mouse.Buttons == mbLeftButton;
  case evMouseUp:
    return e.Mouse.Released == mbLeftButton;
  // A move with no button held passes as well, but handleMouse then finds pressed false and leaves
  // the highlight alone.
  default:
    return e.Mouse.Buttons == 0 || e.Mouse.Buttons == mbLeftButton;
  }
}

TMenuView::TMenuStep TMenuView::handleMouse(const TEvent& e, TMenuItem* reopened) {
  if (!LeftButtonEvent(e)) return TMenuStep::GoOn;
  const bool pressed = e.What == evMouseDown || e.Mouse.Buttons != 0;
  if (MouseInView(e.Mouse.Where)) {
    TMenuItem* item = itemAt(MakeLocal(e.Mouse.Where));
    if (e.What == evMouseDown && item && item == reopened) {
      // The open bar entry pressed again: the menu closes. In a box the entry stays
      // highlighted, its box closed.
      return bar_ ? TMenuStep::Close : TMenuStep::GoOn;
    }
    // A command runs on release, not on press, so the user can press, drag to another entry and
    // let go there. Release over a submenu entry leaves its box open.
    if (e.What == evMouseUp) {
      if (item && !item->SubMenu && itemEnabled(item)) return closeAll(item->Command);
    } else if (pressed && item && (item != Current || e.What == evMouseDown)) {
      // Reached on a press, or when a drag comes to a different entry; movement within the same
      // entry must not ask for its box again.
      Current = item;
      if (item->SubMenu) autoOpen_ = true;
      if (bar_ && e.What == evMouseDown) escClosesAll_ = true;
    }
    return TMenuStep::GoOn;
  }
  if (ParentMenu && mouseInOwnerChain(e.Mouse.Where)) {
    // Over a level above: a press, or a drag onto another of its entries, is that level's.
    bool changed = false;
    for (TMenuView* p = ParentMenu; p; p = p->ParentMenu)
      if (p->MouseInView(e.Mouse.Where)) {
        TMenuItem* it = p->itemAt(p->MakeLocal(e.Mouse.Where));
        // Over a divider or a gap there is no entry, so nothing counts as changed.
        changed = it && it != p->Current;
        break;
      }
    // A drag that stays on the entry this box came from is ignored; replaying it would close the
    // box at the first movement.
    if (e.What == evMouseDown || (pressed && e.What == evMouseMove && changed))
      return replayInParent(e);
    return TMenuStep::GoOn;
  }
  // A press outside every level closes the menu.
  return e.What == evMouseDown ? closeAll(0) : TMenuStep::GoOn;
}

TMenuView::TMenuStep TMenuView::handleKey(const TEvent& e) {
  const TKeyCode k = e.KeyDown.KeyCode;
  if (k == kbEsc) {
    // A box goes back to its parent, which stays open; the bar closes. A pull-down the bar
    // opened straight away closes the bar with it.
    if (ParentMenu && ParentMenu->bar_ && ParentMenu->escClosesAll_)
      ParentMenu->navigate_ = TMenuNav::CloseAll;
    return TMenuStep::Close;
  }
  // moveKey reports whether it took the key and hands back the step to return.
  if (TMenuStep step; moveKey(k, step)) return step;
  if (k == kbEnter) return openOrChoose(Current);
  return letterKey(e);
}

// The bar is walked with Left and Right, a box with Up and Down. A false result leaves the key to
// Enter and the letters.
bool TMenuView::moveKey(TKeyCode k, TMenuStep& step) {
  step = TMenuStep::GoOn;
  if ((bar_ && (k == kbLeft || k == kbRight)) || (!bar_ && (k == kbUp || k == kbDown))) {
    nextItem((k == kbLeft || k == kbUp) ? -1 : 1);
    return true;
  }
  // Execute opens the box on its next round, provided the current entry has one that is enabled.
  if (bar_ && k == kbDown) {
    autoOpen_ = true;
    return true;
  }
  if (!bar_ && (k == kbLeft || k == kbRight)) {
    // A box goes over to the next pull-down of the bar above it.
    if (!ParentMenu) return true;
    ParentMenu->navigate_ = k == kbLeft ? TMenuNav::Prev : TMenuNav::Next;
    step = TMenuStep::Close;
    return true;
  }
  if (!bar_ && k == kbHome) {
    Current = Menu->Items.get();
    if (Current && Current->IsLine()) nextItem(1);
    return true;
  }
  if (!bar_ && k == kbEnd) {
    Current = Menu->Items ? Menu->Items->Last() : nullptr;
    if (Current && Current->IsLine()) nextItem(-1);
    return true;
  }
  return false;
}

// A null or disabled item does nothing and the menu stays open. For a submenu, Execute makes the
// test before opening it.
TMenuView::TMenuStep TMenuView::openOrChoose(TMenuItem* item) {
  if (item && item->SubMenu)
    autoOpen_ = true;
  else if (itemEnabled(item))
    return closeAll(item->Command);
  return TMenuStep::GoOn;
}

TMenuView::TMenuStep TMenuView::letterKey(const TEvent& e) {
  const TKeyCode k = e.KeyDown.KeyCode;
  // Alt+letter goes to the bar; a plain letter picks an entry of this level.
  const char alt = GetAltChar(k);
  // The bar's loop finds the letter again in the replayed event. If the top level has no such
  // letter, it is tried among the entries of this one.
  if (alt && ParentMenu && topMenu()->FindItem(alt)) return replayInParent(e);
  const char ch = alt ? alt : static_cast<char>(e.KeyDown.CharCode());
  if (TMenuItem* item = FindItem(ch)) {
    Current = item;
    if (bar_ && alt) escClosesAll_ = true;
    return openOrChoose(item);
  }
  // An item's hot key ends the menu with that command.
  if (TMenuItem* hot = topMenu()->FindHotKey(k); hot && itemEnabled(hot))
    return closeAll(hot->Command);
  // Any other key is swallowed, so nothing typed reaches the views behind an open menu.
  return TMenuStep::GoOn;
}

// Without an item the first entry is highlighted and no box opens, as for F10. With direct set,
// Esc in the pull-down closes the bar as well instead of going back to it.
void TMenuView::runBar(TMenuItem* item, bool direct) {
  Current = item ? item : Menu->Items.get();
  autoOpen_ = item && item->SubMenu;
  escClosesAll_ = direct;
  std::uint16_t cmd = Owner ? Owner->ExecView(this) : 0;
  // The command is queued rather than handled here, so it is dealt with after the modal loop has
  // ended.
  if (cmd && CommandEnabled(cmd)) {
    TEvent c;
    c.What = evCommand;
    c.Message.Command = cmd;
    PutEvent(c);
  }
}

// Serves the menu while it is not running; inside the modal loop Execute reads the events itself.
void TMenuView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!Menu) return;
  switch (event.What) {
  case evMouseDown:
    if (bar_ && LeftButtonEvent(event)) {
      // The press itself picks the entry.
      TMenuItem* item = itemAt(MakeLocal(event.Mouse.Where));
      // The position has been read by now, so the event can be cleared. A press between entries is
      // used up without opening anything.
      ClearEvent(event);
      if (item) runBar(item, true);
    }
    break;
  case evKeyDown: {
    TKeyCode k = event.KeyDown.KeyCode;
    if (bar_ && k == kbF10) {
      ClearEvent(event);
      runBar(nullptr, false);
      return;
    }
    if (TMenuItem* item = bar_ ? FindItem(GetAltChar(k)) : nullptr) {
      ClearEvent(event);
      runBar(item, true);
      return;
    }
    // FindHotKey returns neither dividers nor submenu entries, so these two tests are enough. A
    // greyed entry leaves the key to other views.
    if (TMenuItem* hot = FindHotKey(k); hot && CommandEnabled(hot->Command) && !hot->Disabled) {
      event.What = evCommand;
      event.Message.Command = hot->Command;
      event.Message.InfoPtr = nullptr;
      // Queued before ClearEvent, which would otherwise wipe the command just written into the
      // same event.
      PutEvent(event);
      ClearEvent(event);
    }
    break;
  }
  case evCommand:
    if (bar_ && event.Message.Command == cmMenu) {
      ClearEvent(event);
      runBar(nullptr, false);
    }
    break;
  case evBroadcast:
    // Commands were enabled or disabled, which changes the colours of the entries.
    if (event.Message.Command == cmCommandSetChanged) DrawView();
    break;
  default:
    break;
  }
}

// ---- TMenuBar ----

TMenuBar::TMenuBar(const TRect& bounds, std::unique_ptr<TMenu> menu)
    : TMenuView(bounds, menu.get(), nullptr), OwnedMenu(std::move(menu)) {
  bar_ = true;
  GrowMode = gfGrowHiX;
  // Lets the bar see keys before the focused view, so hot keys and Alt letters work wherever the
  // focus is.
  Options |= ofPreProcess;
}

// Each entry is its name plus a blank on either side, without the tildes, starting at column 1.
// "~F~ile" takes columns 1 to 6, and the entry after it starts at 7.
TRect TMenuBar::GetItemRect(TMenuItem* item) {
  int x = 1;
  for (TMenuItem* p = Menu ? Menu->Items.get() : nullptr; p; p = p->Next.get()) {
    if (p->IsLine()) continue;
    int w = CStrLen(p->Name) + 2;
    if (p == item) return TRect(x, 0, x + w, 1);
    x += w;
  }
  return TRect();
}

void TMenuBar::Draw() {
  // Each pair holds two colours: the low byte for plain text, the high byte for the letter between
  // tildes. The casts to one byte below keep the low one.
  TAttrPair normal = GetColor(0x0301), disabled = GetColor(0x0202), selNormal = GetColor(0x0604),
            selDisabled = GetColor(0x0505);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(normal), Size.x);
  // Execute clears Current when the bar ends, and the highlight goes with it.
  bool active = TheTopView == this || (Current != nullptr);
  for (TMenuItem* p = Menu ? Menu->Items.get() : nullptr; p; p = p->Next.get()) {
    if (p->IsLine()) continue;
    TRect r = GetItemRect(p);
    bool enabled = itemEnabled(p);
    TAttrPair c = (active && p == Current) ? (enabled ? selNormal : selDisabled)
                                           : (enabled ? normal : disabled);
    b.MoveChar(r.a.x, ' ', static_cast<std::uint8_t>(c), r.b.x - r.a.x);
    b.MoveCStr(r.a.x + 1, p->Name, c);
  }
  WriteLine(0, 0, Size.x, 1, b);
}

// ---- TMenuBox ----

TMenuBox::TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parentMenu)
    : TMenuView(bounds, menu, parentMenu) {
  State |= sfShadow;
  Options |= ofPreProcess;
}

// Finds the size from the entries: two rows for the frame and one per entry, dividers included,
// and at least ten columns. "~O~pen..." with "F3" needs 7 + 6 + 2 + 2 = 17.
TRect TMenuBox::BoundsFor(TMenu* menu, int x, int y, TPoint ownerSize) {
  int w = 10, h = 2;
  for (TMenuItem* p = menu ? menu->Items.get() : nullptr; p; p = p->Next.get()) {
    int l = p->IsLine() ? 0 : CStrLen(p->Name) + 6;
    if (!p->Param.empty()) l += CStrLen(p->Param) + 2;
    w = std::max(w, l);
    ++h;
  }
  // A box that would stick out is moved back, not cut: 17 columns wide at x 70 in an owner of 80,
  // it starts at 63. One larger than its owner starts at 0.
  if (x + w > ownerSize.x) x = std::max(0, ownerSize.x - w);
  if (y + h > ownerSize.y) y = std::max(0, ownerSize.y - h);
  return TRect(x, y, x + w, y + h);
}

// Row 0 is the frame. Dividers take a row too, so y advances for them, in step with Draw.
TRect TMenuBox::GetItemRect(TMenuItem* item) {
  int y = 1;
  for (TMenuItem* p = Menu ? Menu->Items.get() : nullptr; p; p = p->Next.get(), ++y)
    if (p == item) return TRect(2, y, Size.x - 2, y + 1);
  return TRect();
}

void TMenuBox::Draw() {
  TAttrPair normal = GetColor(0x0301), disabled = GetColor(0x0202), selNormal = GetColor(0x0604),
            selDisabled = GetColor(0x0505);
  std::uint8_t frame = static_cast<std::uint8_t>(normal);
  TDrawBuffer b;
  b.MoveChar(0, cp437::HLine, frame, Size.x);
  b.PutChar(0, cp437::TopLeft);
  b.PutChar(Size.x - 1, cp437::TopRight);
  WriteLine(0, 0, Size.x, 1, b);
  int y = 1;
  // Stops short of the last row, which belongs to the lower frame, even if the box has fewer rows
  // than entries.
  for (TMenuItem* p = Menu ? Menu->Items.get() : nullptr; p && y < Size.y - 1;
       p = p->Next.get(), ++y) {
    TDrawBuffer l;
    if (p->IsLine()) {
      l.MoveChar(0, cp437::HLine, frame, Size.x);
      l.PutChar(0, cp437::TeeLeft);
      l.PutChar(Size.x - 1, cp437::TeeRight);
    } else {
      bool enabled = itemEnabled(p);
      TAttrPair c =
          p == Current ? (enabled ? selNormal : selDisabled) : (enabled ? normal : disabled);
      l.MoveChar(0, ' ', frame, Size.x);
      l.PutChar(0, cp437::VLine);
      l.PutChar(Size.x - 1, cp437::VLine);
      l.MoveChar(1, ' ', static_cast<std::uint8_t>(c), Size.x - 2);
      l.MoveCStr(3, p->Name, c);
      // The arrow takes the place of the key text. A key text ends three columns before the right
      // edge: in a box 17 wide, "F3" stands in columns 12 and 13.
      if (p->SubMenu)
        l.MoveChar(Size.x - 4, cp437::ArrowRight, static_cast<std::uint8_t>(c), 1);
      else if (!p->Param.empty())
        l.MoveCStr(Size.x - 3 - CStrLen(p->Param), p->Param, c);
    }
    WriteLine(0, y, Size.x, 1, l);
  }
  TDrawBuffer e;
  e.MoveChar(0, cp437::HLine, frame, Size.x);
  e.PutChar(0, cp437::BotLeft);
  e.PutChar(Size.x - 1, cp437::BotRight);
  WriteLine(0, Size.y - 1, Size.x, 1, e);
}

// The base class gets the raw pointer before OwnedMenu takes the tree over, because bases are
// initialised before members. With no parent, Left and Right have no effect in a popup.
TMenuPopup::TMenuPopup(const TRect& bounds, std::unique_ptr<TMenu> menu)
    : TMenuBox(bounds, menu.get(), nullptr), OwnedMenu(std::move(menu)) {}

// ---- Status line ----

std::unique_ptr<TStatusDef> NewStatusDef(std::uint16_t min, std::uint16_t max,
                                         std::unique_ptr<TStatusItem> items,
                                         std::unique_ptr<TStatusDef> next) {
  auto d = std::make_unique<TStatusDef>();
  // Both ends of the range count, and FindItems takes the first definition that fits, so a narrow
  // range has to come before a wide one that covers it.
  d->Min = min;
  d->Max = max;
  d->Items = std::move(items);
  d->Next = std::move(next);
  return d;
}

// An empty text makes a key that works without being shown: Draw and itemAt skip it, while the key
// search in HandleEvent does not.
std::unique_ptr<TStatusItem> NewStatusKey(std::string text, TKeyCode keyCode, std::uint16_t command,
                                          std::unique_ptr<TStatusItem> next) {
  auto i = std::make_unique<TStatusItem>();
  i->Text = std::move(text);
  i->KeyCode = keyCode;
  i->Command = command;
  i->Next = std::move(next);
  return i;
}

TStatusLine::TStatusLine(const TRect& bounds, std::unique_ptr<TStatusDef> defs)
    : TView(bounds), Defs(std::move(defs)) {
  Options |= ofPreProcess;
  EventMask |= evBroadcast;
  GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  // Chosen here as well as in Update, which looks for items only when the help context changes.
  FindItems();
}

const TPalette* TStatusLine::GetPalette() const {
  return &palettes::StatusLine;
}

// Items points into the list Defs owns. When no range fits it stays null, and the line shows no
// keys.
void TStatusLine::FindItems() {
  Items = nullptr;
  for (TStatusDef* d = Defs.get(); d; d = d->Next.get())
    if (HelpCtx >= d->Min && HelpCtx <= d->Max) {
      Items = d->Items.get();
      return;
    }
}

std::string TStatusLine::Hint(std::uint16_t) {
  return {};
}

// The widths must be worked out as in Draw, text plus two blanks with empty texts skipped, or a
// click would hit the wrong item.
TStatusItem* TStatusLine::itemAt(int x) {
  int pos = 0;
  for (TStatusItem* p = Items; p; p = p->Next.get()) {
    if (p->Text.empty()) continue;
    int w = CStrLen(p->Text) + 2;
    if (x >= pos && x < pos + w) return p;
    pos += w;
  }
  return nullptr;
}

void TStatusLine::Draw() {
  TAttrPair normal = GetColor(0x0301), disabled = GetColor(0x0202), selNormal = GetColor(0x0604),
            selDisabled = GetColor(0x0505);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(normal), Size.x);
  int pos = 0;
  for (TStatusItem* p = Items; p; p = p->Next.get()) {
    if (p->Text.empty()) continue;
    int w = CStrLen(p->Text) + 2;
    // An item that does not fit whole is left out, and so are those after it.
    if (pos + w > Size.x) break;
    bool enabled = CommandEnabled(p->Command);
    TAttrPair c =
        p == pressed_ ? (enabled ? selNormal : selDisabled) : (enabled ? normal : disabled);
    b.MoveChar(pos, ' ', static_cast<std::uint8_t>(c), w);
    b.MoveCStr(pos + 1, p->Text, c);
    pos += w;
  }
  // The hint fills what is left: with the items ending at 60 in a line of 80, the bar stands at 60
  // and up to 18 characters follow from 62.
  if (pos < Size.x - 2) {
    std::string hint = Hint(HelpCtx);
    if (!hint.empty()) {
      b.MoveChar(pos, cp437::VLine, static_cast<std::uint8_t>(normal), 1);
      b.MoveStr(pos + 2, hint.substr(0, static_cast<std::size_t>(std::max(0, Size.x - pos - 2))),
                static_cast<std::uint8_t>(normal));
    }
  }
  WriteLine(0, 0, Size.x, 1, b);
}

void TStatusLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.What) {
  case evMouseDown: {
    TStatusItem* hit = nullptr;
    // Follows the mouse until the button is released, with the item under it highlighted. Letting
    // go outside the items leaves hit null, so no command is sent.
    do {
      TPoint m = MakeLocal(event.Mouse.Where);
      hit = GetExtent().Contains(m) ? itemAt(m.x) : nullptr;
      if (hit != pressed_) {
        pressed_ = hit;
        DrawView();
      }
    } while (MouseEvent(event, evMouseMove));
    pressed_ = nullptr;
    DrawView();
    if (hit && CommandEnabled(hit->Command)) {
      // The event is reused to carry the command; a copy must be queued before ClearEvent empties
      // it.
      event.What = evCommand;
      event.Message.Command = hit->Command;
      event.Message.InfoPtr = nullptr;
      PutEvent(event);
    }
    ClearEvent(event);
    break;
  }
  case evKeyDown:
    // Unlike a click, a key is turned into its command in place, so the same event goes on to the
    // other views as evCommand. The first item with the key decides.
    for (TStatusItem* p = Items; p; p = p->Next.get())
      if (p->KeyCode != kbNoKey && event.KeyDown.KeyCode == p->KeyCode) {
        // A greyed key is no command: it goes on as the key it is, for whoever wants it.
        if (CommandEnabled(p->Command)) {
          event.What = evCommand;
          event.Message.Command = p->Command;
          event.Message.InfoPtr = nullptr;
        }
        return;
      }
    break;
  case evBroadcast:
    if (event.Message.Command == cmCommandSetChanged) DrawView();
    break;
  default:
    break;
  }
}

// Has to be called again and again to follow the top view. Nothing is searched or drawn while the
// help context stays the same.
void TStatusLine::Update() {
  TView* p = TopView();
  std::uint16_t h = p ? p->GetHelpCtx() : static_cast<std::uint16_t>(hcNoContext);
  if (h != HelpCtx) {
    HelpCtx = h;
    FindItems();
    DrawView();
  }
}

} // namespace platform
