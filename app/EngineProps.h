// A style property array the viewer lends the engine (3 groups of 33 texts): cleared when made,
// its texts given back to the engine when it goes.
#pragma once

#include <array>

#include "EngineStubs.h"

namespace trevik {

class EngineProps {
 public:
  EngineProps() { CallVmClearProps(entries_.data()); }
  ~EngineProps() { CallVmFreeProps(entries_.data()); }
  EngineProps(const EngineProps&) = delete;
  EngineProps& operator=(const EngineProps&) = delete;
  char** Array() { return entries_.data(); }

 private:
  std::array<char*, 3 * 33> entries_{};
};

}  // namespace trevik
