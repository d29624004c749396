// What the graphics caches ask of the engine context that holds them: its graphics factory,
// whose readers they call. Asked at each call, so the factory the context holds now is the one
// used.
#pragma once

namespace vm {

class GraphicFactory;

class GraphicHost {
 public:
  GraphicHost() = default;
  GraphicHost(const GraphicHost&) = delete;
  GraphicHost& operator=(const GraphicHost&) = delete;
  virtual ~GraphicHost() = default;

  virtual GraphicFactory& Graphics() = 0;
};

}  // namespace vm
