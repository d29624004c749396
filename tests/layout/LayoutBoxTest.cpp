// The simple layout boxes on the recording device: measurements, copied text, items, painting,
// mouse feedback and activation, and their life in an arena.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/Arena.h"
#include "layout/BlockBreakBox.h"
#include "layout/BuiltinIconBox.h"
#include "layout/DisplayItem.h"
#include "layout/EmptyLineBox.h"
#include "layout/MouseTrack.h"
#include "layout/RuleBox.h"
#include "layout/TabBox.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "support/FakeObjects.h"
#include "LayoutFixture.h"

namespace vm {
namespace {

using test::HeldFormat;

// Public: the table rows below make their boxes through a reference to the fixture.
class LayoutBoxTest : public test::LayoutFixture {
 public:
  // The base must run first: it starts the engine and creates world_, which makes the document
  // here. Ten characters stand before E and ten inside it, so E starts at 10 and ends at 20, the
  // positions the icon tests expect.
  void SetUp() override {
    test::LayoutFixture::SetUp();
    plain_.reset(new CharFormat(nullptr, nullptr));
    Format indented;
    // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels, the width expected of the empty
    // line.
    indented.SetSpaceIndent(SpcValueMake(kSpcAbsolute, 9));
    indented_ = MakeFormat(indented);
    doc_ = world_->NewDoc("D", "<R>0123456789<E>abcdefghij</E></R>");
    element_ = doc_->Root()->FirstChild();
    world_->Name(element_, "E");
  }
  // The boxes hold uses of the formats, so they go first, then the fixture's own uses. Both must
  // be gone before the base TearDown compares the live format count; left to the member
  // destructors they would be released too late and counted as leaks.
  void TearDown() override {
    boxes_.DeleteAll();
    plain_.reset();
    indented_.reset();
    test::LayoutFixture::TearDown();
  }

  // A box made in the arena and kept in the box list.
  template <typename Box, typename... Args>
  Box* Make(Args&&... args) {
    // The arena supplies only the memory. The list is what gets the destructor run, through
    // DeleteAll, so a box must not be deleted on its own as well.
    auto* box = new (arena_) Box(std::forward<Args>(args)...);
    boxes_.Append(box);
    return box;
  }

