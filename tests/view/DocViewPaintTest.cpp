// The document view's painting, marks, hit tests and hit steps on headless windows: DC logs for
// the order of drawing, the backing image for what inverting leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "DocViewTestSupport.h"
#include "layout/Hotspot.h"
#include "layout/CurrentView.h"
#include "layout/DocDisplay.h"
#include "layout/DragState.h"
#include "layout/LocateRequest.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"
#include "search/RangeList.h"
#include "search/SearchDoc.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "context/HandleRegistry.h"
#include "context/LibraryGlobals.h"
#include "wnd/ScrollBar.h"
#include "api/Vellumat.h"
#include "support/FakeObjects.h"
#include "support/FakeWorld.h"
#include "wnd/Paint.h"

namespace vm::test {
namespace {

using namespace wnd;

// A box whose characters are equal cells: a range paints by inverting the cells it covers, as
// words do, and hands on the ranges it finished.
class InvertingBox : public TestBox {
 public:
  using TestBox::TestBox;
  // Takes the ranges in ascending order and leaves in the span the first one not finished here.
  // For [8,25) the first box inverts its last two cells and keeps the range, the second inverts
  // all ten, and the third inverts five and moves on to the next range.
  void PaintSelection(PaintSpan* span) override {
    OutputDevice* device = CurrentOutputDevice();
    const int32_t start = Position();
    const int32_t end = start + m.length;
    const int cell = m.width / m.length;
    RangeItem* range = span->range;
    while (range && range->Start() < end) {
      const int32_t from = std::max(start, range->Start());
      const int32_t to = std::min(end, range->End());
      if (from < to)
        device->InvertRect(span->left + (from - start) * cell, span->top,
                           span->left + (to - start) * cell, span->top + span->height);
      // Stops without advancing when the range goes on beyond this box, because the next box has
      // to start with the same range.
      if (range->End() > end) break;
      range = range->NextItem();
    }
    span->range = range;
  }
};

// Boxes of inverting cells; an element may stand for the display's root.
class CellDisplay : public DisplayNode {
 public:
  // The boxes live in the arena, so they are destroyed here, in the destructor's body, before the
  // arena member itself goes.
  ~CellDisplay() override { DestroyBoxes(); }
  SgmlDoc* Document() override { return document; }
  ElemNode* Element() override { return element; }
  // Lines of ten 10-pixel cells, each its own block.
  void AddLines(int count, int height = 10) {
    // Positions carry on from earlier calls. AddLines(1, 150) followed by AddLines(10) gives a
    // tall line for 0 to 10 and then ordinary lines from 10 to 110; a count of 0 adds nothing.
    for (int i = 0; i < count; ++i) {
      auto* box = new (arena_) InvertingBox(next_, LineOf(height, 100, true, 10));
      next_ += 10;
      Append(box);
    }
  }
  int32_t End() const { return next_; }

  SgmlDoc* document = nullptr;
  // Points into a document that the display does not own. Tests that set it clear it, or replace
  // the display, before they end.
  ElemNode* element = nullptr;

