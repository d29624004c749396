// The document view's lazy layout and scroll steps over displays of test boxes: the invariants
// after every step of a long random walk (on a line window alone, and through a view on a
// window), the steps' exact offsets, jumps that reuse the lines, the horizontal extent, and what
// fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DocViewTestSupport.h"
#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "context/NavHistory.h"
#include "sgml/model/SgmlDoc.h"
#include "layout/Graphic.h"
#include "layout/PlacedGraphic.h"
#include "layout/CurrentView.h"
#include "layout/DisplayItem.h"
#include "layout/LayoutView.h"
#include "layout/LineBreaker.h"
#include "layout/RecordingDevice.h"
#include "view/LineWindow.h"
#include "view/ScreenDocView.h"
#include "wnd/Messages.h"

namespace vm::test {
namespace {

using namespace wnd;

// A graphic whose placements write down what is done to them.
class LoggedGraphic : public Graphic {
 public:
  // A graphic of 10 by 10. It lives on the test's stack, so the use counting is left empty and
  // nobody else deletes it.
  explicit LoggedGraphic(std::vector<std::string>& log) : log_(log) {}
  int32_t NaturalWidth() override { return 10; }
  int32_t NaturalHeight() override { return 10; }
  void AddUse() override {}
  void ReleaseUse() override {}
  PlacedGraphic* PlaceOnDevice(ViewWnd*) override;

 private:
  std::vector<std::string>& log_;
};

class LoggedPlacement : public PlacedGraphic {
 public:
  LoggedPlacement(Graphic* source, std::vector<std::string>& log) : source_(source), log_(log) {}
  Graphic* Source() override { return source_; }
  void Hide() override { log_.push_back("hide"); }
  // Logs first and deletes itself after, since log_ is reached through the object. The caller must
  // not touch the placement again.
  void Release() override {
    log_.push_back("release");
    delete this;
  }

 private:
  Graphic* source_;
  std::vector<std::string>& log_;
};

// Defined down here because it creates a LoggedPlacement, which must be complete by then.
PlacedGraphic* LoggedGraphic::PlaceOnDevice(ViewWnd*) {
  log_.push_back("place");
  return new LoggedPlacement(this, log_);
}

// An item holding a renderer of its box's graphic, as an inline picture does: asked of the view
// when the item is made, given back to it when the item goes.
class GraphicItem : public TestItem {
 public:
  // Asks by graphic and box, the pair under which the view can hand back a renderer parked by an
  // earlier item of the same box. With no current view the item has no renderer.
  GraphicItem(TestBox* box, vm::Graphic* graphic) : TestItem(box) {
    if (LayoutView* view = CurrentView()) renderer_ = view->RendererForKey(graphic, box);
  }
  // Offers the renderer to the current view for reuse. It is released only when there is no view
  // or the view declines, so it ends up in exactly one place.
  ~GraphicItem() override {
    if (!renderer_) return;
    LayoutView* view = CurrentView();
    if (!view || !view->ParkEmbedded(renderer_, Box())) renderer_->Release();
  }

 private:
  PlacedGraphic* renderer_ = nullptr;
};

class GraphicBox : public TestBox {
 public:
  GraphicBox(int32_t position, const TestMeasures& measures, vm::Graphic* graphic)
      : TestBox(position, measures), graphic_(graphic) {}
  // Makes a new item each time the box is broken into lines; what carries over from one layout to
  // the next is the renderer, not the item.
  void EmitItems(NodeList& items) override { items.Append(new GraphicItem(this, graphic_)); }

 private:
  vm::Graphic* graphic_;
};

// A line window over a display on a recording device, with no view and no window: what it
// measures is kept, and its levels make only the device current.
class WindowlessLines final : public LineWindowOwner {
 public:
  WindowlessLines(DisplayNode& display, int width, int height) : display_(display), device_(96, 96, width, height) {}
  LineWindow& Lines() { return lines_; }
  RecordingDevice& Device() { return device_; }

  DisplayNode* LinesDisplay() override { return &display_; }
  SgmlDoc* LinesDocument() override { return nullptr; }
  OutputDevice* LinesDevice() override { return &device_; }
  // The level has a device but no view, so code that asks for the current view gets null.
  // CloseLinesLevel must follow each call to take the level off again.
  void OpenLinesLevel() override { PushCurrentView(nullptr, &device_); }
  void CloseLinesLevel() override { PopCurrentView(); }
  // Keeps the last extents told, which the walk compares with the line window's own values.
  void OnExtentsMeasured(const LineExtents& extents) override { measured = extents; }

