#include "model/GrammarDocument.h"

#include "model/GenerationState.h"

#include <vector>

namespace bramol {

namespace {
bool IsKeyWordNode(const TRuleNode& node) {
  const unsigned char first = node.Name.First();
  return node.IsTerminal && first >= 'A' && first <= 'Z';
}

void EnsureKeyWordTable(TGrammarDocument& Document) {
  if (!Document.KeyWordTable) Document.KeyWordTable = std::make_shared<TKeyWordCollection>(100, 10);
}
} // namespace

void CollectKeyWords(TGrammarDocument& Document, TRuleNode* First) {
  EnsureKeyWordTable(Document);
  TKeyWordCollection& table = *Document.KeyWordTable;
  // The walk keeps the Alt links still to visit on a stack of its own, so a long rule body
  // or a deep nesting of groups costs no call depth.
  std::vector<TRuleNode*> pending;
  std::vector<TKeyWordUse> words; // the names in the tree, 24 bytes a use
  for (TRuleNode* node = First;;) {
    for (; node; node = node->Next) {
      if (StopWalk()) return; // a generation asked to stop (see GenerationState.h)
      if (IsKeyWordNode(*node)) words.push_back(TKeyWordUse(node->Name.view()));
      if (node->Alt) pending.push_back(node->Alt);
    }
    if (pending.empty()) break;
    node = pending.back();
    pending.pop_back();
  }
  if (table.Count() != 0) {
    for (const TKeyWordUse& word : words) AddKeyWord(Document, word.Text);
    return;
  }
  // Into an empty table each key word goes once, in order, at the end.
  if (!SortKeyWordUses(words, [] { return StopWalk(); })) return;
  for (const TKeyWordUse& word : words) {
    if (StopWalk()) return;
    table.AtInsert(table.Count(), std::make_unique<TKeyWordEntry>(word.Text));
  }
}

void AddKeyWord(TGrammarDocument& Document, std::string_view Text) {
  EnsureKeyWordTable(Document);
  const String80 key(Text);
  int index = 0;
  if (Document.KeyWordTable->Search(&key, index)) return;
  Document.KeyWordTable->AtInsert(index, std::make_unique<TKeyWordEntry>(key.view()));
}

} // namespace bramol
