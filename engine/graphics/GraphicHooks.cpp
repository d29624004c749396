// Graphics hooks.
#include "graphics/GraphicHooks.h"

#include "graphics/GraphicServices.h"

namespace vm {

int AnimateHotspotOutlines() { return GraphicServices::Get().AnimateHotspotOutlines(); }
void RasterLibUnload() {}
void CgmLibUnload() {}

}  // namespace vm
