#include "platform/terminal/ScreenWriter.h"

#include "platform/terminal/TerminalQuirks.h"
#include "platform/text/TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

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

// `CSI n final`, the parameter left out where it is the default 1.
void AppendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) AppendInt(out, n);
  out.push_back(final);
}

void AppendRepeated(std::string& out, std::string_view what, int times) {
  for (int i = 0; i < times; ++i) out += what;
}

// Of the cells' bytes, four cells at a time: rows that only look the same (0x00 and a blank)
// hash apart, which at worst costs a move not found.
std::uint64_t RowHash(const TCell* cells, int n) {
  std::uint64_t h = 1469598103934665603ull;
  const auto* p = reinterpret_cast<const unsigned char*>(cells);
  const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(TCell);
  std::size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p + i, 8);
    h = (h ^ chunk) * 1099511628211ull;
    h ^= h >> 29;
  }
  for (; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

static_assert(sizeof(TCell) == 2, "cells are compared as bytes");
bool SameBytes(const TCell* a, const TCell* b, int n) {
  return std::memcmp(a, b, static_cast<std::size_t>(n) * sizeof(TCell)) == 0;
}

// Row and cell shifts are tried for moves of at most this many cells.
constexpr int kMaxCellShift = 16;
// At most this many colours are tried for writing last (a menu has five or so).
constexpr std::size_t kMaxDeferTrials = 6;
// A shift of cells is worth trying only when at least this many cells of the row's tail moved.
constexpr int kMinShiftedCells = 3;

} // namespace

