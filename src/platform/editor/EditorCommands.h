#pragma once
// Command numbers, option flags and dialog codes of the editor.

#include <cstdint>

#include "platform/views/Objects.h"

namespace platform {

// Commands an editor carries out on itself; a key map turns keys into them. Above 255, so they
// are never disabled. cmSave, cmSaveAs, cmCut, cmCopy, cmPaste, cmUndo, cmClear, cmFind,
// cmReplace and cmSearchAgain are the standard ones.
enum : std::uint16_t {
  cmCharLeft = 500,
  cmCharRight,
  cmWordLeft,
  cmWordRight,
  cmLineStart,
  cmLineEnd,
  cmLineUp,
  cmLineDown,
  cmPageUp,
  cmPageDown,
  cmTextStart,
  cmTextEnd,
  cmWindowTop,
  cmWindowBottom,
  cmScrollUp,
  cmScrollDown,
  cmNewLine,
  cmBackSpace,
  cmDelChar,
  cmDelWord,
  cmDelWordLeft,
  cmDelStart,
  cmDelEnd,
  cmDelLine,
  cmInsMode,
  cmIndentMode,
  cmTab,
  cmStartSelect, // block begin (Ctrl+K B)
  cmEndSelect,   // block end (Ctrl+K K)
  cmCopyBlock,   // Ctrl+K C: a copy of the block at the cursor
  cmMoveBlock,   // Ctrl+K V: the block moved to the cursor
  cmDelBlock,    // Ctrl+K Y
  cmHideSelect,  // Ctrl+K H
  cmBlockStart,  // Ctrl+Q B: the cursor to the block's start
  cmBlockEnd,    // Ctrl+Q K: the cursor to the block's end
  cmSelectAll,
  cmPrefixKey, // a prefix key (Ctrl+K, Ctrl+Q) waits for its second key
};

// Broadcasts of the editor.
enum : std::uint16_t {
  cmUpdateTitle = 540, // an editor's file name changed: its window redraws the frame
  // Finds the file editor that has a file open; info: the query (FileEditor.cpp). The one that
  // has it answers by clearing the event.
  cmFindFileEditor = 541,
};

// Editor flags (TEditor::EditorFlags) and search options.
enum : std::uint16_t {
  efCaseSensitive = 0x0001,
  efWholeWordsOnly = 0x0002,
  efPromptOnReplace = 0x0004,
  efReplaceAll = 0x0008,
  efDoReplace = 0x0010,
  efBackupFiles = 0x0100,
};

// What an editor asks of its dialog hook (EditorDialog).
enum : int {
  edOutOfMemory = 0, // info: null, or const std::string* the file too large to be loaded
  edReadError,       // info: const TEditorFileError* (the file name and the reason)
  edWriteError,      // info: const TEditorFileError*
  edCreateError,     // info: const TEditorFileError*
  edSaveModify,      // info: const std::string* file name; answer cmYes, cmNo or cmCancel
  edSaveUntitled,    // answer cmYes, cmNo or cmCancel
  edSaveAs,          // info: std::string* file name, filled in; answer cmCancel or another
  edFind,            // info: TFindDialogRec*
  edSearchFailed,    //
  edReplace,         // info: TReplaceDialogRec*
  edReplacePrompt,   // info: const TPoint* cursor, global; answer cmYes, cmNo or cmCancel
  edCharRefused,     // info: const TCharRefusal*: a typed character the text cannot take
  edPasteReplaced,   // info: const TPasteNotice*: pasted characters given as '?'
  edOverwrite,       // info: const std::string* full path: Save as onto a file that exists; cmYes
                     // overwrites it, anything else saves nothing
  edAlreadyOpen,     // info: const std::string* full path: Save as onto a file that another
                     // window has open; refused
};

} // namespace platform
