// Doubly linked node lists: linking, removal, whole-list moves and ownership.
#include "core/NodeList.h"

#include <gtest/gtest.h>

#include <vector>

namespace vm {
namespace {

// Test nodes carry an id, to check order, and a pointer to a shared counter that their destructor
// raises, to check who deletes them. A list deletes the nodes it still holds when it is destroyed,
// while nodes taken out belong to the caller. The counter has to outlive the nodes that point to
// it.
class Node : public ListNode {
 public:
  explicit Node(int id, int* deaths = nullptr) : id_(id), deaths_(deaths) {}
  ~Node() override {
    if (deaths_) ++*deaths_;
  }
  int Id() const { return id_; }

 private:
  int id_;
  int* deaths_;
};

// The ids front to back, after checking the back links and the ends.
std::vector<int> Ids(const NodeList& list) {
  std::vector<int> ids;
  ListNode* prev = nullptr;
  for (ListNode* node = list.First(); node; node = node->Next()) {
    // Walking forward while checking each back link proves that both directions agree.
    EXPECT_EQ(node->Prev(), prev);
    ids.push_back(static_cast<Node*>(node)->Id());
    prev = node;
  }
  // For an empty list prev is still null, so Last must be null as well.
  EXPECT_EQ(list.Last(), prev);
  return ids;
}

// The caller must delete the list, which in turn deletes its nodes.
NodeList* MakeList(std::vector<int> ids, int* deaths) {
  auto* list = new NodeList;
  for (int id : ids) list->Append(new Node(id, deaths));
  return list;
}

TEST(NodeList, LinksAtEndsAndAroundANode) {
  int deaths = 0;
  {
    NodeList list;
    auto* two = new Node(2, &deaths);
    list.Append(two);
    list.Prepend(new Node(1, &deaths));
    list.Append(new Node(4, &deaths));
    // The list holds 1, 2, 4 at this point, so 3 lands in the middle. The next two inserts use the
    // ends, where First and Last must move to the new nodes.
    list.InsertAfter(two, new Node(3, &deaths));
    list.InsertBefore(list.First(), new Node(0, &deaths));
    list.InsertAfter(list.Last(), new Node(5, &deaths));
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Remove only unlinks: it clears the node's links and leaves the deleting to the caller.
    list.Remove(two);
    EXPECT_EQ(two->Prev(), nullptr);
    EXPECT_EQ(two->Next(), nullptr);
    delete two;
    auto* first = list.PopFirst();
    auto* last = list.PopLast();
    EXPECT_EQ(static_cast<Node*>(first)->Id(), 0);
    EXPECT_EQ(static_cast<Node*>(last)->Id(), 5);
    EXPECT_EQ(first->Next(), nullptr);
    EXPECT_EQ(last->Prev(), nullptr);
    delete first;
    delete last;
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 4}));
    // These three are the nodes deleted by hand; 1, 3 and 4 are still in the list.
    EXPECT_EQ(deaths, 3);
  }
  EXPECT_EQ(deaths, 6);  // the list deleted the rest
}

TEST(NodeList, PopFromAnEmptyListAnswersNone) {
  NodeList list;
  EXPECT_EQ(list.PopFirst(), nullptr);
  EXPECT_EQ(list.PopLast(), nullptr);
}

TEST(NodeList, AppendAllAndPrependAllMoveWholeLists) {
  struct Case {
    std::vector<int> self, other;
    bool append;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {{1, 2}, {3, 4}, true, {1, 2, 3, 4}},
      {{1, 2}, {3, 4}, false, {3, 4, 1, 2}},
      {{}, {3, 4}, true, {3, 4}},
      {{}, {3, 4}, false, {3, 4}},
      {{1, 2}, {}, true, {1, 2}},
      {{1, 2}, {}, false, {1, 2}},
  };
  for (const Case& c : cases) {
    int deaths = 0;
    NodeList* self = MakeList(c.self, &deaths);
    NodeList* other = MakeList(c.other, &deaths);
    // Both calls keep the order inside each list, so prepending 3, 4 to 1, 2 gives 3, 4, 1, 2.
    c.append ? self->AppendAll(*other) : self->PrependAll(*other);
    EXPECT_EQ(Ids(*self), c.expected);
    EXPECT_TRUE(other->IsEmpty());
    EXPECT_EQ(other->Last(), nullptr);
    // Deleting the emptied list first, with no deaths counted, shows that the moved nodes no
    // longer belong to it.
    delete other;
    EXPECT_EQ(deaths, 0);
    delete self;
    EXPECT_EQ(deaths, static_cast<int>(c.expected.size()));
  }
}

TEST(NodeList, DeleteAllEmptiesTheList) {
  int deaths = 0;
  NodeList* list = MakeList({1, 2, 3}, &deaths);
  list->DeleteAll();
  EXPECT_EQ(deaths, 3);
  EXPECT_TRUE(list->IsEmpty());
  EXPECT_EQ(list->Last(), nullptr);
  // The count stays at 3, so no node is deleted twice.
  delete list;
  EXPECT_EQ(deaths, 3);
}

}  // namespace
}  // namespace vm
