/*
 * Checks the conversions between files as bytes and text held as CP437 characters with CR LF line
 * ends. Tables of hand-made cases pin down single rules, and two tests compare DecodeText with
 * RefDecodeText, a slow second implementation built on RefDecode, over systematic and
 * pseudo-random files. Further tests send a decoded file through EncodeText together with the
 * TTextForm that DecodeText returned, and expect the original bytes again. Most comparisons of
 * text go through Show, so that a failure prints control and high bytes readably.
 */
#include "platform/text/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Printable ASCII stays as it is and other bytes become a backslash, x and two hex digits. The
// backslash is escaped as well, so that a text that spells out an escape cannot look equal to the
// byte it names.
std::string Show(std::string_view s) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    // A plain char may be signed: 0x81 would then be negative, and the shift below would index
    // before the start of Hex. As an unsigned byte it gives the digits 8 and 1.
    const auto b = static_cast<std::uint8_t>(ch);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += ch;
    } else {
      out += "\\x";
      out += Hex[b >> 4];
      out += Hex[b & 15];
    }
  }
  return out;
}

// A plain, slow decoder of one UTF-8 sequence for checking the real one: the code point, or -1
// when the bytes at s[i] do not begin a valid sequence.
long RefDecode(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
  // three; 0xF0 >> 3 is 30, so four. A continuation byte such as 0x80 matches none and gets 0.
  // 0xF5 passes here and is caught by the range check at the end.
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return -1;
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. C3 BC gives 3, then 3 << 6 | 0x3C = 0xFC, the letter ü.
  long u = len == 1 ? b0 : b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<std::uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) return -1;
    u = u << 6 | (b & 0x3F);
  }
  // The smallest code point that needs each length, indexed by len; a smaller one is an overlong
  // form. C0 AF decodes to 0x2F, which is below 0x80, and is refused. Surrogates and values beyond
  // 0x10FFFF are refused with it.
  static const long MinOf[] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < MinOf[len] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return -1;
  // The position moves on success only. A caller that went on after -1 would stay at the same byte
  // for ever, so both loops in RefDecodeText stop at the first failure.
  i += len;
  return u;
}

// The rules of DecodeText, written the obvious way.
TTextForm RefDecodeText(std::string_view file, std::string& buffer) {
  // The UTF-8 path below sets only Bom and LineEnds, so Encoding and RawUtf8 come from the
  // defaults of TTextForm and take part in the comparison with DecodeText.
  TTextForm form;
  std::string_view body = file;
  // substr shortens the length to what is there, so a file of fewer than three bytes is simply one
  // without the mark.
  const bool bom = body.substr(0, 3) == "\xEF\xBB\xBF";
  if (bom) body.remove_prefix(3);
  std::string chars;
  bool utf8 = true;
  for (std::size_t i = 0; i < body.size() && utf8;) {
    const long u = RefDecode(body, i);
    std::uint8_t c = 0;
    // The test for u >= 0 comes first, so that -1 is never cast to a character. A failing
    // character still appends a byte to chars, which does no harm because the fallback overwrites
    // chars.
    utf8 = u >= 0 && UnicodeToCp437(static_cast<char32_t>(u), c);
    chars += static_cast<char>(c);
  }
  if (utf8) {
    form.Bom = bom;
  } else {
    // One character that is invalid or has no CP437 form makes the whole file raw bytes, a leading
    // byte order mark included, and Bom stays unset. That is why the validity loop and the copy
    // use file and not body.
    form.Encoding = TEncoding::Cp437;
    bool valid = true;
    for (std::size_t i = 0; i < file.size() && valid;) valid = RefDecode(file, i) >= 0;
    form.RawUtf8 = valid;
    chars = file;
  }
  std::size_t crlf = 0, lf = 0, cr = 0;
  buffer.clear();
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // The pair has to be tested before the single characters, or each CR LF would count as two
    // line ends. In a CR CR LF sequence the first CR stands alone and the second belongs to the
    // pair: cr = 1, crlf = 1.
    if (chars[i] == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n') {
      ++crlf;
      buffer += "\r\n";
      ++i;
    } else if (chars[i] == '\r' || chars[i] == '\n') {
      ++(chars[i] == '\r' ? cr : lf);
      buffer += "\r\n";
    } else {
      buffer += chars[i];
    }
  }
  const std::size_t most = std::max({crlf, lf, cr});
  // The order of the tests settles ties: CR LF wins over both others, and LF over CR. A text
  // without line ends counts as LF. One CR and one LF give most = 1 and crlf = 0, so the result is
  // LF.
  form.LineEnds = most == 0      ? TLineEnds::Lf
                  : crlf == most ? TLineEnds::CrLf
                  : lf == most   ? TLineEnds::Lf
                                 : TLineEnds::Cr;
  return form;
}

