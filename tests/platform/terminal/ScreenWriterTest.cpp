#include "platform/terminal/ScreenWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

TScreenBuffer Blank(int cols, int rows) {
  TScreenBuffer b;
  b.Resize(cols, rows);
  return b;
}

// A writer that has already shown `screen`, so that what follows are only deltas.
TScreenWriter Shown(const TScreenBuffer& screen) {
  TScreenWriter w;
  w.Update(screen);
  return w;
}

// A small terminal that understands exactly what the writer may send, with the rules of real
// terminals that the writer must respect: the pending wrap after the last column (only CR and
// absolute moves end it safely), a column that is unknown after inserting or deleting lines,
// erased and inserted cells that take the colours set (background colour erase), no scrolling.
// Anything else fails the test.
struct TMiniTerminal {
  int Cols, Rows;
  std::vector<TCell> Cells;
  int X = 0, Y = 0; // X -1: unknown
  bool WrapPending = false;
  int Fg = -1, Bg = -1; // ANSI codes as sent
  bool CursorVisible = true;
  int Shape = 0;
  std::map<std::string, std::uint8_t> FromGlyph;
  const TScreenWriter& W;

  TMiniTerminal(int cols, int rows, const TScreenWriter& w)
      : Cols(cols), Rows(rows), Cells(static_cast<std::size_t>(cols * rows)), W(w) {
    for (int b = 255; b >= 0; --b)
      FromGlyph[w.Glyph(static_cast<std::uint8_t>(b))] = static_cast<std::uint8_t>(b);
    FromGlyph[" "] = ' ';
  }

  std::uint8_t Attr() const {
    static const int ansiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int fg = Fg >= 90 ? 8 + ansiToPc[Fg - 90] : ansiToPc[Fg - 30];
    const int bg = Bg >= 100 ? 8 + ansiToPc[Bg - 100] : ansiToPc[Bg - 40];
    return static_cast<std::uint8_t>(bg << 4 | fg);
  }
  TCell& At(int x, int y) { return Cells[static_cast<std::size_t>(y * Cols + x)]; }
  // What erasing, inserting and deleting leave: a blank in the colours set.
  TCell Erased() const { return TCell{' ', Attr()}; }

