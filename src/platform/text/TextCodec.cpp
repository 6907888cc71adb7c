#include "platform/text/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace platform {

namespace {

// The upper half of code page 437, 0x80-0xFF.
constexpr std::array<char16_t, 128> UpperHalf = {
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7', // 80
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5', // 88
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9', // 90
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192', // 98
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA', // A0
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB', // A8
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556', // B0
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510', // B8
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F', // C0
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567', // C8
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B', // D0
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580', // D8
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4', // E0
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229', // E8
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248', // F0
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0', // F8
};

// The graphic forms of the control bytes 0x00-0x1F (0x00 shows as a space).
constexpr std::array<char16_t, 32> ControlGlyphs = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022', // 00
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C', // 08
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8', // 10
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC', // 18
};
constexpr char16_t DeleteGlyph = u'\u2302'; // 0x7F

// Reverse lookup for U+0080 .. ReverseEnd-1: the CP437 byte, or 0 when there is none (no upper
// half byte is 0, so 0 is free to mean "none").
constexpr char32_t ReverseEnd = 0x2600;
constexpr std::array<std::uint8_t, ReverseEnd - 0x80> MakeReverse() {
  std::array<std::uint8_t, ReverseEnd - 0x80> r{};
  for (std::size_t i = 0; i < UpperHalf.size(); ++i)
    r[UpperHalf[i] - 0x80] = static_cast<std::uint8_t>(0x80 + i);
  return r;
}
constexpr auto Reverse = MakeReverse();

