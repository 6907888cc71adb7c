// The symbol scanner: blanks, comments, identifiers, strings, metasymbols and the end mark.

#include "model/GenerationState.h"
#include "reader/CharSets.h"
#include "reader/GrammarReader.h"

#include <string>

namespace bramol {

namespace {

constexpr char CR = 13;
constexpr std::size_t MaxSymbolLength = String80::capacity();

// The character at P; positions at or past the end hold none, so every test of them fails.
bool CharIs(const TGrammarReader& R, std::uint32_t P, char c) {
  return P < R.Length && R.Document->BufChar(P) == c;
}
bool CharIn(const TGrammarReader& R, std::uint32_t P, const TCharSet& Set) {
  return P < R.Length && Set.Contains(R.Document->BufChar(P));
}

// Copies the characters [Start, Start + Len) of the text into the current symbol.
void TakeText(TGrammarReader& R, std::uint32_t Start, std::uint32_t Len) {
  char chars[MaxSymbolLength];
  for (std::uint32_t i = 0; i < Len; ++i) chars[i] = R.Document->BufChar(Start + i);
  R.Text.Assign(std::string_view(chars, Len));
}

// ScanIdentifier: a letter, then any characters of IdentChars; 1 to 80 characters.
void ScanIdentifier(TGrammarReader& R) {
  const std::uint32_t start = R.Pos;
  ++R.Pos;
  while (CharIn(R, R.Pos, IdentChars)) ++R.Pos;
  if (R.Pos - start > MaxSymbolLength) {
    SetGenError("Symbol too long", start);
    return;
  }
  TakeText(R, start, R.Pos - start);
  if (NonterminalInitials.Contains(R.Text.First())) R.IsTerminal = 0;
}

// ScanString: a quote, at least one character (whatever it is), up to the closing quote.
void ScanString(TGrammarReader& R) {
  ++R.Pos;
  const std::uint32_t start = R.Pos;
  ++R.Pos;
  while (R.Pos < R.Length && !CharIs(R, R.Pos, '\'')) ++R.Pos;
  const std::uint32_t len = std::min(R.Pos, R.Length) - std::min(start, R.Length);
  if (len > MaxSymbolLength) {
    SetGenError("String Symbol too long", start - 1);
    return;
  }
  TakeText(R, start, len);
  ++R.Pos;
}

} // namespace

// NextSymbol: blanks and comments, then one identifier, string, metasymbol or end mark.
void NextSymbol(TGrammarReader& R) {
  R.NoNewSymbol = false;
  const std::uint32_t from = R.Pos;
  while (CharIn(R, R.Pos, BlankChars)) {
    if (CharIs(R, R.Pos, '@')) {
      ++R.Pos;
      while (R.Pos + 1 < R.Length && !CharIs(R, R.Pos, '@')) ++R.Pos;
    }
    if (CharIs(R, R.Pos, CR)) ++R.Pos; // the LF of the line end goes unexamined
    ++R.Pos;
  }
  // A stop asked for ends the reading as a failure does; a long comment counts its characters.
  if (StopPolled(1 + (R.Pos - from) / 64)) return;
  if (R.Pos >= R.Length) {
    R.NoNewSymbol = true;
    return;
  }
  const bool again = R.SymbolPos == R.Pos && R.Pos + 1 >= R.Length && !R.Text.empty();
  R.SymbolPos = R.Pos;
  R.IsMeta = 0;
  R.IsTerminal = 1;
  const char c = R.Document->BufChar(R.Pos);
  if (LetterChars.Contains(c)) {
    ScanIdentifier(R);
  } else if (c == '\'') {
    ScanString(R);
  } else {
    R.NoNewSymbol = again;
    R.Text.Assign(std::string_view(&c, 1));
    if (R.Pos + 1 < R.Length) ++R.Pos;
    R.IsMeta = 1;
    if (c == '.') {
      R.Text = "%";
    } else if (std::string_view("=[]{|}").find(c) == std::string_view::npos) {
      std::string message = ">";
      message += c;
      message += "< is not a metasymbol";
      SetGenError(message, R.SymbolPos);
    }
  }
}

} // namespace bramol
