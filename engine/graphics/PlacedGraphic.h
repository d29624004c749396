// The renderer of a graphic on one output device. The engine context only hands placements from
// a graphic to the view that shows them; the graphics code completes the class.
#pragma once

namespace vm {

class PlacedGraphic {
 public:
  virtual ~PlacedGraphic() = default;
};

}  // namespace vm
