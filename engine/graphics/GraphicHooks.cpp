// Graphics hooks.
#include "graphics/GraphicHooks.h"

#include "graphics/CgmFilter.h"
#include "graphics/RasterLibrary.h"

namespace vm {

void RasterLibUnload() { ProcessRasterLibrary().Unload(); }
void CgmLibUnload() { ProcessCgmFilter().Unload(); }

}  // namespace vm
