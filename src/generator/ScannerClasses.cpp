// The token classes of a grammar's scanner (see ScannerClasses.h).

#include "generator/ScannerClasses.h"

#include <algorithm>
#include <initializer_list>

namespace bramol {

namespace {

// The order of Names decides, wherever the words stand in KeyWords; the comparison is exact, so
// "ident" does not match "IDENT".
std::string FirstUsed(const std::vector<std::string>& KeyWords,
                      std::initializer_list<std::string_view> Names) {
  for (const std::string_view name : Names)
    if (std::find(KeyWords.begin(), KeyWords.end(), name) != KeyWords.end())
      return std::string(name);
  // IsClass refuses an empty key word, so this result matches none.
  return {};
}

} // namespace

// With NUM, ID and INTEGER, Number is "INTEGER" and Ident "ID"; NUM then stands for itself.
TScannerClasses ChooseScannerClasses(const std::vector<std::string>& KeyWords) {
  TScannerClasses classes;
  classes.Ident = FirstUsed(KeyWords, {"IDENT", "IDENTIFIER", "ID", "NAME"});
  classes.Number = FirstUsed(KeyWords, {"NUMBER", "INTEGER", "NUM", "INT"});
  classes.String = FirstUsed(KeyWords, {"STRING", "STR", "CHAR"});
  return classes;
}

} // namespace bramol
