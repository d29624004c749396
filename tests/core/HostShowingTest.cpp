// Showing places and graphics through the host: the VM_EV_SHOW_PLACE and VM_EV_SHOW_GRAPHIC
// records, the host's answers and the handles around them, the engine views chosen when the host
// declines, and the place reported for a range.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "web/TagCursor.h"
#include "layout/GraphicRegion.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "support/FakeWorld.h"
#include "support/TestEngine.h"
#include "view/WindowMap.h"
#include "wnd/Window.h"

namespace vm {
namespace {

using test::FakeDisplay;
using test::FakeView;
using test::RecordedEvent;

using Snapshot = std::vector<std::tuple<uint32_t, int, int>>;

// Lists each handle's number, kind and lock count, sorted so that registry order does not matter.
// Equal snapshots before and after a call show that it left no handle behind and changed no lock.
// Next takes no position, so walks must not be nested.
Snapshot Registry(HandleRegistry& registry) {
  Snapshot entries;
  for (HandleEntry* entry = registry.First(); entry; entry = registry.Next())
    entries.emplace_back(entry->Number(), static_cast<int>(entry->Kind()), entry->Locks());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The listener gets the address of the engine's own record, so what it writes here is the host's
// answer to the engine.
VmWord* RecordOf(const RecordedEvent& event) { return reinterpret_cast<VmWord*>(event.b); }

// Text of n bytes for document descriptions.
std::string Text(int n) { return std::string(static_cast<size_t>(n), 'x'); }

class HostShowing : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Start();
    host_ = engine_.Context();
    world_.Install(*host_);
    // E covers [100, 200) of the root's [0, 1000).
    doc_ = world_.NewDoc("D", "<D>" + Text(100) + "<E>" + Text(100) + "</E>" + Text(800) + "</D>");
    // Positions count text only, not tags: the 100 bytes before E put its start at 100.
    elem_ = doc_->Root()->FirstChild();
    world_.Name(elem_, "E");
    // This display covers E alone, so the positions near 150 used by the tests fall inside it.
    display_ = world_.NewDisplay("S", doc_, elem_);
    window_ = wnd::CreateWindow(0, wnd::kWsVisible);
  }
  // The window goes while the engine is still running, since the engine stops only when the
  // fixture's members are destroyed.
  void TearDown() override { wnd::DestroyWindow(window_); }

  HandleRegistry& Handles() { return host_->Handles(); }
  // The element of a live HTAG, or none.
  ElemNode* TagElement(VmWord handle) {
    // The lookup needs both number and kind, so 0, a released handle or one of another kind gives
    // null. Call it from inside a listener: the tags made for an event are gone once the engine
    // call returns.
    HandleEntry* entry = Handles().LookupKind(static_cast<uint32_t>(handle), HandleKind::kTag);
    if (!entry) return nullptr;
    return static_cast<TagCursor*>(entry->Object())->Current();
  }

