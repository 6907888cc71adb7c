#pragma once
// The workbench's command numbers, the broadcasts its views answer, and the command sets that
// are enabled and disabled as grammar windows come and go and generations succeed.

#include <cstdint>

#include "platform/views/Objects.h"

namespace bramol {

// Commands of the workbench's own handlers (the framework's standard commands keep theirs).
enum : std::uint16_t {
  cmAbout = 100,
  cmGenerate = 101,
  cmSyntaxTree = 102,
  cmPunctuation = 103,
  cmShowClipboard = 104,
  cmVideoMode = 105,
  cmSaveDesktop = 106,
  cmLoadDesktop = 107,
  cmOptions = 108,
  cmKeyWords = 109,
  cmMake = 110,
  // The recent files of the File menu: cmRecentFile + 0 (the last opened) to + 7.
  cmRecentFile = 120,
  cmMessages = 111, // Window Messages
  // The Search menu's own.
  cmFindRule = 130,
  cmGoToLine = 131,
  cmGoToDefinition = 132,
  cmFindUses = 133,
  cmSyntaxDiagram = 140, // Debug Syntax Diagram
  cmTrySentence = 141,   // Debug Try sentence
  cmFirstFollow = 142,   // Debug First & Follow
  cmRun = 143,           // Generate Run
};

// Broadcasts answered (by clearing the event) by the workbench's views.
enum : std::uint16_t {
  cmIsGrammarWindow = 208,       // every grammar window
  cmFindTreeWindow = 209,        // the syntax tree window of the current grammar
  cmFindPunctWindow = 210,       // the punctuation window of the current grammar
  cmFindKeyWordWindow = 211,     // the key words window of the current grammar
  cmFindFirstFollowWindow = 212, // the first and follow window of the current grammar
};

// Disabled at start.
inline platform::TCommandSet StartCommands() {
  platform::TCommandSet set{platform::cmSave,     platform::cmSaveAs, platform::cmSaveAll,
                            platform::cmCloseAll, cmGenerate,         cmSyntaxTree,
                            cmPunctuation,        cmKeyWords,         cmMake,
                            cmSyntaxDiagram,      cmTrySentence,      cmFirstFollow};
  set.EnableCmd(cmRun);
  return set;
}
// Enabled when a grammar window is created.
inline platform::TCommandSet GrammarCommands() {
  return {platform::cmSaveAll, platform::cmCloseAll, cmGenerate, cmSyntaxDiagram, cmTrySentence,
          cmFirstFollow,       cmRun};
}
// Enabled after a successful generation.
inline platform::TCommandSet ResultCommands() {
  return {cmSyntaxTree, cmPunctuation, cmKeyWords, cmMake};
}

// Enabled while an edit window is in front, disabled while none is: the Search menu.
inline platform::TCommandSet SearchCommands() {
  return {platform::cmFind, platform::cmReplace, platform::cmSearchAgain, cmGoToLine, cmFindRule,
          cmGoToDefinition, cmFindUses};
}

} // namespace bramol
