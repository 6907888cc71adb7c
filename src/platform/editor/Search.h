#pragma once
// Finding text in an editor's buffer.

#include <cstdint>
#include <string_view>

#include "platform/editor/EditBuffer.h"

namespace platform {

constexpr std::uint32_t NotFound = 0xFFFFFFFF;

// Code page 437 letters in upper case (ASCII and the accented letters that have both forms).
char UpCase437(char c);
// Letters, digits, '_' and the accented letters of code page 437.
bool IsWordChar437(char c);

// The first position at or after from where pattern occurs, or NotFound. opts: efCaseSensitive,
// efWholeWordsOnly (the match has no word character right before or after it). An empty
// pattern is never found.
std::uint32_t FindText(const TEditBuffer& buffer, std::uint32_t from, std::string_view pattern,
                       std::uint16_t opts);

} // namespace platform
