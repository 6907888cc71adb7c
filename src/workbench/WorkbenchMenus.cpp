// The menu bar of the workbench, with the recent files at the end of its File menu.

#include <algorithm>
#include <utility>

#include "platform/text/TextCodec.h"
#include "workbench/Commands.h"
#include "workbench/GrammarApp.h"
#include "workbench/HelpContexts.h"

namespace bramol {

using namespace platform;

// The last argument of NewItem is the entry that follows it, so each menu is written as a nest:
// the innermost call is the bottom entry, and a new entry goes in by wrapping those that come
// after it.
std::unique_ptr<TMenuBar> TGrammarApp::InitMenuBar(const TRect& r0) {
  TRect r = r0;
  // The bar takes only the top row of the rectangle given.
  r.b.y = r.a.y + 1;
  auto about = NewMenu(NewItem("~A~bout", "", kbNoKey, cmAbout, hcAbout));
  auto edit = NewMenu(StdEditMenuItems(
      NewLine(NewItem("~S~how Clipboard", "", kbNoKey, cmShowClipboard, hcShowClipboard))));
  // The second string is only the text shown beside the entry; the key code after it is what binds
  // a key. Entries such as "Ctrl+Q F" show a key but bind none here, while Ctrl+J and F12 are
  // bound.
  auto search = NewMenu(NewItem(
      "~F~ind...", "Ctrl+Q F", kbNoKey, cmFind, hcFind,
      NewItem("~R~eplace...", "Ctrl+Q A", kbNoKey, cmReplace, hcReplace,
              NewItem("~S~earch again", "Ctrl+L", kbNoKey, cmSearchAgain, hcSearchAgain,
                      NewLine(NewItem(
                          "~G~o to line...", "Ctrl+J", kbCtrlJ, cmGoToLine, hcGoToLine,
                          NewItem("Fi~n~d rule...", "", kbNoKey, cmFindRule, hcFindRule,
                                  NewLine(NewItem("Go to ~d~efinition", "F12", kbF12,
                                                  cmGoToDefinition, hcGoToDefinition,
                                                  NewItem("Find ~u~ses", "Shift+F12", kbShiftF12,
                                                          cmFindUses, hcFindUses))))))))));
  auto generate = NewMenu(
      NewItem("~G~enerate", "F9", kbF9, cmGenerate, hcGenerate,
              NewItem("~O~ptions", "", kbNoKey, cmOptions, hcGenerateOptions,
                      NewLine(NewItem("~M~ake", "", kbNoKey, cmMake, hcMake,
                                      NewItem("~R~un", "Ctrl+F9", kbCtrlF9, cmRun, hcRun))))));
  auto debug = NewMenu(NewItem(
      "~S~yntax Tree", "", kbNoKey, cmSyntaxTree, hcSyntaxTree,
      NewItem("~K~ey Words", "", kbNoKey, cmKeyWords, hcKeyWords,
              NewItem("~P~onctuation", "", kbNoKey, cmPunctuation, hcPunctuation,
                      NewItem("Syntax ~D~iagram", "", kbNoKey, cmSyntaxDiagram, hcSyntaxDiagram,
                              NewItem("~T~ry sentence", "", kbNoKey, cmTrySentence, hcTrySentence,
                                      NewItem("~F~irst & Follow", "", kbNoKey, cmFirstFollow,
                                              hcFirstFollow)))))));
  auto options = NewMenu(
      NewItem("~V~ideo", "", kbNoKey, cmVideoMode, hcVideoMode,
              NewItem("~S~ave desktop", "", kbNoKey, cmSaveDesktop, hcSaveDesktop,
                      NewItem("~L~oad desktop", "", kbNoKey, cmLoadDesktop, hcLoadDesktop))));
  auto window = NewMenu(StdWindowMenuItems(
      NewLine(NewItem("~M~essages", "", kbNoKey, cmMessages, hcWindowMessages))));
  // Built from the right, each submenu in front of the ones after it.
  auto items = NewSubMenu("~W~indow", hcWindowMenu, std::move(window));
  items = NewSubMenu("~O~ptions", hcOptionsMenu, std::move(options), std::move(items));
  items = NewSubMenu("~D~ebug", hcDebugMenu, std::move(debug), std::move(items));
  items = NewSubMenu("~G~enerate", hcGenerate, std::move(generate), std::move(items));
  items = NewSubMenu("~S~earch", hcSearchMenu, std::move(search), std::move(items));
  items = NewSubMenu("~E~dit", hcEditMenu, std::move(edit), std::move(items));
  // UpdateRecentMenu later finds this menu by its cmQuit entry and hangs the recent files after
  // it.
  items = NewSubMenu("~F~ile", hcFileMenu, NewMenu(StdFileMenuItems()), std::move(items));
  items = NewSubMenu("~\xF0~", hcAbout, std::move(about), std::move(items));
  return std::make_unique<TMenuBar>(r, NewMenu(std::move(items)));
}

// Replaces everything after Exit with the current recent files, so it can be called again whenever
// the list changes without entries piling up. It does nothing until the menu bar exists.
void TGrammarApp::UpdateRecentMenu() {
  if (!MenuBar || !MenuBar->Menu) return;
  // The File submenu is the one that holds Exit.
  for (TMenuItem* sub = MenuBar->Menu->Items.get(); sub; sub = sub->Next.get()) {
    // An entry without a submenu cannot be the File menu.
    if (!sub->SubMenu) continue;
    TMenuItem* exit = sub->SubMenu->Items.get();
    while (exit && exit->Command != cmQuit) exit = exit->Next.get();
    if (!exit) continue;
    // The entry the box opens on must not be one of those that go.
    for (TMenuItem* i = exit->Next.get(); i; i = i->Next.get())
      if (sub->SubMenu->Default == i) sub->SubMenu->Default = sub->SubMenu->Items.get();
    const std::vector<std::string> names = RecentMenuNames(settings_.Recent);
    std::unique_ptr<TMenuItem> recent;
    // Goes from the last name to the first because each new item takes the chain so far as its
    // successor. With two names, "2" is made first and "1" is then put in front of it. The command
    // is cmRecentFile plus the index from 0, so entry 2 sends cmRecentFile + 1, and the order must
    // stay that of settings_.Recent.
    for (std::size_t i = names.size(); i-- > 0;) {
      std::string name = Cp437FromUtf8OrBytes(names[i]);
      std::replace(name.begin(), name.end(), '~', '-'); // a '~' would mark a hot key
      recent =
          NewItem("~" + std::to_string(i + 1) + "~ " + name, "", kbNoKey,
                  static_cast<std::uint16_t>(cmRecentFile + i), hcNoContext, std::move(recent));
    }
    // The assignment frees the old entries, which is why Default was moved off them above. With no
    // recent files Exit becomes the last entry, with no separator line left under it.
    exit->Next = recent ? NewLine(std::move(recent)) : nullptr;
    return;
  }
}

} // namespace bramol