// Encodes one code point as UTF-8 without checking for surrogates or range, so it fits only valid
// input; here it gets characters of the CP437 table. For ü, 0xFC, it gives 0xC0 | 3 = 0xC3 and
// 0x80 | 0x3C = 0xBC.
std::string U8(char32_t u) {
  std::string s;
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (u >> 18));
    s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

} // namespace

// A byte has two faces: Text is the character it means in a file, Glyph the one drawn on the
// screen. They differ for the control bytes: 0x0D is U+000D as text but a note as a glyph. The way
// back starts from Text.
TEST(Cp437Table, KnownCharacters) {
  struct TCase {
    std::uint8_t Byte;
    char32_t Text;
    char32_t Glyph;
  };
  const TCase cases[] = {
      {0x00, 0x0000, U' '}, {0x01, 0x0001, U'☺'}, {0x02, 0x0002, U'☻'}, {0x03, 0x0003, U'♥'},
      {0x07, 0x0007, U'•'}, {0x0A, 0x000A, U'◙'}, {0x0D, 0x000D, U'♪'}, {0x10, 0x0010, U'►'},
      {0x14, 0x0014, U'¶'}, {0x15, 0x0015, U'§'}, {0x1B, 0x001B, U'←'}, {0x1F, 0x001F, U'▼'},
      {0x20, U' ', U' '},   {0x41, U'A', U'A'},   {0x7E, U'~', U'~'},   {0x7F, 0x007F, U'⌂'},
      {0x80, U'Ç', U'Ç'},   {0x81, U'ü', U'ü'},   {0x82, U'é', U'é'},   {0x9E, U'₧', U'₧'},
      {0x9F, U'ƒ', U'ƒ'},   {0xA9, U'⌐', U'⌐'},   {0xB0, U'░', U'░'},   {0xB1, U'▒', U'▒'},
      {0xB2, U'▓', U'▓'},   {0xB3, U'│', U'│'},   {0xB4, U'┤', U'┤'},   {0xC4, U'─', U'─'},
      {0xC9, U'╔', U'╔'},   {0xCD, U'═', U'═'},   {0xDA, U'┌', U'┌'},   {0xDB, U'█', U'█'},
      {0xDF, U'▀', U'▀'},   {0xE1, U'ß', U'ß'},   {0xE6, U'µ', U'µ'},   {0xEE, U'ε', U'ε'},
      {0xF0, U'≡', U'≡'},   {0xF1, U'±', U'±'},   {0xF2, U'≥', U'≥'},   {0xF3, U'≤', U'≤'},
      {0xF4, U'⌠', U'⌠'},   {0xF5, U'⌡', U'⌡'},   {0xF6, U'÷', U'÷'},   {0xF7, U'≈', U'≈'},
      {0xF8, U'°', U'°'},   {0xF9, U'∙', U'∙'},   {0xFA, U'·', U'·'},   {0xFB, U'√', U'√'},
      {0xFC, U'ⁿ', U'ⁿ'},   {0xFD, U'²', U'²'},   {0xFE, U'■', U'■'},   {0xFF, 0x00A0, 0x00A0},
  };
  for (const TCase& c : cases) {
    // The cast to int makes the message show a number; a uint8_t would be printed as a character.
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.Byte));
    EXPECT_EQ(Cp437ToUnicode(c.Byte), c.Text);
    EXPECT_EQ(Cp437Glyph(c.Byte), c.Glyph);
    std::uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(c.Text, back));
    EXPECT_EQ(back, c.Byte);
  }
}

