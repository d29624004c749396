// A graphic of the graphics cache: the picture read from an entity's file or an element's
// content, its natural size and descent, the uses held on it, and its placements on devices.
// The concrete kinds (DibGraphic, MetafileGraphic) make the placements.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "core/CountedRef.h"
#include "layout/Graphic.h"
#include "layout/Hotspot.h"
#include "sgml/resources/ExtId.h"

namespace vm {

class CharFormat;
class ElemNode;
class FormatKey;
class GraphicHotspots;
class OutputDevice;
class PlacedImage;
class SgmlDoc;

class CachedGraphic : public Graphic {
 public:
  static constexpr int kRasterKind = 1131;

  // One use, the requester's.
  CachedGraphic(int32_t width, int32_t height);
  ~CachedGraphic() override;

  int32_t NaturalWidth() override { return width_; }
  int32_t NaturalHeight() override { return height_; }
  void AddUse() override;
  // At 0 an orphaned graphic deletes itself; any other stays in its cache.
  void ReleaseUse() override;
  // CreatePlacement, attached to the window: the window owns the placement.
  PlacedGraphic* PlaceOnDevice(ViewWnd* window) override;
  // CreatePrintPlacement, attached to the page's device the same way.
  PlacedGraphic* PlaceOnPrinter(ViewWnd* page) override;

  // A placement for a text view in the surrounding text's format, for a screen device, or for
  // a printer (sizes converted to its resolution). The base makes none.
  virtual PlacedImage* CreatePlacementInText(OutputDevice& device, const CharFormat* format) {
    (void)format;
    return CreatePlacement(device);
  }
  virtual PlacedImage* CreatePlacement(OutputDevice& device) {
    (void)device;
    return nullptr;
  }
  virtual PlacedImage* CreatePrintPlacement(OutputDevice& device) {
    (void)device;
    return nullptr;
  }
  // 0; raster images answer kRasterKind.
  virtual int Kind() const { return 0; }

  // Where the picture came from; the graphic holds one use of each entity.
  void SetSource(SgmlDoc* document, ElemNode* element, ExtId* entity, ExtId* mask,
                 const FormatKey* format);
  // Whether the graphic serves a request: the same format, then the same or an equal entity
  // whose data attributes agree, else the same element of the same document.
  bool Matches(SgmlDoc* document, ElemNode* element, ExtId* entity, const FormatKey* format) const;

  ExtId* Entity() const { return entity_.Get(); }
  ExtId* Mask() const { return mask_.Get(); }
  ElemNode* Element() const { return element_; }
  SgmlDoc* Document() const { return document_; }
  // The document the graphic was asked for through goes, the graphic stays (an entity's).
  void ForgetDocument() { document_ = nullptr; }
  const FormatKey* Format() const { return format_; }
  int32_t Descent() const { return descent_; }
  void SetDescent(int32_t descent) { descent_ = static_cast<int16_t>(descent); }
  uint16_t UseCount() const { return useCount_; }
  bool Orphaned() const { return orphaned_; }
  void SetOrphaned() { orphaned_ = true; }

  // The hotspots, the one added last first (every walk starts there).
  const std::list<std::unique_ptr<Hotspot>>& Hotspots() const { return hotspots_; }
  void AddHotspot(std::unique_ptr<Hotspot> hotspot);
  // One hotspot for each hotspot element of the document's record of this graphic.
  void AddElementHotspots(SgmlDoc* document, const GraphicHotspots& record);
  // Deletes the hotspots that came from the document (the placements let go of them); how many.
  int RemoveHotspotsOf(const SgmlDoc* document);
  // Deletes the hotspots the test picks, likewise; how many.
  int RemoveHotspotsIf(const std::function<bool(const Hotspot&)>& picked);

  const std::vector<PlacedImage*>& Placements() const { return placements_; }
  void AddPlacement(PlacedImage* placement) { placements_.push_back(placement); }
  void RemovePlacement(PlacedImage* placement);

 protected:
  void SetNaturalSize(int32_t width, int32_t height) {
    width_ = static_cast<int16_t>(width);
    height_ = static_cast<int16_t>(height);
  }

 private:
  CountedRef<ExtId> entity_;
  CountedRef<ExtId> mask_;
  ElemNode* element_ = nullptr;
  SgmlDoc* document_ = nullptr;
  const FormatKey* format_ = nullptr;
  int16_t width_;
  int16_t height_;
  int16_t descent_ = 0;
  uint16_t useCount_ = 1;
  bool orphaned_ = false;
  std::list<std::unique_ptr<Hotspot>> hotspots_;
  std::vector<PlacedImage*> placements_;  // each owned by its device
};

// The value of an entity's data attribute (through its notation's defaults), or none; none for
// an identifier that is no external entity.
const char* EntityDataAttr(ExtId* entity, const char* name);

}  // namespace vm