  void Run(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c == 0x1B) {
        ASSERT_LT(i + 1, s.size());
        if (s[i + 1] == 'M') { // reverse index
          ASSERT_FALSE(WrapPending) << "RI during a pending wrap";
          ASSERT_GT(Y, 0) << "a reverse index on the first row would scroll";
          --Y;
          i += 2;
          continue;
        }
        ASSERT_EQ(s[i + 1], '[') << "only CSI sequences and RI are expected";
        std::size_t j = i + 2;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) < 0x40 || s[j] == ' ')) ++j;
        ASSERT_LT(j, s.size());
        Csi(s.substr(i + 2, j - i - 2), s[j]);
        if (::testing::Test::HasFatalFailure()) return;
        i = j + 1;
      } else if (c == '\r') {
        X = 0;
        WrapPending = false;
        ++i;
      } else if (c == '\n') {
        ASSERT_FALSE(WrapPending) << "LF during a pending wrap";
        ASSERT_LT(Y + 1, Rows) << "a line feed on the last row would scroll";
        ++Y; // raw mode: no carriage return
        ++i;
      } else if (c == '\b') {
        ASSERT_FALSE(WrapPending) << "BS during a pending wrap";
        ASSERT_GT(X, 0) << "BS at the first column or an unknown one";
        --X;
        ++i;
      } else {
        ASSERT_GE(c, 0x20) << "control byte " << int(c);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string g = s.substr(i, n);
        ASSERT_TRUE(FromGlyph.count(g)) << "unknown glyph";
        ASSERT_GE(Fg, 0) << "a character before any colour";
        ASSERT_GE(X, 0) << "a character at an unknown column";
        if (WrapPending) {
          ASSERT_LT(Y + 1, Rows) << "writing past the last cell would scroll";
          X = 0;
          ++Y;
          WrapPending = false;
        }
        At(X, Y) = TCell{FromGlyph[g], Attr()};
        if (X == Cols - 1)
          WrapPending = true;
        else
          ++X;
        i += n;
      }
    }
  }

  void Csi(const std::string& params, char final) {
    std::vector<int> p;
    std::string num;
    for (char ch : params + ";") {
      if (ch == ';') {
        p.push_back(num.empty() ? -1 : std::stoi(num));
        num.clear();
      } else if (ch >= '0' && ch <= '9') {
        num.push_back(ch);
      }
    }
    const int n = p[0] > 0 ? p[0] : 1; // the count of the one-parameter sequences
    const bool relative = std::string_view("ABCD").find(final) != std::string_view::npos;
    if (relative) {
      ASSERT_FALSE(WrapPending) << "a relative move during a pending wrap";
    }
    if (std::string_view("CD@PKX").find(final) != std::string_view::npos) {
      ASSERT_GE(X, 0) << "CSI " << final << " at an unknown column";
    }
    if (std::string_view("@PLMKX").find(final) != std::string_view::npos) {
      ASSERT_GE(Fg, 0) << "CSI " << final << " fills without colours set";
    }
    WrapPending =
        final == 'm' || final == 'q' || final == 'h' || final == 'l' ? WrapPending : false;
    switch (final) {
    case 'H':
      Y = p.size() > 0 && p[0] > 0 ? p[0] - 1 : 0;
      X = p.size() > 1 && p[1] > 0 ? p[1] - 1 : 0;
      ASSERT_LT(Y, Rows);
      ASSERT_LT(X, Cols);
      break;
    case 'A':
      ASSERT_GE(Y - n, 0) << "CUU past the top";
      Y -= n;
      break;
    case 'B':
      ASSERT_LT(Y + n, Rows) << "CUD past the bottom";
      Y += n;
      break;
    case 'C':
      ASSERT_LT(X + n, Cols) << "CUF past the right edge";
      X += n;
      break;
    case 'D':
      ASSERT_GE(X - n, 0) << "CUB past the left edge";
      X -= n;
      break;
    case 'G':
      ASSERT_LE(n, Cols);
      X = n - 1;
      break;
    case 'd':
      ASSERT_LE(n, Rows);
      Y = n - 1;
      break;
    case 'J':
      ASSERT_EQ(p[0], 2);
      for (TCell& c : Cells) c = TCell{' ', 0x00};
      break;
    case 'K':
      ASSERT_EQ(params, "") << "only EL to the end of the row";
      for (int x = X; x < Cols; ++x) At(x, Y) = Erased();
      break;
    case 'X':
      ASSERT_LE(X + n, Cols) << "ECH past the row's end";
      for (int x = X; x < X + n; ++x) At(x, Y) = Erased();
      break;
    case '@':
    case 'P': {
      ASSERT_LE(X + n, Cols) << "ICH/DCH of more cells than the row holds";
      auto row = Cells.begin() + Y * Cols;
      if (final == '@') {
        std::copy_backward(row + X, row + Cols - n, row + Cols);
        std::fill(row + X, row + X + n, Erased());
      } else {
        std::copy(row + X + n, row + Cols, row + X);
        std::fill(row + Cols - n, row + Cols, Erased());
      }
      break;
    }
    case 'L':
    case 'M': {
      ASSERT_LE(Y + n, Rows) << "IL/DL of more rows than the screen holds";
      auto row = [&](int y) { return Cells.begin() + y * Cols; };
      if (final == 'L') {
        std::copy_backward(row(Y), row(Rows - n), row(Rows));
        std::fill(row(Y), row(Y + n), Erased());
      } else {
        std::copy(row(Y + n), row(Rows), row(Y));
        std::fill(row(Rows - n), row(Rows), Erased());
      }
      X = -1; // terminals differ: some go to the first column
      break;
    }
    case 'm':
      for (int v : p) {
        if (v == 0 || v == -1)
          Fg = Bg = -1;
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97))
          Fg = v;
        else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107))
          Bg = v;
        else
          ADD_FAILURE() << "SGR " << v;
      }
      if ((Fg < 0) != (Bg < 0)) FAIL() << "half a colour after a reset";
      break;
    case 'h':
    case 'l':
      ASSERT_EQ(params, "?25");
      CursorVisible = final == 'h';
      break;
    case 'q':
      Shape = p[0];
      break;
    default:
      ADD_FAILURE() << "unexpected CSI final " << final;
    }
  }

  void ExpectShows(const TScreenBuffer& b) const {
    for (int y = 0; y < Rows; ++y) {
      for (int x = 0; x < Cols; ++x) {
        const TCell& got = Cells[static_cast<std::size_t>(y * Cols + x)];
        // Bytes with the same glyph (0x00 and the space) look the same: compare what shows.
        ASSERT_EQ(W.Glyph(got.Ch), W.Glyph(b.At(x, y).Ch)) << "cell " << x << "," << y;
        // A blank shows only its background, except under the cursor.
        const bool blank = W.Glyph(got.Ch) == " ";
        const bool cursor = b.CursorVisible && x == b.CursorX && y == b.CursorY;
        if (blank && !cursor)
          ASSERT_EQ(got.Attr >> 4, b.At(x, y).Attr >> 4) << "cell " << x << "," << y;
        else
          ASSERT_EQ(got.Attr, b.At(x, y).Attr) << "cell " << x << "," << y;
      }
    }
    ASSERT_EQ(CursorVisible, b.CursorVisible);
    if (b.CursorVisible) {
      ASSERT_FALSE(WrapPending);
      ASSERT_EQ(X, b.CursorX);
      ASSERT_EQ(Y, b.CursorY);
      ASSERT_EQ(Shape, b.CursorInsert ? 3 : 1);
    }
  }
};

