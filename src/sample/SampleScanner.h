#pragma once
// The scanner of a sample text tried on a grammar. Its convention, which a scanner generated for
// a grammar follows as well:
// - spaces, tabs and line ends separate tokens; they are not needed between tokens that the
//   rules below tell apart (x:=1 is three tokens);
// - the grammar's punctuation is matched longest first;
// - the identifier class is the first of IDENT, IDENTIFIER, ID, NAME that the grammar uses,
//   the number class the first of NUMBER, INTEGER, NUM, INT, and the string class the first of
//   STRING, STR, CHAR;
// - a word (a letter or '_', then letters, digits and '_') that equals one of the grammar's other
//   key words in capitals (letters compared without case) is that key word; a word equal to a
//   punctuation text is that punctuation; any other word is the identifier class, and a scan
//   error when the grammar has none;
// - digits are the number class, a quoted string ('...' or "...", on one line) the string class;
// - a terminal's own name in angle brackets (<IDENT>, <BEGIN>, or the symbol name of a
//   punctuation such as <Semi>) is that terminal;
// - anything else is a scan error at its position.
// Positions are 1-based lines and columns, columns counted in bytes. The end of the input is a
// token of its own, named "end of input" in messages.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bramol {

// What a grammar offers the scanner: its punctuation and its key words.
struct TSampleVocabulary {
  // (text, symbol name), in the order of the definitions.
  std::vector<std::pair<std::string, std::string>> Punctuation;
  // Every key word of the grammar (the terminals named by a word), the classes among them.
  std::vector<std::string> KeyWords;
  // The classes chosen from the key words by SetClasses; "" when the grammar has none.
  std::string IdentClass, NumberClass, StringClass;
  // Chooses the three classes from KeyWords.
  void SetClasses();
};

inline constexpr std::string_view EndOfInputText = "end of input";

struct TSampleToken {
  std::string Symbol; // the symbol name as the generated parser knows it; "" at the end of input
  std::string Text;   // as the sample writes it; "" at the end of input
  std::uint32_t Pos = 0, Line = 1, Column = 1;
  bool AtEnd() const { return Symbol.empty(); }
};

struct TSampleScan {
  // The end of input last, when there was no error; else the tokens before the error.
  std::vector<TSampleToken> Tokens;
  bool Failed = false;
  std::string Error; // "LINE:COL: text"
  std::uint32_t Line = 0, Column = 0;
};

// Cuts Text into tokens; at most MaxTokens of them (the rest is an error: the sample is too big).
TSampleScan ScanSample(std::string_view Text, const TSampleVocabulary& Vocabulary,
                       std::size_t MaxTokens = 200000);

} // namespace bramol