  test::FakeWorld world_;  // outlives the engine, which stops in its own destructor
  test::TestEngine engine_;
  HostContext* host_ = nullptr;
  SgmlDoc* doc_ = nullptr;
  ElemNode* elem_ = nullptr;
  FakeDisplay* display_ = nullptr;
  VmWord window_ = 0;
};

TEST_F(HostShowing, ExistingViewIsReusedWithoutAskingTheHost) {
  engine_.Listen(VM_EV_SHOW_PLACE, 0);
  FakeView* view = world_.NewView("V", display_);
  struct Case {
    int32_t position;
    int force;
    std::string log;
  } cases[] = {
      {150, 0, "front V; goto V 150"},  // not visible
      {160, 0, "front V"},              // visible now
      {170, 1, "front V; goto V 170"},  // forced
  };
  // The rows share one view, so their order counts. The first jump makes it visible, the second
  // call then only raises it, and the third moves it because of force.
  for (const Case& c : cases) {
    world_.log.clear();
    EXPECT_EQ(host_->OpenFormatterView(0, nullptr, nullptr, display_, c.position, c.force, 5),
              view);
    EXPECT_EQ(world_.LogText(), c.log);
  }
  EXPECT_TRUE(engine_.EventsOf(VM_EV_SHOW_PLACE).empty());
}

TEST_F(HostShowing, CandidateViewsOfTheFirstCandidatesDisplayLastOneWins) {
  FakeDisplay* other = world_.NewDisplay("S2", doc_, elem_);
  FakeDisplay* navigator = world_.NewDisplay("N", doc_, elem_, DisplayKind::kNavigator);
  world_.NewView("Nav", navigator);
  world_.NewView("Closed", display_)->acceptsJumps = false;
  world_.NewView("V1", display_);
  world_.NewView("V2", other);
  world_.NewView("V3", display_);
  world_.NewView("V4", other);
  // The navigator and the view that accepts no jumps drop out. V1 is then the first candidate and
  // settles on display S; of the views of S, V3 is the last. V4 is newer but belongs to S2.
  host_->OpenFormatterView(0, nullptr, nullptr, display_, 150, 0, 0);
  EXPECT_EQ(world_.LogText(), "front V3; goto V3 150");
}

TEST_F(HostShowing, Event7RecordAndTheHostsNewView) {
  SgmlDoc* origin = world_.NewDoc("O", "<O>" + Text(10) + "<OE>" + Text(10) + "</OE></O>");
  ElemNode* originElem = origin->Root()->FirstChild();
  Snapshot before = Registry(Handles());
  ElemNode* placeSeen = nullptr;
  ElemNode* originSeen = nullptr;
  engine_.Listen(VM_EV_SHOW_PLACE, [&](const RecordedEvent& event) {
    // The elements are looked up during the event, because both tags are released before
    // OpenFormatterView returns.
    placeSeen = TagElement(event.a);
    originSeen = TagElement(RecordOf(event)[6]);
    // This word returns the host's options to the engine; 0x4000 appears in the log below as
    // "host-view 16384".
    RecordOf(event)[5] = 0x4000;
    return window_;
  });
  DocView* view = host_->OpenFormatterView(0, origin, originElem, display_, 120, 1, 5);
  auto events = engine_.EventsOf(VM_EV_SHOW_PLACE);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].object, 0);
  std::vector<VmWord> words = events[0].words;
  ASSERT_NE(words[6], 0);
  // Word 6 is the number of the origin's handle, which the test cannot know beforehand, so it is
  // checked for nonzero and then replaced by a fixed value.
  words[6] = -1;
  // The words start with the last argument, the position, the length (0 for a plain place) and
  // force. Word 5 reads 0 although the listener wrote 0x4000, so the recorded words are those from
  // before the listener ran.
  EXPECT_EQ(words, (std::vector<VmWord>{5, 120, 0, 1, 0, 0, -1}));
  EXPECT_EQ(placeSeen, elem_);
  EXPECT_EQ(originSeen, originElem);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Window(), window_);
  EXPECT_EQ(world_.LogText(), "host-view 16384; attach S 120 1");
  EXPECT_EQ(display_->uses, 1);
  EXPECT_EQ(Registry(Handles()), before);

  // Without the origin's element no origin tag is made.
  engine_.ClearRecords();
  // The view made above would otherwise be reused and the host not asked again.
  world_.views.clear();
  host_->OpenFormatterView(0, origin, nullptr, display_, 120, 1, 5);
  EXPECT_EQ(engine_.EventsOf(VM_EV_SHOW_PLACE).at(0).words[6], 0);
  EXPECT_EQ(Registry(Handles()), before);
}

