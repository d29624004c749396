// Cutting a bitmap down in place, for a window whose client area shrank.
#pragma once

#include "gdi/Gdi.h"

namespace vm::gdi {

// Keeps the bitmap's top-left `width` x `height` pixels, moving the rows within the same memory, so
// a window that loses room to its scroll bars touches no fresh pages. False (the bitmap unchanged)
// for an unknown or selected bitmap, or a size that is empty or larger than the bitmap's.
bool CropBitmapInPlace(HBITMAP bitmap, int width, int height);

}  // namespace vm::gdi
