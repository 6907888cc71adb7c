#pragma once
// Byte strings with a fixed capacity. Assigning or appending past the capacity drops the
// characters beyond it, so every length limit of the grammar texts holds by construction.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bramol {

template <std::size_t N> class ShortString {
  static_assert(N > 0 && N <= 255, "a short string holds at most 255 characters");

public:
  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }
  ShortString(const char* text) { Assign(text); }

  void Assign(std::string_view text) {
    Len = static_cast<std::uint8_t>(std::min(text.size(), N));
    std::copy_n(text.data(), Len, Chars.data());
  }
  ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  ShortString& operator=(const char* text) {
    Assign(text);
    return *this;
  }
  ShortString& operator=(const std::string& text) {
    Assign(text);
    return *this;
  }
  ShortString& operator+=(std::string_view text) {
    const std::size_t room = N - Len;
    const std::size_t take = std::min(room, text.size());
    std::copy_n(text.data(), take, Chars.data() + Len);
    Len = static_cast<std::uint8_t>(Len + take);
    return *this;
  }
  ShortString& operator+=(char c) { return *this += std::string_view(&c, 1); }

  std::size_t size() const { return Len; }
  bool empty() const { return Len == 0; }
  static constexpr std::size_t capacity() { return N; }
  char operator[](std::size_t i) const { return Chars[i]; }
  // The first character, or 0 for an empty string (a length-prefixed string reads its byte 1).
  unsigned char First() const { return Len ? static_cast<unsigned char>(Chars[0]) : 0; }
  std::string_view view() const { return {Chars.data(), Len}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }

  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortString& a, const char* b) {
    return a.view() == std::string_view(b);
  }

private:
  std::uint8_t Len = 0;
  std::array<char, N> Chars{};
};

using String80 = ShortString<80>;
using String255 = ShortString<255>;

} // namespace bramol
