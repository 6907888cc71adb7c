// Messages shown whole and harmless: control characters in caret notation, everything else as
// it is.

#include "model/GenerationState.h"

#include <gtest/gtest.h>

#include <string>

namespace bramol {
namespace {

TEST(VisibleText, ControlCharactersInCaretNotation) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(">\0< is not a metasymbol", 23), ">^@< is not a metasymbol"},
      {"a\x1b[2Jb", "a^[[2Jb"},
      {"\x01\x07\t\n\r\x1a\x1f", "^A^G^I^J^M^Z^_"},
      {"\x7f", "^?"},
      {std::string("\0\0", 2), "^@^@"},
      // printable bytes stay, code page 437 letters and UTF-8 alike
      {"Symbol too long", "Symbol too long"},
      {"^@ ~ \x82\x90\xff", "^@ ~ \x82\x90\xff"},
      {"\xe6\x96\x87\xc3\x89", "\xe6\x96\x87\xc3\x89"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(VisibleText(text), shown);
}

} // namespace
} // namespace bramol
