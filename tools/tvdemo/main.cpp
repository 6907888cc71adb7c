// tvdemo: a menu bar, a status line with hints, windows with a list and an outline, a dialog
// with radio buttons and message boxes, on the real terminal. Alt+X quits.

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/terminal/TermBackend.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "platform/views/Outline.h"

using namespace platform;

namespace {

// Shows list and outline windows, a radio-button dialog and status line hints, driven by commands
// from the menu and the status keys. A command goes through the base class first, then HandleEvent
// picks the method that opens the window or dialog. The hc numbers tie a menu entry to its hint:
// the entry carries the number and the status line looks up the text for it. List windows share
// one word collection, and both kinds of window take their numbers from one counter.
enum : std::uint16_t { cmAbout = 100, cmListWindow = 101, cmTreeWindow = 102, cmStyle = 103 };
enum : std::uint16_t { hcAbout = 7, hcListWindow = 20, hcTreeWindow = 21, hcStyle = 22 };

class TDemoStatusLine : public TStatusLine {
public:
  using TStatusLine::TStatusLine;
  // Contexts without a case here, such as hcNoContext on the File menu, get an empty hint.
  std::string Hint(std::uint16_t h) override {
    switch (h) {
    case hcAbout:
      return "About this program";
    case hcListWindow:
      return "Open a window with a list";
    case hcTreeWindow:
      return "Open a window with an outline";
    case hcStyle:
      return "Choose an output style";
    case hcExit:
      return "Leave the program";
    case hcTile:
      return "Tile the windows";
    case hcCascade:
      return "Cascade the windows";
    default:
      return {};
    }
  }
};

class TDemoApp : public TApplication {
public:
  explicit TDemoApp(TTerminalBackend& b) : TApplication(b) {
    InitViews();
    // The words go in before ListWindow passes the collection to a list box, so the first window
    // has them all.
    for (const char* w : {"BEGIN", "END", "IF", "THEN", "ELSE", "WHILE", "DO", "REPEAT", "UNTIL",
                          "PROCEDURE", "FUNCTION", "VAR", "CONST", "TYPE", "RECORD", "ARRAY", "OF"})
      words_.Insert(std::make_unique<TStringItem>(w));
    DisableCommands(TCommandSet{cmSave, cmSaveAs, cmSaveAll, cmNew, cmOpen, cmChangeDir});
    // Two windows to start with: a list and an outline.
    ListWindow();
    TreeWindow();
  }

  std::unique_ptr<TMenuBar> InitMenuBar(const TRect& r0) override {
    TRect r = r0;
    r.b.y = r.a.y + 1;
    return std::make_unique<TMenuBar>(
        r,
        NewMenu(NewSubMenu(
            "~\xF0~", hcAbout, NewMenu(NewItem("~A~bout", "", kbNoKey, cmAbout, hcAbout)),
            NewSubMenu(
                "~F~ile", hcNoContext, NewMenu(StdFileMenuItems()),
                NewSubMenu(
                    "~D~emo", hcNoContext,
                    NewMenu(NewItem("~L~ist window", "F7", kbF7, cmListWindow, hcListWindow,
                                    NewItem("~T~ree window", "F8", kbF8, cmTreeWindow, hcTreeWindow,
                                            NewLine(NewItem("Output ~s~tyle...", "", kbNoKey,
                                                            cmStyle, hcStyle))))),
                    NewSubMenu("~W~indow", hcNoContext, NewMenu(StdWindowMenuItems())))))));
  }

  std::unique_ptr<TStatusLine> InitStatusLine(const TRect& r0) override {
    TRect r = r0;
    r.a.y = r.b.y - 1;
    // Keys with an empty text show nothing on the line but still send their command: F5 zooms, F6
    // goes to the next window, Alt+F3 closes.
    return std::make_unique<TDemoStatusLine>(
        r,
        NewStatusDef(
            0, 0xFFFF,
            NewStatusKey(
                "~Alt+X~ Exit", kbAltX, cmQuit,
                NewStatusKey(
                    "~F7~ List", kbF7, cmListWindow,
                    NewStatusKey("~F8~ Tree", kbF8, cmTreeWindow,
                                 NewStatusKey("~F10~ Menu", kbF10, cmMenu,
                                              NewStatusKey("", kbF5, cmZoom,
                                                           NewStatusKey("", kbF6, cmNext,
                                                                        NewStatusKey("", kbAltF3,
                                                                                     cmClose))))))),
            nullptr));
  }

