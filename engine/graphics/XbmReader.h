// The reader of X bitmaps (XBM): a C-source text of two #define lines and a char array.
#pragma once

#include <memory>

#include "graphics/DibBlock.h"

namespace vm {

class InStream;

// A 1-bit DIB block (colour 0 white, 1 black; sides 1..1024), or none when the definitions or
// the declaration are malformed. The declaration may read "static char", "static unsigned char"
// or "char". Reading stops at the first byte not written "0x" and two hexadecimal digits; the
// rows not reached stay white.
std::unique_ptr<DibBlock> ReadXbm(InStream& input);

}  // namespace vm