TEST(ScreenWriter, FirstUpdateDrawsEverything) {
  TScreenBuffer b = Blank(4, 2);
  b.At(0, 0) = {0xC9, 0x1F}; // ╔ white on blue
  b.At(1, 0) = {0xF0, 0x1F}; // ≡
  b.At(2, 0) = {0x82, 0x1E}; // é yellow on blue
  b.At(3, 0) = {0x01, 0x4E}; // ☺ yellow on red
  TScreenWriter w;
  EXPECT_EQ(w.Update(b), "\x1b[0m\x1b[H\x1b[2J"
                         "\x1b[97;44m\xe2\x95\x94\xe2\x89\xa1\x1b[93m\xc3\xa9\x1b[41m\xe2\x98\xba"
                         "\r\n\x1b[37;40m\x1b[K\x1b[?25l");
}

TEST(ScreenWriter, UnchangedScreenSendsNothing) {
  TScreenBuffer b = Blank(80, 25);
  b.At(5, 5).Ch = 'x';
  TScreenWriter w = Shown(b);
  EXPECT_EQ(w.Update(b), "");
  b.CursorVisible = true;
  b.CursorX = 3;
  b.CursorY = 4;
  w.Update(b);
  EXPECT_EQ(w.Update(b), "");
}

TEST(ScreenWriter, ChangedCellsProduceMinimalUpdates) {
  const TScreenBuffer base = Blank(80, 25);
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, int>> Cells; // changed to 'A', 'B', ... in this order
    std::string Want;
  } cases[] = {
      {"one cell", {{10, 5}}, "\x1b[6;11HA"},
      {"first cell", {{0, 0}}, "\x1b[HA"},
      {"start of a row", {{0, 7}}, "\x1b[8HA"},
      {"neighbours: no move between", {{10, 5}, {11, 5}}, "\x1b[6;11HAB"},
      {"small gap is rewritten", {{10, 5}, {12, 5}}, "\x1b[6;11HA B"},
      {"wider gap is skipped", {{10, 5}, {40, 5}}, "\x1b[6;11HA\x1b[29CB"},
      {"next row start", {{79, 5}, {0, 6}}, "\x1b[6;80HA\r\nB"},
      {"after the last column the column is set first", {{79, 5}, {3, 6}}, "\x1b[6;80HA\x1b[4G\nB"},
      {"the row below: line feed", {{10, 5}, {10, 6}}, "\x1b[6;11HA\n\bB"},
      {"the row below, to the left: line feed and backspaces",
       {{10, 5}, {8, 6}},
       "\x1b[6;11HA\n\b\b\bB"},
      {"rows further down", {{10, 5}, {11, 12}}, "\x1b[6;11HA\x1b[7BB"},
      {"last cell of the screen", {{79, 24}}, "\x1b[79CA"},
  };
  for (const TCase& c : cases) {
    TScreenWriter w = Shown(base);
    TScreenBuffer next = base;
    char ch = 'A';
    for (auto [x, y] : c.Cells) next.At(x, y).Ch = static_cast<std::uint8_t>(ch++);
    EXPECT_EQ(w.Update(next), c.Want) << c.Name;
  }
}

