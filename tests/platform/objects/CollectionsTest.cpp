/*
 * Exercises an owning collection and its sorted variant with items that count how many of them are
 * alive. The tests fill a collection through Item, read its order back through Values, and compare
 * the live count after ownership moves or ends. The fixture checks the count once more after a
 * test body has ended and its locals are destroyed, so a leaked item shows up there. The counter
 * is shared by the tests in the process, so each test has to leave nothing alive.
 */
#include "platform/objects/Collections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

using namespace platform;

namespace {

// Counts live instances so that ownership faults show up as a wrong count.
struct TItem : TObject {
  explicit TItem(int v, std::string t = {}) : Value(v), Text(std::move(t)) { ++Live; }
  ~TItem() override { --Live; }
  int Value;
  std::string Text;
  static inline int Live = 0;
};

std::unique_ptr<TObject> Item(int v, std::string t = {}) {
  return std::make_unique<TItem>(v, std::move(t));
}

std::vector<int> Values(const TCollection& c) {
  std::vector<int> v;
  c.ForEach([&](TObject* o) { v.push_back(static_cast<TItem*>(o)->Value); });
  return v;
}

struct TByValue : TSortedCollection {
  int Compare(TKey a, TKey b) const override {
    // No KeyOf is overridden here, so a key is read as a whole item: searching by value needs a
    // probe TItem, not a bare number.
    int x = static_cast<const TItem*>(a)->Value, y = static_cast<const TItem*>(b)->Value;
    return x < y ? -1 : x > y ? 1 : 0;
  }
};

// Keyed by a C string, as a table of words would be.
struct TByText : TSortedCollection {
  TKey KeyOf(const TObject* item) const override {
    // The key points into the item's own string, so Text must not change while the item is in the
    // collection; that could break the sort order or leave the pointer dangling.
    return static_cast<const TItem*>(item)->Text.c_str();
  }
  int Compare(TKey a, TKey b) const override {
    return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
  }
};

class Collections : public ::testing::Test {
protected:
  void TearDown() override { EXPECT_EQ(TItem::Live, 0) << "leaked or double-freed items"; }
};

} // namespace

TEST_F(Collections, InsertAtInsertAtAndIndexOf) {
  TCollection c(10, 5);
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.Insert(Item(1)), 0);
  EXPECT_EQ(c.Insert(Item(3)), 1);
  c.AtInsert(1, Item(2));
  c.AtInsert(0, Item(0));
  c.AtInsert(4, Item(4));
  EXPECT_EQ(Values(c), (std::vector<int>{0, 1, 2, 3, 4}));
  TObject* two = c.At(2);
  EXPECT_EQ(c.AtAs<TItem>(2)->Value, 2);
  EXPECT_EQ(c.IndexOf(two), 2);
  TItem stranger(9);
  EXPECT_EQ(c.IndexOf(&stranger), -1);
  // The stranger lives on the stack, so handing it back in an owning pointer would end in deleting
  // it. Null is the answer for an item that isn't held.
  EXPECT_EQ(c.Delete(&stranger), nullptr);
  c.AtPut(2, Item(20));
  EXPECT_EQ(Values(c), (std::vector<int>{0, 1, 20, 3, 4}));
}

TEST_F(Collections, DeleteGivesOwnershipBackFreeFrees) {
  TCollection c;
  for (int i = 0; i < 5; ++i) c.Insert(Item(i));
  std::unique_ptr<TObject> kept = c.AtDelete(1);
  EXPECT_EQ(static_cast<TItem*>(kept.get())->Value, 1);
  EXPECT_EQ(TItem::Live, 5);
  c.AtFree(0);
  // Items 1 to 4 are left: 1 belongs to kept, and 2, 3 and 4 to the collection, so index 1 is now
  // item 3.
  EXPECT_EQ(TItem::Live, 4);
  c.Free(c.At(1));
  EXPECT_EQ(Values(c), (std::vector<int>{2, 4}));
  auto all = c.DeleteAll();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(all.size(), 2u);
  // DeleteAll only moves ownership: kept holds one item and all holds two, so three stay alive.
  EXPECT_EQ(TItem::Live, 3);
  c.Insert(Item(7));
  c.FreeAll();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(TItem::Live, 3);
}

TEST_F(Collections, BadIndexIsAClearErrorAndChangesNothing) {
  TCollection c;
  c.Insert(Item(1));
  EXPECT_THROW(c.At(1), TCollectionError);
  EXPECT_THROW(c.At(-1), TCollectionError);
  EXPECT_THROW(c.AtDelete(5), TCollectionError);
  EXPECT_THROW(c.AtInsert(3, Item(2)), TCollectionError); // the refused item is freed
  try {
    c.At(7);
  } catch (const TCollectionError& e) {
    EXPECT_NE(std::string(e.what()).find("7"), std::string::npos);
  }
  EXPECT_EQ(Values(c), std::vector<int>{1});
}