TEST_F(HostShowing, HostWindowAnswersMustBeLiveWindows) {
  VmWord dead = wnd::CreateWindow(0, 0);
  wnd::DestroyWindow(dead);
  // Each answer is nonzero, so it claims a window, yet none names a live one: the third row of
  // values includes a number that did belong to a window. The engine then opens no view of its own
  // and takes no use of the display.
  for (VmWord answer : {VmWord{1}, dead, VmWord{-7}}) {
    world_.log.clear();
    engine_.Listen(VM_EV_SHOW_PLACE, answer);
    EXPECT_EQ(host_->OpenFormatterView(0, nullptr, nullptr, display_, 120, 0, 0), nullptr);
    EXPECT_EQ(world_.LogText(), "");
    EXPECT_EQ(display_->uses, 0);
  }
}

TEST_F(HostShowing, Word5IsUnlockedOnlyWhenItIsALiveStyleSheet) {
  // The sheet is registered before the snapshot, so a lock the host adds later shows up as a
  // changed count on an existing entry.
  Handles().RegisterSsh(&world_.styleSheet);
  uint32_t hdoc = Handles().RegisterDoc(world_.NewDoc("W"));
  Snapshot before = Registry(Handles());
  struct Case {
    bool sheetWord;  // the host puts its own lock of the HSSH in word 5, else the HDOC number
    VmWord answer;
  } cases[] = {{true, 0}, {true, 1}, {false, 0}, {false, 1}};
  for (const Case& c : cases) {
    world_.views.clear();
    world_.log.clear();
    engine_.Listen(VM_EV_SHOW_PLACE, [&](const RecordedEvent& event) {
      // Index 4 is the fifth word. The engine must release the lock the host put there, even when
      // the host declines, but must leave the HDOC's lock alone; the snapshot catches a slip
      // either way.
      RecordOf(event)[4] = c.sheetWord ? Handles().RegisterSsh(&world_.styleSheet) : hdoc;
      return c.answer ? window_ : 0;
    });
    host_->OpenFormatterView(0, nullptr, nullptr, display_, 120, 0, 0);
    EXPECT_EQ(Registry(Handles()), before) << c.sheetWord << c.answer;
    // The range path hands the style sheet to the new view only when it is a live HSSH.
    world_.log.clear();
    // A new document has no display or view, so the host is asked on each pass.
    host_->ShowRangeInView(0, nullptr, nullptr, world_.NewDoc("R"), 5, 0, 0, 0);
    EXPECT_EQ(Registry(Handles()), before);
    if (c.answer) {
      // The host's sheet is used when its word held a live HSSH; otherwise the engine's own choice
      // goes to the view.
      std::string sheet = c.sheetWord ? "world" : "chosen";
      EXPECT_EQ(world_.LogText(), "open-view R ssh " + sheet + " 0 R.root 5 0");
    }
  }
}

TEST_F(HostShowing, RangeNotCoveredAndDeclinedAnswers0) {
  engine_.Listen(VM_EV_SHOW_PLACE, 0);
  SgmlDoc* lone = world_.NewDoc("L");
  Snapshot before = Registry(Handles());
  ElemNode* placeSeen = nullptr;
  engine_.Listen(VM_EV_SHOW_PLACE, [&](const RecordedEvent& event) {
    placeSeen = TagElement(event.a);
    return VmWord{0};
  });
  EXPECT_EQ(host_->ShowRangeInView(0, nullptr, nullptr, lone, 150, 10, 1, 0), 0);
  auto events = engine_.EventsOf(VM_EV_SHOW_PLACE);
  ASSERT_EQ(events.size(), 1u);
  // Here the length of the range, 10, fills word 2, and word 6 is 0 because no origin was given.
  EXPECT_EQ(events[0].words, (std::vector<VmWord>{0, 150, 10, 1, 0, 0, 0}));
  // With no display and no window to go by, the place reported is the document's root.
  EXPECT_EQ(placeSeen, lone->Root());
  EXPECT_EQ(Registry(Handles()), before);
}

