#pragma once
// The output half of the terminal layer: given the screen the terminal shows and the screen the
// views want, the bytes that turn one into the other. Keeps the last screen it sent; touches
// only the cells that changed, moves the cursor only where a gap must be skipped, and sends
// colours only when the attribute changes. It writes to a string, never to a terminal, so it
// is tested byte for byte.

#include "platform/terminal/Backend.h"

#include <array>
#include <string>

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
  void MoveTo(int x, int y, const TScreenBuffer& next, std::string& out);
  void SetAttr(int attr, std::string& out);

  std::array<std::string, 256> Glyphs;
  TScreenBuffer Last;
  bool Valid = false;
  // What the terminal has now; -1: unknown. CurX is also -1 after the last column was written
  // (the terminal holds a pending wrap there), while CurY stays known.
  int CurX = -1, CurY = -1;
  int CurAttr = -1;
  int CursorShown = -1; // 0 hidden, 1 shown
  int CursorShape = -1; // 0 underline, 1 block
};

} // namespace platform
