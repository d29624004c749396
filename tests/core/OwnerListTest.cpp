// Owner lists: items that know their list, and lists that own or only borrow their items.
#include "core/OwnerList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CountedList.h"
#include "core/RefCounted.h"

namespace vm {
namespace {

class Item : public OwnerListItem {
 public:
  explicit Item(int id, int* deaths = nullptr) : id_(id), deaths_(deaths) {}
  ~Item() override {
    if (deaths_) ++*deaths_;
  }
  int Id() const { return id_; }

 private:
  int id_;
  int* deaths_;
};

// The ids front to back, after checking that the back links, owners and ends agree.
std::vector<int> Ids(const OwnerList& list) {
  std::vector<int> ids;
  OwnerListItem* prev = nullptr;
  for (OwnerListItem* item = list.First(); item; item = item->Next()) {
    EXPECT_EQ(item->Prev(), prev);
    EXPECT_EQ(item->Owner(), &list);
    ids.push_back(static_cast<Item*>(item)->Id());
    prev = item;
  }
  EXPECT_EQ(list.Last(), prev);
  return ids;
}

void ExpectLoose(const OwnerListItem& item) {
  EXPECT_EQ(item.Owner(), nullptr);
  EXPECT_EQ(item.Prev(), nullptr);
  EXPECT_EQ(item.Next(), nullptr);
}

// Three items borrowed by a non-owning list.
class ThreeItems : public ::testing::Test {
 protected:
  ThreeItems() {
    for (Item& item : items_) list_.Append(&item);
  }
  Item items_[3] = {Item(1), Item(2), Item(3)};
  BorrowingList list_;
};

TEST(OwnerList, UnlinkAtEachPositionKeepsEndsAndNeighboursRight) {
  const std::vector<std::vector<int>> remaining = {{2, 3}, {1, 3}, {1, 2}};
  for (int at = 0; at < 3; ++at) {
    BorrowingList list;
    Item items[3] = {Item(1), Item(2), Item(3)};
    for (Item& item : items) list.Append(&item);
    items[at].Unlink();
    EXPECT_EQ(Ids(list), remaining[at]) << "unlinked at " << at;
    ExpectLoose(items[at]);
    items[at].Unlink();  // a second unlink does nothing
    EXPECT_EQ(Ids(list), remaining[at]);
  }
}

TEST_F(ThreeItems, InsertAfterLinksInTheSameListAndAppendsAfterTheLast) {
  Item middle(10), end(30), loose(40), stranger(50);
  items_[0].InsertAfter(&middle);
  items_[2].InsertAfter(&end);
  EXPECT_EQ(Ids(list_), (std::vector<int>{1, 10, 2, 3, 30}));
  EXPECT_EQ(list_.Last(), &end);

  loose.InsertAfter(&stranger);  // loose is in no list: nothing happens
  ExpectLoose(loose);
  ExpectLoose(stranger);
}

TEST_F(ThreeItems, PrependAndPopAtBothEnds) {
  Item front(0);
  list_.Prepend(&front);
  EXPECT_EQ(Ids(list_), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list_.PopFirst(), &front);
  EXPECT_EQ(list_.PopLast(), &items_[2]);
  ExpectLoose(front);
  ExpectLoose(items_[2]);
  EXPECT_EQ(Ids(list_), (std::vector<int>{1, 2}));
  list_.PopFirst();
  list_.PopLast();
  EXPECT_TRUE(list_.IsEmpty());
  EXPECT_EQ(list_.PopFirst(), nullptr);
  EXPECT_EQ(list_.PopLast(), nullptr);
}

TEST_F(ThreeItems, AppendingAnItemOfAnotherListMovesIt) {
  BorrowingList other;
  other.Append(&items_[1]);
  EXPECT_EQ(Ids(list_), (std::vector<int>{1, 3}));
  EXPECT_EQ(Ids(other), (std::vector<int>{2}));
}

TEST(OwnerList, DeletingAnItemUnlinksIt) {
  int deaths = 0;
  OwningList list;
  Item* items[3] = {new Item(1, &deaths), new Item(2, &deaths), new Item(3, &deaths)};
  for (Item* item : items) list.Append(item);
  delete items[1];
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
  delete items[2];
  EXPECT_EQ(Ids(list), (std::vector<int>{1}));
  delete items[0];
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(deaths, 3);
}

TEST(OwnerList, AnOwningListDeletesItsItems) {
  int deaths = 0;
  {
    OwningList list;
    for (int i = 0; i < 4; ++i) list.Append(new Item(i, &deaths));
    list.Clear();
    EXPECT_EQ(deaths, 4);
    EXPECT_TRUE(list.IsEmpty());
    for (int i = 0; i < 3; ++i) list.Append(new Item(i, &deaths));
  }
  EXPECT_EQ(deaths, 7);
}

// An item's own destructor runs with the item out of the list: what it calls (the host, for a
// placement that unplaces) cannot find it there.
TEST(OwnerList, AnOwningListTakesEachItemOutBeforeDeletingIt) {
  struct Going : OwnerListItem {
    explicit Going(std::vector<bool>* listed) : listed_(listed) {}
    ~Going() override { listed_->push_back(Owner() != nullptr); }
    std::vector<bool>* listed_;
  };
  std::vector<bool> listed;
  {
    OwningList list;
    for (int i = 0; i < 2; ++i) list.Append(new Going(&listed));
    list.Clear();
    list.Append(new Going(&listed));
  }
  EXPECT_EQ(listed, std::vector<bool>(3, false));
}

TEST(OwnerList, ABorrowingListLetsGoOfItsItemsWhenDestroyed) {
  int deaths = 0;
  std::vector<std::unique_ptr<Item>> items;
  for (int i = 0; i < 3; ++i) items.push_back(std::make_unique<Item>(i, &deaths));
  {
    BorrowingList list;
    for (auto& item : items) list.Append(item.get());
  }
  EXPECT_EQ(deaths, 0);
  for (auto& item : items) ExpectLoose(*item);
  items.clear();  // their destructors must not touch the freed list
  EXPECT_EQ(deaths, 3);
}

// A counted item that notes its deletion.
class CountedItem : public OwnerListItem, public RefCounted<CountedItem> {
 public:
  explicit CountedItem(int* deaths) : deaths_(deaths) {}

 private:
  friend class RefCounted<CountedItem>;
  ~CountedItem() override { ++*deaths_; }
  int* deaths_;
};

TEST(CountedList, HoldsOneUseOfEachItemAndGivesItBack) {
  int deaths = 0;
  CountedRef<CountedItem> keptElsewhere = MakeCounted<CountedItem>(&deaths);
  {
    CountedList<CountedItem> list;
    list.Add(MakeCounted<CountedItem>(&deaths));
    list.Add(keptElsewhere);
    list.AddFront(MakeCounted<CountedItem>(&deaths));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(keptElsewhere->UseCount(), 2u);
    EXPECT_TRUE(list.Holds(keptElsewhere.Get()));
    list.Drop(list.FirstItem());
    EXPECT_EQ(deaths, 1);
    list.MoveToFront(keptElsewhere.Get());
    EXPECT_EQ(list.FirstItem(), keptElsewhere.Get());
  }
  // The list's end gave back its uses: the item held elsewhere lives on, out of any list.
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(keptElsewhere->UseCount(), 1u);
  EXPECT_EQ(keptElsewhere->Owner(), nullptr);
}

}  // namespace
}  // namespace vm
