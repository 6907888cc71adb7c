#pragma once
// Text in code page 437.
//
// Text buffers hold bytes of IBM code page 437 with CR LF line ends. Files on disk are usually
// UTF-8 with LF line ends, sometimes DOS files (raw CP437 bytes, CR LF). DecodeText turns file
// bytes into buffer text and tells the form the file had; EncodeText writes buffer text back in
// that form. For every file whose line ends are all of one kind (LF, CR LF or a lone CR) the round
// trip is byte-exact, and nothing is ever refused: bytes that are not UTF-8 (or hold characters
// CP437 cannot show) are taken as raw CP437.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Utf8: the file was UTF-8 and was decoded. Cp437: the raw bytes were taken as they are.
enum class TEncoding : std::uint8_t { Utf8, Cp437 };
enum class TLineEnds : std::uint8_t { CrLf, Lf, Cr };

// How a file was stored, so that it can be written back the same way.
struct TTextForm {
  TEncoding Encoding = TEncoding::Utf8;
  TLineEnds LineEnds = TLineEnds::Lf;
  bool Bom = false; // a UTF-8 byte order mark stood at the start
  // Cp437 only: the bytes are valid UTF-8 that holds characters CP437 cannot show. Such a text
  // stays valid UTF-8 as long as nothing but ASCII is put into it.
  bool RawUtf8 = false;
  bool operator==(const TTextForm&) const = default;
};

// Text meaning of a CP437 byte: 0x00-0x7F are themselves, 0x80-0xFF the CP437 upper half
// (Ç ü é ... ░ ▒ ▓ │ ┤ ... ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ and a no-break space).
char32_t Cp437ToUnicode(std::uint8_t c);
// Display meaning of a CP437 byte: like Cp437ToUnicode, but the control bytes 0x01-0x1F and 0x7F
// give their graphic forms (☺ ☻ ♥ ... ⌂) and 0x00 gives a space.
char32_t Cp437Glyph(std::uint8_t c);
// The inverse of Cp437ToUnicode; false when u has no CP437 form.
bool UnicodeToCp437(char32_t u, std::uint8_t& c);

// The ASCII stand-in of a typographic character that CP437 lacks: '"' for the double quotes
// (“ ” „ ‟ ″), '\'' for the single ones (‘ ’ ‚ ‛ ′), '-' for the hyphens, dashes and the minus
// sign (‐ ‑ ‒ – — ― −); 0 for every other character.
char AsciiStandIn(char32_t u);

// Each byte through Cp437ToUnicode, written as UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);
// UTF-8 to CP437. False (out unspecified) when the input is not valid UTF-8 (overlong forms,
// surrogates and code points above U+10FFFF are invalid) or holds a character with no CP437 form.
bool Utf8ToCp437(std::string_view utf8, std::string& out);

// Names of files and the compiler's words are UTF-8; the screen and the messages show CP437.
// The CP437 form of a UTF-8 text, or the text's own bytes, unchanged, when it has none (it is not
// valid UTF-8, or holds a character CP437 cannot show).
std::string Cp437FromUtf8OrBytes(std::string_view utf8);
// The CP437 form of a UTF-8 text, or an empty text when it has none (for a message that leaves
// out what it cannot show).
std::string Cp437FromUtf8OrEmpty(std::string_view utf8);
// The CP437 form of a UTF-8 text, character by character: a character CP437 cannot show, or a
// byte sequence that is not valid UTF-8 (a lead byte with its continuation bytes, or a run of
// continuation bytes at the start), becomes one '?'.
std::string Cp437FromUtf8OrQuestion(std::string_view utf8);

// File bytes -> buffer text (CP437, every line end CR LF), and the form they came in:
//  - a UTF-8 byte order mark is dropped and remembered (Bom) when the rest decodes as UTF-8;
//  - valid UTF-8 whose characters all have CP437 forms is decoded (Encoding Utf8; plain ASCII is
//    this case); anything else is taken byte for byte (Encoding Cp437, RawUtf8 when it was valid
//    UTF-8 all the same);
//  - every LF not preceded by CR gets a CR before it, and every CR not followed by LF an LF after
//    it: the buffer holds CR LF line ends only;
//  - LineEnds is the kind most lines had; on a tie CrLf comes before Lf, Lf before Cr; with no
//    line end at all, Lf.
TTextForm DecodeText(std::string_view fileBytes, std::string& buffer);
// Buffer text -> file bytes in the given form: CR LF becomes LF when LineEnds is Lf, CR when it
// is Cr (a lone CR or LF of the buffer stays as it is); CP437
// becomes UTF-8 when Encoding is Utf8, and a byte order mark is written first when Bom is set.
std::string EncodeText(std::string_view buffer, TTextForm form);
// Only the character encoding; line ends are left as they are.
std::string EncodeChars(std::string_view cp437, TEncoding encoding);
// True when bytes are valid UTF-8 (whatever the characters).
bool IsValidUtf8(std::string_view bytes);

} // namespace platform
