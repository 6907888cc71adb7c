// Speed of the collections and of drawing a crowded desktop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/objects/Collections.h"
#include "platform/views/App.h"

using namespace platform;

namespace {

struct TInt : TObject {
  explicit TInt(int v) : V(v) {}
  int V;
};

struct TInts : TSortedCollection {
  int Compare(TKey a, TKey b) const override {
    int x = static_cast<const TInt*>(a)->V, y = static_cast<const TInt*>(b)->V;
    return x < y ? -1 : x > y;
  }
};

void SortedInsertRandom(benchmark::State& state) {
  std::vector<int> keys(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<int>(i);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
  for (auto _ : state) {
    TInts c;
    for (int k : keys) c.Insert(std::make_unique<TInt>(k));
    benchmark::DoNotOptimize(c.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SortedInsertRandom)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void SortedSearch(benchmark::State& state) {
  TInts c;
  for (int i = 0; i < 100000; ++i) c.Insert(std::make_unique<TInt>(i * 2));
  TInt probe(0);
  int index = 0;
  for (auto _ : state) {
    probe.V = (probe.V + 7919) % 200000;
    benchmark::DoNotOptimize(c.Search(&probe, index));
  }
}
BENCHMARK(SortedSearch);

// A backend that only swallows the frames.
struct TNullBackend : TTerminalBackend {
  int Cols() const override { return 80; }
  int Rows() const override { return 25; }
  void Flush(const TScreenBuffer&) override {}
  bool GetEvent(TTermEvent&, int) override { return false; }
  void RequestRows(int) override {}
  void Suspend() override {}
  void Resume() override {}
};

void RedrawDesktopWithWindows(benchmark::State& state) {
  TNullBackend backend;
  TApplication app(backend);
  app.InitViews();
  for (int i = 0; i < state.range(0); ++i)
    app.InsertWindow(std::make_unique<TWindow>(TRect(i * 3, i, 40 + i * 3, 15 + i), "W", i % 10));
  for (auto _ : state) app.DrawView();
}
BENCHMARK(RedrawDesktopWithWindows)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
