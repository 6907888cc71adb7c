#pragma once
// The rule tree: one node per rule and per symbol occurrence in a rule body, linked by Next
// and Alt. All nodes of one tree belong to a TRuleTree and are released together.

#include "model/ShortString.h"

#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>

namespace bramol {

// Offset of a symbol in the grammar text; NoSourcePos where a node has none (the root).
using TSourcePos = std::uint32_t;
inline constexpr TSourcePos NoSourcePos = UINT32_MAX;

struct TRuleNode {
  String80 Name;
  TRuleNode* Next = nullptr;
  TRuleNode* Alt = nullptr;
  std::uint8_t IsTerminal = 0;
  std::uint8_t IsMeta = 0;
  std::uint8_t Written = 0;
  std::uint8_t Expanded = 0;
  std::uint8_t IsRule = 0;
  TSourcePos SourcePos = NoSourcePos; // where the symbol of this node stands in the grammar text
};

// Owns the nodes of one tree. Nodes never move once made, so links stay valid until Clear.
class TRuleTree {
public:
  TRuleNode* NewNode();
  void Clear();
  std::size_t Size() const { return Nodes.size(); }

private:
  std::deque<TRuleNode> Nodes;
};

// NewRootNode: a node named "Root" whose Alt is First, every other field zero; made in Tree.
TRuleNode* NewRootNode(TRuleTree& Tree, TRuleNode* First);

// The rule nodes of a list by name, so that FindRule costs no walk of the whole list.
class TRuleIndex {
public:
  // Indexes the rule list starting at First (along Alt); the first rule of a name wins.
  void Build(TRuleNode* First);
  void Clear() { ByName.clear(); }
  TRuleNode* Find(std::string_view Text) const;

private:
  std::unordered_map<std::string_view, TRuleNode*> ByName;
};

} // namespace bramol
