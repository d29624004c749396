// The web family of exports: webs opened, made, named, saved and closed; anchors on ranges,
// elements, selections and graphic regions with their names, notes, bookmarks and regions;
// links; enumerations; and every export refusing a wrong handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "dlg/DialogScript.h"
#include "support/BmpFile.h"
#include "support/HookedWindows.h"
#include "support/TestEngine.h"
#include "wnd/Messages.h"

namespace vm::test {
namespace {

// A paragraph of 200 characters, a short one, and a graphic entity.
std::string DocumentText() {
  // Counted over character data alone, the w's take positions 0 to 199, "brief" 200 to 204,
  // "words" 206 to 210 and "here" 212 to 215. The ranges in the tests below, such as (206, 5),
  // rest on these offsets, so a change to the text means changing them too.
  return "<!DOCTYPE d [<!ELEMENT d - - (p+)><!ELEMENT p - - (#PCDATA)><!ATTLIST p id ID #IMPLIED>"
         "<!NOTATION PNG SYSTEM \"PNG\"><!ENTITY pic SYSTEM \"pic.png\" NDATA PNG>]>"
         "<d><p id=long>" + std::string(200, 'w') + "</p><p id=short>brief words here</p></d>";
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps line ends as they are on disk, which the byte-for-byte comparison of a new
  // web needs.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that could not be opened adds nothing here, so it reads as an empty string and fails
  // the comparison in the caller.
  text << in.rdbuf();
  return text.str();
}

// Collects the handles an enumeration reports.
VmWord Collect(VmWord item, VmWord data) {
  // The second word carries the address of the caller's vector, as packed by Data; a pointer to
  // anything else would be misread here.
  reinterpret_cast<std::vector<VmWord>*>(data)->push_back(item);
  // Answering 0 lets the enumeration go on to the next item, and the tests expect the enumerating
  // export itself to return 0 then.
  return 0;
}

// Collects the names of the anchors reported, read while their handles live.
VmWord CollectNames(VmWord anchor, VmWord data) {
  // Zeroed first, so an anchor whose name cannot be read adds an empty string instead of stray
  // bytes.
  char buffer[100] = {};
  VmGetAnchorName(anchor, buffer, sizeof buffer);
  reinterpret_cast<std::vector<std::string>*>(data)->push_back(buffer);
  return 0;
}

// Goes with Collect, which casts the word back to the same vector type. The vector must outlive
// the enumerating call.
VmWord Data(std::vector<VmWord>& items) { return reinterpret_cast<VmWord>(&items); }

class WebExports : public ::testing::Test {
 protected:
  // Leaves the tests with a running engine, a loaded document and an empty web that is open for
  // editing, without which no anchor could be made. A fatal failure here keeps the test body from
  // running.
  void SetUp() override {
    StartArgs args;
    args.catalogFile = VM_BIN_DIR "/catalog/catalog";
    ASSERT_NE(engine_.Start(args), 0);
    const std::string doc = Path("doc.sgm");
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before VmLoadDoc reads it.
    std::ofstream(doc) << DocumentText();
    hdoc_ = VmLoadDoc(doc.c_str(), nullptr, 0, nullptr, 0);
    ASSERT_NE(hdoc_, 0);
    hweb_ = VmNewWeb(Path("w.web").c_str(), nullptr, "Tests");
    ASSERT_NE(hweb_, 0);
    ASSERT_EQ(VmBeginWebEdit(hweb_), 1);
  }
  // Runs before the members are destroyed, so the windows go while the engine is still there.
  void TearDown() override { windows_.DestroyAll(); }

  std::string Path(const std::string& name) { return engine_.Scratch() / name; }
  // Gives "<null>" when the export refuses the handle, so a dead anchor can be told from one with
  // an empty name.
  std::string Name(VmWord anchor) {
    char buffer[200] = {};
    return VmGetAnchorName(anchor, buffer, sizeof buffer) ? buffer : "<null>";
  }
  // An anchor on [position, position + length) of the document.
  VmWord Range(VmWord position, VmWord length, const char* name = nullptr) {
    // Returns 0 when the web is not open for editing. A null name leaves it to the web to name the
    // anchor from its text.
    return VmNewRangeAnchor(hweb_, hdoc_, position, length, name);
  }
  VmWord Pic() { return VmFindDocEnt(hdoc_, "pic"); }
  VmWord View() {
    VmWord window = windows_.Make(400, 200);
    // An ASSERT would not compile in a function that returns a value, so a failure is recorded and
    // the window handed back regardless.
    EXPECT_EQ(VmOpenDocView(window, hdoc_, 0, 0, 0, 0, 0, VM_VIEW_DRAG_SELECT), 1);
    // Lets the window work off its waiting messages before a test selects in it or asks for
    // points.
    wnd::PumpMessages();
    return window;
  }

