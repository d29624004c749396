// The graphics' factory while the graphics are not built.
#include "graphics/GraphicFactory.h"

#include <cassert>

namespace vm {

Graphic* GraphicFactory::AcquireForEntity(ExtId*, ExtId*) { return nullptr; }

namespace {

class NoGraphics final : public GraphicFactory {
 public:
  Graphic* AcquireInDoc(SgmlDoc*, ExtId*, bool) override { return Missing(); }
  void AddDocHotspots(SgmlDoc*) override {}
  void DropDocument(SgmlDoc*) override {}
  Graphic* LoadWmfGraphic(OutputDevice*, ExtId*) override { return Missing(); }
  Graphic* LoadRasterGraphic(OutputDevice*, ExtId*, ExtId*) override { return Missing(); }
  Graphic* LoadCgmGraphic(OutputDevice*, ExtId*) override { return Missing(); }
  Graphic* LoadXpmGraphic(OutputDevice*, ExtId*, ExtId*) override { return Missing(); }
  Graphic* LoadXbmGraphic(OutputDevice*, ExtId*, ExtId*) override { return Missing(); }
  Graphic* XpmGraphicFromElement(OutputDevice*, ElemNode*, ExtId*) override { return Missing(); }
  Graphic* XbmGraphicFromElement(OutputDevice*, ElemNode*, ExtId*) override { return Missing(); }
  bool AnimateHotspotOutlines() override { return true; }

 private:
  static Graphic* Missing() {
    assert(!"no graphics are built: a graphic was asked for");
    return nullptr;
  }
};

}  // namespace

std::unique_ptr<GraphicFactory> NewGraphicFactory() { return std::make_unique<NoGraphics>(); }

}  // namespace vm
