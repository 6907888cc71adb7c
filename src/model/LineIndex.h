#pragma once
// Line and column of positions in a grammar's text. The index finds where the lines begin as far
// as the positions asked for reach, each part of the text once; a look-up then costs a binary
// search and the part of one line before it, so a text with many messages is read once, not once
// per message, whatever their order, and a single look-up reads no further than its position.

#include "model/RuleTree.h"

#include <cstdint>
#include <vector>

namespace bramol {

class TGrammarDocument;

// Line and column (from 1) of a position in a document's text; a CR LF pair ends a line.
struct TLineColumn {
  std::uint32_t Line = 0;
  std::uint32_t Column = 0;
};

class TLineIndex {
public:
  // The document is read through its BufChar at the look-ups: it must outlive the index and keep
  // its text while the index is used.
  explicit TLineIndex(const TGrammarDocument& doc) : Doc(doc) {}
  // The line (one more than the LFs before Pos) and the column (one more than the characters
  // after the last of them, CRs left out). A position past the end is taken as the end.
  TLineColumn At(TSourcePos Pos);

private:
  const TGrammarDocument& Doc;
  std::vector<std::uint32_t> LineStarts{0}; // 0, then the position after each LF found so far
  std::uint32_t Indexed = 0;                // the text before this position has been read
};

// One look-up, without keeping the index.
TLineColumn LineColumnOf(const TGrammarDocument& Doc, TSourcePos Pos);

} // namespace bramol
