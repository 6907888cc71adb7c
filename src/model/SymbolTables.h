#pragma once
// The two tables of a grammar: its punctuation definitions, in text order, and the key words
// its rules use, once each, sorted byte-wise.

#include "model/RuleTree.h"
#include "model/ShortString.h"
#include "platform/objects/Collections.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace bramol {

struct TPunctEntry : platform::TObject {
  TPunctEntry(std::string_view punct, std::string_view name) : Punct(punct), Name(name) {}
  String255 Punct;
  String80 Name;
  TSourcePos SourcePos = NoSourcePos; // where the definition begins in the grammar text
};

struct TKeyWordEntry : platform::TObject {
  explicit TKeyWordEntry(std::string_view text) : Text(text) {}
  String80 Text;
};

// Typed access to a collection of one kind of entry.
template <class Entry, class Base> class TEntryCollection : public Base {
public:
  using Base::Base;
  Entry* At(int Index) const { return static_cast<Entry*>(Base::At(Index)); }
  template <class Fn> void ForEach(Fn&& Action) const {
    Base::ForEach([&](platform::TObject* item) { Action(*static_cast<Entry*>(item)); });
  }
  template <class Pred> Entry* FirstThat(Pred&& Test) const {
    return static_cast<Entry*>(
        Base::FirstThat([&](platform::TObject* item) { return Test(*static_cast<Entry*>(item)); }));
  }
};

// The punctuation table: entries appended in the order of their definitions.
using TPunctTable = TEntryCollection<TPunctEntry, platform::TCollection>;

// Compare: byte by byte by code page 437 value, a prefix before the longer text.
int CompareKeyWords(std::string_view A, std::string_view B);

// A key word met in the tree, with its first eight bytes as a number that sorts as the text does
// (a shorter text padded with zeros), so that most comparisons of a sort need no look at the text.
struct TKeyWordUse {
  explicit TKeyWordUse(std::string_view text);
  std::uint64_t Prefix;
  std::string_view Text;
};

// SortKeyWordUses: Uses in the order of CompareKeyWords, each text once. Stop is asked now and
// then during the sort; when it answers true the sort ends early, and the result is false.
bool SortKeyWordUses(std::vector<TKeyWordUse>& Uses, const std::function<bool()>& Stop);

// The key word table: sorted by CompareKeyWords, no key twice. A key is a const String80*.
class TKeyWordCollection : public TEntryCollection<TKeyWordEntry, platform::TSortedCollection> {
public:
  TKeyWordCollection(int Limit, int Delta) : TEntryCollection(Limit, Delta) { Duplicates = false; }
  int Compare(TKey Key1, TKey Key2) const override;
  TKey KeyOf(const platform::TObject* Item) const override;
};

} // namespace bramol
