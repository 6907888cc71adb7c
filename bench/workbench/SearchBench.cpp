// The rule names of a grammar as F12, Shift+F12 and Find rule read them on every use: a text of
// N rules of about 40 bytes each, every rule using the one before it and a terminal, with a
// comment each.
#include <benchmark/benchmark.h>

#include <string>

#include "workbench/SearchCommands.h"

using namespace bramol;

namespace {

// The name of rule I: "r" and I's digits as letters (names hold no digits).
std::string Name(int I) {
  std::string name = "r";
  for (char c : std::to_string(I)) name += static_cast<char>('a' + (c - '0'));
  return name;
}

std::string GrammarOf(int N) {
  std::string text = "ra = A.\r\n";
  for (int i = 1; i < N; ++i)
    text += Name(i) + " = " + Name(i - 1) + " 'x' B. @ " + Name(i) + " @\r\n";
  return text;
}

void ScanNames(benchmark::State& state) {
  const TTextGrammar text(GrammarOf(static_cast<int>(state.range(0))), "B.GRM");
  if (ScanRuleNames(text).size() != 3 * static_cast<std::size_t>(state.range(0)) - 1) {
    state.SkipWithError("the text was not read to its end");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ScanRuleNames(text).size());
  state.SetBytesProcessed(state.iterations() * text.BufLen());
  state.counters["bytes"] = text.BufLen();
}
BENCHMARK(ScanNames)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
