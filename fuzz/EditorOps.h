#pragma once
// Random editing, shared by the random-operations test and the editor's fuzz target: one
// operation chosen by two bytes (keys, typing, pastes, blocks, the clipboard, undo), and what
// must hold after every one of them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/editor/Editor.h"

namespace platform::test {

namespace ops {

// The keys an operation may press: movement (also with Shift), editing, prefixes and their
// second keys, the clipboard, undo and the insert mode.
inline constexpr TKeyCode kKeys[] = {
    kbLeft,    kbRight,   kbUp,       kbDown,    kbHome,     kbEnd,      kbCtrlLeft, kbCtrlRight,
    kbPgUp,    kbPgDn,    kbCtrlHome, kbCtrlEnd, kbBack,     kbDel,      kbEnter,    kbTab,
    kbCtrlY,   kbCtrlT,   kbCtrlBack, kbCtrlK,   kbCtrlQ,    'b',        'k',        'c',
    'v',       'y',       'h',        kbCtrlIns, kbShiftDel, kbShiftIns, kbCtrlDel,  kbAltBack,
    kbAltBack, kbAltBack, kbIns,      kbCtrlA,   kbCtrlF,    kbCtrlG,    kbCtrlH,    kbCtrlE,
};

inline void SendKey(TEditor& ed, TKeyCode key, std::uint8_t shift = 0) {
  TEvent e;
  e.What = evKeyDown;
  e.KeyDown.KeyCode = key;
  e.KeyDown.ShiftState = shift;
  ed.HandleEvent(e);
}

} // namespace ops

// Carries out the operation that op and arg choose.
inline void ApplyEditorOp(TEditor& ed, std::uint8_t op, std::uint8_t arg) {
  using namespace ops;
  constexpr std::size_t keyCount = sizeof kKeys / sizeof kKeys[0];
  switch (op % 8) {
  case 0:
  case 1:
  case 2: // a key, now and then with Shift
    SendKey(ed, kKeys[arg % keyCount], (op & 0x10) ? kbLeftShift : 0);
    break;
  case 3: // a typed character, code page 437's upper half included
    SendKey(ed, static_cast<TKeyCode>(0x1000 | (arg < 0x20 ? 'a' + arg : arg)));
    break;
  case 4: { // a character without a code page 437 form
    TEvent e;
    e.What = evKeyDown;
    e.KeyDown.Char = U'\u20AC' + arg;
    ed.HandleEvent(e);
    break;
  }
  case 5:
  case 6: { // a paste: small ones of lines, sometimes one far too large for the buffer
    const std::size_t n = (op & 0x20) ? std::size_t{arg} * 600 : arg % 40;
    std::string text(n, static_cast<char>('a' + arg % 26));
    for (std::size_t i = 8; i < n; i += 9) text[i] = '\r';
    TEvent e;
    e.What = evPaste;
    e.Paste.Text = &text;
    e.Paste.Replaced = arg % 3 == 0 ? 1 : 0;
    ed.HandleEvent(e);
    break;
  }
  default: { // a selection made by the program, at character boundaries as the views make them
    const auto at = [&](std::uint32_t p) {
      p %= ed.BufLen() + 1;
      return p > 0 && p < ed.BufLen() && ed.BufChar(p - 1) == '\r' && ed.BufChar(p) == '\n' ? p - 1
                                                                                            : p;
    };
    ed.SetSelect(at(arg * 7u), at(arg * 13u), arg & 1);
    break;
  }
  }
}

// What must hold after every operation ("" when all does): the text within the buffer's size,
// cursor and selection inside it, every line end a CR LF pair, and the modified mark saying
// whether the text differs from saved.
inline std::string EditorInvariants(const TEditor& ed, std::string_view saved) {
  const std::uint32_t len = ed.BufLen();
  if (ed.TextSize() > ed.BufSize()) return "the text is larger than the buffer";
  if (ed.CurPtr > len || ed.SelStart > ed.SelEnd || ed.SelEnd > len)
    return "cursor or selection outside the text";
  const std::string text = ed.Text();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (crlf) {
      ++i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      return "a line end that is not CR LF at " + std::to_string(i);
    }
  }
  if (ed.Modified != (text != saved)) return "the modified mark is wrong";
  // The cursor's line, and line starts found by number (the window's top line and another).
  const auto lineStart = [&](int line) {
    std::size_t p = 0;
    for (int at = 0; at < line && p < text.size(); ++at) {
      const std::size_t lf = text.find('\n', p);
      if (lf == std::string::npos) break;
      p = lf + 1;
    }
    return static_cast<std::uint32_t>(p);
  };
  if (ed.CurPos.y != static_cast<int>(std::count(text.begin(), text.begin() + ed.CurPtr, '\n')))
    return "the cursor's line is wrong";
  // Columns of the cursor's line, tabs among them, as a plain walk over the text has them.
  const std::uint32_t start = ed.Buffer().LineStart(ed.CurPtr);
  int column = 0;
  for (std::uint32_t q = start; q < ed.CurPtr; ++q)
    column = text[q] == '\t' ? (column / TabSize + 1) * TabSize : column + 1;
  if (ed.CharColumn(start, ed.CurPtr) != column) return "the cursor's column is wrong";
  for (int want : {0, 1, 7, 8, 9, column, column + 1, column + 20}) {
    std::uint32_t q = start;
    for (int c = 0; q < text.size() && text[q] != '\r' && text[q] != '\n'; ++q) {
      const int next = text[q] == '\t' ? (c / TabSize + 1) * TabSize : c + 1;
      if (next > want) break;
      c = next;
    }
    if (ed.CharPtr(start, want) != q) return "column " + std::to_string(want) + " is elsewhere";
  }
  const int lines = static_cast<int>(ed.Buffer().LineCount());
  for (int line : {ed.Delta.y, lines / 2, ed.Delta.y + 3})
    if (line < lines && ed.LinePtr(line) != lineStart(line))
      return "line " + std::to_string(line) + " starts elsewhere";
  return {};
}

} // namespace platform::test
