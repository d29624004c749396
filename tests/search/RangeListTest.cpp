// Range lists: ordered insertion, lookup, containment and the set operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "SearchTestDoc.h"
#include "search/RangeList.h"
#include "sgml/model/ElemNode.h"

namespace vm {
namespace {

using Spans = std::vector<std::pair<int32_t, int32_t>>;

void Fill(RangeList& list, const Spans& spans) {
  for (auto [start, end] : spans) RangeListAdd(list, start, end);
}

bool Disjoint(const Spans& spans) {
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i - 1].second > spans[i].first) return false;
  }
  return true;
}

TEST(RangeListInsertTest, KeepsOrderAndRefusesOverlaps) {
  struct Row {
    int32_t start, end;
    int result;
    const char* after;
  };
  const Row rows[] = {
      {10, 20, 1, "[10,20)"},
      {20, 25, 1, "[10,20) [20,25)"},
      {5, 10, 1, "[5,10) [10,20) [20,25)"},
      {15, 22, 0, "[5,10) [10,20) [20,25)"},
      {22, 30, 0, "[5,10) [10,20) [20,25)"},  // starts inside the last item
      {40, 50, 1, "[5,10) [10,20) [20,25) [40,50)"},
      {30, 35, 1, "[5,10) [10,20) [20,25) [30,35) [40,50)"},  // between two items
      {34, 41, 0, "[5,10) [10,20) [20,25) [30,35) [40,50)"},
      {35, 40, 1, "[5,10) [10,20) [20,25) [30,35) [35,40) [40,50)"},  // ends where the next starts
      {0, 6, 0, "[5,10) [10,20) [20,25) [30,35) [35,40) [40,50)"},
  };
  RangeList list;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.start << "," << row.end);
    EXPECT_EQ(RangeListInsert(list, row.start, row.end), row.result);
    EXPECT_EQ(test::DumpRanges(list), row.after);
  }
}

TEST(RangeListFindBeforeTest, ScansBackwardsAndFallsBackToTheFirst) {
  RangeList list;
  EXPECT_EQ(RangeListFindBefore(list, 100), nullptr);
  Fill(list, {{10, 20}, {30, 40}, {50, 60}});
  struct Row {
    int32_t position, start;
  };
  for (const Row& row : {Row{5, 10}, Row{20, 10}, Row{45, 30}, Row{60, 50}, Row{1000, 50}}) {
    EXPECT_EQ(RangeListFindBefore(list, row.position)->Start(), row.start) << row.position;
  }
}

// The walks the lookups stand for, over the list itself: the first item from the front starting
// after `start` (the ordered insertion's step), the last from the back ending by `position`.
int WalkInsert(Spans& model, int32_t start, int32_t end) {
  if (model.empty() || start >= model.back().second) {
    model.emplace_back(start, end);
    return 1;
  }
  if (end <= model.front().first) {
    model.insert(model.begin(), {start, end});
    return 1;
  }
  for (size_t i = 0; i < model.size(); ++i) {
    if (model[i].first <= start) continue;
    if (model[i].first < end || (i > 0 && model[i - 1].second > start)) return 0;
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(i), {start, end});
    return 1;
  }
  return 0;
}

RangeItem* WalkFindBefore(const RangeList& list, int32_t position) {
  for (RangeItem* item = list.LastItem(); item; item = item->PrevItem())
    if (item->End() <= position) return item;
  return list.FirstItem();
}

Spans SpansOf(const RangeList& list) {
  Spans spans;
  for (RangeItem* item = list.FirstItem(); item; item = item->NextItem()) spans.emplace_back(item->Start(), item->End());
  return spans;
}

