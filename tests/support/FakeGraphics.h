// A recording fake of the graphics: acquisition, placement, the readers and the hotspot
// animation.
#pragma once

#include "graphics/GraphicServices.h"
#include "support/FakeObjects.h"

namespace vm::test {

class FakeWorld;

class FakeGraphics : public GraphicServices {
 public:
  explicit FakeGraphics(FakeWorld& world) : world_(world) {}
  Graphic* AcquireInDoc(SgmlDoc* doc, ExtId* entity, int create) override;
  int32_t NaturalWidth(Graphic* graphic) override { return FakeOf<FakeGraphic>(graphic)->width; }
  int32_t NaturalHeight(Graphic* graphic) override {
    return FakeOf<FakeGraphic>(graphic)->height;
  }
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
  void AddDocHotspots(SgmlDoc* doc) override;
  void DropDocument(SgmlDoc* doc) override;

 private:
  Graphic* Loaded(const char* reader);
  FakeWorld& world_;
};

}  // namespace vm::test
