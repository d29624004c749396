// A recording fake of the graphics' factory: acquisition, the documents' hotspots, the readers
// and the hotspot animation.
#pragma once

#include "graphics/GraphicFactory.h"

namespace vm::test {

// Declares the graphics factory that a test's world supplies, whose acquisitions, readers and
// animation report to that world and take their answers from it.
class FakeWorld;

class FakeGraphics final : public GraphicFactory {
 public:
  explicit FakeGraphics(FakeWorld& world) : world_(world) {}
  ~FakeGraphics() override;
  Graphic* AcquireInDoc(SgmlDoc* document, ExtId* entity, bool create) override;
  Graphic* AcquireForEntity(ExtId* entity, ExtId* mask) override;
  void AddDocHotspots(SgmlDoc* document) override;
  void DropDocument(SgmlDoc* document) override;
  Graphic* LoadWmfGraphic(OutputDevice*, ExtId* entity) override;
  Graphic* LoadRasterGraphic(OutputDevice*, ExtId* mask, ExtId* entity, const char* format) override;
  Graphic* LoadCgmGraphic(OutputDevice*, ExtId* entity) override;
  Graphic* LoadXpmGraphic(OutputDevice*, ExtId* mask, ExtId* entity) override;
  Graphic* LoadXbmGraphic(OutputDevice*, ExtId* mask, ExtId* entity) override;
  Graphic* XpmGraphicFromElement(SgmlDoc* document, ElemNode* element) override;
  Graphic* XbmGraphicFromElement(SgmlDoc* document, ElemNode* element) override;
  bool AnimateHotspotOutlines() override;

 private:
  // Shared end of the readers: logs the reader's name and whether the wait cursor was up, then
  // answers null.
  Graphic* Loaded(const char* reader);
  // Held by reference and used by the destructor too, so the world's part that hears of it must
  // still be alive then.
  FakeWorld& world_;
};

}  // namespace vm::test
