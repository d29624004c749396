// The set family through its exports: selection sets stepped, enumerated and shown as marks in
// a document view; tag sets filled from queries, by hand and from a navigator's marks, kept in
// order, enumerated while the procedure changes them, and copied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ManualFixture.h"
#include "api/Vellumat.h"
#include "context/DocTagSet.h"
#include "context/HandleRegistry.h"
#include "layout/DisplayNode.h"
#include "layout/LayoutBox.h"
#include "layout/NavEntryBox.h"
#include "layout/TagSet.h"
#include "search/RangeList.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "support/HookedWindows.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"

namespace vm {
namespace {

using test::ManualFixture;

// A box that notes what it is told: the kinds, the ranges of notification 17, and at 6 adds
// the entries it was given and answers `answer`.
class MarkBox : public LayoutBox {
 public:
  // Takes no real content: the tests only need a box that receives the notifications a view sends
  // and records them.
  MarkBox() : LayoutBox(0, nullptr) {}
  int Notify(int, int, int kind, intptr_t argument) override {
    kinds.push_back(kind);
    if (kind == kNavCountHits) {
      int count = 0;
      for (auto* item = reinterpret_cast<RangeList*>(argument)->FirstItem(); item;
           item = item->NextItem())
        ++count;
      // One count is stored per notification, zero included, so a test can tell an empty range
      // list from no notification at all.
      rangeCounts.push_back(count);
    }
    if (kind == kNavCollectTags) {
      auto* tags = reinterpret_cast<TagSet*>(argument);
      // The set to fill arrives as the argument. The entries go in just as the test listed them,
      // so pruning is left entirely to the export under test.
      for (const Entry& entry : entries) tags->Append(entry.first, entry.second, entry.flag);
      return answer;
    }
    return 0;
  }
  struct Entry {
    ElemNode* first;
    ElemNode* second;
    int flag;
  };
  std::vector<Entry> entries;
  int answer = 1;
  std::vector<int> kinds;
  std::vector<int> rangeCounts;
};

// Holds one small document whose positions can be counted by hand, and helpers that turn an
// enumeration into a vector for comparing. Tests that need a window with a view build on it in
// SetsInViews.
class SetExports : public ManualFixture {
 protected:
  void SetUp() override {
    ManualFixture::SetUp();
    // Positions count the text characters from 0: x is 0, c 1, b 2, y 3, d 4 and z 5. So B covers
    // 1+2, C covers 1+1 and D covers 4+1 in the start+length form that Ranges produces. Changing
    // this text shifts the numbers expected below.
    doc_ = VmLoadDocText("<A>x<B><C>c</C>b</B>y<D>d</D>z</A>", nullptr, nullptr, 0, nullptr, 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override { windows_.DestroyAll(); }
  // A cursor on the element of that name (the first in document order).
  VmWord TagNamed(VmWord hdoc, const char* name) {
    // Walks the tree in document order without recursion: down to the first child if there is one,
    // otherwise up until an ancestor has a next sibling.
    SgmlDoc* document = Doc(hdoc);
    for (ElemNode* node = document->Root(); node;) {
      if (std::string(node->TypeNameText()) == name) return Handles().RegisterTag(document, node);
      if (node->FirstChild()) {
        node = node->FirstChild();
        continue;
      }
      while (node && !node->NextSibling()) node = node->Parent();
      // The climb leaves node null once it has passed the root. That ends the loop, and the caller
      // gets 0 for a name that does not occur.
      if (node) node = node->NextSibling();
    }
    return 0;
  }
  // The element names of the set, in order, through an enumeration.
  static std::vector<std::string> Names(VmWord set) {
    std::vector<std::string> names;
    VmEnumTagSet(
        set,
        [](VmWord tag, VmWord data) -> VmWord {
          // The lambda captures nothing, as it must to convert to a plain function pointer, so the
          // vector travels through the data word. The name is copied during the call, and
          // answering 0 keeps the enumeration going.
          reinterpret_cast<std::vector<std::string>*>(data)->push_back(VmGetTagName(tag));
          return 0;
        },
        reinterpret_cast<VmWord>(&names));
    return names;
  }
  static std::vector<std::string> Ranges(VmWord set, VmWord backwards = 0) {
    std::vector<std::string> ranges;
    VmEnumSelSet(
        set, backwards,
        [](VmWord item, VmWord data) -> VmWord {
          auto* range = reinterpret_cast<const VmRangeRecord*>(item);
          // Each range becomes text such as "4+1", start before length, so a failed comparison
          // prints something readable.
          reinterpret_cast<std::vector<std::string>*>(data)->push_back(
              std::to_string(range->start) + "+" + std::to_string(range->length));
          return 0;
        },
        reinterpret_cast<VmWord>(&ranges));
    return ranges;
  }

  VmWord doc_ = 0;
  test::HookedWindows windows_;
};

TEST_F(SetExports, StepsWalkTheRangesInPositionOrder) {
  VmWord set = VmNewSelSet(doc_);
  ASSERT_EQ(VmGetHandleKind(set), VM_KIND_HSELSET);
  // The outputs start at -1, which no valid range can have as its start, so the check after the
  // loop shows that a failed step leaves start untouched.
  VmWord start = -1, length = -1;
  for (VmWord code : {1, 3, 2, 0, 4}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(VmStepSelSet(set, code, &start, &length), 0) << "an empty set has no range";
  }
  EXPECT_EQ(start, -1);
  // The ranges are added as 6, 1, 4 on purpose: the listings below must come out sorted by
  // position, not by insertion.
  for (auto [s, l] : {std::pair{6, 1}, {1, 2}, {4, 1}}) EXPECT_EQ(VmAddSelSetRange(set, s, l), 1);
  // Overlapping ranges are refused, and still answered 1.
  EXPECT_EQ(VmAddSelSetRange(set, 2, 2), 1);
  // The refused range 2+2 would cover positions 2 and 3, and 2 already belongs to 1+2. Since the
  // answer is 1 either way, only this listing shows that nothing was added.
  EXPECT_EQ(Ranges(set), (std::vector<std::string>{"1+2", "4+1", "6+1"}));
  EXPECT_EQ(Ranges(set, 1), (std::vector<std::string>{"6+1", "4+1", "1+2"}));
  // The rows form one sequence, because the set remembers its current range between calls. Code 0
  // goes to the first range, 4 to the last, 3 to the next and 1 to the previous; 2 stays, and so
  // does the unknown code 9. Before the first positioning, and after running off either end, there
  // is no current range, so steps 1 and 3 answer 0 until 0 or 4 sets one again.
  struct Step {
    VmWord code;
    VmWord answer, start;
  } steps[] = {{1, 0, -1}, {3, 0, -1}, {0, 1, 1}, {3, 1, 4}, {2, 1, 4}, {9, 1, 4}, {3, 1, 6},
               {3, 0, -1}, {3, 0, -1}, {4, 1, 6}, {1, 1, 4}, {1, 1, 1}, {1, 0, -1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.code);
    start = -1;
    // The length output may be null; the step is still made and the start still written.
    EXPECT_EQ(VmStepSelSet(set, step.code, &start, nullptr), step.answer);
    EXPECT_EQ(start, step.start);
  }
  // The host's range words are bounded.
  for (auto [s, l] : {std::pair<VmWord, VmWord>{-1, 1}, {1, -1}, {0x7FFFFFFF, 1},
                      {VmWord{1} << 40, 0}})
    EXPECT_EQ(VmAddSelSetRange(set, s, l), 0);
  EXPECT_EQ(VmAddSelSetRange(0, 1, 1), 0);
  EXPECT_EQ(VmStepSelSet(doc_, 0, &start, &length), 0) << "an HDOC is no selection set";
}

TEST_F(SetExports, QueriesFillSetsFromTheirHits) {
  VmWord empty = VmQuerySelSet(doc_, "nowhere", 0);
  ASSERT_NE(empty, 0) << "an empty selection set is still returned";
  EXPECT_EQ(VmStepSelSet(empty, 0, nullptr, nullptr), 0);
  VmWord hits = VmQuerySelSet(doc_, "<C> or <D>", 0);
  EXPECT_EQ(Ranges(hits), (std::vector<std::string>{"1+1", "4+1"}));
  EXPECT_EQ(VmQuerySelSet(0, "<C>", 0), 0);

  VmWord tags = VmQueryTagSet(doc_, "<D> or <B>", 0);
  ASSERT_NE(tags, 0);
  EXPECT_EQ(VmGetHandleKind(tags), VM_KIND_HTAGSET);
  EXPECT_EQ(Names(tags), (std::vector<std::string>{"B", "D"}));
  // The handle count is compared after the failing queries, to show that a query answering 0
  // leaves no handle registered. A selection query without hits differs: it returns a set that is
  // merely empty.
  const int before = Handles().Count();
  EXPECT_EQ(VmQueryTagSet(doc_, "'y'", 0), 0) << "text hits alone make no tag set";
  EXPECT_EQ(VmQueryTagSet(doc_, "nowhere", 0), 0);
  EXPECT_EQ(Handles().Count(), before);
}

TEST_F(SetExports, ElementsAreKeptOnceInOrderOfStart) {
  VmWord a = TagNamed(doc_, "A"), b = TagNamed(doc_, "B"), c = TagNamed(doc_, "C"),
         d = TagNamed(doc_, "D");
  VmWord set = VmNewTagSet(doc_);
  EXPECT_EQ(VmAddToTagSet(set, d), 1);
  EXPECT_EQ(VmAddToTagSet(set, d), 0) << "no duplicates";
  EXPECT_EQ(VmGetTagSetCount(set), 1);
  // B and C start together: the one added first stays first.
  EXPECT_EQ(VmAddToTagSet(set, c), 1);
  // C and B both start at position 1, so their order depends on insertion alone, while A at 0 and
  // D at 4 are sorted to the ends. The second set adds B before C and gets the opposite order.
  EXPECT_EQ(VmAddToTagSet(set, b), 1);
  EXPECT_EQ(VmAddToTagSet(set, a), 1);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"A", "C", "B", "D"}));
  VmWord other = VmNewTagSet(doc_);
  EXPECT_EQ(VmAddToTagSet(other, b), 1);
  EXPECT_EQ(VmAddToTagSet(other, c), 1);
  EXPECT_EQ(Names(other), (std::vector<std::string>{"B", "C"}));

