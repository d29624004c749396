// What the engine context asks of the graphics: the cache's acquisition of an entity's graphic,
// a graphic's size and uses, placing it on an engine window, the built-in format readers and the
// hotspot-outline animation.
//
// The graphics objects are opaque here. The base answers "nothing there" everywhere; the graphics
// code installs the real implementation, tests install recording fakes.
#pragma once

#include <cstdint>

#include "core/ServiceSlot.h"

namespace vm {

class ElemNode;
class ExtId;
class Graphic;
class HostWnd;
class OutputDevice;
class PlacedGraphic;
class SgmlDoc;

class GraphicServices : public ServiceSlot<GraphicServices> {
 public:
  GraphicServices() = default;
  GraphicServices(const GraphicServices&) = delete;
  GraphicServices& operator=(const GraphicServices&) = delete;
  virtual ~GraphicServices() = default;

  // The graphic of an entity of the document, loaded when missing, with one more use; none when
  // it cannot be had.
  virtual Graphic* AcquireInDoc(SgmlDoc*, ExtId*, int /*create*/) { return nullptr; }
  // Natural size in pixels.
  virtual int32_t NaturalWidth(Graphic*) { return 0; }
  virtual int32_t NaturalHeight(Graphic*) { return 0; }
  virtual void ReleaseUse(Graphic*) {}
  // The placement of the graphic on the engine window's device, or none.
  virtual PlacedGraphic* PlaceOnDevice(Graphic*, HostWnd*) { return nullptr; }

  // The built-in readers; each answers a new graphic or none.
  virtual Graphic* LoadWmfGraphic(OutputDevice*, ExtId*) { return nullptr; }
  virtual Graphic* LoadRasterGraphic(OutputDevice*, ExtId* /*mask*/, ExtId*) { return nullptr; }
  virtual Graphic* LoadCgmGraphic(OutputDevice*, ExtId*) { return nullptr; }
  virtual Graphic* LoadXpmGraphic(OutputDevice*, ExtId* /*mask*/, ExtId*) { return nullptr; }
  virtual Graphic* LoadXbmGraphic(OutputDevice*, ExtId* /*mask*/, ExtId*) { return nullptr; }
  virtual Graphic* XpmGraphicFromElement(OutputDevice*, ElemNode*, ExtId*) { return nullptr; }
  virtual Graphic* XbmGraphicFromElement(OutputDevice*, ElemNode*, ExtId*) { return nullptr; }

  // A loaded document's hotspot records join the cache's graphics.
  virtual void AddDocHotspots(SgmlDoc*) {}
  // A document is going: the cache forgets what it knew of it.
  virtual void DropDocument(SgmlDoc*) {}

  // One step of the flashing hotspot outlines; non-zero when nothing is left to animate.
  virtual int AnimateHotspotOutlines() { return 1; }
};

}  // namespace vm