// The UTF-8 form of every CP437 byte.
struct TUtf8Form {
  std::uint8_t Length;
  char Bytes[3];
};
constexpr std::array<TUtf8Form, 256> MakeUtf8Forms() {
  std::array<TUtf8Form, 256> forms{};
  for (std::size_t c = 0; c < 256; ++c) {
    const char32_t u = c < 0x80 ? static_cast<char32_t>(c) : UpperHalf[c - 0x80];
    TUtf8Form& f = forms[c];
    if (u < 0x80) {
      f.Length = 1;
      f.Bytes[0] = static_cast<char>(u);
    } else if (u < 0x800) {
      f.Length = 2;
      f.Bytes[0] = static_cast<char>(0xC0 | (u >> 6));
      f.Bytes[1] = static_cast<char>(0x80 | (u & 0x3F));
    } else {
      f.Length = 3;
      f.Bytes[0] = static_cast<char>(0xE0 | (u >> 12));
      f.Bytes[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      f.Bytes[2] = static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return forms;
}
constexpr auto Utf8Forms = MakeUtf8Forms();

constexpr std::string_view Bom = "\xEF\xBB\xBF";

inline std::uint8_t Byte(char c) {
  return static_cast<std::uint8_t>(c);
}

inline bool IsContinuation(std::uint8_t b) {
  return (b & 0xC0) == 0x80;
}

// Eight bytes at a time: the high bits of the bytes that are >= 0x80, or that equal b.
constexpr std::uint64_t Ones = 0x0101010101010101ULL;
constexpr std::uint64_t Highs = 0x8080808080808080ULL;
inline std::uint64_t Word(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
inline std::uint64_t HighBytes(std::uint64_t w) {
  return w & Highs;
}
inline std::uint64_t BytesEqual(std::uint64_t w, std::uint8_t b) {
  const std::uint64_t x = w ^ (Ones * b); // a zero byte where w holds b
  return (x - Ones) & ~x & Highs;
}

// Decodes the non-ASCII UTF-8 sequence at p (p < end, *p >= 0x80) and maps it to CP437.
// Returns the number of bytes used, or 0 when the sequence is invalid or has no CP437 form.
inline std::size_t DecodeOne(const char* p, const char* end, std::uint8_t& c) {
  const std::uint8_t b0 = Byte(p[0]);
  const std::size_t left = static_cast<std::size_t>(end - p);
  char32_t u;
  std::size_t len;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left < 2 || !IsContinuation(Byte(p[1]))) return 0;
    u = (char32_t(b0 & 0x1F) << 6) | (Byte(p[1]) & 0x3F);
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3) return 0;
    const std::uint8_t b1 = Byte(p[1]);
    const std::uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80; // no overlong forms
    const std::uint8_t hi = b0 == 0xED ? 0x9F : 0xBF; // no surrogates
    if (b1 < lo || b1 > hi || !IsContinuation(Byte(p[2]))) return 0;
    u = (char32_t(b0 & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | (Byte(p[2]) & 0x3F);
    len = 3;
  } else {
    // Four-byte forms are all above U+FFFF, where CP437 has nothing; everything else is invalid.
    return 0;
  }
  if (u >= ReverseEnd) return 0;
  c = Reverse[u - 0x80];
  return c != 0 ? len : 0;
}

// Writes the UTF-8 form of a CP437 byte at out; returns the position after it.
inline char* PutUtf8(char* out, std::uint8_t c) {
  const TUtf8Form& f = Utf8Forms[c];
  out[0] = f.Bytes[0];
  if (f.Length > 1) {
    out[1] = f.Bytes[1];
    if (f.Length > 2) out[2] = f.Bytes[2];
  }
  return out + f.Length;
}

std::size_t Utf8Size(std::string_view cp437) {
  std::size_t n = cp437.size();
  const char* p = cp437.data();
  const char* end = p + cp437.size();
  while (p < end) {
    if (end - p >= 8 && HighBytes(Word(p)) == 0) {
      p += 8;
      continue;
    }
    n += Utf8Forms[Byte(*p++)].Length - 1u;
  }
  return n;
}

std::size_t CountCrLf(std::string_view text) {
  std::size_t n = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
    if (cr == nullptr) break;
    if (cr + 1 < end && cr[1] == '\n') ++n;
    p = cr + 1;
  }
  return n;
}

// Line end counts of one decoding.
struct TLineCount {
  std::size_t CrLf = 0;
  std::size_t BareLf = 0;
  std::size_t LoneCr = 0;
};

// A line end at p (*p is CR or LF) written as CR LF at out; p and out move past it.
inline void PutLineEnd(const char*& p, const char* end, char*& out, TLineCount& count) {
  if (*p == '\r' && p + 1 < end && p[1] == '\n') {
    ++count.CrLf;
    ++p;
  } else if (*p == '\r') {
    ++count.LoneCr;
  } else {
    ++count.BareLf;
  }
  ++p;
  *out++ = '\r';
  *out++ = '\n';
}

// Eight bytes that are neither line ends nor (when highToo) bytes >= 0x80.
inline bool PlainWord(std::uint64_t w, bool highToo) {
  return ((highToo ? HighBytes(w) : 0) | BytesEqual(w, '\n') | BytesEqual(w, '\r')) == 0;
}

// Copies [from, to) to out with every line end made CR LF. The pieces between line ends are
// copied whole; the next CR and the next LF are each looked for once.
char* CopyRaw(const char* from, const char* to, char* out, TLineCount& count) {
  const auto find = [to](const char* p, char c) {
    const void* at = std::memchr(p, c, static_cast<std::size_t>(to - p));
    return at != nullptr ? static_cast<const char*>(at) : to;
  };
  const char* p = from;
  const char* cr = find(p, '\r');
  const char* lf = find(p, '\n');
  while (p < to) {
    const char* stop = cr < lf ? cr : lf;
    std::memcpy(out, p, static_cast<std::size_t>(stop - p));
    out += stop - p;
    p = stop;
    if (p >= to) break;
    PutLineEnd(p, to, out, count);
    if (cr < p) cr = find(p, '\r');
    if (lf < p) lf = find(p, '\n');
  }
  return out;
}

// Decodes UTF-8 [from, to) into CP437 at out with the line ends made CR LF. Returns the end of the
// output, or nullptr when the input is not UTF-8 with CP437 forms only.
char* DecodeUtf8(const char* from, const char* to, char* out, TLineCount& count) {
  const char* p = from;
  while (p < to) {
    // Runs of ASCII without line ends go eight bytes at a time.
    if (to - p >= 8 && PlainWord(Word(p), true)) {
      std::memcpy(out, p, 8);
      out += 8;
      p += 8;
      continue;
    }
    const std::uint8_t b = Byte(*p);
    if (b == '\r' || b == '\n') {
      PutLineEnd(p, to, out, count);
    } else if (b < 0x80) {
      *out++ = static_cast<char>(b);
      ++p;
    } else {
      std::uint8_t c;
      const std::size_t len = DecodeOne(p, to, c);
      if (len == 0) return nullptr;
      *out++ = static_cast<char>(c);
      p += len;
    }
  }
  return out;
}

// The length of the valid UTF-8 sequence at p (*p >= 0x80), or 0.
std::size_t ValidSequence(const char* p, const char* end) {
  const std::uint8_t b0 = Byte(p[0]);
  std::size_t len;
  std::uint8_t lo = 0x80, hi = 0xBF; // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0; // no overlong forms
    if (b0 == 0xED) hi = 0x9F; // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F; // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - p) < len) return 0;
  if (Byte(p[1]) < lo || Byte(p[1]) > hi) return 0;
  for (std::size_t i = 2; i < len; ++i)
    if (!IsContinuation(Byte(p[i]))) return 0;
  return len;
}

} // namespace

char32_t Cp437ToUnicode(std::uint8_t c) {
  return c < 0x80 ? c : UpperHalf[c - 0x80];
}

char32_t Cp437Glyph(std::uint8_t c) {
  if (c < 0x20) return ControlGlyphs[c];
  if (c == 0x7F) return DeleteGlyph;
  return Cp437ToUnicode(c);
}

bool UnicodeToCp437(char32_t u, std::uint8_t& c) {
  if (u < 0x80) {
    c = static_cast<std::uint8_t>(u);
    return true;
  }
  if (u >= ReverseEnd || Reverse[u - 0x80] == 0) return false;
  c = Reverse[u - 0x80];
  return true;
}

char AsciiStandIn(char32_t u) {
  switch (u) {
  case U'\u201C':
  case U'\u201D':
  case U'\u201E':
  case U'\u201F':
  case U'\u2033':
    return '"';
  case U'\u2018':
  case U'\u2019':
  case U'\u201A':
  case U'\u201B':
  case U'\u2032':
    return '\'';
  case U'\u2010':
  case U'\u2011':
  case U'\u2012':
  case U'\u2013':
  case U'\u2014':
  case U'\u2015':
  case U'\u2212':
    return '-';
  default:
    return 0;
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  return EncodeChars(cp437, TEncoding::Utf8);
}

bool Utf8ToCp437(std::string_view utf8, std::string& out) {
  out.resize(utf8.size());
  char* o = out.data();
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    if (Byte(*p) < 0x80) {
      *o++ = *p++;
      continue;
    }
    std::uint8_t c;
    const std::size_t len = DecodeOne(p, end, c);
    if (len == 0) return false;
    *o++ = static_cast<char>(c);
    p += len;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return true;
}

std::string Cp437FromUtf8OrBytes(std::string_view utf8) {
  std::string cp437;
  return Utf8ToCp437(utf8, cp437) ? cp437 : std::string(utf8);
}

std::string Cp437FromUtf8OrEmpty(std::string_view utf8) {
  std::string cp437;
  if (!Utf8ToCp437(utf8, cp437)) cp437.clear();
  return cp437;
}

std::string Cp437FromUtf8OrQuestion(std::string_view utf8) {
  std::string text;
  if (Utf8ToCp437(utf8, text)) return text;
  text.clear();
  std::string one;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t end = i + 1;
    while (end < utf8.size() && (Byte(utf8[end]) & 0xC0) == 0x80) ++end;
    text += Utf8ToCp437(utf8.substr(i, end - i), one) ? one : "?";
    i = end;
  }
  return text;
}

TTextForm DecodeText(std::string_view fileBytes, std::string& buffer) {
  TTextForm form;
  // At most one byte is added per line end.
  const std::size_t ends =
      static_cast<std::size_t>(std::count(fileBytes.begin(), fileBytes.end(), '\n')) +
      static_cast<std::size_t>(std::count(fileBytes.begin(), fileBytes.end(), '\r'));
  buffer.resize(fileBytes.size() + ends);

  TLineCount count;
  std::string_view body = fileBytes;
  const bool bom = body.starts_with(Bom);
  if (bom) body.remove_prefix(Bom.size());
  char* end = DecodeUtf8(body.data(), body.data() + body.size(), buffer.data(), count);
  if (end != nullptr) {
    form.Encoding = TEncoding::Utf8;
    form.Bom = bom;
  } else {
    count = {};
    form.Encoding = TEncoding::Cp437;
    form.RawUtf8 = IsValidUtf8(fileBytes);
    end = CopyRaw(fileBytes.data(), fileBytes.data() + fileBytes.size(), buffer.data(), count);
  }
  buffer.resize(static_cast<std::size_t>(end - buffer.data()));

  // The kind most lines had; on a tie the first of CR LF, LF, CR.
  form.LineEnds = TLineEnds::Lf;
  std::size_t most = count.BareLf;
  if (count.CrLf > 0 && count.CrLf >= most) {
    form.LineEnds = TLineEnds::CrLf;
    most = count.CrLf;
  }
  if (count.LoneCr > most) form.LineEnds = TLineEnds::Cr;
  return form;
}

std::string EncodeText(std::string_view buffer, TTextForm form) {
  const bool utf8 = form.Encoding == TEncoding::Utf8;
  // A CR LF pair of the buffer is written as one byte (LF or CR), or as it is.
  const bool onebyte = form.LineEnds != TLineEnds::CrLf;
  const char lineEnd = form.LineEnds == TLineEnds::Cr ? '\r' : '\n';
  const std::size_t size = (utf8 ? Utf8Size(buffer) : buffer.size()) -
                           (onebyte ? CountCrLf(buffer) : 0) + (form.Bom ? Bom.size() : 0);
  std::string out(size, '\0');
  char* o = out.data();
  if (form.Bom) {
    std::memcpy(o, Bom.data(), Bom.size());
    o += Bom.size();
  }
  const char* p = buffer.data();
  const char* end = p + buffer.size();
  if (!utf8) {
    if (!onebyte) {
      std::memcpy(o, p, buffer.size());
      return out;
    }
    // Pieces between CRs are copied whole.
    while (p < end) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
      const char* stop = cr != nullptr ? cr : end;
      std::memcpy(o, p, static_cast<std::size_t>(stop - p));
      o += stop - p;
      if (cr == nullptr) break;
      if (cr + 1 < end && cr[1] == '\n') {
        *o++ = lineEnd;
        p = cr + 2;
      } else {
        *o++ = '\r';
        p = cr + 1;
      }
    }
    return out;
  }
  while (p < end) {
    // Runs of ASCII (without CR, when CR LF pairs change) are copied eight bytes at a time.
    if (end - p >= 8) {
      const std::uint64_t w = Word(p);
      if ((HighBytes(w) | (onebyte ? BytesEqual(w, '\r') : 0)) == 0) {
        std::memcpy(o, p, 8);
        o += 8;
        p += 8;
        continue;
      }
    }
    const std::uint8_t c = Byte(*p++);
    if (onebyte && c == '\r' && p < end && *p == '\n') {
      *o++ = lineEnd;
      ++p;
      continue;
    }
    o = PutUtf8(o, c);
  }
  return out;
}

std::string EncodeChars(std::string_view cp437, TEncoding encoding) {
  if (encoding == TEncoding::Cp437) return std::string(cp437);
  return EncodeText(cp437, {TEncoding::Utf8, TLineEnds::CrLf, false});
}

bool IsValidUtf8(std::string_view bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    if (end - p >= 8 && HighBytes(Word(p)) == 0) {
      p += 8;
      continue;
    }
    if (Byte(*p) < 0x80) {
      ++p;
      continue;
    }
    const std::size_t len = ValidSequence(p, end);
    if (len == 0) return false;
    p += len;
  }
  return true;
}

} // namespace platform
