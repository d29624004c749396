// The position exports on a headless window showing a small document: positions, search and
// marks, the selection and hit tests, and every export's answer for a window without a document
// view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ManualFixture.h"
#include "core/PagedText.h"
#include "search/RangeList.h"
#include "sgml/model/ElemNode.h"
#include "support/HookedWindows.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"
#include "web/TagCursor.h"
#include "wnd/Paint.h"

namespace vm::test {
namespace {

// 30 paragraphs; "gear" in three of them, "axle" in one; instruction marks S and E around two
// stretches, one S too long to be the start text it begins with.
std::string DocumentText() {
  std::string text =
      "<!DOCTYPE NOTE [<!ELEMENT NOTE - - (P)*><!ELEMENT P - - (#PCDATA)><!ATTLIST P ID ID #IMPLIED>]>"
      "<NOTE><P ID=first>alpha beta gamma</P><P>one gear</P><P>two gear</P><P>three gear</P><P>an axle</P>"
      "<P>x<?S>inside one<?S>still<?E>after<?E>y</P><P>z<?S" + std::string(100, 'S') + ">not marked<?E>w</P>";
  // The fillers make the document taller than the 200-high window, so there is somewhere to scroll
  // to. The loop ends at 29, so the last element of the document is "filler paragraph 29", which
  // the last visible tag test compares with.
  for (int i = 0; i < 30; ++i) text += "<P>filler paragraph " + std::to_string(i) + "</P>";
  return text + "</NOTE>";
}

// Each test gets a fresh engine with this one document loaded from memory and shown in one window.
// Expected positions are looked up by words with Find instead of written as numbers, so a change
// to DocumentText moves them along.
class PositionExports : public ManualFixture {
 protected:
  void SetUp() override {
    // The base starts the engine, so it must run before the document is loaded or a view opened.
    ManualFixture::SetUp();
    hdoc_ = VmLoadDocText(DocumentText().c_str(), nullptr, nullptr, 0, nullptr, 0);
    ASSERT_NE(hdoc_, 0);
    window_ = windows_.Make(400, 200);
    ASSERT_EQ(VmOpenDocView(window_, hdoc_, 0, 0, 0, 0, 0, VM_VIEW_DRAG_SELECT), 1);
    // Messages still queued from opening the view are handled here, before a test reads a position
    // or a mark from it.
    wnd::PumpMessages();
    view_ = engine_.Context()->Views().FindDocView(window_);
    ASSERT_NE(view_, nullptr);
  }
  // The windows go while the engine still runs: engine_ belongs to the base class and is destroyed
  // only after this class's own members.
  void TearDown() override { windows_.DestroyAll(); }
  // A handle that finds no cursor gives null, so a wrong answer from an export fails the
  // comparison instead of being followed.
  ElemNode* TagElement(VmWord tag) {
    TagCursor* cursor = Handles().LookupTagHandle(HandleFromWord(tag));
    return cursor ? cursor->Current() : nullptr;
  }
  SgmlDoc* Document() { return Doc(hdoc_); }
  // Joins the text of each marked range in list order, one pair of brackets for each, so a single
  // comparison checks number, order and extent: three hits give "[gear][gear][gear]", no marks
  // give an empty string.
  std::string Marks() {
    std::string text;
    for (RangeItem* r = static_cast<RangeList&>(view_->Marks()).FirstItem(); r; r = r->NextItem())
      text += "[" + Text(r->Start(), r->End()) + "]";
    return text;
  }
  // The end is exclusive. The buffer is sized for the whole stretch, then cut to the count
  // CopyText returns, which can be smaller: a range across an instruction yields only the words
  // around it, as in "inside onestill".
  std::string Text(int32_t from, int32_t to) {
    std::string text(static_cast<size_t>(to - from), '\0');
    text.resize(static_cast<size_t>(Document()->CopyText(text.data(), from, to)));
    return text;
  }
  // The position of the words in the stored text (instructions' texts included).
  int32_t Find(const char* words) {
    // The copy starts at position 0, so an offset in the string is a document position. The first
    // occurrence wins: "gear" means the one in "one gear". Words that do not occur give -1.
    const auto length = static_cast<int32_t>(Document()->TextLength());
    std::string all(Document()->Text()->DupText(0, length, true).get(), static_cast<size_t>(length));
    return static_cast<int32_t>(all.find(words));
  }
  std::vector<std::pair<VmWord, VmWord>> Ranges() {
    std::vector<std::pair<VmWord, VmWord>> ranges;
    // The procedure is a plain function pointer and can capture nothing, so the vector's address
    // travels in the data word. Start and length are copied out during the call, and returning 0
    // lets the walk go on.
    VmEnumSelRanges(
        window_,
        [](VmWord item, VmWord data) -> VmWord {
          auto* record = reinterpret_cast<VmRangeRecord*>(item);
          reinterpret_cast<std::vector<std::pair<VmWord, VmWord>>*>(data)->emplace_back(record->start, record->length);
          return 0;
        },
        reinterpret_cast<VmWord>(&ranges));
    return ranges;
  }