// Ranges added in any order make the same selection, and every answer on the way is the walk's.
TEST(RangeListInsertTest, AnyOrderGivesTheSameSelectionAsTheWalk) {
  // Forty ranges of 3 characters, 10 apart; the steps below insert them (and others) in turn.
  Spans ranges;
  for (int32_t i = 0; i < 40; ++i) ranges.emplace_back(i * 10, i * 10 + 3);
  Spans interleaved;
  for (size_t i = 0; i < ranges.size(); i += 2) interleaved.push_back(ranges[i]);
  for (size_t i = 1; i < ranges.size(); i += 2) interleaved.push_back(ranges[i]);
  Spans shuffled = ranges;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  Spans reversed(ranges.rbegin(), ranges.rend());
  Spans overlapping = shuffled;
  for (auto [start, end] : ranges) overlapping.emplace_back(start + 1, end + 4);      // into the next gap
  for (auto [start, end] : ranges) overlapping.emplace_back(start - 2, start + 1);    // across a start
  for (auto [start, end] : ranges) overlapping.emplace_back(start - 1, end + 1);      // around one
  Spans adjacent = shuffled;
  for (auto [start, end] : ranges) adjacent.emplace_back(end, end + 7);               // gap filled
  struct Row {
    const char* name;
    Spans added;
    // Every this many steps the item in the middle of the list is taken out (0: never).
    int removeEvery;
  };
  const Row rows[] = {
      {"in order", ranges, 0},
      {"two interleaved ascending passes", interleaved, 0},
      {"shuffled", shuffled, 0},
      {"reversed", reversed, 0},
      {"shuffled, then overlapping ones refused", overlapping, 0},
      {"shuffled, then the gaps filled to touch both sides", adjacent, 0},
      {"shuffled, with items removed between", shuffled, 3},
      {"overlapping, with items removed between", overlapping, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RangeList list;
    Spans model;
    int step = 0;
    for (auto [start, end] : row.added) {
      SCOPED_TRACE(testing::Message() << "[" << start << "," << end << ")");
      ASSERT_EQ(RangeListInsert(list, start, end), WalkInsert(model, start, end));
      if (row.removeEvery && ++step % row.removeEvery == 0) {
        RangeItem* middle = list.FirstItem();
        for (size_t i = 0; i < model.size() / 2; ++i) middle = middle->NextItem();
        list.Remove(middle);
        delete middle;
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(model.size() / 2));
      }
      ASSERT_EQ(SpansOf(list), model);
    }
    if (!row.removeEvery) {
      // Whatever the order, the ranges that went in are those of the same set in order.
      Spans sorted = model;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(model, sorted);
      EXPECT_TRUE(Disjoint(model));
    }
    for (int32_t position = -5; position < 420; ++position)
      ASSERT_EQ(RangeListFindBefore(list, position), WalkFindBefore(list, position)) << position;
  }
}

// The index follows every way a list changes, and lists in no order (appended as they come)
// answer as the walks do.
TEST(RangeListIndexTest, EveryChangeOfTheListKeepsTheWalksAnswers) {
  std::mt19937 random(11);
  auto pick = [&](int32_t below) { return static_cast<int32_t>(random() % static_cast<uint32_t>(below)); };
  auto nth = [](const RangeList& list, int32_t n) {
    RangeItem* item = list.FirstItem();
    while (item && n-- > 0) item = item->NextItem();
    return item;
  };
  RangeList list;
  RangeList other;
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    const int32_t count = list.Count();
    const int32_t start = pick(500) - 20;
    const int32_t end = start + pick(30) - 3;  // some end before they start
    switch (pick(12)) {
      case 0: RangeListAdd(list, start, end); break;
      case 1: list.Prepend(new TextSpan(start, end)); break;
      case 2:
        if (RangeItem* at = nth(list, pick(count + 1))) list.InsertBefore(at, new TextSpan(start, end));
        break;
      case 3:
        if (RangeItem* at = nth(list, pick(count + 1))) list.InsertAfter(at, new TextSpan(start, end));
        break;
      case 4:
        if (RangeItem* gone = nth(list, pick(count + 1))) {
          list.Remove(gone);
          delete gone;
        }
        break;
      case 5: delete list.PopFirst(); break;
      case 6: delete list.PopLast(); break;
      case 7:
        RangeListAdd(other, start, end);
        RangeListAdd(other, end, end + 5);
        if (pick(2)) list.AppendAll(other); else list.PrependAll(other);
        break;
      case 8:
        // Items that leave for another list are out of this one's index.
        for (int i = pick(4); i > 0 && !list.IsEmpty(); --i) other.Append(list.PopFirst());
        other.DeleteAll();
        break;
      case 9:
        if (pick(20) == 0) list.DeleteAll();
        break;
      default: {
        Spans model = SpansOf(list);
        // The walk's answer is only defined that way where the list was in order before; on any
        // list it must agree with the walk over the same items.
        const Spans before = model;
        const int expected = WalkInsert(model, start, end);
        ASSERT_EQ(RangeListInsert(list, start, end), expected);
        ASSERT_EQ(SpansOf(list), model) << "from " << testing::PrintToString(before);
      }
    }
    for (int32_t position : {start, end, start - 1, end + 1, pick(540) - 30})
      ASSERT_EQ(RangeListFindBefore(list, position), WalkFindBefore(list, position)) << position;
  }
}

