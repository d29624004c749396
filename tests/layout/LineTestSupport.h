// Test boxes in an arena, their items, and lines built from them, for the line and composite
// tests. The boxes' list keeps them in order; items emitted from them go to the lines.
#pragma once

#include <string>
#include <vector>

#include "core/Arena.h"
#include "core/NodeList.h"
#include "layout/DisplayItem.h"
#include "support/TestBox.h"

namespace vm::test {

class TestBoxes {
 public:
  ~TestBoxes() { boxes_.DeleteAll(); }

  TestBox* Add(const TestMeasures& measures, std::string label = "") {
    auto* box = new (arena_) TestBox(next_, measures, std::move(label));
    next_ += measures.length;
    boxes_.Append(box);
    return box;
  }
  // The box's one item, not in any list yet.
  static DisplayItem* ItemOf(TestBox* box) {
    NodeList items;
    box->EmitItems(items);
    return static_cast<DisplayItem*>(items.PopFirst());
  }
  LayoutBox* First() const { return static_cast<LayoutBox*>(boxes_.First()); }
  Arena& Memory() { return arena_; }

 private:
  Arena arena_;
  NodeList boxes_;
  int32_t next_ = 0;
};

}  // namespace vm::test
