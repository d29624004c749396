// GIF pictures through giflib, frame by frame: the frames before the one asked for are composed
// on the logical screen with their disposal methods; the frames after it are never read.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "imaging/RasterImage.h"

namespace vm::imaging {

namespace {

constexpr int kMaxFrames = 100000;

struct MemFile {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

int ReadMem(GifFileType* gif, GifByteType* buffer, int size) {
  auto* file = static_cast<MemFile*>(gif->UserData);
  if (size <= 0 || file->pos >= file->bytes.size()) return 0;
  const size_t count = std::min(static_cast<size_t>(size), file->bytes.size() - file->pos);
  std::memcpy(buffer, file->bytes.data() + file->pos, count);
  file->pos += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

// The logical screen: 0x00RRGGBB words and a transparency byte each.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> clear;
};

// Walks the records; `frame` is called for each image with its graphic control (disposal,
// transparent index) and answers whether to go on. False when the file is bad.
template <typename OnFrame>
bool Walk(GifFileType* gif, OnFrame onFrame) {
  int disposal = 0, transparentIndex = -1, frames = 0;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == TERMINATE_RECORD_TYPE) return true;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        disposal = (block[1] >> 2) & 7;
        transparentIndex = (block[1] & 1) ? block[4] : -1;
      }
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return false;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    if (++frames > kMaxFrames) return false;
    if (!onFrame(disposal, transparentIndex)) return true;
    disposal = 0;
    transparentIndex = -1;
  }
}

bool SkipPixels(GifFileType* gif) {
  int size = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &size, &block) == GIF_ERROR) return false;
  while (block)
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

// Draws the current image on the canvas; false when its rows cannot be read.
bool DrawFrame(GifFileType* gif, Canvas& canvas, int transparentIndex) {
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > kMaxSide || desc.Height > kMaxSide) return false;
  std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
  auto drawRow = [&](int row) {
    const int y = desc.Top + row;
    if (y < 0 || y >= canvas.height) return;
    for (int i = 0; i < desc.Width; ++i) {
      const int x = desc.Left + i;
      const int index = line[static_cast<size_t>(i)];
      if (x < 0 || x >= canvas.width || index == transparentIndex) continue;
      uint32_t color = 0;
      if (map && index < map->ColorCount) {
        const GifColorType& c = map->Colors[index];
        color = static_cast<uint32_t>(c.Red) << 16 | c.Green << 8 | c.Blue;
      }
      const size_t at = static_cast<size_t>(y) * canvas.width + x;
      canvas.pixels[at] = color;
      canvas.clear[at] = 0;
    }
  };
  if (desc.Interlace) {
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int row = kStart[pass]; row < desc.Height; row += kStep[pass]) {
        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return false;
        drawRow(row);
      }
  } else {
    for (int row = 0; row < desc.Height; ++row) {
      if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return false;
      drawRow(row);
    }
  }
  return true;
}

GifPtr Open(MemFile& file) {
  int error = 0;
  GifFileType* gif = DGifOpen(&file, ReadMem, &error);
  return GifPtr(gif);
}

}  // namespace

std::unique_ptr<RasterImage> DecodeGif(std::span<const uint8_t> bytes, int frame) {
  if (frame < 0 || frame >= kMaxFrames) return nullptr;
  MemFile file{bytes};
  GifPtr gif = Open(file);
  if (!gif) return nullptr;
  Canvas canvas;
  canvas.width = gif->SWidth;
  canvas.height = gif->SHeight;
  // The canvas and its copy for "restore to previous" take four and five bytes a pixel.
  if (!FitsMemory(canvas.width, canvas.height, 24) || !FitsMemory(canvas.width, canvas.height, 72)) return nullptr;
  const size_t count = static_cast<size_t>(canvas.width) * canvas.height;
  canvas.pixels.assign(count, 0xFFFFFF);
  canvas.clear.assign(count, 1);
  int index = 0;
  bool done = false, ok = true;
  const bool walked = Walk(gif.get(), [&](int disposal, int transparentIndex) {
    if (index > frame) return false;
    const GifImageDesc desc = gif->Image;
    Canvas saved;
    if (disposal == 3 && index < frame) saved = canvas;
    if (!DrawFrame(gif.get(), canvas, transparentIndex)) return ok = false;
    if (index == frame) {
      done = true;
      return false;
    }
    if (disposal == 2) {
      for (int y = std::max(desc.Top, 0); y < std::min(desc.Top + desc.Height, canvas.height); ++y)
        for (int x = std::max(desc.Left, 0); x < std::min(desc.Left + desc.Width, canvas.width); ++x) {
          const size_t at = static_cast<size_t>(y) * canvas.width + x;
          canvas.pixels[at] = 0xFFFFFF;
          canvas.clear[at] = 1;
        }
    } else if (disposal == 3) {
      canvas = std::move(saved);
    }
    ++index;
    return true;
  });
  if (!walked || !ok || !done) return nullptr;
  auto image = NewImage(canvas.width, canvas.height, 24);
  if (!image) return nullptr;
  bool any = false;
  for (int y = 0; y < canvas.height; ++y) {
    uint8_t* row = image->Row(y);
    for (int x = 0; x < canvas.width; ++x) {
      const size_t at = static_cast<size_t>(y) * canvas.width + x;
      const uint32_t p = canvas.pixels[at];
      row[3 * x] = static_cast<uint8_t>(p);
      row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
      any = any || canvas.clear[at];
    }
  }
  if (any) image->Transparent() = std::move(canvas.clear);
  return image;
}

int CountGifFrames(std::span<const uint8_t> bytes) {
  MemFile file{bytes};
  GifPtr gif = Open(file);
  if (!gif) return 0;
  int frames = 0;
  bool ok = true;
  const bool walked = Walk(gif.get(), [&](int, int) {
    ++frames;
    return ok = SkipPixels(gif.get());
  });
  // A file cut short still shows the frames read before the cut.
  return walked || frames > 0 ? frames - (ok ? 0 : 1) : 0;
}

}  // namespace vm::imaging
