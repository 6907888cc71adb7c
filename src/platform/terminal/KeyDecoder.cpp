#include "platform/terminal/KeyDecoder.h"

#include "platform/terminal/Keys.h"
#include "platform/terminal/TerminalQuirks.h"
#include "platform/text/TextCodec.h"

#include <array>
#include <cstddef>

namespace platform {

using namespace quirks;

namespace {

constexpr std::uint8_t kEscByte = 0x1B;

// A decoded UTF-8 sequence of len bytes is a character: not overlong, not a surrogate, not beyond
// U+10FFFF.
constexpr bool IsCharacter(std::uint32_t code, int len) {
  const bool overlong = (len == 3 && code < 0x800) || (len == 4 && code < 0x10000);
  return !overlong && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// US-layout scan codes of the printable ASCII characters, shifted and unshifted.
constexpr std::array<std::uint8_t, 128> MakeScanTable() {
  std::array<std::uint8_t, 128> t{};
  struct TRow {
    const char* Plain;
    const char* Shifted;
    std::uint8_t First;
  };
  constexpr TRow rows[] = {
      {"1234567890-=", "!@#$%^&*()_+", 0x02},  {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E}, {"\\", "|", 0x2B},
      {"zxcvbnm,./", "ZXCVBNM<>?", 0x2C},      {" ", " ", 0x39}};
  for (const TRow& r : rows) {
    for (int i = 0; r.Plain[i] != 0; ++i) {
      t[static_cast<unsigned char>(r.Plain[i])] = static_cast<std::uint8_t>(r.First + i);
      t[static_cast<unsigned char>(r.Shifted[i])] = static_cast<std::uint8_t>(r.First + i);
    }
  }
  return t;
}
constexpr std::array<std::uint8_t, 128> kScan = MakeScanTable();

// Control bytes other than ESC: the PC key they stand for and whether Ctrl was held.
struct TControlKey {
  TKeyCode Code;
  bool Ctrl;
};
constexpr TControlKey ControlKey(std::uint8_t b) {
  switch (b) {
  case 0x00:
    return {0x0300, true}; // Ctrl+Space / Ctrl+@: the PC's Ctrl+2
  case 0x08:
    return {kbBack, false}; // terminals that send ^H for Backspace
  case 0x09:
    return {kbTab, false};
  case 0x0A:
    return {kbCtrlJ, true};
  case 0x0D:
    return {kbEnter, false};
  case 0x1C:
    return {0x2B1C, true}; // Ctrl+Backslash
  case 0x1D:
    return {0x1B1D, true}; // Ctrl+]
  case 0x1E:
    return {0x071E, true}; // Ctrl+^
  case 0x1F:
    return {0x0C1F, true}; // Ctrl+_
  case 0x7F:
    return {kbBack, false}; // what tmux and xterm send for Backspace
  default:
    break;
  }
  if (b >= 1 && b <= 26) {
    // Ctrl+A..Ctrl+Z: the letter's scan code with the control byte.
    return {static_cast<TKeyCode>(kScan['a' + b - 1] << 8 | b), true};
  }
  return {0, false};
}

std::uint8_t ShiftStateOf(int modifiers) {
  std::uint8_t s = 0;
  if (modifiers & modShift) s |= kbLeftShift;
  if (modifiers & modCtrl) s |= kbCtrlShift;
  if (modifiers & (modAlt | modMeta)) s |= kbAltShift;
  return s;
}

// Modifier bits from an xterm modifier parameter (absent or 1: none).
int ModifiersOf(int param) {
  return param > 1 ? (param - 1) & 0x0F : 0;
}

} // namespace

TKeyCode KeyCodeForChar(std::uint8_t ch) {
  const std::uint8_t scan = ch < 0x80 && ch >= 0x20 ? kScan[ch] : 0;
  return static_cast<TKeyCode>(scan << 8 | ch);
}

TKeyCode AltKeyCodeForChar(char ch) {
  if (ch >= 'a' && ch <= 'z')
    return static_cast<TKeyCode>(kScan[static_cast<unsigned char>(ch)] << 8);
  if (ch >= 'A' && ch <= 'Z')
    return static_cast<TKeyCode>(kScan[static_cast<unsigned char>(ch)] << 8);
  if (ch >= '1' && ch <= '9') return static_cast<TKeyCode>(kbAlt1 + (ch - '1') * 0x100);
  switch (ch) {
  case '0':
    return kbAlt0;
  case '-':
    return kbAltMinus;
  case '=':
    return kbAltEqual;
  case ' ':
    return kbAltSpace;
  default:
    return 0;
  }
}

bool TKeyDecoder::ParseParams(std::string_view s, TParams& p) {
  p = TParams{};
  if (s.empty()) return true;
  int cur = -1;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      if (cur < 0) cur = 0;
      if (cur < 100000) cur = cur * 10 + (c - '0');
    } else if (c == ';') {
      if (p.Count >= 3) return false;
      p.Value[p.Count++] = cur;
      cur = -1;
    } else {
      return false;
    }
  }
  p.Value[p.Count++] = cur;
  return true;
}

void TKeyDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  Now = nowMs;
  for (char c : bytes) Byte(static_cast<std::uint8_t>(c));
}

bool TKeyDecoder::Next(TTermEvent& event) {
  if (Events.empty()) return false;
  event = std::move(Events.front());
  Events.pop_front();
  return true;
}

void TKeyDecoder::PushKey(TKeyCode code, std::uint8_t shift) {
  TTermEvent e;
  e.What = TTermEvent::Kind::Key;
  e.KeyCode = code;
  e.ShiftState = shift;
  Events.push_back(std::move(e));
}

void TKeyDecoder::PushChar(std::uint8_t ch, bool alt) {
  if (!alt) {
    PushKey(KeyCodeForChar(ch), 0);
    return;
  }
  std::uint8_t shift = kbAltShift;
  if (ch >= 'A' && ch <= 'Z') shift |= kbLeftShift;
  const TKeyCode code = ch < 0x80 ? AltKeyCodeForChar(static_cast<char>(ch)) : 0;
  PushKey(code != 0 ? code : KeyCodeForChar(ch), shift);
}

void TKeyDecoder::PushUnicode(char32_t u, bool alt) {
  std::uint8_t ch = 0;
  if (UnicodeToCp437(u, ch))
    PushChar(ch, alt);
  else if (!alt)
    PushForeign(u, 0);
  // Alt with a character CP437 lacks is no key at all.
}

void TKeyDecoder::PushForeign(char32_t u, std::uint8_t shift) {
  TTermEvent e;
  e.What = TTermEvent::Kind::Key;
  e.ShiftState = shift;
  e.Char = u;
  Events.push_back(std::move(e));
}

void TKeyDecoder::PushNamedKey(int key, int modifiers) {
  if (key <= nkNone || key >= nkCount) return;
  const TKeyCodes& k = kNamedKeys[key];
  if (k.Plain == 0) return; // a key with no PC code (keypad 5)
  TKeyCode code = k.Plain;
  if ((modifiers & (modAlt | modMeta)) && k.Alt != 0)
    code = k.Alt;
  else if ((modifiers & modCtrl) && k.Ctrl != 0)
    code = k.Ctrl;
  else if ((modifiers & modShift) && k.Shift != 0)
    code = k.Shift;
  PushKey(code, ShiftStateOf(modifiers));
}

void TKeyDecoder::Byte(std::uint8_t b) {
  switch (State) {
  case TState::Ground:
    Ground(b);
    return;
  case TState::Esc:
    AfterEsc(b);
    return;
  case TState::Csi:
    InCsi(b);
    return;
  case TState::Ss3:
    InSs3(b);
    return;
  case TState::LinuxFn:
    InLinuxFn(b);
    return;
  case TState::X10Mouse:
    InX10Mouse(b);
    return;
  case TState::Utf8:
    InUtf8(b);
    return;
  case TState::Paste:
    PasteByte(b);
    return;
  }
}

void TKeyDecoder::AfterEsc(std::uint8_t b) {
  if (b == kEscByte) {
    if (EscCount == 2) PushKey(kbEsc, 0); // three ESCs: the first is surely the Esc key
    EscCount = 2;
    return;
  }
  if (b == '[' || b == 'O') {
    AltPrefix = EscCount == 2;
    State = b == '[' ? TState::Csi : TState::Ss3;
    Seq.clear();
    Overflow = false;
    return;
  }
  if (EscCount == 2) PushKey(kbEsc, 0);
  State = TState::Ground;
  if (b >= 0x20 && b < 0x7F) {
    PushChar(b, true);
  } else if (b == 0x7F || b == 0x08) {
    PushKey(kbAltBack, kbAltShift);
  } else if (b < 0x20) {
    const TControlKey k = ControlKey(b);
    if (k.Code != 0)
      PushKey(k.Code, static_cast<std::uint8_t>(kbAltShift | (k.Ctrl ? kbCtrlShift : 0)));
  } else {
    StartUtf8(b);
    Utf8Alt = Utf8Need > 0;
  }
}

