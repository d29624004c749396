// Lists of loaded resources found by external identifier, and the bounded list's eviction.
#include "sgml/model/EntityResource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgml/resources/ExtId.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// A resource whose "unused" answer the test sets; it notes its deletion by name.
class Resource : public EntityResource {
 public:
  // Both pointers may be null: no identifier makes a resource that only a null key finds, and no
  // vector means the deletion is not noted. A vector that is given must outlive the resource.
  Resource(ExtId* entity, std::string name, std::vector<std::string>* deleted)
      : EntityResource(entity), name_(std::move(name)), deleted_(deleted) {}
  ~Resource() override {
    if (deleted_) deleted_->push_back(name_);
  }
  bool IsUnused() override { return unused_; }

  const std::string& Name() const { return name_; }
  // Public so that a test can switch a resource between in use and idle while the list holds it.
  bool unused_ = true;

 private:
  std::string name_;
  std::vector<std::string>* deleted_;
};

// Reads the list from front to back. The cast requires that the list holds nothing but Resource
// objects.
std::vector<std::string> Names(const EntityResourceList& list) {
  std::vector<std::string> names;
  for (EntityResource* item = list.FirstResource(); item; item = item->NextResource()) {
    names.push_back(static_cast<Resource*>(item)->Name());
  }
  return names;
}

class CreatingList : public EntityResourceList {
 public:
  int created = 0;

 protected:
  // FindOrCreate comes here only when no item matches the key. The counter is raised first, so the
  // first one made is "new1", and it also shows whether a look-up created something it should have
  // found.
  CountedRef<EntityResource> Create(ExtId* key) override {
    return MakeCounted<Resource>(key, "new" + std::to_string(++created), nullptr);
  }
};

TEST(EntityResourceListTest, FindOrCreatePutsItemsAtTheFront) {
  test::TestContext context;
  CountedRef<ExtId> a = ExtId::Make(nullptr, nullptr, nullptr, "a.sgm", "-//A//EN");
  CountedRef<ExtId> b = ExtId::Make(nullptr, nullptr, nullptr, "b.sgm", nullptr);
  CountedRef<ExtId> sameAsB = ExtId::Make(nullptr, nullptr, nullptr, "B.SGM", nullptr);
  CountedRef<ExtId> c = ExtId::Make(nullptr, nullptr, nullptr, "c.sgm", nullptr);
  CreatingList list;
  list.Add(MakeCounted<Resource>(a.Get(), "a", nullptr));
  list.Add(MakeCounted<Resource>(nullptr, "none", nullptr));
  list.Add(MakeCounted<Resource>(b.Get(), "b", nullptr));
  EXPECT_EQ(static_cast<Resource*>(list.Find(nullptr))->Name(), "none");
  // The key is another object that differs in case, so items are matched by equality of
  // identifiers and not by address.
  EXPECT_EQ(static_cast<Resource*>(list.Find(sameAsB.Get()))->Name(), "b");
  EXPECT_EQ(list.Find(c.Get()), nullptr);
  EXPECT_EQ(static_cast<Resource*>(list.FindOrCreate(sameAsB.Get()))->Name(), "b");
  // Add had put the items at the end, as a, none, b. FindOrCreate moved b to the front, while the
  // plain Find calls before it left the order alone.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "a", "none"}));
  EXPECT_EQ(static_cast<Resource*>(list.FindOrCreate(c.Get()))->Name(), "new1");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"new1", "b", "a", "none"}));
  EXPECT_EQ(list.created, 1);
  // Each resource holds a use of its identifier.
  EXPECT_EQ(c->UseCount(), 2u);
}

TEST(BoundedListTest, EvictsUnusedEntriesFromTheBack) {
  // Declared before the list, so that it still exists when the list goes and the remaining
  // resources note their deletion.
  std::vector<std::string> deleted;
  std::vector<Resource*> items;
  BoundedList list(5);
  for (int i = 1; i <= 6; ++i) {
    CountedRef<Resource> item =
        MakeCounted<Resource>(nullptr, std::string("r").append(std::to_string(i)), &deleted);
    // Set before the insertion, because Insert itself may evict and would otherwise find idle
    // entries.
    item->unused_ = false;
    // The plain pointer is taken before the move empties the reference. It holds no use, so it is
    // good only while the list keeps the resource.
    items.push_back(item.Get());
    list.Insert(std::move(item));
  }
  // All six are in use: none may go, although the maximum is five.
  EXPECT_EQ(list.Count(), 6);
  EXPECT_TRUE(deleted.empty());
  for (Resource* item : items) item->unused_ = true;
  // The seventh entry brings the count to seven, and eviction goes on until five are left, so two
  // leave in one call, oldest first.
  list.Insert(MakeCounted<Resource>(nullptr, "r7", &deleted));
  EXPECT_EQ(deleted, (std::vector<std::string>{"r1", "r2"}));
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"r7", "r6", "r5", "r4", "r3"}));
  // An entry in use is passed over: the next unused one from the back goes.
  items[2]->unused_ = false;
  list.Append(MakeCounted<Resource>(nullptr, "r8", &deleted));
  EXPECT_EQ(deleted, (std::vector<std::string>{"r1", "r2", "r4"}));
  // Appending also puts the new entry at the front. With six entries one has to go: r3 is in use,
  // so r4 is deleted.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"r8", "r7", "r6", "r5", "r3"}));
}

}  // namespace
}  // namespace vm
