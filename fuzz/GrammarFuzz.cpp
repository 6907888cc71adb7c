// libFuzzer target: any text through the reader, the checks and the writer, into memory. The
// checks look at every grammar that builds, as the workbench runs them while the user types.

#include "FuzzTarget.h"
#include "generator/GrammarChecks.h"
#include "generator/OutputSink.h"
#include "generator/Writer.h"
#include "model/GenerationState.h"
#include "reader/GrammarReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bramol;
  ResetGenerationState();
  GenState().OutputStyle = size % 2;
  TTextGrammar doc(std::string(reinterpret_cast<const char*>(data), size), "FUZZ.GRM");
  BuildGrammar(doc);
  if (GenState().GenError) return 0;
  // A warning stands inside the text, or on the file itself.
  for (const TGrammarWarning& w : CheckGrammar(doc, GenState().RuleList, {"FUZZ", size % 2 == 1}))
    if (w.Text.empty() || (w.Pos != NoSourcePos && w.Pos > size)) std::abort();
  if (GenState().GenError) std::abort(); // the checks never fail a grammar
  TStringSink sink;
  WriteParser(doc, sink, "FUZZ");
  return 0;
}
