// The graphics cache over a parsed document: sharing by entity and by equal identifier, data
// attributes that keep graphics apart, inline pictures, eviction, descent and dropping a
// document's graphics.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "PictureTestFiles.h"
#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "graphics/CachedGraphic.h"
#include "graphics/GraphicCache.h"
#include "graphics/GraphicFactory.h"
#include "graphics/InlineDataStream.h"
#include "graphics/NotationTable.h"
#include "graphics/PlacedImage.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "support/TestEngine.h"
#include "view/GraphicView.h"
#include "view/HostWnd.h"
#include "view/View.h"
#include "view/ViewFactory.h"
#include "view/WindowMap.h"
#include "web/WebFactory.h"
#include "web/WebImpl.h"
#include "web/WebList.h"
#include "wnd/Window.h"

namespace vm {
namespace {

const char kXbm[] = "#define p_width 8\n#define p_height 4\nstatic char p_bits[] = {0x01,0x02,0x04,0x08};\n";
const char kXpm[] = "/* XPM */\nstatic char *p[] = {\n\"2 1 2 1\",\n\"  c None\",\n\". c black\",\n\" .\"};\n";

std::string Prolog() {
  std::string text =
      "<!DOCTYPE doc [\n"
      "<!NOTATION XBM SYSTEM>\n<!NOTATION XPM SYSTEM>\n<!NOTATION PLOT SYSTEM>\n"
      "<!ATTLIST #NOTATION XBM ISBTN CDATA #IMPLIED SPEED CDATA #IMPLIED DESCENT CDATA #IMPLIED"
      " VALIGN CDATA #IMPLIED MASK CDATA #IMPLIED>\n"
      "<!ENTITY one SYSTEM \"pic.xbm\" NDATA XBM>\n"
      "<!ENTITY two SYSTEM \"pic.xbm\" NDATA XBM>\n"
      "<!ENTITY same SYSTEM \"pic.xbm\" NDATA XBM [ SPEED=\"\" ]>\n"
      "<!ENTITY btn SYSTEM \"pic.xbm\" NDATA XBM [ ISBTN=\"ISBTN\" ]>\n"
      "<!ENTITY fast SYSTEM \"pic.xbm\" NDATA XBM [ SPEED=\"2\" ]>\n"
      "<!ENTITY plot SYSTEM \"pic.xbm\" NDATA PLOT>\n"
      "<!ENTITY missing SYSTEM \"nothing.xbm\" NDATA XBM>\n"
      "<!ENTITY masked SYSTEM \"pic.xbm\" NDATA XBM [ MASK=\"one\" ]>\n";
  for (const char* descent : {"-3", "3", "99", "x"})
    text += std::string("<!ENTITY d") + descent + " SYSTEM \"pic.xbm\" NDATA XBM [ DESCENT=\"" + descent + "\" ]>\n";
  for (const char* align : {"top", "center", "BOTTOM", "MIDDLE"})
    text += std::string("<!ENTITY v") + align + " SYSTEM \"pic.xbm\" NDATA XBM [ VALIGN=\"" + align + "\" ]>\n";
  for (int i = 1; i <= 8; ++i)
    text += "<!ENTITY s" + std::to_string(i) + " SYSTEM \"pic.xbm\" NDATA XBM [ SPEED=\"" + std::to_string(i) + "\" ]>\n";
  text += "<!ELEMENT doc - - (pic*)>\n<!ELEMENT pic - - (#PCDATA)>\n<!ATTLIST pic DESCENT CDATA #IMPLIED>\n]>\n";
  return text;
}

class GraphicCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    host_ = engine_.Context();
    const test::ScratchDir& scratch = engine_.Scratch();
    scratch.WriteFile("pic.xbm", kXbm);
    scratch.WriteFile("doc.sgm", Prolog() + "<doc><pic>" + kXpm + "</pic><pic DESCENT=1>" + kXpm + "</pic></doc>\n");
    const VmWord handle = VmLoadDoc((scratch / "doc.sgm").c_str(), nullptr, 0, nullptr, 0);
    doc_ = host_->Handles().LookupDocHandle(static_cast<uint32_t>(handle));
    ASSERT_NE(doc_, nullptr);
    cache_ = host_->GetGraphicCache();
    notations_ = host_->GetNotationTable();
  }
  // The uses the tests took go back, so that stopping the engine frees every graphic.
  void TearDown() override {
    if (cache_) {
      const std::vector<CachedGraphic*> cached(cache_->Graphics().begin(), cache_->Graphics().end());
      for (CachedGraphic* graphic : cached)
        while (graphic->UseCount() > 0) graphic->ReleaseUse();
    }
    engine_.Stop();
  }

