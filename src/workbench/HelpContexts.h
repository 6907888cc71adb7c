#pragma once
// The help contexts of the workbench: the context of every submenu, menu item and view that
// F1 can ask about. The help file (help/bramol.hlp.txt, compiled into ZIRERIRO.HLP) has a topic
// for each of them; its test reads WorkbenchHelpContexts below.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/views/Objects.h"

namespace bramol {

// The workbench's own contexts. 7 is both the system menu and its About item; 10 both the
// Generate submenu and its Generate item.
enum : std::uint16_t {
  hcAbout = 7,
  hcFileMenu = 8,
  hcEditMenu = 9,
  hcGenerate = 10,
  hcDebugMenu = 11,
  hcOptionsMenu = 1050,
  hcWindowMenu = 1060,
  hcShowClipboard = 2021,
  hcGenerateOptions = 2031,
  hcMake = 2032,
  hcMessages = 2033,
  hcSyntaxTree = 2041,
  hcKeyWords = 2042,
  hcPunctuation = 2043,
  hcVideoMode = 2051,
  hcSaveDesktop = 2052,
  hcLoadDesktop = 2053,
  hcWindowMessages = 2061,
  hcSearchMenu = 2070,
  hcFind = 2071,
  hcReplace = 2072,
  hcSearchAgain = 2073,
  hcGoToLine = 2074,
  hcFindRule = 2075,
  hcGoToDefinition = 2076,
  hcFindUses = 2077,
  hcSyntaxDiagram = 2080,
  hcTrySentence = 2090,
  hcTryWindow = 2091,
  hcFirstFollow = 2100,
  hcFirstFollowWindow = 2101,
  hcCompleteOption = 2110,
  hcRun = 2111,
  hcRunSample = 2112,
  hcRunUnit = 2113,
  hcRunVerdict = 2114,
};

struct THelpContextName {
  std::uint16_t Value;
  std::string_view Name;
};

// Every context the workbench names, its own and the framework's standard ones, in menu order.
inline constexpr std::array<THelpContextName, 59> WorkbenchHelpContexts{{
    {platform::hcNoContext, "hcNoContext"},
    {platform::hcDragging, "hcDragging"},
    {hcAbout, "hcAbout"},
    {hcFileMenu, "hcFileMenu"},
    {platform::hcNew, "hcNew"},
    {platform::hcOpen, "hcOpen"},
    {platform::hcSave, "hcSave"},
    {platform::hcSaveAs, "hcSaveAs"},
    {platform::hcSaveAll, "hcSaveAll"},
    {platform::hcChangeDir, "hcChangeDir"},
    {platform::hcDosShell, "hcDosShell"},
    {platform::hcExit, "hcExit"},
    {hcEditMenu, "hcEditMenu"},
    {platform::hcUndo, "hcUndo"},
    {platform::hcCut, "hcCut"},
    {platform::hcCopy, "hcCopy"},
    {platform::hcPaste, "hcPaste"},
    {platform::hcClear, "hcClear"},
    {hcShowClipboard, "hcShowClipboard"},
    {hcSearchMenu, "hcSearchMenu"},
    {hcFind, "hcFind"},
    {hcReplace, "hcReplace"},
    {hcSearchAgain, "hcSearchAgain"},
    {hcGoToLine, "hcGoToLine"},
    {hcFindRule, "hcFindRule"},
    {hcGoToDefinition, "hcGoToDefinition"},
    {hcFindUses, "hcFindUses"},
    {hcGenerate, "hcGenerate"},
    {hcGenerateOptions, "hcGenerateOptions"},
    {hcCompleteOption, "hcCompleteOption"},
    {hcMake, "hcMake"},
    {hcRun, "hcRun"},
    {hcRunSample, "hcRunSample"},
    {hcRunUnit, "hcRunUnit"},
    {hcRunVerdict, "hcRunVerdict"},
    {hcMessages, "hcMessages"},
    {hcDebugMenu, "hcDebugMenu"},
    {hcSyntaxTree, "hcSyntaxTree"},
    {hcKeyWords, "hcKeyWords"},
    {hcPunctuation, "hcPunctuation"},
    {hcSyntaxDiagram, "hcSyntaxDiagram"},
    {hcTrySentence, "hcTrySentence"},
    {hcTryWindow, "hcTryWindow"},
    {hcFirstFollow, "hcFirstFollow"},
    {hcFirstFollowWindow, "hcFirstFollowWindow"},
    {hcOptionsMenu, "hcOptionsMenu"},
    {hcVideoMode, "hcVideoMode"},
    {hcSaveDesktop, "hcSaveDesktop"},
    {hcLoadDesktop, "hcLoadDesktop"},
    {hcWindowMenu, "hcWindowMenu"},
    {platform::hcTile, "hcTile"},
    {platform::hcCascade, "hcCascade"},
    {platform::hcCloseAll, "hcCloseAll"},
    {platform::hcResize, "hcResize"},
    {platform::hcZoom, "hcZoom"},
    {platform::hcNext, "hcNext"},
    {platform::hcPrev, "hcPrev"},
    {platform::hcClose, "hcClose"},
    {hcWindowMessages, "hcWindowMessages"},
}};

} // namespace bramol
