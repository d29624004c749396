// Recording fakes of the engine's neighbours (documents, styles, displays, views, graphics,
// webs), installed together by FakeWorld for one test and removed when it goes.
//
// The engine sees only opaque pointers (SgmlDoc*, DocView*, ...); each fake object converts to
// its opaque pointer with Handle() and back with FakeOf. Every operation the engine calls is
// logged as one line of text in FakeWorld::log, in call order.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "core/ChoiceList.h"
#include "graphics/GraphicServices.h"
#include "layout/DisplayServices.h"
#include "sgml/DocumentServices.h"
#include "style/StyleServices.h"
#include "view/ViewServices.h"
#include "web/WebServices.h"

namespace vm::test {

// Turns a handle back into its fake by reinterpreting the address, with no check of any kind. The
// caller must name the fake type whose Handle() produced the pointer, since the compiler accepts a
// wrong one and the fields would then be read from an unrelated object. A null handle comes back
// as null.
template <typename Fake, typename Opaque>
Fake* FakeOf(Opaque* opaque) {
  return reinterpret_cast<Fake*>(opaque);
}

// Base that ties a fake to one opaque engine type, so that passing, say, a view's handle where a
// document is expected fails to compile. It holds no data, and the round trip relies on it sitting
// at the very start of the fake: FakeOf casts the address straight to the derived type without
// adjusting it.
template <typename Opaque>
struct FakeObject {
  Opaque* Handle() { return reinterpret_cast<Opaque*>(this); }
};

// An entity identity with a plain use count. AddIdUse raises the count and ReleaseId lowers it;
// reaching zero frees nothing, and one release too many shows up as -1 instead of a crash.
struct FakeId : FakeObject<ExtId> {
  std::string name;
  int uses = 0;
};

// One element of a document, placed by its start and end positions. The parent pointer does not
// own anything, and `icon` is the whole answer of FakeStyles::GivesIcon for this element.
struct FakeElem : FakeObject<ElemNode> {
  std::string name;
  int32_t start = 0;
  int32_t end = 0;
  FakeElem* parent = nullptr;
  bool icon = false;
};

struct FakeDoc : FakeObject<SgmlDoc> {
  std::string name;
  FakeId* id = nullptr;
  FakeElem* root = nullptr;
  // Borrowed pointers: the elements themselves are owned by FakeWorld::elems.
  std::vector<FakeElem*> elements;
  int uses = 0;
};

struct FakeDisplay : FakeObject<DisplayNode> {
  std::string name;
  int kind = kDisplayDocument;
  FakeDoc* doc = nullptr;
  FakeElem* top = nullptr;
  // Raised by AddUse. DisplayServices as faked here has no matching release, so the engine can
  // only make this number grow.
  int uses = 0;
  // Listed among the formatted displays under the display root.
  bool listed = true;
};

struct FakeView : FakeObject<DocView> {
  std::string name;
  VmWord window = 0;
  FakeDisplay* display = nullptr;
  bool acceptsJumps = true;
  // Returned as it stands by FirstVisiblePos, so a test scrolls the view by setting it.
  int32_t firstVisible = 0;
  int32_t visibleLength = 100;
  VmWord hostOptions = 0;
  // Going to a position records the place left in the context's history, as views do.
  bool recordsPlaces = false;
};

// A graphic known by its natural size alone. It carries no name or entity; the entity it belongs
// to is paired with it in FakeWorld::graphicOf.
struct FakeGraphic : FakeObject<Graphic> {
  int32_t width = 0;
  int32_t height = 0;
  int uses = 0;
};

struct FakeGraphicView : FakeObject<GraphicView> {
  std::string name;
  VmWord window = 0;
  FakeId* entity = nullptr;
};

struct FakeWeb : FakeObject<Web> {
  std::string name;
};

struct FakeAnchor : FakeObject<WebAnchor> {
  std::string name;
  FakeWeb* web = nullptr;
  // Borrowed pointers to other anchors, which FakeWorld::anchors owns. Anchors may therefore point
  // at each other without an ownership cycle.
  std::vector<FakeAnchor*> linkEnds;
};

struct FakeDialog : FakeObject<DialogController> {
  VmWord window = 0;
  int kind = 0;
};

// The services below need only a reference to the world, so this declaration is enough for them. A
// method body that reaches into the world's members has to be defined after the full class.
class FakeWorld;

// Document queries answered from the fakes' fields. The bodies written inline here touch only the
// fake they are given and add no line to the log, so a test checks uses through the counters and
// not through FakeWorld::log.
class FakeDocuments : public DocumentServices {
 public:
  explicit FakeDocuments(FakeWorld& world) : world_(world) {}
  ExtId* DocumentId(SgmlDoc* doc) override;
  ElemNode* RootElement(SgmlDoc* doc) override;
  ElemNode* ElemSpanning(SgmlDoc* doc, int32_t start, int32_t end) override;
  int32_t ElemStart(ElemNode* elem) override { return FakeOf<FakeElem>(elem)->start; }
  int32_t ElemEnd(ElemNode* elem) override { return FakeOf<FakeElem>(elem)->end; }
  ElemNode* ElemParent(ElemNode* elem) override;
  // The count is a balance, not a lifetime: two calls here and one ReleaseDoc leave 1 more than
  // before, and the document stays alive whatever the value. A test can compare it before and
  // after an operation to find a use that was not given back.
  void AddDocUse(SgmlDoc* doc) override { ++FakeOf<FakeDoc>(doc)->uses; }
  void ReleaseDoc(SgmlDoc* doc) override { --FakeOf<FakeDoc>(doc)->uses; }
  void AddIdUse(ExtId* id) override { ++FakeOf<FakeId>(id)->uses; }
  void ReleaseId(ExtId* id) override { --FakeOf<FakeId>(id)->uses; }
  bool SameId(ExtId* a, ExtId* b) override;
  SgmlDoc* LoadDocument(ExtId* id) override;

