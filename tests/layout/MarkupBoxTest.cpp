// Tag and instruction markers: their extent in the device's default font, the start tag's
// attribute square under the mouse and its attribute list, and the anchor marks an instruction
// carries.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "context/HostContext.h"
#include "layout/AnchorMarkItem.h"
#include "layout/BoxFactory.h"
#include "layout/FontCache.h"
#include "layout/LayoutDocument.h"
#include "layout/MarkupBox.h"
#include "layout/MouseTrack.h"
#include "layout/PrintLayoutDepth.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/LocationIndex.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "support/FakeObjects.h"
#include "view/ChoiceList.h"
#include "web/ElementAttributes.h"
#include "LayoutFixture.h"

namespace vm {
namespace {

using test::HeldFormat;

// A recording device whose default font has another size, for other metrics.
class SizedDefaultDevice : public RecordingDevice {
 public:
  explicit SizedDefaultDevice(uint16_t size) : RecordingDevice(96, 96), size_(size) {}
  FontEntry* DefaultFont(int italic, int bold) override { return CreateFont("courier", size_, italic, bold); }

 private:
  uint16_t size_;
};

// An anchor with no web, links or note.
class PlainAnchor : public WebAnchor {
 public:
  vm::Web* Web() override { return nullptr; }
};

// Public: the table rows below make their boxes through a reference to the fixture.
class MarkupBoxTest : public test::LayoutFixture {
 public:
  void SetUp() override {
    test::LayoutFixture::SetUp();
    plain_.reset(new CharFormat(nullptr, nullptr));
    // E twice (specified attributes, then none of its declared ones), F without attributes, an
    // instruction of 5 characters at 4 and one of 300 after it, G with a long value.
    doc_ = world_->NewDoc("D", "<R><E A=v B=\"x y\">ab</E><F>c</F><E>d</E>{PI:hello}{PI:" + std::string(300, 'p') +
                                   "}<G L=\"" + std::string(150, 'l') + "\">g</G></R>");
    withValues_ = doc_->Root()->FirstChild();
    noAttrs_ = withValues_->NextSibling();
    declaredOnly_ = noAttrs_->NextSibling();
    longValue_ = declaredOnly_->NextSibling();
    for (TextMark* mark = doc_->Marks().First(); mark; mark = mark->NextMark()) {
      if (mark->Kind() == TextMark::kContentPi) pis_.push_back(mark);
    }
    layoutDoc_.emplace(doc_);
  }
  void TearDown() override {
    items_.DeleteAll();
    boxes_.DeleteAll();
    layoutDoc_.reset();
    plain_.reset();
    test::LayoutFixture::TearDown();
  }
  template <typename Box>
  Box* Keep(Box* box) {
    boxes_.Append(box);
    return box;
  }