TEST(ScreenWriter, ColoursChangeAsDeltas) {
  const TScreenBuffer base = Blank(10, 1); // all 0x07
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Attrs; // of cells 0, 1, 2...
    std::string Want;
  } cases[] = {
      {"same colours: no SGR", {0x07, 0x07}, ""},
      {"foreground only", {0x0C}, "\x1b[91m"},
      {"background only", {0x17}, "\x1b[44m"},
      {"both", {0x1E}, "\x1b[93;44m"},
      {"back to the old", {0x1E, 0x07}, "\x1b[93;44m\x1b[37;40m"},
      {"bright background, not blink", {0x8F}, "\x1b[97;100m"},
      {"PC red and blue swap with ANSI", {0x41, 0x14}, "\x1b[34;41m\x1b[31;44m"},
      {"brown and cyan", {0x36, 0x63}, "\x1b[33;46m\x1b[36;43m"},
  };
  for (const TCase& c : cases) {
    TScreenWriter w = Shown(base);
    TScreenBuffer next = base;
    std::string want;
    for (std::size_t i = 0; i < c.Attrs.size(); ++i) {
      next.At(static_cast<int>(i), 0) = {'x', c.Attrs[i]};
    }
    std::string got = w.Update(next);
    // Strip the move and the characters, keep the colour changes.
    std::string sgr;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] == '\x1b' && got.find('m', i) != std::string::npos &&
          got.find_first_of("Hm", i) == got.find('m', i)) {
        const std::size_t end = got.find('m', i);
        sgr += got.substr(i, end - i + 1);
        i = end;
      }
    }
    EXPECT_EQ(sgr, c.Want) << c.Name;
  }
}

TEST(ScreenWriter, AllSixteenColoursMapped) {
  const int fg[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int c = 0; c < 16; ++c) {
    TScreenBuffer b = Blank(1, 1);
    b.At(0, 0).Attr = static_cast<std::uint8_t>(c << 4 | c);
    TScreenWriter w;
    const std::string want =
        "\x1b[" + std::to_string(fg[c]) + ";" + std::to_string(fg[c] + 10) + "m";
    EXPECT_NE(w.Update(b).find(want), std::string::npos) << "colour " << c;
  }
}

TEST(ScreenWriter, CursorShapeAndVisibility) {
  TScreenBuffer b = Blank(20, 5);
  TScreenWriter w = Shown(b);
  b.CursorVisible = true;
  b.CursorX = 3;
  b.CursorY = 4;
  // The blank row was erased, leaving the cursor at its start: three blanks written again are
  // the shortest move.
  EXPECT_EQ(w.Update(b), "   \x1b[3 q\x1b[?25h");
  b.CursorInsert = false;
  EXPECT_EQ(w.Update(b), "\x1b[1 q");
  b.CursorX = 9;
  EXPECT_EQ(w.Update(b), "\x1b[6C");
  b.At(0, 0).Ch = 'z'; // drawing moves the cursor away: it is put back
  EXPECT_EQ(w.Update(b), "\x1b[Hz\x1b[5;10H");
  b.CursorVisible = false;
  EXPECT_EQ(w.Update(b), "\x1b[?25l");
}

TEST(ScreenWriter, CursorGoesBackUpByReverseIndex) {
  TScreenBuffer b = Blank(80, 25);
  TScreenWriter w = Shown(b);
  b.At(10, 6).Ch = 'A';
  b.CursorVisible = true;
  b.CursorX = 12;
  b.CursorY = 5;
  // Up one row, then over a blank that already shows what it should.
  EXPECT_EQ(w.Update(b), "\x1b[7;11HA\x1bM \x1b[3 q\x1b[?25h");
  b.CursorY = 1;
  EXPECT_EQ(w.Update(b), "\x1b[4A");
}

TEST(ScreenWriter, FullRedrawAfterResizeAndInvalidate) {
  TScreenBuffer b = Blank(10, 3);
  TScreenWriter w = Shown(b);
  TScreenBuffer bigger = Blank(12, 4);
  bigger.At(3, 2) = {'q', 0x1E};
  const auto drawsAll = [&](const std::string& out) {
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    TMiniTerminal t(12, 4, w);
    t.Run(out);
    t.ExpectShows(bigger);
  };
  drawsAll(w.Update(bigger));
  EXPECT_EQ(w.Update(bigger), "");
  w.Invalidate();
  const std::string out = w.Update(bigger);
  drawsAll(out);
  EXPECT_EQ(w.Redraw(), out);
}

