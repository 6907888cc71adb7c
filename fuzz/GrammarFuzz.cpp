// libFuzzer target: any text through the reader and the writer, into memory.

#include "generator/OutputSink.h"
#include "generator/Writer.h"
#include "model/GenerationState.h"
#include "reader/GrammarReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bramol;
  ResetGenerationState();
  GenState().OutputStyle = size % 2;
  TTextGrammar doc(std::string(reinterpret_cast<const char*>(data), size), "FUZZ.GRM");
  BuildGrammar(doc);
  if (!GenState().GenError) {
    TStringSink sink;
    WriteParser(doc, sink, "FUZZ");
  }
  return 0;
}
