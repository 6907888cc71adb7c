// The menu bar, the status line and the hints of the workbench.

#include <algorithm>
#include <array>
#include <utility>

#include "platform/text/TextCodec.h"
#include "workbench/Commands.h"
#include "workbench/GrammarApp.h"
#include "workbench/HelpContexts.h"
#include "workbench/StatusLine.h"

namespace bramol {

using namespace platform;

// Each NewItem takes the item below it as its last argument, so the nested calls read from the top
// of a menu to its bottom and the innermost one ends the chain. An item is put in by wrapping it
// around the rest of that chain.
std::unique_ptr<TMenuBar> TGrammarApp::InitMenuBar(const TRect& r0) {
  TRect r = r0;
  // The bottom edge is exclusive, so the bar is one row high: a.y = 0 gives b.y = 1, which is row
  // 0 alone.
  r.b.y = r.a.y + 1;
  auto about = NewMenu(NewItem("~A~bout", "", kbNoKey, cmAbout, hcAbout));
  // The workbench's own items go in as the tail of the framework's standard ones, with a separator
  // line in front; the Window menu below is put together the same way.
  auto edit = NewMenu(StdEditMenuItems(
      NewLine(NewItem("~S~how Clipboard", "", kbNoKey, cmShowClipboard, hcShowClipboard))));
  // The key text is only shown; the key code after it is what the menu binds. Find, Replace and
  // Search again pass kbNoKey, so their keys are not taken here, while Ctrl+J, F12 and Shift+F12
  // are.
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
  auto generate =
      NewMenu(NewItem("~G~enerate", "F9", kbF9, cmGenerate, hcGenerate,
                      NewItem("~O~ptions", "", kbNoKey, cmOptions, hcGenerateOptions,
                              NewLine(NewItem("~M~ake", "", kbNoKey, cmMake, hcMake)))));
  // The letter between tildes is the item's hot key and must differ from the others in its box:
  // Syntax Tree has S, so Syntax Diagram marks its D.
  auto debug =
      NewMenu(NewItem("~S~yntax Tree", "", kbNoKey, cmSyntaxTree, hcSyntaxTree,
                      NewItem("~K~ey Words", "", kbNoKey, cmKeyWords, hcKeyWords,
                              NewItem("~P~onctuation", "", kbNoKey, cmPunctuation, hcPunctuation,
                                      NewItem("Syntax ~D~iagram", "", kbNoKey, cmSyntaxDiagram,
                                              hcSyntaxDiagram,
                                              NewItem("~T~ry sentence", "", kbNoKey,
                                                      cmTrySentence, hcTrySentence))))));
  auto options = NewMenu(
      NewItem("~V~ideo", "", kbNoKey, cmVideoMode, hcVideoMode,
              NewItem("~S~ave desktop", "", kbNoKey, cmSaveDesktop, hcSaveDesktop,
                      NewItem("~L~oad desktop", "", kbNoKey, cmLoadDesktop, hcLoadDesktop))));
  // The context is hcWindowMessages and not hcMessages: Hints below has a text for the first and
  // none for the second.
  auto window = NewMenu(StdWindowMenuItems(
      NewLine(NewItem("~M~essages", "", kbNoKey, cmMessages, hcWindowMessages))));
  // Built from the right, each submenu in front of the ones after it.
  auto items = NewSubMenu("~W~indow", hcWindowMenu, std::move(window));
  items = NewSubMenu("~O~ptions", hcOptionsMenu, std::move(options), std::move(items));
  items = NewSubMenu("~D~ebug", hcDebugMenu, std::move(debug), std::move(items));
  items = NewSubMenu("~G~enerate", hcGenerate, std::move(generate), std::move(items));
  items = NewSubMenu("~S~earch", hcSearchMenu, std::move(search), std::move(items));
  items = NewSubMenu("~E~dit", hcEditMenu, std::move(edit), std::move(items));
  items = NewSubMenu("~F~ile", hcFileMenu, NewMenu(StdFileMenuItems()), std::move(items));
  // Put in front last, so it stands leftmost; the bar then reads system menu, File, Edit, Search,
  // Generate, Debug, Options, Window.
  items = NewSubMenu("~\xF0~", hcAbout, std::move(about), std::move(items));
  return std::make_unique<TMenuBar>(r, NewMenu(std::move(items)));
}

// Rebuilds the tail of the File menu from settings_.Recent. Whatever follows Exit is replaced, so
// repeated calls do not pile up entries, and no fixed item may be placed after Exit.
void TGrammarApp::UpdateRecentMenu() {
  if (!MenuBar || !MenuBar->Menu) return;
  // The File submenu is the one that holds Exit.
  for (TMenuItem* sub = MenuBar->Menu->Items.get(); sub; sub = sub->Next.get()) {
    if (!sub->SubMenu) continue;
    TMenuItem* exit = sub->SubMenu->Items.get();
    while (exit && exit->Command != cmQuit) exit = exit->Next.get();
    // A submenu without cmQuit is passed over; if none has it, the menus stay as they are.
    if (!exit) continue;
    // The entry the box opens on must not be one of those that go.
    for (TMenuItem* i = exit->Next.get(); i; i = i->Next.get())
      if (sub->SubMenu->Default == i) sub->SubMenu->Default = sub->SubMenu->Items.get();
    const std::vector<std::string> names = RecentMenuNames(settings_.Recent);
    std::unique_ptr<TMenuItem> recent;
    // Runs from the last name to the first, because each new item takes the ones after it. The
    // test comes before the decrement, so the unsigned i does not wrap inside the loop: three
    // names give 2, 1, 0, and no names leave recent null.
    for (std::size_t i = names.size(); i-- > 0;) {
      std::string name = names[i];
      std::string shown;
      // A name that cannot be converted to CP437 is shown with its bytes as they stand.
      name = Utf8ToCp437(name, shown) ? shown : name;
      std::replace(name.begin(), name.end(), '~', '-'); // a '~' would mark a hot key
      // Number and command both come from i: the first name gets "~1~ " in front and the command
      // cmRecentFile + 0, the second "~2~ " and cmRecentFile + 1. The command tells the entries
      // apart, so changing the shown text does no harm.
      recent =
          NewItem("~" + std::to_string(i + 1) + "~ " + name, "", kbNoKey,
                  static_cast<std::uint16_t>(cmRecentFile + i), hcNoContext, std::move(recent));
    }
    // The assignment destroys the old separator and entries, which Exit's Next owned. With no
    // recent names the separator goes too, and Exit is the last item again.
    exit->Next = recent ? NewLine(std::move(recent)) : nullptr;
    return;
  }
}

// The help context picks the keys shown: up to 999 all four, from 1000 on only F1. So hcFileMenu
// (8) shows the full set, while hcTryWindow (2091) leaves the room to its long hint.
std::unique_ptr<TStatusLine> TGrammarApp::InitStatusLine(const TRect& r0) {
  TRect r = r0;
  // Keeps only the bottom row of the area: b.y = 25 gives a.y = 24.
  r.a.y = r.b.y - 1;
  return std::make_unique<THintStatusLine>(
      r,
      NewStatusDef(
          0, 999,
          NewStatusKey("~F1~ Help", kbF1, cmHelp,
                       NewStatusKey("~F2~ Save", kbF2, cmSave,
                                    NewStatusKey("~F3~ Open", kbF3, cmOpen,
                                                 NewStatusKey("~F9~ Generate", kbF9, cmGenerate)))),
          NewStatusDef(1000, 0xFFFF, NewStatusKey("~F1~ Help", kbF1, cmHelp))));
}

namespace {

struct THintText {
  std::uint16_t Context;
  const char* Text;
};

// The size must be raised with each entry added. Too small a size does not compile; too large a
// one leaves entries with context 0 and a null Text, from which Hint must not build a string.
constexpr std::array<THintText, 49> Hints{{
    {hcAbout, "Copyright & Version Information"},
    {hcFileMenu, "Files Operations"},
    {hcEditMenu, "Edit Operations"},
    {hcGenerate, "Generate Code from Grammar File"},
    {hcDebugMenu, "Debug Options"},
    {hcOptionsMenu, "Screen & Desktop Options"},
    {hcWindowMenu, "Windows Operations"},
    {hcShowClipboard, "Show Clipboard Content"},
    {hcGenerateOptions, "Set Output Style"},
    {hcMake, "Compile PAS Output to Program or Unit with fpc"},
    {hcSyntaxTree, "Show Last Generated Syntax Tree"},
    {hcKeyWords, "Show Last Generated KeyWords List"},
    {hcPunctuation, "Show Last Generated Ponctuation List"},
    {hcVideoMode, "Toggle 25/43 lines Modes"},
    {hcSaveDesktop, "Save Desktop Configuration to Disk"},
    {hcLoadDesktop, "Load Desktop Configuration from Disk"},
    {hcNew, "Open New File"},
    {hcOpen, "Open (Grammar) File"},
    {hcSave, "Save Current File to Disk"},
    {hcSaveAs, "Save Current File and Specify Name, Path and Disk"},
    {hcSaveAll, "Save All Opened Windows"},
    {hcChangeDir, "Change Active Directory"},
    {hcDosShell, "Temporary Exit to Dos"},
    {hcExit, "Exit to Dos"},
    {hcUndo, "Undo Last Edit Operation"},
    {hcCut, "Cut Selected Text to Clipboard"},
    {hcCopy, "Copy Selected Text to Clipboard"},
    {hcPaste, "Paste Clipboard Content at Cursor Position"},
    {hcClear, "Clear Selected Text"},
    {hcTile, "Tile Opened File Windows"},
    {hcCascade, "Cascade Opened File Windows"},
    {hcCloseAll, "Close All Opened Windows"},
    {hcResize, "Resize Active Window"},
    {hcZoom, "Enlarge Active Window to Screen Size"},
    {hcNext, "Select Next Window"},
    {hcPrev, "Select Previous Window"},
    {hcClose, "Close Active Window"},
    {hcWindowMessages, "Show the messages of the last generation or Make"},
    {hcSearchMenu, "Search Operations"},
    {hcFind, "Find Text in the Active Window"},
    {hcReplace, "Find Text and Replace it"},
    {hcSearchAgain, "Repeat the Last Find or Replace"},
    {hcGoToLine, "Move the Cursor to a Line Number"},
    {hcFindRule, "Choose a Rule of the Grammar and Go to its Definition"},
    {hcGoToDefinition, "Go to the Definition of the Rule under the Cursor"},
    {hcFindUses, "List the Uses of the Rule under the Cursor in Messages"},
    {hcSyntaxDiagram, "Show the Syntax Diagram of the Rule under the Cursor"},
    {hcTrySentence, "Try a Sample Sentence on the Grammar of the Window in Front"},
    {hcTryWindow, "Type a Sample  F3 Load  F2 Save  Tab Sample/Tree"},
}};

} // namespace

// Without a context the answer is TypingHint's, even when that is empty, and the table is not
// searched. Under an application of another type the search below runs for hcNoContext too.
std::string THintStatusLine::Hint(std::uint16_t helpCtx) {
  // In a grammar window: what the checks while typing found under the cursor.
  if (helpCtx == platform::hcNoContext)
    if (auto* app = dynamic_cast<TGrammarApp*>(platform::TProgram::Application))
      return app->TypingHint();
  for (const THintText& h : Hints)
    if (h.Context == helpCtx) return h.Text;
  // A context without an entry, such as hcRunVerdict, gets an empty hint.
  return {};
}

} // namespace bramol
