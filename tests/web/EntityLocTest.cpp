// Anchor locations: their web-file IDs, resolving a document range, the regions and outlines of
// graphic locations, going to them; NAMELOC elements of web documents and DIMLIST numbers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "layout/WebAnchor.h"
#include "layout/WebFace.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "support/TestEngine.h"
#include "web/EntityLoc.h"
#include "web/WebHost.h"

namespace vm {
namespace {

// A document with sections and words, and a second one named by its entity "other".
constexpr const char* kTargetDoc =
    "<!DOCTYPE O [<!ELEMENT O - - (Q+)><!ELEMENT Q - - (#PCDATA)>"
    "<!ATTLIST Q id ID #IMPLIED>]><O><Q>first</Q><Q id=far>second place here</Q></O>";

// A web-like document: NAMELOC elements of each NMLIST kind, and DIMLISTs.
constexpr const char* kWebDoc =
    "<!DOCTYPE W [<!ELEMENT W - - (NAMELOC|DIMLIST)*>"
    "<!ELEMENT NAMELOC - - (NMLIST+)><!ATTLIST NAMELOC id ID #REQUIRED>"
    "<!ELEMENT NMLIST - - (#PCDATA)>"
    "<!ATTLIST NMLIST nametype (entity|element|other) entity docorsub CDATA #IMPLIED>"
    "<!ELEMENT DIMLIST - - (#PCDATA)><!ATTLIST DIMLIST id ID #REQUIRED>"
    "<!ENTITY other SYSTEM \"%s\"><!ENTITY inner \"text\">]><W>"
    "<NAMELOC id=ent><NMLIST>nosuch inner other</NMLIST></NAMELOC>"
    "<NAMELOC id=elem><NMLIST nametype=other>other</NMLIST>"
    "<NMLIST nametype=element docorsub=other>far</NMLIST></NAMELOC>"
    "<NAMELOC id=nodoc><NMLIST nametype=element docorsub=inner>far</NMLIST>"
    "<NMLIST nametype=element docorsub=other> </NMLIST><NMLIST>inner</NMLIST></NAMELOC>"
    "<DIMLIST id=two>3 5 7</DIMLIST><DIMLIST id=one>x 12 y</DIMLIST><DIMLIST id=none>x</DIMLIST>"
    "</W>";

// A web that records being marked modified, and an anchor of it.
class RecordingWeb : public WebFace {
 public:
  // A fixed answer that lets the location setters be tried as if the web were open for editing;
  // the collecting and adding methods around it answer with nothing.
  bool IsEditing() override { return true; }
  std::vector<WebAnchor*> CollectLinkEnds(WebAnchor*) override { return {}; }
  WebAnchor* AddTextAnchor(SgmlDoc*, int32_t, int32_t) override { return nullptr; }
  WebAnchor* AddGraphicAnchor(ExtId*, int32_t, int32_t, int32_t, int32_t, int32_t) override {
    return nullptr;
  }
  // Counts calls instead of keeping a flag, so a test can tell a change that marks the web once
  // from a refused one that leaves the count alone.
  void MarkModified() override { ++modified; }
  int modified = 0;
};

// Leads a location's setter back to the web it has to mark. The anchor only borrows the pointer,
// so the web is declared before the anchor in each test and outlives it.
class RecordingAnchor : public WebAnchor {
 public:
  explicit RecordingAnchor(WebFace* web) : web_(web) {}
  WebFace* Web() override { return web_; }

 private:
  WebFace* web_;
};

class EntityLocTest : public ::testing::Test {
 protected:
  // Order matters here: the second document must be on disk and its path put into the text before
  // the web document is parsed, since the entity "other" carries that path as its system
  // identifier. A failed ASSERT leaves SetUp, and the test body is then not run.
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    engine_.Listen(VM_EV_SHOW_PLACE);
    const std::string other = engine_.Scratch() / "other.sgm";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before anything loads it.
    std::ofstream(other) << kTargetDoc;
    std::string text = kWebDoc;
    text.replace(text.find("%s"), 2, other);
    VmWord hdoc = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
    ASSERT_NE(hdoc, 0);
    web_ = engine_.Context()->Handles().LookupDocHandle(HandleFromWord(hdoc));
    ASSERT_NE(web_, nullptr);
    other_ = web_->FindEntity("other")->GetExtId();
  }

