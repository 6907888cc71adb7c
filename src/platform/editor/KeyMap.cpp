/*
 * Turns key codes into editor commands by searching one constant table from the top. An entry is a
 * single key, a key that opens a prefix, or a letter that counts only after its prefix. Translate
 * carries one thing from call to call, the pending prefix, so the keys must reach it in the order
 * they were typed, and each stream of keys needs a translator of its own.
 */
#include "platform/editor/KeyMap.h"

#include <array>

namespace platform {

namespace {

constexpr TKeyBinding Key(TKeyCode k, std::uint16_t cmd, bool selects = false) {
  return {kpNone, k, cmd, kpNone, selects};
}
constexpr TKeyBinding Prefix(TKeyCode k, std::uint8_t p) {
  return {kpNone, k, cmPrefixKey, p, false};
}
// The letter must be upper case: Translate compares it with what SecondLetter returns, so a
// lower-case letter here would never match.
constexpr TKeyBinding Second(std::uint8_t p, char letter, std::uint16_t cmd) {
  return {p, static_cast<TKeyCode>(letter), cmd, kpNone, false};
}

constexpr auto kBindings = std::to_array<TKeyBinding>({
    // Cursor keys; with Shift they select.
    Key(kbLeft, cmCharLeft, true),
    Key(kbRight, cmCharRight, true),
    Key(kbCtrlLeft, cmWordLeft, true),
    Key(kbCtrlRight, cmWordRight, true),
    Key(kbHome, cmLineStart, true),
    Key(kbEnd, cmLineEnd, true),
    Key(kbUp, cmLineUp, true),
    Key(kbDown, cmLineDown, true),
    Key(kbPgUp, cmPageUp, true),
    Key(kbPgDn, cmPageDown, true),
    Key(kbCtrlHome, cmTextStart, true),
    Key(kbCtrlEnd, cmTextEnd, true),
    Key(kbCtrlPgUp, cmTextStart, true),
    Key(kbCtrlPgDn, cmTextEnd, true),
    // Editing keys.
    Key(kbBack, cmBackSpace),
    Key(kbCtrlBack, cmDelWordLeft),
    Key(kbDel, cmDelChar),
    Key(kbIns, cmInsMode),
    Key(kbEnter, cmNewLine),
    Key(kbTab, cmTab),
    Key(kbCtrlY, cmDelLine),
    Key(kbCtrlT, cmDelWord),
    Key(kbCtrlL, cmSearchAgain),
    Key(kbCtrlO, cmIndentMode),
    // Clipboard and undo.
    Key(kbShiftDel, cmCut),
    Key(kbCtrlIns, cmCopy),
    Key(kbShiftIns, cmPaste),
    Key(kbCtrlDel, cmClear),
    Key(kbAltBack, cmUndo),
    // The WordStar diamond and its neighbours.
    Key(kbCtrlS, cmCharLeft, true),
    Key(kbCtrlD, cmCharRight, true),
    Key(kbCtrlE, cmLineUp, true),
    Key(kbCtrlX, cmLineDown, true),
    Key(kbCtrlA, cmWordLeft, true),
    Key(kbCtrlF, cmWordRight, true),
    Key(kbCtrlR, cmPageUp, true),
    Key(kbCtrlC, cmPageDown, true),
    Key(kbCtrlW, cmScrollUp),
    Key(kbCtrlZ, cmScrollDown),
    Key(kbCtrlG, cmDelChar),
    Key(kbCtrlH, cmBackSpace),
    Key(kbCtrlV, cmInsMode),
    Prefix(kbCtrlK, kpCtrlK),
    Prefix(kbCtrlQ, kpCtrlQ),
    // Ctrl+K: blocks.
    Second(kpCtrlK, 'B', cmStartSelect),
    Second(kpCtrlK, 'K', cmEndSelect),
    Second(kpCtrlK, 'C', cmCopyBlock),
    Second(kpCtrlK, 'V', cmMoveBlock),
    Second(kpCtrlK, 'Y', cmDelBlock),
    Second(kpCtrlK, 'H', cmHideSelect),
    Second(kpCtrlK, 'S', cmSave),
    // Ctrl+Q: quick movement, find and replace.
    Second(kpCtrlQ, 'S', cmLineStart),
    Second(kpCtrlQ, 'D', cmLineEnd),
    Second(kpCtrlQ, 'R', cmTextStart),
    Second(kpCtrlQ, 'C', cmTextEnd),
    Second(kpCtrlQ, 'E', cmWindowTop),
    Second(kpCtrlQ, 'X', cmWindowBottom),
    Second(kpCtrlQ, 'B', cmBlockStart),
    Second(kpCtrlQ, 'K', cmBlockEnd),
    Second(kpCtrlQ, 'Y', cmDelEnd),
    Second(kpCtrlQ, 'H', cmDelStart),
    Second(kpCtrlQ, 'F', cmFind),
    Second(kpCtrlQ, 'A', cmReplace),
});

// The letter of the second key of a prefix: 'b', 'B' and Ctrl+B all give 'B'.
char SecondLetter(TKeyCode key) {
  // Just the low byte is looked at; higher bits of the key code do not affect the letter.
  const unsigned c = key & 0xFF;
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c);
  // Control codes 1 to 26 stand for Ctrl+A to Ctrl+Z: Ctrl+B is 2, and 2 - 1 + 'A' gives 'B'.
  if (c >= 1 && c <= 26) return static_cast<char>(c - 1 + 'A');
  return 0;
}

} // namespace

std::span<const TKeyBinding> DefaultKeyBindings() {
  // The span refers to a constant with static storage, so a key map may hold it for as long as it
  // lives.
  return kBindings;
}

const TKeyBinding* TEditorKeyMap::Translate(TKeyCode key) {
  // The prefix is taken and cleared first, so the second key ends it on every path below, bound or
  // not.
  const std::uint8_t prefix = prefix_;
  prefix_ = kpNone;
  if (prefix != kpNone) {
    // A key that is itself a prefix is read as a letter here: Ctrl+Q then Ctrl+K gives 'K' and so
    // cmBlockEnd, and no new prefix starts.
    const char letter = SecondLetter(key);
    if (letter == 0) return nullptr;
    for (const auto& b : table_)
      if (b.Prefix == prefix && b.Key == static_cast<TKeyCode>(letter)) return &b;
    return nullptr;
  }
  for (const auto& b : table_) {
    // Entries that belong to a prefix are passed over, so a plain 'B' typed alone finds no binding
    // and gives null.
    if (b.Prefix == kpNone && b.Key == key) {
      if (b.Command == cmPrefixKey) prefix_ = b.NewPrefix;
      return &b;
    }
  }
  return nullptr;
}

} // namespace platform
