// A graphic of the graphics cache: a picture read from an entity (or an element's content),
// shared by use count, placed on the devices that show it.
//
// Declared with what layout, the views and the engine context ask of a graphic; the graphics
// code completes the class.
#pragma once

#include <cstdint>

namespace vm {

class HostWnd;
class PlacedGraphic;

class Graphic {
 public:
  virtual ~Graphic() = default;

  // The natural size in pixels.
  virtual int32_t NaturalWidth() = 0;
  virtual int32_t NaturalHeight() = 0;
  // One use more, for a holder that keeps the graphic beside the one that acquired it.
  virtual void AddUse() = 0;
  // One use less; an orphaned graphic goes at its last use.
  virtual void ReleaseUse() = 0;
  // The placement of the graphic on the engine window's device, or none. The view that shows
  // the placement keeps it.
  virtual PlacedGraphic* PlaceOnDevice(HostWnd* window) = 0;
};

}  // namespace vm
