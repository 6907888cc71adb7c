// The work of one try after the pause in typing: the grammar read and written (without a file),
// the sample scanned and parsed. On the example CALC, on the largest grammar of the tests
// (OBERON0), and on CALC with a long sample.

#include "model/GenerationState.h"
#include "sample/TrySentence.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace bramol;

std::string Read(const std::string& File) {
  std::ifstream in(std::string(BRAMOL_SOURCE_DIR) + "/" + File, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string crlf; // as the edit buffer holds it
  for (const char c : text.str()) {
    if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) crlf += '\r';
    crlf += c;
  }
  return crlf;
}

void Try(benchmark::State& State, const std::string& File, const std::string& Sample) {
  const TTextGrammar grammar(Read(File), "/B/G.GRM");
  std::size_t nodes = 0;
  bool accepted = false;
  for (auto _ : State) {
    const TTryResult r = TrySentence(grammar, Sample);
    nodes = r.Tree.size();
    accepted = r.Outcome == TTryOutcome::Accepted;
  }
  State.counters["tree_nodes"] = static_cast<double>(nodes);
  State.counters["accepted"] = accepted;
  State.counters["grammar_bytes"] = static_cast<double>(grammar.BufLen());
  State.counters["sample_bytes"] = static_cast<double>(Sample.size());
}

void BM_TryCalc(benchmark::State& State) {
  Try(State, "examples/CALC.GRM", "BEGIN x := 1 ; PRINT x END");
}
void BM_TryOberon(benchmark::State& State) {
  Try(State, "tests/generator/grammars/OBERON0.GRM",
      "MODULE m ; VAR x , y : INTEGER ; BEGIN x := 1 ; y := x + 2 * ( x - 3 ) END m .");
}
void BM_TryPl0(benchmark::State& State) {
  Try(State, "examples/PL0.GRM",
      "CONST a = 1 , b = 2 ; VAR x , y ; PROCEDURE p ; VAR z ; BEGIN z := x ; ! z END ; "
      "BEGIN ? x ; CALL p ; IF ODD x THEN y := - x + ( a * b ) / 2 ; WHILE x # 0 DO "
      "x := x - 1 ; BEGIN ; END ; IF x <= y THEN ! y END .");
}
void BM_TryCalcLongSample(benchmark::State& State) {
  std::string sample = "BEGIN x := 1";
  for (std::int64_t i = 0; i < State.range(0); ++i) sample += " ;\nPRINT ( x + 12 ) - y";
  Try(State, "examples/CALC.GRM", sample + " END");
}

BENCHMARK(BM_TryCalc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TryPl0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TryOberon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TryCalcLongSample)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