 private:
  FakeWorld& world_;
};

class FakeStyles : public StyleServices {
 public:
  // The style sheet argument is ignored and the element alone decides. That is why
  // FakeViews::ViewStyleSheet can answer null without affecting icon tests.
  bool GivesIcon(StyleSheet*, ElemNode* elem) override { return FakeOf<FakeElem>(elem)->icon; }
};

class FakeDisplays : public DisplayServices {
 public:
  explicit FakeDisplays(FakeWorld& world) : world_(world) {}
  std::vector<DisplayNode*> Displays() override;
  int Kind(DisplayNode* node) override { return FakeOf<FakeDisplay>(node)->kind; }
  SgmlDoc* Document(DisplayNode* node) override;
  ElemNode* TopElement(DisplayNode* node) override;
  DisplayNode* FindCovering(DisplayNode* node, int32_t start, int32_t end) override;
  DisplayNode* FindNodeForDocRange(SgmlDoc* doc, int32_t start, int32_t end) override;
  void AddUse(DisplayNode* node) override { ++FakeOf<FakeDisplay>(node)->uses; }

 private:
  FakeWorld& world_;
};

// View operations over FakeView objects. The inline getters read one field each and log nothing,
// so the number of times the engine asks for a window or a position does not disturb an expected
// log.
class FakeViews : public ViewServices {
 public:
  explicit FakeViews(FakeWorld& world) : world_(world) {}
  std::vector<DocView*> DocViews() override;
  VmWord ViewWindow(DocView* view) override { return FakeOf<FakeView>(view)->window; }
  DisplayNode* ViewDisplay(DocView* view) override;
  // Clearing the field on a view lets a test present it as one that refuses jumps, without
  // changing its display or window.
  bool AcceptsJumps(DocView* view) override { return FakeOf<FakeView>(view)->acceptsJumps; }
  int32_t FirstVisiblePos(DocView* view) override { return FakeOf<FakeView>(view)->firstVisible; }
  bool IsPosVisible(DocView* view, int32_t position) override;
  void GotoPos(DocView* view, int32_t position) override;
  void SelectRange(DocView* view, int32_t from, int32_t to) override;
  void BringToFront(DocView* view) override;
  StyleSheet* ViewStyleSheet(DocView*) override { return nullptr; }
  VmWord HostOptions(DocView* view) override { return FakeOf<FakeView>(view)->hostOptions; }
  DocView* FindDocViewOfDisplay(DisplayNode* display, int32_t position) override;
  DocView* FindDocView(VmWord window) override;
  TreeView* FindTreeView(VmWord window) override;
  VmWord TreePartnerWindow(TreeView* tree) override;
  DocView* NewHostDocView(VmWord window, VmWord options) override;
  void SetDisplayAt(DocView* view, DisplayNode* display, int32_t position, int layout) override;
  DocView* OpenDocViewInWindow(VmWord window, SgmlDoc* doc, VmWord styleSheet, VmWord navigator,
                               VmWord partner, ElemNode* elem, int32_t position,
                               VmWord options) override;
  GraphicView* FindGraphicViewOfEntity(ExtId* entity) override;
  VmWord GraphicViewWindow(GraphicView* view) override;
  void ZoomToHotspot(GraphicView* view, const GraphicRegion& region) override;
  GraphicView* NewHostGraphicView(PlacedGraphic* placement, ExtId* entity,
                                  VmWord hostFlags) override;
  GraphicOverview* NewHostGraphicOverview(HostWnd* window) override;
  unsigned MapGraphicViewFlags(VmWord hostFlags) override;
  void ResetGraphicView(GraphicView* view, unsigned flags, int32_t zoom, int32_t x,
                        int32_t y) override;
  void SetViewFlags(GraphicView* view, unsigned flags) override;
  void AttachOverview(GraphicView* view, GraphicOverview* overview) override;
  void Invalidate(GraphicView* view) override;
  int HandleMessage(HostWnd* window, unsigned message, VmWord wordParam, VmWord longParam,
                    VmWord* result) override;
  void RepaintWithPalette(HostWnd* window, int flag) override;
  int ShowNoteDlgForAnchor(VmWord owner, WebAnchor* anchor, int flag) override;
  int ShowLinkDlgForAnchor(VmWord owner, WebAnchor* anchor) override;
  int RunListDlg(VmWord owner, ChoiceList* choices) override;
  void CloseDlgs(const void* anchorOrWeb) override;
  void RefreshDlgsOfWeb(Web* web) override;
  VmWord DialogWindow(DialogController* dialog) override;
  int DialogKind(DialogController* dialog) override;

