// bramol-gen: generates the Pascal parser skeleton of each grammar file given.

#include "generator/GrammarFile.h"
#include "generator/Pipeline.h"
#include "model/GenerationState.h"
#include "platform/text/TextCodec.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* Usage =
    "Usage: bramol-gen [--unit] [--output-dir DIR] GRAMMAR...\n"
    "Generates the Pascal parser skeleton of each grammar file (extension .GRM) into DIR,\n"
    "by default the current directory, named like the grammar with the extension .PAS.\n"
    "\n"
    "  --unit            generate a unit instead of a program\n"
    "  --output-dir DIR  write the generated files into DIR\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 when every file was generated, 1 when a generation failed,\n"
    "2 for a usage error or a grammar file that cannot be read.\n";

int UsageError(const std::string& message) {
  std::fprintf(stderr, "bramol-gen: %s\n%s", message.c_str(),
               "Try 'bramol-gen --help' for more information.\n");
  return 2;
}

// Messages are code page 437 texts; the terminal reads UTF-8.
std::string Shown(std::string_view text) {
  return platform::Cp437ToUtf8(text);
}

} // namespace

int main(int argc, char** argv) {
  using namespace bramol;
  std::string outputDir;
  std::vector<std::string> grammars;
  bool unit = false;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (options && arg == "--version") {
      std::printf("bramol-gen %s\n", BRAMOL_VERSION);
      return 0;
    } else if (options && arg == "--unit") {
      unit = true;
    } else if (options && (arg == "--output-dir" || arg.rfind("--output-dir=", 0) == 0)) {
      if (arg == "--output-dir") {
        if (i + 1 >= argc) return UsageError("option '--output-dir' needs a directory");
        outputDir = argv[++i];
      } else {
        outputDir = arg.substr(std::string("--output-dir=").size());
      }
      if (outputDir.empty()) return UsageError("option '--output-dir' needs a directory");
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + arg + "'");
    } else {
      grammars.push_back(arg);
    }
  }
  if (grammars.empty()) return UsageError("no grammar file given");

  ResetGenerationState();
  GenState().OutputStyle = unit ? OutputUnit : OutputProgram;
  int status = 0;
  for (const std::string& path : grammars) {
    TFileGrammar grammar;
    if (!grammar.Load(path)) {
      std::fprintf(stderr, "%s\n", Shown(grammar.Error()).c_str());
      status = 2;
      continue;
    }
    TGenerationOptions options;
    options.OutputDir = outputDir;
    switch (GenerateParser(&grammar, options)) {
    case TGenerationOutcome::GenerationDone:
      break;
    case TGenerationOutcome::NotAGrammar:
      std::fprintf(stderr, "%s: Cannot perform Generation. .GRM file required\n", path.c_str());
      if (status == 0) status = 1;
      break;
    case TGenerationOutcome::GenerationFailed: {
      const TGenerationState& g = GenState();
      const std::string message = Shown(g.GenErrorText.view());
      if (g.ErrorPos != NoSourcePos) {
        const TLineColumn at = LineColumnOf(grammar, g.ErrorPos);
        std::fprintf(stderr, "%s:%u:%u: %s\n", path.c_str(), at.Line, at.Column, message.c_str());
      } else {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), message.c_str());
      }
      if (status == 0) status = 1;
      break;
    }
    }
    // The next grammar must not see this one's tables or tree.
    GenState().CurrentGrammar = nullptr;
  }
  return status;
}
