// The item base's locate matching, tab items, selection painting of built-in icon boxes, and the
// anchor location index.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/BuiltinIconBox.h"
#include "layout/LocateRequest.h"
#include "layout/PaintSpan.h"
#include "layout/TabBox.h"
#include "layout/TabItem.h"
#include "search/RangeItem.h"
#include "sgml/model/LocationIndex.h"
#include "LayoutFixture.h"
#include "LineTestSupport.h"

namespace vm {
namespace {

using test::TestBox;
using test::TestBoxes;
using test::TestMeasures;

// A box that owns one element, as tables own their cells' boxes.
class OwningBox : public TestBox {
 public:
  OwningBox(int32_t position, const TestMeasures& m, ElemNode* owned) : TestBox(position, m), owned_(owned) {}
  // Compares addresses and never looks into the element, which is why the tests can pass made-up
  // pointers.
  LayoutBox* OwnerOf(ElemNode* element) override { return element == owned_ ? this : nullptr; }
  // An arbitrary value that the test finds again in the hit, to show that the shape is asked of
  // the box.
  int CursorShape() override { return 3; }

 private:
  ElemNode* owned_;
};

class LayoutItemsTest : public test::LayoutFixture {};

// ownedElement picks which of the two elements is asked for. The answer 7 is the callback's own
// return value, which the item must hand back unchanged.
struct LocateRow {
  const char* name;
  int kind;
  int32_t from;
  int32_t to;
  bool ownedElement;
  int answer;  // 0: no match, no callback
};

// The box covers the text from 10 up to 14 and matches a range only if it lies wholly inside: 10
// to 14 matches, while 11 to 20 cuts off its first character and does not.
TEST_F(LayoutItemsTest, MatchesLocateByKind) {
  // Made-up addresses that serve only as identities; nothing in this test may dereference them.
  auto* element = reinterpret_cast<ElemNode*>(0x10);
  auto* other = reinterpret_cast<ElemNode*>(0x20);
  TestMeasures m;
  m.length = 4;
  m.ascent = 11;
  m.descent = 3;
  m.width = 30;
  Arena arena;
  auto* box = new (arena) OwningBox(10, m, element);
  TestMeasures empty = m;
  empty.length = 0;
  auto* textless = new (arena) OwningBox(10, empty, element);
  const std::vector<LocateRow> rows = {
      {"any item", LocateRequest::kAny, 0, 0, false, 7},
      {"text inside the range", LocateRequest::kTextInRange, 10, 14, false, 7},
      {"text wider than the range", LocateRequest::kTextInRange, 11, 20, false, 0},
      {"range elsewhere", LocateRequest::kTextInRange, 20, 30, false, 0},
      {"element the box owns", LocateRequest::kOwnedElement, 0, 0, true, 7},
      {"another element", LocateRequest::kOwnedElement, 0, 0, false, 0},
      {"an anchor: marks only", LocateRequest::kAnchor, 0, 100, false, 0},
  };
  for (const LocateRow& row : rows) {
    SCOPED_TRACE(row.name);
    DisplayItem item(box);
    LocateRequest request;
    request.kind = row.kind;
    request.from = row.from;
    request.to = row.to;
    request.element = row.ownedElement ? element : other;
    std::vector<LocateHit> hits;
    request.callback = [&hits](const LocateHit& hit) {
      hits.push_back(hit);
      return 7;
    };
    // The item is asked as if it stood at x 40 on baseline 50. Its top is then 50 - 11 = 39, and
    // its height 11 + 3 = 14.
    EXPECT_EQ(item.MatchesLocate(request, 40, 50), row.answer);
    ASSERT_EQ(hits.size(), row.answer ? 1u : 0u);
    if (!row.answer) continue;
    const LocateHit& hit = hits[0];
    EXPECT_EQ(hit.cursorShape, 3);
    EXPECT_EQ(hit.start, 10);
    EXPECT_EQ(hit.length, 4);
    EXPECT_EQ(hit.x, 40);
    EXPECT_EQ(hit.top, 39);
    EXPECT_EQ(hit.width, 30);
    EXPECT_EQ(hit.height, 14);
  }
  // An item without text never matches a range.
  DisplayItem item(textless);
  LocateRequest request;
  request.kind = LocateRequest::kTextInRange;
  request.from = 0;
  request.to = 100;
  request.callback = [](const LocateHit&) { return 1; };
  EXPECT_EQ(item.MatchesLocate(request, 0, 0), 0);
  // Boxes placed in an arena with placement new are not destroyed by delete, so the destructors
  // are called by hand.
  box->~OwningBox();
  textless->~OwningBox();
}

TEST_F(LayoutItemsTest, TabBoxesEmitItemsThatKeepTheirOwnWidth) {
  Arena arena;
  auto* box = new (arena) TabBox(3, nullptr);
  NodeList first;
  NodeList second;
  box->EmitItems(first);
  box->EmitItems(second);
  auto* a = dynamic_cast<TabItem*>(first.First());
  auto* b = dynamic_cast<TabItem*>(second.First());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->Width(), 10);
  // Widening one item must leave the other item and the box at 10, since the same box can give
  // items to several lines.
  a->SetTabWidth(26);
  EXPECT_EQ(a->Width(), 26);
  EXPECT_EQ(b->Width(), 10);
  EXPECT_EQ(box->Width(), 10);
  EXPECT_EQ(a->StartPos(), 3);
  // The items point to their box, so they are deleted before it.
  first.DeleteAll();
  second.DeleteAll();
  box->~TabBox();
}

// A built-in icon box that stands for one character of text.
class OneCharIconBox : public BuiltinIconBox {
 public:
  OneCharIconBox(int32_t position, CharFormat* format) : BuiltinIconBox(position, kIconNote, format, nullptr) {}
  // With a length of 1 at position 5 the box covers the text from 5 up to 6, so it can be reached
  // by a range, unlike its base.
  int32_t TextLength() override { return 1; }
};

TEST_F(LayoutItemsTest, IconBoxesInvertTheirColumnUnderARange) {
  test::HeldFormat plain(new CharFormat(nullptr, nullptr));
  Arena arena;
  auto* textless = new (arena) BuiltinIconBox(5, kIconNote, plain.get(), nullptr);
  auto* oneChar = new (arena) OneCharIconBox(5, plain.get());
  int width = oneChar->Width();
  // A width of 0 would make the expected rectangle empty and the inverting row meaningless.
  ASSERT_GT(width, 0);
  struct Row {
    const char* name;
    LayoutBox* box;
    int32_t from;
    int32_t to;
    bool inverts;
  };
  // Ranges are half open: 0 to 5 stops just before the character at 5, and 6 to 9 begins just
  // after it, so neither inverts.
  const std::vector<Row> rows = {
      {"no text", textless, 0, 10, false},
      {"overlapping range", oneChar, 5, 6, true},
      {"range ending at the box", oneChar, 0, 5, false},
      {"range starting after it", oneChar, 6, 9, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TextSpan range(row.from, row.to);
    PaintSpan span;
    span.left = 30;
    span.top = 4;
    span.height = 20;
    span.baseline = 18;
    span.range = &range;
    device_.ClearLogs();
    // The rectangle is the span's column, not the icon's own box: from left 30 to 30 plus the
    // width, and from top 4 to 4 + 20 = 24.
    row.box->PaintSelection(&span);
    EXPECT_EQ(device_.LogText(),
              row.inverts ? "InvertRect 30 4 " + std::to_string(30 + width) + " 24\n" : std::string());
    // Painting must not move the span on to another range, as later items may still need this one.
    EXPECT_EQ(span.range, &range);
  }
  // The boxes are destroyed before plain goes out of scope, so their uses of the format are gone
  // when TearDown counts the live ones.
  textless->~BuiltinIconBox();
  oneChar->~OneCharIconBox();
}

TEST(LocationIndexTest, OrderCursorAndDuplicates) {
  // Used as identities only; the index must not look into them.
  auto* anchorA = reinterpret_cast<WebAnchor*>(0x100);
  auto* anchorB = reinterpret_cast<WebAnchor*>(0x200);
  LocationIndex index;
  EXPECT_TRUE(index.IsEmpty());
  EXPECT_EQ(index.FindFrom(0), nullptr);
  EXPECT_TRUE(index.Insert(anchorA, 5, 0));
  EXPECT_TRUE(index.Insert(anchorA, 5, 10));
  EXPECT_TRUE(index.Insert(anchorB, 2, 3));
  EXPECT_TRUE(index.Insert(anchorB, 5, 10));
  // Only an entry equal in anchor, start and length is a duplicate. The same anchor at 5 was
  // accepted with lengths 0 and 10, so the count stays at 4.
  EXPECT_FALSE(index.Insert(anchorA, 5, 10));
  EXPECT_EQ(index.Count(), 4u);

  std::vector<std::string> order;
  for (const LocationEntry* entry = index.First(); entry; entry = index.After(entry)) {
    order.push_back((entry->anchor == anchorA ? "A" : "B") + std::to_string(entry->start) + "," +
                    std::to_string(entry->length));
  }
  // Entries are ordered by start, and at the same start the longer comes first, so an enclosing
  // anchor precedes what it encloses.
  EXPECT_EQ(order, (std::vector<std::string>{"B2,3", "A5,10", "B5,10", "A5,0"}));

  // Finds the first entry at or after the position and makes it current: from 4 or 5 that is the
  // entry at 5.
  const LocationEntry* current = index.FindFrom(4);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->start, 5);
  EXPECT_EQ(current->length, 10);
  EXPECT_EQ(current->anchor, anchorA);
  EXPECT_EQ(index.FindFrom(5), current);
  EXPECT_EQ(index.FindFrom(2)->start, 2);
  // Nothing starts at or after 6, and the failed search also clears the current entry.
  EXPECT_EQ(index.FindFrom(6), nullptr);
  EXPECT_EQ(index.Current(), nullptr);

  // Removing the current entry leaves its successor current.
  index.FindFrom(3);
  // The entry found from 3 is A at 5 with length 10. Removing it passes the cursor to B, and a
  // second removal finds nothing.
  EXPECT_TRUE(index.Remove(LocationEntry{anchorA, 5, 10}));
  EXPECT_FALSE(index.Remove(LocationEntry{anchorA, 5, 10}));
  ASSERT_NE(index.Current(), nullptr);
  EXPECT_EQ(index.Current()->anchor, anchorB);
  // Steps to A's entry of length 0, the last one. Next then gives null, and goes on giving null
  // when called again.
  EXPECT_EQ(index.Next()->length, 0);
  EXPECT_EQ(index.Next(), nullptr);
  EXPECT_EQ(index.Next(), nullptr);

  index.FindFrom(0);
  // Removing by anchor takes both of B's entries, leaving 3 - 2 = 1. The cursor stood on the one
  // at 2 and moves to the survivor.
  index.Remove(anchorB);
  EXPECT_EQ(index.Count(), 1u);
  EXPECT_EQ(index.Current(), index.First());
  EXPECT_EQ(index.First()->anchor, anchorA);
}

}  // namespace
}  // namespace vm