TEST_F(HostShowing, RangeGoesToTheInnermostViewWhateverTheOrder) {
  engine_.Listen(VM_EV_SHOW_PLACE, 0);
  FakeDisplay* outer = world_.NewDisplay("S1", doc_, doc_->Root());
  // With both displays unlisted, the choice has to come from the open views.
  outer->listed = false;
  display_->listed = false;
  for (bool innerFirst : {false, true}) {
    world_.views.clear();
    world_.log.clear();
    if (innerFirst) world_.NewView("V2", display_);
    world_.NewView("V1", outer);
    if (!innerFirst) world_.NewView("V2", display_);
    // Both views cover [150, 160), V1 through the whole root and V2 through E's [100, 200). The
    // narrower one wins in either order of creation, and the selection ends at 150 + 10.
    EXPECT_EQ(host_->ShowRangeInView(0, nullptr, nullptr, doc_, 150, 10, 0, 0), 1);
    EXPECT_EQ(world_.LogText(), "goto V2 150; select V2 150 160; front V2") << innerFirst;
  }
}

TEST_F(HostShowing, RangeIsSelectedExceptInAHostViewThatAskedNotTo) {
  SgmlDoc* lone = world_.NewDoc("L");
  struct Case {
    // 0x1000 is the 4096 handed to the new view in the second log. It suppresses the selection,
    // while the call still answers 1.
    VmWord options;
    std::string log;
  } cases[] = {
      {0, "open-view L ssh chosen 0 L.root 150 0; select O 150 160"},
      {0x1000, "open-view L ssh chosen 0 L.root 150 4096"},
  };
  for (const Case& c : cases) {
    world_.log.clear();
    engine_.Listen(VM_EV_SHOW_PLACE, [&](const RecordedEvent& event) {
      RecordOf(event)[5] = c.options;
      return window_;
    });
    EXPECT_EQ(host_->ShowRangeInView(0, nullptr, nullptr, lone, 150, 10, 0, 0), 1);
    EXPECT_EQ(world_.LogText(), c.log);
  }
}

TEST_F(HostShowing, ShownAncestorIsTheNearestIconElementElseTheRoot) {
  // A [100, 500) holds B [150, 300), which holds C [160, 170).
  SgmlDoc* doc = world_.NewDoc("T", "<T>" + Text(100) + "<A>" + Text(50) + "<B>" + Text(10) +
                                        "<C>" + Text(10) + "</C>" + Text(130) + "</B>" +
                                        Text(200) + "</A>" + Text(500) + "</T>");
  ElemNode* a = doc->Root()->FirstChild();
  ElemNode* b = a->FirstChild();
  ElemNode* c = b->FirstChild();
  world_.NewView("V", world_.NewDisplay("SV", doc, doc->Root()), window_);
  VmWord treeWindow = 777;
  // The tree view has its own window but is paired with the formatted view's window, so both
  // should give the same ancestor.
  world_.NewTreeView(treeWindow, window_);
  std::set<const ElemNode*>& icons = world_.styleSheet.icons;
  icons = {a};
  // The search climbs from C through B, neither of them an icon element, and stops at A.
  EXPECT_EQ(host_->FindShownAncestor(window_, c), a);
  EXPECT_EQ(host_->FindShownAncestor(treeWindow, c), a);
  icons = {a, c};
  // The search starts with the element itself, so C is its own answer even though A is an icon
  // element too.
  EXPECT_EQ(host_->FindShownAncestor(window_, c), c);
  icons.clear();
  EXPECT_EQ(host_->FindShownAncestor(window_, c), doc->Root());
  // No view belongs to this window number, so there is nothing to search in.
  EXPECT_EQ(host_->FindShownAncestor(12345, c), nullptr);
  // The tree's partner shows another document.
  SgmlDoc* other = world_.NewDoc("X", "<X>" + Text(1) + "<F>" + Text(1) + "</F></X>");
  EXPECT_EQ(host_->FindShownAncestor(treeWindow, other->Root()->FirstChild()), nullptr);

  // A range shown on behalf of the window, in no formatted display, reports that place to the
  // host.
  icons = {a};
  for (auto& display : world_.displays) display->listed = false;
  ElemNode* placeSeen = nullptr;
  engine_.Listen(VM_EV_SHOW_PLACE, [&](const RecordedEvent& event) {
    placeSeen = TagElement(event.a);
    return VmWord{0};
  });
  // The range [162, 166) lies in C, whose nearest icon element is A, so the host is told of A and
  // not of the innermost element.
  host_->ShowRangeInView(window_, nullptr, nullptr, doc, 162, 4, 0, 9);
  EXPECT_EQ(placeSeen, a);
}