  EXPECT_EQ(VmIsInTagSet(set, c), 1);
  EXPECT_EQ(VmRemoveFromTagSet(set, c), 1);
  EXPECT_EQ(VmRemoveFromTagSet(set, c), 0);
  EXPECT_EQ(VmIsInTagSet(set, c), 0);
  // A gap, a cursor on another document and bad handles are refused.
  VmWord gap = VmGetRootTag(doc_);
  // The call moves the cursor itself, so the handle in gap no longer stands on the root element.
  ASSERT_EQ(VmTagFirstChild(gap), 1);
  VmWord elsewhere = VmGetRootTag(VmLoadDocText("<A>q</A>", nullptr, nullptr, 0, nullptr, 0));
  for (VmWord tag : {gap, elsewhere, VmWord{0}, doc_}) {
    EXPECT_EQ(VmAddToTagSet(set, tag), 0);
    EXPECT_EQ(VmIsInTagSet(set, tag), 0);
    EXPECT_EQ(VmRemoveFromTagSet(set, tag), 0);
  }
  EXPECT_EQ(VmAddToTagSet(doc_, a), 0);
  EXPECT_EQ(VmClearTagSet(set), 1);
  EXPECT_EQ(VmGetTagSetCount(set), 0);
  EXPECT_EQ(VmClearTagSet(0), 0);
}

// State shared by a test and its enumeration procedure through the data word. stopAt is a
// zero-based call index, and its default of -1 never matches, so the walk then runs to its end.
struct EnumRun {
  std::vector<std::string> names;
  VmWord set = 0;
  VmWord kept = 0;
  VmWord stopAt = -1;
};

// The procedure keeps a lock on the cursor it was given first.
VmWord KeepCursor(VmWord tag, VmWord data) {
  auto* run = reinterpret_cast<EnumRun*>(data);
  run->names.push_back(VmGetTagName(tag));
  // The comma joins both actions under the if, so just the first cursor is stored and locked. The
  // lock keeps that handle usable after the enumeration has returned.
  if (!run->kept) run->kept = tag, VmLockHandle(tag);
  // With stopAt at 1, the second call has two names, 2 - 1 equals 1, and the answer 9 ends the
  // walk and becomes the result of VmEnumTagSet.
  return static_cast<VmWord>(run->names.size()) - 1 == run->stopAt ? 9 : 0;
}

// The procedure clears and frees the set, then adds to it while it may.
VmWord ClearAndFree(VmWord tag, VmWord data) {
  auto* run = reinterpret_cast<EnumRun*>(data);
  run->names.push_back(VmGetTagName(tag));
  // The changes are made in the first call only. Later calls must not touch run->set, since the
  // lock that came with the handle is given up here.
  if (run->names.size() == 1) {
    VmClearTagSet(run->set);
    VmAddToTagSet(run->set, tag);
    VmUnlockHandle(run->set);
  }
  return 0;
}

TEST_F(SetExports, EnumerationWalksTheEntriesAsTheyWereAtTheStart) {
  VmWord set = VmQueryTagSet(doc_, "<B> or <D>", 0);
  ASSERT_EQ(VmAddToTagSet(set, TagNamed(doc_, "C")), 1);
  ASSERT_EQ(VmGetTagSetCount(set), 3);
  EnumRun kept;
  EXPECT_EQ(VmEnumTagSet(set, KeepCursor, reinterpret_cast<VmWord>(&kept)), 0);
  EXPECT_EQ(kept.names, (std::vector<std::string>{"B", "C", "D"}));
  // The cursor was locked while it stood on B, yet now reads D: the walk moves one cursor along
  // instead of making a new one for each entry.
  EXPECT_STREQ(VmGetTagName(kept.kept), "D") << "the kept cursor stays at the last element";
  EXPECT_EQ(VmGetLockCount(kept.kept), 1);
  EnumRun stopped;
  stopped.stopAt = 1;
  EXPECT_EQ(VmEnumTagSet(set, KeepCursor, reinterpret_cast<VmWord>(&stopped)), 9);
  EXPECT_EQ(stopped.names, (std::vector<std::string>{"B", "C"}));

  EnumRun cleared;
  cleared.set = set;
  EXPECT_EQ(VmEnumTagSet(set, ClearAndFree, reinterpret_cast<VmWord>(&cleared)), 0);
  EXPECT_EQ(cleared.names, (std::vector<std::string>{"B", "C", "D"}));
  EXPECT_EQ(VmGetHandleKind(set), 0) << "freed once the walk let go of it";
  // The null data word does no harm here because a freed set yields no calls; KeepCursor would
  // dereference it.
  EXPECT_EQ(VmEnumTagSet(set, KeepCursor, 0), 0);

  VmWord ranges = VmQuerySelSet(doc_, "<B> or <D>", 0);
  std::vector<VmWord> starts;
  // A local struct carries the handle and the results together, since the lambda cannot capture
  // them.
  struct Clearing {
    VmWord set;
    std::vector<VmWord> starts;
  } clearing{ranges, {}};
  EXPECT_EQ(VmEnumSelSet(
                ranges, 0,
                [](VmWord item, VmWord data) -> VmWord {
                  auto* run = reinterpret_cast<Clearing*>(data);
                  run->starts.push_back(reinterpret_cast<const VmRangeRecord*>(item)->start);
                  VmUnlockHandle(run->set);
                  return 0;
                },
                reinterpret_cast<VmWord>(&clearing)),
            0);
  EXPECT_EQ(clearing.starts, (std::vector<VmWord>{1, 4}));
  EXPECT_EQ(VmGetHandleKind(ranges), 0);
}

TEST_F(SetExports, ACopyHasEveryEntryWithBothElementsAndTheFlag) {
  SgmlDoc* document = Doc(doc_);
  ElemNode* a = document->Root();
  ElemNode* b = a->FirstChild();
  TagSet set;
  // The two entries swap their elements and differ in flag, so a copy that mixed up the fields or
  // lost the order would fail below.
  set.Append(a, b, 0);
  set.Append(b, a, 1);
  std::unique_ptr<TagSet> copy = CopyTagSet(set);
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->First()->First(), a);
  EXPECT_EQ(copy->First()->Element(), a);
  EXPECT_EQ(copy->Next(copy->First())->Second(), a);
  EXPECT_EQ(copy->Next(copy->First())->Flag(), 1);
  // Equal contents are not enough: the copy must consist of entries of its own.
  EXPECT_NE(copy->First(), set.First());
}