void TKeyDecoder::InCsi(std::uint8_t b) {
  if (b >= 0x40 && b <= 0x7E) {
    if (!Overflow && Seq.empty() && b == 'M') {
      State = TState::X10Mouse; // `CSI M` + three bytes
      return;
    }
    if (!Overflow && Seq.empty() && b == '[') {
      State = TState::LinuxFn;
      return;
    }
    EndCsi(b);
    return;
  }
  if (b == '$' && !Seq.empty()) {
    EndCsi(b); // rxvt's Shift on the editing keys, see kRxvtFinals
    return;
  }
  if (b >= 0x20 && b <= 0x3F) {
    if (Seq.size() < kMaxSequence)
      Seq.push_back(static_cast<char>(b));
    else
      Overflow = true;
    return;
  }
  // A control byte or a non-ASCII byte cannot be inside a sequence: the sequence is broken.
  // It is dropped and the byte taken on its own (an ESC starts the next sequence).
  Reset();
  Byte(b);
}

void TKeyDecoder::InSs3(std::uint8_t b) {
  if ((b >= '0' && b <= '9') || b == ';') {
    if (Seq.size() < kMaxSequence)
      Seq.push_back(static_cast<char>(b));
    else
      Overflow = true;
    return;
  }
  if (b >= 0x40 && b <= 0x7E) {
    EndSs3(b);
    return;
  }
  Reset();
  Byte(b);
}

void TKeyDecoder::InLinuxFn(std::uint8_t b) {
  if (b >= kLinuxFnFirst && b <= kLinuxFnLast) {
    const int mods = AltPrefix ? modAlt : 0;
    Reset();
    PushNamedKey(nkF1 + (b - kLinuxFnFirst), mods);
    return;
  }
  Reset();
  if (b < 0x20 || b >= 0x7F) Byte(b); // the rest of a broken sequence is dropped with it
}

void TKeyDecoder::InX10Mouse(std::uint8_t b) {
  if (b < 0x20) {
    Reset();
    Byte(b);
    return;
  }
  Seq.push_back(static_cast<char>(b));
  if (Seq.size() == 3) EndX10();
}

void TKeyDecoder::InUtf8(std::uint8_t b) {
  if ((b & 0xC0) != 0x80) {
    // A character cut short: dropped, and the byte taken on its own.
    Utf8Need = Utf8Len = 0;
    State = TState::Ground;
    Byte(b);
    return;
  }
  Utf8Code = Utf8Code << 6 | (b & 0x3Fu);
  ++Utf8Len;
  if (--Utf8Need > 0) return;
  State = TState::Ground;
  const int len = Utf8Len;
  Utf8Len = 0;
  if (IsCharacter(Utf8Code, len)) PushUnicode(static_cast<char32_t>(Utf8Code), Utf8Alt);
}

void TKeyDecoder::Ground(std::uint8_t b) {
  if (b == kEscByte) {
    State = TState::Esc;
    EscCount = 1;
    return;
  }
  if (b >= 0x20 && b < 0x7F) {
    PushKey(KeyCodeForChar(b), 0);
    return;
  }
  if (b < 0x20 || b == 0x7F) {
    const TControlKey k = ControlKey(b);
    if (k.Code != 0) PushKey(k.Code, k.Ctrl ? kbCtrlShift : 0);
    return;
  }
  StartUtf8(b);
  Utf8Alt = false;
}

void TKeyDecoder::StartUtf8(std::uint8_t b) {
  // Lead bytes C2..F4 only: C0/C1 would be overlong, F5.. beyond Unicode, 80..BF stray
  // continuation bytes. Anything else is dropped.
  Utf8Len = 0;
  Utf8Need = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    Utf8Need = 1;
    Utf8Code = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    Utf8Need = 2;
    Utf8Code = b & 0x0Fu;
  } else if (b >= 0xF0 && b <= 0xF4) {
    Utf8Need = 3;
    Utf8Code = b & 0x07u;
  } else {
    return;
  }
  Utf8Len = 1;
  State = TState::Utf8;
}