TEST(ScreenWriter, ControlBytesShowAsGlyphsNeverAsControls) {
  TScreenBuffer b = Blank(32, 1);
  for (int i = 0; i < 32; ++i) b.At(i, 0).Ch = static_cast<std::uint8_t>(i);
  TScreenWriter w;
  const std::string out = w.Update(b);
  TMiniTerminal t(32, 1, w);
  t.Run(out); // fails on any control byte outside a sequence
  EXPECT_EQ(w.Glyph(0), " ");
  EXPECT_EQ(w.Glyph(0x0D), "\xe2\x99\xaa"); // ♪
  EXPECT_EQ(w.Glyph(0x1B), "\xe2\x86\x90"); // ←
  EXPECT_EQ(w.Glyph(0x7F), "\xe2\x8c\x82"); // ⌂
}

TEST(ScreenWriter, RejectsABufferThatDoesNotFitItsSize) {
  TScreenBuffer b = Blank(10, 3);
  b.Cells.pop_back();
  TScreenWriter w;
  EXPECT_THROW(w.Update(b), std::invalid_argument);
}

// Random changes, replayed on a terminal model: what the terminal shows is always the buffer.
TEST(ScreenWriter, RandomUpdatesKeepTheTerminalEqualToTheBuffer) {
  std::mt19937 rng(99);
  for (int run = 0; run < 20; ++run) {
    const int cols = 5 + static_cast<int>(rng() % 30), rows = 2 + static_cast<int>(rng() % 8);
    TScreenBuffer b = Blank(cols, rows);
    TScreenWriter w;
    TMiniTerminal t(cols, rows, w);
    for (int step = 0; step < 60; ++step) {
      const int changes = static_cast<int>(rng() % 12);
      for (int i = 0; i < changes; ++i) {
        TCell& c = b.At(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
        c.Ch = static_cast<std::uint8_t>(rng() % 256);
        if (rng() % 3 == 0) c.Attr = static_cast<std::uint8_t>(rng() % 256);
      }
      if (rng() % 4 == 0) {
        b.CursorVisible = rng() % 2 == 0;
        b.CursorX = static_cast<int>(rng() % cols);
        b.CursorY = static_cast<int>(rng() % rows);
        b.CursorInsert = rng() % 2 == 0;
      }
      if (rng() % 25 == 0) w.Invalidate();
      t.Run(w.Update(b));
      if (::testing::Test::HasFatalFailure()) return;
      t.ExpectShows(b);
      if (::testing::Test::HasFatalFailure()) FAIL() << "run " << run << " step " << step;
    }
  }
}

// Screens that change as an editor's do: rows of a region move up or down, the tail of a row
// moves by a few cells, a frame and a scroll bar stay; replayed on the terminal model, whatever
// the writer chose to send.
TEST(ScreenWriter, RandomScrollsAndShiftsKeepTheTerminalEqualToTheBuffer) {
  std::mt19937 rng(7);
  const auto pick = [&](int n) {
    return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n));
  };
  for (int run = 0; run < 40; ++run) {
    const int cols = 6 + pick(40), rows = 3 + pick(12);
    TScreenBuffer b = Blank(cols, rows);
    for (TCell& c : b.Cells)
      c = {static_cast<std::uint8_t>('a' + pick(26)),
           static_cast<std::uint8_t>(pick(3) == 0 ? 0x1E : 0x17)};
    TScreenWriter w;
    TMiniTerminal t(cols, rows, w);
    for (int step = 0; step < 40; ++step) {
      const TScreenBuffer was = b;
      const int kind = pick(4);
      if (kind == 0) { // rows move within a region
        const int top = pick(rows - 1), end = top + 2 + pick(rows - top - 1);
        const int by = 1 + pick(std::min(3, end - top - 1));
        const bool down = pick(2) == 0;
        for (int y = top; y < end; ++y) {
          const int from = down ? y - by : y + by;
          for (int x = 0; x < cols; ++x)
            b.At(x, y) = from >= top && from < end ? was.At(x, from) : TCell{' ', 0x17};
        }
      } else if (kind == 1) { // a row's cells move within a span
        const int y = pick(rows), at = pick(cols - 1), end = at + 2 + pick(cols - at - 1);
        const int by = 1 + pick(std::min(5, end - at - 1));
        const bool right = pick(2) == 0;
        for (int x = at; x < end; ++x) {
          const int from = right ? x - by : x + by;
          b.At(x, y) = from >= at && from < end ? was.At(from, y) : TCell{'#', 0x1E};
        }
      } else if (kind == 2) { // blanks over part of a row
        const int y = pick(rows), at = pick(cols);
        for (int x = at; x < cols && x < at + 4 + pick(cols); ++x) b.At(x, y) = {' ', 0x17};
      }
      for (int i = pick(4); i > 0; --i)
        b.At(pick(cols), pick(rows)) = {static_cast<std::uint8_t>(pick(256)),
                                        static_cast<std::uint8_t>(pick(256))};
      for (int y = 0; y < rows; ++y) { // a frame and a scroll bar that stay
        b.At(0, y) = {0xBA, 0x1F};
        b.At(cols - 1, y) = {static_cast<std::uint8_t>(y == step % rows ? 0xFE : 0xB1), 0x31};
      }
      b.CursorVisible = pick(3) != 0;
      b.CursorX = pick(cols);
      b.CursorY = pick(rows);
      if (pick(30) == 0) w.Invalidate();
      t.Run(w.Update(b));
      if (::testing::Test::HasFatalFailure()) FAIL() << "run " << run << " step " << step;
      t.ExpectShows(b);
      if (::testing::Test::HasFatalFailure()) FAIL() << "run " << run << " step " << step;
    }
  }
}