  // Each place shown since the records were last cleared, as "start+length": position 40 with
  // length 10 gives "40+10".
  std::vector<std::string> Shown() {
    std::vector<std::string> places;
    for (const test::RecordedEvent& event : engine_.EventsOf(VM_EV_SHOW_PLACE))
      places.push_back(std::to_string(event.words[1]) + "+" + std::to_string(event.words[2]));
    return places;
  }
  // The message numbers in the order they were raised, so a test can check the sequence as well as
  // the set.
  std::vector<int> Messages() {
    std::vector<int> numbers;
    for (const auto& message : engine_.Messages()) numbers.push_back(message.number);
    return numbers;
  }
  // The defaults of 0 and 0 mean no word run, so the range is then the whole element named by the
  // ID or the tree path. Words count from 1.
  static RangeDesc Desc(std::string id, std::vector<int32_t> markers, int32_t first = 0,
                        int32_t count = 0) {
    RangeDesc desc;
    desc.id = std::move(id);
    desc.markers = std::move(markers);
    desc.firstToken = first;
    desc.tokenCount = count;
    return desc;
  }

  test::TestEngine engine_;
  SgmlDoc* web_ = nullptr;
  ExtId* other_ = nullptr;
};

// The suffix follows the most specific part of the range: a word run gives DATA even below a tree
// path, a path gives TREE, and an ID alone gives NAME. The number passed in goes right after "ID".
TEST_F(EntityLocTest, LocationsNameTheirKindInTheirIds) {
  struct Case {
    const char* what;
    RangeDesc desc;
    const char* id;
  } cases[] = {
      {"an element alone", Desc("FAR", {}), "ID7.NAME"},
      {"a tree path", Desc("", {1, 2}), "ID7.TREE"},
      {"a word run below a path", Desc("", {1, 2}, 2, 1), "ID7.DATA"},
      {"a word run alone", Desc("FAR", {}, 1, 1), "ID7.DATA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElementLoc loc(other_, c.desc);
    EXPECT_TRUE(loc.IsTextLoc());
    EXPECT_EQ(loc.FormatId(7), c.id);
  }
  HotspotLoc spot(other_, GraphicRegion{1, 2, 3, 4, 0});
  EXPECT_FALSE(spot.IsTextLoc());
  EXPECT_EQ(spot.FormatId(12), "ID12.SPOT");
}

// A text location resolves to its range (or message 31) and going to it shows the range (or
// 30 as well); a graphic location resolves to the whole document.
TEST_F(EntityLocTest, TextLocationsResolveAndGoToTheirRange) {
  // The counted reference keeps the document alive for the whole test; the element pointer taken
  // from it below is good only as long as that.
  CountedRef<SgmlDoc> target = CurrentWebHost()->LoadDocument(other_);
  ASSERT_TRUE(target);
  const ElemNode* far = target->FindById("FAR");
  ASSERT_NE(far, nullptr);
  // Neither value is a possible result, so a Resolve that succeeded without filling them in would
  // fail the checks.
  int64_t start = -1, length = -1;

  // Two words from the second of "second place here": "second " takes 7 characters, which is the
  // offset expected, and "place here" is 10 long.
  ElementLoc words(other_, Desc("FAR", {}, 2, 2));
  ASSERT_TRUE(words.Resolve(target.Get(), &start, &length));
  EXPECT_EQ(start, far->Start() + 7);  // "place here"
  EXPECT_EQ(length, 10);
  words.GoTo(nullptr, nullptr);
  EXPECT_EQ(Shown(), std::vector<std::string>{std::to_string(far->Start() + 7) + "+10"});
  EXPECT_TRUE(Messages().empty());
  engine_.ClearRecords();

  // An unknown ID, a path to a ninth child where there are two, and a ninth word where there are
  // three. Resolve raises 31 by itself; GoTo resolves again, so it raises 31 once more and then
  // 30. That makes 31, 31, 30 for each range.
  for (const RangeDesc& bad : {Desc("NOWHERE", {}), Desc("", {1, 9}), Desc("FAR", {}, 9, 1)}) {
    ElementLoc loc(other_, bad);
    EXPECT_FALSE(loc.Resolve(target.Get(), &start, &length));
    loc.GoTo(nullptr, nullptr);
  }
  EXPECT_EQ(Messages(), (std::vector<int>{31, 31, 30, 31, 31, 30, 31, 31, 30}));
  EXPECT_TRUE(Shown().empty());

  // The region plays no part in the resolved range: the start and length are those of the root
  // element.
  HotspotLoc spot(other_, GraphicRegion{0, 0, 10, 10, 0});
  ASSERT_TRUE(spot.Resolve(target.Get(), &start, &length));
  EXPECT_EQ(start, target->Root()->Start());
  EXPECT_EQ(length, target->Root()->End() - target->Root()->Start());
}

// A rectangle that does not fit is cut to the grid of 2048 units a side, not refused. From x 2000
// a width of 100 would end at 2100, so 48 is kept; a negative origin becomes 0, and a zero or
// negative size becomes 1.
TEST_F(EntityLocTest, RectanglesStayInsideTheGrid) {
  struct Case {
    int32_t x, y, w, h;
    GraphicRegion stored;
  } cases[] = {
      {2000, 10, 100, 20, {2000, 10, 48, 20, 0}},
      {-5, -1, 0, -3, {0, 0, 1, 1, 0}},
      // Past the edge: the last unit of the grid, never a zero width.
      {3000, 2048, 50, 50, {2047, 2047, 1, 1, 0}},
      {0, 0, 4096, 2048, {0, 0, 2048, 2048, 0}},
  };
  RecordingWeb web;
  RecordingAnchor anchor(&web);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // A new location for each case, so that no stored region can be left over from the case
    // before.
    HotspotLoc spot(other_, GraphicRegion{});
    EXPECT_EQ(spot.SetRect(&anchor, c.x, c.y, c.w, c.h), 0);
    const GraphicRegion region = *spot.GetRegion();
    EXPECT_EQ((std::vector<int32_t>{region.x, region.y, region.w, region.h}),
              (std::vector<int32_t>{c.stored.x, c.stored.y, c.stored.w, c.stored.h}));
  }
  // One mark for each of the four cases: the web is shared by the whole loop, and a rectangle that
  // had to be cut still counts as a change.
  EXPECT_EQ(web.modified, 4);
}

// The steps build on one another: the same location keeps its shape and points from one call to
// the next, and the modified count runs on through the test.
TEST_F(EntityLocTest, OutlinesComeFromTheShapeOrThePolygon) {
  RecordingWeb web;
  RecordingAnchor anchor(&web);
  HotspotLoc spot(other_, GraphicRegion{0, 0, 100, 100, 0});
  EXPECT_EQ(spot.GetPoints().size(), 4u);
  EXPECT_EQ(spot.SetShape(&anchor, HotspotLoc::kEllipse, {}), 0);
  EXPECT_EQ(spot.GetPoints().size(), 32u);

  // Two points make no polygon and change nothing.
  const std::vector<HotspotPoint> two = {{1, 1}, {2, 2}};
  // The result is 0 both for the ellipse that was set and for this refused polygon, so the shape
  // and the modified count have to tell them apart.
  EXPECT_EQ(spot.SetShape(&anchor, HotspotLoc::kPolygon, two), 0);
  EXPECT_EQ(spot.Shape(), HotspotLoc::kEllipse);
  // Shape code 7 changes nothing either; the count of 1 still comes from the ellipse alone.
  EXPECT_EQ(spot.SetShape(&anchor, 7, two), 0);
  EXPECT_EQ(web.modified, 1);

  // 120 points, of which the first 100 are kept. The first point's x of -4 is raised to 0, and
  // each y of 3000 is lowered to 2048.
  std::vector<HotspotPoint> many;
  for (int i = 0; i < 120; ++i) many.push_back({static_cast<int16_t>(i), 3000});
  many[0] = {-4, 5};
  EXPECT_EQ(spot.SetShape(&anchor, HotspotLoc::kPolygon, many), 1);
  std::vector<HotspotPoint> points = spot.GetPoints();
  ASSERT_EQ(points.size(), 100u);
  EXPECT_EQ(points[0], (HotspotPoint{0, 5}));
  EXPECT_EQ(points[99], (HotspotPoint{99, 2048}));
  EXPECT_EQ(web.modified, 2);

  struct Text {
    std::string text;
    std::vector<HotspotPoint> points;
  } texts[] = {
      {"10 20 30", {}},  // (10, 20) and (30, 0): two points, no outline
      {"1 2,3 4;5 6 9999", {{1, 2}, {3, 4}, {5, 6}, {2047, 0}}},
      // The whole text counts, however long.
      {std::string(1100, ' ') + "7 8 9 10 11 12", {{7, 8}, {9, 10}, {11, 12}}},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.text.substr(0, 20));
    // The shape is still the polygon set above, so GetPoints answers from the text, and each text
    // replaces the points of the one before. Spaces, commas and semicolons all separate numbers; a
    // last number without a partner gets a y of 0. Here 9999 is lowered to 2047, while SetShape
    // let a y of 2048 stand.
    spot.SetPolygonText(t.text);
    EXPECT_EQ(spot.GetPoints(), t.points);
  }
  // Back to a rectangle, the outline is four corners again, whatever polygon was set before.
  spot.SetShape(&anchor, HotspotLoc::kRectangle, {});
  EXPECT_EQ(spot.GetPoints().size(), 4u);
}

