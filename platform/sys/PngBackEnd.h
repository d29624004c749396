// PNG decoding, kept in a library of its own (libvmplat_sys_png.so) that the layer loads beside
// itself on first use. libpng and zlib are two of the ten libraries a short run would otherwise
// load at start; a process that never decodes a picture (a parse, a dump) starts without them.
#pragma once

#include <cstddef>
#include <memory>

#include "sys/Resource.h"

namespace vm::sys {

// Decodes a PNG held in memory; none when the bytes are not a readable PNG.
using PngDecoder = std::unique_ptr<Bitmap> (*)(const unsigned char* data, size_t size);

}  // namespace vm::sys

// The back end library's one entry point.
extern "C" vm::sys::PngDecoder VmSysPngDecoder();