class HostGraphics : public HostShowing {
 protected:
  void SetUp() override {
    // The base set-up comes first, because it installs the world that makes the entity.
    HostShowing::SetUp();
    entity_ = world_.NewId("pic");
  }
  // The uses of the entity beyond the world's own.
  uint32_t EntityUses() const { return entity_->UseCount() - 1; }
  ExtId* entity_ = nullptr;
};

TEST_F(HostGraphics, ExistingGraphicViewIsRaisedAndZoomed) {
  engine_.Listen(VM_EV_BRING_TO_TOP, 1);
  engine_.Listen(VM_EV_SHOW_GRAPHIC, 0);
  world_.NewGraphicView("G", entity_, window_);
  GraphicRegion region{10, 20, 30, 40, 256};
  Snapshot before = Registry(Handles());
  EXPECT_EQ(host_->ShowGraphicRegion(doc_, entity_, &region), 1);
  auto raises = engine_.EventsOf(VM_EV_BRING_TO_TOP);
  ASSERT_EQ(raises.size(), 1u);
  // The raise event is sent for the window that holds the view, and the region is then zoomed in
  // that same view.
  EXPECT_EQ(raises[0].object, window_);
  EXPECT_EQ(world_.LogText(), "zoom G 10 20 30 40 256");
  EXPECT_TRUE(engine_.EventsOf(VM_EV_SHOW_GRAPHIC).empty());
  EXPECT_EQ(Registry(Handles()), before);
  EXPECT_EQ(EntityUses(), 0u);
}

TEST_F(HostGraphics, GraphicThatCannotBeHadRaisesEvent10) {
  uint32_t usesDuring = 0;
  bool liveDuring = false;
  engine_.Listen(VM_EV_GRAPHIC_LOAD_FAILED, [&](const RecordedEvent& event) {
    // Uses and handle are read during the event, since both are given up again before ShowGraphic
    // returns.
    usesDuring = EntityUses();
    liveDuring = Handles().LookupKind(static_cast<uint32_t>(event.a), HandleKind::kEnt);
    return VmWord{0};
  });
  Snapshot before = Registry(Handles());
  // No graphic was made for the entity, so loading fails. The first argument, 55, comes back as
  // the object of the event.
  EXPECT_EQ(host_->ShowGraphic(55, doc_, entity_, nullptr), 0);
  auto events = engine_.EventsOf(VM_EV_GRAPHIC_LOAD_FAILED);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].object, 55);
  EXPECT_EQ(events[0].b, 0);
  EXPECT_TRUE(liveDuring);
  EXPECT_EQ(usesDuring, 1u);  // the HENT holds a use of the entity
  EXPECT_EQ(EntityUses(), 0u);
  EXPECT_EQ(Registry(Handles()), before);
}

