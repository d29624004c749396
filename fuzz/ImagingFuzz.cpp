// Fuzz target of the imaging library's decoders: the input is a file handed to the sniffing entry
// point for its first three pages, with the memory limit low. Each refusal must be a clean -1; a
// picture read must hold the rows its header claims (walked whole under the sanitizers) and draw
// through crops reaching past its edges.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "FuzzTargets.h"
#include "InputFile.h"
#include "gdi/Gdi.h"
#include "imaging/ImagingApi.h"

namespace vm::fuzz {

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void Walk(int32_t image, gdi::HDC dc) {
  int32_t width = 0, height = 0, bits = 0;
  const auto* dib = static_cast<const uint8_t*>(IMG_bitmap_info(image, &width, &height, &bits));
  Check(dib != nullptr);
  Check(width >= 1 && width <= 32767 && height >= 1 && height <= 32767);
  Check(bits == 1 || bits == 4 || bits == 8 || bits == 24);
  const uint32_t colors = dib[32] | dib[33] << 8;
  const size_t rowBytes = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const uint8_t* rows = dib + 40 + 4 * colors;
  unsigned sum = 0;
  for (size_t i = 0; i < rowBytes * static_cast<size_t>(height); ++i) sum += rows[i];
  (void)sum;
  IMG_set_croprect(image, -2, -2, width + 4, height + 4);
  for (int32_t rop : {kImgSrcPaint, kImgSrcAnd, kImgSrcCopy}) {
    IMGLOW_set_rop(image, rop);
    IMG_display_bitmap(image, dc, 0, 0, 16, 16);
  }
}

}  // namespace

int FuzzImaging(const uint8_t* data, size_t size) {
  static const bool limited = (IMGX_set_memory_limit(64u << 20), true);
  (void)limited;
  static const gdi::HDC dc = [] {
    const gdi::HDC memory = gdi::CreateCompatibleDC(0);
    gdi::SelectObject(memory, gdi::CreateCompatibleBitmap(memory, 16, 16));
    return memory;
  }();
  const int fd = InputAsFile("imaging", data, size);
  if (fd < 0) return 0;
  const int32_t before = IMGX_image_count();
  for (int32_t page = 0; page < 3; ++page) {
    const int32_t image = IMG_decompress_bitmap_fd(fd, 0, page);
    if (image < 0) continue;
    Walk(image, dc);
    IMG_delete_bitmap(image);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const int32_t pages = IMGLOW_get_pages(path.c_str());
  Check(pages >= 0);
  Check(IMGX_image_count() == before);
  close(fd);
  return 0;
}

}  // namespace vm::fuzz
