// Anchor locations: resolving them in a document, their graphic regions, and going to them.
#include "web/EntityLoc.h"

#include <algorithm>

#include "core/CoreContext.h"
#include "graphics/ElementHotspot.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicHost.h"
#include "layout/LayoutView.h"
#include "layout/WebAnchor.h"
#include "layout/WebFace.h"
#include "sgml/resources/MemInStream.h"
#include "web/WebHost.h"

namespace vm {
namespace {

// Turns an anchor's stored location into a place that can be shown: a position range for text, a
// region and outline for graphics. EntityLoc::GoTo loads the entity's document and calls the
// virtual Resolve, so ElementLoc only has to supply the range, while HotspotLoc replaces GoTo and
// hands its rectangle to the host. The HotspotLoc setters that take an anchor store their value
// first and then call Changed.
constexpr int kMsgBadTarget = 30;
constexpr int kMsgBadAnchorLocation = 31;
constexpr int kGrid = Hotspot::kGrid;

int32_t ClampToGrid(int32_t value, int32_t high) { return std::clamp<int32_t>(value, 0, high); }

}  // namespace

EntityLoc::EntityLoc(ExtId* entity) : entity_(CountedRef<ExtId>::Share(entity)) {}

bool EntityLoc::Resolve(SgmlDoc* document, int64_t* start, int64_t* length) {
  // No document, or one without a root, gives the empty range 0, 0 and still counts as resolved.
  const ElemNode* root = document ? document->Root() : nullptr;
  *start = root ? root->Start() : 0;
  *length = root ? root->End() - root->Start() : 0;
  return true;
}

void EntityLoc::GoTo(WebAnchor*, LayoutView* view) {
  WebHost* host = CurrentWebHost();
  CountedRef<SgmlDoc> document = host ? host->LoadDocument(Entity()) : CountedRef<SgmlDoc>();
  // Without a host or a loaded document nothing is shown, and this method raises no message of its
  // own.
  if (!document) return;
  int64_t start = 0, length = 0;
  if (!Resolve(document.Get(), &start, &length)) {
    ShowEngineMessage(kMsgBadTarget);
    return;
  }
  if (view) {
    view->ShowDocPosition(document.Get(), static_cast<int32_t>(start), static_cast<int32_t>(length));
  } else {
    host->ShowRange(nullptr, nullptr, document.Get(), static_cast<int32_t>(start),
                    static_cast<int32_t>(length), 0);
  }
}

std::string ElementLoc::FormatId(long number) const {
  // A firstToken of 0 stands for no word run. With firstToken 4 and markers also set, number 7
  // gives "ID7.DATA".
  const char* kind = desc_.firstToken != 0 ? "DATA" : !desc_.markers.empty() ? "TREE" : "NAME";
  return "ID" + std::to_string(number) + "." + kind;
}

bool ElementLoc::Resolve(SgmlDoc* document, int64_t* start, int64_t* length) {
  if (ResolveRangeDesc(document, desc_, start, length)) return true;
  ShowEngineMessage(kMsgBadAnchorLocation);
  return false;
}

HotspotLoc::HotspotLoc(ExtId* entity, const GraphicRegion& rect, int shape)
    : EntityLoc(entity), rect_(rect), shape_(shape) {}

std::string HotspotLoc::FormatId(long number) const {
  return "ID" + std::to_string(number) + ".SPOT";
}

std::vector<HotspotPoint> HotspotLoc::GetPoints() const {
  std::span<const HotspotPoint> shared;
  switch (shape_) {
    case kRectangle:
      shared = Hotspot::Square();
      return {shared.begin(), shared.end()};
    case kEllipse:
      shared = Hotspot::Circle();
      return {shared.begin(), shared.end()};
    default:
      break;
  }
  // SetShape and SetPolygonText each clear the other's form of the polygon, so at most one of
  // points_ and polygonText_ is filled.
  if (!points_.empty()) return points_;
  // The whole text is read: the point limit bounds the result, not the text's length.
  MemInStream text(polygonText_.data(), polygonText_.size());
  std::vector<HotspotPoint> points = ReadPolygonPoints(text);
  if (points.size() < 3) points.clear();
  return points;
}

int HotspotLoc::SetShape(WebAnchor* anchor, int shape, std::span<const HotspotPoint> points) {
  if (shape == kRectangle || shape == kEllipse) {
    shape_ = shape;
    points_.clear();
    polygonText_.clear();
    Changed(anchor);
    return 0;
  }
  // A refused shape returns before anything is cleared, so the old outline stays and the web is
  // not marked modified.
  if (shape != kPolygon || points.size() <= 2) return 0;
  points = points.first(std::min(points.size(), Hotspot::kMaxPoints));
  points_.clear();
  for (HotspotPoint point : points) {
    points_.push_back({static_cast<int16_t>(ClampToGrid(point.x, kGrid)),
                       static_cast<int16_t>(ClampToGrid(point.y, kGrid))});
  }
  polygonText_.clear();
  shape_ = kPolygon;
  Changed(anchor);
  return 1;
}

int HotspotLoc::SetRect(WebAnchor* anchor, int32_t x, int32_t y, int32_t w, int32_t h) {
  // x and y stay inside the grid so that at least one unit of width and height is left.
  rect_.x = ClampToGrid(x, kGrid - 1);
  rect_.y = ClampToGrid(y, kGrid - 1);
  // The width is cut from the clamped x: x 2000 with w 100 gives w 48, and x 3000 becomes 2047 and
  // leaves w 1.
  rect_.w = std::min(std::max(w, 1), kGrid - rect_.x);
  rect_.h = std::min(std::max(h, 1), kGrid - rect_.y);
  Changed(anchor);
  return 0;
}

int HotspotLoc::SetLine(WebAnchor* anchor, const std::string& name) {
  WebHost* host = CurrentWebHost();
  // The colour is looked up once, here. Without a host it is none, but the name is still kept.
  line_ = host ? host->LineColor(name) : std::nullopt;
  lineName_ = name;
  Changed(anchor);
  return 0;
}

void HotspotLoc::SetPolygonText(std::string text) {
  // The text is kept unread; GetPoints parses it on each call. No anchor is passed, so unlike
  // SetShape this marks no web as modified.
  polygonText_ = std::move(text);
  points_.clear();
  shape_ = kPolygon;
}

void HotspotLoc::GoTo(WebAnchor*, LayoutView* view) {
  if (WebHost* host = CurrentWebHost())
    host->ShowGraphicLocation(view, nullptr, nullptr, Entity(), rect_);
}

void HotspotLoc::Changed(WebAnchor* anchor) {
  // Without an anchor the caller's new value stands, but no web is marked and no hotspot is
  // refreshed.
  if (!anchor) return;
  if (WebFace* web = anchor->Web()) web->MarkModified();
  if (GraphicHost* graphics = CurrentGraphicHost())
    graphics->Graphics().RefreshLocHotspots(Entity(), anchor);
}

}  // namespace vm