 private:
  FakeWorld& world_;
};

class FakeGraphics : public GraphicServices {
 public:
  explicit FakeGraphics(FakeWorld& world) : world_(world) {}
  Graphic* AcquireInDoc(SgmlDoc* doc, ExtId* entity, int create) override;
  int32_t NaturalWidth(Graphic* graphic) override { return FakeOf<FakeGraphic>(graphic)->width; }
  int32_t NaturalHeight(Graphic* graphic) override {
    return FakeOf<FakeGraphic>(graphic)->height;
  }
  // Lowers the count only. The graphic stays owned by FakeWorld::graphics, so its size and count
  // can still be read after the last release.
  void ReleaseUse(Graphic* graphic) override { --FakeOf<FakeGraphic>(graphic)->uses; }
  PlacedGraphic* PlaceOnDevice(Graphic* graphic, HostWnd* window) override;
  Graphic* LoadWmfGraphic(OutputDevice*, ExtId* entity) override;
  Graphic* LoadRasterGraphic(OutputDevice*, ExtId* mask, ExtId* entity) override;
  Graphic* LoadCgmGraphic(OutputDevice*, ExtId* entity) override;
  Graphic* LoadXpmGraphic(OutputDevice*, ExtId* mask, ExtId* entity) override;
  Graphic* LoadXbmGraphic(OutputDevice*, ExtId* mask, ExtId* entity) override;
  Graphic* XpmGraphicFromElement(OutputDevice*, ElemNode* elem, ExtId* entity) override;
  Graphic* XbmGraphicFromElement(OutputDevice*, ElemNode* elem, ExtId* entity) override;
  int AnimateHotspotOutlines() override;

 private:
  Graphic* Loaded(const char* reader);
  FakeWorld& world_;
};

class FakeWebs : public WebServices {
 public:
  explicit FakeWebs(FakeWorld& world) : world_(world) {}
  Web* AnchorWeb(WebAnchor* anchor) override;
  std::vector<WebAnchor*> CollectLinkEnds(Web* web, WebAnchor* anchor) override;
  void LocateAnchor(WebAnchor* anchor, DocView* view) override;
  WebAnchor* AddTextAnchor(Web* web, SgmlDoc* doc, int32_t start, int32_t length) override;
  WebAnchor* AddGraphicAnchor(Web* web, ExtId* entity, int32_t left, int32_t top, int32_t width,
                              int32_t height, int32_t zoom) override;
  void AddLink(Web* web, WebAnchor* a, WebAnchor* b, int notify) override;

