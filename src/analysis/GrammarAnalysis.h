#pragma once
// The analysis of a built grammar, made once from its rule tree: its terminals numbered as the
// symbols of the generated parser, and for every rule, alternative and group whether it can be
// empty and what it can begin with; for rules and groups what can follow them; the LL(1)
// conflicts. Everything is computed in loops over arrays, so a grammar of any depth is analysed.
//
// Sets of symbols are sorted arrays of symbol numbers. The order in which the writer finds the
// first terminals of a sequence (the order its output lists them in) is TOrderedFirst's, of
// analysis/OrderedFirst.h, which collects them lazily on the writer's walk.

#include "analysis/OrderedFirst.h"
#include "model/GrammarDocument.h"
#include "model/RuleTree.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bramol {

// Symbol numbers, sorted, each once.
using TSymbolSet = std::vector<int>;

// What the analysis knows of one rule.
struct TRuleFacts {
  const TRuleNode* Node = nullptr; // the rule's node (the first definition of its name)
  bool Reachable = false;          // the start rule reaches it (the start rule itself is)
  bool CanBeEmpty = false;         // it can derive no symbol
  TSymbolSet First;                // the symbols it can begin with
  TSymbolSet Follow;               // the symbols that can follow it (reachable rules only)
  bool Ends = false;               // it derives a finite sentence (of known rules only)
};

struct TConflict {
  enum class TKind {
    SameFirst,        // two alternatives of one choice begin with the same symbols
    EmptyAlternative, // an alternative of a rule body can be empty
    GroupFollow,      // the first symbols of an optional or repeated group can follow it
  };
  TKind Kind = TKind::SameFirst;
  int Rule = -1;                         // the rule it stands in (a number of Rules())
  const TRuleNode* Node = nullptr;       // the later alternative's head; the group's opener
  const TRuleNode* Other = nullptr;      // SameFirst: the head of the earlier alternative
  const TRuleNode* ChoiceHead = nullptr; // SameFirst: the head of the choice's first alternative
  TSymbolSet Shared;                     // the symbols both sides can begin with (empty: none)
  bool CaseStatement = false;            // SameFirst: the choice has more than two alternatives
  bool Repeated = false;                 // GroupFollow: a repeated group
};

class TGrammarAnalysis {
public:
  // Analyses the rules that begin at RuleList (along Alt), whose punctuation symbols are those
  // of Document's table. Polls StopPolled as it goes; throws TGenerationStopped when the
  // generation is to stop.
  TGrammarAnalysis(const TGrammarDocument& Document, const TRuleNode* RuleList);
  ~TGrammarAnalysis();
  TGrammarAnalysis(const TGrammarAnalysis&) = delete;
  TGrammarAnalysis& operator=(const TGrammarAnalysis&) = delete;

  // Every rule in text order, the start rule first; a name defined twice counts once.
  const std::vector<TRuleFacts>& Rules() const;
  // The number of the rule of that name in Rules(), or -1.
  int RuleNumber(std::string_view Name) const;
  bool CanBeEmpty(int Rule) const { return Rules()[static_cast<std::size_t>(Rule)].CanBeEmpty; }
  const TSymbolSet& First(int Rule) const { return Rules()[static_cast<std::size_t>(Rule)].First; }
  const TSymbolSet& Follow(int Rule) const {
    return Rules()[static_cast<std::size_t>(Rule)].Follow;
  }

  // The first set of the sequence from Node to the end of its alternative (a group's ends at
  // its closer), and whether all of it can be empty. Node is a symbol, group opener or closer
  // of a rule body; for any other node the set is empty and CanBeEmpty false.
  TSymbolSet FirstAt(const TRuleNode* Node, bool* CanBeEmpty = nullptr) const;
  // A group's content (every alternative): its first set, the set a repeated group loops on.
  // Empty for a node that opens no group.
  TSymbolSet LoopSet(const TRuleNode* Opener) const;
  // What can follow a group once it is left: the symbols after its closer, through what can be
  // empty and past the end of its rule (a conflict where it meets LoopSet). Empty for a node
  // that opens no group, and for the groups of rules the start rule does not reach.
  TSymbolSet GroupFollow(const TRuleNode* Opener) const;

  // The LL(1) conflicts of the rules the start rule reaches, in the order the checks report
  // them: per choice as the rules are walked, the groups' after them. A group whose first
  // symbols follow it only through the same group nested in itself (an ELSE that belongs to
  // the nearest IF) is no conflict.
  const std::vector<TConflict>& Conflicts() const;

  // The symbols: the number of them, each one's text as the user wrote it (key words bare,
  // the others quoted) and its member of the generated TSymbol ("SymbPlus"; "?x" for a
  // punctuation without definition).
  std::size_t SymbolCount() const;
  const std::string& SymbolText(int Symbol) const;
  const std::string& SymbolMember(int Symbol) const;

  // The flattened grammar, for the grammar checks (analysis/AnalysisData.h).
  struct TData;
  const TData& Data() const { return *D; }

private:
  std::unique_ptr<TData> D;
};

} // namespace bramol
