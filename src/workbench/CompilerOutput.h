#pragma once
// Free Pascal's output read as the lines of the Messages window: its messages with their places
// and kinds, the rest as it stands, its banner, progress and totals left out. No process and no
// screen: the lines are given one by one.

#include <string>
#include <string_view>
#include <vector>

#include "workbench/MessagesWindow.h"

namespace bramol {

// A line of compiler output as a message: "FILE(LINE,COLUMN) Kind: text" (or "FILE(LINE)")
// names that place, FILE taken against Dir when it is relative; "Kind: text" names none. Error
// and Fatal are errors; Warning, Note and Hint what they say; the text follows the kind. Any
// other line is plain, as it stands.
TMessageLine CompilerMessage(std::string_view Line, const std::string& Dir);

// The output of one compile, read a line at a time.
class TCompilerOutput {
public:
  // Dir: the directory the compiler ran in, which its relative file names are taken against.
  explicit TCompilerOutput(std::string Dir);
  // One line of output (without its line end): a message line, unless it is what Free Pascal
  // says about itself and its progress, or the totals it ends with ("Compiling FILE", "Linking
  // FILE", "N lines compiled, ...", "N warning(s) issued", and after a failure it has reported
  // already, "Fatal: Compilation aborted" and "Error: ... returned an error exitcode").
  void Add(std::string_view Line);
  // The message lines so far.
  std::vector<TMessageLine> Lines;
  // The errors the compiler placed; when it placed none, the fatal ones it placed; else 0.
  int Errors() const { return Placed ? Placed : Fatals; }
  // What the linker wrote ("Linking FILE"); "" when it linked nothing.
  const std::string& Linked() const { return LinkedFile; }

private:
  std::string Dir;
  int Placed = 0, Fatals = 0;
  std::string LinkedFile;
};

} // namespace bramol