  // Declared before windows_ and so destroyed after it, as members are destroyed in reverse order.
  TestEngine engine_;
  HookedWindows windows_;
  VmWord hdoc_ = 0;
  VmWord hweb_ = 0;
};

TEST_F(WebExports, NewWebWritesTheEscapedNameAndOpensIt) {
  const std::string path = Path("amp.web");
  VmWord web = VmNewWeb(path.c_str(), nullptr, "A&B<C");
  ASSERT_NE(web, 0);
  // The name is escaped on the way out, & to &amp; and < to &lt;, and a line end follows it inside
  // the element. Reading it back below must undo the escapes and drop that line end.
  EXPECT_EQ(ReadFile(path),
            "<!DOCTYPE WEB PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\">\n"
            "<WEB><WEBNAME>A&amp;B&lt;C\n</WEBNAME>\n</WEB>");
  char buffer[40] = {};
  ASSERT_NE(VmGetWebName(web, buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "A&B<C");
  // The missing folder is not created for the caller: the call fails with 0, as it does for a null
  // path.
  EXPECT_EQ(VmNewWeb(Path("no/such/folder/x.web").c_str(), nullptr, "X"), 0);
  EXPECT_EQ(VmNewWeb(nullptr, nullptr, "X"), 0);
}

// Two opens are one web; one close gives back one open; the last close ends the web and both
// handles with it.
TEST_F(WebExports, OpensAreCountedAndTheLastCloseEndsTheWeb) {
  // Making the web counts as its first open, so the two calls of VmOpenWeb below bring the count
  // to three.
  const std::string path = Path("shared.web");
  ASSERT_NE(VmNewWeb(path.c_str(), nullptr, "Shared"), 0);
  VmWord first = VmOpenWeb(path.c_str(), nullptr, nullptr, 0);
  VmWord second = VmOpenWeb(path.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(first, 0);
  EXPECT_EQ(first, second);
  // The web made by VmNewWeb and the two opens: three closes.
  EXPECT_EQ(VmCloseWeb(first), 1);
  // The count is now down from three to one, so the name must still be readable through the
  // handle.
  EXPECT_EQ(VmCloseWeb(first), 1);
  char buffer[40] = {};
  EXPECT_NE(VmGetWebName(second, buffer, sizeof buffer), nullptr);
  EXPECT_EQ(VmCloseWeb(second), 1);
  EXPECT_EQ(VmGetWebName(first, buffer, sizeof buffer), nullptr);
  EXPECT_EQ(VmGetWebName(second, buffer, sizeof buffer), nullptr);
  // The handle died with the last close, so one close too many is refused and does not count below
  // zero.
  EXPECT_EQ(VmCloseWeb(second), 0);
}

TEST_F(WebExports, NamesNotesStatesAndFilters) {
  // Given no name, the anchor takes its text as one, cut to 80 characters: 200 w's in the range,
  // 80 in the name.
  VmWord longRange = Range(0, 200);
  ASSERT_NE(longRange, 0);
  EXPECT_EQ(Name(longRange), std::string(80, 'w'));
  VmWord marked = Range(200, 5, "Marked");
  ASSERT_EQ(VmSetBookmark(marked, 1), 1);
  ASSERT_EQ(VmSetAnchorNote(marked, "A note"), 1);
  VmWord plain = Range(206, 5, "Plain");
  ASSERT_EQ(VmSetAnchorNote(plain, "Another"), 1);
  // The state is a sum of bits. Both anchors have a note and differ by the bookmark, which adds 2:
  // 5 without it, 7 with it.
  EXPECT_EQ(VmGetAnchorState(marked), 7);
  EXPECT_EQ(VmGetAnchorState(plain), 5);
  char note[40] = {};
  ASSERT_NE(VmGetAnchorNote(marked, note, sizeof note), nullptr);
  EXPECT_STREQ(note, "A note");
  // An anchor without a note answers null, not an empty string.
  EXPECT_EQ(VmGetAnchorNote(longRange, note, sizeof note), nullptr);

  // One flag word and the exact list it must report, order included. A word of 0 reports nothing,
  // and 8, which finds a region anchor in the next test, finds none among these text ranges.
  struct FilterCase {
    VmWord flags;
    std::vector<VmWord> reported;
  };
  // Anchors come newest first.
  const FilterCase filters[] = {
      {0, {}},
      {1, {plain, marked, longRange}},
      {2 | 0x40, {marked, longRange}},
      {0x80, {plain, marked, longRange}},
      {8, {}},
      {0x100, {plain, marked, longRange}},
  };
  for (const FilterCase& f : filters) {
    SCOPED_TRACE(f.flags);
    std::vector<VmWord> items;
    EXPECT_EQ(VmEnumWebAnchors(hweb_, f.flags, Collect, Data(items)), 0);
    EXPECT_EQ(items, f.reported);
  }
  std::vector<VmWord> bookmarks;
  VmEnumBookmarks(Collect, Data(bookmarks));
  // This enumeration takes no web or document, yet reports just the one anchor whose bookmark was
  // set.
  EXPECT_EQ(bookmarks, std::vector<VmWord>{marked});
  std::vector<VmWord> inDoc;
  VmEnumDocAnchors(hdoc_, 1, Collect, Data(inDoc));
  // The document reports its anchors by rising position here, 0, 200 and 206, which is the reverse
  // of the web's newest first.
  EXPECT_EQ(inDoc, (std::vector<VmWord>{longRange, marked, plain}));
  VmWord position = 0;
  VmWord length = 0;
  ASSERT_EQ(VmGetAnchorPos(marked, &position, &length), 1);
  EXPECT_EQ(position, 200);
  EXPECT_EQ(length, 5);
  // Refused while the web is not open for editing.
  ASSERT_EQ(VmEndWebEdit(hweb_), 1);
  // The refusal must also leave the old name in place, which the next check reads back.
  EXPECT_EQ(VmSetAnchorName(plain, "Other"), 0);
  EXPECT_EQ(Name(plain), "Plain");
  EXPECT_EQ(Range(10, 2), 0);
}

TEST_F(WebExports, RegionAnchorsOnEntities) {
  // Both the left edge and the height run past the 2048 x 2048 grid that regions are measured on,
  // whatever the size of the picture.
  VmWord spot = VmNewEntSpotAnchor(hweb_, Pic(), nullptr, 3000, 100, 100, 3000, 0);
  ASSERT_NE(spot, 0);
  EXPECT_EQ(Name(spot), "HOTSPOT");
  VmWord x = 0, y = 0, w = 0, h = 0, zoom = 0;
  ASSERT_EQ(VmGetSpotRect(spot, &x, &y, &w, &h, &zoom), 1);
  // The corner is moved onto the grid first, then the size is cut to what is left: x 3000 becomes
  // 2047, width 2048 - 2047 = 1, height 2048 - 100 = 1948.
  EXPECT_EQ((std::vector<VmWord>{x, y, w, h, zoom}), (std::vector<VmWord>{2047, 100, 1, 1948, 0}));
  char colour[20] = {};
  EXPECT_STREQ(VmGetSpotColor(spot, colour, sizeof colour), "RED");
  EXPECT_EQ(VmSetSpotColor(spot, "blue"), 1);
  EXPECT_STREQ(VmGetSpotColor(spot, colour, sizeof colour), "blue");
  // A point is two words, x then y, so a hundred points need 200.
  std::vector<VmWord> hundred(200, 5);
  EXPECT_EQ(VmSetSpotPoint(spot, 3, 100, hundred.data()), 0);
  VmWord count = 0;
  std::vector<VmWord> points(200);
  // The refused call must have changed nothing: the region still reads as kind 1 with four points.
  // The answer is the kind, and the number of points comes back through count.
  EXPECT_EQ(VmGetSpotPoint(spot, &count, points.data()), 1);
  EXPECT_EQ(count, 4);
  const VmWord triangle[] = {0, 0, 2048, 0, 1024, 2048};
  EXPECT_EQ(VmSetSpotPoint(spot, 3, 3, triangle), 1);
  // The kind given to VmSetSpotPoint comes back as the answer, now with the triangle's three
  // points.
  EXPECT_EQ(VmGetSpotPoint(spot, &count, points.data()), 3);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(VmSetSpotRect(spot, 10, 20, 5000, 30, 256), 1);
  ASSERT_EQ(VmGetSpotRect(spot, &x, &y, &w, &h, &zoom), 1);
  // A later change of the rectangle is cut in the same way: from x 10 there is room for 2048 - 10
  // = 2038, not 5000.
  EXPECT_EQ((std::vector<VmWord>{x, y, w, h, zoom}), (std::vector<VmWord>{10, 20, 2038, 30, 256}));
  std::vector<VmWord> onEntity;
  VmEnumEntAnchors(Pic(), 8, Collect, Data(onEntity));
  EXPECT_EQ(onEntity, std::vector<VmWord>{spot});
  // A text anchor has no region.
  VmWord text = Range(200, 5);
  // Results the caller does not want may be passed as null.
  EXPECT_EQ(VmGetSpotRect(text, &x, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(VmGetSpotColor(text, colour, sizeof colour), nullptr);
}

TEST_F(WebExports, LinksFollowAndUnlink) {
  engine_.Listen(VM_EV_NOTE_DIALOG, 1);
  engine_.Listen(VM_EV_LINK_DIALOG, 1);
  engine_.Listen(VM_EV_GOTO_ANCHOR, 1);
  VmWord a = Range(200, 5, "a");
  VmWord b = Range(206, 5, "b");
  VmWord c = Range(212, 4, "c");
  ASSERT_EQ(VmLinkAnchors(a, b), 1);
  std::vector<VmWord> ends;
  VmEnumLinkedAnchors(a, Collect, Data(ends));
  EXPECT_EQ(ends, std::vector<VmWord>{b});
  // The link adds 0x10 to the 1 that the live anchors here all have; there is no note and no
  // bookmark.
  EXPECT_EQ(VmGetAnchorState(a), 0x11);
  // Drops what linking may have recorded, so the list compared below holds the activations alone.
  engine_.ClearRecords();
  // One link: the other end; two links: the link dialog; none: the note dialog.
  EXPECT_EQ(VmActivateAnchor(a), 1);
  ASSERT_EQ(VmLinkAnchors(a, c), 1);
  EXPECT_EQ(VmActivateAnchor(a), 1);
  VmWord lone = Range(10, 3);
  EXPECT_EQ(VmActivateAnchor(lone), 1);
  std::vector<VmWord> events;
  for (const RecordedEvent& event : engine_.Events()) events.push_back(event.event);
  EXPECT_EQ(events, (std::vector<VmWord>{VM_EV_GOTO_ANCHOR, VM_EV_LINK_DIALOG, VM_EV_NOTE_DIALOG}));
  EXPECT_EQ(VmUnlinkAnchors(a, b), 1);
  ends.clear();
  VmEnumLinkedAnchors(a, Collect, Data(ends));
  EXPECT_EQ(ends, std::vector<VmWord>{c});
  EXPECT_EQ(VmGetAnchorWeb(a), hweb_);
  // Deleting an anchor ends its handle.
  EXPECT_EQ(VmDeleteAnchor(c), 1);
  // A live anchor here has at least the bit 1 in its state, so 0 can stand for a dead handle.
  EXPECT_EQ(VmGetAnchorState(c), 0);
}

// Saving: only an edited, modified web saves to its own file; save-as anywhere. What was saved
// opens again with its anchors.
TEST_F(WebExports, SaveCloseAndReopen) {
  EXPECT_EQ(VmSaveWeb(hweb_), 0) << "not modified";
  VmWord anchor = Range(200, 5, "Kept");
  ASSERT_NE(anchor, 0);
  EXPECT_EQ(VmSetWebName(hweb_, "Renamed"), 1);
  EXPECT_EQ(VmSaveWeb(hweb_), 1);
  EXPECT_EQ(VmSaveWeb(hweb_), 0) << "saved already";
  // Saving under another name works although the web has just been saved and has no changes left.
  EXPECT_EQ(VmSaveWebAs(hweb_, Path("copy.web").c_str()), 1);
  EXPECT_NE(ReadFile(Path("copy.web")).find("<webname>Renamed</webname>"), std::string::npos);
  // One close is enough, as SetUp's VmNewWeb was the one open. The anchors' handles end with the
  // web.
  ASSERT_EQ(VmCloseWeb(hweb_), 1);
  EXPECT_EQ(VmGetAnchorState(anchor), 0);
  VmWord again = VmOpenWeb(Path("w.web").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(again, 0);
  std::vector<std::string> names;
  // The names are read inside the callback because these anchor handles do not outlast the
  // enumeration. The vector holds strings, so Data does not fit and the address is cast here.
  VmEnumWebAnchors(again, 1, CollectNames, reinterpret_cast<VmWord>(&names));
  EXPECT_EQ(names, std::vector<std::string>{"Kept"});
  // The handles lived for the call only.
  std::vector<VmWord> anchors;
  VmEnumWebAnchors(again, 1, Collect, Data(anchors));
  ASSERT_EQ(anchors.size(), 1u);
  EXPECT_EQ(VmGetAnchorState(anchors[0]), 0);
}

TEST_F(WebExports, SelectionsInAView) {
  engine_.Listen(VM_EV_NOTE_DIALOG, 1);
  VmWord window = View();
  ASSERT_EQ(VmSelectRange(window, 0, 200), 1);
  VmWord selected = VmNewSelAnchor(window, hweb_, nullptr);
  ASSERT_NE(selected, 0);
  EXPECT_EQ(Name(selected), std::string(80, 'w'));
  // Adds to the selection instead of replacing it, which gives the two separate ranges the
  // refusals below need.
  ASSERT_EQ(VmAddSelRange(window, 206, 5), 1);
  engine_.ClearRecords();
  // Two ranges: no anchor, no dialog, yet an answer.
  EXPECT_EQ(VmNewSelAnchor(window, hweb_, "two"), 0);
  // An answer of 1 does not mean that an anchor was made, so the check for recorded events is what
  // shows that no dialog was asked for.
  EXPECT_EQ(VmAnchorSelection(window, hweb_), 1);
  EXPECT_EQ(VmAnnotateSelection(window, hweb_), 1);
  EXPECT_TRUE(engine_.Events().empty());
  // Locating the anchor in the view reports where its mark is shown; the anchor under that
  // point is the same anchor.
  static std::vector<VmWord> place;
  // A lambda without captures is needed for a plain procedure pointer, so the result lives in a
  // static. It keeps its content between runs and must be emptied first.
  place.clear();
  auto first = [](VmWord values, VmWord) -> VmWord {
    const VmWord* words = reinterpret_cast<const VmWord*>(values);
    // Seven words describe a place; words 3 and 4 are the left and top of the mark, 5 and 6 its
    // width and height. They are copied out during the call.
    place.assign(words, words + 7);
    return 1;
  };
  // The callback's own 1 comes back as the answer, where a callback that returns 0 gives 0.
  EXPECT_EQ(VmLocateInView(window, selected, first, 0), 1);
  ASSERT_EQ(place.size(), 7u);
  // One pixel in from the corner, so that the point lies inside the mark and not on its edge.
  EXPECT_EQ(VmAnchorAtPoint(window, place[3] + 1, place[4] + 1), selected);
}

// The region of every anchor on the entity that passes the filter, as "x,y,w,h name", sorted.
std::vector<std::string> RegionsOn(VmWord hent, VmWord filter) {
  // Static for the callback, which cannot capture. Callers get a copy, so a second call does not
  // change an earlier result.
  static std::vector<std::string> regions;
  regions.clear();
  VmEnumEntAnchors(hent, filter, [](VmWord anchor, VmWord) -> VmWord {
    VmWord x = 0, y = 0, w = 0, h = 0;
    char name[100] = {};
    VmGetSpotRect(anchor, &x, &y, &w, &h, nullptr);
    VmGetAnchorName(anchor, name, sizeof name);
    regions.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                      std::to_string(h) + " " + name);
    return 0;
  }, 0);
  // Sorted as text, so the expected lists do not depend on the order of the enumeration.
  std::sort(regions.begin(), regions.end());
  return regions;
}

// A graphic view's window pixels become a region anchor, the anchor under a point is found, the
// highlighted region is a link's source and target and the note dialog's region (a copied anchor
// hotspot opens its own anchor's note).
TEST_F(WebExports, GraphicViewsAnchorAndLinkTheirRegions) {
  WriteBmp(Path("fig.bmp"), 400, 200);
  std::ofstream(Path("fig.sgm")) << "<!DOCTYPE f [<!ELEMENT f - - (#PCDATA)><!NOTATION BMP SYSTEM>"
                                    "<!ENTITY fig SYSTEM \"fig.bmp\" NDATA BMP>]><f>see &fig; here</f>";
  const VmWord doc = VmLoadDoc(Path("fig.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  const VmWord fig = VmFindDocEnt(doc, "fig");
  const VmWord window = windows_.Make(200, 100);
  // Zoom 512: the picture shown 800 x 400, scrolled to (100, 50).
  ASSERT_EQ(VmShowGraphic(window, fig, 512, 100, 50, VM_VIEW_CLICK_CLEARS_REGION), 1);
  wnd::PumpMessages();
  // (100 + 20) x 2048 / 800, (50 + 30) x 2048 / 400, 80 x 2048 / 800, 40 x 2048 / 400.
  const VmWord spot = VmNewViewSpotAnchor(window, hweb_, nullptr, 20, 30, 80, 40, 300);
  ASSERT_NE(spot, 0);
  VmWord x = 0, y = 0, w = 0, h = 0, zoom = 0;
  ASSERT_EQ(VmGetSpotRect(spot, &x, &y, &w, &h, &zoom), 1);
  // Fractions are dropped, not rounded: 120 x 2048 / 800 = 307.2 gives 307, 80 x 2048 / 400 =
  // 409.6 gives 409, and both sizes, 204.8, give 204. The zoom of 300 is kept as passed and is not
  // taken from the view's 512.
  EXPECT_EQ((std::vector<VmWord>{x, y, w, h, zoom}), (std::vector<VmWord>{307, 409, 204, 204, 300}));
  EXPECT_EQ(Name(spot), "HOTSPOT");
  // The region covers x 20 to 99 and y 30 to 69 in the window, so (30, 40) is inside it and (190,
  // 90) is not.
  EXPECT_EQ(VmAnchorAtPoint(window, 30, 40), spot);
  EXPECT_EQ(VmAnchorAtPoint(window, 190, 90), 0);
  // A window that shows a document has no picture to measure the region on, so it is refused.
  EXPECT_EQ(VmNewViewSpotAnchor(View(), hweb_, "doc view", 1, 1, 1, 1, 0), 0);
  ASSERT_EQ(VmEndWebEdit(hweb_), 1);
  EXPECT_EQ(VmNewViewSpotAnchor(window, hweb_, "not editing", 1, 1, 1, 1, 0), 0);
  ASSERT_EQ(VmBeginWebEdit(hweb_), 1);

  // Link one highlighted region to another.
  EXPECT_EQ(VmMarkLinkSource(window), 0) << "nothing highlighted";
  // Highlighted regions are given in grid units, not window pixels, and so reach the anchors below
  // unchanged.
  ASSERT_EQ(VmShowGraphicRegion(window, 0, 100, 200, 300, 400), 1);
  EXPECT_EQ(VmCompleteLink(window, hweb_), 0) << "no source";
  // Remembers the highlighted region as the source. It must come before the next region is shown,
  // which takes the highlight over.
  ASSERT_EQ(VmMarkLinkSource(window), 1);
  ASSERT_EQ(VmShowGraphicRegion(window, 0, 1000, 1000, 100, 100), 1);
  ASSERT_EQ(VmCompleteLink(window, hweb_), 1);
  EXPECT_EQ(VmCompleteLink(window, hweb_), 0) << "the source was used";
  // Filter 0x10 reports the two linked anchors and leaves out the first one. The numbers 2 and 3
  // follow on from that first anchor; the refused calls in between used none up.
  EXPECT_EQ(RegionsOn(fig, 0x10), (std::vector<std::string>{"100,200,300,400 ANCHOR2", "1000,1000,100,100 ANCHOR3"}));

  // The note dialog: a drawn region makes a new anchor on OK; a right click copies the anchor's
  // hotspot, whose own note opens.
  ASSERT_EQ(VmShowGraphicRegion(window, 0, 500, 600, 70, 80), 1);
  {
    // Kept in a block of its own, so the script is gone before the right click further down.
    dlg::DialogScript script;
    script.Queue(*dlg::ParseDialogAction("DlgNote click 1", nullptr));
    EXPECT_EQ(VmAnnotateSelection(window, hweb_), 1);
    // Nothing left in the queue shows that the dialog really opened and took the click.
    EXPECT_EQ(script.Left(), 0u);
  }
  // Filter 0x100 reports the anchors without links, the first one and the one just made, and
  // leaves the linked pair out.
  EXPECT_EQ(RegionsOn(fig, 0x100), (std::vector<std::string>{"307,409,204,204 HOTSPOT", "500,600,70,80 HOTSPOT"}));
  std::vector<VmWord> noted;
  // Registered after the scripted dialog, so noted holds just what the right click leads to.
  engine_.Listen(VM_EV_NOTE_DIALOG, [&](const RecordedEvent& event) {
    noted.push_back(event.a);
    return VmWord{1};
  });
  // (76, 68) is on the first anchor's region alone.
  EXPECT_EQ(VmAnchorAtPoint(window, 76, 68), spot);
  wnd::SendMessage(window, wnd::kWmRButtonDown, 0, wnd::MakePointParam(76, 68));
  wnd::SendMessage(window, wnd::kWmRButtonUp, 0, wnd::MakePointParam(76, 68));
  // The right click has put the first anchor's region in the highlight, so this must lead to that
  // anchor's note and not make a new anchor.
  EXPECT_EQ(VmAnchorSelection(window, hweb_), 1);
  EXPECT_EQ(noted, std::vector<VmWord>{spot});
}

// A document view locates the items that show an entity's picture; an internal entity, or a
// window without a document view, locates nothing.
TEST_F(WebExports, LocatingAnEntityFindsItsPictureInTheView) {
  WriteBmp(Path("fig.bmp"), 40, 20);
  std::ofstream(Path("fig.sgm")) << "<!DOCTYPE f [<!ELEMENT f - - (#PCDATA)><!NOTATION BMP SYSTEM>"
                                    "<!ENTITY fig SYSTEM \"fig.bmp\" NDATA BMP><!ENTITY word \"text\">]>"
                                    "<f>see &fig; here</f>";
  const VmWord doc = VmLoadDoc(Path("fig.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  const VmWord window = windows_.Make(400, 200);
  ASSERT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, 0), 1);
  wnd::PumpMessages();
  static std::vector<std::vector<VmWord>> places;
  places.clear();
  auto record = [](VmWord values, VmWord) -> VmWord {
    const VmWord* words = reinterpret_cast<const VmWord*>(values);
    places.emplace_back(words, words + 7);
    return 0;
  };
  // The 0 is the callback's answer, not a sign of failure; whether anything was found shows in
  // places.
  EXPECT_EQ(VmLocateInView(window, VmFindDocEnt(doc, "fig"), record, 0), 0);
  ASSERT_EQ(places.size(), 1u);
  // Its one character, 40 x 20 pixels.
  EXPECT_EQ(places[0][2], 1);
  EXPECT_EQ(places[0][5], 40);
  EXPECT_EQ(places[0][6], 20);
  // Emptied once for both calls that follow, so the last check covers the internal entity and the
  // graphic view together.
  places.clear();
  EXPECT_EQ(VmLocateInView(window, VmFindDocEnt(doc, "word"), record, 0), 0);
  const VmWord graphic = windows_.Make(100, 100);
  ASSERT_EQ(VmShowGraphic(graphic, VmFindDocEnt(doc, "fig"), 0, 0, 0, 0), 1);
  // The window does show this very entity, but as a graphic and not within a document, so there is
  // no item to locate.
  EXPECT_EQ(VmLocateInView(graphic, VmFindDocEnt(doc, "fig"), record, 0), 0);
  EXPECT_TRUE(places.empty());
}

// Every export refuses what is not a live handle of its kind, without a message.
TEST_F(WebExports, WrongHandlesAreRefused) {
  VmWord tag = VmGetRootTag(hdoc_);
  // Zero, a number that is no handle, and two live handles of other kinds: the last two show that
  // the kind is checked, not just that the handle exists.
  const VmWord bad[] = {0, 999999, hdoc_, tag};
  char buffer[20] = {};
  VmWord w1 = 0, w2 = 0;
  // A well-formed triangle, so that the handle is the one reason left for refusing it.
  const VmWord points[] = {0, 0, 10, 0, 5, 10};
  std::vector<VmWord> items;
  for (VmWord h : bad) {
    SCOPED_TRACE(h);
    // The calls all run while this list is built, in the order written, and the answers are
    // checked afterwards. A row holds a plain 0 where the handle in turn is of the right kind,
    // such as the document for VmEnumDocAnchors.
    const std::vector<std::pair<const char*, VmWord>> rows = {
        {"VmGetWebName", VmGetWebName(h, buffer, sizeof buffer) != nullptr},
        {"VmSetWebName", VmSetWebName(h, "x")},
        {"VmBeginWebEdit", VmBeginWebEdit(h)},
        {"VmEndWebEdit", VmEndWebEdit(h)},
        {"VmSaveWeb", VmSaveWeb(h)},
        {"VmSaveWebAs", VmSaveWebAs(h, Path("bad.web").c_str())},
        {"VmCloseWeb", VmCloseWeb(h)},
        {"VmAnchorSelection", VmAnchorSelection(h, hweb_)},
        {"VmAnnotateSelection", VmAnnotateSelection(h, hweb_)},
        {"VmMarkLinkSource", VmMarkLinkSource(h)},
        {"VmCompleteLink", VmCompleteLink(h, hweb_)},
        {"VmNewSelAnchor", VmNewSelAnchor(h, hweb_, "x")},
        {"VmNewViewSpotAnchor", VmNewViewSpotAnchor(h, hweb_, "x", 1, 1, 1, 1, 0)},
        {"VmNewEntSpotAnchor", VmNewEntSpotAnchor(h, Pic(), "x", 1, 1, 1, 1, 0)},
        {"VmNewEntSpotAnchor(ent)", VmNewEntSpotAnchor(hweb_, h, "x", 1, 1, 1, 1, 0)},
        {"VmNewTagAnchor", VmNewTagAnchor(h, tag, "x")},
        {"VmNewTagAnchor(tag)", h == tag ? 0 : VmNewTagAnchor(hweb_, h, "x")},
        {"VmNewRangeAnchor", VmNewRangeAnchor(h, hdoc_, 0, 1, "x")},
        {"VmNewRangeAnchor(doc)", h == hdoc_ ? 0 : VmNewRangeAnchor(hweb_, h, 0, 1, "x")},
        {"VmGetAnchorPos", VmGetAnchorPos(h, &w1, &w2)},
        {"VmGetAnchorEnt", VmGetAnchorEnt(h)},
        {"VmGetAnchorWeb", VmGetAnchorWeb(h)},
        {"VmActivateAnchor", VmActivateAnchor(h)},
        {"VmShowNoteDialog", VmShowNoteDialog(0, h)},
        {"VmShowLinkDialog", VmShowLinkDialog(0, h)},
        {"VmDeleteAnchor", VmDeleteAnchor(h)},
        {"VmLinkAnchors", VmLinkAnchors(h, h)},
        {"VmUnlinkAnchors", VmUnlinkAnchors(h, h)},
        {"VmGetAnchorNote", VmGetAnchorNote(h, buffer, sizeof buffer) != nullptr},
        {"VmSetAnchorNote", VmSetAnchorNote(h, "x")},
        {"VmGetAnchorName", VmGetAnchorName(h, buffer, sizeof buffer) != nullptr},
        {"VmSetAnchorName", VmSetAnchorName(h, "x")},
        {"VmSetBookmark", VmSetBookmark(h, 1)},
        {"VmGetAnchorState", VmGetAnchorState(h)},
        {"VmAnchorAtPoint", VmAnchorAtPoint(h, 1, 1)},
        {"VmGetSpotRect", VmGetSpotRect(h, &w1, &w1, &w1, &w1, &w1)},
        {"VmSetSpotRect", VmSetSpotRect(h, 1, 1, 1, 1, 0)},
        {"VmGetSpotPoint", VmGetSpotPoint(h, &w1, nullptr)},
        {"VmSetSpotPoint", VmSetSpotPoint(h, 3, 3, points)},
        {"VmGetSpotColor", VmGetSpotColor(h, buffer, sizeof buffer) != nullptr},
        {"VmSetSpotColor", VmSetSpotColor(h, "red")},
        {"VmEnumWebAnchors", VmEnumWebAnchors(h, 1, Collect, Data(items))},
        {"VmEnumDocAnchors", h == hdoc_ ? 0 : VmEnumDocAnchors(h, 1, Collect, Data(items))},
        {"VmEnumEntAnchors", VmEnumEntAnchors(h, 1, Collect, Data(items))},
        {"VmEnumLinkedAnchors", VmEnumLinkedAnchors(h, Collect, Data(items))},
        {"VmEnumDocObjects", h == hdoc_ ? 0 : VmEnumDocObjects(h, Collect, Data(items))},
        {"VmEnumDocEnts", h == hdoc_ ? 0 : VmEnumDocEnts(h, Collect, Data(items))},
        {"VmLocateInView", VmLocateInView(h, 0, Collect, Data(items))},
    };
    for (const auto& [name, answer] : rows) EXPECT_EQ(answer, 0) << name;
    // The callback must not have run for a refused handle, whatever the export answered.
    EXPECT_TRUE(items.empty());
  }
  EXPECT_TRUE(engine_.Messages().empty());
  // The enumerations without a handle: nothing to report, no procedure.
  EXPECT_EQ(VmEnumBookmarks(nullptr, 0), 0);
  EXPECT_EQ(VmEnumCachedDocs(nullptr, 0), 0);
}

// The document's instructions (prolog first) and entities.
TEST_F(WebExports, DocumentObjectsAndEntities) {
  const std::string path = Path("pis.sgm");
  // Long enough to show a cut by any smaller buffer, yet below the parser's 4 KB limit.
  const std::string longPi(4000, 'p');
  std::ofstream(path) << "<?first><!DOCTYPE d [<!ELEMENT d - - (#PCDATA)><!ENTITY e \"x\">]><d>a<?inner>b<?"
                      << longPi << "></d>";
  VmWord doc = VmLoadDoc(path.c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  static std::vector<std::string> texts;
  texts.clear();
  auto record = [](VmWord item, VmWord) -> VmWord {
    const VmWord* words = reinterpret_cast<const VmWord*>(item);
    // The text is copied into a string during the call, joined by @ to the third word of the
    // record.
    texts.push_back(reinterpret_cast<const char*>(words[0]) + std::string("@") + std::to_string(words[2]));
    return 0;
  };
  EXPECT_EQ(VmEnumDocObjects(doc, record, 0), 0);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "first@0");
  // Compares the text alone and leaves the number after it open.
  EXPECT_EQ(texts[1].substr(0, 5), "inner");
  // A long instruction (the parser takes up to 4 KB) is handed whole.
  EXPECT_EQ(texts[2], longPi + "@" + std::to_string(longPi.size()));
  std::vector<VmWord> entities;
  EXPECT_EQ(VmEnumDocEnts(doc, Collect, Data(entities)), 0);
  // The prolog declares e, so the list cannot be empty; how many entities are reported is left
  // open.
  EXPECT_FALSE(entities.empty());
}

}  // namespace
}  // namespace vm::test
