// Singly linked lists: push, removal, detaching the chain and ownership.
#include "core/SList.h"

#include <gtest/gtest.h>

#include <vector>

namespace vm {
namespace {

// Drives a list through pushes, pops, removals and detaching, and reads its order back with Ids,
// which walks Next from a given item. An item may carry a counter that its destructor raises,
// which tells deletion apart from mere unlinking. Items popped, removed or detached are the test's
// to delete or push again.
class Item : public SListItem {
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

std::vector<int> Ids(SListItem* chain) {
  std::vector<int> ids;
  for (SListItem* item = chain; item; item = item->Next()) ids.push_back(static_cast<Item*>(item)->Id());
  return ids;
}

TEST(SList, PushLinksAtTheFrontAndPopTakesTheFirst) {
  int deaths = 0;
  {
    // The inner scope destroys the list while deaths is still alive: one item deleted by hand and
    // two by the list make 3.
    SList list;
    for (int id = 1; id <= 3; ++id) list.Push(new Item(id, &deaths));
    EXPECT_EQ(Ids(list.First()), (std::vector<int>{3, 2, 1}));
    SListItem* top = list.PopFirst();
    EXPECT_EQ(static_cast<Item*>(top)->Id(), 3);
    EXPECT_EQ(top->Next(), nullptr);
    delete top;
    EXPECT_EQ(Ids(list.First()), (std::vector<int>{2, 1}));
  }
  EXPECT_EQ(deaths, 3);
  SList empty;
  EXPECT_EQ(empty.PopFirst(), nullptr);
}

TEST(SList, RemoveAnswersTheItemOnlyWhenItWasInTheList) {
  SList list;
  Item* items[3] = {new Item(1), new Item(2), new Item(3)};
  for (Item* item : items) list.Push(item);
  EXPECT_EQ(list.Remove(items[1]), items[1]);  // middle
  EXPECT_EQ(items[1]->Next(), nullptr);
  EXPECT_EQ(Ids(list.First()), (std::vector<int>{3, 1}));
  EXPECT_EQ(list.Remove(items[1]), nullptr);  // no longer in it
  EXPECT_EQ(list.Remove(items[0]), items[0]);  // last
  EXPECT_EQ(list.Remove(items[2]), items[2]);  // first
  EXPECT_TRUE(list.IsEmpty());
  for (Item* item : items) delete item;
}

TEST(SList, DetachHandsOverTheChainWithoutDeleting) {
  int deaths = 0;
  SList list;
  for (int id = 1; id <= 3; ++id) list.Push(new Item(id, &deaths));
  SListItem* chain = list.Detach();
  EXPECT_TRUE(list.IsEmpty());
  list.DeleteAll();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(Ids(chain), (std::vector<int>{3, 2, 1}));
  SList owner;
  while (chain) {
    // Next is read before Push, which relinks the item into owner; read afterwards, it would no
    // longer lead along the detached chain.
    SListItem* next = chain->Next();
    owner.Push(chain);
    chain = next;
  }
  owner.DeleteAll();
  EXPECT_EQ(deaths, 3);
  EXPECT_TRUE(owner.IsEmpty());
}

}  // namespace
}  // namespace vm