TEST_F(Collections, FirstThatLastThat) {
  TCollection c;
  // Count is read before the insert, so each text is the item's own index: the two eights carry
  // "1" and "3".
  for (int i : {5, 8, 2, 8, 1}) c.Insert(Item(i, std::to_string(c.Count())));
  auto isEight = [](TObject* o) { return static_cast<TItem*>(o)->Value == 8; };
  EXPECT_EQ(static_cast<TItem*>(c.FirstThat(isEight))->Text, "1");
  EXPECT_EQ(static_cast<TItem*>(c.LastThat(isEight))->Text, "3");
  EXPECT_EQ(c.FirstThat([](TObject*) { return false; }), nullptr);
}

TEST_F(Collections, ManyItemsAcrossBlocksKeepTheirOrder) {
  // Enough items to span several storage blocks, inserted at the front, middle and end.
  TCollection c;
  std::vector<int> model;
  std::mt19937 rng(7);
  for (int i = 0; i < 5000; ++i) {
    int at = static_cast<int>(rng() % (model.size() + 1));
    model.insert(model.begin() + at, i);
    c.AtInsert(at, Item(i));
  }
  for (int i = 0; i < 2000; ++i) {
    int at = static_cast<int>(rng() % model.size());
    model.erase(model.begin() + at);
    c.AtFree(at);
  }
  ASSERT_EQ(c.Count(), static_cast<int>(model.size()));
  EXPECT_EQ(Values(c), model);
  for (int i = 0; i < c.Count(); i += 97) EXPECT_EQ(c.AtAs<TItem>(i)->Value, model[i]);
  EXPECT_EQ(c.IndexOf(c.At(c.Count() - 1)), c.Count() - 1);
}

TEST_F(Collections, SortedInsertRefusesDuplicatesUnlessAllowed) {
  TByValue s;
  for (int v : {5, 1, 9, 5, 3}) s.Insert(Item(v));
  EXPECT_EQ(Values(s), (std::vector<int>{1, 3, 5, 9}));
  EXPECT_EQ(TItem::Live, 4); // the refused duplicate is freed

  TByText d;
  d.Duplicates = true;
  d.Insert(Item(1, "b"));
  d.Insert(Item(2, "a"));
  d.Insert(Item(3, "b"));
  d.Insert(Item(4, "b"));
  EXPECT_EQ(Values(d), (std::vector<int>{2, 1, 3, 4})); // equal keys in insertion order
}

TEST_F(Collections, SearchFindsFirstEqualOrInsertionPlace) {
  TByText s;
  s.Duplicates = true;
  for (const char* w : {"begin", "end", "if", "if", "then"}) s.Insert(Item(0, w));
  struct Case {
    const char* key;
    bool found;
    int index;
  } cases[] = {{"begin", true, 0}, {"if", true, 2}, {"then", true, 4},
               {"a", false, 0},    {"f", false, 2}, {"zz", false, 5}};
  for (const Case& k : cases) {
    int index = -1;
    EXPECT_EQ(s.Search(k.key, index), k.found) << k.key;
    // The index is checked on a miss too: "f" sorts after "end" at 1 and before "if" at 2, so it
    // gives 2, and "zz" gives 5, the count.
    EXPECT_EQ(index, k.index) << k.key;
  }
  EXPECT_EQ(s.IndexOfKey("end"), 1);
  EXPECT_EQ(s.IndexOfKey("do"), -1);
  TByText empty;
  // Starts at a wrong value to show that Search writes the index even for an empty collection.
  int index = 3;
  EXPECT_FALSE(empty.Search("x", index));
  EXPECT_EQ(index, 0);
}

TEST_F(Collections, LargeSortedCollectionInRandomOrder) {
  TByValue s;
  std::vector<int> keys(100000);
  for (int i = 0; i < 100000; ++i) keys[i] = i * 2;
  std::shuffle(keys.begin(), keys.end(), std::mt19937(1));
  for (int k : keys) s.Insert(Item(k));
  ASSERT_EQ(s.Count(), 100000);
  for (int i = 0; i < s.Count(); i += 1013) EXPECT_EQ(s.AtAs<TItem>(i)->Value, 2 * i);
  TItem probe(777);
  int index;
  EXPECT_FALSE(s.Search(&probe, index));
  // The keys are 0, 2, 4 and so on, so 777 falls between 776 at index 388 and 778 at index 389,
  // which is where it would be inserted.
  EXPECT_EQ(index, 389);
}