class SetsInViews : public SetExports {
 protected:
  void SetUp() override {
    SetExports::SetUp();
    manual_ = LoadManual();
    window_ = windows_.Make(400, 300);
    ASSERT_EQ(VmOpenDocView(window_, manual_, 0, 0, 0, 0, 0, 0), 1);
    view_ = engine_.Context()->Views().FindDocView(window_);
    // The box is constructed in memory from the display's arena, so a test must not delete it. It
    // is inserted as the first box, and box_ is just a pointer for setting its answers and reading
    // what it recorded.
    box_ = new (*view_->Display()->BoxArena()) MarkBox;
    view_->Display()->InsertBefore(view_->Display()->FirstBox(), box_);
  }
  VmWord manual_ = 0;
  VmWord window_ = 0;
  DocView* view_ = nullptr;
  MarkBox* box_ = nullptr;
};

TEST_F(SetsInViews, ASelectionSetIsShownAsMarksAndClearedWith0) {
  VmWord set = VmQuerySelSet(manual_, "<TITLE>", 0);
  const int titles = static_cast<int>(Ranges(set).size());
  ASSERT_GT(titles, 1);
  VmWord foreign = VmQuerySelSet(doc_, "<B>", 0);
  // Showing the same set twice leaves it shown, so the call does not toggle. A set on another
  // document and an empty set act like 0: the call still answers 1, but the box is told of no
  // ranges and the flag goes off.
  struct Case {
    VmWord set;
    int ranges;
    bool shown;
  } cases[] = {{set, titles, true}, {set, titles, true}, {0, 0, false}, {foreign, 0, false},
               {VmNewSelSet(manual_), 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    box_->rangeCounts.clear();
    EXPECT_EQ(VmShowSelSet(window_, c.set), 1);
    // The braces make a vector with a single element, so this also checks that the box is notified
    // exactly once per call. The counts must therefore be cleared before each case.
    EXPECT_EQ(box_->rangeCounts, std::vector<int>{c.ranges});
    EXPECT_EQ((view_->Flags() & 0x0200) != 0, c.shown);
  }
  EXPECT_EQ(VmShowSelSet(0, set), 0);
  EXPECT_EQ(VmShowSelSet(windows_.Make(100, 100), set), 0) << "no document view";
}

TEST_F(SetsInViews, MarkedTagsAreCollectedAndPruned) {
  SgmlDoc* manual = Doc(manual_);
  ElemNode* root = manual->Root();
  ElemNode* s1 = root->FirstChild()->NextSibling();
  ElemNode* s1title = s1->FirstChild();
  ElemNode* s2 = s1->NextSibling();
  ElemNode* s2title = s2->FirstChild();
  box_->answer = 0;
  EXPECT_EQ(VmGetMarkedTagSet(window_), 0) << "nothing marked";
  // S1 stays as the container of its flagged title; S2 holds nothing flagged.
  box_->answer = 1;
  // S1 is unflagged but contains the flagged title, so it survives; S2 contains no flagged entry
  // and is dropped. This leaves SECTION followed by TITLE.
  box_->entries = {{s1, s1, 0}, {s1title, s1title, 1}, {s2, s2, 0}};
  VmWord set = VmGetMarkedTagSet(window_);
  ASSERT_NE(set, 0);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"SECTION", "TITLE"}));
  // Only unflagged entries: the root stands for the document.
  box_->entries = {{s2, s2, 0}, {s2title, s2, 0}};
  set = VmGetMarkedTagSet(window_);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"MANUAL"}));
  EXPECT_EQ(VmGetMarkedTagSet(0), 0);
}

}  // namespace
}  // namespace vm
