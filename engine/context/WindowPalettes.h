// The host's palettes of windows: the body of VmSetPalette.
#pragma once

#include "api/Vellumat.h"
#include "gdi/Gdi.h"

namespace vm {

class EngineApp;

// With a window: the palette becomes the primary source of its record (made when missing; an
// existing record keeps its view). Without one: the library-wide default, and the primary of
// every window record. A background flag of 0 uses the palette alone; any other merges it first
// with the pictures' palettes. A handle that is no palette gives an empty source.
void SetPaletteSource(EngineApp& app, VmWord window, gdi::HPALETTE palette, bool background);

}  // namespace vm