 private:
  Arena arena_;
  int32_t next_ = 0;
};

// A view whose line painting may draw a placement, as a picture's line does.
class PaintingView : public RecordingDocView {
 public:
  using RecordingDocView::RecordingDocView;
  // The placement is drawn after the ordinary lines but still within the line painting, so by the
  // time the paint deals with placements this one has been drawn. With no placement set, the lines
  // paint as usual.
  void PaintLines() override {
    RecordingDocView::PaintLines();
    if (drawnByLines) drawnByLines->Draw(0, 0, false);
  }
  FakeRenderer* drawnByLines = nullptr;
};

// Keeps the lines that begin with the word and a blank, so a longer name with the same beginning
// does not match. A last line without a line break is kept too.
std::vector<std::string> LinesOf(const std::string& log, const std::string& word) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(at, end - at);
    if (line.rfind(word + " ", 0) == 0) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The size is not asked for, since the callers compare images of windows made with the same
// dimensions.
std::vector<uint32_t> Pixels(WindowHandle window) {
  std::vector<uint32_t> pixels;
  gdi::GetBitmapPixels(WindowImage(window), nullptr, nullptr, &pixels);
  return pixels;
}

// Writes to the mark list directly instead of going through SelectRange, so the tests call it
// before a paint to set up what that paint should show.
void AddMarks(DocView& view, std::initializer_list<std::pair<int32_t, int32_t>> spans) {
  for (auto [start, end] : spans) RangeListAdd(static_cast<RangeList&>(view.Marks()), start, end);
}

class DocViewPaintTest : public DocViewFixture {
 protected:
  // A test may leave the shared drag state pointing at its view. It is reset before the base
  // teardown so that the pointer does not outlast the view.
  void TearDown() override {
    TheDragState().Reset();
    DocViewFixture::TearDown();
  }
  // A fresh view of the cell display on a recording device, laid out from the top.
  PaintingView* ShowCells(uint16_t flags = 0, int width = 300, int height = 100) {
    // A test may call this once per row. The view of the row before is released first, and window_
    // and device_ then refer to the new window alone.
    if (view_) view_->Release();
    window_ = MakeWindow(width, height);
    device_ = new RecordingWnd(window_, log_);
    host_->Windows().Add(device_);
    device_->ApplyScrollStyle(0);
    auto* view = new PaintingView(device_, nullptr, flags, log_);
    view_ = view;
    view->SetDisplay(cells_.get(), 0, true);
    // Showing the display logs calls of its own. Clearing here means the log a test reads starts
    // with the test's own steps.
    log_.clear();
    return view;
  }
  // The area is invalidated without asking for an erase, and the paint is done before the call
  // returns, so drawing logs and pixels can be read at once.
  void Paint() {
    InvalidateRect(window_, nullptr, false);
    UpdateWindow(window_);
  }
  // Searches from the end, so the latest call counts when several were logged. With none it
  // returns an empty string, which fails the comparison with an expected call.
  std::string LastLogged(const std::string& prefix) const {
    for (auto it = log_.rbegin(); it != log_.rend(); ++it)
      if (it->rfind(prefix, 0) == 0) return *it;
    return "";
  }

  // A display with no boxes, once the view showing the old one is gone.
  void NewCells() {
    if (view_) view_->Release();
    // Set to null because ShowCells releases whatever view_ holds; a pointer left here would be
    // released a second time.
    view_ = nullptr;
    cells_ = std::make_unique<CellDisplay>();
  }

  std::unique_ptr<CellDisplay> cells_ = std::make_unique<CellDisplay>();
  // Outlives the windows, whose devices own the fake placements that log into it.
  std::unique_ptr<FakeWorld> world_;
};

// A named colour fills the window with PATCOPY, and no colour fills it with WHITENESS. Either fill
// has to come before the text, which it would otherwise cover.
TEST_F(DocViewPaintTest, TheBackgroundComesBeforeTheLines) {
  struct Row {
    const char* background;
    const char* fill;
  } rows[] = {{"red", "PatBlt 0 0 300 100 PATCOPY"}, {nullptr, "PatBlt 0 0 300 100 WHITENESS"}};
  cells_->AddLines(3);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fill);
    PaintingView* view = ShowCells();
    view->SetBackground(row.background);
    RecordDrawing(window_, true);
    // The mark makes the paint log a further PatBlt for the inversion. Checking that the first one
    // is the fill therefore also shows that the background comes before the marks.
    RangeListAdd(static_cast<RangeList&>(view->Marks()), 0, 5);
    Paint();
    const std::string log = DrawingLog(window_);
    ASSERT_FALSE(LinesOf(log, "PatBlt").empty());
    EXPECT_EQ(LinesOf(log, "PatBlt")[0], row.fill);
    EXPECT_LT(log.find(row.fill), log.find("TextOut"));
  }
}

TEST_F(DocViewPaintTest, PlacementsFollowThePaintAndHideWithoutADisplay) {
  world_ = std::make_unique<FakeWorld>();
  FakeWorld& world = *world_;
  cells_->AddLines(3);
  PaintingView* view = ShowCells();
  auto* painted = new FakeRenderer(world, "a", nullptr);
  auto* left = new FakeRenderer(world, "b", nullptr);
  // Both placements have a rectangle, so what sets them apart is that the lines draw one and not
  // the other. The drawn one is then put in place and the other is hidden.
  painted->hasRect = left->hasRect = true;
  device_->AttachRenderer(painted);
  device_->AttachRenderer(left);
  view->drawnByLines = painted;
  Paint();
  EXPECT_EQ(world.LogText(), "draw a 0 0; draw-at a; hide b");

  // Without a display the paint still fills the background but writes no text. The log names a
  // alone, as b was already hidden by the paint before.
  view->SetDisplay(nullptr, 0, false);
  world.log.clear();
  RecordDrawing(window_, true);
  Paint();
  EXPECT_EQ(world.LogText(), "hide a");
  EXPECT_EQ(LinesOf(DrawingLog(window_), "PatBlt"), std::vector<std::string>{"PatBlt 0 0 300 100 WHITENESS"});
  EXPECT_TRUE(LinesOf(DrawingLog(window_), "TextOut").empty());
}

