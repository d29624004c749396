// The graphic-view exports on headless windows: a 300 x 200 picture with one element hotspot
// shown in a 200 x 100 window, its getters, zoom and scroll calls, regions, the overview link,
// the element under a point and what the view tells the host.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/EntHandle.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "graphics/CachedGraphic.h"
#include "graphics/PlacedImage.h"
#include "graphics/WebHotspot.h"
#include "layout/Hotspot.h"
#include "support/BmpFile.h"
#include "support/HookedWindows.h"
#include "support/ScratchDir.h"
#include "support/TestEngine.h"
#include "view/DocView.h"
#include "view/GraphicView.h"
#include "view/HostGraphicView.h"
#include "view/HostWnd.h"
#include "view/ViewFactory.h"
#include "view/WindowMap.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vm::test {
namespace {

class GraphicViewExports : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    WriteBmp(scratch_ / "pic.bmp", 300, 200);
    // One element hotspot over the picture's upper left quarter (the 2048 grid).
    const std::string text =
        "<!DOCTYPE figs [<!NOTATION BMP SYSTEM>"
        "<!ENTITY pic SYSTEM \"" + (scratch_ / "pic.bmp") + "\" NDATA BMP>"
        "<!ENTITY words \"inline\">"
        "<!ELEMENT figs - - (hs|target)*><!ELEMENT (hs|target) - - (#PCDATA)>"
        "<!ATTLIST hs MEROK-AF NAME #FIXED HOTSPOT GRAPHIC ENTITY #REQUIRED LINKEND IDREF #REQUIRED"
        "  RX CDATA #IMPLIED RY CDATA #IMPLIED RW CDATA #IMPLIED RH CDATA #IMPLIED>"
        "<!ATTLIST target ID ID #REQUIRED>]>"
        "<figs><hs graphic=pic linkend=t rx=0 ry=0 rw=1024 rh=1024></hs><target id=t>T</target></figs>";
    doc_ = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
    ASSERT_NE(doc_, 0);
    pic_ = VmFindDocEnt(doc_, "pic");
    ASSERT_NE(pic_, 0);
    window_ = windows_.Make(200, 100);
    engine_.Listen(VM_EV_GRAPHIC_VIEW_CHANGED, 0);
    engine_.Listen(VM_EV_GRAPHIC_REGION_SELECTED, 0);
  }
  void TearDown() override { windows_.DestroyAll(); }

  HostContext& Host() { return *engine_.Context(); }
  GraphicView* ViewOf(VmWord window) {
    HostWnd* record = Host().Windows().Find(window);
    return record && record->ClientKind() == static_cast<int>(ViewKind::kGraphic)
               ? static_cast<GraphicView*>(record->Client())
               : nullptr;
  }
  ExtId* EntityOf(VmWord hent) {
    EntHandle* handle = Host().Handles().LookupEntHandle(HandleFromWord(hent));
    return handle ? handle->Entity() : nullptr;
  }
  void Paint() {
    wnd::UpdateWindow(window_);
    wnd::PumpMessages();
  }
  size_t Count(VmWord event) { return engine_.EventsOf(event).size(); }
  VmWord Show(VmWord zoom = 0, VmWord x = 0, VmWord y = 0, VmWord flags = VM_VIEW_CLICK_CLEARS_REGION) {
    const VmWord shown = VmShowGraphic(window_, pic_, zoom, x, y, flags);
    Paint();
    return shown;
  }

  TestEngine engine_;
  ScratchDir scratch_;
  HookedWindows windows_;
  VmWord doc_ = 0;
  VmWord pic_ = 0;
  wnd::WindowHandle window_ = 0;
};

