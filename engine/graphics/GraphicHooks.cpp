// Graphics hooks.
#include "graphics/GraphicHooks.h"

namespace vm {

void RasterLibUnload() {}
void CgmLibUnload() {}

}  // namespace vm