TScreenWriter::TScreenWriter() {
  for (int b = 0; b < 256; ++b) {
    char32_t g = Cp437Glyph(static_cast<std::uint8_t>(b));
    // A terminal control character must never reach the screen as a character.
    if (g < 0x20 || (g >= 0x7F && g < 0xA0)) g = U' ';
    AppendUtf8(Glyphs[static_cast<std::size_t>(b)], g);
  }
  for (int b = 0; b < 256; ++b) {
    int c = 0;
    while (Glyphs[static_cast<std::size_t>(c)] != Glyphs[static_cast<std::size_t>(b)]) ++c;
    Canon[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(c);
  }
}

bool TScreenWriter::RowLooks(const TCell* a, const TCell* b, int n) const {
  if (SameBytes(a, b, n)) return true;
  for (int i = 0; i < n; ++i)
    if (!Looks(a[i], b[i])) return false;
  return true;
}

void TScreenWriter::SetAttr(int attr, std::string& out) {
  if (attr == Pen.Attr) return;
  out += "\x1b[";
  const bool fg = Pen.Attr < 0 || ((attr ^ Pen.Attr) & 0x0F) != 0;
  const bool bg = Pen.Attr < 0 || ((attr ^ Pen.Attr) & 0xF0) != 0;
  if (fg) AppendInt(out, FgCode(attr));
  if (fg && bg) out.push_back(';');
  if (bg) AppendInt(out, BgCode(attr));
  out.push_back('m');
  Pen.Attr = attr;
}

void TScreenWriter::Blank(TCell* cells, int n) const {
  for (int i = 0; i < n; ++i) cells[i] = TCell{' ', static_cast<std::uint8_t>(Pen.Attr)};
}

std::string TScreenWriter::AbsoluteMove(int x, int y) {
  // CUP, with the parameters that are 1 left out.
  std::string move = "\x1b[";
  if (x != 0 || y != 0) AppendInt(move, y + 1);
  if (x != 0) {
    move.push_back(';');
    AppendInt(move, x + 1);
  }
  move.push_back('H');
  return move;
}

std::string TScreenWriter::VerticalMove(int y) const {
  // Keeping the column: LF (raw mode: down only), reverse index, CUD, CUU, VPA. LF and RI would
  // scroll at the screen's edge, which a move inside the screen never reaches.
  const int dy = y - Pen.Y;
  if (dy == 0) return {};
  std::string rel;
  if (dy > 0) {
    AppendCsi(rel, dy, 'B');
    if (dy <= static_cast<int>(rel.size())) {
      rel.clear();
      AppendRepeated(rel, "\n", dy);
    }
  } else {
    AppendCsi(rel, -dy, 'A');
    if (-dy * 2 <= static_cast<int>(rel.size())) {
      rel.clear();
      AppendRepeated(rel, "\x1bM", -dy);
    }
  }
  std::string vpa;
  AppendCsi(vpa, y + 1, 'd');
  return vpa.size() < rel.size() ? vpa : rel;
}

std::string TScreenWriter::HorizontalMove(int x, int y, const TCell* want, bool& rewrite) const {
  // CR, BS, CUF, CUB, CHA, or the cells in between written again when they already show what
  // they should and in the current colours (rewrite tells that).
  rewrite = false;
  if (x == Pen.X) return {};
  std::string cha;
  AppendCsi(cha, x + 1, 'G');
  std::string horizontal = cha;
  std::string cr = "\r";
  if (x > 0) AppendCsi(cr, x, 'C');
  if (cr.size() < horizontal.size()) horizontal = cr;
  if (Pen.X > x) {
    std::string back;
    AppendCsi(back, Pen.X - x, 'D');
    if (Pen.X - x <= static_cast<int>(back.size())) {
      back.clear();
      AppendRepeated(back, "\b", Pen.X - x);
    }
    if (back.size() < horizontal.size()) horizontal = back;
  } else if (Pen.X >= 0 && Pen.X < x) {
    std::string fwd;
    AppendCsi(fwd, x - Pen.X, 'C');
    if (fwd.size() <= horizontal.size()) horizontal = fwd;
    if (want != nullptr) {
      const TCell* shown = &Last.At(0, y);
      std::string again;
      bool ok = true;
      for (int i = Pen.X; i < x && ok; ++i) {
        ok = want[i].Attr == Pen.Attr && Looks(shown[i], want[i]);
        again += Glyphs[want[i].Ch];
        ok = ok && again.size() < horizontal.size();
      }
      if (ok) {
        horizontal = again;
        rewrite = true;
      }
    }
  }
  return horizontal;
}

void TScreenWriter::MoveTo(int x, int y, const TCell* want, std::string& out) {
  if (Pen.Y == y && Pen.X == x) return;
  const std::string absolute = AbsoluteMove(x, y);
  if (Pen.Y < 0) {
    out += absolute;
  } else {
    bool rewrite = false;
    const std::string vertical = VerticalMove(y);
    const std::string horizontal = HorizontalMove(x, y, want, rewrite);
    // A pending wrap ends with CR or CHA before anything else moves; cells written again must
    // be on their own row.
    const std::string relative = Pen.X < 0 ? horizontal + vertical : vertical + horizontal;
    if (relative.size() < absolute.size()) {
      out += relative;
      // What they show now, to the colour (a blank may have had another foreground).
      if (rewrite) std::copy(want + Pen.X, want + x, &Last.At(Pen.X, y));
    } else {
      out += absolute;
    }
  }
  Pen.X = x;
  Pen.Y = y;
}

void TScreenWriter::PaintRow(int y, const TCell* want, bool force, std::string& out) {
  const int cols = Last.Cols;
  TCell* shown = &Last.At(0, y);
  if (!force && SameBytes(shown, want, cols)) return;
  const std::uint8_t blank = Canon[' '];
  for (int x = 0; x < cols; ++x) {
    if (!force && Looks(shown[x], want[x])) continue;
    if (!force && (Only >= 0 ? want[x].Attr != Only : Deferred[want[x].Attr])) continue;
    if (Canon[want[x].Ch] == blank) {
      // Blanks in one colour: erased rather than written when that is shorter (EL to the end of
      // the row, ECH within it: both leave the cursor where it is and fill with the colours
      // set, as xterm, tmux and the Linux console do).
      int n = 1, differ = 1;
      while (x + n < cols && Canon[want[x + n].Ch] == blank && want[x + n].Attr == want[x].Attr) {
        if (force || !Looks(shown[x + n], want[x + n])) ++differ;
        ++n;
      }
      const bool toEnd = x + n == cols;
      if ((toEnd && differ > 3) || differ > 9) {
        MoveTo(x, y, want, out);
        SetAttr(want[x].Attr, out);
        if (toEnd)
          out += "\x1b[K";
        else
          AppendCsi(out, n, 'X');
        Blank(shown + x, n);
        x += n - 1;
        continue;
      }
    }
    MoveTo(x, y, want, out);
    SetAttr(want[x].Attr, out);
    out += Glyphs[want[x].Ch];
    shown[x] = want[x];
    Pen.X = x + 1 < cols ? x + 1 : -1;
  }
}

void TScreenWriter::ShiftCells(int y, int at, int end, int by, std::string& out) {
  const int cols = Last.Cols;
  TCell* shown = &Last.At(0, y);
  const auto dch = [&](int x, int n) {
    MoveTo(x, y, nullptr, out);
    AppendCsi(out, n, 'P');
    std::copy(shown + x + n, shown + cols, shown + x);
    Blank(shown + cols - n, n);
  };
  const auto ich = [&](int x, int n) {
    MoveTo(x, y, nullptr, out);
    AppendCsi(out, n, '@');
    std::copy_backward(shown + x, shown + cols - n, shown + cols);
    Blank(shown + x, n);
  };
  // The cells from `end` on stay where they are: what the shift pushes out of the row or pulls
  // into it there is put back by the opposite shift.
  if (by > 0) {
    if (end < cols) dch(end - by, by);
    ich(at, by);
  } else {
    dch(at, -by);
    if (end < cols) ich(end + by, -by);
  }
}

void TScreenWriter::UpdateRow(int y, const TCell* want, std::string& out) {
  const int cols = Last.Cols;
  const TCell* shown = &Last.At(0, y);
  if (SameBytes(shown, want, cols)) return;
  int a = 0, b = cols - 1;
  while (a < cols && Looks(shown[a], want[a])) ++a;
  if (a == cols) return;
  while (Looks(shown[b], want[b])) --b;
  const int span = b - a + 1;
  if (span <= kMinShiftedCells + 1) {
    PaintRow(y, want, false, out);
    return;
  }
  // Each candidate is written on a copy of the state; the shortest wins and is written again.
  const TPen pen = Pen;
  const std::vector<TCell> row(shown, shown + cols);
  const auto restore = [&] {
    Pen = pen;
    std::copy(row.begin(), row.end(), &Last.At(0, y));
  };
  std::string best;
  PaintRow(y, want, false, best);
  restore();
  int bestShift = 0;
  // The insertion and the deletion that move the most cells into place are tried.
  const int maxShift = std::min(kMaxCellShift, span - 1);
  // A shift must move a good part of the changed cells into place: chance matches in a row
  // that changed all over are not worth a trial.
  const int least = std::max(kMinShiftedCells, span / 3);
  int insertBy = 0, inserted = least - 1, deleteBy = 0, deleted = least - 1;
  for (int k = 1; k <= maxShift; ++k) {
    // Inserted at a: the tail up to b shows what stood k cells further left.
    int moved = 0;
    while (b - moved >= a + k &&
           Looks(want[b - moved], row[static_cast<std::size_t>(b - moved - k)]))
      ++moved;
    // Deleted at a: from a on the row shows what stood k cells further right.
    int pulled = 0;
    while (a + pulled <= b - k) {
      const int from = a + pulled + k;
      if (!Looks(want[a + pulled], row[static_cast<std::size_t>(from)])) break;
      ++pulled;
    }
    if (moved > inserted) {
      inserted = moved;
      insertBy = k;
    }
    if (pulled > deleted) {
      deleted = pulled;
      deleteBy = -k;
    }
  }
  // The shifts fill with the colours set: those of the pen, or first those of the cells that
  // stay blank after the shift (a deleted character's tail then needs no blank written).
  const auto fillAttr = [&](int by, bool own) {
    const int end = b + 1;
    const int blank = by > 0 ? a : end < cols ? end + by : cols + by;
    return own || Pen.Attr < 0 ? static_cast<int>(want[blank].Attr) : Pen.Attr;
  };
  int bestAttr = -1;
  for (const int by : {insertBy, deleteBy}) {
    if (by == 0) continue;
    for (const bool own : {false, true}) {
      const int attr = fillAttr(by, own);
      if (own && attr == fillAttr(by, false)) continue;
      std::string trial;
      SetAttr(attr, trial);
      ShiftCells(y, a, b + 1, by, trial);
      PaintRow(y, want, false, trial);
      restore();
      if (trial.size() < best.size()) {
        best.swap(trial);
        bestShift = by;
        bestAttr = attr;
      }
    }
  }
  if (bestShift != 0) {
    SetAttr(bestAttr, out);
    ShiftCells(y, a, b + 1, bestShift, out);
  }
  PaintRow(y, want, false, out);
}

void TScreenWriter::ShiftRows(int top, int end, int by, std::string& out) {
  const int rows = Last.Rows, cols = Last.Cols;
  const auto row = [&](int y) {
    return Last.Cells.begin() + static_cast<std::ptrdiff_t>(y) * cols;
  };
  const auto moveToRow = [&](int y) { MoveTo(Pen.X >= 0 ? Pen.X : 0, y, nullptr, out); };
  // IL and DL leave the cursor's column to the terminal.
  const auto dl = [&](int y, int n) {
    moveToRow(y);
    AppendCsi(out, n, 'M');
    std::copy(row(y + n), row(rows), row(y));
    Blank(&*row(rows - n), n * cols);
    if (!quirks::kLineShiftKeepsColumn) Pen.X = -1;
  };
  const auto il = [&](int y, int n) {
    moveToRow(y);
    AppendCsi(out, n, 'L');
    std::copy_backward(row(y), row(rows - n), row(rows));
    Blank(&*row(y), n * cols);
    if (!quirks::kLineShiftKeepsColumn) Pen.X = -1;
  };
  // As with cells: the rows from `end` on are put back by the opposite shift.
  if (by > 0) {
    if (end < rows) dl(end - by, by);
    il(top, by);
  } else {
    dl(top, -by);
    if (end < rows) il(end + by, -by);
  }
}

TScreenWriter::TRowMove TScreenWriter::FindRowMove(const TScreenBuffer& next) const {
  const int rows = next.Rows, cols = next.Cols;
  // Rows are matched on their inner cells: a window's side and scroll bar stay where they are
  // while the text between them moves, and change where they like (the scroll bar's arrows and
  // thumb).
  const int inner = cols > 2 ? 1 : 0, width = cols - 2 * inner;
  std::vector<std::uint64_t> was(static_cast<std::size_t>(rows)), now(was.size());
  for (int y = 0; y < rows; ++y) {
    was[static_cast<std::size_t>(y)] = RowHash(&Last.At(inner, y), width);
    now[static_cast<std::size_t>(y)] = RowHash(&next.At(inner, y), width);
  }
  const auto matches = [&](int y, int k) {
    const int from = y - k;
    return from >= 0 && from < rows &&
           now[static_cast<std::size_t>(y)] == was[static_cast<std::size_t>(from)] &&
           now[static_cast<std::size_t>(y)] != was[static_cast<std::size_t>(y)] &&
           RowLooks(&next.At(inner, y), &Last.At(inner, from), width);
  };
  // The move that shows the most rows again, and the longest run of rows it moves (a row or
  // two in between that changed as well, such as a scroll bar's thumb, do not end the run).
  // Only the moves that bring some changed row back are looked at.
  // hits[k + rows]: the changed rows that a move by k (from -(rows - 1) to rows - 1) shows again.
  std::vector<int> hits(2 * static_cast<std::size_t>(rows), 0);
  const auto hitsOf = [&](int k) -> int& {
    const int slot = k + rows;
    return hits[static_cast<std::size_t>(slot)];
  };
  for (int y = 0; y < rows; ++y) {
    if (now[static_cast<std::size_t>(y)] == was[static_cast<std::size_t>(y)]) continue;
    for (int from = 0; from < rows; ++from)
      if (from != y && now[static_cast<std::size_t>(y)] == was[static_cast<std::size_t>(from)])
        ++hitsOf(y - from);
  }
  int bestK = 0, bestTop = 0, bestEnd = 0, bestGain = 0;
  for (int k = -(rows - 1); k < rows; ++k) {
    if (k == 0 || hitsOf(k) <= bestGain) continue;
    int start = -1, gain = 0, gap = 0, lastHit = -1;
    for (int y = 0; y <= rows; ++y) {
      const bool hit = y < rows && matches(y, k);
      if (hit) {
        if (start < 0) start = y;
        ++gain;
        gap = 0;
        lastHit = y;
        continue;
      }
      if (start >= 0 && y < rows && ++gap <= 2) continue;
      if (start >= 0 && gain > bestGain) {
        bestGain = gain;
        bestK = k;
        bestTop = start;
        bestEnd = lastHit + 1;
      }
      start = -1;
      gain = 0;
      gap = 0;
    }
  }
  if (bestK == 0) return {};
  // Rows next to the run that moved too but changed in a few cells (a scroll bar's thumb, a
  // frame's corner) belong to it.
  const auto differing = [&](int y, int from) {
    int n = 0;
    for (int x = 0; x < cols; ++x) n += !Looks(next.At(x, y), Last.At(x, from));
    return n;
  };
  const auto nearly = [&](int y) {
    const int from = y - bestK;
    if (y < 0 || y >= rows || from < 0 || from >= rows) return false;
    const int moved = differing(y, from);
    return moved <= cols / 8 && moved < differing(y, y);
  };
  while (nearly(bestTop - 1)) --bestTop;
  while (nearly(bestEnd)) ++bestEnd;
  // The region that moves: for a move down the rows it opens above the run, for a move up the
  // rows below it.
  return {bestK, bestK > 0 ? bestTop - bestK : bestTop, bestK > 0 ? bestEnd : bestEnd - bestK};
}

void TScreenWriter::UpdateRows(const TScreenBuffer& next, std::string& out) {
  const int rows = next.Rows, cols = next.Cols;
  // The cursor's row last: typing changes it most, and the cursor then needs no move back.
  const int last =
      next.CursorVisible && next.CursorY >= 0 && next.CursorY < rows ? next.CursorY : -1;
  // Cells in the colours put off come after all others, colour by colour: a menu's shadow and
  // its hot letters then cost one colour change each, not two on every row.
  const auto paintAll = [&](std::string& to) {
    for (int y = 0; y < rows; ++y)
      if (y != last) UpdateRow(y, &next.At(0, y), to);
    if (last >= 0) UpdateRow(last, &next.At(0, last), to);
    for (const std::uint8_t attr : DeferOrder) {
      Only = attr;
      for (int y = 0; y < rows; ++y) PaintRow(y, &next.At(0, y), false, to);
    }
    Only = -1;
  };
  // Writes on a copy of the state and gives the bytes.
  const auto trial = [&](const auto& body) {
    const TPen pen = Pen;
    const std::vector<TCell> cells = Last.Cells;
    std::string bytes;
    body(bytes);
    Pen = pen;
    Last.Cells = cells;
    return bytes;
  };
  if (rows < 3 || cols == 0) {
    ChooseDeferred(next, [&] { return trial(paintAll).size(); });
    paintAll(out);
    return;
  }
  const TRowMove move = FindRowMove(next);
  if (move.By == 0) {
    ChooseDeferred(next, [&] { return trial(paintAll).size(); });
    paintAll(out);
    return;
  }
  const auto shifted = [&](std::string& to) {
    if (Pen.Attr < 0) SetAttr(next.At(0, move.Top).Attr, to); // lines open in the colours set
    ShiftRows(move.Top, move.End, move.By, to);
    paintAll(to);
  };
  // The colours put off are chosen for the plain writing and kept for the shifted one.
  const std::size_t plain = ChooseDeferred(next, [&] { return trial(paintAll).size(); });
  if (trial(shifted).size() < plain)
    shifted(out);
  else
    paintAll(out);
}

std::size_t TScreenWriter::ChooseDeferred(const TScreenBuffer& next,
                                          const std::function<std::size_t()>& cost) {
  DeferOrder.clear();
  Deferred.fill(false);
  std::array<int, 256> changed{};
  int colours = 0;
  for (int y = 0; y < next.Rows; ++y) {
    const TCell* shown = &Last.At(0, y);
    const TCell* want = &next.At(0, y);
    if (SameBytes(shown, want, next.Cols)) continue;
    for (int x = 0; x < next.Cols; ++x)
      if (!Looks(shown[x], want[x]) && changed[want[x].Attr]++ == 0) ++colours;
  }
  // One colour: nothing to put off. Very many (a colour chart, noise): writing some of them
  // last cannot save much, and each would cost a trial.
  if (colours < 2 || colours > 2 * static_cast<int>(kMaxDeferTrials)) return cost();
  // The rarer colours first; the commonest one is never put off. Each is put off only when
  // that costs fewer bytes.
  std::vector<std::uint8_t> order;
  for (int a = 0; a < 256; ++a)
    if (changed[static_cast<std::size_t>(a)] > 0) order.push_back(static_cast<std::uint8_t>(a));
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint8_t a, std::uint8_t b) { return changed[a] < changed[b]; });
  order.pop_back();
  if (order.size() > kMaxDeferTrials) order.resize(kMaxDeferTrials);
  std::size_t best = cost();
  for (const std::uint8_t attr : order) {
    Deferred[attr] = true;
    DeferOrder.push_back(attr);
    const std::size_t bytes = cost();
    if (bytes < best) {
      best = bytes;
    } else {
      Deferred[attr] = false;
      DeferOrder.pop_back();
    }
  }
  return best;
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
    Pen = TPen{0, 0, -1};
    Last.Resize(next.Cols, next.Rows);
    for (int y = 0; y < next.Rows; ++y) PaintRow(y, &next.At(0, y), true, out);
  } else {
    UpdateRows(next, out);
    Deferred.fill(false);
    DeferOrder.clear();
  }

  if (next.CursorVisible && next.Cols > 0 && next.Rows > 0) {
    const int cx = next.CursorX < 0 ? 0 : next.CursorX >= next.Cols ? next.Cols - 1 : next.CursorX;
    const int cy = next.CursorY < 0 ? 0 : next.CursorY >= next.Rows ? next.Rows - 1 : next.CursorY;
    // A cursor shows its cell's foreground (a block in xterm, the console's underline): a blank
    // there is written in its own colours.
    TCell& under = Last.At(cx, cy);
    const TCell& want = next.At(cx, cy);
    if (under.Attr != want.Attr) {
      MoveTo(cx, cy, &next.At(0, cy), out);
      SetAttr(want.Attr, out);
      out += Glyphs[want.Ch];
      under = want;
      Pen.X = cx + 1 < next.Cols ? cx + 1 : -1;
    }
    MoveTo(cx, cy, &next.At(0, cy), out);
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

  // The cells stay as the terminal shows them (blanks in the foreground they were written in).
  Last.CursorX = next.CursorX;
  Last.CursorY = next.CursorY;
  Last.CursorVisible = next.CursorVisible;
  Last.CursorInsert = next.CursorInsert;
  Valid = true;
}

std::string TScreenWriter::Redraw() {
  Valid = false;
  const TScreenBuffer copy = Last;
  return Update(copy);
}

} // namespace platform