  ExtId* Ent(const char* name) {
    Entity* entity = doc_->FindEntity(name);
    return entity ? entity->GetExtId() : nullptr;
  }
  CachedGraphic* Get(const char* name) { return cache_->AcquireInDoc(*notations_, doc_, Ent(name), true); }
  ElemNode* Pic(int n) {
    ElemNode* pic = doc_->Root()->FirstChild();
    while (n-- > 0 && pic) pic = pic->NextSibling();
    return pic;
  }
  CachedGraphic* Inline(ElemNode* element) {
    return cache_->Acquire(doc_, element, nullptr, notations_->InternFormat("XPM"), nullptr, true);
  }

  test::TestEngine engine_;
  HostContext* host_ = nullptr;
  SgmlDoc* doc_ = nullptr;
  GraphicCache* cache_ = nullptr;
  NotationTable* notations_ = nullptr;
};

TEST_F(GraphicCacheTest, EqualIdentifiersWithAgreeingDataAttributesShareOneGraphic) {
  CachedGraphic* one = Get("one");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->NaturalWidth(), 8);
  EXPECT_EQ(one->NaturalHeight(), 4);
  EXPECT_EQ(Get("one"), one);
  EXPECT_EQ(Get("two"), one);
  EXPECT_EQ(one->UseCount(), 3);
  // A value given on one side only is not the other side's absent value.
  struct {
    const char* name;
    bool shared;
  } cases[] = {{"same", false}, {"btn", false}, {"fast", false}};
  for (const auto& c : cases) {
    CachedGraphic* other = Get(c.name);
    ASSERT_NE(other, nullptr) << c.name;
    EXPECT_EQ(other == one, c.shared) << c.name;
    other->ReleaseUse();
  }
  EXPECT_EQ(Get("btn")->NaturalHeight(), 2);  // the button's two states stacked
  EXPECT_EQ(Get("missing"), nullptr);
  EXPECT_EQ(Get("plot"), nullptr);  // its notation names no format
  EXPECT_EQ(cache_->AcquireInDoc(*notations_, doc_, Ent("one"), false), one);
  EXPECT_EQ(cache_->AcquireInDoc(*notations_, doc_, Ent("fast"), false), Get("fast"));
}

TEST_F(GraphicCacheTest, TheMaskDataAttributeNamesAnEntityOfTheDocument) {
  CachedGraphic* masked = Get("masked");
  ASSERT_NE(masked, nullptr);
  EXPECT_EQ(masked->Mask(), Ent("one"));
  EXPECT_EQ(Get("one")->Mask(), nullptr);
}

TEST_F(GraphicCacheTest, DescentComesFromDescentOrValign) {
  struct {
    const char* name;
    int descent;
  } cases[] = {{"d-3", 0}, {"d3", 3}, {"d99", 4}, {"dx", 0}, {"vtop", 4}, {"vcenter", 2}, {"vBOTTOM", 0}, {"vMIDDLE", 0}};
  for (const auto& c : cases) {
    CachedGraphic* graphic = Get(c.name);
    ASSERT_NE(graphic, nullptr) << c.name;
    EXPECT_EQ(graphic->Descent(), c.descent) << c.name;
  }
  // An inline picture takes the element's attribute.
  EXPECT_EQ(Inline(Pic(1))->Descent(), 1);
}

