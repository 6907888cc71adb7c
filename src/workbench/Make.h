#pragma once
// Make: the generated Pascal file compiled by the Free Pascal compiler, run without a shell
// (platform/dos/Process.h), its output read as it comes and turned into lines of the Messages
// window (CompilerOutput.h).

#include <functional>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Process.h"
#include "workbench/CompilerOutput.h"
#include "workbench/MessagesWindow.h"

namespace bramol {

// The compiler and its options: BRAMOL_PC and BRAMOL_PCFLAGS (split at blanks) when they are
// set, else fpc found on the PATH with -Mtp. Program is the full path, empty when none is found.
struct TCompilerCommand {
  std::string Program;
  std::vector<std::string> Options;
};
TCompilerCommand CompilerCommand();

// The search for the compiler and the runner of it are the platform's; Make knows them by these
// names.
using platform::FindProgram;
using platform::RunProcess;
using platform::TProcessResult;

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
