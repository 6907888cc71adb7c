#pragma once
// Make: the generated Pascal file compiled by the Free Pascal compiler, run without a shell,
// its output read as it comes and turned into lines of the Messages window.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/MessagesWindow.h"

namespace bramol {

// The compiler and its options: BRAMOL_PC and BRAMOL_PCFLAGS (split at blanks) when they are
// set, else fpc found on the PATH with -Mtp. Program is the full path, empty when none is found.
struct TCompilerCommand {
  std::string Program;
  std::vector<std::string> Options;
};
TCompilerCommand CompilerCommand();

// The executable file that a program name stands for: itself when it holds a '/', else the
// first in the directories of Path; "" when there is none.
std::string FindProgram(const std::string& Name, const std::string& Path);

// A line of compiler output as a message: "FILE(LINE,COLUMN) Kind: text" (or "FILE(LINE)")
// names that place, FILE taken against Dir when it is relative; "Kind: text" names none. Error
// and Fatal are errors; Warning, Note and Hint what they say; the text follows the kind. Any
// other line is plain, as it stands.
TMessageLine CompilerMessage(std::string_view Line, const std::string& Dir);

struct TProcessResult {
  bool Started = false;
  bool Stopped = false; // ended on request
  int Status = -1;      // exit status, or 128 + the signal that ended it
  std::string Reason;   // why it could not be started
};

// Runs Argv (Argv[0] a path) in the current directory with no input, its output and error
// output as one stream handed to OnLine a line at a time as they come. ShouldStop is asked
// every few hundredths of a second; when it says so, the program and all it started are ended.
TProcessResult RunProcess(const std::vector<std::string>& Argv,
                          const std::function<void(std::string_view)>& OnLine,
                          const std::function<bool()>& ShouldStop);

// The lines of one Make of Source: the compiler's, but for its banner, progress and totals,
// then the outcome ("Make done: FILE", "Make failed: N errors" or "Make stopped").
struct TMakeResult {
  std::vector<TMessageLine> Lines;
  bool Done = false;
  bool Stopped = false;
};
TMakeResult RunMake(const TCompilerCommand& Compiler, const std::string& Source,
                    const std::function<bool()>& ShouldStop);

} // namespace bramol
