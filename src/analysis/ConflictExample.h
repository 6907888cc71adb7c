#pragma once
// Examples of LL(1) conflicts: the fewest tokens that lead from the start rule to the place of a
// conflict, and the symbol both ways can take there, for a note under the conflict's warning.

#include "analysis/Shortest.h"
#include "model/RuleTree.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bramol {

// The work one example may take: the steps of its searches and the tokens it shows. Past it,
// the conflict gets no example (a grammar of a few hundred thousand places, or a prefix of
// that many tokens).
inline constexpr std::size_t MaxExampleWork = std::size_t{1} << 18;

// The note of an example: "example: " and the tokens, each shown as the warnings show
// terminals, then the point where both ways can go on (the middle dot of code page 437) and
// the symbol. Symbol is shown already.
std::string ExampleNote(const std::vector<const TRuleNode*>& Prefix, std::string_view Symbol);

// The text of the warning for a rule that never ends (one of TShortest::NeverEnding).
std::string NeverEndsText(const TRuleNode& Rule);

// The examples of a grammar's conflicts. A search costs up to MaxExampleWork steps, and a
// grammar can have thousands of conflicts of which only the first warnings are shown: the
// checks ask for an example where they find a conflict, and take it once they know which
// warnings they keep. A request is known by its warning's place and text.
class TConflictExamples {
public:
  explicit TConflictExamples(const TRuleNode* ruleList) : RuleList(ruleList) {}

  // The shortest sentences of the grammar, laid out on the first question that needs them: a
  // grammar whose rules all end and that has no conflict never pays for them.
  const TShortest& Shortest() const;

  // Two alternatives of one choice that both begin with Symbol (shown): the example leads to
  // the place before the choice, that is before FirstHead, the first element of its first
  // alternative.
  void AskForChoice(TSourcePos Pos, const std::string& Text, const TRuleNode* FirstHead,
                    std::string Symbol);

  // An optional or repeated group that Symbol (shown) can begin and follow: the example leads
  // to the place before the group (Opener) where Symbol can also come next past it. IsSymbol
  // tells the names of the terminals that are Symbol; it is kept until the note is made.
  void AskForGroup(TSourcePos Pos, const std::string& Text, const TRuleNode* Opener,
                   std::string Symbol, TSymbolTest IsSymbol);

  // The note of the warning at Pos with Text: empty when none was asked for, or when no
  // example is found within MaxExampleWork.
  std::string NoteFor(TSourcePos Pos, const std::string& Text) const;

private:
  struct TRequest {
    const TRuleNode* Node = nullptr;
    std::string Symbol;
    TSymbolTest IsSymbol; // empty for a choice
  };
  static std::string Key(TSourcePos Pos, const std::string& Text);

  const TRuleNode* RuleList;
  mutable std::unique_ptr<TShortest> Grammar;
  std::unordered_map<std::string, TRequest> Requests;
};

} // namespace bramol
