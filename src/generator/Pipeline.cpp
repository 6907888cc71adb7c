#include "generator/Pipeline.h"

#include "generator/OutputSink.h"
#include "generator/Writer.h"
#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "platform/text/TextCodec.h"
#include "reader/GrammarReader.h"

#include <algorithm>
#include <cctype>

namespace bramol {

namespace {

bool IsGrammarExtension(const std::string& Ext) {
  if (Ext.size() != 4) return false;
  std::string upper = Ext;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return upper == ".GRM";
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

TGenerationOutcome GenerateParser(TGrammarDocument* Document, const TGenerationOptions& Options) {
  if (!Document) return TGenerationOutcome::NotAGrammar;
  const std::string title = Document->DocumentTitle();
  std::string dir, name, ext;
  platform::FSplit(title, dir, name, ext);
  const std::string outputName = OutputFileName(title);
  if (outputName.empty()) return TGenerationOutcome::NotAGrammar;

  if (Options.Progress) Options.Progress->Building(outputName, dir);
  BuildGrammar(*Document);
  TGenerationState& g = GenState();
  if (g.GenError) return TGenerationOutcome::GenerationFailed;
  if (!g.RuleList) {
    SetGenError("No rule defined");
    return TGenerationOutcome::GenerationFailed;
  }

  std::string target = outputName;
  if (!Options.OutputDir.empty()) {
    target = Options.OutputDir;
    if (target.back() != '/') target += '/';
    target += outputName;
  }
  const std::string path = platform::FExpand(target);
  TFileSink file(Document->OutputAsUtf8());
  if (!file.Open(path)) {
    SetGenError(file.Error());
    return TGenerationOutcome::GenerationFailed;
  }
  if (Options.Progress) Options.Progress->Writing();
  // File names are UTF-8; the writer's texts are code page 437 until the file encodes them.
  std::string programName;
  if (!Document->OutputAsUtf8() || !platform::Utf8ToCp437(name, programName)) programName = name;
  WriteParser(*Document, file, programName);
  // The file is put in place even when the writer failed: it shows how far the writer came.
  const bool closed = file.Close();
  if (!closed || file.Failed()) {
    SetGenError(file.Error());
    return TGenerationOutcome::GenerationFailed;
  }
  return g.GenError ? TGenerationOutcome::GenerationFailed : TGenerationOutcome::GenerationDone;
}

} // namespace bramol
