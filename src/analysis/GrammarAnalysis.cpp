// The analysis of a built grammar. The rule tree is flattened into choices (the alternatives of
// a rule body or a group's content), sequences (one alternative) and elements (a terminal, a
// rule use, a group), and every set is computed by loops over those arrays.

#include "analysis/GrammarAnalysis.h"

#include "analysis/AnalysisData.h"

#include "model/GenerationState.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <utility>

namespace bramol {

TGrammarAnalysis::TGrammarAnalysis(const TGrammarDocument& Document, const TRuleNode* RuleList)
    : D(std::make_unique<TData>(Document)) {
  // the tree of the generation state holds just the nodes of its rule list
  const std::size_t nodes =
      RuleList == GenState().RuleList ? GenState().Tree.Size() : D->CountNodes(RuleList);
  D->CollectRules(RuleList);
  D->Flatten(nodes);
  D->SymbolByMember = analysis::TNameTable<false>(); // only the numbering of symbols read it
  D->LayOutRuns();
  D->ComputeFirstSets();
  D->MarkEnding();
  D->MarkReachable();
  D->FindConflicts();
}

TGrammarAnalysis::~TGrammarAnalysis() = default;

const std::vector<TRuleFacts>& TGrammarAnalysis::Rules() const {
  return D->Rules;
}

int TGrammarAnalysis::RuleNumber(std::string_view Name) const {
  return D->RuleByName.Find(Name);
}

TSymbolSet TGrammarAnalysis::FirstAt(const TRuleNode* Node, bool* CanBeEmpty) const {
  TSymbolSet out;
  bool empty = false;
  D->Place();
  if (const auto it = D->Places.find(Node); it != D->Places.end()) {
    const TData::TSequence& seq = D->Sequences[static_cast<std::size_t>(it->second.Sequence)];
    TSymbolSet scratch;
    empty = true;
    for (std::size_t i = static_cast<std::size_t>(it->second.Index); i < seq.Elements.size(); ++i) {
      bool nullable = false;
      analysis::Unite(out, D->FirstOf(D->Elements[static_cast<std::size_t>(seq.Elements[i])],
                                      nullable, scratch));
      if (!nullable) {
        empty = false;
        break;
      }
    }
  }
  if (CanBeEmpty) *CanBeEmpty = empty;
  return out;
}

namespace {

// The group element that Opener opens, or null when it opens none.
const TGrammarAnalysis::TData::TElement* GroupOpenedAt(const TGrammarAnalysis::TData& d,
                                                       const TRuleNode* opener) {
  using TData = TGrammarAnalysis::TData;
  d.Place();
  const auto it = d.Places.find(opener);
  if (it == d.Places.end()) return nullptr;
  const TData::TSequence& seq = d.Sequences[static_cast<std::size_t>(it->second.Sequence)];
  if (static_cast<std::size_t>(it->second.Index) >= seq.Elements.size()) return nullptr;
  const TData::TElement& e = d.Elements[static_cast<std::size_t>(
      seq.Elements[static_cast<std::size_t>(it->second.Index)])];
  return e.Node == opener && e.Kind == TData::TKind::Group ? &e : nullptr;
}

} // namespace

TSymbolSet TGrammarAnalysis::LoopSet(const TRuleNode* Opener) const {
  const TData::TElement* group = GroupOpenedAt(*D, Opener);
  if (!group) return {};
  const std::span<const int> first = D->ChoiceFirst(static_cast<std::size_t>(group->Choice));
  return TSymbolSet(first.begin(), first.end());
}

TSymbolSet TGrammarAnalysis::GroupFollow(const TRuleNode* Opener) const {
  const TData::TElement* group = GroupOpenedAt(*D, Opener);
  if (!group) return {};
  D->FollowGroups();
  const auto c = static_cast<std::size_t>(group->Choice);
  return c < D->GroupFollow.size() ? D->GroupFollow[c] : TSymbolSet{};
}

const std::vector<TConflict>& TGrammarAnalysis::Conflicts() const {
  return D->Conflicts;
}

std::size_t TGrammarAnalysis::SymbolCount() const {
  return D->Texts.size();
}

const std::string& TGrammarAnalysis::SymbolText(int Symbol) const {
  return D->Texts[static_cast<std::size_t>(Symbol)];
}

const std::string& TGrammarAnalysis::SymbolMember(int Symbol) const {
  return D->Members[static_cast<std::size_t>(Symbol)];
}

} // namespace bramol
