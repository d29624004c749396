// The fake objects of the engine's neighbours: displays, views, tree views, graphics, graphic
// views and overviews, webs, anchors, dialogs and a style sheet. Each subclasses the class the
// engine context calls and logs what it is asked in its FakeWorld; the world owns them all.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "core/CountedRef.h"
#include "layout/Graphic.h"
#include "layout/PlacedGraphic.h"
#include "layout/DisplayNode.h"
#include "layout/OutputDevice.h"
#include "sgml/resources/ExtId.h"
#include "style/StyleSheet.h"
#include "view/Dlg.h"
#include "view/DocView.h"
#include "view/GraphicView.h"
#include "view/TreeView.h"
#include "web/Web.h"
#include "layout/WebAnchor.h"

namespace vm::test {

class FakeWorld;

// The top element's extent is the display's; a display covers what its top element holds.
class FakeDisplay final : public DisplayNode {
 public:
  FakeDisplay(std::string name, SgmlDoc* doc, ElemNode* top, DisplayKind kind)
      : name(std::move(name)), kind(kind), doc(doc), top(top) {}
  DisplayKind Kind() override { return kind; }
  DisplayNode* AddRef() override {
    ++uses;
    return this;
  }
  SgmlDoc* Document() override { return doc; }
  ElemNode* Element() override { return top; }
  DisplayNode* FindCovering(int32_t start, int32_t end) override;
  vm::StyleSheet* StyleSheet() override { return sheet; }

  std::string name;
  vm::StyleSheet* sheet = nullptr;
  DisplayKind kind;
  SgmlDoc* doc;
  ElemNode* top;
  int uses = 0;
  // Listed among the formatted displays under the display root.
  bool listed = true;
};

// Shows every element of `icons` behind an icon.
class FakeStyleSheet final : public StyleSheet {
 public:
  bool GivesIcon(SgmlDoc*, ElemNode* element) override { return icons.count(element) != 0; }
  std::set<const ElemNode*> icons;
};

class FakeView final : public DocView {
 public:
  FakeView(FakeWorld& world, std::string name, FakeDisplay* display, VmWord window)
      : name(std::move(name)), window(window), display(display), world_(world) {}
  ~FakeView() override;
  VmWord Window() override { return window; }
  DisplayNode* Display() override { return shown ? shown : display; }
  bool AcceptsJumps() override { return acceptsJumps; }
  int32_t FirstVisiblePos() override { return firstVisible; }
  bool IsPosVisible(int32_t position) override {
    return position >= firstVisible && position < firstVisible + visibleLength;
  }
  void GotoPos(int32_t position) override;
  void SelectRange(int32_t from, int32_t to) override;
  void BringToFront() override;
  vm::StyleSheet* StyleSheet() override;
  VmWord HostOptions() override { return hostOptions; }
  void SetDisplayAt(DisplayNode* shown, int32_t position, bool layout) override;
  // The graphic's placement on the engine window, as a view's device would make it.
  PlacedGraphic* RendererFor(Graphic* graphic, const Format* format) override;
  void DrawBackground(int left, int top, int right, int bottom) override;
  // The document of the view's display.
  SgmlDoc* Document() override;
  // What displays ask of the views showing them, logged.
  void Relayout() override;
  void ReleaseDisplay() override;
  void RebindDisplay() override;
  // Logged as the view leaving the list.
  void DropDeletedDisplay() override;
  void RepaintRange(int32_t from, int32_t to) override;
  // Logged with the object's name.
  void PlaceLines(int code, intptr_t object) override;
  // Shows a real display instead of a fake one, registered with it as views bind displays.
  void Show(DisplayNode* display);
  // As RendererFor.
  PlacedGraphic* RendererForKey(Graphic* graphic, const void* key) override;
  // Logs the renderer's graphic; keeps it when keepsParked is set.
  bool ParkEmbedded(PlacedGraphic* renderer, const void* key) override;

  std::string name;
  VmWord window;
  FakeDisplay* display;
  // A real display the view shows instead of a fake one (set through Show).
  DisplayNode* shown = nullptr;
  // In the engine's view list.
  bool listed = true;
  bool acceptsJumps = true;
  int32_t firstVisible = 0;
  int32_t visibleLength = 100;
  VmWord hostOptions = 0;
  // Going to a position records the place left in the context's history, as views do.
  bool recordsPlaces = false;
  bool keepsParked = true;

 private:
  FakeWorld& world_;
};

class FakeTreeView final : public TreeView {
 public:
  FakeTreeView(VmWord window, VmWord partner) : TreeView(nullptr, nullptr), window(window), partner(partner) {}
  VmWord PartnerWindow() override { return partner; }
  SgmlDoc* Document() override { return doc; }
  // Leaving the window: the tree is no longer found there.
  void DetachFromWindow() override { window = 0; }

  VmWord window;
  VmWord partner;
  SgmlDoc* doc = nullptr;
};

// A graphic's placement with settable measures; drawing and releasing are logged with the
// graphic's name.
class FakePlacement final : public PlacedGraphic {
 public:
  int32_t Height() override { return height; }
  int32_t Descent() override { return descent; }
  int32_t Width() override { return width; }
  void Draw(int x, int y, bool highlighted) override;
  void Release() override;

  FakeWorld* world = nullptr;
  const void* graphic = nullptr;
  int32_t height = 0;
  int32_t descent = 0;
  int32_t width = 0;
};

class FakeGraphic final : public Graphic {
 public:
  FakeGraphic(FakeWorld& world, int32_t width, int32_t height)
      : width(width), height(height), world_(world) {
    placement.world = &world;
    placement.graphic = this;
  }
  int32_t NaturalWidth() override { return width; }
  int32_t NaturalHeight() override { return height; }
  void AddUse() override { ++uses; }
  void ReleaseUse() override { --uses; }
  PlacedGraphic* PlaceOnDevice(ViewWnd* window) override;

