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

TKeyWordUse::TKeyWordUse(std::string_view text) : Prefix(0), Text(text) {
  for (std::size_t i = 0; i < 8; ++i)
    Prefix = Prefix << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
}

bool SortKeyWordUses(std::vector<TKeyWordUse>& Uses, const std::function<bool()>& Stop) {
  // Equal prefixes of texts of at most eight bytes leave the order to the lengths (the shorter
  // is padded with zeros); longer texts are compared whole: the byte order of CompareKeyWords is
  // the order of string_view.
  bool stopped = false;
  std::uint32_t steps = 0;
  const auto before = [&](const TKeyWordUse& a, const TKeyWordUse& b) {
    if (++steps % 4096 == 0 && !stopped && Stop()) stopped = true;
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    if (a.Text.size() <= 8 && b.Text.size() <= 8) return a.Text.size() < b.Text.size();
    return a.Text < b.Text;
  };
  const auto same = [](const TKeyWordUse& a, const TKeyWordUse& b) {
    return a.Prefix == b.Prefix && a.Text.size() == b.Text.size() &&
           (a.Text.size() <= 8 || a.Text == b.Text);
  };
  std::sort(Uses.begin(), Uses.end(), before);
  Uses.erase(std::unique(Uses.begin(), Uses.end(), same), Uses.end());
  return !stopped;
}

int TKeyWordCollection::Compare(TKey Key1, TKey Key2) const {
  return CompareKeyWords(static_cast<const String80*>(Key1)->view(),
                         static_cast<const String80*>(Key2)->view());
}

TKeyWordCollection::TKey TKeyWordCollection::KeyOf(const platform::TObject* Item) const {
  return &static_cast<const TKeyWordEntry*>(Item)->Text;
}

} // namespace bramol