 private:
  FakeWorld& world_;
};

// Owns every fake of one test and the services that answer from them. The fakes sit behind
// unique_ptr, so adding more of them may move the vectors' storage but not the objects, and raw
// pointers and handles taken earlier stay valid. All of them end with the world, so a test must
// not keep one longer.
class FakeWorld {
 public:
  FakeWorld();
  ~FakeWorld();
  // A copied world could not work: the fakes are held by unique_ptr, and each service that holds a
  // world would still refer to the original. Declaring these also leaves the class without a move.
  FakeWorld(const FakeWorld&) = delete;
  FakeWorld& operator=(const FakeWorld&) = delete;

  FakeId* NewId(const std::string& name);
  // A document with its root element covering [0, rootEnd).
  FakeDoc* NewDoc(const std::string& name, int32_t rootEnd = 1000);
  FakeElem* NewElem(FakeDoc* doc, const std::string& name, int32_t start, int32_t end,
                    FakeElem* parent);
  FakeDisplay* NewDisplay(const std::string& name, FakeDoc* doc, FakeElem* top,
                          int kind = kDisplayDocument);
  FakeView* NewView(const std::string& name, FakeDisplay* display, VmWord window = 0);
  FakeGraphic* NewGraphic(FakeId* entity, int32_t width, int32_t height);
  FakeGraphicView* NewGraphicView(const std::string& name, FakeId* entity, VmWord window);
  FakeWeb* NewWeb(const std::string& name);
  FakeAnchor* NewAnchor(const std::string& name, FakeWeb* web);
  FakeDialog* NewDialog(VmWord window, int kind);

  // A name for any fake the engine hands back: its own name, or "?" for none.
  std::string NameOf(const void* opaque) const;
  // Takes the line by value so that a freshly built string is moved into the log. Lines are
  // appended, which makes their order the order of the calls.
  void Log(std::string line) { log.push_back(std::move(line)); }
  std::string LogText() const;

  std::vector<std::string> log;
  std::vector<std::unique_ptr<FakeId>> ids;
  std::vector<std::unique_ptr<FakeDoc>> docs;
  std::vector<std::unique_ptr<FakeElem>> elems;
  std::vector<std::unique_ptr<FakeDisplay>> displays;
  std::vector<std::unique_ptr<FakeView>> views;
  std::vector<std::unique_ptr<FakeGraphic>> graphics;
  // Ties an entity to its graphic by pointer. Neither side is owned here; `ids` and `graphics`
  // hold the objects.
  std::vector<std::pair<FakeId*, FakeGraphic*>> graphicOf;
  std::vector<std::unique_ptr<FakeGraphicView>> graphicViews;
  std::vector<std::unique_ptr<FakeWeb>> webs;
  std::vector<std::unique_ptr<FakeAnchor>> anchors;
  std::vector<std::unique_ptr<FakeDialog>> dialogs;
  // Tree view windows and their partner windows.
  std::vector<std::pair<VmWord, VmWord>> treeViews;
  // Lists handed to the list dialog.
  std::vector<std::unique_ptr<ChoiceList>> listDialogs;
  // Whether PlaceOnDevice succeeds.
  bool canPlace = true;
  // The engine window's answer to a message (0: handled, result set to 7).
  std::function<int(unsigned message)> windowHandler = [](unsigned) { return 1; };
  // Answers of AnimateHotspotOutlines in turn (1 when exhausted), and what each call saw.
  std::deque<std::function<int()>> animationSteps;
  // Grows alongside the use of animationSteps. The pointers are kept for comparing identity, and
  // their untyped form gives no way to reach the objects safely.
  std::vector<const void*> animationContexts;
  // Whether the wait cursor was showing at each load.
  std::vector<bool> waitCursorAtLoad;

  // The services receive *this while the world is still being built, which is sound because their
  // constructors only store the reference. Being declared after the data, they are constructed
  // after it and destroyed before it. FakeStyles takes no world, since it answers from the element
  // alone.
  FakeDocuments documents{*this};
  FakeStyles styles;
  FakeDisplays displayTree{*this};
  FakeViews viewLayer{*this};
  FakeGraphics graphicLayer{*this};
  FakeWebs webLayer{*this};
};

}  // namespace vm::test
