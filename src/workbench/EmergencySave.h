#pragma once
// The emergency save: when the program is ended from outside (its terminal hung up, or it was
// told to terminate), each modified grammar text is written beside its file, the original left
// untouched.

#include <string>
#include <vector>

#include "platform/views/Views.h"

namespace bramol {

struct TEmergencySaved {
  std::string Name;     // the grammar file's full path, or "Untitled"
  std::string SavePath; // where its text went (NAME.EXT.save, bramol-untitled-N.save), or ""
  std::string Error;    // why it could not be written anywhere, "" when it was
};

// Writes the text of every modified grammar window on the desktop, in the form its file has:
// beside the file as NAME.EXT.save; when that directory refuses it (read-only, full, gone), as
// NAME.EXT.save in the current directory, then in $HOME, then in $TMPDIR (or /tmp). An untitled
// text goes to bramol-untitled-N.save (the first free N) in the current directory, or in the
// same second places. An older .save file is never replaced: the next free one of NAME.EXT.save,
// NAME.EXT.save.1, NAME.EXT.save.2 ... is taken.
std::vector<TEmergencySaved> EmergencySave(platform::TGroup& desktop);

// The .save file a grammar file's text can be taken back from: the newest of NAME.EXT.save,
// NAME.EXT.save.1 ... beside it that is newer than the file (any, when the file is gone); ""
// when there is none.
std::string FindSaveFile(const std::string& file);

// The question Open asks about it: "CALC.GRM.save holds unsaved text from 2026-12-26 14:05.
// Open it?" (the .save file's time, local).
std::string SaveFileQuestion(const std::string& saveFile);

// A grammar window that shows the text of a .save file, until that text is saved in its own
// file: then the .save file goes.
struct TRecoveredText {
  platform::TView* Window; // a link; it may close before the text is saved
  std::string File;        // the grammar file the window shows
  std::string SaveFile;
  std::string Stamp; // the file as it was when the text was taken back (see FileStamp)
};

// Something that changes whenever a file is written: its inode, size and time, or "" when it
// is not there.
std::string FileStamp(const std::string& path);

// The lines told on the standard error for them, one a file:
// "bramol: unsaved text of X written to X.save".
std::string EmergencySaveReport(const std::vector<TEmergencySaved>& saved);

} // namespace bramol
