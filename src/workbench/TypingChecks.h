#pragma once
// The checks while typing: a grammar window's text read and checked, as Generate reads and
// checks it but without writing anything, once the typing has paused (TypingCheckPause). The
// error of the reader, or the warnings of the grammar checks, are found at their symbols: the
// window draws those in the warning colour, the status line shows the message of the one under
// the cursor, and the frame's indicator the count.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/GrammarDocument.h"

namespace bramol {

// The pause in typing, in milliseconds, after which a grammar window's text is checked.
inline constexpr std::int64_t TypingCheckPause = 500;
// Texts larger than this (256 KiB) are only checked by Generate: reading them would hold up
// the typing (a whole generation of 256 KiB, the writing included, takes about 60 ms).
inline constexpr std::uint32_t TypingCheckMaxText = 256u << 10;

struct TTypingFinding {
  std::uint32_t Pos = 0, End = 0; // the symbol's bytes [Pos, End)
  std::string Text;
  bool Error = false;
};

// The findings in the text of Document, in text order; those without a place are left out.
// The generation state (the rule tree, the current grammar, the error) and Document's tables
// stay as they were. GiveWay is asked now and then while the text is read and checked (every
// few thousand steps): when it says true (the user typed on), the check is abandoned and the
// result is empty (nullopt).
std::optional<std::vector<TTypingFinding>> CheckWhileTyping(const TGrammarDocument& Document,
                                                            std::function<bool()> GiveWay = {});

} // namespace bramol