  HookedWindows windows_;
  VmWord hdoc_ = 0;
  VmWord window_ = 0;
  // Looked up in the engine's views, not owned here.
  DocView* view_ = nullptr;
};

TEST_F(PositionExports, PositionsAreReadAndMoved) {
  // No export here should answer -7, so a value still at -7 shows that nothing was written.
  VmWord position = -7;
  VmWord length = -7;
  ASSERT_EQ(VmGetVisibleRange(window_, &position, &length), 1);
  EXPECT_EQ(position, view_->FirstVisiblePos());
  EXPECT_GT(length, 0);
  EXPECT_EQ(VmGetVisibleRange(window_, nullptr, &length), 0);
  VmWord untouched = -7;
  EXPECT_EQ(VmGetVisibleRange(window_, &untouched, nullptr), 0);
  EXPECT_EQ(untouched, -7) << "a null address writes nothing";

  EXPECT_EQ(TagElement(VmGetViewRootTag(window_)), Document()->Root());
  // The document writes ID=first without quotes; the parser folds it to upper case, so the lookup
  // has to ask for "FIRST".
  EXPECT_EQ(TagElement(VmGetFirstVisibleTag(window_)), Document()->FindById("FIRST"));
  EXPECT_NE(VmGetLastVisibleTag(window_), 0);
  EXPECT_EQ(VmGetCurrentTag(window_), 0) << "nothing activated";

  const int32_t far = Find("filler paragraph 25");
  EXPECT_EQ(VmScrollToPos(window_, far), 1);
  EXPECT_EQ(view_->TopPos(), Find("filler paragraph 25"));
  // One past the root's end and one before the start are both refused.
  EXPECT_EQ(VmScrollToPos(window_, Document()->Root()->End() + 1), 0);
  EXPECT_EQ(VmScrollToPos(window_, -1), 0);

  // A tag of the view's document goes there; one of another document changes nothing.
  VmWord first = Handles().RegisterTag(Document(), Document()->FindById("FIRST"));
  EXPECT_EQ(VmScrollToHandle(window_, first), 1);
  EXPECT_EQ(view_->TopPos(), 0);
  // The handle made from this document is a live one, so the refusals below come from the document
  // not being the view's, not from a bad handle.
  VmWord other = VmLoadDocText("<NOTE><P>other</P></NOTE>", nullptr, nullptr, 0, nullptr, 0);
  SgmlDoc* otherDoc = Doc(other);
  VmWord otherTag = Handles().RegisterTag(otherDoc, otherDoc->Root());
  // Moves away from the top first, so that a wrongly accepted tag, whose element starts near 0,
  // would show in TopPos.
  VmScrollToPos(window_, far);
  EXPECT_EQ(VmShowTagInView(window_, otherTag, 1, 1, 0), 0);
  EXPECT_EQ(VmScrollToHandle(window_, otherTag), 0);
  EXPECT_EQ(view_->TopPos(), far);
  EXPECT_EQ(VmShowTagInView(window_, first, 0, 1, 0), 1);
  EXPECT_EQ(view_->TopPos(), 0) << "scrolled to the element it did not show";
  // Without a tag the third argument decides between these two calls: 1 succeeds, 0 fails even
  // with both later arguments set.
  EXPECT_EQ(VmShowTagInView(window_, 0, 1, 0, 0), 1);
  EXPECT_EQ(VmShowTagInView(window_, 0, 0, 1, 1), 0);
}

// The last visible tag is the element of the last character shown: inside the document, not the
// element the next line starts with; at its end and when it fits the window whole, its last one.
TEST_F(PositionExports, TheLastVisibleTagIsTheLastElementShown) {
  // Two short paragraphs fit the 200-high window, so the last visible element must be the
  // document's last, TWO.
  const VmWord small = VmLoadDocText(
      "<!DOCTYPE NOTE [<!ELEMENT NOTE - - (P)*><!ELEMENT P - - (#PCDATA)><!ATTLIST P ID ID #IMPLIED>]>"
      "<NOTE><P ID=one>one</P><P ID=two>two</P></NOTE>",
      nullptr, nullptr, 0, nullptr, 0);
  const VmWord whole = windows_.Make(400, 200);
  ASSERT_EQ(VmOpenDocView(whole, small, 0, 0, 0, 0, 0, 0), 1);
  wnd::PumpMessages();
  EXPECT_EQ(TagElement(VmGetLastVisibleTag(whole)), Doc(small)->FindById("TWO")) << "the whole document shown";

  // This position is the end of what is shown and is itself not shown. The element wanted holds
  // the character before it, hence Start < end <= End, while ElemAt(end) already belongs to the
  // following line.
  const int32_t end = view_->LastVisiblePos();
  ElemNode* last = TagElement(VmGetLastVisibleTag(window_));
  ASSERT_NE(last, nullptr) << "the top of a long document";
  EXPECT_LT(last->Start(), end) << "an element shown";
  EXPECT_GE(last->End(), end) << "the last one shown";
  EXPECT_NE(last, Document()->ElemAt(end)) << "not the next line's";

  ASSERT_EQ(VmViewCommand(window_, VM_VIEWCMD_BOTTOM), 1);
  last = TagElement(VmGetLastVisibleTag(window_));
  ASSERT_NE(last, nullptr) << "the end of a long document";
  EXPECT_EQ(Text(static_cast<int32_t>(last->Start()), static_cast<int32_t>(last->End())), "filler paragraph 29");
}

TEST_F(PositionExports, SearchesAndMarks) {
  struct Row {
    const char* what;
    VmWord (*run)(VmWord window);
    VmWord answer;
    const char* marks;
    bool hitsShown;
  };
  // The rows run in order on one view and build on each other: the second clears the marks of the
  // first, and the last expects the range the row before it left. Only VmMarkQuery with several
  // hits sets the flag; VmFindText with the same three hits does not.
  const Row rows[] = {
      {"text with three hits", [](VmWord w) { return VmFindText(w, "gear", 0x10); }, 3, "[gear][gear][gear]", false},
      {"no query clears", [](VmWord w) { return VmFindText(w, nullptr, 0); }, 0, "", false},
      {"a query with one hit marks nothing", [](VmWord w) { return VmMarkQuery(w, "axle", 0); }, 0, "", false},
      {"a query with three hits", [](VmWord w) { return VmMarkQuery(w, "gear", 0); }, 3, "", true},
      {"no query", [](VmWord w) { return VmMarkQuery(w, nullptr, 0); }, 0, "", false},
      {"start, start, end, end marks one range; a longer start text does not match",
       [](VmWord w) { return VmMarkBetweenPis(w, "S", "E"); }, 1, "[inside onestill]", false},
      {"no start text", [](VmWord w) { return VmMarkBetweenPis(w, nullptr, "E"); }, 0, "[inside onestill]", false},
  };
  // For the instruction row, the first S opens the range, the second S changes nothing, the first
  // E closes it and the second E finds none open, so the answer is 1. The mark of 101 S characters
  // is not equal to "S", so "not marked" stays out.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.run(window_), row.answer);
    EXPECT_EQ(Marks(), row.marks);
    EXPECT_EQ((view_->Flags() & DocView::kPartnerShown) != 0, row.hitsShown);
  }
}

TEST_F(PositionExports, TheSelectionIsSetAndRead) {
  const int32_t beta = Find("beta");
  ASSERT_EQ(VmSelectRange(window_, beta, 4), 1);
  EXPECT_EQ(Marks(), "[beta]");
  // Four characters and the terminating null. A buffer of 4 is therefore refused below, while 5 is
  // enough and answers 4, the length without the null.
  EXPECT_EQ(VmGetSelTextSize(window_), 5);
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(VmGetSelText(window_, buffer, 4), 0);
  EXPECT_EQ(buffer[0], '#') << "too small: untouched";
  EXPECT_EQ(VmGetSelText(window_, buffer, 5), 4);
  EXPECT_STREQ(buffer, "beta");
  EXPECT_EQ(VmGetSelText(window_, nullptr, 5), 0);

  // Starts at the "ta" of the selected "beta", so two characters would be marked twice.
  EXPECT_EQ(VmAddSelRange(window_, beta + 2, 4), 0) << "overlaps";
  const int32_t gear = Find("gear");
  EXPECT_EQ(VmAddSelRange(window_, gear, 4), 1);
  EXPECT_EQ(Ranges(), (std::vector<std::pair<VmWord, VmWord>>{{beta, 4}, {gear, 4}}));
  // Size and text are answered for a single range only; with two, both exports give 0 even though
  // the buffer is large enough.
  EXPECT_EQ(VmGetSelTextSize(window_), 0) << "two ranges";
  EXPECT_EQ(VmGetSelText(window_, buffer, 16), 0);

  EXPECT_EQ(VmSelectRange(window_, Document()->Root()->End(), 1), 0);
  EXPECT_EQ(VmAddSelRange(window_, -1, 2), 0);
  EXPECT_EQ(VmClearSelection(window_), 1);
  EXPECT_TRUE(Ranges().empty());
}

// The walk hands over the ranges marked when it began, in order; a range its procedure took away
// is skipped, one it added is not visited, and a procedure that calls the engine without touching
// the marks changes nothing.
TEST_F(PositionExports, TheRangesWalkFollowsWhatItsProcedureChanges) {
  // In the document the order is beta, gear, two, axle. The alias below hides the fixture's method
  // Ranges inside this test.
  const int32_t beta = Find("beta"), gear = Find("gear"), axle = Find("axle"), two = Find("two gear");
  using Ranges = std::vector<std::pair<VmWord, VmWord>>;
  // Carries both the orders for the procedure and what it has seen, since a single data word is
  // all that reaches it.
  struct Walk {
    VmWord window;
    int reaction;
    int32_t axle, two, gear;
    Ranges seen;
  };
  struct Case {
    const char* name;
    // On the first range: 0 none, 1 read only, 2 clear, 3 clear and mark the last again, 4 clear
    // and mark the second again and the last longer (a range of the same start is another range).
    int reaction;
    Ranges expected;
  };
  // Reaction 3 leaves "two" (3 long) and axle: gear is gone and "two" was not there at the start,
  // so only axle follows beta. Reaction 4 leaves gear as it was and axle with length 5 instead of
  // 4, so axle counts as new and is not visited.
  const Case cases[] = {
      {"untouched", 0, {{beta, 4}, {gear, 4}, {axle, 4}}},
      {"read only", 1, {{beta, 4}, {gear, 4}, {axle, 4}}},
      {"cleared", 2, {{beta, 4}}},
      {"cleared, the last marked again, another added", 3, {{beta, 4}, {axle, 4}}},
      {"cleared, the second marked again, the last longer", 4, {{beta, 4}, {gear, 4}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(VmSelectRange(window_, beta, 4), 1);
    ASSERT_EQ(VmAddSelRange(window_, gear, 4), 1);
    ASSERT_EQ(VmAddSelRange(window_, axle, 4), 1);
    Walk walk{window_, c.reaction, axle, two, gear, {}};
    VmEnumSelRanges(
        window_,
        [](VmWord item, VmWord data) -> VmWord {
          auto* record = reinterpret_cast<VmRangeRecord*>(item);
          auto* walk = reinterpret_cast<Walk*>(data);
          walk->seen.emplace_back(record->start, record->length);
          // Reacts once, on the first range, so that the marks change while the others are still
          // to come.
          if (walk->seen.size() == 1) {
            VmWord start = 0, length = 0;
            if (walk->reaction == 1) VmGetVisibleRange(walk->window, &start, &length);
            if (walk->reaction >= 2) VmClearSelection(walk->window);
            if (walk->reaction == 3) {
              VmAddSelRange(walk->window, walk->axle, 4);
              VmAddSelRange(walk->window, walk->two, 3);
            }
            if (walk->reaction == 4) {
              VmAddSelRange(walk->window, walk->gear, 4);
              VmAddSelRange(walk->window, walk->axle, 5);
            }
          }
          return 0;
        },
        reinterpret_cast<VmWord>(&walk));
    EXPECT_EQ(walk.seen, c.expected) << c.name;
    // Leaves no marks behind for the next case, whatever the procedure added.
    VmClearSelection(window_);
  }
}

TEST_F(PositionExports, WhatLiesUnderAPoint) {
  wnd::PumpMessages();
  // The point lies in the first line, within "alpha ", so the position is only bounded by where
  // "beta" starts and does not depend on the font's widths.
  const VmWord position = VmPosAtPoint(window_, 3, 5);
  EXPECT_GE(position, 0);
  EXPECT_LT(position, Find("beta"));
  EXPECT_EQ(TagElement(VmTagAtPoint(window_, 3, 5)), Document()->FindById("FIRST"));
  EXPECT_EQ(VmEntAtPoint(window_, 3, 5), 0) << "no entity there";
  EXPECT_EQ(VmPosAtPoint(window_, 3, 100000), -1) << "below the last line";
  EXPECT_EQ(VmTagAtPoint(window_, 3, -5), 0);
  struct Row {
    VmWord mode;
    VmWord answer;
  };
  // Modes 0 to 2 are accepted; the values just outside on either side are refused, at a point
  // where an item is known to lie.
  for (Row row : {Row{0, 1}, Row{1, 1}, Row{2, 1}, Row{3, 0}, Row{-1, 0}})
    EXPECT_EQ(VmSelectAtPoint(window_, 3, 5, row.mode), row.answer) << "mode " << row.mode;
  EXPECT_EQ(VmSelectAtPoint(window_, 3, 100000, 1), 0) << "no item";
  EXPECT_EQ(VmActivateAtPoint(window_, 3, 5), 0) << "a word does nothing";
}

TEST_F(PositionExports, AWindowWithoutADocumentViewAnswersFailure) {
  // A real window that was never given to VmOpenDocView, so each failure comes from the view it
  // lacks and not from a bad window handle.
  VmWord bare = windows_.Make(100, 100);
  VmWord position = 0;
  VmWord length = 0;
  char buffer[8] = "";
  // The calls run while the array is filled; the name beside each answer tells which export
  // failed.
  const std::pair<const char*, VmWord> answers[] = {
      {"VmGetViewRootTag", VmGetViewRootTag(bare)},
      {"VmGetFirstVisibleTag", VmGetFirstVisibleTag(bare)},
      {"VmGetLastVisibleTag", VmGetLastVisibleTag(bare)},
      {"VmGetVisibleRange", VmGetVisibleRange(bare, &position, &length)},
      {"VmGetCurrentTag", VmGetCurrentTag(bare)},
      {"VmShowTagInView", VmShowTagInView(bare, 0, 1, 0, 0)},
      {"VmScrollToHandle", VmScrollToHandle(bare, hdoc_)},
      {"VmScrollToPos", VmScrollToPos(bare, 0)},
      {"VmFindText", VmFindText(bare, "gear", 0)},
      {"VmMarkQuery", VmMarkQuery(bare, "gear", 0)},
      {"VmMarkBetweenPis", VmMarkBetweenPis(bare, "S", "E")},
      {"VmClearSelection", VmClearSelection(bare)},
      {"VmSelectRange", VmSelectRange(bare, 0, 1)},
      {"VmAddSelRange", VmAddSelRange(bare, 0, 1)},
      {"VmGetSelTextSize", VmGetSelTextSize(bare)},
      {"VmGetSelText", VmGetSelText(bare, buffer, sizeof buffer)},
      {"VmEnumSelRanges", VmEnumSelRanges(bare, [](VmWord, VmWord) -> VmWord { return 1; }, 0)},
      {"VmTagAtPoint", VmTagAtPoint(bare, 1, 1)},
      {"VmEntAtPoint", VmEntAtPoint(bare, 1, 1)},
      {"VmActivateAtPoint", VmActivateAtPoint(bare, 1, 1)},
      {"VmSelectAtPoint", VmSelectAtPoint(bare, 1, 1, 0)},
  };
  for (const auto& [name, answer] : answers) EXPECT_EQ(answer, 0) << name;
  // Checked apart because 0 is a valid position, so this export reports failure as -1.
  EXPECT_EQ(VmPosAtPoint(bare, 1, 1), -1);
}

}  // namespace
}  // namespace vm::test