TEST_F(GraphicViewExports, ShowGraphicOpensAViewThatTheGettersDescribe) {
  ASSERT_EQ(Show(384, 50, 40), 1);
  EXPECT_EQ(VmGetGraphicZoom(window_), 384);
  EXPECT_EQ(VmGetGraphicScrollX(window_), 50);
  EXPECT_EQ(VmGetGraphicScrollY(window_), 40);
  EXPECT_EQ(VmGetGraphicWidth(window_), 450);
  EXPECT_EQ(VmGetGraphicHeight(window_), 300);
  EXPECT_EQ(EntityOf(VmGetGraphicEnt(window_)), EntityOf(pic_));
  GraphicView* view = ViewOf(window_);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Flags() & ~(GraphicView::kHBarShown | GraphicView::kVBarShown), GraphicView::kHotspotsActive);
  EXPECT_EQ(view->Query(HostGraphicView::kQueryWindow, 0), static_cast<VmWord>(window_));
  EXPECT_EQ(view->Query(27, 0), 0);
  // Once when made, once at the first paint; a paint that changed nothing tells nothing.
  EXPECT_EQ(Count(VM_EV_GRAPHIC_VIEW_CHANGED), 2u);
  view->Invalidate();
  Paint();
  EXPECT_EQ(Count(VM_EV_GRAPHIC_VIEW_CHANGED), 2u);
  EXPECT_EQ(VmScrollGraphic(window_, 10, 0), 1);
  Paint();
  EXPECT_EQ(Count(VM_EV_GRAPHIC_VIEW_CHANGED), 3u);
  EXPECT_EQ(VmGetGraphicScrollX(window_), 60);
  // Without a graphic view every getter answers 0.
  const VmWord other = windows_.Make(50, 50);
  for (auto getter : {VmGetGraphicZoom, VmGetGraphicScrollX, VmGetGraphicScrollY, VmGetGraphicWidth,
                      VmGetGraphicHeight, VmGetGraphicEnt})
    EXPECT_EQ(getter(other), 0);
}

TEST_F(GraphicViewExports, ArgumentsRefusedAndAccepted) {
  ASSERT_EQ(Show(), 1);
  const VmWord words = VmFindDocEnt(doc_, "words");
  ASSERT_NE(words, 0);
  struct Case {
    const char* name;
    std::function<VmWord()> call;
    VmWord answer;
  };
  const VmWord w = window_;
  const VmWord p = pic_;
  const std::vector<Case> cases = {
      {"show: an internal entity", [&] { return VmShowGraphic(windows_.Make(10, 10), words, 0, 0, 0, 0); }, 0},
      {"show: a flag word beyond 32 bits", [&] { return VmShowGraphic(w, p, 0, 0, 0, VmWord{1} << 40); }, 0},
      {"show: no window", [&] { return VmShowGraphic(0, p, 0, 0, 0, 0); }, 0},
      {"region: x 2047", [&] { return VmShowGraphicRegion(w, p, 2047, 0, 1, 1); }, 0},
      {"region: width 0", [&] { return VmShowGraphicRegion(w, p, 0, 0, 0, 1); }, 0},
      {"region: x 1000 + width 1049", [&] { return VmShowGraphicRegion(w, p, 1000, 0, 1049, 1); }, 0},
      {"region: y 2047", [&] { return VmShowGraphicRegion(w, p, 0, 2047, 1, 1); }, 0},
      {"region: negative x", [&] { return VmShowGraphicRegion(w, p, -1, 0, 1, 1); }, 0},
      {"region: the whole picture", [&] { return VmShowGraphicRegion(w, p, 0, 0, 2048, 2048); }, 1},
      {"zoom steps 0", [&] { return VmZoomGraphicSteps(w, 0, 0, 0); }, 1},
      {"scroll by nothing", [&] { return VmScrollGraphic(w, 0, 0); }, 1},
      {"link to the view's own window", [&] { return VmLinkGraphicView(w, w); }, 0},
      {"link from a window without a view", [&] { return VmLinkGraphicView(windows_.Make(10, 10), w); }, 0},
      {"zoom steps without a view", [&] { return VmZoomGraphicSteps(windows_.Make(10, 10), 0, 0, 1); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.answer);
  }
  // Nothing above changed the zoom; scrolling by nothing does not even repaint.
  ASSERT_NE(ViewOf(window_), nullptr);
  EXPECT_EQ(VmGetGraphicZoom(window_), 256);
  Paint();
  ASSERT_EQ(VmScrollGraphic(window_, 0, 0), 1);
  gdi::RECT update{};
  EXPECT_FALSE(wnd::GetUpdateRect(window_, &update));
}

TEST_F(GraphicViewExports, RegionsOfAGraphicViewAreReportedAndAnswered) {
  ASSERT_EQ(Show(), 1);
  VmWord x = -1, y = -1, w = -1, h = -1;
  // A view that shows a graphic but no region answers 0 here.
  EXPECT_EQ(VmGetViewGraphic(window_, &x, &y, &w, &h), 0);
  EXPECT_NE(VmGetGraphicEnt(window_), 0);
  engine_.ClearRecords();
  ASSERT_EQ(VmShowGraphicRegion(window_, 0, 100, 200, 300, 400), 1);
  const VmWord hent = VmGetViewGraphic(window_, &x, &y, &w, &h);
  EXPECT_EQ(EntityOf(hent), EntityOf(pic_));
  EXPECT_EQ((std::vector<VmWord>{x, y, w, h}), (std::vector<VmWord>{100, 200, 300, 400}));
  EXPECT_NE(VmGetViewGraphic(window_, nullptr, nullptr, nullptr, nullptr), 0);
  // A click clears the highlight: the host hears 1, then 0.
  wnd::SendMessage(window_, wnd::kWmLButtonDown, wnd::kMkLButton, wnd::MakePointParam(150, 80));
  wnd::SendMessage(window_, wnd::kWmLButtonUp, 0, wnd::MakePointParam(150, 80));
  const auto selected = engine_.EventsOf(VM_EV_GRAPHIC_REGION_SELECTED);
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0].a, 1);
  EXPECT_EQ(selected[1].a, 0);
  EXPECT_EQ(selected[1].object, static_cast<VmWord>(window_));
  EXPECT_EQ(VmGetViewGraphic(window_, &x, &y, &w, &h), 0);
}

