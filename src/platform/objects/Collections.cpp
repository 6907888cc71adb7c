/*
 * Stores owned objects in a list of blocks and finds an index by binary search over the blocks'
 * first indexes. Insertion and removal change one block, split it when it grows too large or drop
 * it when it becomes empty, and then renumber the blocks behind it. The sorted collection adds no
 * storage: it searches through At and Compare and hands the place it found to AtInsert. No block
 * is ever left empty, and the lookup depends on that.
 */
#include "platform/objects/Collections.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {
constexpr std::size_t kBlockMax = 512;
} // namespace

TCollection::TCollection(int, int) {}

TCollection::~TCollection() = default;

// The limit is exclusive. AtInsert passes count_ + 1, so that an index equal to the count appends.
void TCollection::CheckIndex(int index, int limit, const char* what) const {
  if (index < 0 || index >= limit)
    throw TCollectionError(std::string("collection index out of range in ") + what + ": " +
                           std::to_string(index) + " (count " + std::to_string(count_) + ")");
}

std::size_t TCollection::BlockOf(int index, std::size_t& offset) const {
  // Last block whose first index is <= index.
  auto it = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                             [](int i, const Block& b) { return i < b.first; });
  // The first block starts at 0 and index is not negative, so the search never stops at the
  // beginning and the subtraction cannot wrap. With blocks starting at 0, 512 and 1024, index 700
  // gives block 1, offset 188.
  std::size_t b = static_cast<std::size_t>(it - blocks_.begin()) - 1;
  offset = static_cast<std::size_t>(index - blocks_[b].first);
  return b;
}

// The blocks before fromBlock must already be numbered correctly, as counting goes on from the
// last of them. A fromBlock equal to the number of blocks changes nothing.
void TCollection::Renumber(std::size_t fromBlock) {
  int first = fromBlock == 0 ? 0
                             : blocks_[fromBlock - 1].first +
                                   static_cast<int>(blocks_[fromBlock - 1].items.size());
  for (std::size_t b = fromBlock; b < blocks_.size(); ++b) {
    blocks_[b].first = first;
    first += static_cast<int>(blocks_[b].items.size());
  }
}

TObject* TCollection::At(int index) const {
  CheckIndex(index, count_, "At");
  std::size_t off;
  std::size_t b = BlockOf(index, off);
  return blocks_[b].items[off].get();
}

// No order is checked here, so in a sorted collection the new item must belong at this very place.
void TCollection::AtPut(int index, std::unique_ptr<TObject> item) {
  CheckIndex(index, count_, "AtPut");
  std::size_t off;
  std::size_t b = BlockOf(index, off);
  blocks_[b].items[off] = std::move(item);
}

void TCollection::AtInsert(int index, std::unique_ptr<TObject> item) {
  CheckIndex(index, count_ + 1, "AtInsert");
  std::size_t b, off;
  if (blocks_.empty()) {
    blocks_.emplace_back();
    b = 0;
    off = 0;
  } else if (index == count_) {
    // An append has no item at its index for BlockOf to find, so it goes to the end of the last
    // block.
    b = blocks_.size() - 1;
    off = blocks_[b].items.size();
  } else {
    b = BlockOf(index, off);
  }
  auto& items = blocks_[b].items;
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(off), std::move(item));
  ++count_;
  // A block splits at 1025 items: 512 stay and 513 move to a new block behind it. Half-full blocks
  // leave room, so the next insertion does not split again.
  if (items.size() > 2 * kBlockMax) {
    Block tail;
    tail.items.assign(std::make_move_iterator(items.begin() + kBlockMax),
                      std::make_move_iterator(items.end()));
    // Drops the null pointers that the move left behind.
    items.resize(kBlockMax);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
  }
  // Block b keeps its first index; those behind it shift by one, and a new tail gets its number
  // here.
  Renumber(b + 1);
}

