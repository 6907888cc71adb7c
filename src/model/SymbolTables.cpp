#include "model/SymbolTables.h"

#include <algorithm>

namespace bramol {

int CompareKeyWords(std::string_view A, std::string_view B) {
  const std::size_t n = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(A[i]);
    const auto b = static_cast<unsigned char>(B[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

int TKeyWordCollection::Compare(TKey Key1, TKey Key2) const {
  return CompareKeyWords(static_cast<const String80*>(Key1)->view(),
                         static_cast<const String80*>(Key2)->view());
}

TKeyWordCollection::TKey TKeyWordCollection::KeyOf(const platform::TObject* Item) const {
  return &static_cast<const TKeyWordEntry*>(Item)->Text;
}

} // namespace bramol
