#pragma once
// The rule tree: one node per rule and per symbol occurrence in a rule body, linked by Next
// and Alt. All nodes of one tree belong to a TRuleTree and are released together, with the
// texts of their names, each kept once per distinct text.

#include "model/ShortString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bramol {

// Offset of a symbol in the grammar text; NoSourcePos where a node has none (the root).
using TSourcePos = std::uint32_t;
inline constexpr TSourcePos NoSourcePos = UINT32_MAX;

// The name of a node: a pointer to a length byte followed by the characters, owned by the
// tree's name pool (or a static empty text). At most 80 characters, like a String80.
class TNodeName {
public:
  TNodeName() = default;

  std::size_t size() const { return static_cast<unsigned char>(Text[0]); }
  bool empty() const { return Text[0] == 0; }
  // The first character, or 0 for an empty name.
  unsigned char First() const { return empty() ? 0 : static_cast<unsigned char>(Text[1]); }
  char operator[](std::size_t i) const { return Text[1 + i]; }
  std::string_view view() const { return {Text + 1, size()}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }
  operator String80() const { return String80(view()); }

  friend bool operator==(const TNodeName& a, const TNodeName& b) { return a.view() == b.view(); }
  friend bool operator==(const TNodeName& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const TNodeName& a, const char* b) {
    return a.view() == std::string_view(b);
  }
  friend bool operator==(const TNodeName& a, const String80& b) { return a.view() == b.view(); }

private:
  friend class TRuleTree;
  explicit TNodeName(const char* Counted) : Text(Counted) {}
  const char* Text = "";
};

struct TRuleNode {
  TNodeName Name; // set when the tree makes the node
  TRuleNode* Next = nullptr;
  TRuleNode* Alt = nullptr;
  TSourcePos SourcePos = NoSourcePos; // where the symbol of this node stands in the grammar text
  std::uint8_t IsTerminal = 0;
  std::uint8_t IsMeta = 0;
  std::uint8_t Written = 0;
  std::uint8_t Expanded = 0;
  std::uint8_t IsRule = 0;
};

static_assert(sizeof(TRuleNode) <= 40, "a rule node stays small: a large grammar has many");

// Owns the nodes of one tree and the texts of their names. Nodes are made in blocks and never
// move once made, so links stay valid until Clear.
class TRuleTree {
public:
  TRuleTree() = default;
  TRuleTree(const TRuleTree&) = delete;
  TRuleTree& operator=(const TRuleTree&) = delete;
  TRuleTree(TRuleTree&&) = default;
  TRuleTree& operator=(TRuleTree&&) = default;

  // A node named Name (its first 80 characters), every other field zero.
  TRuleNode* NewNode(std::string_view Name = {});
  void Clear();
  std::size_t Size() const { return Count; }

private:
  TNodeName Intern(std::string_view Text);

  std::vector<std::unique_ptr<TRuleNode[]>> NodeBlocks;
  std::size_t Count = 0;     // nodes made
  std::size_t BlockSize = 0; // nodes in the last block
  std::size_t BlockUsed = 0; // nodes made in the last block
  std::vector<std::unique_ptr<char[]>> TextBlocks;
  std::size_t TextFree = 0;       // bytes still free in the last text block
  char* TextNext = nullptr;       // the first free byte of the last text block
  std::vector<const char*> Slots; // the counted texts by hash, open addressing; a power of 2
  std::size_t SlotsUsed = 0;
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
