#include "model/RuleTree.h"

#include <algorithm>

namespace bramol {

namespace {
// Nodes per block: the first blocks are small so that a small grammar costs little.
constexpr std::size_t FirstNodeBlock = 64;
constexpr std::size_t LargestNodeBlock = 1024; // 40 KB: under the size malloc maps afresh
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
  std::vector<const char*>().swap(Slots);
  Count = BlockSize = BlockUsed = TextFree = SlotsUsed = 0;
  TextNext = nullptr;
}

namespace {
// FNV-1a: names are short, and a tree looks one up per node.
std::size_t NameHash(std::string_view Text) {
  std::uint32_t h = 2166136261u;
  for (char c : Text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

std::string_view CountedView(const char* Counted) {
  return {Counted + 1, static_cast<unsigned char>(Counted[0])};
}
} // namespace

TNodeName TRuleTree::Intern(std::string_view Text) {
  Text = Text.substr(0, std::min(Text.size(), NameCapacity));
  if (Text.empty()) return TNodeName();
  const std::size_t hash = NameHash(Text);
  if (!Slots.empty()) {
    for (std::size_t i = hash & (Slots.size() - 1); Slots[i]; i = (i + 1) & (Slots.size() - 1))
      if (CountedView(Slots[i]) == Text) return TNodeName(Slots[i]);
  }
  // A new text: room first, so that a failure leaves the pool as it was.
  if (2 * (SlotsUsed + 1) > Slots.size()) {
    std::vector<const char*> grown(Slots.empty() ? 256 : 2 * Slots.size(), nullptr);
    for (const char* counted : Slots) {
      if (!counted) continue;
      std::size_t i = NameHash(CountedView(counted)) & (grown.size() - 1);
      while (grown[i]) i = (i + 1) & (grown.size() - 1);
      grown[i] = counted;
    }
    Slots.swap(grown);
  }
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
  TextNext += need;
  TextFree -= need;
  std::size_t i = hash & (Slots.size() - 1);
  while (Slots[i]) i = (i + 1) & (Slots.size() - 1);
  Slots[i] = counted;
  ++SlotsUsed;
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
