// Graphics hooks.
#include "graphics/GraphicHooks.h"

#include "graphics/CgmFilter.h"
#include "graphics/RasterLibrary.h"

namespace vm {

// Passes each unload hook on to the module that holds the library.
void RasterLibUnload() { UnloadProcessRasterLibrary(); }
void CgmLibUnload() { UnloadProcessCgmFilter(); }

}  // namespace vm