// A blank shows only its background: one whose foreground alone changed is left as it is, until
// the cursor stands on it (a block cursor shows the foreground).
TEST(ScreenWriter, BlanksInAnotherForegroundAreRewrittenOnlyUnderTheCursor) {
  TScreenBuffer b = Blank(20, 3);
  for (TCell& c : b.Cells) c = {' ', 0x1E};
  TScreenWriter w = Shown(b);
  TMiniTerminal t(20, 3, w);
  t.Run(w.Redraw());
  for (int x = 4; x < 9; ++x) b.At(x, 1) = {' ', 0x17};
  EXPECT_EQ(w.Update(b), "");
  b.CursorVisible = true;
  b.CursorInsert = false;
  b.CursorX = 6;
  b.CursorY = 1;
  const std::string out = w.Update(b);
  EXPECT_EQ(out, "\x1b[2;7H\x1b[37m \b\x1b[1 q\x1b[?25h");
  t.Run(out);
  t.ExpectShows(b);
  // The cursor leaves: its old cell stays right, the new one is written in its colours.
  b.CursorX = 7;
  const std::string next = w.Update(b);
  EXPECT_EQ(next, "  \b");
  t.Run(next);
  t.ExpectShows(b);
}

TEST(ScreenWriter, MovedRowsAndCellsAreShiftedNotRewritten) {
  // A framed window with a scroll bar, its lines of text.
  TScreenBuffer b = Blank(40, 12);
  const auto line = [&](int y, const std::string& text) {
    for (int x = 1; x < 39; ++x) {
      const std::size_t i = static_cast<std::size_t>(x - 1);
      b.At(x, y) = {static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '), 0x1E};
    }
    b.At(0, y) = {0xBA, 0x1F};
    b.At(39, y) = {0xB1, 0x31};
  };
  for (int y = 0; y < 12; ++y) line(y, "line " + std::to_string(y) + " of some text, long enough");
  TScreenWriter w = Shown(b);
  TMiniTerminal t(40, 12, w);
  t.Run(w.Redraw());
  const auto check = [&](const char* what, const std::string& want) {
    const std::string out = w.Update(b);
    EXPECT_EQ(out, want) << what;
    t.Run(out);
    t.ExpectShows(b);
  };
  // A letter typed at the start of a line: its tail moves right, the scroll bar stays.
  line(4, "xline 4 of some text, long enough");
  check("insert", "\x1b[5;34H\x1b[P\x1b[2G\x1b[@\x1b[93;44mx");
  line(4, "line 4 of some text, long enough");
  check("delete", "\b\x1b[P\x1b[32C\x1b[@");
  // A line opened: the rows below move down, the last one leaves.
  for (int y = 11; y > 5; --y)
    line(y, "line " + std::to_string(y - 1) + " of some text, long enough");
  line(5, "");
  // The last rows move: one inserted line does it, the new line opens in the text's colours.
  check("rows down", "\n\x1b[L\r\x1b[97m\xe2\x95\x91\x1b[38C\x1b[34;46m\xe2\x96\x92");
  // A character deleted mid-line while the pen holds the scroll bar's colours: the text's
  // colours are set before the shifts, so the blank the tail leaves needs no writing.
  line(7, "line 6 o some text, long enough");
  check("delete, colours first", "\x1b[93;44m\x1b[8;10H\x1b[P\x1b[23C\x1b[@");
}

} // namespace
} // namespace platform
