// Hotspots: the zoom and polygon readers, hotspot elements' rectangles and shapes on a parsed
// document, the hit test on a placement, and a loaded document's hotspots joining its graphics.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "graphics/CachedGraphic.h"
#include "graphics/ElementHotspot.h"
#include "graphics/GraphicCache.h"
#include "graphics/NotationTable.h"
#include "graphics/PlacedImage.h"
#include "graphics/WebHotspot.h"
#include "gdi/Gdi.h"
#include "graphics/DeviceDc.h"
#include "graphics/GraphicFactory.h"
#include "graphics/HotspotOutline.h"
#include "layout/RecordingDevice.h"
#include "layout/WebAnchor.h"
#include "layout/WebFace.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/InStream.h"
#include "support/TestEngine.h"
#include "view/ViewSurface.h"

namespace vm {
namespace {

// A stream over a fixed text.
class TextStream final : public InStream {
 public:
  // The base gets a null argument, and the string is moved in, so the stream owns its bytes for as
  // long as it lives.
  explicit TextStream(std::string text) : InStream(nullptr), text_(std::move(text)) {}
  bool IsOpen() override { return true; }
  // The block points straight into text_ and is marked as the last one, so one fill delivers the
  // whole text. text_ must stay unchanged while a reader is still working through the block.
  void Fill() override { SetBlock(reinterpret_cast<const uint8_t*>(text_.data()), text_.size(), kLastBlock); }