// Lists of thousands of ranges, several levels of the index deep, keep the walks' answers as
// ranges come in any order and go again in bulk, down to none and back.
TEST(RangeListIndexTest, LargeListsKeepTheWalksAnswersAsTheyGrowAndShrink) {
  std::mt19937 random(23);
  Spans ranges;
  for (int32_t i = 0; i < 6000; ++i) ranges.emplace_back(i * 10, i * 10 + 4);
  Spans shuffled = ranges;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  struct Row {
    const char* name;
    Spans added;
  };
  const Row rows[] = {{"in order", ranges}, {"reversed", Spans(ranges.rbegin(), ranges.rend())}, {"shuffled", shuffled}};
  auto check = [&](const RangeList& list, const Spans& model) {
    ASSERT_EQ(SpansOf(list), model);
    for (int probe = 0; probe < 200; ++probe) {
      const auto position = static_cast<int32_t>(random() % 60020) - 10;
      ASSERT_EQ(RangeListFindBefore(list, position), WalkFindBefore(list, position)) << position;
    }
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RangeList list;
    Spans model;
    RangeListFindBefore(list, 0);  // the index is kept from the first range on
    for (auto [start, end] : row.added) ASSERT_EQ(RangeListInsert(list, start, end), WalkInsert(model, start, end));
    check(list, model);
    // Overlapping ranges are refused wherever they fall.
    for (int i = 0; i < 500; ++i) {
      const auto start = static_cast<int32_t>(random() % 60000);
      ASSERT_EQ(RangeListInsert(list, start, start + 7), WalkInsert(model, start, start + 7)) << start;
    }
    check(list, model);
    // Most ranges go, in runs and one by one at random, leaving thin stretches between.
    for (int round = 0; round < 3; ++round) {
      std::vector<RangeItem*> items;
      for (RangeItem* item = list.FirstItem(); item; item = item->NextItem()) items.push_back(item);
      for (size_t i = 0; i < items.size(); ++i) {
        if (i % 64 < 40 || random() % 3 == 0) {
          list.Remove(items[i]);
          delete items[i];
        }
      }
      model = SpansOf(list);
      check(list, model);
      // The gaps fill again in any order: the ranges that fit go in, the rest are refused.
      for (int i = 0; i < 2000; ++i) {
        const auto [start, end] = shuffled[static_cast<size_t>(random() % shuffled.size())];
        ASSERT_EQ(RangeListInsert(list, start + 5, end + 5), WalkInsert(model, start + 5, end + 5)) << start;
      }
      check(list, model);
    }
    while (ListNode* item = list.PopLast()) delete item;
    model.clear();
    check(list, model);
    for (auto [start, end] : shuffled) ASSERT_EQ(RangeListInsert(list, start, end), WalkInsert(model, start, end));
    check(list, model);
  }
}

TEST(RangeListUnionTest, MergesWithoutOverlaps) {
  struct Row {
    Spans list, other;
    const char* result;
  };
  const Row rows[] = {
      {{{0, 5}, {20, 25}}, {{3, 8}, {10, 12}}, "[0,5) [10,12) [20,25)"},
      {{{10, 20}}, {{0, 30}}, "[0,30)"},
      {{{10, 20}}, {{5, 15}}, "[10,20)"},
      {{{10, 20}, {22, 25}}, {{5, 30}}, "[5,30)"},
      {{{10, 20}, {25, 30}}, {{5, 28}}, "[10,20) [25,30)"},
      {{{10, 20}}, {{10, 20}}, "[10,20)"},
      {{}, {{1, 2}, {2, 4}, {3, 5}}, "[1,2) [2,4)"},
      {{{10, 20}}, {{10, 30}, {40, 50}}, "[10,30) [40,50)"},
      {{{0, 5}, {10, 15}}, {{12, 13}, {20, 25}}, "[0,5) [10,15) [20,25)"},
      // Nested element results: a candidate inside the outer item but after the inner one.
      {{{0, 30}, {10, 20}}, {{22, 25}, {40, 45}}, "[0,30) [10,20) [40,45)"},
      {{{0, 30}, {10, 20}}, {{0, 35}}, "[0,35)"},
  };
  for (const Row& row : rows) {
    RangeList list, other;
    Fill(list, row.list);
    Fill(other, row.other);
    RangeListUnion(list, other);
    EXPECT_EQ(test::DumpRanges(list), row.result);
    EXPECT_TRUE(other.IsEmpty());
    if (!Disjoint(row.list) || !Disjoint(row.other)) continue;
    for (RangeItem* a = list.FirstItem(); a && a->NextItem(); a = a->NextItem()) {
      EXPECT_LE(a->End(), a->NextItem()->Start()) << row.result;
    }
  }
}

