// bramol-gen: generates the Pascal parser skeleton of each grammar file given.

#include "diagram/Diagram.h"
#include "generator/GrammarFile.h"
#include "generator/OutputSink.h"
#include "generator/Pipeline.h"
#include "model/GenerationState.h"
#include "model/LineIndex.h"
#include "platform/text/TextCodec.h"
#include "reader/GrammarReader.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* Usage =
    "Usage: bramol-gen [--unit] [--complete] [--no-warnings] [--output-dir DIR] GRAMMAR...\n"
    "       bramol-gen --diagram RULE GRAMMAR\n"
    "Generates the Pascal parser skeleton of each grammar file (extension .GRM) into DIR,\n"
    "by default the current directory, named like the grammar with the extension .PAS.\n"
    "\n"
    "  --unit            generate a unit instead of a program\n"
    "  --complete        add a scanner, an error printer and a main program, so that the\n"
    "                    parser compiles and runs as it stands\n"
    "  --output-dir DIR  write the generated files into DIR\n"
    "  --no-warnings     do not report the warnings of the grammar checks\n"
    "  --diagram RULE    print the syntax diagram of the grammar's rule RULE instead\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "The grammar checks report, as FILE:LINE:COLUMN: warning: TEXT, what in a grammar\n"
    "gives Pascal that does not compile or a parser that does not parse the grammar's\n"
    "language: LL(1) conflicts, names that clash in Pascal, rules never used, and more.\n"
    "An LL(1) conflict's warning is followed by FILE:LINE:COLUMN: note: example: with\n"
    "the fewest tokens that lead to it, a middle dot where both ways can go on, and the\n"
    "symbol they share. Warnings change neither the generated file nor the exit status.\n"
    "\n"
    "Exit status: 0 when every file was generated, 1 when a generation failed,\n"
    "2 for a usage error or a grammar file that cannot be read.\n";

// Writes Text to standard output: 0, or 1 with a message on standard error when it cannot be
// written (a full disk, a closed pipe).
int PrintOut(const std::string& Text) {
  errno = 0;
  std::fputs(Text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const int error = errno;
  std::fprintf(stderr, "bramol-gen: cannot write to standard output: %s\n",
               error ? std::strerror(error) : "write error");
  return 1;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "bramol-gen: %s\n%s", message.c_str(),
               "Try 'bramol-gen --help' for more information.\n");
  return 2;
}

// Messages are code page 437 texts; the terminal reads UTF-8 and must get no control character.
std::string Shown(std::string_view text) {
  return platform::Cp437ToUtf8(bramol::VisibleText(text));
}

// The same, written straight to a stream without asking for memory.
void PutVisible(std::string_view text, std::FILE* stream) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) {
      std::fputc('^', stream);
      std::fputc(b ^ 0x40, stream);
    } else {
      std::fputc(c, stream);
    }
  }
}

// File names are UTF-8 already.
std::string ShownPath(std::string_view path) {
  return bramol::VisibleText(path);
}

// A signal that ends the command while it writes takes the unfinished file with it; the older
// output stays. Then the command dies of the signal, as it would have without the handler.
void EndOnSignal(int signal) {
  bramol::RemoveUnfinishedOutput();
  ::raise(signal);
}

void RemoveUnfinishedOutputOnSignals() {
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  // The faults too: the command cannot go on after them, but its temporary file still goes.
  const sigset_t ending = bramol::EndingSignals(), faults = bramol::FaultSignals();
  sigset_t handled;
  sigorset(&handled, &ending, &faults);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&handled, signal) != 1) continue;
    struct sigaction old {};
    // A signal that was ignored when the command started stays ignored, and one that somebody
    // else handles already (a sanitizer's fault handler) is left to them.
    if (::sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
        old.sa_handler != SIG_DFL)
      continue;
    ::sigaction(signal, &action, nullptr);
  }
  // A write past the file size limit (ulimit -f) fails as on a full disk, with "File too
  // large", instead of ending the command with its temporary file left behind.
  ::signal(SIGXFSZ, SIG_IGN);
}