  void HandleEvent(TEvent& e) override {
    TApplication::HandleEvent(e);
    if (e.What != evCommand) return;
    switch (e.Message.Command) {
    case cmAbout:
      MessageBox("\x03"
                 "tvdemo\r\x03"
                 "The view library of BRAMOL",
                 mfInformation | mfOKButton);
      break;
    case cmListWindow:
      ListWindow();
      break;
    case cmTreeWindow:
      TreeWindow();
      break;
    case cmStyle:
      Style();
      break;
    default:
      // Returning here skips the shared ClearEvent, so a command not handled above stays in the
      // event.
      return;
    }
    ClearEvent(e);
  }

private:
  void ListWindow() {
    // The count goes up before the remainder is taken: the first window gets 1, the ninth 9, the
    // tenth 0 and the eleventh 1 again.
    auto w = std::make_unique<TWindow>(TRect(2, 1, 32, 14), "Words", ++windows_ % 10);
    w->Options |= ofTileable;
    TScrollBar* bar = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
    TRect in = w->GetExtent();
    // Steps inside the frame: the 30 by 13 extent becomes (1, 1, 29, 12), which is 28 by 11.
    in.Grow(-1, -1);
    auto* list = w->Insert(std::make_unique<TListBox>(in, 1, bar));
    list->NewList(&words_);
    InsertWindow(std::move(w));
  }

  void TreeWindow() {
    // The arguments are the text, the first child, the next sibling and whether the node starts
    // open. Grammar holds Expression and Statement; Expression holds Term and AddOp; Term holds
    // Factor; Statement holds Assignment and starts closed.
    auto root = std::make_unique<TNode>(
        "Grammar",
        std::make_unique<TNode>("Expression",
                                std::make_unique<TNode>("Term", std::make_unique<TNode>("Factor"),
                                                        std::make_unique<TNode>("AddOp")),
                                std::make_unique<TNode>("Statement",
                                                        std::make_unique<TNode>("Assignment"),
                                                        nullptr, false)),
        nullptr, true);
    auto w = std::make_unique<TWindow>(TRect(36, 2, 76, 16), "Tree", ++windows_ % 10);
    w->Options |= ofTileable;
    // Both bars must exist before the outline, which takes their pointers.
    TScrollBar* h = w->StandardScrollBar(sbHorizontal | sbHandleKeyboard);
    TScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
    TRect in = w->GetExtent();
    in.Grow(-1, -1);
    w->Insert(std::make_unique<TOutline>(in, h, v, std::move(root)));
    InsertWindow(std::move(w));
  }

  void Style() {
    // ofCentered places the dialog, so only the 30 by 10 size of this rectangle matters.
    auto d = std::make_unique<TDialog>(TRect(0, 0, 30, 10), "Output Style");
    d->Options |= ofCentered;
    auto* radio = d->Insert(std::make_unique<TRadioButtons>(
        TRect(2, 4, 28, 6), std::vector<std::string>{"as ~P~rogram", "as ~U~nit"}));
    // The label needs the pointer to the radio buttons, so they are inserted first.
    d->Insert(std::make_unique<TLabel>(TRect(2, 2, 28, 3), "~G~enerate output ...", radio));
    d->Insert(std::make_unique<TButton>(TRect(2, 7, 12, 9), "~O~K", cmOK, bfDefault));
    d->Insert(std::make_unique<TButton>(TRect(18, 7, 28, 9), "Cancel", cmCancel, bfNormal));
    // style_ is the data of the dialog: after OK it holds the index of the chosen button, 0 for a
    // program and 1 for a unit.
    if (ExecuteDialog(std::move(d), &style_) == cmOK)
      MessageBox(style_ == 0 ? "\x03Output: a program" : "\x03Output: a unit",
                 mfInformation | mfOKButton);
  }

  TCollection words_;
  std::uint16_t style_ = 0;
  // Counts the windows opened, not those still open; closing one does not lower it.
  int windows_ = 0;
};

} // namespace

int main() {
  try {
    TTermBackend backend;
    TDemoApp app(backend);
    app.Run();
  } catch (const std::exception& e) {
    // Unwinding has destroyed app and then backend by now, so the message is printed after both
    // are gone.
    std::fprintf(stderr, "tvdemo: %s\n", e.what());
    return 1;
  }
  return 0;
}
