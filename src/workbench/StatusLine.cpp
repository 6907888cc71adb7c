// The status line of the workbench: its keys, and the hints of the menu entries.

#include "workbench/StatusLine.h"

#include <array>

#include "workbench/Commands.h"
#include "workbench/GrammarApp.h"
#include "workbench/HelpContexts.h"

namespace bramol {

using namespace platform;

// Builds the bottom line of the screen and supplies the hint text that goes with the current help
// context. InitStatusLine chooses the keys by context range: 0 to 999 offers Help, Save, Open and
// Generate, while 1000 to 0xFFFF offers Help alone. The nested calls form chains, each key or
// definition taking the next one as its last argument. Hint works separately from those ranges:
// without a context it asks the running application, otherwise it searches the table of fixed
// texts.
std::unique_ptr<TStatusLine> TGrammarApp::InitStatusLine(const TRect& r0) {
  TRect r = r0;
  // Keeps only the bottom row of the given area: with r.b.y at 25, the line starts at row 24.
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

// Text points to a string literal, which lives as long as the program, so the table owns nothing
// and can be constexpr.
struct THintText {
  std::uint16_t Context;
  const char* Text;
};

// The size must be raised with each row added, since one row too many does not compile. A size
// larger than the number of rows would leave entries with context 0 and a null Text, from which
// Hint cannot build a string. The order of rows matters only if a context appears twice, as the
// first match wins.
constexpr std::array<THintText, 56> Hints{{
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
    {hcFirstFollow, "Show the First and Follow Sets of the Last Generated Grammar"},
    {hcFirstFollowWindow, "Enter Go to the Rule's Definition  \x1B\x1A Scroll Sideways"},
    {hcCompleteOption, "Generate a Scanner, an Error Printer and a Main Program as well"},
    {hcRun, "Make the Parser if Needed and Run it on a Sample"},
    {hcRunSample, "Choose the Sample File that Run Parses"},
    {hcRunUnit, "Run needs a Program: Choose as Program in Generate Options"},
    {hcRunVerdict, "The Verdict of the Parser on the Sample; Enter Goes to the Error"},
}};

} // namespace

// Without a help context the application's answer is final, even when it is empty, and the table
// is not searched. If Application is null or of another type, the cast gives null and the search
// below runs instead.
std::string THintStatusLine::Hint(std::uint16_t helpCtx) {
  // In a grammar window: what the checks while typing found under the cursor.
  if (helpCtx == platform::hcNoContext)
    if (auto* app = dynamic_cast<TGrammarApp*>(platform::TProgram::Application))
      return app->TypingHint();
  for (const THintText& h : Hints)
    if (h.Context == helpCtx) return h.Text;
  // A context with no row gives an empty hint rather than an error, so a new menu entry shows no
  // text from here until it is added to Hints.
  return {};
}

} // namespace bramol
