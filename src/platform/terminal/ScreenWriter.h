#pragma once
// The output half of the terminal layer: given the screen the terminal shows and the screen the
// views want, the bytes that turn one into the other. Keeps an exact model of what the terminal
// shows and sends what costs the fewest bytes: only the cells that changed; rows that moved are
// moved by inserting and deleting lines, the tail of a row that moved by a few cells by inserting
// and deleting characters, runs of blanks are erased; the cursor takes the shortest move (CR, LF,
// BS, relative and absolute moves) and colours change only when the attribute does. Every choice
// is made by comparing the bytes of the candidates. It writes to a string, never to a terminal,
// so it is tested byte for byte against a terminal model.

#include "platform/terminal/Backend.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class TScreenWriter {
public:
  TScreenWriter();

  // Appends to out the bytes that show `next`: the changes since the last Update, or the whole
  // screen on the first call, after Invalidate() and when the size changed.
  // Throws std::invalid_argument for a buffer whose cells do not match its size.
  void Update(const TScreenBuffer& next, std::string& out);
  std::string Update(const TScreenBuffer& next) {
    std::string out;
    Update(next, out);
    return out;
  }

  // What the terminal shows is unknown (resized, a shell ran on it): the next Update redraws.
  void Invalidate() { Valid = false; }
  // The bytes that redraw the last screen sent, completely.
  std::string Redraw();

  const TScreenBuffer& Shown() const { return Last; }
  bool HasShown() const { return Valid; }

  // The UTF-8 form of a code page 437 byte as it goes to the terminal.
  const std::string& Glyph(std::uint8_t ch) const { return Glyphs[ch]; }

private:
  // Where the terminal's cursor is and which colours it writes with; -1: unknown. X is also -1
  // after the last column was written (the terminal holds a pending wrap there), while Y stays
  // known.
  struct TPen {
    int X = -1, Y = -1, Attr = -1;
  };

  // Blanks show only their background: two that differ in the foreground alone look the same
  // (except under the cursor, see Update).
  bool Looks(const TCell& a, const TCell& b) const {
    return Canon[a.Ch] == Canon[b.Ch] &&
           (a.Attr == b.Attr || (Canon[a.Ch] == Canon[' '] && ((a.Attr ^ b.Attr) & 0xF0) == 0));
  }
  bool RowLooks(const TCell* a, const TCell* b, int n) const;
  // The shortest bytes that take the pen to (x, y): absolute, or a vertical and a horizontal
  // part relative to where it is.
  void MoveTo(int x, int y, const TCell* want, std::string& out);
  static std::string AbsoluteMove(int x, int y);
  std::string VerticalMove(int y) const;
  std::string HorizontalMove(int x, int y, const TCell* want, bool& rewrite) const;
  void SetAttr(int attr, std::string& out);
  // The cells of row y that differ from want, written; with force every cell.
  void PaintRow(int y, const TCell* want, bool force, std::string& out);
  // The same, inserting or deleting characters first when that costs fewer bytes.
  void UpdateRow(int y, const TCell* want, std::string& out);
  void ShiftCells(int y, int at, int end, int by, std::string& out);
  // A move of rows: the rows of [Top, End) move By rows (down when positive); By 0: none.
  struct TRowMove {
    int By = 0, Top = 0, End = 0;
  };
  // The move that shows the most changed rows again.
  TRowMove FindRowMove(const TScreenBuffer& next) const;
  // Rows moved by inserting and deleting lines, when that costs fewer bytes; the rows are
  // then painted.
  void UpdateRows(const TScreenBuffer& next, std::string& out);
  void ShiftRows(int top, int end, int by, std::string& out);
  // Picks the colours whose cells are written last (see UpdateRows); cost() gives the bytes
  // with the colours picked so far; gives the bytes with those picked.
  std::size_t ChooseDeferred(const TScreenBuffer& next, const std::function<std::size_t()>& cost);
  void Blank(TCell* cells, int n) const;

  std::array<std::string, 256> Glyphs;
  std::array<std::uint8_t, 256> Canon{}; // the smallest byte with the same glyph
  TScreenBuffer Last;                    // what the terminal shows, cell for cell
  bool Valid = false;
  TPen Pen;
  std::array<bool, 256> Deferred{}; // colours whose cells are written after all others
  std::vector<std::uint8_t> DeferOrder;
  int Only = -1;        // >= 0: only cells of this colour are written
  int CursorShown = -1; // 0 hidden, 1 shown
  int CursorShape = -1; // 0 underline, 1 block
};

} // namespace platform
