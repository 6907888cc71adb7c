#pragma once
// Which of a grammar's key words stand for a class of tokens rather than for themselves, by the
// convention that every scanner of a sample follows: the identifier class is the first of IDENT,
// IDENTIFIER, ID, NAME that the grammar uses, the number class the first of NUMBER, INTEGER, NUM,
// INT, and the string class the first of STRING, STR, CHAR.

#include <string>
#include <string_view>
#include <vector>

namespace bramol {

struct TScannerClasses {
  // "" where the grammar has no such terminal.
  std::string Ident, Number, String;
  bool IsClass(std::string_view KeyWord) const {
    return !KeyWord.empty() && (KeyWord == Ident || KeyWord == Number || KeyWord == String);
  }
};

// The classes among KeyWords (the grammar's terminals named by a word, as it writes them).
TScannerClasses ChooseScannerClasses(const std::vector<std::string>& KeyWords);

} // namespace bramol
