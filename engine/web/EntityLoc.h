// The locations of web anchors: a range inside a document (ElementLoc: an element by ID, a tree
// path and a word run with trims) or a region of a graphic (HotspotLoc: a rectangle, ellipse or
// polygon on the 2048 grid). Both name the external entity they lie in.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/CountedRef.h"
#include "layout/Hotspot.h"
#include "sgml/resources/ExtId.h"
#include "web/Location.h"

namespace vm {

class LayoutView;
class SgmlDoc;
class WebAnchor;

class EntityLoc {
 public:
  explicit EntityLoc(ExtId* entity);
  virtual ~EntityLoc() = default;
  EntityLoc(const EntityLoc&) = delete;
  EntityLoc& operator=(const EntityLoc&) = delete;

  ExtId* Entity() const { return entity_.Get(); }

  virtual bool IsTextLoc() const { return false; }
  // The ID the web file gives the location of anchor `number` ("ID7.TREE"); empty in the base.
  virtual std::string FormatId(long number) const {
    (void)number;
    return std::string();
  }
  // The range the location gives in the document. The base: the root element's range.
  virtual bool Resolve(SgmlDoc* document, int64_t* start, int64_t* length);
  // The region of a graphic location; none in the base.
  virtual std::optional<GraphicRegion> GetRegion() const { return std::nullopt; }
  // The outline points of a graphic location (at most Hotspot::kMaxPoints); none in the base.
  virtual std::vector<HotspotPoint> GetPoints() const { return {}; }
  // Answers 1 when a polygon was stored; the base changes nothing.
  virtual int SetShape(WebAnchor* anchor, int shape, std::span<const HotspotPoint> points) {
    (void)anchor, (void)shape, (void)points;
    return 0;
  }
  virtual void SetZoom(int32_t zoom) { (void)zoom; }
  virtual int SetRect(WebAnchor* anchor, int32_t x, int32_t y, int32_t w, int32_t h) {
    (void)anchor, (void)x, (void)y, (void)w, (void)h;
    return 0;
  }
  // The outline colour (0x00BBGGRR); none in the base.
  virtual std::optional<uint32_t> GetLine() const { return std::nullopt; }
  virtual int SetLine(WebAnchor* anchor, const std::string& name) {
    (void)anchor, (void)name;
    return 0;
  }
  // Shows the place, in the view when one is given. The base: the entity's document is found or
  // loaded and the resolved range shown (message 30 when it does not resolve).
  virtual void GoTo(WebAnchor* anchor, LayoutView* view);

 private:
  CountedRef<ExtId> entity_;
};

// A range inside a document.
class ElementLoc final : public EntityLoc {
 public:
  ElementLoc(ExtId* entity, RangeDesc desc) : EntityLoc(entity), desc_(std::move(desc)) {}

  const RangeDesc& Desc() const { return desc_; }

  bool IsTextLoc() const override { return true; }
  // "ID<n>.DATA" with a word run, else "ID<n>.TREE" with a tree path, else "ID<n>.NAME".
  std::string FormatId(long number) const override;
  // Message 31 when the element, the path or the words are not in the document.
  bool Resolve(SgmlDoc* document, int64_t* start, int64_t* length) override;

 private:
  RangeDesc desc_;
};

// A region of a graphic.
class HotspotLoc final : public EntityLoc {
 public:
  enum ShapeKind : int { kRectangle = 0, kEllipse = 1, kPolygon = 2 };

  HotspotLoc(ExtId* entity, const GraphicRegion& rect, int shape = kRectangle);

  std::string FormatId(long number) const override;
  std::optional<GraphicRegion> GetRegion() const override { return rect_; }
  int Shape() const { return shape_; }
  // The square's 4 corners, the circle's 32 points, or the polygon's (0 when it has fewer than
  // 3), stored as points or as the number text a web file gave.
  std::vector<HotspotPoint> GetPoints() const override;
  // Shape 0 or 1 drops the polygon; shape 2 with 3 to 100 points (more are cut) stores them,
  // clamped into the grid, and answers 1; anything else changes nothing.
  int SetShape(WebAnchor* anchor, int shape, std::span<const HotspotPoint> points) override;
  void SetZoom(int32_t zoom) override { rect_.zoom = zoom; }
  // Stores the rectangle kept inside the grid: x and y in 0..2047, w and h at least 1 and cut at
  // the grid's edge.
  int SetRect(WebAnchor* anchor, int32_t x, int32_t y, int32_t w, int32_t h) override;
  std::optional<uint32_t> GetLine() const override { return line_; }
  // The outline colour of a colour-table name (none for an empty name).
  int SetLine(WebAnchor* anchor, const std::string& name) override;
  // The polygon as a web file writes it: numbers alternating x and y.
  void SetPolygonText(std::string text);
  // The polygon's points when they were set, else none (the text read stands).
  const std::vector<HotspotPoint>& StoredPoints() const { return points_; }
  const std::string& PolygonText() const { return polygonText_; }
  // The colour name the outline was given; empty without one.
  const std::string& LineName() const { return lineName_; }
  // Shows the region of the graphic, in the view when one is given.
  void GoTo(WebAnchor* anchor, LayoutView* view) override;

 private:
  // Marks the anchor's web modified and redraws the hotspots made from this location.
  void Changed(WebAnchor* anchor);

  GraphicRegion rect_;
  int shape_;
  std::vector<HotspotPoint> points_;
  std::string polygonText_;
  std::optional<uint32_t> line_;
  std::string lineName_;
};

}  // namespace vm
