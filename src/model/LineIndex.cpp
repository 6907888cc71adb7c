#include "model/LineIndex.h"

#include "model/GrammarDocument.h"

#include <algorithm>

namespace bramol {

TLineColumn TLineIndex::At(TSourcePos Pos) {
  const std::uint32_t end = std::min(Pos, Doc.BufLen());
  for (; Indexed < end; ++Indexed)
    if (Doc.BufChar(Indexed) == '\n') LineStarts.push_back(Indexed + 1);
  // The last line that begins at or before the position; lines found for a later position
  // may follow it.
  const auto line = std::upper_bound(LineStarts.begin(), LineStarts.end(), end) - 1;
  TLineColumn at{static_cast<std::uint32_t>(line - LineStarts.begin()) + 1, 1};
  for (std::uint32_t p = *line; p < end; ++p)
    if (Doc.BufChar(p) != '\r') ++at.Column;
  return at;
}

TLineColumn LineColumnOf(const TGrammarDocument& Doc, TSourcePos Pos) {
  return TLineIndex(Doc).At(Pos);
}

} // namespace bramol
