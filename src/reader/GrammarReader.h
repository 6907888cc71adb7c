#pragma once
// The grammar reader: a scanner that cuts the text of a grammar into symbols, and a
// recursive-descent parser that builds the rule tree and the punctuation table from them.

#include "model/GrammarDocument.h"
#include "model/RuleTree.h"
#include "model/ShortString.h"

#include <cstdint>

namespace bramol {

struct TGrammarReader {
  const TGrammarDocument* Document = nullptr;
  std::uint32_t Length = 0; // the text's BufLen, read once per build
  std::uint32_t Pos = 0;
  String80 Text;
  std::uint8_t IsMeta = 0;
  std::uint8_t IsTerminal = 0;
  TRuleNode* LastRule = nullptr;
  // Where the current symbol began, for error positions and the nodes made from it.
  TSourcePos SymbolPos = 0;
  // Set when the last NextSymbol delivered nothing new: the text had ended, or its last
  // character was delivered once more.
  bool NoNewSymbol = false;
};

// NextSymbol: skips blanks and comments and reads one symbol into the reader's state.
void NextSymbol(TGrammarReader& R);

// BuildGrammar: reads the whole text of Document into RuleList and Document's PunctTable.
void BuildGrammar(TGrammarDocument& Document);

} // namespace bramol
