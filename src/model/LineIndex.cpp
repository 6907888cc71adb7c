#include "model/LineIndex.h"

#include "model/GrammarDocument.h"

#include <algorithm>

namespace bramol {

TLineIndex::TLineIndex(const TGrammarDocument& Doc) : Doc(Doc) {
  LineStarts.push_back(0);
  const std::uint32_t len = Doc.BufLen();
  for (std::uint32_t p = 0; p < len; ++p)
    if (Doc.BufChar(p) == '\n') LineStarts.push_back(p + 1);
}

TLineColumn TLineIndex::At(TSourcePos Pos) const {
  const std::uint32_t end = std::min(Pos, Doc.BufLen());
  // The last line that begins at or before the position.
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
