// No-op graphics hooks.
#include "graphics/GraphicHooks.h"

namespace vm {

int AnimateHotspotOutlines() { return 1; }
void RasterLibUnload() {}
void CgmLibUnload() {}

}  // namespace vm