// In a document view the region is highlighted through the view's own highlight, and
// VmGetViewGraphic answers it; without an entity nothing is highlighted.
TEST_F(GraphicViewExports, ADocumentViewHighlightsTheRegionAndAnswersIt) {
  ASSERT_EQ(VmOpenDocView(window_, doc_, 0, 0, 0, 0, 0, 0), 1);
  wnd::PumpMessages();
  DocView* view = Host().Views().FindDocView(window_);
  ASSERT_NE(view, nullptr);
  VmWord x = -1, y = -1, w = -1, h = -1;
  EXPECT_EQ(VmGetViewGraphic(window_, &x, &y, &w, &h), 0);
  EXPECT_EQ(VmShowGraphicRegion(window_, 0, 100, 200, 300, 400), 0);
  EXPECT_EQ(view->HilitedRegion(), nullptr);
  EXPECT_EQ(VmShowGraphicRegion(window_, pic_, 2047, 0, 1, 1), 0);
  ASSERT_EQ(VmShowGraphicRegion(window_, pic_, 100, 200, 300, 400), 1);
  ASSERT_NE(view->HilitedRegion(), nullptr);
  EXPECT_EQ(view->HiliteEntity(), EntityOf(pic_));
  const VmWord hent = VmGetViewGraphic(window_, &x, &y, &w, &h);
  EXPECT_EQ(EntityOf(hent), EntityOf(pic_));
  EXPECT_EQ((std::vector<VmWord>{x, y, w, h}), (std::vector<VmWord>{100, 200, 300, 400}));
}

TEST_F(GraphicViewExports, ZoomStepsAndSetZoom) {
  ASSERT_EQ(Show(), 1);
  EXPECT_EQ(VmZoomGraphicSteps(window_, 0, 0, 2), 1);
  EXPECT_EQ(VmGetGraphicZoom(window_), 512);
  EXPECT_EQ(VmZoomGraphicSteps(window_, 0, 0, -3), 1);
  EXPECT_EQ(VmGetGraphicZoom(window_), 192);
  // Steps stop at the limit: 300 pixels reach 0x4000 at zoom 13981, beyond 0x2000 and 0x3000.
  EXPECT_EQ(VmZoomGraphicSteps(window_, 0, 0, 1000), 1);
  EXPECT_EQ(VmGetGraphicZoom(window_), 0x3000);
  // Set: kept within 8 pixels each way (200 high: 11) and the zoom's own limit.
  EXPECT_EQ(VmSetGraphicZoom(window_, 0, 0, 1), 11);
  EXPECT_EQ(VmGetGraphicHeight(window_), 8);
  EXPECT_EQ(VmSetGraphicZoom(window_, 0, 0, VmWord{1} << 40), 13981);
  EXPECT_EQ(VmGetGraphicWidth(window_), 16383);
}

TEST_F(GraphicViewExports, TheElementUnderAPointIsThatOfItsHotspot) {
  ASSERT_EQ(Show(), 1);
  GraphicView* view = ViewOf(window_);
  ASSERT_NE(view, nullptr);
  // The element hotspot covers the upper left quarter: 150 x 100 pixels.
  const VmWord tag = VmTagAtPoint(window_, 20, 20);
  ASSERT_NE(tag, 0);
  EXPECT_STREQ(VmGetTagName(tag), "HS");
  EXPECT_EQ(VmTagAtPoint(window_, 190, 90), 0);
  // A web hotspot over the whole picture, in front: no element anywhere.
  auto* placement = dynamic_cast<PlacedImage*>(view->Placement());
  ASSERT_NE(placement, nullptr);
  placement->Picture().AddHotspot(std::make_unique<WebHotspot>(nullptr));
  EXPECT_EQ(VmTagAtPoint(window_, 20, 20), 0);
}

