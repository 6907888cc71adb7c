#include "generator/Pipeline.h"

#include "generator/OutputSink.h"
#include "generator/Writer.h"
#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "platform/text/TextCodec.h"
#include "reader/GrammarReader.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <new>
#include <string_view>

namespace bramol {

namespace {

// The start of the message of an exception that no step expected: its own text follows.
constexpr std::string_view InternalErrorText = "Internal error: ";

bool IsGrammarExtension(const std::string& Ext) {
  if (Ext.size() != 4) return false;
  std::string upper = Ext;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return upper == ".GRM";
}

// The program name as the output file holds it: the file name's own UTF-8 in a UTF-8 file; in
// a code page 437 file its code page 437 form, or its bytes as they are when it has none.
std::string ProgramNameBytes(const std::string& Name, bool Utf8) {
  return Utf8 ? Name : platform::Cp437FromUtf8OrBytes(Name);
}

// A message of the file system, which names files in UTF-8, as the code page 437 text that
// GenErrorText holds: a character with no code page 437 form becomes '?'.
std::string FileMessage(const std::string& Utf8) {
  return platform::Cp437FromUtf8OrQuestion(Utf8);
}

bool IsLowerCase(const std::string& Text) {
  return std::none_of(Text.begin(), Text.end(), [](unsigned char c) { return std::isupper(c); });
}

} // namespace

std::string OutputFileName(const std::string& GrammarPath) {
  std::string dir, name, ext;
  platform::FSplit(GrammarPath, dir, name, ext);
  if (!IsGrammarExtension(ext)) return {};
  return name + (IsLowerCase(ext) ? ".pas" : ".PAS");
}

namespace {

TGenerationOutcome Generate(TGrammarDocument* Document, const TGenerationOptions& Options) {
  if (!Document) return TGenerationOutcome::NotAGrammar;
  const std::string title = Document->DocumentTitle();
  std::string dir, name, ext;
  platform::FSplit(title, dir, name, ext);
  const std::string outputName = OutputFileName(title);
  if (outputName.empty()) return TGenerationOutcome::NotAGrammar;

  if (Options.Warnings) Options.Warnings->clear();
  TGenerationProgress* const progress = Options.Progress;
  const TStopRequests stops(
      progress ? std::function<bool()>([progress] { return progress->StopRequested(); })
               : std::function<bool()>());
  if (progress) progress->Building(outputName, dir);
  BuildGrammar(*Document);
  TGenerationState& g = GenState();
  if (g.GenError) return TGenerationOutcome::GenerationFailed;
  if (!g.RuleList) {
    SetGenError("No rule defined");
    return TGenerationOutcome::GenerationFailed;
  }
  const std::string programName = ProgramNameBytes(name, Document->OutputAsUtf8());
  if (Options.Warnings) {
    // The checks never change the outcome, but for a stop: without the memory for them there
    // are none.
    try {
      *Options.Warnings =
          CheckGrammar(*Document, g.RuleList, {programName, g.OutputStyle == OutputUnit});
    } catch (const std::bad_alloc&) {
      Options.Warnings->clear();
    }
    if (g.Stopped) return TGenerationOutcome::GenerationFailed;
  }

  std::string target = outputName;
  if (!Options.OutputDir.empty()) {
    target = Options.OutputDir;
    if (target.back() != '/') target += '/';
    target += outputName;
  }
  const std::string path = platform::FExpand(target);
  TFileSink file(Document->OutputAsUtf8());
  file.SetSizeLimit(Options.MaxOutputBytes);
  if (!file.Open(path)) {
    SetGenError(FileMessage(file.Error()));
    return TGenerationOutcome::GenerationFailed;
  }
  if (Options.Progress) Options.Progress->Writing();
  WriteParser(*Document, file, programName, Options.Complete);
  if (g.GenError || file.CutShort() || g.Stopped) {
    // A text the writer did not finish (an error of the grammar, the size limit, a stop) is of
    // no use to anybody: it goes, and the older file stays as it was. A stop is what the user
    // hears of, whatever the walk met on its way out.
    if (g.Stopped) SetGenError(GenerationStoppedText);
    file.Abandon();
    return TGenerationOutcome::GenerationFailed;
  }
  if (!file.Close() || file.Failed()) {
    SetGenError(FileMessage(file.Error()));
    return TGenerationOutcome::GenerationFailed;
  }
  return TGenerationOutcome::GenerationDone;
}

} // namespace

// Every step reports its failures through GenError; what finds no memory on the way (the
// names, the paths, the file) fails the generation the same way, and so does anything else
// thrown on the way (by the reader, the checks or the writer, on the deep stack or not, or by
// the document or the progress), as an internal error. The file being written goes with it.
TGenerationOutcome GenerateParser(TGrammarDocument* Document, const TGenerationOptions& Options) {
  try {
    return Generate(Document, Options);
  } catch (const std::bad_alloc&) {
    SetGenError(NotEnoughMemoryText);
  } catch (const std::exception& e) {
    try {
      SetGenError(std::string(InternalErrorText) + FileMessage(e.what()));
    } catch (const std::bad_alloc&) {
      SetGenError(InternalErrorText);
    }
  } catch (...) {
    SetGenError(std::string(InternalErrorText) + "unknown exception");
  }
  return TGenerationOutcome::GenerationFailed;
}

} // namespace bramol
