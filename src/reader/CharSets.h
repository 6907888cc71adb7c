#pragma once
// The character sets of the grammar notation, over code page 437 bytes.

#include <array>
#include <cstdint>
#include <initializer_list>

namespace bramol {

class TCharSet {
public:
  struct Range {
    std::uint8_t From, To;
  };
  constexpr TCharSet(std::initializer_list<Range> ranges) {
    for (Range r : ranges)
      for (int c = r.From; c <= r.To; ++c) Members[static_cast<std::size_t>(c)] = true;
  }
  constexpr bool Contains(unsigned char c) const { return Members[c]; }
  constexpr bool Contains(char c) const { return Members[static_cast<unsigned char>(c)]; }

private:
  std::array<bool, 256> Members{};
};

// Skipped between symbols; '@' opens a comment.
inline constexpr TCharSet BlankChars{{9, 9}, {13, 13}, {32, 32}, {64, 64}};
// May continue an identifier.
inline constexpr TCharSet IdentChars{{'A', 'Z'}, {'_', '_'}, {'a', 'z'}, {130, 151}};
// A symbol whose text begins with one of these is a punctuation symbol.
inline constexpr TCharSet PunctChars{{32, 64}, {91, 94}, {123, 126}};
// May begin an identifier.
inline constexpr TCharSet LetterChars{{'A', 'Z'}, {'a', 'z'}, {130, 151}};
// Begin an identifier that names a rule (a nonterminal).
inline constexpr TCharSet NonterminalInitials{{'a', 'z'}, {130, 151}};

} // namespace bramol
