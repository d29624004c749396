// A recording fake of the graphics: the fake graphic, acquisition, placement, the readers and
// the hotspot animation.
#include "support/FakeGraphics.h"

#include <string>

#include "core/CoreContext.h"
#include "support/FakeWorld.h"
#include "sys/Resource.h"
#include "view/WindowMap.h"
#include "wnd/Cursor.h"

namespace vm::test {

// Stands in for graphics by logging each draw, placement and load in the world and answering from
// what the test put there. Acquisition looks the entity up in graphicOf and counts a use. The
// readers share Loaded, which produces no graphic, and the animation runs the steps the test
// queued, one per call.
PlacedGraphic* FakeGraphic::PlaceOnDevice(ViewWnd* window) {
  world_.Log("place " + std::to_string(window->Window()));
  // The placement is a member of the graphic, so placing it twice gives the same object, and it
  // lives no longer than the graphic.
  return world_.canPlace ? &placement : nullptr;
}

void FakePlacement::Draw(int x, int y, bool highlighted) {
  world->Log("draw " + world->NameOf(graphic) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
             std::to_string(highlighted));
}

void FakePlacement::Release() { world->Log("release " + world->NameOf(graphic)); }

void FakeRenderer::Draw(int x, int y, bool) {
  hasRect = true;
  world_.Log("draw " + name + " " + std::to_string(x) + " " + std::to_string(y));
}

void FakeRenderer::DrawAtPlace() { world_.Log("draw-at " + name); }

void FakeRenderer::Hide() { world_.Log("hide " + name); }

// A null hotspot ends the flashing and is logged as "unflash".
void FakeRenderer::SetFlashHotspot(Hotspot* hotspot) {
  flashing = hotspot;
  world_.Log(std::string(hotspot ? "flash " : "unflash ") + name);
}

void FakeRenderer::StopHotspotAnimation() {
  flashing = nullptr;
  world_.Log("stop " + name);
}

FakeGraphics::~FakeGraphics() { world_.FactoryGone(); }

Graphic* FakeGraphics::AcquireInDoc(SgmlDoc*, ExtId* entity, bool) {
  world_.Log("acquire " + world_.NameOf(entity));
  for (auto& [id, graphic] : world_.graphicOf) {
    if (id == entity) {
      ++graphic->uses;
      return graphic;
    }
  }
  return nullptr;
}

// The mask appears in the log but plays no part in the lookup, which takes the first entry for the
// entity.
Graphic* FakeGraphics::AcquireForEntity(ExtId* entity, ExtId* mask) {
  world_.Log("acquire-icon " + world_.NameOf(entity) + " " + world_.NameOf(mask));
  for (auto& [id, graphic] : world_.graphicOf) {
    if (id == entity) {
      ++graphic->uses;
      return graphic;
    }
  }
  return nullptr;
}

void FakeGraphics::AddDocHotspots(SgmlDoc* document) {
  world_.Log("add-hotspots " + world_.NameOf(document));
}

void FakeGraphics::DropDocument(SgmlDoc* document) {
  world_.Log("drop-document " + world_.NameOf(document));
}

Graphic* FakeGraphics::Loaded(const char* reader) {
  world_.Log(reader);
  // Samples the cursor while the load is under way, one entry per reader call, so a test can tell
  // whether the wait cursor was up at that moment.
  world_.waitCursorAtLoad.push_back(wnd::GetCursor() == sys::WaitCursor());
  return nullptr;
}

Graphic* FakeGraphics::LoadWmfGraphic(OutputDevice*, ExtId*) { return Loaded("wmf"); }
Graphic* FakeGraphics::LoadRasterGraphic(OutputDevice*, ExtId*, ExtId*, const char*) {
  return Loaded("raster");
}
Graphic* FakeGraphics::LoadCgmGraphic(OutputDevice*, ExtId*) { return Loaded("cgm"); }
Graphic* FakeGraphics::LoadXpmGraphic(OutputDevice*, ExtId*, ExtId*) { return Loaded("xpm"); }
Graphic* FakeGraphics::LoadXbmGraphic(OutputDevice*, ExtId*, ExtId*) { return Loaded("xbm"); }
Graphic* FakeGraphics::XpmGraphicFromElement(SgmlDoc*, ElemNode*) {
  return Loaded("xpm-element");
}
Graphic* FakeGraphics::XbmGraphicFromElement(SgmlDoc*, ElemNode*) {
  return Loaded("xbm-element");
}

bool FakeGraphics::AnimateHotspotOutlines() {
  world_.animationContexts.push_back(CurrentContext());
  // With no step queued the call still records its context and answers true.
  if (world_.animationSteps.empty()) return true;
  // The step leaves the queue before it runs, so a step that calls back into the animation gets
  // the next one instead of itself.
  auto step = std::move(world_.animationSteps.front());
  world_.animationSteps.pop_front();
  return step();
}

}  // namespace vm::test
