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

// A small terminal that understands exactly what the writer may send, with the pending-wrap
// rule of real terminals; anything else fails the test.
struct TMiniTerminal {
  int Cols, Rows;
  std::vector<TCell> Cells;
  int X = 0, Y = 0;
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

  void Run(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c == 0x1B) {
        ASSERT_LT(i + 1, s.size());
        ASSERT_EQ(s[i + 1], '[') << "only CSI sequences are expected";
        std::size_t j = i + 2;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) < 0x40 || s[j] == ' ')) ++j;
        ASSERT_LT(j, s.size());
        Csi(s.substr(i + 2, j - i - 2), s[j]);
        i = j + 1;
      } else if (c == '\r') {
        X = 0;
        WrapPending = false;
        ++i;
      } else if (c == '\n') {
        ASSERT_LT(Y + 1, Rows) << "a line feed on the last row would scroll";
        ++Y;
        WrapPending = false;
        ++i;
      } else {
        ASSERT_GE(c, 0x20) << "control byte " << int(c);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string g = s.substr(i, n);
        ASSERT_TRUE(FromGlyph.count(g)) << "unknown glyph";
        ASSERT_GE(Fg, 0) << "a character before any colour";
        if (WrapPending) {
          ASSERT_LT(Y + 1, Rows) << "writing past the last cell would scroll";
          X = 0;
          ++Y;
          WrapPending = false;
        }
        Cells[static_cast<std::size_t>(Y * Cols + X)] = TCell{FromGlyph[g], Attr()};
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
    WrapPending =
        final == 'm' || final == 'q' || final == 'h' || final == 'l' ? WrapPending : false;
    switch (final) {
    case 'H':
      Y = p.size() > 0 && p[0] > 0 ? p[0] - 1 : 0;
      X = p.size() > 1 && p[1] > 0 ? p[1] - 1 : 0;
      break;
    case 'C':
      X = std::min(Cols - 1, X + (p[0] > 0 ? p[0] : 1));
      break;
    case 'J':
      ASSERT_EQ(p[0], 2);
      for (TCell& c : Cells) c = TCell{' ', 0x00};
      break;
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
                         "\r\n\x1b[37;40m    \x1b[?25l");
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
      {"after the last column the position is set again",
       {{79, 5}, {3, 6}},
       "\x1b[6;80HA\x1b[7;4HB"},
      {"last cell of the screen", {{79, 24}}, "\x1b[25;80HA"},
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
  EXPECT_EQ(w.Update(b), "\x1b[5;4H\x1b[3 q\x1b[?25h");
  b.CursorInsert = false;
  EXPECT_EQ(w.Update(b), "\x1b[1 q");
  b.CursorX = 9;
  EXPECT_EQ(w.Update(b), "\x1b[6C");
  b.At(0, 0).Ch = 'z'; // drawing moves the cursor away: it is put back
  EXPECT_EQ(w.Update(b), "\x1b[Hz\x1b[5;10H");
  b.CursorVisible = false;
  EXPECT_EQ(w.Update(b), "\x1b[?25l");
}

TEST(ScreenWriter, FullRedrawAfterResizeAndInvalidate) {
  TScreenBuffer b = Blank(10, 3);
  TScreenWriter w = Shown(b);
  const TScreenBuffer bigger = Blank(12, 4);
  std::string out = w.Update(bigger);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 12 * 4);
  EXPECT_EQ(w.Update(bigger), "");
  w.Invalidate();
  out = w.Update(bigger);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 12 * 4);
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

} // namespace
} // namespace platform