// A NMLIST without a nametype counts as an entity list, by the default in the DTD. In ENT,
// "nosuch" is undeclared and "inner" is internal, so both are passed over before "other" is taken.
TEST_F(EntityLocTest, NameLocationsGiveTheirEntityAndElement) {
  struct Case {
    const char* id;
    bool found;
    const char* element;
  } cases[] = {
      {"ENT", true, ""},  // the first word naming an external entity
      {"ELEM", true, "FAR"},  // other name types are passed over; element names fold
      {"NODOC", false, ""},  // an internal entity, an empty list, an internal entity again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A value that is no valid answer, so an entity found without an element must be seen to empty
    // the name. When nothing is found the name is not checked.
    std::string name = "unchanged";
    ExtId* entity = ResolveNameLoc(*web_, *web_->FindById(c.id), &name);
    EXPECT_EQ(entity, c.found ? other_ : nullptr);
    if (c.found) {
      EXPECT_EQ(name, c.element);
    }
  }
}

// Words that are not numbers are skipped and numbers after the second are ignored: "3 5 7" gives 3
// and 5, "x 12 y" gives 12 and 0. A missing number reads as 0.
TEST_F(EntityLocTest, DimensionListsGiveTheirFirstTwoNumbers) {
  struct Case {
    const char* id;
    int32_t first, count;
  } cases[] = {{"TWO", 3, 5}, {"ONE", 12, 0}, {"NONE", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const DimList dims = ReadDimList(*web_, *web_->FindById(c.id));
    EXPECT_EQ(dims.first, c.first);
    EXPECT_EQ(dims.count, c.count);
  }
}

}  // namespace
}  // namespace vm
