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
  std::string SavePath; // where its text went: NAME.EXT.save, or bramol-untitled-N.save
  std::string Error;    // why it could not be written, "" when it was
};

// Writes the text of every modified grammar window on the desktop, in the form its file has:
// beside the file as NAME.EXT.save, an untitled one as bramol-untitled-N.save (the first free N)
// in the current directory.
std::vector<TEmergencySaved> EmergencySave(platform::TGroup& desktop);

// The lines told on the standard error for them, one a file:
// "bramol: unsaved text of X written to X.save".
std::string EmergencySaveReport(const std::vector<TEmergencySaved>& saved);

} // namespace bramol
