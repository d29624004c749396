// A graphic placed on a device: it draws itself on a canvas and may give a bitmap of itself. The
// surface it is placed on owns it; deleting one takes it off the surface's list.
#pragma once

#include "core/OwnerList.h"
#include "gdi/Gdi.h"

namespace vm {

class OutputDevice;

class DeviceRenderer : public OwnerListItem {
 public:
  virtual void Draw(OutputDevice& device, int x, int y, int flag) { (void)device, (void)x, (void)y, (void)flag; }
  virtual void Call(OutputDevice& device, int a, int b) { (void)device, (void)a, (void)b; }
  virtual void DrawPart(OutputDevice& device, int x, int y, int width, int height) {
    (void)device, (void)x, (void)y, (void)width, (void)height;
  }
  // A bitmap of the renderer for the DC, with its size; 0 when it has none. Each one given is
  // handed back through ReleaseBitmap.
  virtual gdi::HBITMAP AcquireBitmap(gdi::HDC dc, int* width, int* height) {
    (void)dc, (void)width, (void)height;
    return 0;
  }
  virtual void ReleaseBitmap(gdi::HBITMAP bitmap) { (void)bitmap; }
  // Stops outlining a highlighted hotspot.
  virtual void StopHotspotAnimation() {}
  // Drawn on a printer at (x, y), inside the page's drawable area.
  virtual void PrintAt(OutputDevice& device, int x, int y) { (void)device, (void)x, (void)y; }
  // The renderer's own palette, or none; told when the surface's logical palette changed.
  virtual gdi::HPALETTE Palette() { return 0; }
  virtual void PaletteChanged(gdi::HPALETTE palette) { (void)palette; }
};

}  // namespace vm
