#pragma once
// Random use of the views, for the fuzz target (fuzz/ViewsFuzz.cpp) and its bounded test: an
// application with windows, menus, a dialog and message boxes on the headless terminal, driven
// by pairs of bytes, each a key, a mouse event, a paste or a resize. After each one the focus
// chain, the top view and the windows must hold together; at the end, a release and Esc
// presses must close whatever is open, so that Alt+X ends the program: no modal loop is stuck.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/HeadlessBackend.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "platform/views/Menus.h"
#include "platform/views/Outline.h"

namespace platform::test {

// The application under random use. Its commands open a dialog (Open) and message boxes (New,
// Save as); the shell is never run.
class TRandomUseApp : public TApplication {
public:
  explicit TRandomUseApp(TTerminalBackend& b) : TApplication(b) {
    InitViews();
    for (const char* w : {"BEGIN", "END", "IF", "THEN", "ELSE", "WHILE", "DO", "REPEAT"})
      words_.Insert(std::make_unique<TStringItem>(w));
    HistoryAdd(1, "first");
    HistoryAdd(1, "second");
    auto list = std::make_unique<TWindow>(TRect(2, 1, 32, 14), "Words", 1);
    list->Options |= ofTileable;
    TScrollBar* bar = list->StandardScrollBar(sbVertical | sbHandleKeyboard);
    TRect in = list->GetExtent();
    in.Grow(-1, -1);
    list->Insert(std::make_unique<TListBox>(in, 2, bar))->NewList(&words_);
    InsertWindow(std::move(list));
    auto tree = std::make_unique<TWindow>(TRect(30, 3, 78, 18), "Tree", 2);
    tree->Options |= ofTileable;
    TScrollBar* h = tree->StandardScrollBar(sbHorizontal | sbHandleKeyboard);
    TScrollBar* v = tree->StandardScrollBar(sbVertical | sbHandleKeyboard);
    in = tree->GetExtent();
    in.Grow(-1, -1);
    tree->Insert(std::make_unique<TOutline>(
        in, h, v,
        std::make_unique<TNode>(
            "Grammar",
            std::make_unique<TNode>("Expression",
                                    std::make_unique<TNode>("Term", std::make_unique<TNode>("F")),
                                    std::make_unique<TNode>("Statement", nullptr, nullptr, false)),
            nullptr, false)));
    InsertWindow(std::move(tree));
  }
  // File, Edit and Window with the standard entries.
  std::unique_ptr<TMenuBar> InitMenuBar(const TRect& extent) override {
    TRect r = extent;
    r.b.y = r.a.y + 1;
    return std::make_unique<TMenuBar>(
        r, NewMenu(NewSubMenu(
               "~F~ile", 8, NewMenu(StdFileMenuItems()),
               NewSubMenu("~E~dit", 9, NewMenu(StdEditMenuItems()),
                          NewSubMenu("~W~indow", 1060, NewMenu(StdWindowMenuItems()))))));
  }
  void HandleEvent(TEvent& e) override {
    TApplication::HandleEvent(e);
    if (e.What != evCommand) return;
    switch (e.Message.Command) {
    case cmNew:
      MessageBox("\x03"
                 "100% new\r\x03%s stays",
                 mfInformation | mfOKButton);
      break;
    case cmSaveAs:
      MessageBox("Save?", mfConfirmation | mfYesNoCancel);
      break;
    case cmOpen:
      OpenDialog();
      break;
    default:
      break;
    }
    ClearEvent(e);
  }
  void DosShell() override {}

private:
  void OpenDialog() {
    auto d = std::make_unique<TDialog>(TRect(0, 0, 50, 16), "Open");
    d->Options |= ofCentered;
    auto* name = d->Insert(std::make_unique<TInputLine>(TRect(3, 3, 30, 4), 40));
    d->Insert(std::make_unique<TLabel>(TRect(2, 2, 30, 3), "~N~ame", name));
    d->Insert(std::make_unique<THistory>(TRect(30, 3, 33, 4), name, 1));
    d->Insert(std::make_unique<TRadioButtons>(TRect(3, 5, 25, 7),
                                              std::vector<std::string>{"~P~rogram", "~U~nit"}));
    d->Insert(std::make_unique<TCheckBoxes>(TRect(26, 5, 46, 7),
                                            std::vector<std::string>{"~L~ist", "~M~ap"}));
    d->Insert(std::make_unique<TListBox>(TRect(3, 8, 30, 12), 1, nullptr))->NewList(&words_);
    d->Insert(std::make_unique<TButton>(TRect(3, 13, 13, 15), "~O~K", cmOK, bfDefault));
    d->Insert(std::make_unique<TButton>(TRect(15, 13, 25, 15), "Cancel", cmCancel, bfNormal));
    ExecuteDialog(std::move(d), nullptr);
  }
  TCollection words_;
};

// One step of random use from two bytes.
inline void PushRandomUse(THeadlessBackend& be, std::uint8_t op, std::uint8_t arg) {
  static const TKeyCode keys[] = {
      kbUp,     kbDown,    kbLeft,  kbRight,    kbEnter,   kbEsc,      kbTab,     kbShiftTab,
      kbHome,   kbEnd,     kbPgUp,  kbPgDn,     kbIns,     kbDel,      kbBack,    kbF1,
      kbF2,     kbF3,      kbF5,    kbF6,       kbF10,     kbAltF,     kbAltE,    kbAltW,
      kbAltN,   kbAltO,    kbAltP,  kbAltU,     kbAltL,    kbAlt1,     kbAlt2,    kbAltF3,
      kbCtrlF5, kbShiftF6, kbCtrlY, kbShiftIns, kbCtrlIns, kbShiftDel, kbCtrlDel, ' ',
      'a',      'x',       '1',     '+',        '-',       '*'};
  const int x = arg % 84 - 2, y = (op >> 3) % 28 - 1; // now and then just outside the screen
  switch (op & 7) {
  case 0:
  case 1:
  case 2:
    be.PushKey(keys[arg % std::size(keys)]);
    break;
  case 3:
    be.PushMouse(TTermEvent::Kind::MouseDown, x, y, arg & 0x80 ? mbRightButton : mbLeftButton, 0,
                 (arg & 0x40) != 0);
    break;
  case 4:
    be.PushMouse(TTermEvent::Kind::MouseUp, x, y, 0);
    break;
  case 5:
    be.PushMouse(TTermEvent::Kind::MouseMove, x, y, arg & 1 ? mbLeftButton : 0);
    break;
  case 6:
    if (arg & 1)
      be.PushWheel(x, y, arg & 2 ? 1 : -1);
    else
      be.PushClick(x, y);
    break;
  default:
    if (arg & 1) {
      be.PushResizeStep(arg % 130, (op >> 3) % 60);
    } else {
      std::string text;
      for (int i = 0; i < arg % 40; ++i) text += "ab\r\x82%\t"[i % 6];
      be.PushPaste(text);
    }
    break;
  }
}

// What does not hold together, or "".
inline std::string RandomUseFault(TProgram& app, const THeadlessBackend& be) {
  if (app.Size.x != be.Cols() || app.Size.y != be.Rows()) return "the application missed a resize";
  for (TView* v = &app; auto* g = dynamic_cast<TGroup*>(v);) {
    TView* c = g->Current;
    if (!c) break;
    if (g->IndexOf(c) < 0) return "a current view that is not in its group";
    if (!(c->State & sfSelected)) return "a current view that is not selected";
    v = c;
  }
  if (TView::TheTopView && TView::TheTopView->Program() != &app)
    return "the top view is not in the application";
  if (TDeskTop* d = TProgram::DeskTop; d && d->Size.x > 0 && d->Size.y > 0) {
    for (int i = 0; i < d->Count(); ++i) {
      auto* w = dynamic_cast<TWindow*>(d->At(i));
      if (!w || !(w->State & sfVisible)) continue;
      TRect r = w->GetBounds();
      r.Intersect(d->GetExtent());
      if (r.Empty())
        return "a window wholly off the desktop: " + std::to_string(w->Origin.x) + "," +
               std::to_string(w->Origin.y) + " " + std::to_string(w->Size.x) + "x" +
               std::to_string(w->Size.y) + " on " + std::to_string(d->Size.x) + "x" +
               std::to_string(d->Size.y);
    }
  }
  return {};
}

// Runs the steps (pairs of bytes) on a fresh application; the first fault, or "".
inline std::string RunRandomUse(const std::uint8_t* data, std::size_t size) {
  const TCommandSet savedCommands = TView::CurCommandSet;
  ClearHistory();
  std::string fault;
  {
    THeadlessBackend be(80, 25);
    be.FailWhenScriptEnds(true);
    TRandomUseApp app(be);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
      PushRandomUse(be, data[i], data[i + 1]);
      be.Then([&] {
        if (fault.empty()) fault = RandomUseFault(app, be);
      });
    }
    // Whatever is open closes: a held button is let go, each level takes an Esc.
    be.PushMouse(TTermEvent::Kind::MouseUp, 0, 0, 0);
    for (int i = 0; i < 12; ++i) be.PushKey(kbEsc);
    be.PushKey(kbAltX);
    try {
      app.Run();
    } catch (const TScriptExhausted&) {
      if (fault.empty()) fault = "a modal loop did not end after Esc";
    }
  }
  TView::CurCommandSet = savedCommands;
  TView::CommandSetChanged = false;
  TView::TheTopView = nullptr;
  ClearHistory();
  return fault;
}

} // namespace platform::test