// The bar's three numbers are position, page and range. With a single line of 150 pixels in a
// window of 100 they are pixels: 25 scrolled off, a page of 100 and a range of 150. With ten more
// lines below they count characters out of 110.
TEST_F(DocViewPaintTest, TheVerticalBarCountsCharactersOrPixels) {
  struct Row {
    const char* name;
    int shortLines;
    std::string bar;
  } rows[] = {
      // 10 characters × 25 / 150 pixels into the top line, truncated; the page is the top line.
      {"a document longer than the window", 10, "SetVScroll 1 10 110"},
      {"all lines visible but taller than the window", 0, "SetVScroll 25 100 150"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NewCells();
    cells_->AddLines(1, 150);
    cells_->AddLines(row.shortLines);
    PaintingView* view = ShowCells();
    view->LineDown();
    // The first line is taller than the window, so a step down moves within it by 25 pixels. The
    // offset is negative because the line's top now lies above the window's.
    ASSERT_EQ(view->YOffset(), -25);
    // Drops what the scrolling logged, so the bar values checked come from the paint.
    log_.clear();
    Paint();
    EXPECT_EQ(LastLogged("SetVScroll"), row.bar);
  }
}

// Inverting is its own opposite, so a range drawn twice must vanish and a change of selection must
// touch just the cells that differ. Each row compares the image its steps leave with one painted
// from scratch by another route.
TEST_F(DocViewPaintTest, InvertingTwiceLeavesThePixelsAsTheyWere) {
  cells_->AddLines(20);
  using Steps = std::function<void(PaintingView&)>;
  const Steps none = [](PaintingView&) {};
  // Marks set before the paint; steps taken on the painted window.
  struct Row {
    const char* name;
    Steps marks;
    Steps steps;
    Steps reference;
    // False marks the rows where the image has to differ from the reference. They show that an
    // inversion is visible at all, without which the equal rows would prove little.
    bool same;
  } rows[] = {
      {"a range repainted once shows", none, [](PaintingView& v) { v.RepaintRange(3, 27); }, none, false},
      {"a range repainted twice", none,
       [](PaintingView& v) { v.RepaintRange(3, 27), v.RepaintRange(3, 27); }, none, true},
      // Ten lines of ten characters show; a range off them paints nothing.
      {"a range below the window", none, [](PaintingView& v) { v.RepaintRange(150, 170); }, none, true},
      {"a range above the window", [](PaintingView& v) { v.LineDown(), v.LineDown(); },
       [](PaintingView& v) { v.RepaintRange(3, 17); }, [](PaintingView& v) { v.LineDown(), v.LineDown(); }, true},
      {"a range from above the window into its top line", [](PaintingView& v) { v.LineDown(); },
       [](PaintingView& v) { v.RepaintRange(5, 15); },
       [](PaintingView& v) { v.LineDown(), AddMarks(v, {{10, 15}}); }, true},
      {"a range from the last line shown on past the window", none,
       [](PaintingView& v) { v.RepaintRange(95, 150); }, [](PaintingView& v) { AddMarks(v, {{95, 150}}); }, true},
      {"a range from above the window to below it", [](PaintingView& v) { v.LineDown(); },
       [](PaintingView& v) { v.RepaintRange(5, 190); },
       [](PaintingView& v) { v.LineDown(), AddMarks(v, {{10, 110}}); }, true},
      {"a selection shows", none, [](PaintingView& v) { v.SelectRange(3, 27); }, none, false},
      {"a selection cleared", none, [](PaintingView& v) { v.SelectRange(3, 27), v.ClearSelection(); },
       none, true},
      {"a selection replaced", none, [](PaintingView& v) { v.SelectRange(3, 27), v.SelectRange(40, 44); },
       [](PaintingView& v) { AddMarks(v, {{40, 44}}); }, true},
      // Overlapping marks would cancel where they meet.
      {"nested marks paint as their union", [](PaintingView& v) { AddMarks(v, {{0, 8}, {2, 5}}); }, none,
       [](PaintingView& v) { AddMarks(v, {{0, 8}}); }, true},
      {"crossing marks paint as their union", [](PaintingView& v) { AddMarks(v, {{0, 12}, {8, 25}}); },
       none, [](PaintingView& v) { AddMarks(v, {{0, 25}}); }, true},
      {"nested marks cleared in one toggle", [](PaintingView& v) { AddMarks(v, {{0, 8}, {2, 5}}); },
       [](PaintingView& v) { v.ClearSelection(); }, none, true},
      {"a mark from above the window shows in the top line",
       [](PaintingView& v) { v.LineDown(), AddMarks(v, {{5, 15}}); }, none,
       [](PaintingView& v) { v.LineDown(), AddMarks(v, {{10, 15}}); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PaintingView* view = ShowCells();
    // The reference puts its marks and scrolling in place before its only paint. The pixels are
    // copied out because the next ShowCells replaces window_.
    row.reference(*view);
    Paint();
    const std::vector<uint32_t> expected = Pixels(window_);
    view = ShowCells();
    row.marks(*view);
    Paint();
    // No paint follows the steps, so the comparison sees what they drew straight into the window.
    // Painting again would redraw from the marks and hide a wrong or doubled inversion.
    row.steps(*view);
    EXPECT_EQ(Pixels(window_) == expected, row.same);
  }
}

TEST_F(DocViewPaintTest, TheDragRangeIsInvertedOncePerPaint) {
  struct Row {
    // From 5 to 12 the inversion covers cells 5 to 9 of the first line, x 50 and width 50, and two
    // cells of the second, x 0 and width 20. Swapping anchor and current gives the same two
    // strips, and equal values give none.
    int32_t anchor, current;
    std::vector<std::string> inversions;
  } rows[] = {
      {5, 12, {"PatBlt 50 0 50 10 DSTINVERT", "PatBlt 0 10 20 10 DSTINVERT"}},
      {12, 5, {"PatBlt 50 0 50 10 DSTINVERT", "PatBlt 0 10 20 10 DSTINVERT"}},
      {7, 7, {}},
  };
  cells_->AddLines(5);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.anchor);
    PaintingView* view = ShowCells(DocView::kSelectable);
    DragState& drag = TheDragState();
    drag.view = view;
    drag.stage = DragState::kDragging;
    drag.anchor = row.anchor;
    drag.current = row.current;
    RecordDrawing(window_, true);
    Paint();
    // The one extra PatBlt is the background fill. The total would exceed this if the range were
    // inverted twice, once as a mark and once as the drag.
    EXPECT_EQ(LinesOf(DrawingLog(window_), "PatBlt").size(), row.inversions.size() + 1);
    std::vector<std::string> inversions;
    for (const std::string& line : LinesOf(DrawingLog(window_), "PatBlt"))
      if (line.find("DSTINVERT") != std::string::npos) inversions.push_back(line);
    EXPECT_EQ(inversions, row.inversions);
    // After the paint, painted holds the position the window now shows the drag up to.
    EXPECT_EQ(drag.painted, row.current);
    // Reset before the next ShowCells, which releases the view this state points at.
    drag.Reset();
  }
  // An item tracking the press redraws its own feedback instead, once per redraw asked for.
  ShowCells(DocView::kSelectable);
  DragState& drag = TheDragState();
  drag.view = view_;
  drag.stage = DragState::kDragging;
  drag.anchor = 5;
  drag.current = 12;
  // The value -1 matches neither end of the drag, so finding it unchanged after the paint shows
  // that the range inversion was not run. The redraw request, by contrast, must be used up by that
  // one paint.
  drag.painted = -1;
  drag.hasTrack = true;
  drag.redraw = true;
  RecordDrawing(window_, true);
  Paint();
  EXPECT_FALSE(drag.redraw);
  EXPECT_EQ(DrawingLog(window_).find("DSTINVERT"), std::string::npos);
  EXPECT_EQ(drag.painted, -1);
}

// Compares the plain lookup with the clamped one. Outside the window or below the last line the
// plain one finds nothing, while the clamped one settles on the nearest line shown and its near or
// far corner.
TEST_F(DocViewPaintTest, PointsFindTheirItems) {
  struct Row {
    const char* name;
    int lines;
    int x, y;
    bool clamped;
    int32_t itemStart;  // -1: none
    // Offsets within the item, not the window: the point (15,25) lies in the third line, giving 15
    // and 25 - 20 = 5. The far right is 300, or 284 when 20 lines call for a vertical bar.
    int px, py;
  } rows[] = {
      {"inside a line", 20, 15, 25, false, 20, 15, 5},
      {"above the window, clamped: the top line's far left", 20, 15, -5, true, 0, 0, 0},
      // The vertical bar takes 16 pixels of the window.
      {"below the window, clamped: the bottom line's far right", 20, 15, 150, true, 90, 284, 10},
      {"below the window", 20, 15, 150, false, -1, 0, 0},
      {"below the last line, clamped", 3, 15, 60, true, 20, 300, 10},
      {"below the last line", 3, 15, 60, false, -1, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NewCells();
    cells_->AddLines(row.lines);
    PaintingView* view = ShowCells();
    // Starting at -1, a value no row expects, makes an output that was never written show up as a
    // failure.
    int px = -1;
    int py = -1;
    DisplayItem* item = row.clamped ? view->ItemAtPointClamped(row.x, row.y, &px, &py, false)
                                    : view->ItemAtPoint(row.x, row.y, &px, &py, false);
    if (row.itemStart < 0) {
      EXPECT_EQ(item, nullptr);
      continue;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->StartPos(), row.itemStart);
    EXPECT_EQ(px, row.px);
    EXPECT_EQ(py, row.py);
  }
}

// Twenty lines exist but a window of 100 pixels shows ten. The range 20 to 30 is found 20 pixels
// down, while 150 to 160 is in the display yet gives 0 because it is not in view.
TEST_F(DocViewPaintTest, FindObjectAsksOnlyTheVisibleItems) {
  cells_->AddLines(20);
  PaintingView* view = ShowCells();
  struct Row {
    int32_t from, to;
    int answer;
    int top;
  } rows[] = {{20, 30, 1, 20}, {150, 160, 0, -1}};
  for (const Row& row : rows) {
    LocateRequest request;
    request.kind = LocateRequest::kTextInRange;
    request.from = row.from;
    request.to = row.to;
    int top = -1;
    // The comma expression stores the hit's top and then returns 1, which becomes FindObject's
    // answer. If the callback is not called, top keeps its -1.
    request.callback = [&](const LocateHit& hit) { return top = hit.top, 1; };
    EXPECT_EQ(view->FindObject(request), row.answer) << row.from;
    EXPECT_EQ(top, row.top) << row.from;
  }
}

TEST_F(DocViewPaintTest, HitStepsGoToMarksThatMoveTheView) {
  // A 150-pixel line over the whole window, then ten lines of 10.
  cells_->AddLines(1, 150);
  // With these lines a mark's line starts at the ten below it, so a step to the mark at 45 puts 40
  // at the top. A mark at 5 lies on the line already at the top, so NextHit passes over it.
  cells_->AddLines(10);
  using Step = int (DocView::*)();
  struct Row {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> marks;
    int32_t from;
    // A pointer to member lets one loop run the four steps. The answer is 1 when the view moved to
    // a mark and 0 when it stayed where it was.
    Step step;
    int answer;
    int32_t top;
  } rows[] = {
      {"first", {{30, 31}, {60, 61}}, 0, &DocView::FirstHit, 1, 30},
      {"last", {{30, 31}, {60, 61}}, 0, &DocView::LastHit, 1, 60},
      {"first without marks", {}, 0, &DocView::FirstHit, 0, 0},
      {"last without marks", {}, 0, &DocView::LastHit, 0, 0},
      {"next past a mark already at the top", {{5, 6}, {40, 41}}, 0, &DocView::NextHit, 1, 40},
      {"next when no mark moves the view", {{5, 6}}, 0, &DocView::NextHit, 0, 0},
      {"next without marks", {}, 0, &DocView::NextHit, 0, 0},
      {"previous before the top", {{20, 21}, {45, 46}, {70, 71}}, 50, &DocView::PrevHit, 1, 40},
      {"previous with none before the top", {{70, 71}}, 50, &DocView::PrevHit, 0, 50},
      {"previous past a mark at the top", {{20, 21}, {50, 51}}, 50, &DocView::PrevHit, 1, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PaintingView* view = ShowCells();
    // A new view already starts at 0, so only the rows that begin elsewhere need the jump.
    if (row.from) view->GotoPos(row.from);
    for (auto [start, end] : row.marks) RangeListAdd(static_cast<RangeList&>(view->Marks()), start, end);
    EXPECT_EQ((view->*row.step)(), row.answer);
    EXPECT_EQ(view->TopPos(), row.top);
  }
}

// While the bar is shown, a new selection has the window invalidated and draws nothing at once.
// Without the bar the selection is inverted directly and nothing is invalidated.
TEST_F(DocViewPaintTest, TheHitMarkBarMakesSelectionRepaintTheWindow) {
  cells_->AddLines(5);
  VmWord handle = VmLoadDocText(("<NOTE><P>" + std::string(1000, 'x') + "</P></NOTE>").c_str(), nullptr,
                                nullptr, 0, nullptr, 0);
  ASSERT_NE(handle, 0u);
  SgmlDoc* document = host_->Handles().LookupDocHandle(HandleFromWord(handle));
  ASSERT_NE(document, nullptr);
  // The five lines of cells cover just 50 positions. The loaded root element gives the display
  // 1000, so marks at 100 and 600 lie within its text although no line shows them.
  cells_->element = document->Root();
  ASSERT_EQ(cells_->element->End() - cells_->element->Start(), 1000u);
  struct Row {
    std::vector<std::pair<int32_t, int32_t>> marks;
    bool bar;
  } rows[] = {{{{100, 101}}, false}, {{{100, 101}, {600, 601}}, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.marks.size());
    PaintingView* view = ShowCells(DocView::kShowsHitBar);
    for (auto [start, end] : row.marks) RangeListAdd(static_cast<RangeList&>(view->Marks()), start, end);
    RecordDrawing(window_, true);
    Paint();
    const std::vector<std::string> fills = LinesOf(DrawingLog(window_), "PatBlt");
    // The bar is the strip of 15 pixels at the right edge of the 300-pixel window, over its full
    // height. It is recognised by that exact fill.
    const bool bar = std::find(fills.begin(), fills.end(), "PatBlt 285 0 15 100 PATCOPY") != fills.end();
    EXPECT_EQ(bar, row.bar);
    // Both logs are emptied after the paint, so the counts below belong to SelectRange alone.
    ClearDrawingLog(window_);
    log_.clear();
    view->SelectRange(3, 7);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "Invalidate"), row.bar ? 1 : 0);
    EXPECT_EQ(LinesOf(DrawingLog(window_), "PatBlt").empty(), row.bar);
  }
  // The element belongs to the loaded document, so the display and the view both let go of it
  // before the teardown.
  cells_->element = nullptr;
  view_->SetDisplay(nullptr, 0, false);
}

// Marks and the hit-mark bar paint the pixels they always have while marks come, go and overlap
// and the window pages: the hashes below were taken before the view kept its marks merged and
// the bar's rows counted.
TEST_F(DocViewPaintTest, MarksAndTheHitMarkBarPaintAsBefore) {
  // Sixty lines of ten cells match the 600 characters loaded below, so the cells and the element
  // span the same length of text.
  cells_->AddLines(60);
  VmWord handle = VmLoadDocText(("<NOTE><P>" + std::string(600, 'x') + "</P></NOTE>").c_str(), nullptr,
                                nullptr, 0, nullptr, 0);
  ASSERT_NE(handle, 0u);
  SgmlDoc* document = host_->Handles().LookupDocHandle(HandleFromWord(handle));
  ASSERT_NE(document, nullptr);
  cells_->element = document->Root();
  std::vector<uint64_t> hashes;
  for (uint16_t flags : {uint16_t{0}, uint16_t{DocView::kShowsHitBar}}) {
    PaintingView* view = ShowCells(flags);
    RangeList& marks = static_cast<RangeList&>(view->Marks());
    // Short marks, a few long ones over several, some of no length, in no order.
    std::mt19937 random(3);
    for (int i = 0; i < 200; ++i) {
      const auto start = static_cast<int32_t>(random() % 600);
      // Every 25th mark has a length from 0 to 59 and the rest from 0 to 6, so some marks are
      // empty and others overlap.
      const auto length = static_cast<int32_t>(i % 25 == 0 ? random() % 60 : random() % 7);
      RangeListAdd(marks, start, start + length);
    }
    auto paint = [&] {
      Paint();
      // FNV-1a over the window's pixels.
      uint64_t hash = 14695981039346656037u;
      // Takes in a whole 32-bit pixel per step instead of single bytes, so the values compare only
      // with hashes made in the same way.
      for (uint32_t pixel : Pixels(window_)) hash = (hash ^ pixel) * 1099511628211u;
      hashes.push_back(hash);
    };
    paint();
    view->PageDown();
    paint();
    view->PageDown();
    paint();
    // Every third mark goes.
    int n = 0;
    for (RangeItem* mark = marks.FirstItem(); mark;) {
      // The next mark is read before this one is deleted, as its link goes with it. Remove takes
      // the mark off the list but leaves the deleting to the caller.
      RangeItem* next = mark->NextItem();
      if (++n % 3 == 0) {
        marks.Remove(mark);
        delete mark;
      }
      mark = next;
    }
    paint();
    // The marks at 260 and 262 overlap, covering 260 to 264 and 262 to 266, so the paint has to
    // show their union and not cancel the shared cells.
    for (int32_t start : {205, 233, 241, 260, 262}) RangeListAdd(marks, start, start + 4);
    view->LineUp();
    paint();
    marks.DeleteAll();
    RangeListAdd(marks, 250, 280);
    RangeListAdd(marks, 251, 252);
    paint();
  }
  // Six paints for each of two flag settings, in the order they are made: the first six without
  // the bar, the last six with it. Adding or moving a paint shifts the entries after it.
  const std::vector<uint64_t> before = {
      0x7002d6a735dde209u,
      0x14220b8a391119c1u,
      0x9b63fe323a503201u,
      0x93163b767da98c31u,
      0xde2ee39ffb5af3edu,
      0xc9be8ba39e1931c5u,
      0xd6a0879e55222465u,
      0x7d5355fd0c97fe05u,
      0x811e1bb532061d69u,
      0xdcc0e5cfe9a0f5b1u,
      0xec1c5f0e1f980a0eu,
      0x097b47d081a9e052u,
  };
  EXPECT_EQ(hashes, before);
  cells_->element = nullptr;
  view_->SetDisplay(nullptr, 0, false);
}

TEST_F(DocViewPaintTest, AHighlightFlashesThePlacementsOfItsEntity) {
  world_ = std::make_unique<FakeWorld>();
  FakeWorld& world = *world_;
  cells_->AddLines(3);
  PaintingView* view = ShowCells();
  ExtId* shown = world.NewId("shown");
  ExtId* other = world.NewId("other");
  device_->AttachRenderer(new FakeRenderer(world, "a", shown));
  device_->AttachRenderer(new FakeRenderer(world, "b", other));
  AddMarks(*view, {{2, 4}});
  // Read just before the highlight, so the rise by one is the reference the view takes on the
  // entity. ClearHilite has to give it back.
  const uint32_t uses = shown->UseCount();
  view->HiliteRegion(shown, std::make_unique<Hotspot>(GraphicRegion{1, 2, 3, 4, 0}));
  EXPECT_EQ(world.LogText(), "flash a");
  EXPECT_TRUE(view->Marks().IsEmpty());
  EXPECT_EQ(log_, std::vector<std::string>{"OnSelectionChanged"});
  EXPECT_EQ(shown->UseCount(), uses + 1);

  // Placements attached while the highlight lasts are checked too: c shares the highlighted entity
  // and flashes, d does not. Clearing the highlight then stops all four, whether or not they were
  // flashing.
  world.log.clear();
  device_->AttachRenderer(new FakeRenderer(world, "c", shown));
  device_->AttachRenderer(new FakeRenderer(world, "d", other));
  EXPECT_EQ(world.LogText(), "flash c");

  world.log.clear();
  view->ClearHilite();
  EXPECT_EQ(world.LogText(), "stop a; stop b; stop c; stop d");
  EXPECT_EQ(shown->UseCount(), uses);
  EXPECT_EQ(view->HilitedRegion(), nullptr);
}

// Hits are marked whether or not the view moves. A first hit at 5 is in view, so the window stays;
// a hit at 0, exactly at the top, is passed over for the one at 150.
TEST_F(DocViewPaintTest, FindTextMarksTheHitsAndMovesOnlyToOneNotShown) {
  struct Row {
    const char* name;
    std::vector<int> hitsAt;
    int flags;
    int32_t top;
  } rows[] = {
      {"not moving", {150}, DocView::kFindNoMove, 0},
      {"a first hit below the window", {150}, 0, 150},
      {"a visible first hit", {5, 150}, 0, 0},
      {"a hit at the top is not the next", {0, 150}, 0, 150},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text(200, 'x');
    // Three characters replace three, so the text keeps its 200 positions and the hits stay where
    // the row puts them.
    for (int at : row.hitsAt) text.replace(at, 3, "hit");
    VmWord handle = VmLoadDocText(("<NOTE><P>" + text + "</P></NOTE>").c_str(), nullptr, nullptr, 0, nullptr, 0);
    ASSERT_NE(handle, 0u);
    NewCells();
    cells_->AddLines(20);
    cells_->document = host_->Handles().LookupDocHandle(HandleFromWord(handle));
    ASSERT_NE(cells_->document, nullptr);
    cells_->element = cells_->document->Root();
    PaintingView* view = ShowCells();
    EXPECT_EQ(view->FindText("hit", kSearchWholeText | row.flags), static_cast<int>(row.hitsAt.size()));
    std::vector<int> starts;
    for (auto* mark = static_cast<RangeList&>(view->Marks()).FirstItem(); mark; mark = mark->NextItem())
      starts.push_back(mark->Start());
    EXPECT_EQ(starts, row.hitsAt);
    EXPECT_EQ(view->TopPos(), row.top);
    // One notice for the whole search, however many hits were marked.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "OnSelectionChanged"), 1);
  }
  // Drops the view and the display that still point into the last loaded document.
  NewCells();
}

TEST_F(DocViewPaintTest, ALongDocumentsThumbIsScaledIn64Bits) {
  // 400,000 characters: a position × 8192 passes 32 bits.
  cells_->AddLines(40000);
  PaintingView* view = ShowCells();
  view->GotoPos(390005);
  Paint();
  ASSERT_EQ(view->FirstVisiblePos(), 390000);
  // Here 390,000 * 8192 is 3,194,880,000, more than a signed 32-bit number holds. Divided by
  // 400,000 it gives 7987 after truncation, and GotoPos(390005) counts as 390,000 because the view
  // goes to the start of the line.
  EXPECT_EQ(GetScrollPos(window_, kSbVert), int64_t{390000} * 8192 / 400000);
}

TEST_F(DocViewPaintTest, OffScreenAndDirectPaintingLeaveTheSameImage) {
  cells_->AddLines(20);
  std::vector<uint32_t> first;
  for (const char* setting : {"YES", "NO"}) {
    // The setting is global to the library, so it is changed before the view is made and put back
    // to 1 at the end for the tests that follow. The first pass stores its image and the second
    // must match it.
    Library().offscreen = OffscreenFlag(setting);
    PaintingView* view = ShowCells();
    view->SetBackground("navy");
    AddMarks(*view, {{3, 17}});
    Paint();
    if (first.empty())
      first = Pixels(window_);
    else
      EXPECT_EQ(Pixels(window_), first);
  }
  Library().offscreen = 1;
}

// A display of a loaded document, as the showing code finds it, whose boxes the test sets.
class CellDocDisplay : public DocDisplay {
 public:
  // Twenty lines of ten cells cover positions 0 to 200, the length of the text the test loads.
  explicit CellDocDisplay(SgmlDoc* document) : DocDisplay(document, nullptr, 0, nullptr) {
    for (int32_t at = 0; at < 200; at += 10) Append(new (arena_) InvertingBox(at, LineOf(10, 100, true, 10)));
  }
  // As in CellDisplay, the boxes must be destroyed before the arena that holds them.
  ~CellDocDisplay() override { DestroyBoxes(); }

 private:
  Arena arena_;
};

TEST_F(DocViewPaintTest, ShowingARangeSelectsItAndMovesOnlyToAPlaceNotShown) {
  struct Row {
    int32_t position;
    int32_t top;
  } rows[] = {{30, 0}, {150, 150}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.position);
    VmWord handle = VmLoadDocText(("<NOTE><P>" + std::string(200, 'x') + "</P></NOTE>").c_str(), nullptr,
                                  nullptr, 0, nullptr, 0);
    SgmlDoc* document = host_->Handles().LookupDocHandle(HandleFromWord(handle));
    ASSERT_NE(document, nullptr);
    // The view is set up by hand because ShowCells shows cells_, and this test needs a display
    // that belongs to the loaded document.
    if (view_) view_->Release();
    window_ = MakeWindow(300, 100);
    device_ = new RecordingWnd(window_, log_);
    host_->Windows().Add(device_);
    view_ = new PaintingView(device_, nullptr, 0, log_);
    view_->SetDisplay(new CellDocDisplay(document), 0, true);
    log_.clear();
    // The qualified name calls EngineApp's own version even if the host overrides it. It has to
    // answer with the view that shows the document.
    EXPECT_EQ(host_->EngineApp::ShowRange(nullptr, nullptr, document, row.position, 5, 0), view_);
    // The window shows positions 0 to 100, so a range at 30 leaves it still while one at 150
    // brings that line to the top. In both cases the range becomes the only mark, five characters
    // long.
    EXPECT_EQ(view_->TopPos(), row.top);
    RangeItem* mark = static_cast<RangeList&>(view_->Marks()).FirstItem();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Start(), row.position);
    EXPECT_EQ(mark->End(), row.position + 5);
    EXPECT_EQ(mark->NextItem(), nullptr);
  }
}

}  // namespace
}  // namespace vm::test