  Arena arena_;
  NodeList boxes_;
  NodeList items_;
  HeldFormat plain_;
  SgmlDoc* doc_ = nullptr;
  ElemNode* withValues_ = nullptr;
  ElemNode* noAttrs_ = nullptr;
  ElemNode* declaredOnly_ = nullptr;
  ElemNode* longValue_ = nullptr;
  std::vector<TextMark*> pis_;
  std::optional<ScopedLayoutDocument> layoutDoc_;
};

struct ExtentRow {
  const char* name;
  uint16_t fontSize;
  int fontAscent;
  int fontDescent;
  std::function<LayoutBox*(MarkupBoxTest&)> make;
  int ascent;
  int descent;
  int width;
};

// Ascent = font ascent + 1, and 1 more when the font's ascent + descent is odd, so a marker's
// height is odd and its point falls on a pixel. Widths: start tag n + h/2 + q + l (h = a + f - 1, l = h/5, q = h
// with declared attributes); end tag n + 2l + h/2 + 1 (h = a + f - 2, n of "/name"); instruction
// n + a + f - 1 (n of "?" and at most 142 characters).
TEST_F(MarkupBoxTest, ExtentsInTheDefaultFont) {
  auto start = [](ElemNode* MarkupBoxTest::*element) {
    return [element](MarkupBoxTest& t) { return t.Keep(MakeStartTag(t.arena_, t.*element, t.plain_.get())); };
  };
  auto pi = [](size_t index) {
    return [index](MarkupBoxTest& t) { return t.Keep(MakeProcInstr(t.arena_, t.pis_[index], t.plain_.get(), true)); };
  };
  const std::vector<ExtentRow> rows = {
      // Font ascent 11, descent 3: a + f even.
      {"start, no attributes", 1000, 11, 3, start(&MarkupBoxTest::noAttrs_), 12, 3, 6 + 7 + 0 + 2},
      {"start, declared", 1000, 11, 3, start(&MarkupBoxTest::declaredOnly_), 12, 3, 6 + 7 + 14 + 2},
      {"start, specified", 1000, 11, 3, start(&MarkupBoxTest::withValues_), 12, 3, 6 + 7 + 14 + 2},
      {"end", 1000, 11, 3,
       [](MarkupBoxTest& t) { return t.Keep(MakeEndTag(t.arena_, t.withValues_, t.plain_.get())); }, 12, 4,
       12 + 4 + 7 + 1},
      // "?hello" measures 30.
      {"instruction of 5", 1000, 11, 3, pi(0), 12, 4, 30 + 15},
      // "?" and 142 of the 300 characters, 6 each.
      {"instruction of 300", 1000, 11, 3, pi(1), 12, 4, 143 * 6 + 15},
      // Ascent 12, descent 3: a + f odd, one more pixel; "E" measures 7 (h 16, l 3).
      {"odd, start, declared", 1100, 12, 3, start(&MarkupBoxTest::declaredOnly_), 14, 3, 7 + 8 + 16 + 3},
      {"odd, start, no attributes", 1100, 12, 3, start(&MarkupBoxTest::noAttrs_), 14, 3, 7 + 8 + 0 + 3},
      // Ascent 8, descent 2; "E" measures 5 (h 10, l 2).
      {"small, start, declared", 800, 8, 2, start(&MarkupBoxTest::declaredOnly_), 9, 2, 5 + 5 + 10 + 2},
  };
  for (const ExtentRow& row : rows) {
    SCOPED_TRACE(row.name);
    SizedDefaultDevice device(row.fontSize);
    ScopedCurrentView on(nullptr, &device);
    FontEntry* font = device.DefaultFont(0, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Ascent(), row.fontAscent);
    EXPECT_EQ(font->Descent(), row.fontDescent);
    font->ReleaseUse();
    LayoutBox* box = row.make(*this);
    EXPECT_EQ(box->Ascent(), row.ascent);
    EXPECT_EQ(box->Descent(), row.descent);
    EXPECT_EQ(box->Width(), row.width);
  }
}

// The square of "E" (6 wide) in the default font: a + f = 15, so from (6 + 2 + 2, 2) to
// (6 + 2 + 15 - 3, 15 - 3), edges included.
TEST_F(MarkupBoxTest, TheAttributeSquareTakesThePress) {
  StartTagBox* tag = Keep(MakeStartTag(arena_, declaredOnly_, plain_.get()));
  StartTagBox* bare = Keep(MakeStartTag(arena_, noAttrs_, plain_.get()));
  struct Row {
    int x;
    int y;
    bool inside;
  };
  const std::vector<Row> rows = {
      {10, 2, true}, {20, 2, true}, {10, 12, true}, {20, 12, true}, {15, 7, true},
      {9, 7, false}, {21, 7, false}, {15, 1, false}, {15, 13, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
    EXPECT_EQ(tag->CursorShapeAt(row.x, row.y), row.inside ? 14 : 0);
    MouseTrack track;
    EXPECT_EQ(tag->MouseDown(row.x, row.y, track), row.inside ? 1 : 0);
    // The track covers the square whether or not the press fell in it.
    EXPECT_EQ(std::vector<int>({track.left, track.top, track.right, track.bottom}), std::vector<int>({10, 2, 21, 13}));
    track.curX = row.x;
    track.curY = row.y;
    EXPECT_EQ(track.IsCurInside(), row.inside);
    // Without declared attributes there is no square.
    EXPECT_EQ(bare->CursorShapeAt(row.x, row.y), 0);
    EXPECT_EQ(bare->MouseDown(row.x, row.y, track), 0);
  }
}

// Clicking the square shows the attribute list through the host (event 17, for the view's
// window); the list names each specified attribute, then the declared ones left unspecified.
TEST_F(MarkupBoxTest, ActivatingShowsTheAttributeList) {
  test::FakeView* view = world_->NewView("V", world_->NewDisplay("S", doc_, doc_->Root()), 900);
  engine_.Listen(VM_EV_SHOW_ATTRIBUTES, 1);
  StartTagBox* tag = Keep(MakeStartTag(arena_, withValues_, plain_.get()));
  MouseTrack track;
  tag->Activate(view, track);
  auto shown = engine_.EventsOf(VM_EV_SHOW_ATTRIBUTES);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].object, 900);

