// bramol: the workbench. Opens each grammar file named in a grammar window and runs until Quit.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

#include "generator/OutputSink.h"
#include "model/GenerationState.h"
#include "platform/terminal/TermBackend.h"
#include "workbench/GrammarApp.h"

namespace {

constexpr const char* Usage =
    "Usage: bramol [GRAMMAR...]\n"
    "The BRAMOL workbench: edit grammar files (extension .GRM) and generate the Pascal\n"
    "parser skeleton of the active one with F9. Each GRAMMAR is opened in a grammar window;\n"
    "a name with no file behind it gives an empty window under that name. Alt+X quits.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 after Quit, 1 when there is no terminal to run on,\n"
    "2 for a usage error.\n";

int UsageError(const std::string& message) {
  std::fprintf(stderr, "bramol: %s\n%s", message.c_str(),
               "Try 'bramol --help' for more information.\n");
  return 2;
}

// Why the workbench cannot run here, or "" when it can.
std::string NoTerminal() {
  if (!::isatty(STDIN_FILENO)) return "standard input is not a terminal";
  if (!::isatty(STDOUT_FILENO)) return "standard output is not a terminal";
  const char* term = std::getenv("TERM");
  if (!term || !*term) return "TERM is not set";
  if (std::string(term) == "dumb") return "the terminal type 'dumb' cannot show the workbench";
  return {};
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> grammars;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (options && arg == "--version") {
      std::printf("bramol %s\n", BRAMOL_VERSION);
      return 0;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + arg + "'");
    } else {
      grammars.push_back(arg);
    }
  }
  if (const std::string reason = NoTerminal(); !reason.empty()) {
    std::fprintf(stderr, "bramol: %s\n", reason.c_str());
    return 1;
  }

  bramol::ResetGenerationState();
  std::string settingsProblem;
  try {
    platform::TTermBackend backend;
    // A second hang-up signal while the first is still being handled (a save that hangs) ends
    // the process at once: the output file being generated then goes too, the older one stays.
    // Saving the texts is no work for a signal handler; the first signal saves them.
    platform::TTermBackend::SetLastWords(bramol::RemoveUnfinishedOutput);
    bramol::TGrammarApp app(backend);
    for (const std::string& name : grammars) app.OpenGrammarFile(name);
    app.Run();
    settingsProblem = app.SettingsProblem();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bramol: %s\n", e.what());
    return 1;
  }
  // Told once the terminal is given back, where it can be read.
  if (!settingsProblem.empty()) std::fprintf(stderr, "bramol: %s\n", settingsProblem.c_str());
  return 0;
}
