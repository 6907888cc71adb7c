#pragma once
// Checks of a built grammar, run between the reader and the writer. They never change what is
// written: they tell the user where the grammar gives Pascal that will not compile, or a parser
// that cannot parse what the grammar says.

#include "model/GrammarDocument.h"
#include "model/RuleTree.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bramol {

// One finding: where it stands in the grammar text (NoSourcePos for the file itself, as for
// the program name) and what it is, with its reason. Note, when not empty, is said right after
// it at the same place: the example of an LL(1) conflict ("example: A \xFA B").
struct TGrammarWarning {
  TGrammarWarning() = default;
  TGrammarWarning(TSourcePos pos, std::string text, std::string note = {})
      : Pos(pos), Text(std::move(text)), Note(std::move(note)) {}

  TSourcePos Pos = NoSourcePos;
  std::string Text;
  std::string Note;
};

// What the checks need to know of the output beside the grammar.
struct TCheckedOutput {
  std::string_view ProgramName; // the program or unit name, as the writer gets it
  bool Unit = false;            // a unit: the start rule's body is a procedure of its own
};

// CheckGrammar: the warnings of the grammar whose rules begin at RuleList and whose tables are
// Document's, in text order (those without a position first). They poll StopPolled as they go:
// when the generation is to stop they end at once, with no warnings (GenError tells of it).
std::vector<TGrammarWarning> CheckGrammar(const TGrammarDocument& Document,
                                          const TRuleNode* RuleList, const TCheckedOutput& Output);

} // namespace bramol