 private:
  std::string text_;
};

// A bare number n stands for 256 doubled n - 1 times and stops at 2048, so 3 gives 1024 and 9
// gives 2048. A percentage p gives p * 256 / 100 + 1, so 50% gives 128 + 1 = 129 and 0% still
// gives 1 rather than the 0 of a missing value. Percentages stop at 32767: 30000% would be 76801.
TEST(HotspotReadersTest, ZoomValues) {
  const struct {
    const char* text;
    int zoom;
  } cases[] = {
      {nullptr, 0}, {"", 0}, {"0", 0}, {"1", 256}, {"2", 512}, {"3", 1024}, {"4", 2048}, {"9", 2048},
      {" 100 %", 257}, {"50%", 129}, {"0%", 1}, {"30000%", 32767}, {"99999999999", 2048}, {"x", 0},
  };
  // The first row's text is null, so the failure message puts a word in its place.
  for (const auto& c : cases) EXPECT_EQ(ParseZoomAttr(c.text), c.zoom) << (c.text ? c.text : "none");
}

// Digits make the numbers and whatever stands between them separates, a minus sign included, so
// "x-5;;7" reads as 5 and 7. Numbers pair up as x and y; an odd last one gets y = 0, as 500 does.
// Values above 2047 become 2047, even when they have far too many digits for an int.
TEST(HotspotReadersTest, PolygonPointsFromText) {
  using Points = std::vector<HotspotPoint>;
  const struct {
    const char* text;
    Points points;
  } cases[] = {
      {"10,20 300 40 , 500", {{10, 20}, {300, 40}, {500, 0}}},
      {"1 2 3 4", {{1, 2}, {3, 4}}},
      {"x-5;;7\n99999999999999999999999999999999999999 2048", {{5, 7}, {2047, 2047}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    TextStream text(c.text);
    EXPECT_EQ(ReadPolygonPoints(text), c.points) << c.text;
  }
  // Reading stops once the limit is complete.
  std::string many;
  // Number i is written twice, so point i is (i, i) and the last point read tells where reading
  // stopped.
  for (int i = 0; i < 150; ++i) many += std::to_string(i) + " " + std::to_string(i) + " ";
  TextStream text(many);
  const Points read = ReadPolygonPoints(text);
  // With (99, 99) as the last point, this pins the limit at 100 points; the other 50 pairs are
  // left unread.
  ASSERT_EQ(read.size(), Hotspot::kMaxPoints);
  EXPECT_EQ(read.back(), (HotspotPoint{99, 99}));
}

// The points lie in a square of 2048 units with y growing downwards, so the bottom is (1024,
// 2048). A quarter turn is 8 of the 32 points, and the order is bottom, right, top, left.
TEST(HotspotReadersTest, TheCircleStartsAtTheBottomAndRunsThroughTheSides) {
  const auto circle = Hotspot::Circle();
  ASSERT_EQ(circle.size(), 32u);
  EXPECT_EQ(circle[0], (HotspotPoint{1024, 2048}));
  EXPECT_EQ(circle[8], (HotspotPoint{2048, 1024}));
  EXPECT_EQ(circle[16], (HotspotPoint{1024, 0}));
  EXPECT_EQ(circle[24], (HotspotPoint{0, 1024}));
}

const char kXbm[] = "#define p_width 8\n#define p_height 4\nstatic char p_bits[] = {0x01,0x02,0x04,0x08};\n";

// Wraps the body in a DTD and a doc element. MEROK-AF is fixed on hs, so bodies need not write it,
// but they must give GRAPHIC and LINKEND, which are required. The leading t element carries the ID
// "end", so that the LINKEND of any hotspot in a body has an element to refer to.
std::string HotspotDocument(const std::string& body) {
  return "<!DOCTYPE doc [\n"
         "<!NOTATION XBM SYSTEM>\n"
         "<!ENTITY pic SYSTEM \"pic.xbm\" NDATA XBM>\n"
         "<!ENTITY other SYSTEM \"other.xbm\" NDATA XBM>\n"
         "<!ELEMENT doc - - (hs|shape|t)*>\n"
         "<!ELEMENT (hs|shape|t) - - (#PCDATA)>\n"
         "<!ATTLIST hs MEROK-AF NAME #FIXED HOTSPOT GRAPHIC ENTITY #REQUIRED LINKEND IDREF #REQUIRED\n"
         "  RX CDATA #IMPLIED RY CDATA #IMPLIED RW CDATA #IMPLIED RH CDATA #IMPLIED\n"
         "  ZOOM CDATA #IMPLIED LINE CDATA #IMPLIED SHAPE CDATA #IMPLIED>\n"
         "<!ATTLIST shape ID ID #REQUIRED MEROK-AF CDATA #IMPLIED LINE CDATA #IMPLIED>\n"
         "<!ATTLIST t ID ID #REQUIRED>\n"
         "]>\n<doc><t id=end>x</t>" +
         body + "</doc>\n";
}

class HotspotTest : public ::testing::Test {
 protected:
  // Both picture files must exist before a document that names them is loaded. Their contents are
  // identical, so tests tell them apart only by entity and file.
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    engine_.Scratch().WriteFile("pic.xbm", kXbm);
    engine_.Scratch().WriteFile("other.xbm", kXbm);
  }
  // Uses are given back while the engine is still running, since the graphics come from the cache
  // of the engine's context.
  void TearDown() override {
    for (CachedGraphic* graphic : held_) graphic->ReleaseUse();
    engine_.Stop();
  }
  // Writes the document to the scratch directory, loads it through the public API and turns the
  // handle into the object. The handle is not unlocked here, so the document keeps the lock from
  // loading. Callers check the result for null before using it.
  SgmlDoc* Load(const std::string& name, const std::string& body) {
    engine_.Scratch().WriteFile(name, HotspotDocument(body));
    const VmWord handle = VmLoadDoc((engine_.Scratch() / name).c_str(), nullptr, 0, nullptr, 0);
    return engine_.Context()->Handles().LookupDocHandle(static_cast<uint32_t>(handle));
  }
  // Acquires the graphic behind the entity's external identifier and notes the use for TearDown.
  // The entity must be declared in the document, because the result of FindEntity is used
  // unchecked.
  CachedGraphic* Picture(SgmlDoc* doc, const char* entity = "pic") {
    HostContext* host = engine_.Context();
    CachedGraphic* graphic = host->GetGraphicCache()->AcquireInDoc(*host->GetNotationTable(), doc,
                                                                   doc->FindEntity(entity)->GetExtId(), true);
    // Null is not recorded, so TearDown can call through every entry. A graphic acquired twice is
    // listed twice and released twice.
    if (graphic) held_.push_back(graphic);
    return graphic;
  }
  // The hotspots in the graphic's order.
  static std::vector<const Hotspot*> Spots(const CachedGraphic& graphic) {
    // These are borrowed pointers in a snapshot: one goes stale when its hotspot is dropped or
    // rebuilt, and hotspots added later don't appear.
    std::vector<const Hotspot*> spots;
    for (const auto& hotspot : graphic.Hotspots()) spots.push_back(hotspot.get());
    return spots;
  }

  test::TestEngine engine_;
  std::vector<CachedGraphic*> held_;
};

// The position is clamped first and the size is then cut to what remains of the 2048 units.
// RX=3000 becomes 2047, which leaves a width of 1; RX=1000 with RW=2000 leaves 2048 - 1000 = 1048.
// Sizes of zero or less become 1, negative positions become 0, and missing sizes reach to the far
// edge.
TEST_F(HotspotTest, ElementAttributesAreClampedIntoThePicture) {
  const struct {
    const char* attributes;
    GraphicRegion rect;
  } cases[] = {
      {"", {0, 0, 2048, 2048, 0}},
      {"RX=3000", {2047, 0, 1, 2048, 0}},
      {"RW=0 RH=-4", {0, 0, 1, 1, 0}},
      {"RX=1000 RW=2000", {1000, 0, 1048, 2048, 0}},
      {"RX=-5 RY=100 RW=10 RH=20 ZOOM=3", {0, 100, 10, 20, 1024}},
      {"RX=7 RY=9 ZOOM='100%'", {7, 9, 2041, 2039, 257}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The counter gives each case its own file name, so no case loads a document written for
    // another.
    SgmlDoc* doc = Load("clamp" + std::to_string(++n) + ".sgm", std::string("<hs graphic=pic linkend=end ") + c.attributes + ">a</hs>");
    ASSERT_NE(doc, nullptr) << c.attributes;
    CachedGraphic* graphic = Picture(doc);
    ASSERT_NE(graphic, nullptr);
    ASSERT_EQ(graphic->Hotspots().size(), 1u) << c.attributes;
    const Hotspot& hotspot = *graphic->Hotspots().front();
    const GraphicRegion& r = hotspot.Rect();
    // Comparing the fields as vectors makes a failure print all five numbers.
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h, r.zoom}),
              (std::vector<int>{c.rect.x, c.rect.y, c.rect.w, c.rect.h, c.rect.zoom}))
        << c.attributes;
    EXPECT_EQ(hotspot.Document(), doc);
    // With no SHAPE attribute the hotspot has the four corners of the square.
    EXPECT_EQ(hotspot.Points().size(), 4u);
    // A document that goes takes its hotspots along; the graphic it asked for, still held,
    // forgets it.
    const VmWord handle = engine_.Context()->Handles().RegisterDoc(doc);  // a second lock
    VmUnlockHandle(handle);
    VmUnlockHandle(handle);
    EXPECT_TRUE(graphic->Hotspots().empty()) << c.attributes;
    EXPECT_EQ(graphic->Document(), nullptr) << c.attributes;
  }
}

// The value '#polygon' takes the points from the element's own content, while a plain name refers
// to a shape element by ID. That element counts only if its MEROK-AF starts with "shape.":
// "form.ELLIPSE" leaves the square. The unsupported '#circle' falls back to the square too.
TEST_F(HotspotTest, ShapesComeFromTheContentOrANamedShapeElement) {
  SgmlDoc* doc = Load("shapes.sgm",
                      "<shape id=round merok-af='shape.ELLIPSE' line=blue>x</shape>"
                      "<shape id=plain merok-af='form.ELLIPSE'>x</shape>"
                      "<hs graphic=pic linkend=end shape='#polygon'>10,20 300 40 , 500</hs>"
                      "<hs graphic=pic linkend=end shape='#polygon'>1 2 3 4</hs>"
                      "<hs graphic=pic linkend=end shape=round>x</hs>"
                      "<hs graphic=pic linkend=end shape=round line=red>x</hs>"
                      "<hs graphic=pic linkend=end shape=plain>x</hs>"
                      "<hs graphic=pic linkend=end shape='#circle'>x</hs>");
  ASSERT_NE(doc, nullptr);
  CachedGraphic* graphic = Picture(doc);
  ASSERT_NE(graphic, nullptr);
  const std::vector<const Hotspot*> spots = Spots(*graphic);
  ASSERT_EQ(spots.size(), 6u);
  // In document order.
  EXPECT_EQ(std::vector<HotspotPoint>(spots[0]->Points().begin(), spots[0]->Points().end()),
            (std::vector<HotspotPoint>{{10, 20}, {300, 40}, {500, 0}}));
  EXPECT_EQ(spots[1]->Points().size(), 4u);  // two points: the square stays
  // Comparing addresses shows that the hotspot uses the shared circle table, not a copy with equal
  // points.
  EXPECT_EQ(spots[2]->Points().data(), Hotspot::Circle().data());
  ASSERT_TRUE(spots[2]->HasLineColor());
  // Line colours keep red in the lowest byte, so blue is 0xFF0000 here and red is 0x0000FF.
  EXPECT_EQ(spots[2]->LineColor(), 0xFF0000u);  // the shape element's blue
  EXPECT_EQ(spots[3]->LineColor(), 0x0000FFu);  // its own red comes first
  EXPECT_EQ(spots[4]->Points().data(), Hotspot::Square().data());
  EXPECT_FALSE(spots[4]->HasLineColor());
  EXPECT_EQ(spots[5]->Points().data(), Hotspot::Square().data());
  // A clone reads its element again.
  const std::unique_ptr<Hotspot> copy = spots[0]->Clone();
  // Three points show that the polygon was read from the content a second time; 212 units of state
  // are not needed for that, only the element both hotspots share.
  EXPECT_EQ(copy->Points().size(), 3u);
  EXPECT_EQ(copy->Element(), spots[0]->Element());
}

// Both documents declare pic with the same file, so they share one cached graphic. The first is
// loaded without hotspots to put the graphic in the cache; loading the second must then add to it,
// without the graphic being acquired again.
TEST_F(HotspotTest, ALoadedDocumentsHotspotsJoinACachedGraphicAndOnlyItsDocumentsCountWhenFiltered) {
  SgmlDoc* first = Load("first.sgm", "");
  ASSERT_NE(first, nullptr);
  CachedGraphic* graphic = Picture(first);
  ASSERT_NE(graphic, nullptr);
  EXPECT_TRUE(graphic->Hotspots().empty());
  SgmlDoc* second = Load("second.sgm",
                         "<hs graphic=pic linkend=end rx=0 rw=1024>a</hs>"
                         "<hs graphic=other linkend=end>b</hs>");
  ASSERT_NE(second, nullptr);
  // Only one of the second document's two hotspots belongs here; the other one names the other
  // picture.
  ASSERT_EQ(graphic->Hotspots().size(), 1u);
  EXPECT_EQ(graphic->Hotspots().front()->Document(), second);

  RecordingDevice device(96, 96, 200, 100);
  std::unique_ptr<PlacedImage> placement(graphic->CreatePlacement(device));
  ASSERT_NE(placement, nullptr);
  EXPECT_EQ(placement->HotspotAt(1, 1), nullptr);  // not shown yet
  // The hotspot's 1024 of 2048 units cover half of the 80 pixels, so it reaches from x = 10 to x =
  // 50. That puts x = 20 inside and x = 60 outside.
  placement->SetDisplayRect(10, 10, 80, 40);
  EXPECT_EQ(placement->HotspotAt(20, 20), graphic->Hotspots().front().get());
  EXPECT_EQ(placement->HotspotAt(60, 20), nullptr);  // the right half
  // The filter lets only hotspots of the given document be hit. The one under the point belongs to
  // the second document, so filtering by the first finds nothing.
  placement->SetDocFilter(first);
  EXPECT_EQ(placement->HotspotAt(20, 20), nullptr);
  placement->SetDocFilter(second);
  EXPECT_NE(placement->HotspotAt(20, 20), nullptr);
  placement.reset();
}

// A plain hotspot to push on a graphic.
std::unique_ptr<Hotspot> Rect(int x, int y, int w, int h) {
  return std::make_unique<Hotspot>(GraphicRegion{x, y, w, h, 0});
}

// The left edge belongs to a hotspot, but its top and right edges don't, so the lower one, from
// 512 to 1536, is hit at (512, 600) and missed at (600, 512) and (1536, 600).
TEST_F(HotspotTest, HitTestsTakeTheLeftEdgeAndTheLastAddedFirst) {
  SgmlDoc* doc = Load("plain.sgm", "");
  ASSERT_NE(doc, nullptr);
  CachedGraphic* graphic = Picture(doc);
  ASSERT_NE(graphic, nullptr);
  graphic->AddHotspot(Rect(512, 512, 1024, 1024));
  // AddHotspot puts the new hotspot at the front, so front() right after the call is the one just
  // added.
  Hotspot* lower = graphic->Hotspots().front().get();
  graphic->AddHotspot(Rect(1024, 1024, 1024, 1024));
  Hotspot* upper = graphic->Hotspots().front().get();
  RecordingDevice device(96, 96, 4096, 4096);
  std::unique_ptr<PlacedImage> placement(graphic->CreatePlacement(device));
  ASSERT_NE(placement, nullptr);
  // At 2048 by 2048 pixels from the origin, one pixel is one hotspot unit, so the points below can
  // be read directly against the rectangles.
  placement->SetDisplayRect(0, 0, 2048, 2048);
  const struct {
    int x, y;
    Hotspot* found;
  } cases[] = {
      {512, 600, lower},     // the left edge, below the top
      {600, 512, nullptr},   // the top edge
      {1536, 600, nullptr},  // the right edge
      {1000, 1000, lower},
      {1200, 1200, upper},   // both: the last added
      {2047, 2047, upper},
      {100, 100, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(placement->HotspotAt(c.x, c.y), c.found) << c.x << "," << c.y;
  placement.reset();
}

// A device with a DC over a bitmap painted with a pattern, so that any change shows.
class CanvasDevice final : public RecordingDevice, public DcSource {
 public:
  // The old bitmap is kept so that the destructor can select it back.
  CanvasDevice(int width, int height) : RecordingDevice(96, 96, width, height), width_(width) {
    dc_ = gdi::CreateCompatibleDC(0);
    bitmap_ = gdi::CreateCompatibleBitmap(dc_, width, height);
    old_ = gdi::SelectObject(dc_, bitmap_);
    for (int x = 0; x < width; ++x) {
      // Green runs from 200 downwards, so on the 64-pixel canvases used below it lies between 137
      // and 200. Pure red needs green 0 and cyan needs green 255, so a pixel of either colour can
      // only come from an outline.
      const gdi::HBRUSH brush = gdi::CreateSolidBrush(gdi::RGB(x * 3 & 0xFF, 200 - x, x * 7 & 0xFF));
      const gdi::RECT column{x, 0, x + 1, height};
      gdi::FillRect(dc_, &column, brush);
      gdi::DeleteObject(brush);
    }
  }
  ~CanvasDevice() override {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    gdi::SelectObject(dc_, old_);
    gdi::DeleteObject(bitmap_);
    gdi::DeleteDC(dc_);
  }
  gdi::HDC Dc() override { return dc_; }
  // Reads the whole bitmap, row after row, with red in the highest of the three colour bytes, the
  // reverse of Hotspot::LineColor.
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> pixels;
    gdi::GetBitmapPixels(bitmap_, nullptr, nullptr, &pixels);
    return pixels;
  }
  // Each call copies the complete bitmap, which is acceptable only because the test canvases are
  // small.
  uint32_t Pixel(int x, int y) const { return Pixels()[static_cast<size_t>(y) * width_ + x]; }

 private:
  int width_;
  gdi::HDC dc_ = 0;
  gdi::HBITMAP bitmap_ = 0;
  gdi::HGDIOBJ old_ = 0;
};

// Selection is drawn by inverting, so drawing the same shape twice restores the pixels. The
// patterned canvas would show any pixel inverted an odd number of times.
TEST_F(HotspotTest, OutlinesAreDottedAndASelectionInvertedTwiceLeavesThePicture) {
  SgmlDoc* doc = Load("outline.sgm", "<hs graphic=pic linkend=end rx=512 ry=512 rw=1024 rh=1024>a</hs>"
                                     "<hs graphic=pic linkend=end shape='#polygon'>0 0 2047 0 0 2047</hs>");
  ASSERT_NE(doc, nullptr);
  CachedGraphic* graphic = Picture(doc);
  ASSERT_NE(graphic, nullptr);
  ASSERT_EQ(graphic->Hotspots().size(), 2u);
  Hotspot* square = graphic->Hotspots().front().get();
  Hotspot* triangle = graphic->Hotspots().back().get();
  CanvasDevice device(64, 48);
  const std::vector<uint32_t> picture = device.Pixels();
  std::unique_ptr<PlacedImage> placement(graphic->CreatePlacement(device));
  ASSERT_NE(placement, nullptr);
  placement->SetDisplayRect(0, 0, 64, 48);
  EXPECT_EQ(device.Pixels(), picture);  // outlines only when shown

  placement->SelectHotspot(square);
  EXPECT_NE(device.Pixels(), picture);
  // Selecting another hotspot must first undo the square's inversion. The deselect below removes
  // only the triangle's, so a leftover would show in the comparison with picture.
  placement->SelectHotspot(triangle);
  EXPECT_EQ(placement->Selected(), triangle);
  EXPECT_EQ(placement->DeselectHotspot(), triangle);
  EXPECT_EQ(device.Pixels(), picture);
  // With nothing selected, deselecting returns null.
  EXPECT_EQ(placement->DeselectHotspot(), nullptr);

  // Shown outlines are drawn with each draw: the square's top edge from (16, 12), dotted red.
  placement->SetOutlinesShown(true);
  // The square starts at 512 units: 512 * 64 / 2048 = 16 across and 512 * 48 / 2048 = 12 down.
  // Dots take every other pixel, so 16 and 18 are red and 17 is not.
  placement->SetDisplayRect(0, 0, 64, 48);
  EXPECT_EQ(device.Pixel(16, 12), 0xFF0000u);
  EXPECT_NE(device.Pixel(17, 12), 0xFF0000u);
  EXPECT_EQ(device.Pixel(18, 12), 0xFF0000u);
  placement.reset();
}

// The animation call returns true when it has nothing to animate and false while an outline is
// flashing. The hotspot has no attributes of its own, so its outline runs around the whole
// picture.
TEST_F(HotspotTest, TheFlashingOutlineMarchesFourPixelsATickAndSwapsPens) {
  SgmlDoc* doc = Load("flash.sgm", "<hs graphic=pic linkend=end>a</hs>");
  ASSERT_NE(doc, nullptr);
  CachedGraphic* graphic = Picture(doc);
  ASSERT_NE(graphic, nullptr);
  CanvasDevice device(64, 48);
  std::unique_ptr<PlacedImage> placement(graphic->CreatePlacement(device));
  ASSERT_NE(placement, nullptr);
  GraphicFactory& graphics = engine_.Context()->Graphics();
  EXPECT_TRUE(graphics.AnimateHotspotOutlines());  // nothing flashing
  placement->SetDisplayRect(0, 0, 64, 48);
  placement->SetFlashHotspot(graphic->Hotspots().front().get());
  // The phase grows by 4 each tick up to 16. The next tick starts again at 4 and switches to the
  // other pen, so the fifth step is {4, true}.
  std::vector<std::pair<float, bool>> steps;
  for (int tick = 0; tick < 5; ++tick) {
    EXPECT_FALSE(graphics.AnimateHotspotOutlines());
    steps.emplace_back(placement->Dash().phase, placement->Dash().penA);
  }
  EXPECT_EQ(steps, (std::vector<std::pair<float, bool>>{{4, false}, {8, false}, {12, false}, {16, false}, {4, true}}));
  // Both pens drew: red and its complement along the top edge.
  int red = 0, cyan = 0;
  // Cyan is the complement of red: 0xFFFFFF - 0xFF0000 = 0x00FFFF. Only rough counts are checked,
  // so the exact dash pattern can vary.
  for (int x = 0; x < 63; ++x) {
    red += device.Pixel(x, 0) == 0xFF0000u;
    cyan += device.Pixel(x, 0) == 0x00FFFFu;
  }
  EXPECT_GT(red, 10);
  EXPECT_GT(cyan, 10);
  // A null hotspot ends the flashing, and the animation call reports true again.
  placement->SetFlashHotspot(nullptr);
  EXPECT_TRUE(graphics.AnimateHotspotOutlines());
  placement.reset();
}

// A web whose anchors on pictures are given by the test.
class RegionWeb final : public WebFace {
 public:
  bool IsEditing() override { return false; }
  std::vector<WebAnchor*> CollectLinkEnds(WebAnchor*) override { return {}; }
  WebAnchor* AddTextAnchor(SgmlDoc*, int32_t, int32_t) override { return nullptr; }
  WebAnchor* AddGraphicAnchor(ExtId*, int32_t, int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
  // The entity is ignored and the same list is returned for any picture, so it is the caller's
  // choice of entity that decides which graphic gets the hotspots.
  std::vector<WebAnchor*> CollectGraphicAnchors(ExtId*) override { return anchors; }
  // Not owned: the anchors are locals of the test that fills this list.
  std::vector<WebAnchor*> anchors;
};

class RegionAnchor final : public WebAnchor {
 public:
  // The parameter hides the member of the same name, so the move takes from the parameter.
  RegionAnchor(RegionWeb& web, AnchorRegion region) : region(std::move(region)), web_(web) {}
  WebFace* Web() override { return &web_; }
  // Returns a copy, so a change a test makes to region reaches a hotspot only when the region is
  // asked for again.
  std::optional<AnchorRegion> Region() override { return region; }
  void Follow(LayoutView*) override { ++followed; }
  AnchorRegion region;
  int followed = 0;

 private:
  RegionWeb& web_;
};

TEST_F(HotspotTest, WebAnchorsMakeClampedHotspotsThatFollowTheirWeb) {
  SgmlDoc* doc = Load("web.sgm", "<hs graphic=pic linkend=end>a</hs>");
  ASSERT_NE(doc, nullptr);
  CachedGraphic* graphic = Picture(doc);
  CachedGraphic* other = Picture(doc, "other");
  ASSERT_NE(graphic, nullptr);
  ASSERT_NE(other, nullptr);
  ExtId* entity = doc->FindEntity("pic")->GetExtId();
  RegionWeb web, elsewhere;
  // Every part of this region is out of range except the zoom: x = 3000 becomes 2047, y = -5
  // becomes 0, the width of 10 is cut to 1 and the height of 0 is raised to 1.
  RegionAnchor wide(web, {{3000, -5, 10, 0, 512}, AnchorRegion::kEllipse, {}, 0x00FF00});
  RegionAnchor spread(web, {{1000, 0, 2000, 100, 0}, AnchorRegion::kPolygon, {{0, 0}, {2048, 0}}, std::nullopt});
  RegionAnchor triangle(web, {{0, 0, 2048, 2048, 0}, AnchorRegion::kPolygon, {{0, 0}, {2048, 0}, {0, 2048}}, std::nullopt});
  RegionAnchor foreign(elsewhere, {{0, 0, 100, 100, 0}, AnchorRegion::kRectangle, {}, std::nullopt});
  web.anchors = {&wide, &spread, &triangle};
  elsewhere.anchors = {&foreign};
  GraphicFactory& graphics = engine_.Context()->Graphics();
  // Anchors are added one after another, each at the front, so the web's list ends up reversed.
  // The second rebuild puts the foreign hotspot ahead of them, giving foreign, triangle, spread,
  // wide, and last the element's.
  graphics.RebuildWebHotspots(entity, &web, nullptr);
  graphics.RebuildWebHotspots(entity, &elsewhere, nullptr);
  EXPECT_TRUE(other->Hotspots().empty());  // another picture
  const std::vector<const Hotspot*> spots = Spots(*graphic);
  ASSERT_EQ(spots.size(), 5u);  // the foreign one, the web's three, the element's
  EXPECT_EQ(spots[0]->Anchor(), &foreign);
  EXPECT_EQ(spots[4]->Document(), doc);
  const Hotspot* clamped = spots[3];
  ASSERT_EQ(clamped->Anchor(), &wide);
  EXPECT_EQ((std::vector<int>{clamped->Rect().x, clamped->Rect().y, clamped->Rect().w, clamped->Rect().h,
                              clamped->Rect().zoom}),
            (std::vector<int>{2047, 0, 1, 1, 512}));
  EXPECT_EQ(clamped->Points().data(), Hotspot::Circle().data());
  EXPECT_EQ(clamped->LineColor(), 0x00FF00u);
  // The width is cut to 2048 - 1000 = 1048, as for hotspots from elements.
  EXPECT_EQ(spots[2]->Rect().w, 1048);
  EXPECT_EQ(spots[2]->Points().size(), 4u);  // two points: the square
  EXPECT_EQ(spots[1]->Points().size(), 3u);

  // A changed region shows after a refresh; an anchor rebuilt alone keeps one hotspot.
  triangle.region.shape = AnchorRegion::kRectangle;
  // A refresh updates the existing hotspot in place, so spots[1] still points to it and now has
  // the square's four points.
  graphics.RefreshLocHotspots(entity, &triangle);
  EXPECT_EQ(spots[1]->Points().size(), 4u);
  // Given an anchor, the rebuild replaces only that anchor's hotspot: the count stays at 5 and the
  // new one moves to the front. Pointers in spots taken for it must not be used from here on.
  graphics.RebuildWebHotspots(entity, &web, &triangle);
  EXPECT_EQ(graphic->Hotspots().size(), 5u);
  EXPECT_EQ(graphic->Hotspots().front()->Anchor(), &triangle);
  // Activating a hotspot made from an anchor ends in that anchor's Follow, which counts the call.
  graphic->Hotspots().front()->Activate(0);
  EXPECT_EQ(triangle.followed, 1);

  // Removes this web's three hotspots and keeps those of the other web and of the document.
  graphics.DropWebHotspots(entity, &web, nullptr);
  ASSERT_EQ(graphic->Hotspots().size(), 2u);
  EXPECT_EQ(graphic->Hotspots().front()->Anchor(), &foreign);
  graphics.DropWebHotspots(nullptr, nullptr, nullptr);  // every web's, every picture's
  ASSERT_EQ(graphic->Hotspots().size(), 1u);
  EXPECT_EQ(graphic->Hotspots().front()->Document(), doc);
}

// A window-like device that counts its repaints.
class CountingSurface final : public RecordingDevice, public ViewSurface {
 public:
  // The canvas is the surface itself, so the device a placement is created on and the object that
  // counts repaints are one and the same.
  OutputDevice& Canvas() override { return *this; }
  void Show(int) override {}
  int IsDrawable() override { return 1; }
  void Invalidate() override { ++repaints; }
  void BringToFront() override {}
  void SetTickTimer(int) override {}
  void ShowVScroll() override {}
  void SetVScroll(int, int, int) override {}
  void HideVScroll() override {}
  void ShowHScroll() override {}
  void SetHScroll(int, int, int) override {}
  void HideHScroll() override {}
  void SetHitCursor(int, int, int, int, int) override {}
  void AddPaletteUser(DeviceRenderer*) override {}
  void RemovePaletteUser(DeviceRenderer*) override {}
  int repaints = 0;
};

TEST_F(HotspotTest, EachDeviceShowingOutlinesOfAChangedPictureRepaintsOnce) {
  SgmlDoc* doc = Load("repaint.sgm", "<hs graphic=pic linkend=end>a</hs>");
  ASSERT_NE(doc, nullptr);
  CachedGraphic* pic = Picture(doc);
  CachedGraphic* other = Picture(doc, "other");
  ASSERT_NE(pic, nullptr);
  ASSERT_NE(other, nullptr);
  // Two placements on one device, one on another, one without outlines, another picture's.
  CountingSurface twice, once, plain, elsewhere;
  // Declared after the surfaces, so the placements are destroyed before the devices they were
  // created on.
  std::vector<std::unique_ptr<PlacedImage>> placed;
  // The first entry spells out std::tuple so that the braced entries after it take its type.
  for (auto [graphic, device, shown] : {std::tuple{pic, &twice, true}, {pic, &twice, true}, {pic, &once, true},
                                        {pic, &plain, false}, {other, &elsewhere, true}}) {
    placed.emplace_back(graphic->CreatePlacement(*device));
    placed.back()->SetOutlinesShown(shown);
  }
  ExtId* entity = doc->FindEntity("pic")->GetExtId();
  RegionWeb web;
  RegionAnchor anchor(web, {{0, 0, 100, 100, 0}, AnchorRegion::kRectangle, {}, std::nullopt});
  web.anchors = {&anchor};
  // Belongs to the web but is missing from its list, so no hotspot is made for it and refreshing
  // it changes nothing.
  RegionAnchor stranger(web, {{0, 0, 100, 100, 0}, AnchorRegion::kRectangle, {}, std::nullopt});
  GraphicCache& cache = *engine_.Context()->GetGraphicCache();
  GraphicFactory& graphics = engine_.Context()->Graphics();
  // The steps build on one another and must run in this order: the refresh needs the hotspot made
  // by the rebuild, and the last step finds nothing only because the one before it dropped
  // everything the web had.
  const struct {
    const char* step;
    std::function<void()> run;
    std::vector<int> repaints;  // twice, once, plain, elsewhere
  } steps[] = {
      {"the document's hotspots", [&] { cache.AddDocHotspots(doc); }, {1, 1, 0, 0}},
      {"the web's rebuilt", [&] { graphics.RebuildWebHotspots(entity, &web, nullptr); }, {1, 1, 0, 0}},
      {"an anchor refreshed", [&] { graphics.RefreshLocHotspots(entity, &anchor); }, {1, 1, 0, 0}},
      {"an anchor with no hotspot", [&] { graphics.RefreshLocHotspots(entity, &stranger); }, {0, 0, 0, 0}},
      {"the web's dropped", [&] { graphics.DropWebHotspots(entity, &web, nullptr); }, {1, 1, 0, 0}},
      {"nothing left to drop", [&] { graphics.DropWebHotspots(entity, &web, nullptr); }, {0, 0, 0, 0}},
  };
  for (const auto& step : steps) {
    // Clearing the counters before each step also discards repaints caused while the placements
    // were set up.
    for (CountingSurface* device : {&twice, &once, &plain, &elsewhere}) device->repaints = 0;
    step.run();
    EXPECT_EQ((std::vector<int>{twice.repaints, once.repaints, plain.repaints, elsewhere.repaints}), step.repaints)
        << step.step;
  }
}

// The wide tolerance of 0.9 allows an iteration that stops early, so callers can rely on the root
// only to within about a pixel.
TEST(HotspotOutlineTest, NewtonSqrtAndTheMappedOutline) {
  EXPECT_NEAR(NewtonSqrt(10000), 100, 0.9);
  EXPECT_NEAR(NewtonSqrt(2), 1.414, 0.9);
  Hotspot half(GraphicRegion{1024, 0, 1024, 2048, 0});
  std::vector<std::pair<int, int>> mapped;
  // The target is given as x, y, width and height. The hotspot starts at 1024 units, so its left
  // edge is 10 + 1024 * 100 / 2048 = 60 and its right edge is 110, with y from 20 to 70. The first
  // corner is repeated at the end to close the outline, which makes five points out of four.
  for (const gdi::POINT& point : MapOutline(half, {10, 20, 100, 50})) mapped.emplace_back(point.x, point.y);
  EXPECT_EQ(mapped, (std::vector<std::pair<int, int>>{{60, 20}, {110, 20}, {110, 70}, {60, 70}, {60, 20}}));
}

}  // namespace
}  // namespace vm
