// Engine-wide hooks of the graphics code: the release of the outside graphics libraries at
// unload.
#pragma once

namespace vm {

// Frees the outside raster library when it was loaded.
void RasterLibUnload();
// Frees the outside CGM import library when it was loaded.
void CgmLibUnload();

}  // namespace vm