std::unique_ptr<TObject> TCollection::AtDelete(int index) {
  CheckIndex(index, count_, "AtDelete");
  std::size_t off;
  std::size_t b = BlockOf(index, off);
  auto& items = blocks_[b].items;
  std::unique_ptr<TObject> item = std::move(items[off]);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(off));
  --count_;
  // An empty block would share its first index with the next one and break BlockOf. After the
  // erase, the following block sits at b and must itself be renumbered.
  if (items.empty()) {
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    Renumber(b);
  } else {
    Renumber(b + 1);
  }
  return item;
}

void TCollection::AtFree(int index) {
  // The item is destroyed only after it has left the collection, so its destructor finds the count
  // and blocks consistent.
  AtDelete(index).reset();
}

int TCollection::Insert(std::unique_ptr<TObject> item) {
  int index = count_;
  AtInsert(index, std::move(item));
  return index;
}

// Compares addresses, not contents, and goes through the items one by one.
int TCollection::IndexOf(const TObject* item) const {
  for (const Block& b : blocks_)
    for (std::size_t i = 0; i < b.items.size(); ++i)
      if (b.items[i].get() == item) return b.first + static_cast<int>(i);
  return -1;
}

std::unique_ptr<TObject> TCollection::Delete(const TObject* item) {
  int index = IndexOf(item);
  if (index < 0) return nullptr;
  return AtDelete(index);
}

void TCollection::Free(const TObject* item) {
  Delete(item).reset();
}

void TCollection::ForEach(const std::function<void(TObject*)>& action) const {
  // Indexed on purpose: the action may look at the collection (but not change its size).
  for (const Block& b : blocks_)
    for (const auto& item : b.items) action(item.get());
}

TObject* TCollection::FirstThat(const std::function<bool(TObject*)>& test) const {
  for (const Block& b : blocks_)
    for (const auto& item : b.items)
      if (test(item.get())) return item.get();
  return nullptr;
}

TObject* TCollection::LastThat(const std::function<bool(TObject*)>& test) const {
  for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b)
    for (auto item = b->items.rbegin(); item != b->items.rend(); ++item)
      if (test(item->get())) return item->get();
  return nullptr;
}

void TCollection::FreeAll() {
  // Items are freed from the last to the first; the collection is already empty meanwhile.
  std::vector<Block> old;
  old.swap(blocks_);
  count_ = 0;
  // Items are popped singly because a vector does not promise the order in which it destroys its
  // elements.
  for (auto b = old.rbegin(); b != old.rend(); ++b)
    while (!b->items.empty()) b->items.pop_back();
}

std::vector<std::unique_ptr<TObject>> TCollection::DeleteAll() {
  std::vector<std::unique_ptr<TObject>> all;
  all.reserve(static_cast<std::size_t>(count_));
  for (Block& b : blocks_)
    for (auto& item : b.items) all.push_back(std::move(item));
  blocks_.clear();
  count_ = 0;
  return all;
}

bool TSortedCollection::Search(TKey key, int& index) const {
  int lo = 0, hi = Count(); // the first index whose key is >= key
  bool found = false;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    int c = Compare(KeyOf(At(mid)), key);
    if (c < 0) {
      lo = mid + 1;
    } else {
      // An equal key does not end the search, since an earlier one may exist. For key 5 in 3, 5,
      // 5, 8 it meets index 2, then 1, and ends at 1. For key 6 it ends at 3, the place to insert,
      // with found false.
      if (c == 0) found = true;
      hi = mid;
    }
  }
  index = lo;
  return found;
}

int TSortedCollection::IndexOfKey(TKey key) const {
  int index;
  return Search(key, index) ? index : -1;
}

int TSortedCollection::Insert(std::unique_ptr<TObject> item) {
  if (!item) throw TCollectionError("null item inserted into a sorted collection");
  // The key may point into the item, which stays alive in item until AtInsert takes it.
  TKey key = KeyOf(item.get());
  int index;
  if (Search(key, index)) {
    if (!Duplicates) return -1; // item freed here
    // After the last equal key.
    int lo = index, hi = Count();
    // Starts at the first equal key and looks for the first greater one. Adding 5 to 3, 5, 5, 8
    // starts at 1 and ends at 3, just before the 8.
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (Compare(KeyOf(At(mid)), key) <= 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    index = lo;
  }
  AtInsert(index, std::move(item));
  return index;
}

} // namespace platform
