#include "model/RuleTree.h"

#include <algorithm>

namespace bramol {

namespace {
// Nodes per block: the first blocks are small so that a small grammar costs little.
constexpr std::size_t FirstNodeBlock = 64;
constexpr std::size_t LargestNodeBlock = 4096;
constexpr std::size_t TextBlockSize = 16384;
constexpr std::size_t NameCapacity = 80;
} // namespace

TRuleNode* TRuleTree::NewNode(std::string_view Name) {
  const TNodeName name = Intern(Name);
  if (BlockUsed == BlockSize) {
    // Each block as large as all before it, up to LargestNodeBlock.
    const std::size_t size =
        NodeBlocks.empty() ? FirstNodeBlock : std::min(Count, LargestNodeBlock);
    NodeBlocks.reserve(NodeBlocks.size() + 1);
    NodeBlocks.push_back(std::make_unique<TRuleNode[]>(size));
    BlockSize = size;
    BlockUsed = 0;
  }
  TRuleNode* node = NodeBlocks.back().get() + BlockUsed++;
  ++Count;
  node->Name = name;
  return node;
}

// Gives the memory back without making anything new, so that it cannot fail.
void TRuleTree::Clear() {
  std::vector<std::unique_ptr<TRuleNode[]>>().swap(NodeBlocks);
  std::vector<std::unique_ptr<char[]>>().swap(TextBlocks);
  Names = {};
  Count = BlockSize = BlockUsed = TextFree = 0;
  TextNext = nullptr;
}

TNodeName TRuleTree::Intern(std::string_view Text) {
  Text = Text.substr(0, std::min(Text.size(), NameCapacity));
  if (Text.empty()) return TNodeName();
  auto it = Names.find(Text);
  if (it != Names.end()) return TNodeName(it->second);
  const std::size_t need = Text.size() + 1;
  if (TextFree < need) {
    TextBlocks.reserve(TextBlocks.size() + 1);
    TextBlocks.push_back(std::make_unique_for_overwrite<char[]>(TextBlockSize));
    TextNext = TextBlocks.back().get();
    TextFree = TextBlockSize;
  }
  char* counted = TextNext;
  counted[0] = static_cast<char>(Text.size());
  std::copy(Text.begin(), Text.end(), counted + 1);
  Names.emplace(std::string_view(counted + 1, Text.size()), counted);
  TextNext += need;
  TextFree -= need;
  return TNodeName(counted);
}

TRuleNode* NewRootNode(TRuleTree& Tree, TRuleNode* First) {
  TRuleNode* root = Tree.NewNode("Root");
  root->Alt = First;
  return root;
}

void TRuleIndex::Build(TRuleNode* First) {
  ByName.clear();
  for (TRuleNode* rule = First; rule; rule = rule->Alt) ByName.try_emplace(rule->Name.view(), rule);
}

TRuleNode* TRuleIndex::Find(std::string_view Text) const {
  auto it = ByName.find(Text);
  return it == ByName.end() ? nullptr : it->second;
}

} // namespace bramol
