// Make: the command, and one compile of a generated file run to its end.

#include "workbench/Make.h"

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "generator/Pipeline.h"
#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "platform/editor/EditWindow.h"
#include "platform/text/TextCodec.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "workbench/DebugViews.h"
#include "workbench/GeneratingWindow.h"
#include "workbench/GrammarApp.h"

namespace bramol {

using namespace platform;

namespace {

std::vector<std::string> SplitAtBlanks(std::string_view Text) {
  std::vector<std::string> Words;
  std::size_t At = 0;
  while (At < Text.size()) {
    while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t')) ++At;
    std::size_t End = At;
    while (End < Text.size() && Text[End] != ' ' && Text[End] != '\t') ++End;
    if (End > At) Words.emplace_back(Text.substr(At, End - At));
    At = End;
  }
  return Words;
}

} // namespace

TCompilerCommand CompilerCommand() {
  TCompilerCommand Command;
  const char* Program = std::getenv("BRAMOL_PC");
  const char* Flags = std::getenv("BRAMOL_PCFLAGS");
  Command.Program = FindProgram(Program && *Program ? Program : "fpc", GetEnv("PATH"));
  Command.Options = Flags ? SplitAtBlanks(Flags) : std::vector<std::string>{"-Mtp"};
  return Command;
}

// ---- Make ----

namespace {

// What a successful compile of Source made: the program the linker wrote, else the unit.
std::string CompiledFile(const std::string& Source, const std::string& Linked) {
  if (!Linked.empty()) return Linked;
  std::string Dir, Name, Ext;
  FSplit(Source, Dir, Name, Ext);
  struct stat St {};
  for (std::string Unit : {Dir + Name + ".ppu", Dir + Name + ".PPU"})
    if (::stat(Unit.c_str(), &St) == 0) return Unit;
  return Dir + Name;
}

} // namespace

TMakeResult RunMake(const TCompilerCommand& Compiler, const std::string& Source,
                    const std::function<bool()>& ShouldStop) {
  TMakeResult Make;
  std::string Cwd, Reason;
  if (!GetCurDir(Cwd, Reason)) Cwd = ".";
  std::vector<std::string> Argv{Compiler.Program};
  Argv.insert(Argv.end(), Compiler.Options.begin(), Compiler.Options.end());
  // A file whose name begins with '-' is no option to the compiler.
  Argv.push_back(!Source.empty() && Source[0] == '-' ? "./" + Source : Source);

  TCompilerOutput Output(Cwd);
  const TProcessResult Run = RunProcess(
      Argv, [&](std::string_view Line) { Output.Add(Line); }, ShouldStop);
  Make.Lines = std::move(Output.Lines);
  auto Outcome = [&](std::string Text) {
    TMessageLine Line;
    Line.Text = std::move(Text);
    Make.Lines.push_back(std::move(Line));
  };
  if (!Run.Started) {
    Outcome("Cannot run " + Compiler.Program + ": " + Run.Reason);
    Outcome("Make failed: 1 errors");
  } else if (Run.Stopped) {
    Make.Stopped = true;
    Outcome("Make stopped");
  } else if (Run.Status == 0) {
    Make.Done = true;
    Outcome("Make done: " + CompiledFile(Source, Output.Linked()));
  } else {
    // The errors the compiler placed; a failure that placed none counts as one.
    const int Count = Output.Errors() ? Output.Errors() : 1;
    Outcome("Make failed: " + std::to_string(Count) + " errors");
  }
  return Make;
}

// ---- The command ----

namespace {

bool SameFile(const std::string& A, const std::string& B) {
  if (A == B) return true;
  std::error_code Error;
  return std::filesystem::equivalent(A, B, Error) && !Error;
}

// The modified windows that hold the file to compile are saved first, as F2 saves them, so
// that what is compiled is what they show. False when one could not be saved (the editor's box
// has said why).
bool SaveWindowsOf(const std::string& Source) {
  const std::string Path = FExpand(Source);
  std::vector<TEditWindow*> Holding;
  TProgram::DeskTop->ForEach([&](TView* View) {
    auto* Window = dynamic_cast<TEditWindow*>(View);
    if (Window && Window->Editor->Modified && !Window->Editor->FileName.empty() &&
        SameFile(Window->Editor->FileName, Path))
      Holding.push_back(Window);
  });
  for (TEditWindow* Window : Holding) {
    Message(Window->Editor, evCommand, cmSave, nullptr);
    if (Window->Editor->Modified) return false;
  }
  return true;
}

} // namespace

bool TGrammarApp::MakeGrammar() {
  const TGrammarDocument* Grammar = GenState().CurrentGrammar;
  if (!Grammar) {
    NoGrammarBox();
    return false;
  }
  const TCompilerCommand Compiler = CompilerCommand();
  if (Compiler.Program.empty()) {
    MessageBox("\x03"
               "Make needs the Free Pascal compiler (fpc)\r\x03"
               "on the PATH",
               mfError | mfOKButton);
    return false;
  }
  const std::string Source = OutputFileName(Grammar->DocumentTitle());
  if (!SaveWindowsOf(Source)) return false;
  const std::string Shown = Cp437FromUtf8OrBytes("Compiling " + Source + " ...");
  TWindow* Window =
      InsertWindow(std::make_unique<TRunningWindow>("Make", Shown, "Esc stops the compiler"));
  Flush();

  // Only Esc is taken while the compiler runs (a resize is followed, a hang-up ends the program
  // as it always does, the compiler first).
  const TMakeResult Make = RunMake(Compiler, Source, [&] {
    TEvent Event;
    while (PollEvent(Event, 0))
      if (Event.What == evKeyDown && Event.KeyDown.KeyCode == kbEsc) return true;
    return false;
  });
  if (Window) Destroy(Window);
  ShowMessages(*this, Make.Lines,
               Make.Done || Make.Stopped ? TMessageFocus::Last : TMessageFocus::FirstError);
  return Make.Done;
}

} // namespace bramol
