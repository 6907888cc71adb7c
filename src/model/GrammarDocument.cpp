#include "model/GrammarDocument.h"

#include <vector>

namespace bramol {

TLineColumn LineColumnOf(const TGrammarDocument& Doc, TSourcePos Pos) {
  TLineColumn at{1, 1};
  const std::uint32_t end = std::min(Pos, Doc.BufLen());
  for (std::uint32_t p = 0; p < end; ++p) {
    const char c = Doc.BufChar(p);
    if (c == '\n') {
      ++at.Line;
      at.Column = 1;
    } else if (c != '\r') {
      ++at.Column;
    }
  }
  return at;
}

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
  // The walk keeps the Alt links still to visit on a stack of its own, so a long rule body
  // or a deep nesting of groups costs no call depth.
  std::vector<TRuleNode*> pending;
  for (TRuleNode* node = First;;) {
    for (; node; node = node->Next) {
      if (IsKeyWordNode(*node)) AddKeyWord(Document, node->Name);
      if (node->Alt) pending.push_back(node->Alt);
    }
    if (pending.empty()) break;
    node = pending.back();
    pending.pop_back();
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
