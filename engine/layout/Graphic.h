// A graphic of the graphics cache: a picture read from an entity (or an element's content),
// shared by use count, placed on the devices that show it.
//
// Declared with what layout, the views and the engine context ask of a graphic; the graphics
// code completes the class.
#pragma once

#include <cstdint>

namespace vm {

class ViewWnd;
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
  // The placement of the graphic on the device (an engine window or a printed page), or none.
  // The view that shows the placement keeps it.
  virtual PlacedGraphic* PlaceOnDevice(ViewWnd* window) = 0;
  // The same on a printer's page, sized for its resolution as the picture shows on screen.
  virtual PlacedGraphic* PlaceOnPrinter(ViewWnd* page) { return PlaceOnDevice(page); }
};

}  // namespace vm
