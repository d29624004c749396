// The graphic view and its overview on a recording surface: zoom steps and limits, scrolling,
// the mouse and the drawn rectangle, the highlight, the overview's fit, frame and drag. The
// placement is a fake that writes down what the view asks of it and finds its hotspots by
// window rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/GraphicRegion.h"
#include "layout/Hotspot.h"
#include "layout/PlacedGraphic.h"
#include "layout/RecordingDevice.h"
#include "layout/WebAnchor.h"
#include "view/GraphicView.h"
#include "wnd/Messages.h"

namespace vm::test {
namespace {

// Writes x, y, w and h only. The region's fifth value is left out, so two regions that differ in
// it alone give the same text in the logs.
std::string Text(const GraphicRegion& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h);
}

// A hotspot that tells when it is activated; with an anchor of the given links and note.
class TestAnchor final : public WebAnchor {
 public:
  // Both counts are answered as given, so a test can set up links without a note, a note with
  // links, or neither.
  TestAnchor(int links, int note) : links_(links), note_(note) {}
  WebFace* Web() override { return nullptr; }
  int32_t LinkCount() override { return links_; }
  int32_t NoteLength() override { return note_; }

 private:
  int links_, note_;
};

class TestHotspot final : public Hotspot {
 public:
  // The log and the anchor are borrowed: both have to outlive the hotspot.
  TestHotspot(const GraphicRegion& rect, std::vector<std::string>& log, WebAnchor* anchor = nullptr)
      : Hotspot(rect), log_(log), anchor_(anchor) {}
  // Logs before the callback runs, so the activation is on record even when the callback takes the
  // view down.
  void Activate(VmWord) override {
    log_.push_back("activate " + Text(Rect()));
    if (onActivate) onActivate();
  }
  WebAnchor* Anchor() const override { return anchor_; }
  std::function<void()> onActivate;

 private:
  std::vector<std::string>& log_;
  WebAnchor* anchor_;
};

// Hotspots are found by their rectangle in window pixels (x, y, w, h of the region).
class FakePlacement final : public PlacedGraphic {
 public:
  // The deleted flag, when given, is written by the destructor, so it has to live longer than the
  // placement. That is how a test learns of the deletion without touching a dead object.
  FakePlacement(int width, int height, std::vector<std::string>& log, bool* deleted = nullptr)
      : width_(width), height_(height), log_(log), deleted_(deleted) {}
  ~FakePlacement() override {
    if (deleted_) *deleted_ = true;
  }
  int32_t Width() override { return width_; }
  int32_t Height() override { return height_; }
  void DrawInRect(int x, int y, int w, int h) override {
    log_.push_back("draw " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h));
  }
  // There is no use count: the first release deletes, so the placement must have one owner that
  // releases it once.
  void Release() override { delete this; }
  void SetFlashHotspot(Hotspot* hotspot) override {
    log_.push_back(hotspot ? "flash " + Text(hotspot->Rect()) : "flash none");
  }
  void SetOutlinesShown(bool shown) override { outlines = shown; }
  // Takes window pixels as they come, with no regard to scroll or zoom. Right and bottom edges are
  // outside: a region 20,20,40,40 is hit from 20 to 59. Where regions overlap, the one added first
  // wins.
  Hotspot* HotspotAt(int x, int y) const override {
    for (Hotspot* h : hotspots) {
      const GraphicRegion& r = h->Rect();
      if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return h;
    }
    return nullptr;
  }
  void SelectHotspot(Hotspot* hotspot) override {
    selected_ = hotspot;
    log_.push_back(hotspot ? "select " + Text(hotspot->Rect()) : "select none");
  }
  // Hands back the hotspot that was selected, or null, and forgets it. A call with nothing
  // selected leaves no line in the log, so a "deselect" entry proves there was a selection.
  Hotspot* DeselectHotspot() override {
    if (selected_) log_.push_back("deselect");
    return std::exchange(selected_, nullptr);
  }
  Hotspot* Selected() const override { return selected_; }
  void XorHotspotOutline(const Hotspot& hotspot) override { log_.push_back("xor " + Text(hotspot.Rect())); }

  std::vector<Hotspot*> hotspots;
  bool outlines = false;

 private:
  int width_, height_;
  std::vector<std::string>& log_;
  bool* deleted_;
  Hotspot* selected_ = nullptr;
};

