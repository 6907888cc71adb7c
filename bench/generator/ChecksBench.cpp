// The grammar checks on synthetic grammars of growing size, beside the build they follow. The
// cost per KB of grammar should stay flat as the grammar grows.

#include "generator/GrammarChecks.h"
#include "model/GenerationState.h"
#include "platform/text/TextCodec.h"
#include "reader/GrammarReader.h"
#include "tests/support/SyntheticGrammar.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bramol;

void BM_CheckGrammar(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::string buffer;
  platform::DecodeText(bench::SyntheticGrammar(size), buffer);
  TTextGrammar doc(buffer, "SYNTH.GRM");
  ResetGenerationState();
  BuildGrammar(doc);
  std::size_t warnings = 0;
  for (auto _ : state) {
    const std::vector<TGrammarWarning> found = CheckGrammar(doc, GenState().RuleList, {"SYNTH"});
    warnings = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["grammar_KB"] = static_cast<double>(size) / 1024.0;
  state.counters["warnings"] = static_cast<double>(warnings);
}

constexpr std::int64_t KB = 1024;
BENCHMARK(BM_CheckGrammar)
    ->Arg(KB)
    ->Arg(64 * KB)
    ->Arg(1024 * KB)
    ->Arg(16 * 1024 * KB)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
