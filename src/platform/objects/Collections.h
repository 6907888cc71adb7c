#pragma once
// Collections of heap objects: an owning, indexed collection and a sorted one with binary search.
//
// A collection owns its items: they are freed when they are removed with AtFree/Free/FreeAll, or
// when the collection itself is destroyed. AtDelete/Delete/DeleteAll hand the ownership back to
// the caller instead. At(i) returns a plain (non-owning) pointer.
//
// Storage is a list of blocks of at most a few hundred items, with the index of each block's first
// item kept beside it. At(i) is a binary search over the blocks, inserting at any place moves at
// most one block plus the block index, so building a sorted collection of 100,000 items one by one
// in random order costs O(n * sqrt(n)) small moves at worst, not O(n^2).

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

class TObject {
public:
  virtual ~TObject() = default;
};

// Thrown on an index outside 0..Count()-1 (or 0..Count() for AtInsert).
class TCollectionError : public std::out_of_range {
public:
  using std::out_of_range::out_of_range;
};

class TCollection : public TObject {
public:
  // Limit and Delta are the classic growth hints; they are accepted and have no visible effect.
  explicit TCollection(int aLimit = 0, int aDelta = 0);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  int Count() const { return count_; }

  TObject* At(int index) const;
  template <class T> T* AtAs(int index) const { return static_cast<T*>(At(index)); }
  void AtPut(int index, std::unique_ptr<TObject> item); // replaces (and frees) the old item
  void AtInsert(int index, std::unique_ptr<TObject> item);
  std::unique_ptr<TObject> AtDelete(int index); // removes, gives the item back
  void AtFree(int index);                       // removes and frees

  // Appends; returns the index where the item went. Sorted collections insert in order and may
  // refuse an item (then the result is -1 and the item is freed).
  virtual int Insert(std::unique_ptr<TObject> item);

  int IndexOf(const TObject* item) const;               // -1 when absent
  std::unique_ptr<TObject> Delete(const TObject* item); // null when absent
  void Free(const TObject* item);

  void ForEach(const std::function<void(TObject*)>& action) const;
  TObject* FirstThat(const std::function<bool(TObject*)>& test) const;
  TObject* LastThat(const std::function<bool(TObject*)>& test) const;

  void FreeAll();
  std::vector<std::unique_ptr<TObject>> DeleteAll();

private:
  struct Block {
    int first = 0; // index of the first item of this block in the whole collection
    std::vector<std::unique_ptr<TObject>> items;
  };
  // Block holding the item at index (index < count_), and its position inside that block.
  std::size_t BlockOf(int index, std::size_t& offset) const;
  void Renumber(std::size_t fromBlock);
  void CheckIndex(int index, int limit, const char* what) const;

  std::vector<Block> blocks_;
  int count_ = 0;
};

// Items kept in the order of Compare(KeyOf(a), KeyOf(b)). Keys are whatever KeyOf returns;
// by default the item itself.
class TSortedCollection : public TCollection {
public:
  using TKey = const void*;
  explicit TSortedCollection(int aLimit = 0, int aDelta = 0) : TCollection(aLimit, aDelta) {}

  // Negative, zero or positive as Key1 sorts before, with or after Key2.
  virtual int Compare(TKey key1, TKey key2) const = 0;
  virtual TKey KeyOf(const TObject* item) const { return item; }

  // Binary search: true when an item with an equal key exists; index is then the first such item,
  // otherwise the place where the key would be inserted.
  bool Search(TKey key, int& index) const;
  // Finds an item by its key through Search (unlike TCollection::IndexOf, O(log n)).
  int IndexOfKey(TKey key) const;

  // Inserts at the sorted place. With Duplicates false an item whose key is already present is
  // refused: the result is -1 and the item is freed. With Duplicates true it goes after the equal
  // ones, so equal keys keep their order of insertion.
  int Insert(std::unique_ptr<TObject> item) override;

  bool Duplicates = false;
};

} // namespace platform