// Writes down the window matters; repaints are counted, tests paint by hand.
class GraphicSurface final : public ViewSurface {
 public:
  explicit GraphicSurface(RecordingDevice& device) : device_(device) {}
  OutputDevice& Canvas() override { return device_; }
  void Show(int) override {}
  int IsDrawable() override { return 1; }
  // Only counts. No paint follows by itself, so anything a test expects to be drawn after a change
  // comes from its own OnPaint call or from the view drawing directly.
  void Invalidate() override { ++repaints; }
  void BringToFront() override {}
  // Keeps the last state asked for; no ticks arrive by themselves, and tests call OnTick instead.
  void SetTickTimer(int on) override { timer = on; }
  void ShowVScroll() override { log.push_back("ShowV"); }
  void SetVScroll(int p, int page, int max) override { log.push_back(Bar("SetV", p, page, max)); }
  void HideVScroll() override { log.push_back("HideV"); }
  void ShowHScroll() override { log.push_back("ShowH"); }
  void SetHScroll(int p, int page, int max) override { log.push_back(Bar("SetH", p, page, max)); }
  void HideHScroll() override { log.push_back("HideH"); }
  // One row per request, in the order x, y, asker, kind, pressed; the cursor tests compare whole
  // rows.
  void SetHitCursor(int x, int y, int asker, int kind, int pressed) override {
    cursors.push_back({x, y, asker, kind, pressed});
  }
  void AddPaletteUser(DeviceRenderer*) override {}
  void RemovePaletteUser(DeviceRenderer*) override {}

  std::vector<std::string> log;
  std::vector<std::vector<int>> cursors;
  int repaints = 0;
  int timer = 0;

 private:
  static std::string Bar(const char* name, int a, int b, int c) {
    return std::string(name) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
  }
  RecordingDevice& device_;
};

// A view that writes down its highlight changes.
class TestView final : public GraphicView {
 public:
  // The log must outlive the view, since the destructor still writes to it.
  TestView(ViewSurface* surface, PlacedGraphic* placement, std::vector<std::string>& log)
      : GraphicView(surface, placement, nullptr), log_(log) {}
  ~TestView() override { log_.push_back("view deleted"); }
  // Runs on each change of the highlight and reads the new state back through Hilite(), so the
  // line shows what the view holds at that time.
  void OnHiliteChanged() override { log_.push_back(Hilite() ? "hilite " + Text(Hilite()->Rect()) : "hilite none"); }

 private:
  std::vector<std::string>& log_;
};

class GraphicViewTest : public ::testing::Test {
 protected:
  // Releases the view while the log, the surface and the hotspots it may still reach are alive. A
  // test that has let its view go must set view_ to null, or this would release it twice.
  void TearDown() override {
    if (view_) view_->Release();
  }
  // A picture of the natural size in a window of the extent, at the zoom, flags and scroll.
  TestView& Open(int width, int height, int winWidth, int winHeight, int32_t zoom = 256,
                 unsigned flags = 0, int32_t x = 0, int32_t y = 0) {
    // A second Open drops the view before it, so references from an earlier Open are dead from
    // here on.
    if (view_) view_->Release();
    device_.SetExtent(winWidth, winHeight);
    // The view takes the placement over; the fixture keeps a bare pointer for adding hotspots and
    // reading the outlines. The deleted flag is not reset here, so it tells something only in a
    // test that opens one view.
    placement_ = new FakePlacement(width, height, log_, &placementDeleted_);
    view_ = new TestView(&surface_, placement_, log_);
    view_->SetWindowSize(winWidth, winHeight);
    view_->Reset(flags, zoom, x, y);
    // Forgets what the set-up caused, so a test sees only its own calls. The cursor rows and the
    // timer state are not cleared.
    log_.clear();
    surface_.log.clear();
    surface_.repaints = 0;
    device_.ClearLogs();
    return *view_;
  }
  // Counts single inversions. A flash inverts the window and inverts it back, so one flash counts
  // 2.
  int Inversions() const {
    return static_cast<int>(std::count_if(device_.Log().begin(), device_.Log().end(),
                                          [](const std::string& line) { return line.rfind("InvertRect", 0) == 0; }));
  }
  std::string Region() const { return view_->Hilite() ? Text(view_->Hilite()->Rect()) : "-"; }
  // Call it after Open, which makes a placement with an empty list. The fixture owns the hotspot
  // and the placement only points to it, so the view has to go before hotspots_ is cleared.
  TestHotspot* AddHotspot(const GraphicRegion& rect, WebAnchor* anchor = nullptr) {
    hotspots_.push_back(std::make_unique<TestHotspot>(rect, log_, anchor));
    placement_->hotspots.push_back(hotspots_.back().get());
    return hotspots_.back().get();
  }
  bool Logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }

  // Declared first and so destroyed last, after the hotspots that refer to it. The device likewise
  // stands before the surface that is built on it.
  std::vector<std::string> log_;
  RecordingDevice device_{96, 96, 200, 200};
  GraphicSurface surface_{device_};
  std::vector<std::unique_ptr<TestHotspot>> hotspots_;
  FakePlacement* placement_ = nullptr;
  bool placementDeleted_ = false;
  TestView* view_ = nullptr;
};

