// Range lists: ordered insertion, lookup, containment and the set operations.
#include <gtest/gtest.h>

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