TEST_F(GraphicCacheTest, InlinePicturesMatchByDocumentAndElementOnly) {
  CachedGraphic* first = Inline(Pic(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->NaturalWidth(), 2);
  EXPECT_EQ(Inline(Pic(0)), first);
  CachedGraphic* second = Inline(Pic(1));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(cache_->Acquire(nullptr, Pic(0), nullptr, notations_->InternFormat("XPM"), nullptr, false), nullptr);
  EXPECT_EQ(cache_->Acquire(doc_, Pic(0), nullptr, notations_->InternFormat("XBM"), nullptr, false), nullptr);

  // The document goes: its inline graphics leave the cache; the one still used lives on,
  // orphaned, until its last use goes (the sanitizer sees it freed).
  second->ReleaseUse();
  const size_t before = cache_->Count();
  cache_->DropDocument(doc_);
  EXPECT_EQ(cache_->Count(), before - 2);
  EXPECT_TRUE(first->Orphaned());
  EXPECT_EQ(first->NaturalWidth(), 2);
  first->ReleaseUse();
  first->ReleaseUse();
}

TEST_F(GraphicCacheTest, UnusedGraphicsAreEvictedDownToSixBeforeACreation) {
  for (int i = 1; i <= 7; ++i) Get(("s" + std::to_string(i)).c_str())->ReleaseUse();
  ASSERT_EQ(cache_->Count(), 7u);
  ASSERT_EQ(cache_->Graphics().back()->Entity(), Ent("s1"));
  CachedGraphic* eighth = Get("s8");
  EXPECT_EQ(cache_->Count(), 7u);
  // The oldest is gone. Known by its entity: the new graphic may take its freed address.
  for (const CachedGraphic* graphic : cache_->Graphics()) EXPECT_NE(graphic->Entity(), Ent("s1"));
  EXPECT_EQ(cache_->Graphics().front(), eighth);
  // A hit moves the graphic to the front and evicts nothing.
  CachedGraphic* hit = Get("s2");
  EXPECT_EQ(cache_->Graphics().front(), hit);
  EXPECT_EQ(cache_->Count(), 7u);
}

TEST_F(GraphicCacheTest, GraphicsInUseAreNeverEvicted) {
  for (int i = 1; i <= 7; ++i) ASSERT_NE(Get(("s" + std::to_string(i)).c_str()), nullptr);
  Get("s8");
  EXPECT_EQ(cache_->Count(), 8u);
  cache_->PurgeUnused();
  EXPECT_EQ(cache_->Count(), 8u);
}

TEST_F(GraphicCacheTest, TheContextsFactoryServesFromTheCacheAndAnswersNoneForNothing) {
  Graphic* one = host_->Graphics().AcquireInDoc(doc_, Ent("one"), true);
  EXPECT_EQ(one, Get("one"));
  EXPECT_EQ(host_->Graphics().AcquireInDoc(doc_, nullptr, true), nullptr);
  EXPECT_EQ(host_->Graphics().LoadXbmGraphic(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(host_->Graphics().XpmGraphicFromElement(nullptr, nullptr), nullptr);
}

TEST_F(GraphicCacheTest, OnlyTheAddressOfACachedGraphicIsFound) {
  CachedGraphic* one = Get("one");
  EXPECT_EQ(cache_->FindByAddress(one), one);
  EXPECT_EQ(cache_->FindByAddress(reinterpret_cast<void*>(0x1234)), nullptr);
  EXPECT_EQ(cache_->FindByAddress(nullptr), nullptr);
}

TEST_F(GraphicCacheTest, AReloadDeletesAnUnusedGraphicAndReplacesOneInUse) {
  CachedGraphic* unused = Get("one");
  unused->ReleaseUse();
  EXPECT_EQ(VmReloadDocObject(unused), 1);
  EXPECT_EQ(cache_->FindByAddress(unused), nullptr);

  CachedGraphic* shown = Get("one");
  EXPECT_EQ(VmReloadDocObject(shown), 1);
  EXPECT_TRUE(shown->Orphaned());
  EXPECT_EQ(cache_->FindByAddress(shown), nullptr);
  CachedGraphic* fresh = Get("one");
  EXPECT_NE(fresh, shown);
  EXPECT_EQ(fresh->UseCount(), 1);  // the reload's own use went back
  shown->ReleaseUse();               // the last use of the old graphic deletes it

  // Any other word is compared, never followed.
  EXPECT_EQ(VmReloadDocObject(reinterpret_cast<const void*>(0x1234)), 0);
  EXPECT_EQ(VmReloadDocObject(nullptr), 0);
}

TEST_F(GraphicCacheTest, ReloadingAnEntityReloadsEveryGraphicOfAnEqualEntity) {
  CachedGraphic* one = Get("one");
  CachedGraphic* button = Get("btn");
  const VmWord hent = host_->Handles().RegisterEnt(Ent("two"));
  EXPECT_EQ(VmReloadEntityDocs(hent), 1);
  EXPECT_TRUE(one->Orphaned());
  EXPECT_TRUE(button->Orphaned());
  one->ReleaseUse();
  button->ReleaseUse();
  EXPECT_EQ(VmReloadEntityDocs(host_->Handles().RegisterEnt(Ent("missing"))), 0);
  EXPECT_EQ(VmReloadEntityDocs(0x7777), 0);
}

// A reload moves an open web's icon from the old graphic to the new one, with its use.
TEST_F(GraphicCacheTest, AReloadMovesTheOpenWebsIconsToTheNewGraphic) {
  WebList* webs = host_->Webs().OpenWebs();
  ASSERT_NE(webs, nullptr);
  WebImpl* web = webs->AddWeb(std::make_unique<WebImpl>(nullptr));
  web->SetIcon(0, Ent("one"), nullptr);
  Graphic* icon = web->IconGraphic(0);
  CachedGraphic* old = cache_->FindByAddress(icon);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->UseCount(), 1);
  EXPECT_EQ(VmReloadDocObject(old), 1);  // the old one goes with its last use
  Graphic* fresh = web->IconGraphic(0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(cache_->Graphics().front(), fresh);
  EXPECT_EQ(cache_->Graphics().front()->UseCount(), 1);
  webs->DeleteWeb(web);  // its icon's use goes back
  EXPECT_EQ(cache_->Graphics().front()->UseCount(), 0);
}

// A document that goes takes the entity graphics requested through it that nobody uses; one
// in use stays cached (its hotspots still follow their documents and webs) and forgets the
// document; one asked for without a document (an icon's) stays as it was.
TEST_F(GraphicCacheTest, ADocumentGoingTakesTheEntityGraphicsRequestedThroughIt) {
  CachedGraphic* used = Get("one");
  CachedGraphic* unused = Get("btn");
  unused->ReleaseUse();
  CachedGraphic* icon = cache_->AcquireEntity(*notations_, Ent("fast"), nullptr);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(used->Document(), doc_);
  const size_t before = cache_->Count();
  cache_->DropDocument(doc_);
  EXPECT_EQ(cache_->Count(), before - 1);
  EXPECT_EQ(cache_->FindByAddress(unused), nullptr);
  EXPECT_EQ(cache_->FindByAddress(used), used);
  EXPECT_FALSE(used->Orphaned());
  EXPECT_EQ(used->Document(), nullptr);
  EXPECT_EQ(cache_->FindByAddress(icon), icon);
  used->ReleaseUse();
  icon->ReleaseUse();
}

// A graphic view that records what a reload gives it; its window's device owns it.
class RecordingGraphicView final : public GraphicView {
 public:
  RecordingGraphicView(ViewSurface* surface, VmWord window)
      : GraphicView(surface, nullptr, nullptr), window_(window) {}
  VmWord Window() override { return window_; }
  void ZoomToHotspot(const GraphicRegion&) override {}
  void Reset(unsigned, int32_t, int32_t, int32_t) override {}
  void SetViewFlags(unsigned) override {}
  void AttachOverview(GraphicOverview*) override {}
  void Invalidate() override { ++invalidated; }
  void SetGraphic(PlacedGraphic* placement, ExtId* entity) override {
    shown = placement;
    shownEntity = entity;
    ++graphicsSet;
  }

  PlacedGraphic* shown = nullptr;
  ExtId* shownEntity = nullptr;
  int graphicsSet = 0;
  int invalidated = 0;

 private:
  VmWord window_;
};

// Two windows show the same graphic: a reload gives each its own placement of the new one.
TEST_F(GraphicCacheTest, AReloadShowsTheNewGraphicInEachGraphicViewAndTellsTheHost) {
  engine_.Listen(VM_EV_GRAPHIC_VIEW_CHANGED, 0);
  CachedGraphic* old = Get("one");
  struct Shown {
    VmWord window;
    HostWnd* device;
    RecordingGraphicView* view;
  };
  std::vector<Shown> shown;
  for (int i = 0; i < 2; ++i) {
    const VmWord window = wnd::CreateWindow(0, 0);
    HostWnd* device = host_->Windows().FindOrCreate(window, 0, 0);
    ASSERT_NE(device, nullptr);
    auto* view = new RecordingGraphicView(device, window);  // the device owns its client
    ASSERT_NE(old->PlaceOnDevice(device), nullptr);
    shown.push_back({window, device, view});
  }
  old->ReleaseUse();  // the placements' uses keep it
  EXPECT_EQ(VmReloadDocObject(old), 1);
  EXPECT_TRUE(old->Orphaned());
  ASSERT_FALSE(cache_->Graphics().empty());
  CachedGraphic* fresh = cache_->Graphics().front();
  EXPECT_NE(fresh, old);
  const auto events = engine_.EventsOf(VM_EV_GRAPHIC_VIEW_CHANGED);
  ASSERT_EQ(events.size(), 2u);
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(shown[i].view->shown, nullptr);
    auto* placement = dynamic_cast<PlacedImage*>(shown[i].view->shown);
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(&placement->Device(), static_cast<OutputDevice*>(shown[i].device));
    EXPECT_EQ(shown[i].view->shownEntity, Ent("one"));
    EXPECT_EQ(shown[i].view->invalidated, 1);
    EXPECT_EQ(events[i].object, shown[i].window);
  }
  // The new placements sit on the same devices beside the old ones, which the views let go.
  EXPECT_EQ(fresh->Placements().size(), 2u);
  EXPECT_EQ(old->Placements().size(), 2u);

  for (const Shown& each : shown) {
    each.device->DetachClient();
    wnd::DestroyWindow(each.window);
  }
}

// The file was cut short since it was shown: the view shows no picture rather than the old one,
// keeps its window, and the host hears of it as of any change of the picture.
TEST_F(GraphicCacheTest, AFailedReloadClearsTheGraphicViewAndTellsTheHost) {
  engine_.Listen(VM_EV_GRAPHIC_VIEW_CHANGED, 0);
  CachedGraphic* old = Get("one");
  const VmWord window = wnd::CreateWindow(0, 0);
  HostWnd* device = host_->Windows().FindOrCreate(window, 0, 0);
  ASSERT_NE(device, nullptr);
  auto* view = new RecordingGraphicView(device, window);  // the device owns its client
  ASSERT_NE(old->PlaceOnDevice(device), nullptr);
  old->ReleaseUse();
  engine_.Scratch().WriteFile("pic.xbm", "#define p_width 8\n#define p_hei");
  EXPECT_EQ(VmReloadDocObject(old), 1);
  EXPECT_EQ(device->Client(), view);
  EXPECT_EQ(view->graphicsSet, 1);
  EXPECT_EQ(view->shown, nullptr);
  EXPECT_EQ(view->invalidated, 1);
  const auto events = engine_.EventsOf(VM_EV_GRAPHIC_VIEW_CHANGED);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].object, window);
  device->DetachClient();
  wnd::DestroyWindow(window);
}