// Reads a grammar file; false, with the reason on standard error, when it cannot be read.
bool ReadGrammar(const std::string& path, bramol::TFileGrammar& grammar) {
  if (grammar.Load(path)) return true;
  std::fprintf(stderr, "%s\n", ShownPath(grammar.Error()).c_str());
  return false;
}

// The error the last generation or build stopped with, at its place in the grammar when it has
// one.
void PrintGenerationError(const std::string& file, const bramol::TGrammarDocument& grammar) {
  const bramol::TGenerationState& g = bramol::GenState();
  const std::string message = Shown(g.GenErrorText.view());
  if (g.ErrorPos != bramol::NoSourcePos) {
    const bramol::TLineColumn at = bramol::LineColumnOf(grammar, g.ErrorPos);
    std::fprintf(stderr, "%s:%u:%u: %s\n", file.c_str(), at.Line, at.Column, message.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), message.c_str());
  }
}

void PrintWarnings(const std::string& path, const bramol::TGrammarDocument& grammar,
                   const std::vector<bramol::TGrammarWarning>& warnings) {
  bramol::TLineIndex lines(grammar);
  for (const bramol::TGrammarWarning& w : warnings) {
    const std::string text = Shown(w.Text);
    if (w.Pos == bramol::NoSourcePos) {
      std::fprintf(stderr, "%s: warning: %s\n", path.c_str(), text.c_str());
      continue;
    }
    const bramol::TLineColumn at = lines.At(w.Pos);
    std::fprintf(stderr, "%s:%u:%u: warning: %s\n", path.c_str(), at.Line, at.Column, text.c_str());
    if (!w.Note.empty())
      std::fprintf(stderr, "%s:%u:%u: note: %s\n", path.c_str(), at.Line, at.Column,
                   Shown(w.Note).c_str());
  }
}

// --diagram: the syntax diagram of one rule as UTF-8 text on standard output.
int PrintDiagram(const std::string& Rule, const std::string& Path) {
  using namespace bramol;
  const std::string file = ShownPath(Path);
  TFileGrammar grammar;
  if (!ReadGrammar(Path, grammar)) return 2;
  BuildGrammar(grammar);
  const TGenerationState& g = GenState();
  if (g.GenError) {
    PrintGenerationError(file, grammar);
    return 1;
  }
  // Rule names are code page 437, as the grammar's text is.
  const std::string name = platform::Cp437FromUtf8OrBytes(Rule);
  const TRuleNode* node = g.Rules.Find(name);
  if (!node) {
    std::fprintf(stderr, "%s: %s: no such rule\n", file.c_str(), ShownPath(Rule).c_str());
    return 1;
  }
  TDiagram diagram;
  std::string error;
  if (!LayOutRule(*node, &grammar, diagram, error)) {
    std::fprintf(stderr, "%s: %s: %s\n", file.c_str(), ShownPath(Rule).c_str(), error.c_str());
    return 1;
  }
  std::string text;
  for (const std::string& line : diagram.Lines) text += platform::Cp437ToUtf8(line) + "\n";
  return PrintOut(text);
}

// What the command line asks for.
struct TCommandLine {
  std::string OutputDir;
  std::vector<std::string> Grammars;
  bool Unit = false;
  bool Complete = false;
  bool Warnings = true;
  bool Diagram = false;
  std::string DiagramRule;
};