TEST_F(HostGraphics, Event8ZoomTable) {
  engine_.Listen(VM_EV_SHOW_GRAPHIC, 0);
  // Marks a row that passes no region at all, as distinct from a region whose zoom is 0.
  constexpr int32_t kNoRegion = -1;
  struct Case {
    int32_t width;
    int32_t height;
    int32_t regionZoom;
    // The record starts with height, then width, with the zoom in word 3, where 256 is natural
    // size. For 30000 x 100 at zoom 139, 30000 * 139 / 256 gives 16289 and 100 * 139 / 256 gives
    // 54, fractions dropped. In the last row 100000 * 41 / 256 gives 16015, and the width falls to
    // 0.
    std::vector<VmWord> record;
  } cases[] = {
      {4, 4, 256, {8, 8, 0, 512, 0, 0, 0}},
      {30000, 100, 256, {54, 16289, 0, 139, 0, 0, 0}},
      {30000, 100, kNoRegion, {100, 30000, 0, 0, 0, 0, 0}},
      {30000, 100, 0, {100, 30000, 0, 0, 0, 0, 0}},  // a region without zoom: natural size
      {0, 50, 256, {50, 0, 0, 256, 0, 0, 0}},        // no division by the zero width
      {50, 0, 256, {0, 50, 0, 256, 0, 0, 0}},
      {1, 100000, 256, {16015, 0, 0, 41, 0, 0, 0}},  // the height clamp wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine_.ClearRecords();
    // All rows use the same entity, so the graphic of the previous row is forgotten before the new
    // one is made.
    world_.graphicOf.clear();
    test::FakeGraphic* graphic = world_.NewGraphic(entity_, c.width, c.height);
    GraphicRegion region{0, 0, 2048, 2048, c.regionZoom};
    host_->ShowGraphic(0, doc_, entity_, c.regionZoom == kNoRegion ? nullptr : &region);
    auto events = engine_.EventsOf(VM_EV_SHOW_GRAPHIC);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].words, c.record);
    // The host declined, so the use taken to measure the graphic has to be given back.
    EXPECT_EQ(graphic->uses, 0);
  }
}

TEST_F(HostGraphics, HostWindowGetsAGraphicView) {
  VmWord overview = wnd::CreateWindow(0, 0);
  world_.NewGraphic(entity_, 4, 4);
  // Window numbers are not fixed, so the expected logs are built from the actual ones.
  std::string w = std::to_string(window_);
  std::string o = std::to_string(overview);
  struct Case {
    bool region;
    VmWord overviewWord;
    bool canPlace;
    std::string log;
  } cases[] = {
      {false, overview, true,
       "acquire pic; place " + w + "; graphic-view pic 34; reset GV 16777250 256 11 13; overview " +
           o + "; attach-overview GV"},
      {true, 0, true,
       "acquire pic; place " + w +
           "; graphic-view pic 34; zoom GV 1 2 3 4 256; flags GV 16777250; invalidate GV"},
      {false, 4711, true,  // not a window: no overview
       "acquire pic; place " + w + "; graphic-view pic 34; reset GV 16777250 256 11 13"},
      {false, overview, false, "acquire pic; place " + w},
  };
  for (const Case& c : cases) {
    world_.log.clear();
    world_.canPlace = c.canPlace;
    engine_.Listen(VM_EV_SHOW_GRAPHIC, [&](const RecordedEvent& event) {
      VmWord* record = RecordOf(event);
      // The host's 34 goes to the new view, and again with 0x1000000 added as the 16777250 in the
      // logs. The 11 and 13 below appear only in the reset, which a given region replaces with a
      // zoom.
      record[2] = 34;
      record[4] = 11;
      record[5] = 13;
      record[6] = c.overviewWord;
      return window_;
    });
    GraphicRegion region{1, 2, 3, 4, 256};
    host_->ShowGraphic(0, doc_, entity_, c.region ? &region : nullptr);
    // When the graphic cannot be placed, the log ends right after the attempt and no view is made.
    EXPECT_EQ(world_.LogText(), c.log);
    // A view left from this pass would be found and raised in the next one instead of asking the
    // host.
    world_.graphicViews.clear();
  }
  ASSERT_NE(host_->Windows().Find(window_), nullptr);
  EXPECT_EQ(host_->Windows().Find(window_)->Flags(), 10u);
  // One graphic served all four passes, so a use left by any of them, the failed placement
  // included, would show here.
  EXPECT_EQ(world_.graphics[0]->uses, 0);
  wnd::DestroyWindow(overview);
}

}  // namespace
}  // namespace vm
