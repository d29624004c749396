// What the graphics ask of the engine context that holds them: its graphics factory, whose
// readers the caches call, and the cache and notation table the factory serves requests from.
// Asked at each call, so the objects the context holds now are the ones used.
#pragma once

#include <vector>

#include "core/ModuleHost.h"

namespace vm {

class GraphicCache;
class GraphicFactory;
class NotationTable;
class SgmlDoc;

class GraphicHost : public ModuleHost {
 public:
  virtual ~GraphicHost() = default;

  virtual GraphicFactory& Graphics() = 0;
  // None before the context completed its set-up.
  virtual GraphicCache* Cache() { return nullptr; }
  virtual NotationTable* Notations() { return nullptr; }
  // The documents loaded now; none by default.
  virtual std::vector<SgmlDoc*> LoadedDocuments() { return {}; }
  // Starts the timer of the flashing hotspot outlines (once; it stops itself when nothing is
  // left to animate). The base has none.
  virtual void StartHotspotTimer() {}
};

}  // namespace vm
