// Run: the parser of a grammar made when needed and run on a sample (see RunCommand.h).

#include "workbench/RunCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "generator/Pipeline.h"
#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Process.h"
#include "platform/filedialogs/FileDialogs.h"
#include "platform/text/TextCodec.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "workbench/Commands.h"
#include "workbench/DebugViews.h"
#include "workbench/GeneratingWindow.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"
#include "workbench/HelpContexts.h"
#include "workbench/TryWindow.h"

namespace bramol {

using namespace platform;

namespace {

// Runs a grammar's parser and reports the result as message lines. RunCommand picks the grammar,
// turns down options that give no runnable program and settles the sample, and only then brings
// output and program up to date. A stamp kept for each output file decides whether generation can
// be skipped. RunParser starts the program and puts the outcome last in its lines, which
// RunCommand counts on when it renames a temporary sample. That temporary file has to be removed
// at each return after it is made.
std::string NameOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// At most nine digits, so the value (999999999 at most) fits the 32-bit line and column and
// std::stoul cannot overflow.
bool Digits(std::string_view Text) {
  return !Text.empty() && Text.size() < 10 &&
         Text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::optional<TMessageLine> ParserErrorLine(const std::string& Line, const std::string& Sample) {
  constexpr std::string_view Error = ": error: ";
  if (Line.size() <= Sample.size() || Line.compare(0, Sample.size(), Sample) != 0 ||
      Line[Sample.size()] != ':')
    return std::nullopt;
  // The search starts behind the sample's name, so a name that itself holds the marker does not
  // mislead it.
  const std::size_t At = Line.find(Error, Sample.size());
  if (At == std::string::npos) return std::nullopt;
  const std::string_view Place =
      std::string_view(Line).substr(Sample.size() + 1, At - Sample.size() - 1);
  const std::size_t Colon = Place.find(':');
  if (Colon == std::string_view::npos || !Digits(Place.substr(0, Colon)) ||
      !Digits(Place.substr(Colon + 1)))
    return std::nullopt;
  TMessageLine Message;
  Message.File = Sample;
  Message.Line = static_cast<std::uint32_t>(std::stoul(std::string(Place.substr(0, Colon))));
  Message.Column = static_cast<std::uint32_t>(std::stoul(std::string(Place.substr(Colon + 1))));
  Message.Text = Cp437FromUtf8OrBytes(Line.substr(At + Error.size()));
  Message.Kind = TMessageKind::Error;
  return Message;
}

// Collects the whole output first, since what becomes of an error line depends on how the program
// ended. Sample is the name the messages carry; Argument is what the program sees and repeats in
// its errors.
TRunResult RunParser(const std::string& Program, const std::string& Sample,
                     const std::function<bool()>& ShouldStop) {
  TRunResult Result;
  std::vector<std::string> Output;
  // A sample whose name begins with '-' is no option to the program.
  const std::string Argument = !Sample.empty() && Sample[0] == '-' ? "./" + Sample : Sample;
  const TProcessResult Run = RunProcess(
      {Program, Argument}, [&](std::string_view Line) { Output.emplace_back(Line); }, ShouldStop);
  std::optional<TMessageLine> Error;
  for (const std::string& Line : Output) {
    // Only the first placed error is held back; later ones stay among the plain lines in their
    // order.
    std::optional<TMessageLine> Placed = Error ? std::nullopt : ParserErrorLine(Line, Argument);
    if (Placed) {
      // The program was perhaps given "./-x"; the message names the sample as the caller knows it.
      Placed->File = Sample;
      Error = std::move(Placed);
      continue;
    }
    TMessageLine Plain;
    Plain.Text = Cp437FromUtf8OrBytes(Line);
    Result.Lines.push_back(std::move(Plain));
  }
  auto Outcome = [&](std::string Text) {
    TMessageLine Line;
    Line.Text = Cp437FromUtf8OrBytes(Text);
    Result.Lines.push_back(std::move(Line));
  };
  if (!Run.Started) {
    Outcome("Cannot run " + Program + ": " + Run.Reason);
  } else if (Run.Stopped) {
    // Tested before the status, so that a run ended by the user is not reported as a failure.
    Result.Stopped = true;
    Outcome("Run stopped");
  } else if (Run.Status == 0) {
    Result.Accepted = true;
    Outcome("Run: accepted " + NameOf(Sample));
  } else if (Run.Status == 1 && Error) {
    // Status 1 alone is no rejection: without a placed error it falls through to the failure line.
    Result.Lines.push_back(std::move(*Error));
  } else {
    Outcome("Run failed: exit status " + std::to_string(Run.Status));
  }
  return Result;
}

// An empty text is still a sample; nullopt means that the grammar has no Try window.
std::optional<std::string> TrySentenceText(const TGrammarWindow& Grammar) {
  if (const TTryWindow* Try = FindTryWindow(Grammar)) return Try->Sample->Text();
  return std::nullopt;
}

namespace {

constexpr std::uint8_t SampleHistory = 3;

// A hash (64-bit FNV-1a) of the grammar's text as its window holds it.
std::uint64_t TextHash(const TGrammarWindow& Grammar) {
  std::uint64_t Hash = 14695981039346656037ull;
  const std::uint32_t Length = Grammar.BufLen();
  for (std::uint32_t P = 0; P < Length; ++P) {
    // Through unsigned char, or a byte above 127 could be sign-extended and change the upper bits
    // of the hash.
    Hash ^= static_cast<unsigned char>(Grammar.BufChar(P));
    Hash *= 1099511628211ull;
  }
  return Hash;
}

// Whether the file at Path was written before the one at Than (or is missing).
bool OlderThan(const std::string& Path, const std::string& Than) {
  std::error_code Error, ThanError;
  const auto Time = std::filesystem::last_write_time(Path, Error);
  if (Error) return true;
  const auto ThanTime = std::filesystem::last_write_time(Than, ThanError);
  // Equal times count as not older, and so does a Than whose time cannot be read.
  return !ThanError && Time < ThanTime;
}

// The grammar Run works on: the grammar window in front (or that of the Try sentence window in
// front), else the grammar built last.
TGrammarWindow* GrammarToRun() {
  // A grammar window whose title yields no output name is passed over at each of the first two
  // steps.
  TView* Current = TProgram::DeskTop->Current;
  if (Current)
    if (auto* W = dynamic_cast<TGrammarWindow*>(
            Message(Current, evBroadcast, cmIsGrammarWindow, nullptr)))
      if (!OutputFileName(W->DocumentTitle()).empty()) return W;
  if (const auto* Try = dynamic_cast<const TTryWindow*>(Current))
    if (TGrammarWindow* W = Try->Grammar())
      if (!OutputFileName(W->DocumentTitle()).empty()) return W;
  auto* Last = dynamic_cast<TGrammarWindow*>(GenState().CurrentGrammar);
  // The grammar built last counts only while it is among the desktop's views.
  return Last && TProgram::DeskTop->IndexOf(Last) >= 0 ? Last : nullptr;
}

} // namespace

// Asks only when no sample is remembered or the remembered one is no longer a regular file; an
// empty result means that the user gave up.
std::string TGrammarApp::RunSampleFile() {
  std::error_code Error;
  if (!runSample_.empty() && std::filesystem::is_regular_file(runSample_, Error)) return runSample_;
  // A zero-filled buffer that the dialog reads its first name from and writes the chosen one into;
  // it is cut at the first NUL afterwards.
  std::string Name(TFileDialog::MaxPathLen + 1, '\0');
  Name.replace(0, 1, "*");
  auto Dialog = std::make_unique<TFileDialog>("*", "Run on Sample", "Sample File Name",
                                              fdOpenButton | fdOKButton, SampleHistory);
  Dialog->HelpCtx = hcRunSample;
  if (ExecuteDialog(std::move(Dialog), Name.data()) == cmCancel) return {};
  Name.resize(Name.find('\0'));
  if (Name.empty()) return {};
  runSample_ = FExpand(Name);
  return runSample_;
}

void TGrammarApp::RunCommand() {
  TGrammarWindow* Grammar = GrammarToRun();
  if (!Grammar) {
    NoGrammarBox();
    return;
  }
  if (GenState().OutputStyle == OutputUnit) {
    MessageBox("\x03"
               "A unit cannot be run:\r\x03"
               "choose as Program\r\x03"
               "in Generate Options",
               mfError | mfOKButton);
    return;
  }
  if (!settings_.CompleteParser) {
    MessageBox("\x03"
               "Run needs the complete parser:\r\x03"
               "check Complete scanner and main\r\x03"
               "in Generate Options",
               mfError | mfOKButton);
    return;
  }
  const std::string Source = FExpand(OutputFileName(Grammar->DocumentTitle()));
  std::string Dir, Name, Ext;
  FSplit(Source, Dir, Name, Ext);
  // The program lies beside its source without the extension: /w/CALC for /w/CALC.PAS.
  const std::string Program = Dir + Name;

  // The sample first, so that nothing is made for a run that is given up.
  // The Try window's text goes through a file of its own; the lines then name the window's
  // sample (its file, or the window), and Enter goes into its editor.
  std::string Sample;
  std::string TryFile, TryName, TryShown;
  if (const std::optional<std::string> Text = TrySentenceText(*Grammar)) {
    char Temp[] = "/tmp/bramol-try-XXXXXX";
    // mkstemp writes the final name into Temp, which is why it is an array and not a literal, and
    // creates the file; the stream then opens it by name.
    const int Fd = ::mkstemp(Temp);
    if (Fd >= 0) {
      ::close(Fd);
      std::ofstream Out(Temp, std::ios::binary);
      Out << *Text;
      // Closed before the test, because a failed write may show only when the buffer is flushed.
      Out.close();
      if (Out) {
        // From here on a non-empty TryFile also marks that there is a temporary file to remove.
        Sample = TryFile = Temp;
        const TTryWindow* Try = FindTryWindow(*Grammar);
        TryName = Try->SampleName();
        TryShown = Try->Sample->FileName.empty() ? "the Try sentence sample" : NameOf(TryName);
      } else {
        ::unlink(Temp);
      }
    }
    if (Sample.empty()) {
      MessageBox("\x03"
                 "Cannot write the Try sentence\r\x03"
                 "sample to a temporary file",
                 mfError | mfOKButton);
      return;
    }
  }
  if (Sample.empty()) Sample = RunSampleFile();
  if (Sample.empty()) return;

  // The output is made again when the grammar's text changed since Run last made it, or the
  // output itself did.
  TRunStamp Now{TextHash(*Grammar), GenState().OutputStyle, {}};
  const auto Made = runStamps_.find(Source);
  std::error_code Error;
  // The order matters: the stamp is read only once it is known to exist, and Error is looked at
  // after last_write_time has set it. The grammar must also be the current one, so going to
  // another grammar and back generates again.
  const bool Fresh = Made != runStamps_.end() && Made->second.TextHash == Now.TextHash &&
                     Made->second.Style == Now.Style &&
                     Made->second.OutputTime == std::filesystem::last_write_time(Source, Error) &&
                     !Error && GenState().CurrentGrammar == Grammar;
  if (!Fresh) {
    Grammar->Select();
    // Dropped beforehand, so that a failed generation leaves no stamp that passes for fresh at the
    // next Run.
    runStamps_.erase(Source);
    if (!GenerateCommand(false)) {
      if (!TryFile.empty()) ::unlink(TryFile.c_str());
      return;
    }
    // The time is taken after generation; if it cannot be read no stamp is kept, and the next Run
    // generates again.
    Now.OutputTime = std::filesystem::last_write_time(Source, Error);
    if (!Error) runStamps_[Source] = Now;
  }
  // Checked even when the output is fresh: the program may be missing, or an earlier make may have
  // failed after its stamp was stored.
  if (OlderThan(Program, Source) && !MakeGrammar()) {
    if (!TryFile.empty()) ::unlink(TryFile.c_str());
    return;
  }

  TWindow* Window = InsertWindow(std::make_unique<TRunningWindow>(
      "Run",
      Cp437FromUtf8OrBytes("Running " + Name + " on " +
                           (TryFile.empty() ? NameOf(Sample) : TryShown) + " ..."),
      "Esc stops the parser"));
  // Brings the window to the screen before RunParser holds up the normal event loop.
  Flush();
  TRunResult Run = RunParser(Program, Sample, [&] {
    TEvent Event;
    // Takes all waiting events until Esc turns up; other keys pressed during the run are thrown
    // away.
    while (PollEvent(Event, 0))
      if (Event.What == evKeyDown && Event.KeyDown.KeyCode == kbEsc) return true;
    return false;
  });
  if (Window) Destroy(Window);
  if (!TryFile.empty()) {
    ::unlink(TryFile.c_str());
    for (TMessageLine& Line : Run.Lines)
      if (Line.File == TryFile) Line.File = TryName;
    // The accepted line is the last one RunParser added, and it names the temporary file.
    if (Run.Accepted) Run.Lines.back().Text = Cp437FromUtf8OrBytes("Run: accepted " + TryShown);
  }
  ShowMessages(*this, Run.Lines,
               Run.Accepted || Run.Stopped ? TMessageFocus::Last : TMessageFocus::FirstError);
}

} // namespace bramol