  LineExtents measured;

 private:
  DisplayNode& display_;
  RecordingDevice device_;
  // Declared after the device, so the device exists when the lines are made and is still there
  // when they are destroyed.
  LineWindow lines_{*this};
};

class DocViewLayoutTest : public DocViewFixture {
 protected:
  // One block per height, each a single line of `width` (positions 10 apart).
  void Blocks(const std::vector<int>& heights, int width = 30) {
    // A height of 0 also gets a length of 0, so it shares its position with the block after it:
    // heights 30, 0, 30 start at 0, 10 and 10.
    for (int height : heights) display_.Add(LineOf(height, width, true, height == 0 ? 0 : 10));
  }
  // A block of `count` lines of the height, each one box too wide to share a line (and narrow
  // enough to leave room for a vertical bar).
  void Paragraph(int count, int height) {
    // Only the first box starts a block, the others run on. Ten positions and one line go to each
    // box, so box i starts at 10 * i.
    for (int i = 0; i < count; ++i) display_.Add(LineOf(height, 200, i == 0));
  }
  TestBox* CentredWord(int width) {
    TestMeasures m = LineOf(10, width, true);
    m.justify = 16;
    return display_.Add(m);
  }
  // Sends the size message straight to the device, which tells the view as a real change of the
  // window would.
  void Resize(int width, int height) {
    intptr_t result = 0;
    device_->HandleMessage(kWmSize, 0, MakeSizeParam(width, height), &result);
  }
  // Top position and vertical offset, such as "0/-25" when the first line is scrolled up by 25.
  std::string Where() {
    return std::to_string(view_->TopPos()) + "/" + std::to_string(view_->YOffset());
  }
  // The laid-out blocks are what the block breaker gives for them at the window's width.
  static std::string BlocksAsBroken(const LineWindow& lines, LayoutView* view, OutputDevice* device) {
    // Breaking lines measures with the current device, so the same view and device as in the
    // original layout must be current here.
    ScopedCurrentView current(view, device);
    // Has no step of its own: the inner loop moves line along with the freshly broken lines, so
    // each round begins at the next block. The first line must therefore start a block.
    for (LineBox* line = lines.FirstLine(); line;) {
      NodeList fresh;
      // Breaks the whole block again from its first box at the device's present width; the new
      // lines belong to this round only.
      BuildBlockLines(line->FirstItem()->Box(), device->Width(), nullptr, fresh);
      for (auto* want = static_cast<LineBox*>(fresh.First()); want; want = want->Next(), line = line->Next()) {
        // The fresh block has a line more than the one laid out.
        if (!line) return "a block ends early";
        if (want->Height() != line->Height() || want->Width() != line->Width())
          return "line at " + std::to_string(line->StartPos()) + " differs";
        DisplayItem* a = want->FirstItem();
        DisplayItem* b = line->FirstItem();
        for (; a && b; a = a->Next(), b = b->Next())
          if (a->Box() != b->Box() || a->StartPos() != b->StartPos() || a->Length() != b->Length())
            return "item at " + std::to_string(b->StartPos()) + " differs";
        // One of the two ran out of items first, so the lines hold different numbers of them.
        if (a || b) return "line at " + std::to_string(line->StartPos()) + " has other items";
      }
      // All fresh lines are matched, so whatever follows must open a new block; otherwise the old
      // one has lines too many.
      if (line && !line->IsBlockStart()) return "a block runs on at " + std::to_string(line->StartPos());
    }
    return "";
  }
  // Blocks of lines of many heights, one of them wider than any window.
  void WalkDisplay() {
    Paragraph(3, 10);
    Blocks({30, 60, 0, 150, 10});
    Paragraph(40, 10);
    // Wider than a window of 300, so the horizontal steps have somewhere to go while the window is
    // narrow.
    CentredWord(400);
    Blocks({30, 10, 150, 60});
    Paragraph(5, 30);
  }
  // A long random walk of steps (0..7 the scroll steps, 8 a jump to a, 9 a resize to a x b) done
  // by `step`: after each the lines keep their invariants and are the blocks as broken afresh.
  template <class Step>
  void Walk(const LineWindow& lines, LayoutView* view, OutputDevice* device, Step step) {
    // A fixed seed, so a failure can be repeated, and the walk with a view makes the same steps as
    // the one without.
    std::mt19937 random(20240523);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int i = 0; i < 2000; ++i) {
      const int kind = pick(0, 9);
      int a = 0;
      int b = 0;
      // Further numbers are drawn only for a jump or a resize; the other steps get zeros.
      if (kind == 8) a = pick(0, display_.End());
      if (kind == 9) {
        a = pick(20, 600);
        b = pick(20, 400);
      }
      step(kind, a, b);
      // Step number and kind, so "17:9" is a resize at step 17.
      const std::string name = std::to_string(i) + ":" + std::to_string(kind);
      ASSERT_EQ(lines.CheckLayout(), "") << name;
      ASSERT_NE(lines.TopLine(), nullptr) << name;
      ASSERT_GE(lines.XOffset(), lines.XMin()) << name;
      // The right limit falls back to XMin when the content is narrower than the window. Content
      // from 0 to 200 in a width of 300 gives max(0, -100) = 0, so the offset must be 0.
      ASSERT_LE(lines.XOffset(), std::max(lines.XMin(), lines.XMax() - device->Width())) << name;
      ASSERT_EQ(BlocksAsBroken(lines, view, device), "") << name;
    }
  }
};

// Steps as letters: D LineDown, U LineUp, N PageDown, P PageUp, G<pos> GotoPos.
TEST_F(DocViewLayoutTest, VerticalStepsMoveTheTopLineAndOffsetExactly) {
  struct Case {
    const char* name;
    std::vector<int> heights;
    const char* steps;
    const char* where;  // top position / vertical offset after each step
  };
  // The window is 100 high. With G60 on six lines of 30, 180 - 100 = 80 lies above it: two whole
  // lines and 20 of the third, hence 20/-20. With G10 U on 60, 30, 10 the tall line keeps its
  // lowest 40, so its offset is 40 - 60 = -20. A line down moves by 25 inside a tall line, but not
  // past its height: two lines of 30 end at -30.
  const Case cases[] = {
      {"a tall line scrolls by 25 and stops with its bottom at the window top", {150},
       "D D D D D D D U", "0/-25 0/-50 0/-75 0/-100 0/-125 0/-150 0/-150 0/-125"},
      {"a page inside a tall line is 4/5 of the window", {150}, "N", "0/-80"},
      {"a page stops once the tall line's bottom is in the window", {150}, "N N N", "0/-80 0/-80 0/-80"},
      {"line up onto a taller line shows its lowest 40 pixels", {60, 30, 10}, "G10 U", "10/0 0/-20"},
      {"line up onto a lower line shows it whole", {60, 30, 10}, "G20 U", "20/0 10/0"},
      {"line up at the display's start moves nothing", {30, 30}, "U", "0/0"},
      {"page down makes the line at the bottom the top", {30, 30, 30, 30, 30, 30}, "N", "30/0"},
      {"page down stops once the last line shows", {30, 30, 30, 30, 30, 30}, "N N N", "30/0 30/0 30/0"},
      {"the end shows the last page", {30, 30, 30, 30, 30, 30}, "G60", "20/-20"},
      {"an empty last line never becomes the top", {30, 30, 30, 30, 30, 30, 0}, "G60 N", "20/-20 20/-20"},
      {"the end shows all lines from the top when they fit", {30, 30}, "G20", "0/0"},
      {"page up brings the old top to the bottom edge", {30, 30, 30, 30, 30, 30}, "G50 P", "50/0 20/0"},
      {"line down passes over a line of height 0", {30, 0, 30, 30, 30, 30}, "D D", "10/0 20/0"},
      {"line down stops at the last line", {30, 30}, "D D D", "10/0 10/-25 10/-30"},
  };
  for (const Case& c : cases) {
    // Starts the positions at 0 again for the row's own blocks.
    display_.Clear();
    Blocks(c.heights);
    Show();
    // Splits the steps at the spaces; only G has more than its letter, and "G60" jumps to 60.
    std::istringstream steps(c.steps);
    std::string where;
    for (std::string step; steps >> step;) {
      switch (step[0]) {
        case 'D': view_->LineDown(); break;
        case 'U': view_->LineUp(); break;
        case 'N': view_->PageDown(); break;
        case 'P': view_->PageUp(); break;
        case 'G': view_->GotoPos(std::stoi(step.substr(1))); break;
      }
      EXPECT_EQ(view_->CheckLayout(), "") << c.name << " after " << step;
      where += (where.empty() ? "" : " ") + Where();
    }
    EXPECT_EQ(where, c.where) << c.name;
    // The view goes before the next row clears the display it has laid out, and the pointer is
    // emptied so that no dead view stays in the fixture.
    view_->Release();
    view_ = nullptr;
  }
}

TEST_F(DocViewLayoutTest, ARandomWalkOfALineWindowAloneKeepsWholeBlocksAndTheInvariants) {
  WalkDisplay();
  WindowlessLines owner(display_, 300, 100);
  LineWindow& lines = owner.Lines();
  // The steps need lines to start from, so the first layout is done by hand.
  lines.LayoutFrom(0, true);
  Walk(lines, nullptr, &owner.Device(), [&](int kind, int a, int b) {
    switch (kind) {
      case 0: lines.LineUp(); break;
      case 1: lines.LineDown(); break;
      case 2: lines.PageUp(); break;
      case 3: lines.PageDown(); break;
      case 4: lines.LineLeft(); break;
      case 5: lines.LineRight(); break;
      case 6: lines.PageLeft(); break;
      case 7: lines.PageRight(); break;
      case 8: lines.GotoPos(a); break;
      case 9:
        // No window sends a size message here, so the device is resized first and the lines are
        // then laid out again for it.
        owner.Device().SetExtent(a, b);
        lines.Reflow();
        break;
    }
    // Wide means that something sticks out on either side: lines from -50 to 350 are wide at a
    // width of 300, and no longer at a width of 400 once they are centred from 0 to 400.
    ASSERT_EQ(owner.measured.wide, lines.XMin() < 0 || lines.XMax() > owner.Device().Width())
        << "the extents told are the lines' own";
  });
  EXPECT_EQ(LevelDepth(), 0u) << "every level was closed";
}

TEST_F(DocViewLayoutTest, ARandomWalkThroughAViewKeepsWholeBlocksAndTheInvariants) {
  WalkDisplay();
  Show();
  // The same walk with a window: a resize arrives as a message, and bars that come or go may
  // change the width as well. The checks therefore ask the device for its width after each step.
  Walk(view_->Lines(), view_, device_, [&](int kind, int a, int b) {
    switch (kind) {
      case 0: view_->LineUp(); break;
      case 1: view_->LineDown(); break;
      case 2: view_->PageUp(); break;
      case 3: view_->PageDown(); break;
      case 4: view_->LineLeft(); break;
      case 5: view_->LineRight(); break;
      case 6: view_->PageLeft(); break;
      case 7: view_->PageRight(); break;
      case 8: view_->GotoPos(a); break;
      case 9: Resize(a, b); break;
    }
  });
}

TEST_F(DocViewLayoutTest, AJumpAmongTheLinesReusesThemWithoutBreakingAgain) {
  Paragraph(40, 10);
  Show(300, 100);
  // The whole paragraph is one block, so it is laid out whole.
  ASSERT_EQ(view_->LastLinePos(), 400);
  LineBox* line25 = LineAt(24);
  view_->GotoPos(240);
  EXPECT_EQ(view_->TopLine(), line25);
  EXPECT_EQ(view_->YOffset(), 0);
  EXPECT_EQ(view_->CheckLayout(), "");
  EXPECT_EQ(LineAt(24), line25) << "no line was made again";

  // Two blocks at 400 and 410, beyond the laid-out lines, which end at 400. A jump to 410 cannot
  // be met from those lines and needs a new layout.
  display_.Add(LineOf(10, 300, true));
  display_.Add(LineOf(10, 300, true));
  view_->GotoPos(410);
  EXPECT_EQ(view_->TopPos(), 410);
  EXPECT_EQ(view_->CheckLayout(), "");
  EXPECT_NE(LineAt(0)->StartPos(), 0) << "the paragraph went with the new layout";
}

TEST_F(DocViewLayoutTest, AWideCentredLineSetsTheExtentAndTheHorizontalBar) {
  CentredWord(400);
  Open(300, 100);
  view_->SetDisplay(&display_, 0, true);
  // Centring 400 in 300 puts the left edge at (300 - 400) / 2 = -50 and the right at -50 + 400 =
  // 350. The view starts at the left edge, not at 0.
  EXPECT_EQ(view_->XMin(), -50);
  EXPECT_EQ(view_->XMax(), 350);
  EXPECT_EQ(view_->XOffset(), -50);
  EXPECT_TRUE(view_->Flags() & DocView::kHBarShown);
  // A second layout with the bar already up; the count over the whole log must still be one.
  view_->Relayout();
  int shown = 0;
  for (const std::string& line : log_) shown += line == "ShowHScroll";
  EXPECT_EQ(shown, 1) << "a shown bar is not shown again";
  // r/l a column right/left, R/L a page; each clamped to [xMin, xMax - width].
  const struct {
    char step;
    int32_t xOffset;
  } steps[] = {{'r', -38}, {'R', 50}, {'r', 50}, {'L', -50}, {'l', -50}};
  for (const auto& c : steps) {
    switch (c.step) {
      case 'r': view_->LineRight(); break;
      case 'R': view_->PageRight(); break;
      case 'l': view_->LineLeft(); break;
      case 'L': view_->PageLeft(); break;
    }
    EXPECT_EQ(view_->XOffset(), c.xOffset) << c.step;
  }
  EXPECT_FALSE(view_->IsPosVisible(0)) << "the word is wider than the window";
}

TEST_F(DocViewLayoutTest, WhatFitsShowsNoBarAndSaysHowBigItIs) {
  Open(300, 100);
  EXPECT_EQ(view_->LayoutFrom(0, true), 0) << "a display with no boxes";
  view_->SetDisplay(&display_, 0, true);
  EXPECT_EQ(view_->YOffset(), 0);
  EXPECT_EQ(view_->XOffset(), 0);
  EXPECT_FALSE(Logged("ShowVScroll") || Logged("ShowHScroll"));

  Blocks({10, 10, 10});
  // Forgets the first layout, so the lines looked for next come from the blocks just added.
  log_.clear();
  view_->Relayout();
  EXPECT_FALSE(Logged("ShowVScroll"));
  // The widest line is 30 and three lines of 10 are 30 high.
  EXPECT_TRUE(Logged("OnContentFits 30 30"));
  int width = 0;
  // Goes in as the height available and comes back as the height used, here 100 and then 30.
  int height = 100;
  EXPECT_EQ(view_->MeasureFrom(0, &width, &height), 1);
  EXPECT_EQ(width, view_->ContentWidth());
  EXPECT_EQ(height, 30);

  Paragraph(40, 10);
  // Set again, because the call before left 30 in it. The content is now 30 + 400 = 430 high and
  // no longer fits, so the answer is 0.
  height = 100;
  EXPECT_EQ(view_->MeasureFrom(0, &width, &height), 0);
  EXPECT_TRUE(Logged("ShowVScroll"));
}

TEST_F(DocViewLayoutTest, VisiblePositionsAreThoseWhollyInTheWindow) {
  Paragraph(20, 10);
  Show(300, 100);
  const struct {
    int32_t position;
    bool visible;
  } cases[] = {{0, true}, {95, true}, {99, true}, {100, false}, {150, false}, {-1, false}};
  // Ten lines of 10 fill the window, which makes 0 to 99 visible; 95 lies inside the last of them.
  for (const auto& c : cases) EXPECT_EQ(view_->IsPosVisible(c.position), c.visible) << c.position;
  EXPECT_EQ(view_->FirstVisiblePos(), 0);
  // The end of the last visible line, one past its last position; that is why 100 is returned here
  // though it is not visible itself.
  EXPECT_EQ(view_->LastVisiblePos(), 100);
}

TEST_F(DocViewLayoutTest, PlacingLinesTellsEveryVisibleItemWhereItIs) {
  Paragraph(20, 10);
  Show(300, 100);
  // Both numbers are handed through to the items and turn up unchanged in their notes.
  view_->PlaceLines(1, 77);
  int told = 0;
  for (auto* box = static_cast<TestBox*>(display_.FirstBox()); box; box = static_cast<TestBox*>(box->Next())) {
    // The window ends after ten lines, so boxes from 100 on must not have been told anything.
    if (box->Position() >= 100) {
      EXPECT_TRUE(box->notes.empty()) << box->Position();
      continue;
    }
    ASSERT_EQ(box->notes.size(), 1u) << box->Position();
    // Position and height agree here, as each line has 10 of both: the line at 30 has its baseline
    // at 38.
    const int baseline = static_cast<int>(box->Position()) + 8;  // line top + ascent
    EXPECT_EQ(box->notes[0], "0 " + std::to_string(baseline) + " 1 77 line 8 2");
    ++told;
  }
  // Makes sure the loop met the ten visible boxes and did not pass by finding none.
  EXPECT_EQ(told, 10);
}

TEST_F(DocViewLayoutTest, AResizeKeepsTheTopLinesBottom) {
  Blocks({150, 30, 30});
  Show(300, 100);
  // Two steps of 25 inside the tall line put its bottom at 150 - 50 = 100. The line keeps its
  // height at the new width, so keeping that bottom means the same offset.
  view_->LineDown();
  view_->LineDown();
  ASSERT_EQ(Where(), "0/-50");
  Resize(200, 80);
  EXPECT_EQ(Where(), "0/-50");
  EXPECT_EQ(view_->Parked(), nullptr);
  EXPECT_EQ(view_->CheckLayout(), "");
}

TEST_F(DocViewLayoutTest, AResizeHandsTheOldRenderersToTheNewItems) {
  LoggedGraphic graphic(log_);
  Paragraph(3, 10);
  // Two graphics of one position each that run on in the paragraph, built in the display's own
  // memory and starting where it ends so far.
  for (int i = 0; i < 2; ++i)
    display_.Place(new (display_.Memory()) GraphicBox(display_.End(), LineOf(10, 20, false, 1), &graphic));
  window_ = MakeWindow(300, 100);
  // Stored in the fixture because Resize sends its message to device_.
  device_ = new RecordingWnd(window_, log_);
  host_->Windows().Add(device_);
  auto* view = new ScreenDocView(window_, 0);
  view->SetDisplay(&display_, 0, true);
  auto logged = [this](const char* what) { return std::count(log_.begin(), log_.end(), what); };
  ASSERT_EQ(logged("place"), 2);
  // The old items park their renderers with the view, and the new items for the same boxes fetch
  // them back. That accounts for the hides, no new placing, no release and nothing left parked.
  Resize(150, 80);
  EXPECT_EQ(logged("place"), 2) << "no graphic was placed again";
  EXPECT_GE(logged("hide"), 2) << "each waited hidden (the bars may resize the window again)";
  EXPECT_EQ(logged("release"), 0);
  EXPECT_EQ(view->Parked(), nullptr);
  // No new items come to fetch the renderers this time, so each of the two is released.
  view->SetDisplay(nullptr, 0, true);
  EXPECT_EQ(logged("release"), 2) << "lines going without a resize let their renderers go";
  view->Release();
}

TEST_F(DocViewLayoutTest, AJumpRecordsThePlaceLeftWhenTheViewKeepsAHistory) {
  VmWord handle = VmLoadDocText("<NOTE><P>a</P></NOTE>", nullptr, nullptr, 0, nullptr, 0);
  // A history entry names the document by its entity, so the test display needs a real document.
  display_.document = host_->Handles().LookupDocHandle(HandleFromWord(handle));
  ASSERT_NE(display_.document, nullptr);
  Paragraph(40, 10);
  NavHistory* history = host_->GetNavHistory();
  for (uint16_t flags : {uint16_t{0}, DocView::kRecordsHistory}) {
    Show(300, 100, flags);
    // Moves to the place to be left before the count is taken, so whatever this jump records stays
    // out of the comparison.
    view_->GotoPos(150);
    const int32_t before = history->Count();
    view_->GotoPos(300);
    if (!flags) {
      EXPECT_EQ(history->Count(), before);
    } else {
      ASSERT_EQ(history->Count(), before + 1);
      EXPECT_EQ(history->Newest()->Id(), display_.document->Entity());
      // The place left, 150, and not the target, 300.
      EXPECT_EQ(history->Newest()->Position(), 150);
    }
    view_->Release();
    view_ = nullptr;
  }
}

}  // namespace
}  // namespace vm::test