// Reads the options and the grammar files' names. The exit status when the command ends with the
// options already (--help, --version, a usage error), or nothing when it goes on.
std::optional<int> ParseCommandLine(int argc, char** argv, TCommandLine& line) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option with a value, as "NAME VALUE" or "NAME=VALUE"; a NAME at the end has none ("").
    const auto valueOf = [&](std::string_view name, std::string& value) {
      if (arg == name) {
        value = i + 1 < argc ? argv[++i] : "";
        return true;
      }
      if (arg.size() <= name.size() || arg.compare(0, name.size(), name) != 0 ||
          arg[name.size()] != '=')
        return false;
      value = arg.substr(name.size() + 1);
      return true;
    };
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      return PrintOut(Usage);
    } else if (options && arg == "--version") {
      return PrintOut(std::string("bramol-gen ") + BRAMOL_VERSION + "\n");
    } else if (options && arg == "--unit") {
      line.Unit = true;
    } else if (options && arg == "--complete") {
      line.Complete = true;
    } else if (options && valueOf("--diagram", line.DiagramRule)) {
      if (line.DiagramRule.empty()) return UsageError("option '--diagram' needs a rule name");
      line.Diagram = true;
    } else if (options && arg == "--no-warnings") {
      line.Warnings = false;
    } else if (options && valueOf("--output-dir", line.OutputDir)) {
      if (line.OutputDir.empty()) return UsageError("option '--output-dir' needs a directory");
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + arg + "'");
    } else {
      line.Grammars.push_back(arg);
    }
  }
  if (line.Grammars.empty()) return UsageError("no grammar file given");
  if (line.Diagram && line.Grammars.size() > 1)
    return UsageError("option '--diagram' takes one grammar file");
  return std::nullopt;
}

// The outcome of one generation on standard error: 0 when the file was generated, else 1.
int ReportOutcome(const std::string& file, const bramol::TGrammarDocument& grammar,
                  bramol::TGenerationOutcome outcome) {
  switch (outcome) {
  case bramol::TGenerationOutcome::GenerationDone:
    return 0;
  case bramol::TGenerationOutcome::NotAGrammar:
    std::fprintf(stderr, "%s: Cannot perform Generation. .GRM file required\n", file.c_str());
    return 1;
  case bramol::TGenerationOutcome::GenerationFailed:
    PrintGenerationError(file, grammar);
    return 1;
  }
  return 1;
}

// Reads, generates and reports one grammar file: 0 when it was generated, 1 when the generation
// failed, 2 when the file cannot be read.
int GenerateFile(const std::string& path, const TCommandLine& line) {
  using namespace bramol;
  try {
    const std::string file = ShownPath(path);
    TFileGrammar grammar;
    if (!ReadGrammar(path, grammar)) return 2;
    TGenerationOptions options;
    options.OutputDir = line.OutputDir;
    options.Complete = line.Complete;
    std::vector<TGrammarWarning> found;
    if (line.Warnings) options.Warnings = &found;
    const TGenerationOutcome outcome = GenerateParser(&grammar, options);
    PrintWarnings(file, grammar, found);
    return ReportOutcome(file, grammar, outcome);
  } catch (const std::bad_alloc&) {
    // Loading the file, or showing the outcome; nothing here may ask for more memory.
    PutVisible(path, stderr);
    std::fputs(": Not Enough Memory to Perform Task\n", stderr);
    return 1;
  }
}

// Every grammar file in turn. The status is 2 when the last file that failed could not be read,
// 1 when a generation failed after it, 0 when all were generated.
int GenerateFiles(const TCommandLine& line) {
  using namespace bramol;
  RemoveUnfinishedOutputOnSignals();
  ResetGenerationState();
  GenState().OutputStyle = line.Unit ? OutputUnit : OutputProgram;
  int status = 0;
  for (const std::string& path : line.Grammars) {
    const int result = GenerateFile(path, line);
    if (result == 2)
      status = 2;
    else if (result == 1 && status == 0)
      status = 1;
    // The next grammar must not see this one's tables or tree.
    GenState().CurrentGrammar = nullptr;
  }
  return status;
}

// --diagram, with its one grammar file.
int RunDiagram(const TCommandLine& line) {
  try {
    return PrintDiagram(line.DiagramRule, line.Grammars.front());
  } catch (const std::bad_alloc&) {
    PutVisible(line.Grammars.front(), stderr);
    std::fputs(": Not Enough Memory to Perform Task\n", stderr);
    return 1;
  }
}

} // namespace

int main(int argc, char** argv) {
  TCommandLine line;
  if (const std::optional<int> status = ParseCommandLine(argc, argv, line)) return *status;
  return line.Diagram ? RunDiagram(line) : GenerateFiles(line);
}