TEST(Cp437Table, IsOneToOneAndUnicodeToCp437IsItsInverse) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    // insert reports false when an earlier byte already had this code point, which would make the
    // way back ambiguous.
    EXPECT_TRUE(seen.insert(u).second) << "byte " << b;
    if (b < 0x80) {
      EXPECT_EQ(u, static_cast<char32_t>(b));
    } else {
      // No upper byte may land on the C1 controls U+0080 to U+009F. The bound itself is reached by
      // byte 0xFF, the no-break space.
      EXPECT_GE(u, 0xA0u) << "byte " << b;
    }
    std::uint8_t back = 0;
    EXPECT_TRUE(UnicodeToCp437(u, back));
    EXPECT_EQ(back, b);
    if (b >= 0x20 && b != 0x7F) {
      EXPECT_EQ(Cp437Glyph(static_cast<std::uint8_t>(b)), u);
    }
  }
  // Everything else has no CP437 form, the graphic forms of the control bytes included.
  std::size_t mapped = 0;
  // Covers the first three planes, surrogates included. With the check of each byte above, a count
  // of exactly 256 means that no further code point in this range maps to a byte.
  for (char32_t u = 0; u < 0x30000; ++u) {
    std::uint8_t c;
    if (UnicodeToCp437(u, c)) {
      ++mapped;
      EXPECT_EQ(Cp437ToUnicode(c), u);
    }
  }
  EXPECT_EQ(mapped, 256u);
  std::uint8_t c;
  // Values in and beyond the range of the loop: 0x10FFFF is the last code point of Unicode, and
  // the two after it are no code points at all, yet must be refused like any other.
  for (char32_t u : {U'☺', U'⌂', U'€', U'\uFFFD', U'\uFEFF', char32_t(0x10FFFF), char32_t(0x110000),
                     char32_t(0xFFFFFFFF)})
    EXPECT_FALSE(UnicodeToCp437(u, c)) << std::hex << static_cast<std::uint32_t>(u);
}

