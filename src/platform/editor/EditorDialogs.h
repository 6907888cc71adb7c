#pragma once
// The standard editor dialog hook and the dialogs it shows.

#include <cstdint>
#include <memory>

#include "platform/editor/Editor.h"
#include "platform/views/Dialogs.h"

namespace platform {

// History lists of the dialogs' input lines.
enum : std::uint8_t { hiFindText = 10, hiReplaceText = 11, hiSaveAsName = 12 };

// Shows the message boxes and dialogs the editors ask for:
//   edOutOfMemory   "Not enough memory for this operation." (for a file too large to be loaded,
//                   "FILE is larger than 64 MiB." on a second line)
//   edReadError     "Error reading file %s."       edWriteError "Error writing file %s."
//   edCreateError   "Error creating file %s."      (each with the reason on a second line)
//   edCharRefused   a typed character the text cannot take, and why
//   edPasteReplaced how many pasted characters were given as '?', and why
//   edSaveModify    "%s has been modified. Save?"  (Yes, No, Cancel)
//   edSaveUntitled  "Save untitled file?"          (Yes, No, Cancel)
//   edSaveAs        the "Save file as" dialog      edFind, edReplace: the find and replace dialogs
//   edOverwrite     "%s exists. Overwrite?"        (Yes, No; the full path)
//   edAlreadyOpen   "%s is open in another window." (the full path)
//   edSearchFailed  "Search string not found."
//   edReplacePrompt "Replace this occurrence?"     (Yes, No, Cancel), placed clear of the cursor
std::uint16_t StdEditorDialog(int dialog, void* info);

// The dialogs, for executing with their data: the find dialog's data is the text (81 bytes,
// zero-terminated) and the options (16 bits); the replace dialog's the text to find, the new text
// and the options. Save as uses the file dialog.
std::unique_ptr<TDialog> CreateFindDialog();
std::unique_ptr<TDialog> CreateReplaceDialog();

} // namespace platform