  // Declared before boxes_, so it is destroyed after the list whose nodes lie in its memory.
  Arena arena_;
  NodeList boxes_;
  HeldFormat plain_;
  HeldFormat indented_;
  SgmlDoc* doc_ = nullptr;
  ElemNode* element_ = nullptr;
};

// The last two fields are what TextLengthIn and CopyText give for the range 0 to 100; TextLength
// itself must be 0 for these boxes.
struct Measures {
  int ascent;
  int descent;
  int width;
  int spaceBefore;
  int blockStart;
  int generated;
  int32_t copiedLength;
  std::string copied;
};

// The row holds a maker instead of a finished box, so each box is created inside the loop, under
// its own row's trace.
struct BoxRow {
  const char* name;
  std::function<LayoutBox*(LayoutBoxTest&)> make;
  Measures expected;
};

// The block break is given 12 points of space, which at 96 dots per inch is 12 * 96 / 72 = 16
// pixels. It and the tab copy characters although their TextLength is 0, so copied text and
// document text are counted apart.
TEST_F(LayoutBoxTest, SimpleBoxesMeasureAndCopy) {
  const std::vector<BoxRow> rows = {
      {"block break", [](LayoutBoxTest& t) { return t.Make<BlockBreakBox>(5, t.indented_.get(), int16_t{12}); },
       {0, 0, 12, 16, 1, 1, 2, "\r\n"}},
      {"rule", [](LayoutBoxTest& t) { return t.Make<RuleBox>(5, int16_t{2}, t.plain_.get()); }, {1, 1, 31000, 0, 0, 0, 0, ""}},
      {"rule before", [](LayoutBoxTest& t) { return t.Make<BeforeRuleBox>(5, int16_t{2}, t.plain_.get()); },
       {3, 1, 31000, 0, 0, 0, 0, ""}},
      {"rule after", [](LayoutBoxTest& t) { return t.Make<AfterRuleBox>(5, int16_t{2}, t.plain_.get()); },
       {1, 3, 31000, 0, 0, 1, 0, ""}},
      {"tab", [](LayoutBoxTest& t) { return t.Make<TabBox>(5, t.plain_.get()); }, {0, 0, 10, 0, 0, 1, 1, "\t"}},
      {"empty line", [](LayoutBoxTest& t) { return t.Make<EmptyLineBox>(5, t.indented_.get()); }, {11, 3, 12, 0, 0, 0, 0, ""}},
      {"built-in icon", [](LayoutBoxTest& t) { return t.Make<BuiltinIconBox>(5, kIconBadIdRef, t.plain_.get(), nullptr); },
       {14, 2, 16, 0, 0, 0, 0, ""}},
  };
  for (const BoxRow& row : rows) {
    SCOPED_TRACE(row.name);
    LayoutBox* box = row.make(*this);
    const Measures& e = row.expected;
    EXPECT_EQ(box->Ascent(), e.ascent);
    EXPECT_EQ(box->Descent(), e.descent);
    EXPECT_EQ(box->Width(), e.width);
    EXPECT_EQ(box->SpaceBefore(), e.spaceBefore);
    EXPECT_EQ(box->IsBlockStart(), e.blockStart);
    EXPECT_EQ(box->IsGenerated(), e.generated);
    EXPECT_EQ(box->TextLength(), 0);
    EXPECT_EQ(box->TextLengthIn(0, 100), e.copiedLength);
    // Four zero bytes hold the longest copy, "\r\n", and leave room to see that the byte after the
    // expected text is still zero. For boxes that copy nothing, this checks that the first byte
    // was not touched.
    std::string copied(4, '\0');
    box->CopyText(0, 100, copied.data());
    EXPECT_EQ(copied.substr(0, e.copied.size()), e.copied);
    EXPECT_EQ(copied[e.copied.size()], '\0');
  }
}

TEST_F(LayoutBoxTest, RulesAndTabsTakeTheirLinesWidths) {
  RuleBox* rule = Make<RuleBox>(5, int16_t{2}, plain_.get());
  // A fresh rule is 31000 wide, far more than a line, until it is fitted to the space it really
  // has.
  rule->FitWidth(500);
  EXPECT_EQ(rule->Width(), 500);
  TabBox* tab = Make<TabBox>(5, plain_.get());
  tab->SetTabWidth(26);
  EXPECT_EQ(tab->Width(), 26);
}

// The link icon stands at the end of its element, 10 + 10 = 20, and the flag icon at its start,
// 10. The built-in icon takes its position from the caller and the element only as its reference
// object.
TEST_F(LayoutBoxTest, IconBoxesStandAtTheirElementsEnds) {
  IconBox* link = Make<IconBox>(element_, plain_.get());
  FlagIconBox* flag = Make<FlagIconBox>(element_, plain_.get());
  BuiltinIconBox* bad = Make<BuiltinIconBox>(7, kIconBadIdRef, plain_.get(), element_);
  EXPECT_EQ(element_->Start(), 10u);
  EXPECT_EQ(link->Position(), 20);
  EXPECT_EQ(link->Icon(), kIconIdRef);
  EXPECT_EQ(link->CursorShape(), 1);
  EXPECT_EQ(flag->Position(), 10);
  EXPECT_EQ(flag->Icon(), kIconId);
  EXPECT_EQ(flag->CursorShape(), 12);
  EXPECT_EQ(bad->RefObject(), element_);
  EXPECT_EQ(link->RefObject(), element_);
}

// The metrics are screen pixels: a printer reserves the room the scaled icon takes.
TEST_F(LayoutBoxTest, IconBoxesScaleToTheDevice) {
  BuiltinIconBox* icon = Make<BuiltinIconBox>(5, kIconBadIdRef, plain_.get(), nullptr);
  // The box was made while the 96 dot screen was current and is measured under the printer, so the
  // scaling happens on each call and not at construction. The screen's 14, 2 and 16 times 600 / 96
  // are 87.5, 12.5 and 100, cut down to whole pixels.
  RecordingDevice printer(600, 600);
  ScopedCurrentView onPrinter(nullptr, &printer);
  EXPECT_EQ(icon->Ascent(), 87);
  EXPECT_EQ(icon->Descent(), 12);
  EXPECT_EQ(icon->Width(), 100);
}

TEST_F(LayoutBoxTest, BaseBoxAnswersFromItsFormat) {
  Format style;
  style.SetSpaceLeft(SpcValueMake(kSpcAbsolute, 10));
  style.SetSpaceIndent(SpcValueMake(kSpcAbsolute, 5));
  style.SetSpaceRight(SpcValueMake(kSpcAbsolute, 20));
  style.SetLeading(3);
  style.SetJustify(Format::kJustifyCenter);
  style.SetLine(48);
  style.SetLinkSource(2);
  style.SetChangeBar(Format::kChangeBar);
  // Seven is the neutral offset, so 9 means raised by 2.
  style.SetFontOffset(9);
  HeldFormat format = MakeFormat(style);
  LayoutBox* box = Make<LayoutBox>(3, format.get());
  // Points become pixels by 96 / 72 and the fraction is dropped: 10 gives 13, 5 gives 6, 20 gives
  // 26, and the leading of 3 gives 4.
  EXPECT_EQ(box->LeftIndent(), 13);
  EXPECT_EQ(box->FirstIndent(), 6);
  EXPECT_EQ(box->RightIndent(), 26);
  EXPECT_EQ(box->Leading(), 4);
  EXPECT_EQ(box->Justify(), 16);
  EXPECT_EQ(box->LineKind(), 12);
  EXPECT_NE(box->LinkSourceHidden(), 0);
  EXPECT_EQ(box->LinkTargetHidden(), 0);
  EXPECT_NE(box->ChangeBar(), 0);
  // Raised by 2: the downward shift lines add to y is -2.
  EXPECT_EQ(box->BaselineShift(), -2);
  EXPECT_EQ(box->TextLength(), 0);
  EXPECT_EQ(box->IsGenerated(), 0);
  EXPECT_EQ(box->Font(), format->Font());
  EXPECT_EQ(box->Color(), format->Color());

  NodeList items;
  box->EmitItems(items);
  ASSERT_NE(items.First(), nullptr);
  // First and last being the same node proves that exactly one item was emitted.
  EXPECT_EQ(items.First(), items.Last());
  auto* item = static_cast<DisplayItem*>(items.First());
  // Compares the exact type. A dynamic_cast would also accept a derived item, and the base box
  // must emit the plain one.
  EXPECT_EQ(typeid(*item), typeid(DisplayItem));
  EXPECT_EQ(item->Box(), box);
  EXPECT_EQ(item->StartPos(), 3);
  EXPECT_EQ(item->LeftIndent(), 13);
  EXPECT_EQ(item->BaselineShift(), -2);
  EXPECT_EQ(item->Justify(), 16);
}

// The offset is stored around 7: 7 is no shift and 9 is raised by 2, which moves the inverted
// rectangle up by 2.
struct FeedbackRow {
  const char* name;
  uint8_t offsetNibble;
  std::string inverted;
};

// The track's x and y are the item's left edge and baseline. With ascent 11 the top is 30 - 11 =
// 19, the right edge 10 + 20 = 30 and the bottom 19 + 15 = 34. Inverting twice restores the
// pixels, so the number of logged calls matters as much as their place.
TEST_F(LayoutBoxTest, BaseDragFeedbackInvertsTheTrackRectangle) {
  const std::vector<FeedbackRow> rows = {
      {"no shift", 7, "InvertRect 10 19 30 34"},
      {"raised by 2", 9, "InvertRect 10 17 30 32"},
  };
  for (const FeedbackRow& row : rows) {
    SCOPED_TRACE(row.name);
    Format style;
    style.SetFontOffset(row.offsetNibble);
    HeldFormat format = MakeFormat(style);
    EmptyLineBox* box = Make<EmptyLineBox>(0, format.get());
    ASSERT_EQ(box->Ascent(), 11);
    MouseTrack track;
    track.x = 10;
    track.y = 30;
    track.right = 20;
    track.bottom = 15;
    device_.ClearLogs();
    box->ShowDragFeedback(track);
    EXPECT_EQ(device_.Log(), std::vector<std::string>{row.inverted});
    // 25 lies beyond the track's right edge of 20, so the redraw must add nothing to the log.
    track.curX = 25;
    box->RedrawDragFeedback(track);
    EXPECT_EQ(device_.Log().size(), 1u);
    // Back inside the 20 by 15 track, the redraw inverts again, and hiding inverts the same
    // rectangle a third time.
    track.curX = 19;
    track.curY = 14;
    box->RedrawDragFeedback(track);
    box->HideDragFeedback(track);
    EXPECT_EQ(device_.Log(), (std::vector<std::string>{row.inverted, row.inverted, row.inverted}));
    EXPECT_EQ(box->DragFeedbackValid(track), 1);
    EXPECT_EQ(box->DragEnded(track), 1);
  }
}

TEST_F(LayoutBoxTest, RuleItemsPaintTwoLinesInTheBoxColour) {
  RuleBox* rule = Make<RuleBox>(5, int16_t{2}, plain_.get());
  NodeList items;
  rule->EmitItems(items);
  // Emitting items changes the box itself: its width was 31000 when fresh and is 30000 now.
  EXPECT_EQ(rule->Width(), 30000);
  ASSERT_NE(items.First(), nullptr);
  EXPECT_EQ(items.First(), items.Last());
  auto* item = dynamic_cast<RuleItem*>(items.First());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->MinWidth(), 1);
  // The item is fitted on its own. Painted at x 5 it runs to 5 + 400 = 405, and the thickness of 2
  // gives one line at y 40 and one at 41.
  item->FitWidth(400);
  device_.ClearLogs();
  item->Paint(5, 40);
  EXPECT_EQ(device_.Log(), (std::vector<std::string>{"DrawLine 5 40 405 40", "DrawLine 5 41 405 41"}));
  EXPECT_EQ(device_.StateLog(), (std::vector<std::string>{"CreateColor black", "ApplyColor #000000"}));
}

TEST_F(LayoutBoxTest, IconsPaintAndShowThePressedLook) {
  test::FakeDisplay* display = world_->NewDisplay("P", doc_, doc_->Root());
  test::FakeView* view = world_->NewView("V", display);
  // The pressed look asks the current view for its background, so both a view and the device must
  // be current here.
  ScopedCurrentView inView(static_cast<DocView*>(view), &device_);
  BuiltinIconBox* bad = Make<BuiltinIconBox>(5, kIconBadIdRef, plain_.get(), nullptr);
  IconBox* link = Make<IconBox>(element_, plain_.get());
  device_.ClearLogs();
  bad->Paint(10, 30);
  // The icon's top is the baseline less its ascent: 30 - 14 = 16.
  EXPECT_EQ(device_.Log(), std::vector<std::string>{"DrawIcon 2 10 16 masked"});

  MouseTrack track;
  track.x = 10;
  track.y = 30;
  // Pressing sets the track rectangle in the item's own coordinates, 16 by 16 from its top left
  // corner. The redraws below test the pointer against it.
  EXPECT_EQ(link->MouseDown(3, 4, track), 1);
  EXPECT_EQ(std::vector<int>({track.left, track.top, track.right, track.bottom}), std::vector<int>({0, 0, 16, 16}));

  world_->log.clear();
  device_.ClearLogs();
  // (20, 40) is outside the 16 by 16 rectangle, so neither the view nor the device may be asked
  // for anything.
  track.curX = 20;
  track.curY = 40;
  link->RedrawDragFeedback(track);
  EXPECT_TRUE(world_->log.empty());
  EXPECT_TRUE(device_.Log().empty());
  track.curX = 3;
  track.curY = 4;
  // With the pointer inside, the background is restored first, from (10, 16) to (26, 32), and the
  // icon is then drawn unmasked over it. Hiding repeats both steps with the masked icon; without
  // the background step the pressed look would show through the mask.
  link->RedrawDragFeedback(track);
  EXPECT_EQ(world_->log, std::vector<std::string>{"background V 10 16 26 32"});
  EXPECT_EQ(device_.Log(), std::vector<std::string>{"DrawIcon 1 10 16 unmasked"});
  link->HideDragFeedback(track);
  EXPECT_EQ(world_->log, (std::vector<std::string>{"background V 10 16 26 32", "background V 10 16 26 32"}));
  EXPECT_EQ(device_.Log(), (std::vector<std::string>{"DrawIcon 1 10 16 unmasked", "DrawIcon 1 10 16 masked"}));
}

TEST_F(LayoutBoxTest, ActivatingIconsAsksTheWebs) {
  test::FakeDisplay* display = world_->NewDisplay("P", doc_, doc_->Root());
  test::FakeView* view = world_->NewView("V", display);
  IconBox* link = Make<IconBox>(element_, plain_.get());
  FlagIconBox* flag = Make<FlagIconBox>(element_, plain_.get());
  MouseTrack track;
  // Cleared after the display and view are made, so that the log holds only what the two
  // activations ask for.
  world_->log.clear();
  link->Activate(static_cast<DocView*>(view), track);
  flag->Activate(static_cast<DocView*>(view), track);
  EXPECT_EQ(world_->log, (std::vector<std::string>{"link-ends V D E 0", "tei-pointer V D E"}));
}

struct TrackPoint {
  int x;
  int y;
  bool inside;
};

// The track rectangle holds a point as a screen rectangle does: left and top edges in, right and
// bottom edges out. The whole-item rectangle comes from the item's own extent.
TEST_F(LayoutBoxTest, TrackRectangleHoldsPointsLikeAScreenRectangle) {
  // The box and its item are both fitted to 40, so the rectangle is 40 wide, and ascent 1 plus
  // descent 1 make it 2 high. The last points inside are therefore x 39 and y 1.
  RuleBox* rule = Make<RuleBox>(5, int16_t{2}, plain_.get());
  rule->FitWidth(40);
  NodeList items;
  rule->EmitItems(items);
  auto* item = static_cast<DisplayItem*>(items.First());
  item->FitWidth(40);
  MouseTrack track;
  track.SetItemRect(*item);
  EXPECT_EQ(std::vector<int>({track.left, track.top, track.right, track.bottom}), std::vector<int>({0, 0, 40, 2}));
  const std::vector<TrackPoint> points = {
      {0, 0, true}, {39, 1, true}, {40, 1, false}, {39, 2, false}, {-1, 0, false}, {0, -1, false},
  };
  for (const TrackPoint& point : points) {
    SCOPED_TRACE(std::to_string(point.x) + "," + std::to_string(point.y));
    // The current and previous points are set alike so that one table checks both tests of the
    // rectangle.
    track.curX = point.x;
    track.curY = point.y;
    track.prevX = point.x;
    track.prevY = point.y;
    EXPECT_EQ(track.IsCurInside(), point.inside);
    EXPECT_EQ(track.IsPrevInside(), point.inside);
  }
}

TEST_F(LayoutBoxTest, ClearingTheBoxListRunsEachDestructorOnce) {
  Format big;
  big.SetFontSize(14);
  HeldFormat other = MakeFormat(big);
  // The counts are taken once both formats exist and before any box does, so the differences below
  // come from the boxes alone.
  const uint32_t plainUses = plain_->UseCount(), otherUses = other->UseCount();
  for (int i = 0; i < 1000; ++i) {
    // Odd numbers take plain_ and even ones the other format, 500 each. As 6 is even, each kind of
    // box keeps to one format: cases 0, 2 and 4 use the other format, cases 1, 3 and 5 plain_.
    CharFormat* format = i % 2 ? plain_.get() : other.get();
    switch (i % 6) {
      case 0: Make<BlockBreakBox>(i, format, int16_t{3}); break;
      case 1: Make<RuleBox>(i, int16_t{2}, format); break;
      case 2: Make<AfterRuleBox>(i, int16_t{1}, format); break;
      case 3: Make<TabBox>(i, format); break;
      case 4: Make<IconBox>(element_, format); break;
      default: Make<EmptyLineBox>(i, format); break;
    }
  }
  EXPECT_EQ(plain_->UseCount(), plainUses + 500);
  EXPECT_EQ(other->UseCount(), otherUses + 500);
  // Each box holds one use of its format. A destructor that did not run would leave a count too
  // high, and one that ran twice would bring it too low.
  boxes_.DeleteAll();
  EXPECT_EQ(plain_->UseCount(), plainUses);
  EXPECT_EQ(other->UseCount(), otherUses);
  // The memory is given back only now, after the destructors have run in it. TearDown then finds
  // the list already empty.
  arena_.FreeAll();
}

}  // namespace
}  // namespace vm
