#include "platform/terminal/ScreenWriter.h"

#include "platform/terminal/TerminalQuirks.h"
#include "platform/text/TextCodec.h"

#include <stdexcept>

namespace platform {

namespace {

void AppendInt(std::string& out, int v) {
  char buf[12];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n > 0) out.push_back(buf[--n]);
}

int Digits(int v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

int FgCode(int attr) {
  const int c = attr & 0x0F;
  return (c & 8 ? 90 : 30) + quirks::kPcToAnsi[c & 7];
}
int BgCode(int attr) {
  const int c = (attr >> 4) & 0x0F;
  return (c & 8 ? 100 : 40) + quirks::kPcToAnsi[c & 7];
}

} // namespace

TScreenWriter::TScreenWriter() {
  for (int b = 0; b < 256; ++b) {
    char32_t g = Cp437Glyph(static_cast<std::uint8_t>(b));
    // A terminal control character must never reach the screen as a character.
    if (g < 0x20 || (g >= 0x7F && g < 0xA0)) g = U' ';
    AppendUtf8(Glyphs[static_cast<std::size_t>(b)], g);
  }
}

void TScreenWriter::SetAttr(int attr, std::string& out) {
  if (attr == CurAttr) return;
  out += "\x1b[";
  const bool fg = CurAttr < 0 || ((attr ^ CurAttr) & 0x0F) != 0;
  const bool bg = CurAttr < 0 || ((attr ^ CurAttr) & 0xF0) != 0;
  if (fg) AppendInt(out, FgCode(attr));
  if (fg && bg) out.push_back(';');
  if (bg) AppendInt(out, BgCode(attr));
  out.push_back('m');
  CurAttr = attr;
}

void TScreenWriter::MoveTo(int x, int y, const TScreenBuffer& next, std::string& out) {
  if (CurY == y && CurX == x) return;
  if (CurY == y && CurX >= 0 && CurX < x) {
    // Skipping unchanged cells on the same row: rewriting them is cheaper than a move when they
    // are few and in the current colours.
    const int gap = x - CurX;
    const int moveCost = gap == 1 ? 3 : 3 + Digits(gap);
    int rewriteCost = 0;
    for (int i = CurX; i < x && rewriteCost <= moveCost; ++i) {
      const TCell& c = next.At(i, y);
      if (c.Attr != CurAttr) {
        rewriteCost = moveCost + 1;
        break;
      }
      rewriteCost += static_cast<int>(Glyphs[c.Ch].size());
    }
    if (rewriteCost <= moveCost) {
      for (int i = CurX; i < x; ++i) out += Glyphs[next.At(i, y).Ch];
    } else {
      out += "\x1b[";
      if (gap > 1) AppendInt(out, gap);
      out.push_back('C');
    }
  } else if (x == 0 && CurY >= 0 && y == CurY + 1) {
    // Start of the next row. Raw mode sends LF as is; CR also ends a pending wrap.
    out += "\r\n";
  } else if (x == 0 && CurY == y) {
    out.push_back('\r');
  } else {
    out += "\x1b[";
    if (x != 0 || y != 0) AppendInt(out, y + 1);
    if (x != 0) {
      out.push_back(';');
      AppendInt(out, x + 1);
    }
    out.push_back('H');
  }
  CurX = x;
  CurY = y;
}

void TScreenWriter::Update(const TScreenBuffer& next, std::string& out) {
  if (next.Cols < 0 || next.Rows < 0 ||
      next.Cells.size() !=
          static_cast<std::size_t>(next.Cols) * static_cast<std::size_t>(next.Rows)) {
    throw std::invalid_argument("screen buffer: " + std::to_string(next.Cells.size()) +
                                " cells do not fill " + std::to_string(next.Cols) + "x" +
                                std::to_string(next.Rows));
  }
  const bool full = !Valid || next.Cols != Last.Cols || next.Rows != Last.Rows;
  if (full) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    CurAttr = -1;
    CurX = 0;
    CurY = 0;
  }
  for (int y = 0; y < next.Rows; ++y) {
    for (int x = 0; x < next.Cols; ++x) {
      const TCell& c = next.At(x, y);
      if (!full && c == Last.At(x, y)) continue;
      MoveTo(x, y, next, out);
      SetAttr(c.Attr, out);
      out += Glyphs[c.Ch];
      CurX = x + 1 < next.Cols ? x + 1 : -1;
    }
  }

  if (next.CursorVisible && next.Cols > 0 && next.Rows > 0) {
    const int cx = next.CursorX < 0 ? 0 : next.CursorX >= next.Cols ? next.Cols - 1 : next.CursorX;
    const int cy = next.CursorY < 0 ? 0 : next.CursorY >= next.Rows ? next.Rows - 1 : next.CursorY;
    MoveTo(cx, cy, next, out);
    const int shape = next.CursorInsert ? 0 : 1;
    if (full || shape != CursorShape) {
      out += next.CursorInsert ? quirks::kCursorUnderline : quirks::kCursorBlock;
      CursorShape = shape;
    }
    if (full || CursorShown != 1) {
      out += "\x1b[?25h";
      CursorShown = 1;
    }
  } else if (full || CursorShown != 0) {
    out += "\x1b[?25l";
    CursorShown = 0;
  }

  if (&next != &Last) Last = next;
  Valid = true;
}

std::string TScreenWriter::Redraw() {
  Valid = false;
  const TScreenBuffer copy = Last;
  return Update(copy);
}

} // namespace platform
