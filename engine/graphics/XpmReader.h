// The reader of X pixmaps (XPM): a C-source text of quoted strings, one character per pixel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "graphics/DibBlock.h"
#include "layout/Palette.h"

namespace vm {

class InStream;

// The colour of a value such as "#FF0000" or "red" (the engine context's colour table).
using XpmColorResolver = std::function<PaletteRgb(const std::string& value)>;

// A 4- or 8-bit DIB block, or none when the structure before the pixels is malformed: sides
// 1..1024, 1..256 colours, one character per pixel, key values of at most 120 characters, and
// at most 256 entries with the added white and black. With `transparency` given, colours "none"
// become transparent: the picture shows white there, a mask follows the pixels (bit 1 opaque)
// and *transparency tells whether there was any. Rows not reached keep colour 0 and mask 0.
std::unique_ptr<DibBlock> ReadXpm(InStream& input, const XpmColorResolver& resolve,
                                  bool* transparency);

}  // namespace vm