// A click on the element hotspot tells the host (event 38: the window, the element); unless the
// host takes the click the element's link is followed: the host is asked to show the target's
// place in its document (event 7). A host that closes the window, or unloads the document and
// with it the hotspot, from its handler ends the view, and the link is still followed.
TEST_F(GraphicViewExports, ClickingAnElementHotspotTellsTheHostThenFollowsItsLink) {
  struct Case {
    const char* name;
    VmWord answer;
    bool closes;
    bool unloads;
    std::vector<std::string> shown;
  } cases[] = {
      {"the host takes the click", 1, false, false, {}},
      {"the host lets the engine follow", 0, false, false, {"the target"}},
      {"the host closes the window and lets the engine follow", 0, true, false, {"the target"}},
      {"the host unloads the document and lets the engine follow", 0, false, true, {"the target"}},
  };
  VmWord start = -1, length = -1;
  ASSERT_EQ(VmGetTagRange(VmFindTagById(doc_, "t"), &start, &length), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const wnd::WindowHandle window = windows_.Make(200, 100);
    ASSERT_EQ(VmShowGraphic(window, pic_, 0, 0, 0, VM_VIEW_CLICK_CLEARS_REGION), 1);
    wnd::UpdateWindow(window);
    wnd::PumpMessages();
    std::vector<std::string> clicked, shown;
    engine_.Listen(VM_EV_ELEMENT_ACTIVATED, [&](const RecordedEvent& event) {
      clicked.push_back(std::string(VmGetTagName(event.a)) + (event.object == static_cast<VmWord>(window) ? " here" : " elsewhere"));
      if (c.closes) wnd::DestroyWindow(window);
      if (c.unloads) VmUnloadDoc(doc_);
      return c.answer;
    });
    engine_.Listen(VM_EV_SHOW_PLACE, [&](const RecordedEvent& event) {
      shown.push_back(event.words.size() > 1 && event.words[1] == start ? "the target" : "elsewhere");
      return VmWord{0};
    });
    // Pressed and released on the hotspot (the picture's upper left quarter).
    wnd::SendMessage(window, wnd::kWmLButtonDown, wnd::kMkLButton, wnd::MakePointParam(20, 20));
    wnd::SendMessage(window, wnd::kWmLButtonUp, 0, wnd::MakePointParam(20, 20));
    EXPECT_EQ(clicked, std::vector<std::string>{"HS here"});
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(ViewOf(window) == nullptr, c.closes);
    engine_.Listen(VM_EV_ELEMENT_ACTIVATED, 0);
    engine_.Listen(VM_EV_SHOW_PLACE, 0);
  }
}

// A right click on a web hotspot makes a copy of it the view's highlight; the copy names the
// anchor, so closing the web (or deleting the anchor) drops the highlight with it, and what reads
// the highlight afterwards (the annotation dialog, event 19) finds none.
TEST_F(GraphicViewExports, AHighlightOfAWebHotspotGoesWithItsAnchor) {
  for (const bool closeWeb : {true, false}) {
    SCOPED_TRACE(closeWeb ? "the web closed" : "the anchor deleted");
    ASSERT_EQ(Show(256), 1);
    const VmWord web = VmNewWeb((scratch_ / (closeWeb ? "a.web" : "b.web")).c_str(), nullptr, "Spots");
    ASSERT_NE(web, 0);
    ASSERT_EQ(VmBeginWebEdit(web), 1);
    const VmWord spot = VmNewEntSpotAnchor(web, pic_, "spot", 1200, 200, 700, 700, 0);
    ASSERT_NE(spot, 0);
    Paint();
    // Pressed and released with the right button on the spot, right of the element's hotspot.
    ASSERT_EQ(VmAnchorAtPoint(window_, 190, 50), spot);
    wnd::SendMessage(window_, wnd::kWmRButtonDown, 0, wnd::MakePointParam(190, 50));
    wnd::SendMessage(window_, wnd::kWmRButtonUp, 0, wnd::MakePointParam(190, 50));
    ASSERT_NE(ViewOf(window_)->Hilite(), nullptr);
    ASSERT_NE(ViewOf(window_)->Hilite()->Anchor(), nullptr);
    engine_.ClearRecords();
    // The highlight's going is told while the closing web still has its handle: a second close
    // (or deletion) from there finds it going.
    VmWord again = -1;
    engine_.Listen(VM_EV_GRAPHIC_REGION_SELECTED, [&](const RecordedEvent&) -> VmWord {
      if (again == -1) again = closeWeb ? VmCloseWeb(web) : VmDeleteAnchor(spot);
      return 0;
    });
    if (closeWeb)
      ASSERT_EQ(VmCloseWeb(web), 1);
    else
      ASSERT_EQ(VmDeleteAnchor(spot), 1);
    engine_.Listen(VM_EV_GRAPHIC_REGION_SELECTED);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(ViewOf(window_)->Hilite(), nullptr);
    EXPECT_GE(Count(VM_EV_GRAPHIC_REGION_SELECTED), 1u);
    const VmWord other = VmNewWeb((scratch_ / (closeWeb ? "c.web" : "d.web")).c_str(), nullptr, "Other");
    ASSERT_EQ(VmBeginWebEdit(other), 1);
    // The dialog is asked for the whole picture now, not the gone anchor's region.
    VmAnchorSelection(window_, other);
    for (const RecordedEvent& event : engine_.EventsOf(VM_EV_NOTE_DIALOG)) EXPECT_NE(event.a, spot);
    VmCloseWeb(other);
    if (!closeWeb) VmCloseWeb(web);
  }
}