  struct Row {
    ElemNode* element;
    std::string caption;
    std::vector<std::string> items;
  };
  const std::vector<Row> rows = {
      {withValues_, "Attributes for <E>", {"A=\"v\" [CDATA]", "B=\"x y\" [CDATA]"}},
      {declaredOnly_, "Attributes for <E>", {"A <IMPLIED> [CDATA]", "B <IMPLIED> [CDATA]"}},
      {noAttrs_, "Attributes for <F>", {}},
      {longValue_, "Attributes for <G>", {"L=\"" + std::string(100, 'l') + "\" [CDATA]"}},
  };
  for (const Row& row : rows) {
    std::unique_ptr<ChoiceList> list(ListElementAttributes(doc_, row.element));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Caption(), row.caption);
    std::vector<std::string> items;
    for (ChoiceItem* item = list->FirstItem(); item; item = ChoiceList::NextItem(item)) items.push_back(item->Describe());
    EXPECT_EQ(items, row.items);
  }
}

// Anchors at 2 (before), 4 (the instruction's start) and 6 (inside it): marks at 4 and 6 stand
// around the instruction's own item; the hidden form gives only the marks; while a print layout
// runs nothing is marked.
TEST_F(MarkupBoxTest, InstructionsCarryTheirAnchorMarks) {
  PlainAnchor before;
  PlainAnchor atStart;
  PlainAnchor inside;
  doc_->Locations().Insert(&before, 2, 1);
  doc_->Locations().Insert(&atStart, 4, 0);
  doc_->Locations().Insert(&inside, 6, 2);
  LayoutBox* shown = Keep(MakeProcInstr(arena_, pis_[0], plain_.get(), true));
  LayoutBox* hidden = Keep(MakeProcInstr(arena_, pis_[0], plain_.get(), false));
  auto emit = [&](LayoutBox* box) {
    items_.DeleteAll();
    doc_->Locations().FindFrom(0);
    box->EmitItems(items_);
    std::string out;
    for (auto* node = items_.First(); node; node = node->Next()) {
      auto* item = static_cast<DisplayItem*>(node);
      if (!out.empty()) out += " ";
      auto* mark = dynamic_cast<AnchorMarkItem*>(item);
      out += mark ? "mark@" + std::to_string(mark->StartPos()) : "instruction";
    }
    return out;
  };
  EXPECT_EQ(emit(shown), "mark@4 instruction mark@6");
  EXPECT_EQ(emit(hidden), "mark@4 mark@6");
  {
    ScopedPrintLayout printing;
    EXPECT_EQ(emit(shown), "instruction");
    EXPECT_EQ(emit(hidden), "");
  }
  items_.DeleteAll();
  doc_->Locations().Remove(&before);
  doc_->Locations().Remove(&atStart);
  doc_->Locations().Remove(&inside);
}

}  // namespace
}  // namespace vm
