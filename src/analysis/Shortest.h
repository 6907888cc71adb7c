#pragma once
// Shortest sentences of a grammar: for every rule the fewest tokens it can stand for, and the
// fewest tokens that lead from the start rule to a place in a rule body. Everything is worked
// out in loops over arrays (a Dijkstra-like settling of the rules, searches with queues), so no
// grammar, however deep, exhausts the stack.

#include "model/RuleTree.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bramol {

// The length of a rule that derives no finite sentence. Lengths past it are cut to it less one:
// a sentence can be far longer than anything a grammar text holds.
inline constexpr std::uint64_t NoSentence = UINT64_MAX;

// Tells whether a terminal's name is the symbol looked for.
using TSymbolTest = std::function<bool(std::string_view Name)>;

class TShortest {
public:
  // The grammar whose rule list begins at RuleList (a root node in front of it is passed
  // over); of two rules of one name the first is the one used, as the writer does.
  explicit TShortest(const TRuleNode* RuleList);

  // The rules, first definitions only, in text order; the first is the start rule.
  const std::vector<const TRuleNode*>& Rules() const { return RuleNodes; }

  // The number of tokens of the shortest sentence of Rule (a rule node of Rules), NoSentence
  // for a rule that derives none.
  std::uint64_t Length(const TRuleNode* Rule) const;

  // The terminals of the shortest sentence of Rule, appended to Out; false (Out unchanged)
  // when it has none or more than MaxTokens.
  bool Sentence(const TRuleNode* Rule, std::size_t MaxTokens,
                std::vector<const TRuleNode*>& Out) const;

  // The terminals of the shortest sentence that leads from the start rule to the place before
  // Node (an element of a rule body, or a rule node for the start of its body), appended to
  // Out. False (Out unchanged) when no sentence leads there, or when the way there is more than
  // MaxWork steps long (a token or a place on the way is a step). The shortest ways to all the
  // places are worked out once, by the first call, for all the later ones.
  bool Prefix(const TRuleNode* Node, std::size_t MaxWork, std::vector<const TRuleNode*>& Out) const;

  // The same for the place before a group (its opener), among the sentences after which a
  // symbol that IsSymbol tells (named Symbol, for the examples after the first of it) can come
  // next when the group is passed over: from what follows
  // the group in its rule, or, where the rest of the rule can be empty, from what follows the
  // rule where it was used. The search for that context takes at most MaxWork steps too (a
  // place or a state looked at is a step).
  bool PrefixPastGroup(const TRuleNode* Opener, std::string_view Symbol,
                       const TSymbolTest& IsSymbol, std::size_t MaxWork,
                       std::vector<const TRuleNode*>& Out) const;

  // The rules that derive no finite sentence because every sentence of them holds themselves
  // again: those on a cycle of uses among such rules, in text order. A rule that ends nowhere
  // only because it uses one of them is not among them.
  std::vector<const TRuleNode*> NeverEnding() const;

private:
  enum class TKind : std::uint8_t { Rule, Terminal, Use, Open, Close, End };
  struct TPoint {
    const TRuleNode* Node = nullptr;
    int After = -1;   // the place after this element
    int Other = -1;   // Open: its closer; Close: its opener; Use: its rule's start
    int Rule = -1;    // the rule this place belongs to (Use: see UseRule)
    int UseRule = -1; // Use: the rule used, -1 when none has the name
    TKind Kind = TKind::Terminal;
    bool Repeated = false;
  };
  struct TAlternative {
    int Rule = -1;
    int Head = -1;
    int Waiting = 0; // uses of rules whose length is not settled yet
    std::uint64_t Sum = 0;
    bool Possible = true;
  };

  int PointOf(const TRuleNode* Node);
  int FindPoint(const TRuleNode* Node) const; // -1 for a node of no place
  std::span<const int> HeadsOf(int Point) const {
    const auto p = static_cast<std::size_t>(Point);
    return std::span<const int>(HeadList).subspan(HeadStart[p], HeadStart[p + 1] - HeadStart[p]);
  }
  void Index(const TRuleNode* RuleList);
  void SettleLengths();
  std::uint64_t Cost(const TPoint& P) const; // tokens of stepping over an element
  // The places a place leads to with no token read: (place, tokens) pairs through Visit.
  template <class Fn> void Steps(int Point, Fn&& Visit) const;
  bool Search(int Target, int Past, const std::vector<char>* Next, std::size_t MaxWork,
              std::vector<const TRuleNode*>& Out) const;
  bool Expand(int Rule, std::size_t& Budget, std::vector<const TRuleNode*>& Out) const;
  bool Emit(const std::vector<int>& Path, std::size_t Budget,
            std::vector<const TRuleNode*>& Out) const;
  void Prepare() const;
  void SearchAll() const;

  std::vector<const TRuleNode*> RuleNodes;
  std::unordered_map<std::string_view, int> RuleByName;
  // the places of the nodes: the nodes of the tree sorted by address, and the place of each
  std::vector<const TRuleNode*> Nodes;
  std::vector<int> PointAt;
  std::vector<TPoint> Points;
  std::vector<int> RuleStart; // the place of each rule's node
  std::vector<int> RuleEnd;   // the place after each rule's body
  // Rule and Open places: their alternatives' first places, a run per place in one array
  std::vector<std::size_t> HeadStart;
  std::vector<int> HeadList;
  std::vector<TAlternative> Alternatives; // of the rule bodies, the groups left out
  std::vector<std::uint64_t> Lengths;     // of each rule
  std::vector<int> Chosen;                // each rule's shortest alternative, -1 for none
  std::vector<std::vector<int>> UsesOf;   // each rule's Use places
  // made when first needed: the places from which the rest of their rule can be empty, and the
  // steps that read nothing and stay in a rule, reversed
  mutable bool Prepared = false;
  mutable std::vector<char> EmptyRest;
  mutable std::vector<std::vector<int>> Back;
  // the shortest way to each place from the start (its distance, the place before it on it)
  mutable std::vector<std::uint64_t> PlainDist;
  mutable std::vector<int> PlainFrom;
  mutable std::unordered_map<std::string, std::vector<int>> TerminalsOf; // by symbol
  std::unordered_map<std::string_view, std::vector<int>> TerminalsByName;
  // the searches' distances and ways back, every entry NoSentence and -1 between searches
  mutable std::vector<std::uint64_t> Dist;
  mutable std::vector<int> From;
};

} // namespace bramol
