#pragma once
// Synthetic grammars of a given size, for the benchmarks and for the tests of big grammars: rules
// in a binary tree of uses (so the procedures nest only as deep as the tree), each with its own key
// words, groups of both kinds, punctuation and alternatives.

#include <cstddef>
#include <string>

namespace bramol::bench {

inline std::string Letters(std::size_t n) {
  std::string s;
  do {
    s += static_cast<char>('a' + n % 26);
    n /= 26;
  } while (n);
  return s;
}

inline std::string SyntheticGrammar(std::size_t bytes) {
  static const char* const Punct[][2] = {{"+", "Plus"},    {"-", "Minus"},  {"*", "Times"},
                                         {"/", "Slash"},   {"(", "LParen"}, {")", "RParen"},
                                         {";", "Semi"},    {",", "Comma"},  {":=", "Becomes"},
                                         {"<=", "LessEq"}, {"<", "Less"},   {"=", "Equal"}};
  std::string text = "@ synthetic grammar @\n";
  for (const auto& p : Punct) text += "'" + std::string(p[0]) + "' = " + p[1] + ".\n";
  // Rule k uses rules 2k+1 and 2k+2; the number of rules follows from the size.
  const std::size_t perRule = 110;
  const std::size_t rules = bytes > text.size() + perRule ? (bytes - text.size()) / perRule : 1;
  for (std::size_t k = 0; k < rules && text.size() < bytes; ++k) {
    const std::string me = "r" + Letters(k);
    const std::string kw = "K" + Letters(k);
    const std::string left = 2 * k + 1 < rules ? "r" + Letters(2 * k + 1) : "'+'";
    const std::string right = 2 * k + 2 < rules ? "r" + Letters(2 * k + 2) : "'-'";
    text += me + " = " + kw + "A " + left + " { ';' " + right + " } [ " + kw + "B ] ELSE\n    | " +
            kw + "C '(' " + left + " ')' | '<=' [ ',' " + kw + "D | ':=' ] .\n";
  }
  return text;
}

} // namespace bramol::bench
