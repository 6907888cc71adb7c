// The symbol scanner: blanks, comments, identifiers, strings, metasymbols and the end mark.

#include "model/GenerationState.h"
#include "reader/CharSets.h"
#include "reader/GrammarReader.h"

#include <string>

namespace bramol {

namespace {

constexpr char CR = 13;
constexpr std::size_t MaxSymbolLength = String80::capacity();

// The text being read: straight from memory where the document holds it in one piece.
class TTextAt {
public:
  explicit TTextAt(const TGrammarReader& R) : Document(R.Document), Length(R.Length) {
    const std::string_view whole = R.Length ? R.Document->WholeText() : std::string_view();
    if (whole.size() == R.Length) Chars = whole.data();
  }
  // The character at P (P < Length).
  char operator[](std::uint32_t P) const { return Chars ? Chars[P] : Document->BufChar(P); }
  // Positions at or past the end hold no character, so every test of them fails.
  bool Is(std::uint32_t P, char c) const { return P < Length && (*this)[P] == c; }
  bool In(std::uint32_t P, const TCharSet& Set) const {
    return P < Length && Set.Contains((*this)[P]);
  }
  // Copies the characters [Start, Start + Len) of the text into Text.
  void Take(std::uint32_t Start, std::uint32_t Len, String80& Text) const {
    if (Chars) {
      Text.Assign(std::string_view(Chars + Start, Len));
      return;
    }
    char chars[MaxSymbolLength];
    for (std::uint32_t i = 0; i < Len; ++i) chars[i] = Document->BufChar(Start + i);
    Text.Assign(std::string_view(chars, Len));
  }

private:
  const TGrammarDocument* Document;
  std::uint32_t Length;
  const char* Chars = nullptr;
};

// ScanIdentifier: a letter, then any characters of IdentChars; 1 to 80 characters.
void ScanIdentifier(TGrammarReader& R, const TTextAt& T) {
  const std::uint32_t start = R.Pos;
  ++R.Pos;
  while (T.In(R.Pos, IdentChars)) ++R.Pos;
  if (R.Pos - start > MaxSymbolLength) {
    SetGenError("Symbol too long", start);
    return;
  }
  T.Take(start, R.Pos - start, R.Text);
  if (NonterminalInitials.Contains(R.Text.First())) R.IsTerminal = 0;
}

// ScanString: a quote, at least one character (whatever it is), up to the closing quote.
void ScanString(TGrammarReader& R, const TTextAt& T) {
  ++R.Pos;
  const std::uint32_t start = R.Pos;
  ++R.Pos;
  while (R.Pos < R.Length && !T.Is(R.Pos, '\'')) ++R.Pos;
  const std::uint32_t len = std::min(R.Pos, R.Length) - std::min(start, R.Length);
  if (len > MaxSymbolLength) {
    SetGenError("String Symbol too long", start - 1);
    return;
  }
  T.Take(start, len, R.Text);
  ++R.Pos;
}

} // namespace

// NextSymbol: blanks and comments, then one identifier, string, metasymbol or end mark.
void NextSymbol(TGrammarReader& R) {
  R.NoNewSymbol = false;
  const TTextAt T(R);
  const std::uint32_t from = R.Pos;
  while (T.In(R.Pos, BlankChars)) {
    char blank = T[R.Pos];
    if (blank == '@') {
      ++R.Pos;
      while (R.Pos + 1 < R.Length && !T.Is(R.Pos, '@')) ++R.Pos;
      blank = R.Pos < R.Length ? T[R.Pos] : 0;
    }
    if (blank == CR) ++R.Pos; // the LF of the line end goes unexamined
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
  const char c = T[R.Pos];
  if (LetterChars.Contains(c)) {
    ScanIdentifier(R, T);
  } else if (c == '\'') {
    ScanString(R, T);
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
