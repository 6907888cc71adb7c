// The screen writer: bytes sent for typical changes, and the time of full redraws.

#include "platform/terminal/ScreenWriter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using platform::TCell;
using platform::TScreenBuffer;
using platform::TScreenWriter;

// A desktop-like screen: menu bar, a patterned background, a framed window with text.
TScreenBuffer Desktop(int cols, int rows) {
  TScreenBuffer s;
  s.Resize(cols, rows);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) s.At(x, y) = TCell{0xB1, 0x71};
  }
  for (int x = 0; x < cols; ++x) s.At(x, 0) = TCell{' ', 0x70};
  const std::string menu = "  File  Edit  Search  Run  Compile  Options  Window  Help";
  for (std::size_t i = 0; i < menu.size() && static_cast<int>(i) < cols; ++i) {
    s.At(static_cast<int>(i), 0).Ch = static_cast<std::uint8_t>(menu[i]);
  }
  for (int y = 2; y < rows - 2; ++y) {
    for (int x = 2; x < cols - 2; ++x) {
      const bool edge = y == 2 || y == rows - 3 || x == 2 || x == cols - 3;
      s.At(x, y) = TCell{static_cast<std::uint8_t>(edge ? 0xCD : 'a' + (x * 7 + y) % 26), 0x1E};
    }
  }
  return s;
}

void OneChangedCharacter(benchmark::State& state) {
  TScreenBuffer screen = Desktop(80, 25);
  TScreenWriter writer;
  writer.Update(screen);
  std::string out;
  std::size_t bytes = 0, updates = 0;
  for (auto _ : state) {
    TCell& c = screen.At(40, 12);
    c.Ch = c.Ch == 'x' ? 'y' : 'x';
    out.clear();
    writer.Update(screen, out);
    bytes += out.size();
    ++updates;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_update"] = static_cast<double>(bytes) / static_cast<double>(updates);
}
BENCHMARK(OneChangedCharacter);

// A 30x10 menu box opening over the desktop, then closing again.
void MenuBoxOpening(benchmark::State& state) {
  const TScreenBuffer closed = Desktop(80, 25);
  TScreenBuffer open = closed;
  for (int y = 1; y < 11; ++y) {
    for (int x = 10; x < 40; ++x) {
      const bool edge = y == 1 || y == 10 || x == 10 || x == 39;
      open.At(x, y) = TCell{static_cast<std::uint8_t>(edge ? 0xC4 : ' '), 0x70};
    }
    const std::string item = " Item " + std::to_string(y);
    for (std::size_t i = 0; i < item.size(); ++i) {
      if (y > 1 && y < 10)
        open.At(12 + static_cast<int>(i), y).Ch = static_cast<std::uint8_t>(item[i]);
    }
  }
  open.At(12, 3).Attr = 0x20; // the selected item
  TScreenWriter writer;
  writer.Update(closed);
  std::string out;
  std::size_t bytes = 0, opens = 0;
  for (auto _ : state) {
    out.clear();
    writer.Update(open, out);
    bytes += out.size();
    ++opens;
    out.clear();
    writer.Update(closed, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_open"] = static_cast<double>(bytes) / static_cast<double>(opens);
}
BENCHMARK(MenuBoxOpening);

void FullRedraw(benchmark::State& state) {
  const TScreenBuffer screen =
      Desktop(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  TScreenWriter writer;
  std::string out;
  for (auto _ : state) {
    writer.Invalidate();
    out.clear();
    writer.Update(screen, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(FullRedraw)->Args({80, 25})->Args({250, 80});

} // namespace
