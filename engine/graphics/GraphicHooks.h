// Engine-wide hooks of the graphics code: the hotspot outline animation step and the release of
// the outside graphics libraries at unload. No-ops until the graphics code exists.
#pragma once

namespace vm {

// One step of the flashing hotspot outlines; non-zero when nothing is left to animate.
int AnimateHotspotOutlines();
// Frees the outside raster library when it was loaded.
void RasterLibUnload();
// Frees the outside CGM import library when it was loaded.
void CgmLibUnload();

}  // namespace vm
