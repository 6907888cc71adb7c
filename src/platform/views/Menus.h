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
  bool bar_ = false;
  bool autoOpen_ = false; // open the current entry's submenu right away
  int navigate_ = 0;      // set by a submenu: -1/+1 to move along the bar, 2 to close all
  bool itemEnabled(const TMenuItem* item) const;
  TMenuItem* itemAt(TPoint local);
  void nextItem(int dir);
  bool mouseInOwnerChain(TPoint where);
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