TEST_F(GraphicViewExports, AnOverviewFollowsTheViewInItsOwnWindow) {
  ASSERT_EQ(Show(0, 100, 50), 1);
  const wnd::WindowHandle second = windows_.Make(150, 150);
  ASSERT_EQ(VmLinkGraphicView(window_, second), 1);
  HostWnd* record = Host().Windows().Find(second);
  ASSERT_NE(record, nullptr);
  auto* overview = dynamic_cast<GraphicOverview*>(record->Client());
  ASSERT_NE(overview, nullptr);
  wnd::UpdateWindow(second);
  wnd::PumpMessages();
  EXPECT_EQ(overview->PicWidth(), 150);
  EXPECT_EQ(overview->PicHeight(), 100);
  // The view's bars take room from its window: the frame is the window's part.
  GraphicView* view = ViewOf(window_);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(overview->FrameRect(),
            (GraphicOverview::Frame{50, 25, (100 + view->WinWidth()) / 2, (50 + view->WinHeight()) / 2}));
  // The view's window goes: the overview stays, empty.
  wnd::DestroyWindow(window_);
  EXPECT_EQ(overview->Followed(), nullptr);
  EXPECT_EQ(overview->Placement(), nullptr);
}

TEST_F(GraphicViewExports, AHostThatClosesTheWindowOnEveryRepaintEndsTheZoomSteps) {
  ASSERT_EQ(Show(), 1);
  const VmWord window = window_;
  engine_.Listen(VM_EV_GRAPHIC_VIEW_CHANGED, [window](const RecordedEvent&) {
    wnd::DestroyWindow(window);
    return VmWord{0};
  });
  ASSERT_EQ(VmScrollGraphic(window_, 30, 0), 1);
  Paint();
  EXPECT_EQ(ViewOf(window_), nullptr);
  EXPECT_EQ(VmZoomGraphicSteps(window_, 0, 0, 3), 0);
}

TEST_F(GraphicViewExports, OpenGraphicWindowShowsThePictureInTheWindowTheHostAnswers) {
  const VmWord words = VmFindDocEnt(doc_, "words");
  EXPECT_EQ(VmOpenGraphicWindow(window_, words), 0);
  const wnd::WindowHandle shown = windows_.Make(120, 90);
  engine_.Listen(VM_EV_SHOW_GRAPHIC, static_cast<VmWord>(shown));
  ASSERT_EQ(VmOpenGraphicWindow(window_, pic_), 1);
  const auto asked = engine_.EventsOf(VM_EV_SHOW_GRAPHIC);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].object, static_cast<VmWord>(window_));
  GraphicView* view = ViewOf(shown);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Entity(), EntityOf(pic_));
  EXPECT_EQ(VmGetGraphicZoom(shown), 256);
  // Asked again, the view there is raised rather than a second one made.
  ASSERT_EQ(VmOpenGraphicWindow(window_, pic_), 1);
  EXPECT_EQ(ViewOf(shown), view);
  EXPECT_EQ(engine_.EventsOf(VM_EV_SHOW_GRAPHIC).size(), 1u);
}

}  // namespace
}  // namespace vm::test
