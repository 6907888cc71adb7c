#pragma once
// Menus (bar, boxes, pop-ups) and the status line, built from plain owning structures.

#include <memory>
#include <string>

#include "platform/views/Views.h"

namespace platform {

struct TMenu;

// One entry of a menu. An entry with an empty Name is a separator line; one with a SubMenu opens
// that menu. Name and Param may hold ~hot~ letters; Param is the key text shown at the right.
struct TMenuItem {
  std::string Name;
  std::uint16_t Command = 0;
  bool Disabled = false;
  TKeyCode KeyCode = kbNoKey;
  std::uint16_t HelpCtx = hcNoContext;
  std::string Param;
  std::unique_ptr<TMenu> SubMenu;
  std::unique_ptr<TMenuItem> Next;
  bool IsLine() const { return Name.empty(); }
  // The last entry of the chain that starts here.
  TMenuItem* Last();
};

struct TMenu {
  std::unique_ptr<TMenuItem> Items;
  TMenuItem* Default = nullptr;
};

std::unique_ptr<TMenuItem> NewItem(std::string name, std::string param, TKeyCode keyCode,
                                   std::uint16_t command, std::uint16_t helpCtx,
                                   std::unique_ptr<TMenuItem> next = nullptr);
std::unique_ptr<TMenuItem> NewLine(std::unique_ptr<TMenuItem> next = nullptr);
std::unique_ptr<TMenuItem> NewSubMenu(std::string name, std::uint16_t helpCtx,
                                      std::unique_ptr<TMenu> subMenu,
                                      std::unique_ptr<TMenuItem> next = nullptr);
std::unique_ptr<TMenu> NewMenu(std::unique_ptr<TMenuItem> items);

// The standard File, Edit and Window entries, followed by next.
std::unique_ptr<TMenuItem> StdFileMenuItems(std::unique_ptr<TMenuItem> next = nullptr);
std::unique_ptr<TMenuItem> StdEditMenuItems(std::unique_ptr<TMenuItem> next = nullptr);
std::unique_ptr<TMenuItem> StdWindowMenuItems(std::unique_ptr<TMenuItem> next = nullptr);

class TMenuView : public TView {
public:
  TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parentMenu);
  TMenuView* ParentMenu;
  TMenu* Menu;
  TMenuItem* Current = nullptr;

  std::uint16_t Execute() override;
  std::uint16_t GetHelpCtx() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // The item whose hot key is keyCode, searched through every submenu; null when none.
  TMenuItem* FindHotKey(TKeyCode keyCode);
  TMenuItem* FindItem(char ch);
  virtual TRect GetItemRect(TMenuItem* item);
  virtual std::unique_ptr<TMenuView> NewSubView(const TRect& bounds, TMenu* menu,
                                                TMenuView* parentMenu);
  bool IsBar() const { return Size.y == 1 && !ParentMenu && bar_; }

protected:
  // Whether a mouse event is the left button's, the only one that works a menu.
  static bool LeftButtonEvent(const TEvent& e);
  // What a submenu that closed asks of the menu that opened it.
  enum class TMenuNav : std::uint8_t {
    Stay,     // nothing more: this level goes on with the entry highlighted (Esc in a box)
    Prev,     // open the entry of the bar before this one
    Next,     // open the entry of the bar after this one
    CloseAll, // every level closes (a command was chosen, a press outside, Esc when direct)
    Replay,   // an event for this level (a press, an Alt+letter) is in the queue: take it
  };
  // How a loop step ends: the menu goes on or this level closes.
  enum class TMenuStep : std::uint8_t { GoOn, Close };

