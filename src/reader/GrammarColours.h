#pragma once
// The colours of grammar text: which part of the notation each byte of a line belongs to, worked
// out line by line from a small state carried from the end of one line to the start of the next
// (inside a comment or a string, and where the current definition stands), so that a window
// colours the lines it draws without reading the text before them again.
//
// The kinds follow the scanner: comments between '@' signs (across lines), quoted strings (the
// character after the opening quote always belongs to the string, so ''' is a quote), key words
// (identifiers with a capital first letter), rule names where a definition begins and where they
// are used, the metasymbols = | [ ] { } and the full stop, and punctuation definitions ('+' =
// Plus.: the quoted text and its symbol name). Anything else (blanks, characters the scanner
// refuses) is Plain.

#include <cstdint>
#include <string_view>

namespace bramol {

enum class TSymbolKind : std::uint8_t {
  Plain,
  Comment,
  String,      // a quoted terminal
  KeyWord,     // an identifier with a capital first letter
  RuleDefined, // the name at the start of a rule definition
  RuleUsed,    // a rule name in a rule's body
  Meta,        // = | [ ] { } and the full stop
  PunctDef,    // the quoted text of a punctuation definition and its symbol name
};
inline constexpr int SymbolKindCount = 8;

// The state at a line's start: one byte.
struct TColourState {
  enum TMode : std::uint8_t { Normal, Comment, StringFirst, String };
  enum TPlace : std::uint8_t { DefStart, InRule, InPunct };
  TMode Mode = Normal;
  TPlace Place = DefStart; // DefStart: the next symbol is the first of a definition
  TSymbolKind StringKind = TSymbolKind::String; // of the string Mode is in
  friend bool operator==(const TColourState&, const TColourState&) = default;
};

// ColourLine: the kinds of the bytes of one line (without its line end), given the state at its
// start; the state at the start of the next line. Kinds may be null (only the state is wanted);
// else it receives Line.size() kinds.
TColourState ColourLine(TColourState Start, std::string_view Line, TSymbolKind* Kinds);

} // namespace bramol