void TKeyDecoder::EndCsi(std::uint8_t final) {
  const bool alt = AltPrefix;
  const bool overflow = Overflow;
  const std::string seq = Seq;
  Reset();
  if (overflow) return;
  if (!seq.empty() && seq[0] == '<') {
    SgrMouse(std::string_view(seq).substr(1), final);
    return;
  }
  TParams p;
  if (!ParseParams(seq, p)) return; // private markers, sub-parameters, intermediates: not keys
  const int altMods = alt ? modAlt : 0;
  if (final == '~' || final == '$' || final == '^' || final == '@')
    TildeKey(final, p, altMods);
  else if (final == 'u')
    CsiUKey(p, altMods);
  else
    LetterKey(final, p, altMods);
}

void TKeyDecoder::SgrMouse(std::string_view params, std::uint8_t final) {
  // SGR mouse report `CSI < b ; x ; y M|m`.
  TParams p;
  if ((final != 'M' && final != 'm') || !ParseParams(params, p) || p.Count != 3 || p.Value[0] < 0 ||
      p.Value[1] < 1 || p.Value[2] < 1) {
    return;
  }
  Mouse(p.Value[0], p.Value[1] - 1, p.Value[2] - 1, final == 'm');
}

void TKeyDecoder::TildeKey(std::uint8_t final, TParams p, int altMods) {
  int extra = 0;
  for (const TRxvtFinal& r : kRxvtFinals) {
    if (r.Final == static_cast<char>(final)) extra = r.Modifiers;
  }
  const int n = p.Value[0];
  if (final == '~' && n == kPasteStart && p.Count == 1) {
    StartPaste();
    return;
  }
  if (final == '~' && n == 27 && p.Count == 3) {
    // xterm's modifyOtherKeys form `CSI 27 ; mods ; code ~`, the same as `CSI code ; mods u`.
    p.Value[0] = p.Value[2];
    p.Count = 2;
    CsiUKey(p, altMods);
    return;
  }
  if (p.Count > (extra != 0 ? 1 : 2)) return;
  for (const TTildeKey& t : kTildeKeys) {
    if (t.Number == n) {
      PushNamedKey(t.Key, ModifiersOf(p.Count > 1 ? p.Value[1] : 1) | extra | altMods);
      return;
    }
  }
  // 201 without a paste, unknown numbers: no key.
}

void TKeyDecoder::StartPaste() {
  State = TState::Paste;
  PasteMatch = 0;
  PasteCr = false;
  PasteOpen = false;
  PasteReplaced = 0;
  PasteLastMs = Now;
  Utf8Need = Utf8Len = 0;
}

void TKeyDecoder::CsiUKey(const TParams& p, int altMods) {
  // `CSI code ; mods u`: keys the legacy encoding cannot tell apart (Ctrl+Enter, Ctrl+BS).
  if (p.Count < 1 || p.Count > 2 || p.Value[0] < 0) return;
  const int code = p.Value[0];
  const int mods = ModifiersOf(p.Count > 1 ? p.Value[1] : 1) | altMods;
  const std::uint8_t shift = ShiftStateOf(mods);
  const bool hasAlt = (mods & (modAlt | modMeta)) != 0;
  if (code == 13) {
    PushNamedKey(nkEnter, mods);
  } else if (code == 9) {
    PushKey((mods & modShift) ? kbShiftTab : kbTab, shift);
  } else if (code == 27) {
    PushKey(kbEsc, shift);
  } else if (code == 127 || code == 8) {
    TKeyCode k = kbBack;
    if (hasAlt)
      k = (mods & modShift) ? kbAltShiftBack : kbAltBack;
    else if (mods & modCtrl)
      k = kbCtrlBack;
    PushKey(k, shift);
  } else if (code >= 0x20 && code < 0x7F) {
    const char c = static_cast<char>(code);
    TKeyCode k = 0;
    if ((mods & modCtrl) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      k = ControlKey(static_cast<std::uint8_t>((c | 0x20) - 'a' + 1)).Code;
    } else if (hasAlt) {
      k = AltKeyCodeForChar(c);
    }
    PushKey(k != 0 ? k : KeyCodeForChar(static_cast<std::uint8_t>(c)), shift);
  } else if (code >= 0x80 && IsCharacter(static_cast<std::uint32_t>(code), 0)) {
    std::uint8_t ch = 0;
    if (UnicodeToCp437(static_cast<char32_t>(code), ch))
      PushKey(KeyCodeForChar(ch), shift);
    else if (!hasAlt)
      PushForeign(static_cast<char32_t>(code), shift);
  }
}

