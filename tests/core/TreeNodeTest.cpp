// Trees of nodes: linking, unlinking, and deletion of subtrees and sibling chains.
#include "core/TreeNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

// Records its destruction in a log, with what its own destructor body could still see.
class Node : public TreeNode {
 public:
  Node(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  ~Node() override {
    if (!log_) return;
    std::string seen = name_;
    if (Parent() || PrevSibling() || NextSibling()) seen += "!linked";
    if (FirstChild()) seen += "+" + static_cast<Node*>(FirstChild())->name_;
    log_->push_back(seen);
  }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

std::vector<std::string> Children(const TreeNode& parent) {
  std::vector<std::string> names;
  const TreeNode* prev = nullptr;
  for (TreeNode* child = parent.FirstChild(); child; child = child->NextSibling()) {
    EXPECT_EQ(child->Parent(), &parent);
    EXPECT_EQ(child->PrevSibling(), prev);
    names.push_back(static_cast<Node*>(child)->Name());
    prev = child;
  }
  return names;
}

// A parent with children a, b, c; b has children b1 and b2.
class ThreeChildren : public ::testing::Test {
 protected:
  ThreeChildren() {
    parent_.AppendChild(a_);
    parent_.AppendChild(b_);
    parent_.AppendChild(c_);
    b_->AppendChild(new Node("b1", &log_));
    b_->AppendChild(new Node("b2", &log_));
  }
  std::vector<std::string> log_;
  Node parent_{"parent", nullptr};
  Node* a_ = new Node("a", &log_);
  Node* b_ = new Node("b", &log_);
  Node* c_ = new Node("c", &log_);
};

TEST_F(ThreeChildren, AppendChildLinksInOrder) {
  EXPECT_EQ(Children(parent_), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Children(*b_), (std::vector<std::string>{"b1", "b2"}));
}

TEST_F(ThreeChildren, DeletingTheFirstChildDeletesTheWholeChain) {
  delete a_;
  // The nodes taken along are unlinked before their destructors run, yet still hold their
  // children; a node's children go before the siblings that follow it. The node deleted
  // directly is cut off only by the base destructor, after its own body.
  EXPECT_EQ(log_, (std::vector<std::string>{"a!linked", "b+b1", "b1", "b2", "c"}));
  EXPECT_EQ(parent_.FirstChild(), nullptr);
}

TEST_F(ThreeChildren, DeletingAnUnlinkedChildDeletesOnlyItsSubtree) {
  b_->Unlink();
  EXPECT_EQ(b_->Parent(), nullptr);
  EXPECT_EQ(Children(parent_), (std::vector<std::string>{"a", "c"}));
  delete b_;
  EXPECT_EQ(log_, (std::vector<std::string>{"b+b1", "b1", "b2"}));
  EXPECT_EQ(Children(parent_), (std::vector<std::string>{"a", "c"}));
  parent_.DeleteChildren();
  EXPECT_EQ(log_.size(), 5u);
  EXPECT_EQ(parent_.FirstChild(), nullptr);
}

TEST_F(ThreeChildren, DeletingALaterChildCutsItAndTheRestOffTheChain) {
  delete b_;
  EXPECT_EQ(log_, (std::vector<std::string>{"b!linked+b1", "b1", "b2", "c"}));
  EXPECT_EQ(Children(parent_), (std::vector<std::string>{"a"}));
  delete a_;
}

TEST_F(ThreeChildren, UnlinkingTheFirstChildMovesTheParentsFirstChild) {
  a_->Unlink();
  EXPECT_EQ(Children(parent_), (std::vector<std::string>{"b", "c"}));
  c_->InsertAfter(a_);
  EXPECT_EQ(Children(parent_), (std::vector<std::string>{"b", "c", "a"}));
  b_->InsertAfter(a_);  // a linked node moves
  EXPECT_EQ(Children(parent_), (std::vector<std::string>{"b", "a", "c"}));
  parent_.DeleteChildren();
  EXPECT_EQ(parent_.FirstChild(), nullptr);
}

// Destruction must not recurse: these would overflow the stack if it did.
TEST(TreeNode, DeletesDeepTreesAndLongChainsWithoutRecursion) {
  constexpr int kCount = 100000;
  int deaths = 0;
  struct Counted : TreeNode {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
  };

  auto* root = new Counted(&deaths);
  TreeNode* deepest = root;
  for (int i = 1; i < kCount; ++i) {
    auto* child = new Counted(&deaths);
    deepest->AppendChild(child);
    deepest = child;
  }
  delete root;
  EXPECT_EQ(deaths, kCount);

  deaths = 0;
  Counted parent(&deaths);
  TreeNode* last = new Counted(&deaths);
  parent.AppendChild(last);
  for (int i = 1; i < kCount; ++i) {
    auto* sibling = new Counted(&deaths);
    last->InsertAfter(sibling);
    last = sibling;
  }
  parent.DeleteChildren();
  EXPECT_EQ(deaths, kCount);
  EXPECT_EQ(parent.FirstChild(), nullptr);
}

}  // namespace
}  // namespace vm
