// Bitmaps, cursors, and PNG decoding through the back end loaded on first use.
#include "sys/Resource.h"

#include <string>
#include <utility>

#include "sys/Library.h"
#include "sys/Module.h"
#include "sys/PngBackEnd.h"

namespace vm::sys {

namespace {

constexpr const char* kPngBackEndFile = "libvmplat_sys_png.so";

// The decoder of the back end beside this layer's file (so a host that loads the layer by full
// path finds it without a library search path); none when it cannot be loaded, and then no
// picture decodes.
PngDecoder LoadPngDecoder() {
  // Never closed: decoding may be asked for until the process ends.
  auto entry = reinterpret_cast<PngDecoder (*)()>(LoadBackEndEntry(
      reinterpret_cast<const void*>(&LoadPngDecoder), kPngBackEndFile, "VmSysPngDecoder", "vmplat_sys"));
  return entry ? entry() : nullptr;
}

}  // namespace

Bitmap::Bitmap(int width, int height, std::vector<uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {}

const Cursor* ArrowCursor() {
  static const Cursor arrow(Cursor::Shape::kArrow);
  return &arrow;
}

const Cursor* WaitCursor() {
  static const Cursor wait(Cursor::Shape::kWait);
  return &wait;
}

std::unique_ptr<Bitmap> DecodePng(const unsigned char* data, size_t size) {
  static const PngDecoder decoder = LoadPngDecoder();
  return decoder ? decoder(data, size) : nullptr;
}

}  // namespace vm::sys