void TKeyDecoder::LetterKey(std::uint8_t final, const TParams& p, int altMods) {
  for (const TFinalKey& f : kCsiFinals) {
    if (f.Final != static_cast<char>(final)) continue;
    if (p.Count == 0) {
      PushNamedKey(f.Key, f.Modifiers | altMods);
    } else if (p.Count == 2 && p.Value[0] == kModifiedKeyFirstParam) {
      PushNamedKey(f.Key, f.Modifiers | ModifiersOf(p.Value[1]) | altMods);
    }
    // Anything else with a letter final (a cursor position report `CSI row ; col R` among
    // them, see kModifiedKeyFirstParam) is not a key: dropped.
    return;
  }
}

void TKeyDecoder::EndSs3(std::uint8_t final) {
  const bool alt = AltPrefix;
  const bool overflow = Overflow;
  const std::string seq = Seq;
  Reset();
  if (overflow) return;
  TParams p;
  if (!ParseParams(seq, p) || p.Count > 2) return;
  // Old xterm put the modifier right after SS3 (`ESC O 5 A`), some put `1;5` there.
  const int mods = ModifiersOf(p.Count == 2 ? p.Value[1] : p.Value[0]) | (alt ? modAlt : 0);
  for (const TFinalKey& f : kSs3Finals) {
    if (f.Final == static_cast<char>(final)) {
      PushNamedKey(f.Key, f.Modifiers | mods);
      return;
    }
  }
  for (const TKeypadChar& k : kSs3Keypad) {
    if (k.Final != static_cast<char>(final)) continue;
    if (k.Ch == '+')
      PushKey(kbGrayPlus, ShiftStateOf(mods));
    else if (k.Ch == '-')
      PushKey(kbGrayMinus, ShiftStateOf(mods));
    else
      PushChar(static_cast<std::uint8_t>(k.Ch), (mods & (modAlt | modMeta)) != 0);
    return;
  }
}

void TKeyDecoder::EndX10() {
  const auto cb = static_cast<std::uint8_t>(Seq[0]);
  const auto cx = static_cast<std::uint8_t>(Seq[1]);
  const auto cy = static_cast<std::uint8_t>(Seq[2]);
  Reset();
  if (cx < mouseX10CoordOffset || cy < mouseX10CoordOffset) return;
  const int code = cb - mouseX10Offset;
  const int x = cx - mouseX10CoordOffset;
  const int y = cy - mouseX10CoordOffset;
  // X10 reports a release as button 3 without saying which button went up.
  const bool release = (code & (mouseButtonMask | mouseMotion | mouseWheel)) == mouseButtonMask;
  Mouse(code, x, y, release);
}

void TKeyDecoder::Mouse(int code, int x, int y, bool release) {
  static constexpr std::uint8_t kButtonBits[4] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
  TTermEvent e;
  e.X = x;
  e.Y = y;
  int mods = 0;
  if (code & mouseShift) mods |= modShift;
  if (code & mouseAlt) mods |= modAlt;
  if (code & mouseCtrl) mods |= modCtrl;
  e.ShiftState = ShiftStateOf(mods);
  const int button = code & mouseButtonMask;
  const std::uint8_t bit = kButtonBits[button];

  if (code & mouseWheel) {
    if (release || button > 1) return; // horizontal wheels and wheel "releases": nothing to say
    e.What = TTermEvent::Kind::MouseWheel;
    e.WheelDelta = button == 0 ? -1 : 1;
    e.Buttons = Held;
  } else if (code & mouseMotion) {
    e.What = TTermEvent::Kind::MouseMove;
    e.Buttons = static_cast<std::uint8_t>(Held | bit);
  } else if (release) {
    Held = button == 3 ? 0 : static_cast<std::uint8_t>(Held & ~bit);
    e.What = TTermEvent::Kind::MouseUp;
    e.Buttons = Held;
  } else {
    if (bit == 0) return;
    Held |= bit;
    e.What = TTermEvent::Kind::MouseDown;
    e.Buttons = Held;
    e.Double = !LastDownDouble && bit == LastDownButton && x == LastDownX && y == LastDownY &&
               Now >= LastDownMs && Now - LastDownMs <= kDoubleClickMs;
    LastDownButton = bit;
    LastDownX = x;
    LastDownY = y;
    LastDownMs = Now;
    LastDownDouble = e.Double;
  }
  Events.push_back(std::move(e));
}