  int32_t width;
  int32_t height;
  int uses = 0;
  FakePlacement placement;

 private:
  FakeWorld& world_;
};

// A graphic's placement as its device lists it (the device owns it once attached). A draw by a
// line records the display rectangle, as a real placement does.
class FakeRenderer final : public DeviceRenderer, public PlacedGraphic {
 public:
  FakeRenderer(FakeWorld& world, std::string name, ExtId* entity)
      : name(std::move(name)), entity(entity), world_(world) {}
  using DeviceRenderer::Draw;
  void Draw(int x, int y, bool highlighted) override;
  bool HasDisplayRect() override { return hasRect; }
  void ClearDisplayRect() override { hasRect = false; }
  void DrawAtPlace() override;
  void Hide() override;
  void SetFlashHotspot(Hotspot* hotspot) override;
  void StopHotspotAnimation() override;
  ExtId* Entity() override { return entity; }

  std::string name;
  ExtId* entity;
  bool hasRect = false;
  Hotspot* flashing = nullptr;

 private:
  FakeWorld& world_;
};

class FakeGraphicView final : public GraphicView {
 public:
  FakeGraphicView(FakeWorld& world, std::string name, ExtId* entity, VmWord window)
      : GraphicView(nullptr, nullptr, nullptr), name(std::move(name)), window(window), entity(entity), world_(world) {}
  VmWord Window() override { return window; }
  void ZoomToHotspot(const GraphicRegion& region) override;
  void Reset(unsigned flags, int32_t zoom, int32_t x, int32_t y) override;
  void SetViewFlags(unsigned flags) override;
  void AttachOverview(GraphicOverview* overview) override;
  void Invalidate() override;

  std::string name;
  VmWord window;
  ExtId* entity;

 private:
  FakeWorld& world_;
};

class FakeOverview final : public GraphicOverview {
 public:
  explicit FakeOverview(VmWord window) : GraphicOverview(nullptr), window(window) {}
  VmWord window;
};

class FakeAnchor;

class FakeWeb final : public Web {
 public:
  FakeWeb(FakeWorld& world, std::string name) : name(std::move(name)), world_(world) {}
  std::vector<WebAnchor*> CollectLinkEnds(WebAnchor* anchor) override;
  WebAnchor* AddTextAnchor(SgmlDoc* document, int32_t start, int32_t length) override;
  WebAnchor* AddGraphicAnchor(ExtId* entity, int32_t left, int32_t top, int32_t width,
                              int32_t height, int32_t zoom) override;
  void AddLink(WebAnchor* from, WebAnchor* to, bool notify) override;
  int32_t DocWebCount() override { return docWebCount; }
  void SetDocWebCount(int32_t count) override;
  bool HostHoldsOpen() override { return hostHolds; }
  bool IsEditing() override { return editing; }
  bool IsModified() override { return modified; }
  bool Save(OutSink* stream) override;
  void EndEdit() override;
  Graphic* IconGraphic(int icon) override { return icon >= 0 && icon < 3 ? icons[icon] : nullptr; }
  std::optional<std::string> GetName() override {
    return unnamed ? std::nullopt : std::optional<std::string>(name);
  }
  // Logs, then closes the dialogs of both anchors as a web does.
  void RemoveLinks(WebAnchor* anchor, WebAnchor* other) override;

  std::string name;
  bool unnamed = false;
  // Note, bookmark and link icons.
  Graphic* icons[3] = {nullptr, nullptr, nullptr};
  FakeWorld& world() { return world_; }
  // The identifier it was loaded from; among the open webs while open.
  CountedRef<ExtId> id;
  bool open = false;
  int32_t docWebCount = -1;
  bool hostHolds = false;
  bool editing = false;
  bool modified = false;

 private:
  FakeWorld& world_;
};

class FakeAnchor final : public WebAnchor {
 public:
  FakeAnchor(std::string name, FakeWeb* web) : name(std::move(name)), web(web) {}
  FakeWeb* Web() override { return web; }
  int32_t LinkCount() override { return linkCount; }
  bool IsBookmark() override { return bookmark; }
  int32_t NoteLength() override { return noteLength; }
  void Follow(LayoutView* view) override;
  // Logs the anchor and the view, then runs the world's locate hook.
  void Locate(LayoutView* view) override;
  Graphic* IconGraphic(int icon) override { return web ? web->IconGraphic(icon) : nullptr; }
  // The dialogs' edits are logged and kept (a note refused while `refuseNotes`); Remove closes
  // the anchor's dialogs as a web does.
  std::string GetName() override { return anchorName; }
  bool SetName(const std::string& text) override;
  std::string GetNote() override { return note; }
  bool SetNote(const std::string& text) override;
  void SetBookmark(bool on) override;
  void Remove() override;
  std::optional<int16_t> RegionZoom() override { return zoom; }
  void SetRegionZoom(int16_t value) override;

  std::string name;
  std::string anchorName;
  std::string note;
  std::optional<int16_t> zoom;
  FakeWeb* web;
  std::vector<FakeAnchor*> linkEnds;
  int32_t linkCount = 0;
  bool bookmark = false;
  bool refuseNotes = false;
  int32_t noteLength = 0;
};

class FakeDialog final : public Dlg {
 public:
  FakeDialog(VmWord window, DlgTemplateIndex index) : window(window), index(index) {}
  DlgTemplateIndex TemplateIndex() override { return index; }
  int Command(int, int, int*) override { return 1; }
  VmWord Window() const override { return window; }

  VmWord window;
  DlgTemplateIndex index;
};

}  // namespace vm::test
