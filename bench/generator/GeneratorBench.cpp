// BuildGrammar and WriteParser on synthetic grammars of growing size, into memory and into a
// file. The cost per KB of grammar should stay flat as the grammar grows.

#include "LanguageGrammar.h"
#include "generator/OutputSink.h"
#include "generator/Writer.h"
#include "model/GenerationState.h"
#include "platform/text/TextCodec.h"
#include "reader/GrammarReader.h"
#include "tests/support/SyntheticGrammar.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

using namespace bramol;

std::string BufferText(std::size_t size) {
  std::string buffer;
  platform::DecodeText(bench::SyntheticGrammar(size), buffer);
  return buffer;
}

void Report(benchmark::State& state, std::size_t size) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["grammar_KB"] = static_cast<double>(size) / 1024.0;
}

// The size of the output, and the time each of its bytes took.
void ReportOutput(benchmark::State& state, std::size_t output) {
  state.counters["output_KB"] = static_cast<double>(output) / 1024.0;
  state.counters["s_per_output_byte"] = benchmark::Counter(
      static_cast<double>(output),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BuildGrammar(benchmark::State& state) {
  TTextGrammar doc(BufferText(static_cast<std::size_t>(state.range(0))), "SYNTH.GRM");
  for (auto _ : state) {
    ResetGenerationState();
    BuildGrammar(doc);
    if (GenState().GenError) state.SkipWithError(GenState().GenErrorText.str().c_str());
  }
  Report(state, doc.Text().size());
}

void BM_GenerateToMemory(benchmark::State& state) {
  TTextGrammar doc(BufferText(static_cast<std::size_t>(state.range(0))), "SYNTH.GRM");
  std::size_t output = 0;
  for (auto _ : state) {
    ResetGenerationState();
    BuildGrammar(doc);
    TStringSink sink;
    WriteParser(doc, sink, "SYNTH");
    if (GenState().GenError) state.SkipWithError(GenState().GenErrorText.str().c_str());
    output = sink.Text().size();
  }
  Report(state, doc.Text().size());
  ReportOutput(state, output);
  state.counters["key_words"] = static_cast<double>(doc.KeyWordTable->Count());
}

void BM_GenerateToFile(benchmark::State& state) {
  TTextGrammar doc(BufferText(static_cast<std::size_t>(state.range(0))), "SYNTH.GRM");
  const std::string path = "/tmp/bramol-bench-" + std::to_string(getpid()) + ".pas";
  for (auto _ : state) {
    ResetGenerationState();
    BuildGrammar(doc);
    TFileSink file(true);
    if (!file.Open(path)) state.SkipWithError("cannot create the output file");
    WriteParser(doc, file, "SYNTH");
    if (!file.Close()) state.SkipWithError("cannot write the output file");
  }
  std::FILE* written = std::fopen(path.c_str(), "rb");
  std::size_t output = 0;
  if (written) {
    std::fseek(written, 0, SEEK_END);
    output = static_cast<std::size_t>(std::ftell(written));
    std::fclose(written);
  }
  std::remove(path.c_str());
  Report(state, doc.Text().size());
  ReportOutput(state, output);
}

// The key word table filled from the tree of a 1 MB grammar: the synthetic one (every key word used
// once) and the one shaped like a language (about 170 key words, each used many times).
template <std::string (*Shape)(std::size_t)> void BM_CollectKeyWords(benchmark::State& state) {
  std::string buffer;
  platform::DecodeText(Shape(static_cast<std::size_t>(state.range(0))), buffer);
  TTextGrammar doc(buffer, "SYNTH.GRM");
  ResetGenerationState();
  BuildGrammar(doc);
  if (GenState().GenError) state.SkipWithError(GenState().GenErrorText.str().c_str());
  for (auto _ : state) {
    doc.KeyWordTable->FreeAll();
    CollectKeyWords(doc, GenState().RuleList);
  }
  Report(state, doc.Text().size());
  state.counters["key_words"] = static_cast<double>(doc.KeyWordTable->Count());
}

constexpr std::int64_t KB = 1024;
// The work runs on a thread of its own (see DeepStack.h), so wall time is what counts.
#define BRAMOL_SIZES                                                                               \
  ->Arg(KB)                                                                                        \
      ->Arg(64 * KB)                                                                               \
      ->Arg(1024 * KB)                                                                             \
      ->Arg(16 * 1024 * KB)                                                                        \
      ->Unit(benchmark::kMillisecond)                                                              \
      ->UseRealTime()

BENCHMARK(BM_BuildGrammar) BRAMOL_SIZES;
BENCHMARK(BM_GenerateToMemory) BRAMOL_SIZES;
BENCHMARK(BM_GenerateToFile) BRAMOL_SIZES;
BENCHMARK(BM_CollectKeyWords<bench::SyntheticGrammar>)
    ->Arg(1024 * KB)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CollectKeyWords<bench::LanguageGrammar>)
    ->Arg(1024 * KB)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
