// A recording fake of the graphics: acquisition, placement, the readers and the hotspot
// animation.
#include "support/FakeGraphics.h"

#include <string>

#include "core/CoreContext.h"
#include "support/FakeWorld.h"
#include "sys/Resource.h"
#include "view/WindowMap.h"
#include "wnd/Cursor.h"

namespace vm::test {

namespace {

std::string Num(int64_t value) { return std::to_string(value); }

}  // namespace

Graphic* FakeGraphics::AcquireInDoc(SgmlDoc*, ExtId* entity, int) {
  world_.Log("acquire " + world_.NameOf(entity));
  for (auto& [id, graphic] : world_.graphicOf) {
    if (id->Handle() == entity) {
      ++graphic->uses;
      return graphic->Handle();
    }
  }
  return nullptr;
}

void FakeGraphics::AddDocHotspots(SgmlDoc* doc) {
  world_.Log("add-hotspots " + world_.NameOf(doc));
}

void FakeGraphics::DropDocument(SgmlDoc* doc) { world_.Log("drop-document " + world_.NameOf(doc)); }

PlacedGraphic* FakeGraphics::PlaceOnDevice(Graphic* graphic, HostWnd* window) {
  world_.Log("place " + Num(window->Window()));
  return world_.canPlace ? reinterpret_cast<PlacedGraphic*>(graphic) : nullptr;
}

Graphic* FakeGraphics::Loaded(const char* reader) {
  world_.Log(reader);
  world_.waitCursorAtLoad.push_back(wnd::GetCursor() == sys::WaitCursor());
  return nullptr;
}

Graphic* FakeGraphics::LoadWmfGraphic(OutputDevice*, ExtId*) { return Loaded("wmf"); }
Graphic* FakeGraphics::LoadRasterGraphic(OutputDevice*, ExtId*, ExtId*) {
  return Loaded("raster");
}
Graphic* FakeGraphics::LoadCgmGraphic(OutputDevice*, ExtId*) { return Loaded("cgm"); }
Graphic* FakeGraphics::LoadXpmGraphic(OutputDevice*, ExtId*, ExtId*) { return Loaded("xpm"); }
Graphic* FakeGraphics::LoadXbmGraphic(OutputDevice*, ExtId*, ExtId*) { return Loaded("xbm"); }
Graphic* FakeGraphics::XpmGraphicFromElement(OutputDevice*, ElemNode*, ExtId*) {
  return Loaded("xpm-element");
}
Graphic* FakeGraphics::XbmGraphicFromElement(OutputDevice*, ElemNode*, ExtId*) {
  return Loaded("xbm-element");
}

int FakeGraphics::AnimateHotspotOutlines() {
  world_.animationContexts.push_back(CurrentContext());
  if (world_.animationSteps.empty()) return 1;
  auto step = std::move(world_.animationSteps.front());
  world_.animationSteps.pop_front();
  return step();
}

}  // namespace vm::test