// Going in, 256 x 3/2 = 384 and 384 x 4/3 = 512; going out, 256 x 3/4 = 192 and 192 x 2/3 = 128.
// The two directions therefore pass through the same zooms.
TEST(GraphicViewSteps, InAndOutFrom256AlternateThreeHalvesAndFourThirds) {
  std::vector<int32_t> in, out;
  for (int32_t z = 256; in.size() < 8;) in.push_back(z = GraphicView::StepIn(z));
  // Ends at the zoom that steps out to itself, which is 1; the list shows that no step is skipped
  // on the way down.
  for (int32_t z = 256; z != GraphicView::StepOut(z);) out.push_back(z = GraphicView::StepOut(z));
  EXPECT_EQ(in, (std::vector<int32_t>{384, 512, 768, 1024, 1536, 2048, 3072, 4096}));
  EXPECT_EQ(out, (std::vector<int32_t>{192, 128, 96, 64, 48, 32, 24, 16, 12, 8, 6, 4, 3, 2, 1}));
  // Past the 16 bits of the old zoom: 0x6000 steps to 0x8000 and back.
  EXPECT_EQ(GraphicView::StepIn(0x6000), 0x8000);
  // 0x8000 x 3/4 = 0x6000, so the largest zoom still has a way back.
  EXPECT_EQ(GraphicView::StepOut(0x8000), 0x6000);
}