TEST(RangeListSetTest, IntersectInsideAndContaining) {
  enum Op { kIntersect, kInside, kContaining };
  struct Row {
    Op op;
    Spans list, other;
    const char* result;
  };
  const Row rows[] = {
      {kIntersect, {{0, 5}, {10, 15}}, {{10, 15}, {20, 25}}, "[10,15)"},
      {kInside, {{0, 5}, {12, 14}, {20, 30}}, {{10, 15}, {20, 25}}, "[12,14)"},
      {kInside, {{0, 5}, {5, 6}}, {{0, 5}}, "[0,5)"},
      {kContaining, {{0, 5}, {10, 20}, {30, 40}}, {{12, 13}, {30, 41}}, "[10,20)"},
      {kContaining, {{0, 5}}, {}, ""},
  };
  for (const Row& row : rows) {
    RangeList list, other;
    Fill(list, row.list);
    Fill(other, row.other);
    if (row.op == kIntersect) RangeListIntersect(list, other);
    if (row.op == kInside) RangeListInside(list, other);
    if (row.op == kContaining) RangeListContaining(list, other);
    EXPECT_EQ(test::DumpRanges(list), row.result);
    EXPECT_TRUE(other.IsEmpty());
  }
}

TEST(RangeListSetTest, ElementRangesInInsideAndContaining) {
  test::TestContext context;
  test::SearchTestDoc doc("<BOOK><CHAP><TITLE>ab</TITLE></CHAP><P>cd</P></BOOK>");
  ElemNode* chap = doc.Find("CHAP");
  ElemNode* title = doc.Find("TITLE");
  ElemNode* para = doc.Find("P");
  {
    // Titles inside chapters: the title shares the chapter's extent and still counts.
    RangeList list, other;
    RangeListAddElem(list, title);
    RangeListAddElem(list, para);
    RangeListAddElem(other, chap);
    RangeListInside(list, other);
    EXPECT_EQ(test::DumpRanges(list), "[0,2) <TITLE>");
  }
  {
    // Chapters containing titles; the chapter does not contain itself through the title.
    RangeList list, other;
    RangeListAddElem(list, chap);
    RangeListAddElem(list, title);
    RangeListAddElem(other, title);
    RangeListContaining(list, other);
    EXPECT_EQ(test::DumpRanges(list), "[0,2) <CHAP>");
  }
}

TEST(RangeItemTest, IsInsideForEqualExtents) {
  test::TestContext context;
  test::SearchTestDoc doc("<BOOK><A><B><C>abc</C></B></A>d</BOOK>");
  ElemNode* a = doc.Find("A");
  ElemNode* b = doc.Find("B");
  ElemNode* c = doc.Find("C");
  TextSpan spanOfA(0, 3);
  ElemRange rangeA(a), rangeB(b), rangeC(c);
  EXPECT_TRUE(rangeA.IsInside(spanOfA));
  EXPECT_FALSE(rangeA.IsInside(rangeA));
  EXPECT_TRUE(spanOfA.IsInside(rangeA));
  struct Row {
    const ElemRange* inner;
    const ElemRange* outer;
    bool inside;
  };
  const Row rows[] = {
      {&rangeB, &rangeA, true},  {&rangeA, &rangeB, false}, {&rangeC, &rangeB, true},
      {&rangeB, &rangeC, false}, {&rangeC, &rangeA, true},  {&rangeA, &rangeC, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.inner->IsInside(*row.outer), row.inside)
        << row.inner->Element()->TypeNameText() << " in " << row.outer->Element()->TypeNameText();
  }
}

}  // namespace
}  // namespace vm