TEST(Utf8Conversion, AllBytesToUtf8AndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp437ToUtf8(all);
  std::string expected;
  // The expected text is put together by U8, one character at a time, so a mistake in the encoder
  // under test does not repeat itself here.
  for (int b = 0; b < 256; ++b) expected += U8(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
  EXPECT_EQ(utf8, expected);
  std::string back;
  ASSERT_TRUE(Utf8ToCp437(utf8, back));
  EXPECT_EQ(back, all);
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

TEST(Utf8Conversion, RejectsInvalidOrUnmappableInput) {
  struct TCase {
    const char* Why;
    std::string Utf8;
    bool Ok;
    std::string Cp437;
  };
  // Texts with a NUL are built with an explicit length, as a plain literal would end there. Some
  // literals are split in two because a hex escape takes every hex digit that follows: in one
  // piece, the e after \xE1 would become part of the number.
  const TCase cases[] = {
      {"empty", "", true, ""},
      {"ascii with NUL", std::string("a\0b\r\n", 5), true, std::string("a\0b\r\n", 5)},
      {"latin and box drawing", "Grüße ╔═╗ ½", true,
       "Gr\x81\xE1"
       "e \xC9\xCD\xBB \xAB"},
      {"no-break space", "\xC2\xA0", true, "\xFF"},
      {"lone continuation", "a\x80", false, ""},
      {"truncated two-byte", "a\xC3", false, ""},
      {"truncated three-byte", "\xE2\x95", false, ""},
      {"bad second byte", "\xC3\x28", false, ""},
      {"overlong slash", "\xC0\xAF", false, ""},
      {"overlong two-byte lead C1", "\xC1\x81", false, ""},
      {"overlong three-byte u-umlaut", "\xE0\x83\xBC", false, ""},
      {"overlong four-byte", "\xF0\x80\x81\x81", false, ""},
      {"surrogate", "\xED\xA0\x80", false, ""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, ""},
      {"lead F5", "\xF5\x80\x80\x80", false, ""},
      {"byte FF", "\xFF", false, ""},
      {"valid but not in CP437: euro", "\xE2\x82\xAC", false, ""},
      {"valid but not in CP437: emoji", "\xF0\x9F\x98\x80", false, ""},
      {"valid but not in CP437: smiley glyph", "\xE2\x98\xBA", false, ""},
      {"byte order mark is a character here",
       "\xEF\xBB\xBF"
       "a",
       false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    std::string out = "junk";
    EXPECT_EQ(Utf8ToCp437(c.Utf8, out), c.Ok);
    // After a refusal the contents of out are not looked at; after a success, nothing of the old
    // "junk" may be left.
    if (c.Ok) {
      EXPECT_EQ(Show(out), Show(c.Cp437));
    }
  }
}

// The ways of showing a UTF-8 name on a CP437 screen: the whole name converted, or left as it is,
// or left out; and the name converted character by character with '?' for what CP437 cannot show.
TEST(Utf8Conversion, Cp437FormOrBytesOrEmptyOrQuestionMarks) {
  struct TCase {
    const char* Why;
    std::string Utf8;
    bool Whole; // the whole text has a CP437 form
    std::string OrBytes;
    std::string OrQuestion;
  };
  // A question mark stands for a whole unit and not for each byte: the three bytes of the euro
  // sign give one, and so do two stray continuation bytes in a row.
  const TCase cases[] = {
      {"empty", "", true, "", ""},
      {"ascii", "calc.grm", true, "calc.grm", "calc.grm"},
      {"all in CP437", "Grüße ½", true,
       "Gr\x81\xE1"
       "e \xAB",
       "Gr\x81\xE1"
       "e \xAB"},
      {"euro among CP437 letters", "ä€b", false,
       "\xC3\xA4\xE2\x82\xAC"
       "b",
       "\x84?b"},
      {"emoji", "a\xF0\x9F\x98\x80", false, "a\xF0\x9F\x98\x80", "a?"},
      {"lone continuation bytes at the start", "\x80\x80z", false, "\x80\x80z", "?z"},
      {"truncated sequence at the end", "ü\xC3", false, "\xC3\xBC\xC3", "\x81?"},
      {"byte FF", "x\xFFy", false, "x\xFFy", "x?y"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    EXPECT_EQ(Show(Cp437FromUtf8OrBytes(c.Utf8)), Show(c.OrBytes));
    // When the whole name converts, there is nothing to replace by a question mark, so OrQuestion
    // also holds the expected result of the all-or-nothing form.
    EXPECT_EQ(Show(Cp437FromUtf8OrEmpty(c.Utf8)), Show(c.Whole ? c.OrQuestion : ""));
    EXPECT_EQ(Show(Cp437FromUtf8OrQuestion(c.Utf8)), Show(c.OrQuestion));
  }
}

TEST(DecodeText, FormsAndLineEnds) {
  using E = TEncoding;
  using L = TLineEnds;
  struct TCase {
    const char* Why;
    std::string File;
    std::string Buffer;
    TTextForm Form;
  };
  // The form lists encoding, line ends, byte order mark and RawUtf8; the last is false where it is
  // left out. The line end form is the most frequent one: in "empty lines" two LF outvote one CR
  // LF, while the buffer gets CR LF for all three.
  const TCase cases[] = {
      {"empty file", "", "", {E::Utf8, L::Lf, false}},
      {"ascii without line end", "abc", "abc", {E::Utf8, L::Lf, false}},
      {"unix lines", "a\nb\n", "a\r\nb\r\n", {E::Utf8, L::Lf, false}},
      {"dos lines", "a\r\nb\r\n", "a\r\nb\r\n", {E::Utf8, L::CrLf, false}},
      {"line end first", "\nx", "\r\nx", {E::Utf8, L::Lf, false}},
      {"empty lines", "\n\n\r\n", "\r\n\r\n\r\n", {E::Utf8, L::Lf, false}},
      {"more lf than crlf", "a\r\nb\nc\n", "a\r\nb\r\nc\r\n", {E::Utf8, L::Lf, false}},
      {"more crlf than lf", "a\r\nb\r\nc\n", "a\r\nb\r\nc\r\n", {E::Utf8, L::CrLf, false}},
      {"tie goes to crlf", "a\r\nb\n", "a\r\nb\r\n", {E::Utf8, L::CrLf, false}},
      {"lone cr ends a line", "a\rb\n", "a\r\nb\r\n", {E::Utf8, L::Lf, false}},
      {"cr lines", "a\rb\r", "a\r\nb\r\n", {E::Utf8, L::Cr, false}},
      {"cr at the very end", "a\r", "a\r\n", {E::Utf8, L::Cr, false}},
      {"empty cr lines", "\r\r\rx", "\r\n\r\n\r\nx", {E::Utf8, L::Cr, false}},
      {"more cr than lf", "a\rb\rc\n", "a\r\nb\r\nc\r\n", {E::Utf8, L::Cr, false}},
      {"tie of lf and cr goes to lf", "a\rb\n", "a\r\nb\r\n", {E::Utf8, L::Lf, false}},
      {"cr cr lf", "a\r\r\n", "a\r\n\r\n", {E::Utf8, L::CrLf, false}},
      {"raw cp437 cr lines", "\x82\r\xB0\r", "\x82\r\n\xB0\r\n", {E::Cp437, L::Cr, false}},
      {"utf-8 text",
       "Grüße\n",
       "Gr\x81\xE1"
       "e\r\n",
       {E::Utf8, L::Lf, false}},
      {"bom dropped",
       "\xEF\xBB\xBF"
       "Grüße\r\n",
       "Gr\x81\xE1"
       "e\r\n",
       {E::Utf8, L::CrLf, true}},
      {"only a bom", "\xEF\xBB\xBF", "", {E::Utf8, L::Lf, true}},
      {"bom, lf right after", "\xEF\xBB\xBF\n", "\r\n", {E::Utf8, L::Lf, true}},
      {"bom with invalid rest kept raw",
       "\xEF\xBB\xBF"
       "a\x81\n",
       "\xEF\xBB\xBF"
       "a\x81\r\n",
       {E::Cp437, L::Lf, false}},
      {"dos file",
       "Gr\x81\xE1"
       "e\r\n\xC9\xCD\xBB\r\n",
       "Gr\x81\xE1"
       "e\r\n\xC9\xCD\xBB\r\n",
       {E::Cp437, L::CrLf, false}},
      {"utf-8 with a character CP437 lacks",
       "1 \xE2\x82\xAC\n",
       "1 \xE2\x82\xAC\r\n",
       {E::Cp437, L::Lf, false, true}},
      {"invalid byte at the very end", "a\nb\n\xFF", "a\r\nb\r\n\xFF", {E::Cp437, L::Lf, false}},
      {"overlong sequence", "\xC0\xAF\n", "\xC0\xAF\r\n", {E::Cp437, L::Lf, false}},
      {"NUL bytes", std::string("a\0b\n", 4), std::string("a\0b\r\n", 5), {E::Utf8, L::Lf, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    // Starts filled, so that a decoder that appended to the buffer instead of replacing it would
    // fail, even for the empty file.
    std::string buffer = "old contents";
    const TTextForm form = DecodeText(c.File, buffer);
    EXPECT_EQ(Show(buffer), Show(c.Buffer));
    EXPECT_EQ(form.Encoding, c.Form.Encoding);
    EXPECT_EQ(form.LineEnds, c.Form.LineEnds);
    EXPECT_EQ(form.Bom, c.Form.Bom);
    EXPECT_EQ(form.RawUtf8, c.Form.RawUtf8);
  }
}

TEST(DecodeText, RawUtf8TellsValidUtf8FromOtherBytes) {
  struct TCase {
    const char* Why;
    std::string File;
    bool RawUtf8;
  } cases[] = {
      {"a character CP437 lacks", "1 \xE2\x82\xAC\n", true},
      {"one beyond the BMP", "\xF0\x9F\x98\x80", true},
      {"with a byte order mark", "\xEF\xBB\xBF\xE5\xAD\x97", true},
      {"dos bytes", "caf\x82\r\n", false},
      {"a cut sequence", "\xE2\x82", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    std::string buffer;
    const TTextForm form = DecodeText(c.File, buffer);
    EXPECT_EQ(form.Encoding, TEncoding::Cp437);
    EXPECT_EQ(form.RawUtf8, c.RawUtf8);
    // The two agree here because each of these files falls back to raw bytes. For a file that
    // converts completely they differ: the table above expects RawUtf8 to be false for valid UTF-8
    // such as "Grüße".
    EXPECT_EQ(IsValidUtf8(c.File), c.RawUtf8);
  }
}

TEST(DecodeText, LineEndsAtEveryPositionOfLongAsciiRuns) {
  // Line ends and non-ASCII characters at every offset of runs longer than one machine word.
  for (std::size_t len = 0; len < 20; ++len) {
    // at == len puts the piece right before the final line feed. There a lone CR joins it: three x
    // and a CR end in one CR LF, not in two line ends.
    for (std::size_t at = 0; at <= len; ++at) {
      // The two-byte ü shrinks to one byte in the buffer, and 0xFF is never valid UTF-8, so it
      // sends the whole file down the raw path.
      for (const std::string insert : {"\n", "\r\n", "\r", "\xC3\xBC", "\xFF"}) {
        std::string file(len, 'x');
        file.insert(at, insert);
        file += "\n";
        std::string buffer, expected;
        const TTextForm form = DecodeText(file, buffer);
        const TTextForm want = RefDecodeText(file, expected);
        ASSERT_EQ(Show(buffer), Show(expected)) << "file " << Show(file);
        ASSERT_EQ(form, want) << "file " << Show(file);
      }
    }
  }
}

TEST(DecodeText, MatchesPlainRulesOnRandomFiles) {
  // A fixed seed gives the same files in each run, so a failure can be repeated.
  std::mt19937 rng(437);
  // The order matters to the choice below: entries 0 to 12 convert to CP437, 13 to 17 do not when
  // they stand alone. A NUL needs the constructor with a count, since a literal would give an
  // empty string.
  const std::vector<std::string> pieces = {"a",
                                           "Z",
                                           " ",
                                           "\t",
                                           "\n",
                                           "\r",
                                           "\r\n",
                                           std::string(1, '\0'),
                                           "ü",
                                           "╬",
                                           "½",
                                           "■",
                                           "\xC2\xA0",
                                           "\xE2\x82\xAC",
                                           "\xF0\x9F\x98\x80",
                                           "\x81",
                                           "\xC3",
                                           "\xED\xA0\x80",
                                           "\xEF\xBB\xBF",
                                           "abcdefghij"};
  for (int round = 0; round < 3000; ++round) {
    std::string file;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      // Mostly characters that decode, so both outcomes come up often.
      std::size_t pick = rng() % pieces.size();
      // Three of four picks among 13 to 17 are drawn again from 0 to 12, which leaves them a
      // chance of 5/20 * 1/4 = 1/16 for each piece. Without this nearly all longer files would
      // take the raw path.
      if (pick >= 13 && pick <= 17 && rng() % 4 != 0) pick = rng() % 13;
      file += pieces[pick];
    }
    if (rng() % 5 == 0) file.insert(0, "\xEF\xBB\xBF");
    std::string buffer, expected;
    const TTextForm form = DecodeText(file, buffer);
    const TTextForm want = RefDecodeText(file, expected);
    ASSERT_EQ(Show(buffer), Show(expected)) << "file " << Show(file);
    ASSERT_EQ(form, want) << "file " << Show(file);
  }
}

TEST(EncodeText, WritesTheGivenForm) {
  using E = TEncoding;
  using L = TLineEnds;
  struct TCase {
    const char* Why;
    std::string Buffer;
    TTextForm Form;
    std::string File;
  };
  // Only CR LF in the buffer is a line end to be rewritten. Single CR or LF characters are passed
  // through, so CR CR LF written with LF becomes CR LF: the first CR stays and the pair turns into
  // LF.
  const TCase cases[] = {
      {"empty", "", {E::Utf8, L::Lf, false}, ""},
      {"empty with bom", "", {E::Utf8, L::Lf, true}, "\xEF\xBB\xBF"},
      {"utf-8, lf",
       "Gr\x81\xE1"
       "e\r\n\xC9\r\n",
       {E::Utf8, L::Lf, false},
       "Grüße\n╔\n"},
      {"utf-8, crlf, bom",
       "\x81\r\n",
       {E::Utf8, L::CrLf, true},
       "\xEF\xBB\xBF"
       "ü\r\n"},
      {"cp437, crlf: bytes as they are",
       "\x81\r\n\xFF",
       {E::Cp437, L::CrLf, false},
       "\x81\r\n\xFF"},
      {"cp437, lf", "\x81\r\n\r\n", {E::Cp437, L::Lf, false}, "\x81\n\n"},
      {"lone cr and bare lf stay", "a\rb\nc\r", {E::Utf8, L::Lf, false}, "a\rb\nc\r"},
      {"cr cr lf", "a\r\r\n", {E::Utf8, L::Lf, false}, "a\r\n"},
      {"utf-8, cr", "\x81\r\nb\r\n", {E::Utf8, L::Cr, false}, "\xC3\xBC\rb\r"},
      {"cp437, cr", "\x81\r\n\r\nxx", {E::Cp437, L::Cr, false}, "\x81\r\rxx"},
      {"cr: a lone lf stays", "a\nb\r\n", {E::Cp437, L::Cr, false}, "a\nb\r"},
      {"cr: long ascii runs",
       "abcdefghij\r\nklmnopqrstu\r\n",
       {E::Utf8, L::Cr, false},
       "abcdefghij\rklmnopqrstu\r"},
      {"control bytes are not glyphs", "\x01\x7F", {E::Utf8, L::Lf, false}, "\x01\x7F"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    EXPECT_EQ(Show(EncodeText(c.Buffer, c.Form)), Show(c.File));
  }
  // EncodeChars converts characters alone: the CR LF stays, and no line end form is asked for.
  EXPECT_EQ(EncodeChars("\x81\r\n", E::Utf8), "ü\r\n");
  EXPECT_EQ(EncodeChars("\x81\r\n", E::Cp437), "\x81\r\n");
  EXPECT_EQ(EncodeChars("", E::Utf8), "");
}

// Files with mixed line ends are left out because they cannot come back: the buffer holds CR LF
// for each line end, and the form remembers only the most frequent kind.
TEST(EncodeText, RoundTripOfFilesWithOneKindOfLineEnd) {
  std::mt19937 rng(1981);
  const std::vector<std::string> chars = {"a",    "Q",   " ", std::string(1, '\0'), "\t",
                                          "é",    "░",   "≥", "\xE2\x82\xAC",       "\x81",
                                          "\xFE", "\xC3"};
  const std::string lineEnds[] = {"\n", "\r\n", "\r"};
  for (int round = 0; round < 3000; ++round) {
    const std::string& lineEnd = lineEnds[rng() % 3];
    std::string file;
    if (rng() % 6 == 0) file = "\xEF\xBB\xBF";
    const int n = static_cast<int>(rng() % 30);
    for (int i = 0; i < n; ++i) {
      if (rng() % 4 == 0) {
        file += lineEnd;
      } else {
        std::size_t pick = rng() % chars.size();
        // Entries 8 to 11 make the file raw or may do so; two of three such picks are drawn again
        // from the first eight, so both encodings come up.
        if (pick >= 8 && rng() % 3 != 0) pick = rng() % 8;
        file += chars[pick];
      }
    }
    std::string buffer;
    const TTextForm form = DecodeText(file, buffer);
    ASSERT_EQ(Show(EncodeText(buffer, form)), Show(file));
    // And the other way round: what is encoded decodes back to the same buffer.
    std::string again;
    DecodeText(EncodeText(buffer, form), again);
    ASSERT_EQ(Show(again), Show(buffer));
  }
}

TEST(EncodeText, RoundTripOfEveryByteInEveryLineEndForm) {
  std::string raw;
  // CR and LF would count as line ends themselves and spoil the expected form; 254 bytes remain.
  for (int b = 0; b < 256; ++b)
    if (b != '\n' && b != '\r') raw += static_cast<char>(b);
  for (const std::string& lineEnd : {std::string("\n"), std::string("\r\n"), std::string("\r")}) {
    for (const std::string& start : {std::string(), std::string("\xEF\xBB\xBF")}) {
      for (const std::string& text : {raw, Cp437ToUtf8(raw)}) {
        const std::string file = start + text + lineEnd + text + lineEnd;
        std::string buffer;
        const TTextForm form = DecodeText(file, buffer);
        EXPECT_EQ(form.LineEnds, lineEnd == "\n"   ? TLineEnds::Lf
                                 : lineEnd == "\r" ? TLineEnds::Cr
                                                   : TLineEnds::CrLf);
        const bool raw437 = text == raw;
        EXPECT_EQ(form.Encoding, raw437 ? TEncoding::Cp437 : TEncoding::Utf8);
        // Each of the two lines has 254 characters and a CR LF, 2 * 256 = 512 bytes in all. In a
        // raw file the three bytes of the mark are kept as text and give 515; in a UTF-8 file the
        // mark goes into the form instead.
        EXPECT_EQ(buffer.size(), 2 * (raw.size() + 2) + (raw437 ? start.size() : 0));
        EXPECT_EQ(EncodeText(buffer, form), file);
      }
    }
  }
}

TEST(AsciiStandIn, TypographicQuotesAndDashes) {
  const struct {
    char32_t In;
    char Out;
  } cases[] = {
      {U'“', '"'},  {U'”', '"'},  {U'„', '"'}, {U'″', '"'}, {U'‘', '\''}, {U'’', '\''},
      {U'‚', '\''}, {U'′', '\''}, {U'–', '-'}, {U'—', '-'}, {U'‐', '-'},  {U'−', '-'},
      {U'€', 0},    {U'字', 0},   {U'ø', 0},   {U'…', 0},   {U'a', 0},    {U'«', 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AsciiStandIn(c.In), c.Out) << static_cast<unsigned>(c.In);
}