// Zooming in takes the point 150 to 150 x 384 / 256 = 225. Kept under the mouse it gives scroll
// 225 - 150 = 75, moved to the centre 225 - 100 = 125. Panning leaves the zoom alone: 150 - 100 =
// 50. Zooming out gives 112 - 150, below zero, so the scroll is held at 0.
TEST_F(GraphicViewTest, ZoomStepsAboutAPointTheCentreOrPanning) {
  struct Case {
    const char* name;
    // The side decides which limit stops a step. 1000 pixels at zoom 3 are 11 wide, but at 2 only
    // 7, under the least of 8; at 4194 they are 16382, and the next step would pass 0x4000. 100
    // pixels at 0x8000 are 12800, so there the zoom's own limit stops it.
    int natural;    // square picture
    int32_t zoom;   // start
    bool in;
    unsigned flags;
    bool force;
    int x, y;
    // 1 when the view zoomed or panned, 0 when it refused.
    int answer;
    int32_t newZoom, scrollX, scrollY;
    // 2 for a refusal that flashes, else 0. A refusal can be silent: a pan without centring, and
    // zoom 1, which has no step either way.
    int inversions;
  };
  const Case cases[] = {
      {"the point stays under the mouse", 1000, 256, true, 0, false, 150, 150, 1, 384, 75, 75, 0},
      {"the point goes to the centre", 1000, 256, true, 0x04, false, 150, 150, 1, 384, 125, 125, 0},
      {"pans: the point is centred", 1000, 256, true, 0x0C, false, 150, 150, 1, 256, 50, 50, 0},
      {"pan asked without centring", 1000, 256, true, 0x08, false, 150, 150, 0, 256, 0, 0, 0},
      {"forced zooms in spite of panning", 1000, 256, true, 0x08, true, 150, 150, 1, 384, 75, 75, 0},
      {"out", 1000, 256, false, 0, false, 150, 150, 1, 192, 0, 0, 0},
      {"lowest zoom of 1000 pixels", 1000, 4, false, 0, false, 0, 0, 1, 3, 0, 0, 0},
      {"below 8 pixels flashes", 1000, 3, false, 0, false, 0, 0, 0, 3, 0, 0, 2},
      {"beyond 0x4000 pixels flashes", 1000, 4194, true, 0, false, 0, 0, 0, 4194, 0, 0, 2},
      {"100 pixels up to 0x8000", 100, 0x6000, true, 0, false, 0, 0, 1, 0x8000, 0, 0, 0},
      {"and no further", 100, 0x8000, true, 0, false, 0, 0, 0, 0x8000, 0, 0, 2},
      {"and one step back", 100, 0x8000, false, 0, false, 0, 0, 1, 0x6000, 0, 0, 0},
      {"a zero side never zooms", 0, 256, true, 0, true, 0, 0, 0, 256, 0, 0, 2},
      {"zoom 1 has no step out", 10000, 1, false, 0, true, 0, 0, 0, 1, 0, 0, 0},
      {"nor in", 10000, 1, true, 0, true, 0, 0, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicView& view = Open(c.natural, c.natural, 200, 200, c.zoom, c.flags);
    // Makes sure the start zoom was taken as given; a start already corrected by the limits would
    // make the case test something else.
    ASSERT_EQ(view.Zoom(), c.zoom);
    const int answer = c.in ? view.ZoomIn(c.x, c.y, c.force) : view.ZoomOut(c.x, c.y, c.force);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(view.Zoom(), c.newZoom);
    EXPECT_EQ(view.ScrollX(), c.scrollX);
    EXPECT_EQ(view.ScrollY(), c.scrollY);
    EXPECT_EQ(Inversions(), c.inversions);
    if (c.inversions) {
      // The flash covers the whole window, not just the picture.
      EXPECT_EQ(device_.Log().front(), "InvertRect 0 0 200 200");
    }
    // A repaint is asked for exactly when the answer is 1; a refused step flashes at most.
    EXPECT_EQ(surface_.repaints > 0, answer == 1);
    view_->Release();
    // Without this the next Open, or TearDown after the last case, would release the same view
    // again.
    view_ = nullptr;
  }
}

TEST_F(GraphicViewTest, SetZoomKeepsTheScaledPictureWithinItsLimits) {
  GraphicView& view = Open(1000, 500, 200, 200);
  // Width limit first, then height: 8 pixels at the least (rounded up), 0x4000 at the most.
  EXPECT_EQ(view.SetZoom(1, 0, 0), 5);
  // The height sets this limit: 8 x 256 / 500 = 4.1, rounded up to 5, while the width would be
  // content with 3. The scaled height is 500 x 5 / 256 = 9, rounded down.
  EXPECT_EQ(view.ScaledHeight(), 9);
  // Here the width sets the limit: 0x4000 x 256 / 1000 = 4194, rounded down so that the scaled
  // width of 16382 stays within 0x4000.
  EXPECT_EQ(view.SetZoom(0x8000, 0, 0), 4194);
  EXPECT_EQ(view.ScaledWidth(), 16382);
  EXPECT_EQ(view.ScaledHeight(), 8191);
  // A square of 100 pixels reaches the zoom's own limit, answered whole.
  GraphicView& small = Open(100, 100, 200, 200);
  // The scaled side of 12800 is still below 0x4000, so the cap comes from the zoom limit and not
  // from the picture's size.
  EXPECT_EQ(small.SetZoom(0x40000, 0, 0), 0x8000);
  EXPECT_EQ(small.ScaledWidth(), 12800);
}

TEST_F(GraphicViewTest, ScrollingLinesPagesThumbWheelAndKeysClamped) {
  GraphicView& view = Open(1000, 1000, 400, 400);
  // Scrolls vertically and answers the new position; the thumb value matters only for
  // kScrollThumb.
  auto v = [&](int code, int thumb = 0) {
    view.OnScroll(false, code, thumb);
    return view.ScrollY();
  };
  // Page steps are five quarters of the window.
  EXPECT_EQ(v(kScrollPageOn), 500);
  // A line is 12 pixels: 500 - 12 = 488.
  EXPECT_EQ(v(kScrollLineBack), 488);
  EXPECT_EQ(v(kScrollPageOn), 600);  // clamped to 1000 - 400
  EXPECT_EQ(v(kScrollLineOn), 600);
  // The thumb's range stands for the whole scaled height, not for the 600 pixels that can be
  // scrolled: 4096 x 1000 / 8192 = 500.
  EXPECT_EQ(v(kScrollThumb, 4096), 500);  // the vertical thumb is on 0..8192
  EXPECT_EQ(v(kScrollPageBack), 0);
  // The horizontal thumb, unlike the vertical one, is a position in pixels.
  view.OnScroll(true, kScrollThumb, 300);
  EXPECT_EQ(view.ScrollX(), 300);
  view.OnScroll(true, kScrollPageBack, 0);
  EXPECT_EQ(view.ScrollX(), 0);
  // A negative turn scrolls down, one line of 12 pixels for each unit: 2 x 12 = 24.
  view.OnWheel(-2, 0, 10, 10);
  EXPECT_EQ(view.ScrollY(), 24);
  // Next moves by the same five quarters as the bar's page: 24 + 500 = 524.
  view.OnKey(wnd::kVkNext);
  EXPECT_EQ(view.ScrollY(), 524);
  view.OnKey(wnd::kVkRight);
  view.OnKey(wnd::kVkUp);
  EXPECT_EQ(view.ScrollX(), 12);
  EXPECT_EQ(view.ScrollY(), 512);
  view.OnKey(wnd::kVkLeft);
  view.OnKey(wnd::kVkDown);
  EXPECT_EQ(view.ScrollX(), 0);
  EXPECT_EQ(view.ScrollY(), 524);
  // With ctrl the wheel zooms, forced, about the point.
  view.OnWheel(1, 1, 0, 0);
  EXPECT_EQ(view.Zoom(), 384);
  view.OnWheel(-1, 1, 0, 0);
  EXPECT_EQ(view.Zoom(), 256);
  // One repaint for each of the sixteen calls above, the line step at the bottom included,
  // although it left the position at 600.
  EXPECT_EQ(surface_.repaints, 16);
}

// Both bars are already up after Open, so the first resize only sets them. At 400 x 400 the
// picture of 300 fits and both go; the repeated size logs nothing. At 100 x 400 only the width is
// too small, so the horizontal bar alone comes back, shown before it is set.
TEST_F(GraphicViewTest, BarsAreShownAndHiddenOnce) {
  GraphicView& view = Open(300, 300, 200, 200);
  surface_.log.clear();
  view.SetWindowSize(200, 250);
  view.SetWindowSize(400, 400);
  view.SetWindowSize(400, 400);
  view.SetWindowSize(100, 400);
  EXPECT_EQ(surface_.log, (std::vector<std::string>{"SetH 0 200 300", "SetV 0 250 300", "HideH", "HideV",
                                                    "ShowH", "SetH 0 100 300"}));
  EXPECT_EQ(view.Flags() & (GraphicView::kHBarShown | GraphicView::kVBarShown), GraphicView::kHBarShown);
  // The host's flags never touch the bar bits.
  view.SetViewFlags(0x3F);
  // The horizontal bar is up and the vertical one hidden at this point, so their bits keep those
  // states whatever the caller passes; setting 0 below leaves the horizontal bit standing.
  EXPECT_EQ(view.Flags(), 0x3Fu & ~GraphicView::kVBarShown);
  view.SetViewFlags(0);
  EXPECT_EQ(view.Flags(), GraphicView::kHBarShown);
}

TEST_F(GraphicViewTest, PaintDrawsThePictureTheSelectionAndErasesTheRest) {
  GraphicView& view = Open(150, 100, 200, 200, 256, 0x10);
  TestHotspot* spot = AddHotspot({10, 10, 20, 20, 0});
  // The button is not released, so the hotspot stays selected through both paints below.
  view.OnLButtonDown(15, 15, 0);
  log_.clear();
  view.OnPaint();
  EXPECT_EQ(log_, (std::vector<std::string>{"draw 0 0 150 100", "xor 10,10,20,20"}));
  // The two strips do not overlap: the right one runs the full height of the window, the lower one
  // ends at the picture's right edge.
  EXPECT_EQ(device_.Log(), (std::vector<std::string>{"EraseRect 150 0 200 200", "EraseRect 0 100 150 200"}));
  // With outlines the placement's own draw inverts the selection.
  view.SetViewFlags(0x30);
  log_.clear();
  view.OnPaint();
  EXPECT_TRUE(placement_->outlines);
  EXPECT_EQ(log_, (std::vector<std::string>{"draw 0 0 150 100"}));
  (void)spot;
  // Scrolled and covering the window: nothing to erase.
  GraphicView& big = Open(1000, 1000, 200, 200, 256, 0, 300, 40);
  // The picture is drawn at the negated scroll position, so its part at (300, 40) falls on the
  // window's origin.
  big.OnPaint();
  EXPECT_EQ(log_, (std::vector<std::string>{"draw -300 -40 1000 1000"}));
  EXPECT_TRUE(device_.Log().empty());
}

// A region is stored on a grid of 2048 across the picture. The drag from (110, 70) back to (10,
// 20) has its left edge at 10 + 100 = 110 picture pixels, 110 x 2048 / 1000 = 225, and its top at
// 20 + 200 = 220, which gives 450. Its sides of 100 and 50 become 204 and 102. Dragging up or to
// the left gives the same region as dragging the other way.
TEST_F(GraphicViewTest, MouseClicksDragsAndTheRightButton) {
  // Picture 1000 x 1000 in 200 x 200 scrolled to (100, 200); one hotspot at window (20..60).
  struct Case {
    const char* name;
    unsigned flags;
    bool right;
    int fromX, fromY, toX, toY;
    // Compared whole and in order: a click has to deselect before it activates, and a drag has to
    // flash the new region before the view reports its highlight.
    std::vector<std::string> log;  // what the placement and the highlight heard
    std::string region;            // the highlight after the release
    int32_t zoom;
  };
  const std::vector<Case> cases = {
      {"click on a hotspot: selected at press, activated after release", 0x10, false, 30, 30, 30, 30,
       {"select 20,20,40,40", "deselect", "activate 20,20,40,40"}, "-", 256},
      {"click elsewhere zooms in", 0x10, false, 100, 100, 100, 100, {}, "-", 384},
      {"a drag of 2 pixels is a click", 0x10, false, 100, 100, 102, 98, {}, "-", 384},
      {"a drag of 3 pixels draws a region on the 2048 grid", 0x10, false, 110, 70, 10, 20,
       {"flash 225,450,204,102", "hilite 225,450,204,102"}, "225,450,204,102", 256},
      {"dragging from a hotspot deselects it", 0x10, false, 30, 30, 40, 40,
       {"select 20,20,40,40", "deselect", "flash 266,471,20,20", "hilite 266,471,20,20"}, "266,471,20,20", 256},
      {"hotspots inactive: no selection, no rectangle, a zoom", 0, false, 30, 30, 130, 130, {}, "-", 384},
      {"right click on a hotspot highlights a copy", 0x10, true, 30, 30, 30, 30,
       {"select 20,20,40,40", "deselect", "flash 20,20,40,40", "hilite 20,20,40,40"}, "20,20,40,40", 256},
      {"right click elsewhere zooms out", 0x10, true, 100, 100, 100, 100, {}, "-", 192},
      {"right drag draws a region too", 0x10, true, 110, 70, 10, 20,
       {"flash 225,450,204,102", "hilite 225,450,204,102"}, "225,450,204,102", 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicView& view = Open(1000, 1000, 200, 200, 256, c.flags, 100, 200);
    AddHotspot({20, 20, 40, 40, 0});
    if (c.right) view.OnRButtonDown(c.fromX, c.fromY); else view.OnLButtonDown(c.fromX, c.fromY, 0);
    // Sent for clicks too, without any distance, so a move alone must not turn a press into a
    // drag.
    view.OnMouseMove(c.toX, c.toY);
    if (c.right) view.OnRButtonUp(c.toX, c.toY); else view.OnLButtonUp(c.toX, c.toY);
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(Region(), c.region);
    EXPECT_EQ(view.Zoom(), c.zoom);
    EXPECT_EQ(view.MouseMode(), GraphicView::kMouseIdle);
    // A drawn rectangle is erased at the release: the focus rectangles come in pairs.
    const auto bands = std::count_if(device_.Log().begin(), device_.Log().end(),
                                     [](const std::string& line) { return line.rfind("DrawFocusRect", 0) == 0; });
    // Drawing the same focus rectangle twice removes it, so an odd count would leave one on the
    // screen. Clicks draw none, which passes as well.
    EXPECT_EQ(bands % 2, 0);
    view_->Release();
    view_ = nullptr;
    // Only after the view is gone, because its placement points to these hotspots.
    hotspots_.clear();
  }
}

TEST_F(GraphicViewTest, AClickOutsideThePictureZoomsAboutThePressPoint) {
  // 160 x 100 in 200 x 200: the press at (100, 150) is below the picture.
  GraphicView& view = Open(160, 100, 200, 200, 256, 0x10);
  view.OnLButtonDown(100, 150, 0);
  // A press off the picture has a mode of its own, in which the move of 50 pixels below starts no
  // rectangle and the release counts as a click.
  EXPECT_EQ(view.MouseMode(), GraphicView::kMouseLeftOutside);
  view.OnMouseMove(150, 180);
  EXPECT_FALSE(view.RubberBand());
  view.OnLButtonUp(150, 180);
  EXPECT_EQ(view.Zoom(), 384);
  EXPECT_EQ(view.ScrollX(), 40);  // 384 x 100 / 256 - 100, clamped to 240 - 200
  // At 384 the picture is 150 pixels high and fits the window of 200, so there is nothing to
  // scroll vertically.
  EXPECT_EQ(view.ScrollY(), 0);
}

// With hotspots active, no anchor gives kind 4, links without a note 6, a note 5, and an anchor
// with neither also 5. Off the hotspots the kind is 0.
TEST_F(GraphicViewTest, CursorKindsFollowTheHotspotUnderTheMouse) {
  TestAnchor linked(2, 0), noted(2, 5), lone(0, 0);
  GraphicView& view = Open(1000, 1000, 200, 200, 256, 0x10);
  AddHotspot({0, 0, 10, 10, 0});
  AddHotspot({10, 0, 10, 10, 0}, &linked);
  AddHotspot({20, 0, 10, 10, 0}, &noted);
  AddHotspot({30, 0, 10, 10, 0}, &lone);
  for (int x : {5, 15, 25, 35, 100}) view.OnMouseMove(x, 5);
  // The same point that gave kind 4 above must give 0 once the hotspots are inactive.
  view.SetViewFlags(0);
  view.OnMouseMove(5, 5);
  const std::vector<std::vector<int>> expected = {{5, 5, 3, 4, 0},  {15, 5, 3, 6, 0},  {25, 5, 3, 5, 0},
                                                  {35, 5, 3, 5, 0}, {100, 5, 3, 0, 0}, {5, 5, 3, 0, 0}};
  EXPECT_EQ(surface_.cursors, expected);
}

TEST_F(GraphicViewTest, DraggingOutsideTheWindowScrollsOnTheTickAndMovesThePressPoint) {
  GraphicView& view = Open(1000, 1000, 200, 200, 256, 0x10, 100, 100);
  view.OnLButtonDown(50, 50, 0);
  view.OnMouseMove(150, 150);
  EXPECT_EQ(surface_.timer, 0);
  // x = 230 is 30 pixels past the right edge of 200, while y = 190 is still inside.
  view.OnMouseMove(230, 190);
  EXPECT_EQ(surface_.timer, 1);
  device_.ClearLogs();
  view.OnTick();
  // One tick scrolls by the overshoot, 100 + 30 = 130. The press point moves back by the same 30,
  // from 50 to 20, and so stays on picture pixel 150; without that the rectangle would slide over
  // the picture.
  EXPECT_EQ(view.ScrollX(), 130);
  EXPECT_EQ(view.ScrollY(), 100);
  // Drawn directly: the picture, then the rectangle from the moved press point.
  EXPECT_EQ(log_.back(), "draw -130 -100 1000 1000");
  EXPECT_EQ(device_.Log().back(), "DrawFocusRect 20 50 230 190");
  view.OnMouseMove(100, 100);
  EXPECT_EQ(surface_.timer, 0);
  view.OnLButtonUp(100, 100);
  // (20 + 130) x 2048 / 1000, (50 + 100) x 2048 / 1000, 80 and 50 pixels wide and high.
  EXPECT_EQ(Region(), "307,307,163,102");
  // Once released the tick stops the timer.
  surface_.timer = 1;
  view.OnTick();
  EXPECT_EQ(surface_.timer, 0);
}

// The view is deleted in the course of its own button release, so from that call on neither the
// view nor its placement may be used, here or in the view's code after the activation.
TEST_F(GraphicViewTest, AnActivationThatClosesTheWindowLeavesNothingDangling) {
  GraphicView& view = Open(1000, 1000, 200, 200, 256, 0x10);
  TestHotspot* spot = AddHotspot({20, 20, 40, 40, 0});
  // Stands in for a host that closes the window in answer to the activation.
  spot->onActivate = [this] { surface_.DetachClient(); };
  view.OnLButtonDown(30, 30, 0);
  view.OnLButtonUp(30, 30);
  view_ = nullptr;  // the window's use went with the window
  EXPECT_TRUE(Logged("view deleted"));
  EXPECT_TRUE(placementDeleted_);
  EXPECT_EQ(surface_.Client(), nullptr);
}

// The view takes over each hotspot it is given. The old flash is taken off before the new one is
// set, and the view reports once for each change, after the flash. The three changes ask for one
// repaint between them.
TEST_F(GraphicViewTest, HighlightReplacesTheOldOneAndZoomToHotspotCentresIt) {
  GraphicView& view = Open(1000, 1000, 200, 200);
  view.SetHiliteSpot(std::make_unique<Hotspot>(GraphicRegion{1, 2, 3, 4, 0}), true);
  view.SetHiliteSpot(std::make_unique<Hotspot>(GraphicRegion{5, 6, 7, 8, 0}), false);
  view.SetHiliteSpot(nullptr, true);
  EXPECT_EQ(log_, (std::vector<std::string>{"flash 1,2,3,4", "hilite 1,2,3,4", "flash none", "flash 5,6,7,8",
                                            "hilite 5,6,7,8", "flash none", "hilite none"}));
  EXPECT_EQ(surface_.repaints, 1);
  // Zoom 512: the region of 2048 / 4 pixels at 1024 is centred in the window.
  log_.clear();
  // The region's fifth value is the zoom to go to. The picture is then 2000 pixels wide, so x =
  // 1024 lies at 1024 x 2000 / 2048 = 1000 and the width of 256 becomes 250.
  view.ZoomToHotspot({1024, 512, 256, 128, 512});
  EXPECT_EQ(view.Zoom(), 512);
  EXPECT_EQ(view.ScrollX(), (250 - 200) / 2 + 1000);
  // The region is lower than the window, so it is centred by scrolling short of its top: -75 / 2
  // is -37 in whole numbers, which gives 463.
  EXPECT_EQ(view.ScrollY(), (125 - 200) / 2 + 500);
  EXPECT_EQ(Region(), "1024,512,256,128");
  EXPECT_EQ(log_, (std::vector<std::string>{"flash 1024,512,256,128", "hilite 1024,512,256,128"}));
}

// The overview places its own fake and writes down its frame.
class TestOverview final : public GraphicOverview {
 public:
  TestOverview(ViewSurface* surface, std::vector<std::string>& log) : GraphicOverview(surface), log_(log) {}

 protected:
  // Makes a placement of the same natural size on the shared log, so the overview's draw lines
  // land in log_ among the view's own.
  PlacedGraphic* PlaceHere(PlacedGraphic& shown) override {
    return new FakePlacement(shown.Width(), shown.Height(), log_);
  }

 private:
  std::vector<std::string>& log_;
};

class GraphicOverviewTest : public GraphicViewTest {
 protected:
  // The overview goes first, while the view it follows is still there.
  void TearDown() override {
    delete overview_;
    GraphicViewTest::TearDown();
  }
  // Needs an open view, and any earlier overview deleted first, since the pointer is overwritten.
  // The paint at the end puts the first frame on the device, so tests start with one drawn.
  TestOverview& Attach(int width, int height) {
    overviewDevice_.SetExtent(width, height);
    overview_ = new TestOverview(&overviewSurface_, log_);
    view_->AttachOverview(overview_);
    overview_->OnPaint();
    return *overview_;
  }
  RecordingDevice overviewDevice_{96, 96, 100, 100};
  GraphicSurface overviewSurface_{overviewDevice_};
  TestOverview* overview_ = nullptr;
};

TEST_F(GraphicOverviewTest, FitsByWidthOrByHeightAndFramesTheViewWithThreeXors) {
  // A wide picture in a square overview fits its width.
  Open(1000, 500, 200, 100, 256, 0, 400, 100);
  TestOverview& wide = Attach(100, 100);
  EXPECT_EQ(wide.PicWidth(), 100);
  EXPECT_EQ(wide.PicHeight(), 50);
  // The scale is 100 / 1000: the view shows 400..600 by 100..200 of the picture, which gives
  // 40..60 by 10..20 here.
  EXPECT_EQ(wide.FrameRect(), (GraphicOverview::Frame{40, 10, 60, 20}));
  // The three rectangles are the frame widened by one pixel, the frame itself, and the frame
  // narrowed by one.
  EXPECT_EQ(overviewDevice_.Log(),
            (std::vector<std::string>{"EraseRect 0 0 100 100", "DrawFocusRect 39 9 61 21", "DrawFocusRect 40 10 60 20",
                                      "DrawFocusRect 41 11 59 19"}));
  EXPECT_EQ(log_.back(), "draw 0 0 100 50");
  // The view's paint moves the frame: the old one drawn again, then the new.
  overviewDevice_.ClearLogs();
  view_->ScrollTo(0, 0, true);
  view_->OnPaint();
  // Three rectangles remove the old frame and three draw the new one. The new frame is 0 0 20 10,
  // so its outer rectangle starts at -1.
  EXPECT_EQ(overviewDevice_.Log().size(), 6u);
  EXPECT_EQ(overviewDevice_.Log()[0], "DrawFocusRect 39 9 61 21");
  EXPECT_EQ(overviewDevice_.Log()[3], "DrawFocusRect -1 -1 21 11");
  // The exchange clears the pointer, so TearDown does not delete the overview again.
  delete std::exchange(overview_, nullptr);
  // A tall picture in a wide overview fits its height.
  Open(500, 1000, 200, 200);
  TestOverview& tall = Attach(300, 100);
  // Fitting the width of 300 would make the picture 600 high in an overview of 100, so the height
  // decides: 500 x 100 / 1000 = 50.
  EXPECT_EQ(tall.PicWidth(), 50);
  EXPECT_EQ(tall.PicHeight(), 100);
  EXPECT_EQ(tall.ScaleNum(), 100);
  EXPECT_EQ(tall.ScaleDen(), 1000);
}

TEST_F(GraphicOverviewTest, DraggingTheFrameScrollsTheViewOnRelease) {
  Open(500, 1000, 200, 200);
  TestOverview& overview = Attach(300, 100);
  ASSERT_EQ(overview.FrameRect(), (GraphicOverview::Frame{0, 0, 20, 20}));
  // A click outside the frame centres it there.
  overview.OnLButtonDown(30, 50, 0);
  // The frame is 20 pixels square, so centred on (30, 50) it begins at (20, 40).
  EXPECT_EQ(overview.FrameRect(), (GraphicOverview::Frame{20, 40, 40, 60}));
  overview.OnMouseMove(300, 50);  // far right: held at the picture's edge
  // The picture ends at x = 50 in the overview, so the frame can go no further than 50 - 20 = 30,
  // though the overview itself is 300 wide.
  EXPECT_EQ(overview.FrameRect(), (GraphicOverview::Frame{30, 40, 50, 60}));
  EXPECT_EQ(view_->ScrollX(), 0);  // the view waits for the release
  overview.OnLButtonUp(300, 50);
  EXPECT_EQ(view_->ScrollX(), 300);  // 500 - 200: the picture's right edge
  // The frame's corner is scaled back up: 40 x 1000 / 100 = 400.
  EXPECT_EQ(view_->ScrollY(), 400);
  EXPECT_FALSE(overview.Dragging());
  // The overview asks as 5 where the view asks as 3, and the last request still has the button
  // pressed.
  EXPECT_EQ(overviewSurface_.cursors.back(), (std::vector<int>{300, 50, 5, 0, 1}));
}

TEST_F(GraphicOverviewTest, TheViewsDeathLeavesAnEmptyOverviewAndAnEmptyOneHasNoFrame) {
  Open(1000, 1000, 200, 200);
  TestOverview& overview = Attach(100, 100);
  // The overview outlives the view: it has to drop both the view and its own placement, and ask
  // for the paint that empties it.
  view_->Release();
  view_ = nullptr;
  EXPECT_EQ(overview.Followed(), nullptr);
  EXPECT_EQ(overview.Placement(), nullptr);
  EXPECT_EQ(overviewSurface_.repaints, 1);
  overviewDevice_.ClearLogs();
  overview.OnPaint();
  EXPECT_EQ(overviewDevice_.Log(), (std::vector<std::string>{"EraseRect 0 0 100 100"}));
  // A press and release with no view to follow; they only have to pass without reaching for one.
  overview.OnLButtonDown(10, 10, 0);
  overview.OnLButtonUp(10, 10);
  // An overview of no extent has no frame, and its release scrolls nothing.
  Open(1000, 1000, 200, 200, 256, 0, 50, 50);
  delete std::exchange(overview_, nullptr);
  TestOverview& flat = Attach(0, 0);
  // With no extent there is no scale to work with, so the frame stays at its default value.
  EXPECT_EQ(flat.FrameRect(), GraphicOverview::Frame{});
  flat.OnLButtonDown(0, 0, 0);
  flat.OnLButtonUp(0, 0);
  // Still the position given to Open: the release over the empty frame must not send the view to
  // 0.
  EXPECT_EQ(view_->ScrollX(), 50);
}

}  // namespace
}  // namespace vm::test
