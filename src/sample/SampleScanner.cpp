// The scanner of a sample text (see SampleScanner.h).

#include "sample/SampleScanner.h"

#include <algorithm>

namespace bramol {

namespace {

// Turns a sample text into tokens in one pass from left to right. Each turn of the main loop skips
// blanks, then tries a name in angle brackets, a word, digits, a quoted string and finally the
// punctuation, and the first form that fits adds a token and moves the position past it. The
// classes must have been chosen from the key words beforehand, since they decide which of these
// forms apply. The first error ends the scan and keeps the tokens read so far.
bool Letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool Digit(char c) {
  return c >= '0' && c <= '9';
}
bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool SameLetters(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (Upper(A[i]) != Upper(B[i])) return false;
  return true;
}

// The order of Names decides, not that of KeyWords: with ID and IDENT both used, IDENT wins. The
// comparison is exact, and no match gives an empty string.
std::string FirstUsed(const std::vector<std::string>& KeyWords,
                      std::initializer_list<std::string_view> Names) {
  for (const std::string_view n : Names)
    if (std::find(KeyWords.begin(), KeyWords.end(), n) != KeyWords.end()) return std::string(n);
  return {};
}

} // namespace

void TSampleVocabulary::SetClasses() {
  IdentClass = FirstUsed(KeyWords, {"IDENT", "IDENTIFIER", "ID", "NAME"});
  NumberClass = FirstUsed(KeyWords, {"NUMBER", "INTEGER", "NUM", "INT"});
  StringClass = FirstUsed(KeyWords, {"STRING", "STR", "CHAR"});
}

TSampleScan ScanSample(std::string_view Text, const TSampleVocabulary& V, std::size_t MaxTokens) {
  TSampleScan scan;
  // The punctuation, longest first; of equal texts the first definition.
  std::vector<const std::pair<std::string, std::string>*> punct;
  // An empty text would match at every position without moving the scan forward, so it is left
  // out.
  for (const auto& p : V.Punctuation)
    if (!p.first.empty()) punct.push_back(&p);
  std::stable_sort(punct.begin(), punct.end(),
                   [](auto* a, auto* b) { return a->first.size() > b->first.size(); });
  const auto isClass = [&](std::string_view k) {
    return k == V.IdentClass || k == V.NumberClass || k == V.StringClass;
  };

  // The line number and the offset of its first byte; a column is the distance from that offset
  // plus 1.
  std::uint32_t line = 1, lineStart = 0;
  std::size_t i = 0;
  const auto fail = [&](std::size_t at, const std::string& what) {
    scan.Failed = true;
    scan.Line = line;
    scan.Column = static_cast<std::uint32_t>(at - lineStart + 1);
    scan.Error = std::to_string(scan.Line) + ":" + std::to_string(scan.Column) + ": " + what;
    return scan;
  };
  const auto add = [&](std::string symbol, std::size_t from, std::size_t to) {
    TSampleToken t;
    t.Symbol = std::move(symbol);
    t.Text = std::string(Text.substr(from, to - from));
    t.Pos = static_cast<std::uint32_t>(from);
    t.Line = line;
    t.Column = static_cast<std::uint32_t>(from - lineStart + 1);
    scan.Tokens.push_back(std::move(t));
  };
  // The unsigned value keeps the table indexes within 0 to 15 for bytes above 127 too: the byte
  // 233 shows as "byte E9h".
  const auto visible = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) return std::string("'") + c + "'";
    const char* hex = "0123456789ABCDEF";
    return std::string("byte ") + hex[u >> 4] + hex[u & 15] + "h";
  };

  while (true) {
    // Only the line feed counts a line, so a carriage return and line feed pair counts once.
    while (i < Text.size() && Blank(Text[i])) {
      if (Text[i] == '\n') {
        ++line;
        lineStart = static_cast<std::uint32_t>(i + 1);
      }
      ++i;
    }
    if (scan.Tokens.size() >= MaxTokens)
      return fail(i, "the sample has more than " + std::to_string(MaxTokens) + " tokens");
    if (i >= Text.size()) break;
    const char c = Text[i];
    // <NAME>: a terminal by its own name.
    if (c == '<') {
      std::size_t j = i + 1;
      while (j < Text.size() && (Letter(Text[j]) || Digit(Text[j]))) ++j;
      // A name that is no terminal, or a missing '>', falls through, so '<' can still be read as
      // punctuation. Names are compared with their case here.
      if (j > i + 1 && j < Text.size() && Text[j] == '>') {
        const std::string_view name = Text.substr(i + 1, j - i - 1);
        std::string symbol;
        if (std::find(V.KeyWords.begin(), V.KeyWords.end(), name) != V.KeyWords.end())
          symbol = name;
        for (const auto& p : V.Punctuation)
          if (symbol.empty() && p.second == name) symbol = name;
        if (!symbol.empty()) {
          add(symbol, i, j + 1);
          i = j + 1;
          continue;
        }
      }
    }
    if (Letter(c)) {
      std::size_t j = i + 1;
      while (j < Text.size() && (Letter(Text[j]) || Digit(Text[j]))) ++j;
      const std::string_view word = Text.substr(i, j - i);
      std::string symbol;
      // Class names are skipped, so the word "number" in a sample is not taken for the number
      // class. The first match stands, and key words go before punctuation spelled as a word.
      for (const std::string& k : V.KeyWords)
        if (symbol.empty() && !isClass(k) && SameLetters(k, word)) symbol = k;
      for (const auto& p : V.Punctuation)
        if (symbol.empty() && p.first == word) symbol = p.second;
      if (symbol.empty()) symbol = V.IdentClass;
      if (symbol.empty())
        return fail(i,
                    "unknown word " + std::string(word) + " (the grammar has no identifier class)");
      add(symbol, i, j);
      i = j;
      continue;
    }
    if (Digit(c) && !V.NumberClass.empty()) {
      std::size_t j = i + 1;
      while (j < Text.size() && Digit(Text[j])) ++j;
      add(V.NumberClass, i, j);
      i = j;
      continue;
    }
    if ((c == '\'' || c == '"') && !V.StringClass.empty()) {
      // There is no escape for the quote: 'it''s' gives two tokens, 'it' and 's'. The token's text
      // keeps its quotes.
      std::size_t j = i + 1;
      while (j < Text.size() && Text[j] != c && Text[j] != '\n') ++j;
      if (j >= Text.size() || Text[j] != c) return fail(i, "unterminated string");
      add(V.StringClass, i, j + 1);
      i = j + 1;
      continue;
    }
    bool matched = false;
    // Thanks to the order, ":=" is tried before ":". Near the end of the text substr gives a
    // shorter piece, which cannot equal a longer punctuation.
    for (const auto* p : punct) {
      if (Text.substr(i, p->first.size()) != p->first) continue;
      add(p->second, i, i + p->first.size());
      i += p->first.size();
      matched = true;
      break;
    }
    if (!matched) return fail(i, "unexpected character " + visible(c));
  }
  TSampleToken end;
  end.Pos = static_cast<std::uint32_t>(Text.size());
  end.Line = line;
  end.Column = static_cast<std::uint32_t>(Text.size() - lineStart + 1);
  scan.Tokens.push_back(std::move(end));
  return scan;
}

} // namespace bramol
