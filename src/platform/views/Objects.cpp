/*
 * Works out rectangles, fills line buffers and translates between letters and Alt key codes. The
 * buffer methods clip at both ends of the line, so callers may pass positions partly or wholly
 * outside it. Tildes mark hot letters: MoveCStr colours them, CStrLen leaves them out of the
 * length and HotKey extracts the letter, so the three must agree on that notation.
 */
#include "platform/views/Objects.h"

#include <algorithm>

namespace platform {

void TRect::Intersect(const TRect& r) {
  a.x = std::max(a.x, r.a.x);
  a.y = std::max(a.y, r.a.y);
  b.x = std::min(b.x, r.b.x);
  b.y = std::min(b.y, r.b.y);
  // Without this, rectangles that do not meet would leave b before a, a negative size.
  if (a.x >= b.x || a.y >= b.y) b = a;
}

// An empty rectangle is not ignored: its corners stretch the result like any other's.
void TRect::Union(const TRect& r) {
  a.x = std::min(a.x, r.a.x);
  a.y = std::min(a.y, r.a.y);
  b.x = std::max(b.x, r.b.x);
  b.y = std::max(b.y, r.b.y);
}

void TDrawBuffer::MoveChar(int indent, char c, std::uint8_t attr, int count) {
  // The end is counted from the original indent, so cells cut off at the left are not made up for:
  // indent -2 with count 5 fills cells 0 to 2.
  for (int i = std::max(indent, 0); i < indent + count && i < MaxWidth; ++i) {
    if (c) cells_[static_cast<std::size_t>(i)].Ch = static_cast<std::uint8_t>(c);
    if (attr) cells_[static_cast<std::size_t>(i)].Attr = attr;
  }
}

int TDrawBuffer::MoveStr(int indent, std::string_view str, std::uint8_t attr) {
  int n = 0;
  for (char c : str) {
    int i = indent + n;
    if (i >= MaxWidth) break;
    // Characters left of the buffer count in the result too; those past MaxWidth do not.
    ++n;
    if (i < 0) continue;
    cells_[static_cast<std::size_t>(i)].Ch = static_cast<std::uint8_t>(c);
    if (attr) cells_[static_cast<std::size_t>(i)].Attr = attr;
  }
  return n;
}

int TDrawBuffer::MoveCStr(int indent, std::string_view str, TAttrPair attrs) {
  int n = 0;
  bool hot = false;
  for (char c : str) {
    if (c == '~') {
      // A tilde switches the colour and takes no cell. With attrs 0x1F07, "~F~ile" writes F in
      // 0x1F and the rest in 0x07, and returns 4.
      hot = !hot;
      continue;
    }
    int i = indent + n;
    if (i >= MaxWidth) break;
    ++n;
    if (i < 0) continue;
    cells_[static_cast<std::size_t>(i)].Ch = static_cast<std::uint8_t>(c);
    std::uint8_t a = hot ? static_cast<std::uint8_t>(attrs >> 8) : static_cast<std::uint8_t>(attrs);
    if (a) cells_[static_cast<std::size_t>(i)].Attr = a;
  }
  return n;
}

void TDrawBuffer::MoveBuf(int indent, const TCell* cells, int count) {
  for (int k = 0; k < count; ++k) {
    int i = indent + k;
    if (i >= 0 && i < MaxWidth) cells_[static_cast<std::size_t>(i)] = cells[k];
  }
}

void TDrawBuffer::PutChar(int indent, char c) {
  if (indent >= 0 && indent < MaxWidth)
    cells_[static_cast<std::size_t>(indent)].Ch = static_cast<std::uint8_t>(c);
}

void TDrawBuffer::PutAttribute(int indent, std::uint8_t attr) {
  if (indent >= 0 && indent < MaxWidth) cells_[static_cast<std::size_t>(indent)].Attr = attr;
}

int CStrLen(std::string_view s) {
  return static_cast<int>(s.size() - static_cast<std::size_t>(std::count(s.begin(), s.end(), '~')));
}

char UpCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char HotKey(std::string_view s) {
  auto p = s.find('~');
  if (p == std::string_view::npos || p + 1 >= s.size()) return 0;
  return UpCase(s[p + 1]);
}

namespace {
// Scan codes of the letter keys, from 'A' to 'Z'.
constexpr std::uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
} // namespace

char GetAltChar(TKeyCode keyCode) {
  // A low byte other than 0 is a character code, so the key is no Alt combination.
  if ((keyCode & 0xFF) != 0) return 0;
  std::uint8_t scan = static_cast<std::uint8_t>(keyCode >> 8);
  if (keyCode == kbAltSpace) return cp437::Menu;
  for (int i = 0; i < 26; ++i)
    if (kLetterScan[i] == scan) return static_cast<char>('A' + i);
  // The digit keys run in sequence from '1', so scan code 0x7A gives '3'; '0' comes after '9'.
  if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
  if (scan == 0x81) return '0';
  return 0;
}

TKeyCode GetAltCode(char c) {
  // Both cases of a letter give the same code: 'a' and 'A' become 0x1E00, which GetAltChar turns
  // back into 'A'.
  c = UpCase(c);
  if (c >= 'A' && c <= 'Z') return static_cast<TKeyCode>(kLetterScan[c - 'A'] << 8);
  if (c >= '1' && c <= '9') return static_cast<TKeyCode>((0x78 + (c - '1')) << 8);
  if (c == '0') return kbAlt0;
  if (c == cp437::Menu) return kbAltSpace;
  return 0;
}

} // namespace platform
