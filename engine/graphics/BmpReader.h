// The reader of Windows BMP files with a 40-byte info header and 1, 4 or 8 bits per pixel.
#pragma once

#include <memory>

#include "graphics/DibBlock.h"

namespace vm {

class InStream;

// The picture as a DIB block, or none. The file's sizes are checked before anything is
// allocated: sides 1..32767 (a negative height is a top-down file, read with its rows flipped),
// uncompressed pixels exactly rows x row size (a shorter file is refused), run-length data (8 and
// 4 bits) decoded into plain rows, every run kept inside its row and the picture; any other
// compression is refused. The block's header then says compression 0.
std::unique_ptr<DibBlock> ReadBmp(InStream& input);

}  // namespace vm