// A graphic that tells when it goes, as a host-drawn picture tells its notation handler.
class GoingGraphic final : public CachedGraphic {
 public:
  explicit GoingGraphic(const std::function<void(CachedGraphic*)>* onGoing)
      : CachedGraphic(8, 4), onGoing_(onGoing) {}
  ~GoingGraphic() override {
    if (*onGoing_) (*onGoing_)(this);
  }

 private:
  const std::function<void(CachedGraphic*)>* onGoing_;
};

class GoingCache final : public GraphicCache {
 public:
  explicit GoingCache(const std::function<void(CachedGraphic*)>* onGoing) : onGoing_(onGoing) {}
  CachedGraphic* CreateForEntity(ExtId*, const char*, ExtId*) override { return new GoingGraphic(onGoing_); }

 private:
  const std::function<void(CachedGraphic*)>* onGoing_;
};

// On every path that deletes a graphic (eviction, a document's drop, the cache's end) the graphic
// has left the list before it goes: what its going calls finds it no more, and a request for the
// same picture from there makes a new one, which stays cached.
TEST_F(GraphicCacheTest, AGoingGraphicIsListedNoMoreOnEveryPathThatDeletesIt) {
  enum Path { kEviction, kDocumentDrop, kCacheEnd };
  for (Path path : {kEviction, kDocumentDrop, kCacheEnd}) {
    SCOPED_TRACE(path);
    std::function<void(CachedGraphic*)> onGoing;
    auto cache = std::make_unique<GoingCache>(&onGoing);
    GraphicCache* listing = cache.get();
    const FormatKey* xbm = notations_->InternFormat("XBM");
    auto acquire = [&](const char* name, SgmlDoc* document) {
      CachedGraphic* graphic = listing->Acquire(document, nullptr, Ent(name), xbm, nullptr, true);
      EXPECT_NE(graphic, nullptr);
      return graphic;
    };
    CachedGraphic* first = acquire("s1", doc_);
    first->ReleaseUse();
    CachedGraphic* made = nullptr;
    bool went = false;
    onGoing = [&](CachedGraphic* graphic) {
      if (graphic != first || went) return;
      went = true;
      const auto& listed = listing->Graphics();
      EXPECT_EQ(std::find(listed.begin(), listed.end(), graphic), listed.end());
      EXPECT_EQ(listing->FindByAddress(graphic), nullptr);
      if (path == kCacheEnd) return;
      made = acquire("s1", nullptr);
      EXPECT_NE(made, graphic);
      if (made) made->ReleaseUse();
    };
    switch (path) {
      case kEviction:
        for (const char* name : {"s2", "s3", "s4", "s5", "s6", "s7", "s8"}) acquire(name, doc_)->ReleaseUse();
        break;
      case kDocumentDrop:
        listing->DropDocument(doc_);
        break;
      case kCacheEnd:
        cache.reset();
        break;
    }
    EXPECT_TRUE(went);
    if (cache) {
      EXPECT_EQ(cache->FindByAddress(made), made) << "the picture made as the old one went";
    }
    onGoing = nullptr;
  }
}

TEST(InlineDataStreamTest, ReadsTheElementsTextWithPreservedSpacesAsBlanks) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  const VmWord handle = VmLoadDocText("<DOC><P>a\x01" "b</P><Q>xyz</Q></DOC>", nullptr, nullptr, 0, nullptr, 0);
  SgmlDoc* doc = engine.Context()->Handles().LookupDocHandle(static_cast<uint32_t>(handle));
  ASSERT_NE(doc, nullptr);
  ElemNode* p = doc->Root()->FirstChild();
  std::string text;
  {
    // The stream holds the document: it goes before the engine does.
    InlineDataStream input(*doc, *p);
    for (int c = input.GetByte(); !input.AtEnd(); c = input.GetByte()) text += static_cast<char>(c);
  }
  EXPECT_EQ(text, "a b");
  engine.Stop();
}

}  // namespace
}  // namespace vm
