// What the graphics ask of the engine context that holds them: its graphics factory, whose
// readers the caches call, and the cache and notation table the factory serves requests from.
// Asked at each call, so the objects the context holds now are the ones used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "core/ModuleHost.h"

namespace vm {

class GraphicCache;
class ElemNode;
class ExtId;
class GraphicFactory;
class NotationTable;
class SgmlDoc;
class WebAnchor;
class WebFace;

class GraphicHost : public ModuleHost {
 public:
  virtual ~GraphicHost() = default;

  virtual GraphicFactory& Graphics() = 0;
  // None before the context completed its set-up.
  virtual GraphicCache* Cache() { return nullptr; }
  virtual NotationTable* Notations() { return nullptr; }
  // The documents loaded now; none by default.
  virtual std::vector<SgmlDoc*> LoadedDocuments() { return {}; }
  // The webs open now, whose anchors on a picture's regions are its hotspots; none by default.
  virtual std::vector<WebFace*> OpenWebs() { return {}; }
  // Starts the timer of the flashing hotspot outlines (once; it stops itself when nothing is
  // left to animate). The base has none.
  virtual void StartHotspotTimer() {}
  // The anchor (none: every anchor of the web) is going: views that highlight a copy of one of
  // its hotspots drop the highlight.
  virtual void DropWebHighlights(WebFace* web, WebAnchor* anchor) { (void)web, (void)anchor; }
  // Starts the 50 ms timer of animated raster pictures unless it runs (it stops itself when no
  // picture is left to animate). The base has none.
  virtual void StartRasterTimer() {}
  // A local file holding the entity's data, for readers that need a file; the base answers
  // the entity's own path when it names a regular file.
  virtual bool ResolveEntityFile(ExtId* entity, std::string& path);
  // For the CGM filter's options: the folder of the SETUP file, else the engine's home; the
  // engine's temporary folder. Empty by default.
  virtual std::string FilterConfigFolder() { return {}; }
  virtual std::string TempFolder() { return {}; }

  // Host-drawn pictures. An event through the host's event procedure (the base raises none and
  // answers 0); handles lent to the host for one call, given back through ReturnHandle (the base
  // lends none: 0).
  virtual VmWord RaiseHostEvent(VmWord object, VmWord event, VmWord a, VmWord b) {
    (void)object, (void)event, (void)a, (void)b;
    return 0;
  }
  virtual uint32_t LendTag(SgmlDoc* document, ElemNode* element) {
    (void)document, (void)element;
    return 0;
  }
  virtual uint32_t LendEntity(ExtId* entity) {
    (void)entity;
    return 0;
  }
  virtual void ReturnHandle(uint32_t handle) { (void)handle; }
};

// The current context's graphics host, or none.
GraphicHost* CurrentGraphicHost();
// The entity's own path when it names a regular file.
bool EntityOwnFile(ExtId* entity, std::string& path);

}  // namespace vm
