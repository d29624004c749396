// What the graphics caches ask of the engine context that holds them: its graphics factory,
// whose readers they call. Asked at each call, so the factory the context holds now is the one
// used.
#pragma once

#include "core/ModuleHost.h"

namespace vm {

class GraphicFactory;

class GraphicHost : public ModuleHost {
 public:
  virtual ~GraphicHost() = default;

  virtual GraphicFactory& Graphics() = 0;
};

}  // namespace vm
