// The screen writer: bytes sent for typical changes (a letter typed, a line opened, a page
// down in a maximised edit window; a menu opening), the time they take, and full redraws.

#include "platform/terminal/ScreenWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// ---- A maximised edit window -----------------------------------------------------------------

constexpr std::uint8_t kFrame = 0x1F, kText = 0x1E, kBar = 0x31, kNumber = 0x1A;

// Line n of a text of words, indented, some lines empty: the same text for every run.
std::string TextLine(int n) {
  static const char* const words[] = {"program", "begin", "end",    "procedure", "var",
                                      "while",   "do",    "repeat", "until",     "grammar",
                                      "rule",    "token", "symbol", "sequence",  "option"};
  unsigned h = static_cast<unsigned>(n) * 2654435761u;
  if (h % 10 == 0) return "";
  std::string line((h >> 4) % 5 * 2, ' ');
  for (int w = 0, count = 2 + static_cast<int>((h >> 8) % 9); w < count; ++w) {
    h = h * 1103515245u + 12345u;
    if (w > 0) line += ' ';
    line += words[(h >> 16) % 15];
  }
  return line;
}

// The window shows lines from `first` on; `edit` changes the text lines it is given first.
struct TEditScreen {
  int Cols = 80, Rows = 25;
  int First = 0;
  int CursorLine = 6, CursorCol = 12;
  std::string Inserted;    // typed at the cursor
  bool LineOpened = false; // Enter at the cursor line's start

  std::string Line(int n) const {
    const int at = First + CursorLine;
    if (LineOpened && n == at) return "";
    const int source = LineOpened && n > at ? n - 1 : n;
    std::string line = TextLine(source);
    if (source == at && !Inserted.empty()) {
      line.resize(std::max<std::size_t>(line.size(), static_cast<std::size_t>(CursorCol)), ' ');
      line.insert(static_cast<std::size_t>(CursorCol), Inserted);
    }
    return line;
  }

  TScreenBuffer Draw() const {
    TScreenBuffer s;
    s.Resize(Cols, Rows);
    for (int x = 0; x < Cols; ++x) s.At(x, 0) = TCell{' ', 0x70};
    for (int y = 1; y < Rows - 1; ++y) {
      const bool top = y == 1, bottom = y == Rows - 2;
      for (int x = 0; x < Cols; ++x) {
        const bool edge = x == 0 || x == Cols - 1;
        s.At(x, y) = TCell{static_cast<std::uint8_t>(top || bottom ? 0xCD
                                                     : edge        ? 0xBA
                                                                   : ' '),
                           top || bottom || edge ? kFrame : kText};
      }
      if (top || bottom) continue;
      const std::string line = Line(First + y - 2);
      for (int x = 1; x < Cols - 1 && static_cast<std::size_t>(x - 1) < line.size(); ++x)
        s.At(x, y).Ch = static_cast<std::uint8_t>(line[static_cast<std::size_t>(x - 1)]);
      // The scroll bar, its thumb where the view is.
      const int thumb = 3 + First / 40 % (Rows - 6);
      s.At(Cols - 1, y) = TCell{static_cast<std::uint8_t>(y == 2          ? 0x1E
                                                          : y == Rows - 3 ? 0x1F
                                                          : y == thumb    ? 0xFE
                                                                          : 0xB1),
                                kBar};
    }
    const std::string where = " " + std::to_string(First + CursorLine + 1) + ":" +
                              std::to_string(CursorCol + 1 + static_cast<int>(Inserted.size())) +
                              " ";
    for (std::size_t i = 0; i < where.size(); ++i)
      s.At(2 + static_cast<int>(i), Rows - 2) = TCell{static_cast<std::uint8_t>(where[i]), kNumber};
    for (int x = 0; x < Cols; ++x) s.At(x, Rows - 1) = TCell{' ', 0x70};
    s.CursorVisible = true;
    s.CursorX = 1 + CursorCol + static_cast<int>(Inserted.size());
    s.CursorY = 2 + CursorLine;
    return s;
  }
};

// The bytes and the time of going from one screen to the other (and back, not counted).
void Step(benchmark::State& state, const TScreenBuffer& from, const TScreenBuffer& to) {
  TScreenWriter writer;
  writer.Update(from);
  std::string out;
  std::size_t bytes = 0, steps = 0;
  for (auto _ : state) {
    out.clear();
    writer.Update(to, out);
    bytes += out.size();
    ++steps;
    out.clear();
    writer.Update(from, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(steps);
}

TEditScreen Window(const benchmark::State& state) {
  TEditScreen e;
  e.Cols = static_cast<int>(state.range(0));
  e.Rows = static_cast<int>(state.range(1));
  return e;
}

// A second letter typed in the middle of a line (the first one already there).
void EditTypedLetter(benchmark::State& state) {
  TEditScreen e = Window(state);
  e.Inserted = "x";
  const TScreenBuffer before = e.Draw();
  e.Inserted = "xy";
  Step(state, before, e.Draw());
}
BENCHMARK(EditTypedLetter)->Args({80, 25})->Args({200, 60});

// Enter at the start of a line: the lines below move down by one.
void EditEnter(benchmark::State& state) {
  TEditScreen e = Window(state);
  const TScreenBuffer before = e.Draw();
  e.LineOpened = true;
  Step(state, before, e.Draw());
}
BENCHMARK(EditEnter)->Args({80, 25})->Args({200, 60});

// A page down: the last line of the page becomes the first.
void EditPageDown(benchmark::State& state) {
  TEditScreen e = Window(state);
  const TScreenBuffer before = e.Draw();
  e.First += e.Rows - 5;
  Step(state, before, e.Draw());
}
BENCHMARK(EditPageDown)->Args({80, 25})->Args({200, 60});

// The view scrolled by one line (Down on the last line of the window).
void EditScrollOneLine(benchmark::State& state) {
  TEditScreen e = Window(state);
  const TScreenBuffer before = e.Draw();
  e.First += 1;
  Step(state, before, e.Draw());
}
BENCHMARK(EditScrollOneLine)->Args({80, 25})->Args({200, 60});

// The worst case for the writer's choices: every cell changes, in any of 256 colours.
void RandomScreens(benchmark::State& state) {
  const int cols = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  TScreenBuffer a, b;
  a.Resize(cols, rows);
  b.Resize(cols, rows);
  unsigned h = 1;
  for (std::size_t i = 0; i < a.Cells.size(); ++i) {
    h = h * 1103515245u + 12345u;
    a.Cells[i] = TCell{static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h >> 16)};
    h = h * 1103515245u + 12345u;
    b.Cells[i] = TCell{static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h >> 16)};
  }
  Step(state, a, b);
}
BENCHMARK(RandomScreens)->Args({80, 25})->Args({200, 60});

} // namespace