void TKeyDecoder::PasteByte(std::uint8_t b) {
  PasteLastMs = Now;
  if (b == static_cast<std::uint8_t>(kPasteEndMarker[PasteMatch])) {
    if (++PasteMatch == kPasteEndMarker.size()) {
      PasteMatch = 0;
      Utf8Need = Utf8Len = 0;
      State = TState::Ground;
      FlushPaste(false);
    }
    return;
  }
  // Not the end marker after all: what matched of it is pasted text. The marker's first byte
  // (ESC) does not occur again in it, so matching simply restarts.
  for (std::size_t i = 0; i < PasteMatch; ++i) {
    PasteChar(static_cast<std::uint8_t>(kPasteEndMarker[i]));
  }
  PasteMatch = 0;
  if (b == static_cast<std::uint8_t>(kPasteEndMarker[0])) {
    PasteMatch = 1;
    return;
  }
  PasteChar(b);
}

void TKeyDecoder::PasteChar(std::uint8_t b) {
  if (Utf8Need > 0) {
    if ((b & 0xC0) == 0x80) {
      Utf8Code = Utf8Code << 6 | (b & 0x3Fu);
      ++Utf8Len;
      if (--Utf8Need > 0) return;
      const int len = Utf8Len;
      Utf8Len = 0;
      if (IsCharacter(Utf8Code, len)) {
        // A character without a CP437 form: its ASCII stand-in, or '?' (and counted).
        std::uint8_t ch = 0;
        if (!UnicodeToCp437(static_cast<char32_t>(Utf8Code), ch)) {
          ch = static_cast<std::uint8_t>(AsciiStandIn(static_cast<char32_t>(Utf8Code)));
          if (ch == 0) {
            ch = '?';
            ++PasteReplaced;
          }
        }
        PasteText.push_back(static_cast<char>(ch));
        PasteCr = false;
      }
    } else {
      Utf8Need = Utf8Len = 0;
      PasteChar(b);
      return;
    }
  } else if (b == '\r') {
    PasteText.push_back('\r');
    PasteCr = true;
  } else if (b == '\n') {
    if (!PasteCr) PasteText.push_back('\r'); // LF and CRLF both become CR
    PasteCr = false;
  } else if (b < 0x80) {
    PasteText.push_back(static_cast<char>(b));
    PasteCr = false;
  } else if (b >= 0xC2 && b <= 0xF4) {
    Utf8Len = 1;
    Utf8Need = b <= 0xDF ? 1 : b <= 0xEF ? 2 : 3;
    Utf8Code = b & (b <= 0xDF ? 0x1Fu : b <= 0xEF ? 0x0Fu : 0x07u);
  }
  if (PasteText.size() >= kPasteChunk) FlushPaste(true);
}

void TKeyDecoder::FlushPaste(bool more) {
  // A paste handed out in pieces always gets its last piece, empty or not.
  if (PasteText.empty() && (more || !PasteOpen)) return;
  TTermEvent e;
  e.What = TTermEvent::Kind::Paste;
  e.Text = std::move(PasteText);
  e.Replaced = PasteReplaced;
  e.More = more;
  PasteText.clear();
  PasteReplaced = 0;
  PasteOpen = more;
  Events.push_back(std::move(e));
}

void TKeyDecoder::Timeout(std::int64_t nowMs) {
  Now = nowMs;
  switch (State) {
  case TState::Ground:
    break;
  case TState::Esc:
    for (int i = 0; i < EscCount; ++i) PushKey(kbEsc, 0);
    State = TState::Ground;
    break;
  case TState::Csi:
  case TState::Ss3:
    // `ESC [` or `ESC O` and nothing more: the user typed Alt+[ or Alt+Shift+O.
    if (Seq.empty() && !Overflow) {
      const std::uint8_t ch = State == TState::Csi ? '[' : 'O';
      if (AltPrefix) PushKey(kbEsc, 0);
      Reset();
      PushChar(ch, true);
    } else {
      Reset();
    }
    break;
  case TState::LinuxFn:
  case TState::X10Mouse:
    Reset();
    break;
  case TState::Utf8:
    Utf8Need = Utf8Len = 0;
    State = TState::Ground;
    break;
  case TState::Paste:
    if (nowMs - PasteLastMs >= kPasteGiveUpMs) {
      for (std::size_t i = 0; i < PasteMatch; ++i) {
        PasteChar(static_cast<std::uint8_t>(kPasteEndMarker[i]));
      }
      PasteMatch = 0;
      Utf8Need = Utf8Len = 0;
      FlushPaste(false);
      State = TState::Ground;
    } else {
      FlushPaste(true);
    }
    break;
  }
}

} // namespace platform