  bool bar_ = false;
  bool autoOpen_ = false; // open the current entry's submenu right away
  // The bar was opened straight on a pull-down (Alt+letter, a press): one Esc in that pull-down
  // closes the bar too. After F10 the bar stays, and a further Esc leaves it.
  bool escClosesAll_ = false;
  TMenuNav navigate_ = TMenuNav::Stay; // set by a submenu as it closes
  std::uint16_t result_ = 0;           // the command this level ends with
  TMenuItem* justClosed_ = nullptr;    // the entry whose box a press just closed
  bool itemEnabled(const TMenuItem* item) const;
  TMenuItem* itemAt(TPoint local);
  void nextItem(int dir);
  bool mouseInOwnerChain(TPoint where);
  TMenuView* topMenu();
  // Runs the current entry's submenu; Close when this level closes with it.
  TMenuStep runSubMenu();
  TMenuStep handleKey(const TEvent& e);
  // The arrows, Home and End (false for any other key), with the step they end in.
  bool moveKey(TKeyCode k, TMenuStep& step);
  // Opens an entry's submenu, or ends the menu with its command when it is enabled.
  TMenuStep openOrChoose(TMenuItem* item);
  // A letter, an Alt+letter or an entry's hot key.
  TMenuStep letterKey(const TEvent& e);
  TMenuStep handleMouse(const TEvent& e, TMenuItem* reopened);
  // Ends this level with a command (0: none) and every level above it.
  TMenuStep closeAll(std::uint16_t command);
  // Ends this level and hands the event to the level above, whose loop takes it again.
  TMenuStep replayInParent(const TEvent& e);
  // Opens the bar's modal loop on an entry (null: the first) and queues the command it ends with.
  void runBar(TMenuItem* item, bool direct);
  friend class TMenuBar;
};

class TMenuBar : public TMenuView {
public:
  TMenuBar(const TRect& bounds, std::unique_ptr<TMenu> menu);
  void Draw() override;
  TRect GetItemRect(TMenuItem* item) override;
  std::unique_ptr<TMenu> OwnedMenu;
};

class TMenuBox : public TMenuView {
public:
  TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parentMenu);
  void Draw() override;
  TRect GetItemRect(TMenuItem* item) override;
  // The bounds a box for menu takes when it opens at (x, y) inside an owner of the given size.
  static TRect BoundsFor(TMenu* menu, int x, int y, TPoint ownerSize);
};

// A menu box that opens at a point (a context menu); Execute it with ExecView.
class TMenuPopup : public TMenuBox {
public:
  TMenuPopup(const TRect& bounds, std::unique_ptr<TMenu> menu);
  std::unique_ptr<TMenu> OwnedMenu;
};

// ---- Status line ----

struct TStatusItem {
  std::string Text; // empty: a hidden key
  TKeyCode KeyCode = kbNoKey;
  std::uint16_t Command = 0;
  std::unique_ptr<TStatusItem> Next;
};

struct TStatusDef {
  std::uint16_t Min = 0, Max = 0xFFFF;
  std::unique_ptr<TStatusItem> Items;
  std::unique_ptr<TStatusDef> Next;
};

std::unique_ptr<TStatusDef> NewStatusDef(std::uint16_t min, std::uint16_t max,
                                         std::unique_ptr<TStatusItem> items,
                                         std::unique_ptr<TStatusDef> next = nullptr);
std::unique_ptr<TStatusItem> NewStatusKey(std::string text, TKeyCode keyCode, std::uint16_t command,
                                          std::unique_ptr<TStatusItem> next = nullptr);

class TStatusLine : public TView {
public:
  TStatusLine(const TRect& bounds, std::unique_ptr<TStatusDef> defs);
  std::unique_ptr<TStatusDef> Defs;
  TStatusItem* Items = nullptr; // the keys of the definition in force

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // The text shown after the keys for a help context; empty by default.
  virtual std::string Hint(std::uint16_t helpCtx);
  // Follows the help context of the view in focus (called when the application is idle).
  void Update();

private:
  void FindItems();
  TStatusItem* itemAt(int x);
  TStatusItem* pressed_ = nullptr;
};

} // namespace platform
