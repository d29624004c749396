// The library's exported functions: a table of decoded images by handle, files read whole
// (within the memory limit), and drawing through platform/gdi.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "gdi/Gdi.h"
#include "imaging/ImagingApi.h"
#include "imaging/RasterImage.h"

namespace vm::imaging {

namespace {

// Each picture lives in one process-wide table under an integer handle, together with the crop and
// raster operation its later drawings use. The decompress calls read the whole file into memory,
// pass it to the decoder and store the result; a picture that could not be made becomes handle -1.
// The other calls look the handle up first, and setting a crop or operation only records it, so it
// must come before the drawing it is meant for. Display and print share one drawing routine, which
// clips the crop and scales the destination to match.
struct Crop {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// The mask and the black-backed picture are made at the first drawing that needs them, then kept.
// They cover the whole picture, so a later change of crop or operation leaves them valid.
struct Entry {
  std::unique_ptr<RasterImage> image;
  Crop crop;
  int32_t rop = kImgSrcCopy;
  // For drawing a picture with transparency: a 1-bit mask (white where transparent, ANDed
  // first) and the picture with black there (ORed after).
  std::unique_ptr<RasterImage> mask;
  std::unique_ptr<RasterImage> blackBacked;
};

class Table {
 public:
  // Takes ownership and answers the new handle, or -1 for a null image, so a decoder's result can
  // be passed straight in. Handles count up from 1 and are not reused after a delete.
  int32_t Add(std::unique_ptr<RasterImage> image) {
    if (!image) return -1;
    std::lock_guard lock(mutex_);
    // Stopping here keeps the increment below from overflowing.
    if (next_ == INT32_MAX) return -1;
    Entry& entry = entries_[next_];
    // The crop starts as the whole picture; it is read from the image before the move below
    // empties the pointer.
    entry.crop = {0, 0, image->Width(), image->Height()};
    entry.image = std::move(image);
    return next_++;
  }
  // The entry stays valid until deleted; the engine never deletes an image it is drawing.
  Entry* Find(int32_t handle) {
    // The lock covers the lookup alone. The pointer outlives it because std::map does not move its
    // entries when others are added or erased.
    std::lock_guard lock(mutex_);
    auto it = entries_.find(handle);
    return it == entries_.end() ? nullptr : &it->second;
  }
  bool Remove(int32_t handle) {
    std::lock_guard lock(mutex_);
    return entries_.erase(handle) != 0;
  }
  int32_t Count() {
    std::lock_guard lock(mutex_);
    return static_cast<int32_t>(entries_.size());
  }

 private:
  std::mutex mutex_;
  std::map<int32_t, Entry> entries_;
  int32_t next_ = 1;
};

// Built at the first call; C++ makes that initialisation happen once even when threads race to it.
Table& Images() {
  static Table table;
  return table;
}

// The whole file of the descriptor from its start; none when it cannot be read or is too large.
bool ReadAll(int fd, std::vector<uint8_t>& bytes) {
  struct stat info {};
  // Only a regular file has a size to trust for the buffer, so pipes and devices are refused, as
  // is an empty file. The limit is checked before the allocation.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<uint64_t>(info.st_size) > MemoryLimit())
    return false;
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    // pread takes its own offset, so the caller's file position neither matters nor moves. It may
    // return less than asked, hence the loop.
    const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  // If reading ended early, the bytes got so far are kept and the buffer is cut to them; only
  // nothing at all counts as failure.
  bytes.resize(done);
  return done > 0;
}

bool ReadPath(const char* path, std::vector<uint8_t>& bytes) {
  if (!path) return false;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = ReadAll(fd, bytes);
  close(fd);
  return read;
}

// Needs an image that has transparency, since it reads one transparency byte for each pixel.
void BuildTransparencyPair(Entry& entry) {
  const RasterImage& image = *entry.image;
  if (entry.mask) return;
  entry.mask = NewImage(image.Width(), image.Height(), 1, {{0, 0, 0}, {255, 255, 255}});
  entry.blackBacked = NewImage(image.Width(), image.Height(), 24);
  // Both or neither: the drawing code tests the mask alone, and a null mask lets a later drawing
  // try again.
  if (!entry.mask || !entry.blackBacked) {
    entry.mask.reset();
    entry.blackBacked.reset();
    return;
  }
  const PixelBytes& clear = image.Transparent();
  for (int32_t y = 0; y < image.Height(); ++y) {
    uint8_t* maskRow = entry.mask->Row(y);
    uint8_t* row = entry.blackBacked->Row(y);
    for (int32_t x = 0; x < image.Width(); ++x) {
      const bool transparent = clear[static_cast<size_t>(y) * image.Width() + x] != 0;
      const uint32_t p = transparent ? 0 : image.PixelAt(x, y);
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Bits are only ever set,
      // so the mask's rows must start as zero, its black entry.
      if (transparent) maskRow[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      row[3 * x] = static_cast<uint8_t>(p);
      row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
    }
  }
}

// Any value other than the paint and and codes draws as a plain copy.
gdi::Rop RopOf(int32_t rop) {
  if (rop == kImgSrcPaint) return gdi::Rop::kSrcPaint;
  if (rop == kImgSrcAnd) return gdi::Rop::kSrcAnd;
  return gdi::Rop::kSrcCopy;
}

int32_t Draw(int32_t handle, intptr_t dc, int32_t x, int32_t y, int32_t width, int32_t height) {
  Entry* entry = Images().Find(handle);
  if (!entry || width <= 0 || height <= 0) return 0;
  const RasterImage& image = *entry->image;
  const Crop& crop = entry->crop;
  if (crop.width <= 0 || crop.height <= 0) return 0;
  // The crop clipped to the picture; the destination shrinks with it, so a part of the crop
  // outside the picture stays undrawn.
  const int64_t left = std::max<int64_t>(crop.x, 0), top = std::max<int64_t>(crop.y, 0);
  // Summed in 64 bits, so a crop near the end of the int32 range does not wrap.
  const int64_t right = std::min<int64_t>(int64_t{crop.x} + crop.width, image.Width());
  const int64_t bottom = std::min<int64_t>(int64_t{crop.y} + crop.height, image.Height());
  if (right <= left || bottom <= top) return 0;
  // Example: a crop at x = -10, 100 wide, on a picture 50 wide, drawn at 0 with width 200. The
  // source is 0 to 50, and the destination runs from 10 * 200 / 100 = 20 to 60 * 200 / 100 = 120.
  const int64_t dx0 = x + (left - crop.x) * width / crop.width;
  const int64_t dx1 = x + (right - crop.x) * width / crop.width;
  const int64_t dy0 = y + (top - crop.y) * height / crop.height;
  const int64_t dy1 = y + (bottom - crop.y) * height / crop.height;
  if (dx1 <= dx0 || dy1 <= dy0) return 0;
  auto stretch = [&](const RasterImage& from, gdi::Rop rop) {
    return gdi::StretchDIBits(dc, static_cast<int>(dx0), static_cast<int>(dy0), static_cast<int>(dx1 - dx0),
                              static_cast<int>(dy1 - dy0), static_cast<int>(left),
                              static_cast<int>(from.Height() - bottom), static_cast<int>(right - left),
                              static_cast<int>(bottom - top), from.Bits(), from.Header(), gdi::kDibRgbColors, rop);
  };
  // Under SRCPAINT (a mask) a part of the crop past the picture counts as white, opaque: the
  // destination strips it would have covered turn white. Under the other operations it stays
  // undrawn, which SRCAND with white equals.
  if (entry->rop == kImgSrcPaint) {
    const int64_t x1 = int64_t{x} + width, y1 = int64_t{y} + height;
    auto whiten = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
      if (r > l && b > t)
        gdi::PatBlt(dc, static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t),
                    gdi::Rop::kWhiteness);
    };
    // Full-width strips above and below, then the left and right pieces between them, so none
    // overlap. In the example above, 0 to 20 and 120 to 200 turn white.
    whiten(x, y, x1, dy0);
    whiten(x, dy1, x1, y1);
    whiten(x, dy0, dx0, dy1);
    whiten(dx1, dy0, x1, dy1);
  }
  if (image.HasTransparency() && entry->rop == kImgSrcCopy) {
    BuildTransparencyPair(*entry);
    if (entry->mask) {
      // The order matters: the AND blackens the opaque pixels and keeps the destination under the
      // transparent ones, then the OR fills in the picture, whose black leaves the kept pixels
      // alone.
      stretch(*entry->mask, gdi::Rop::kSrcAnd);
      return stretch(*entry->blackBacked, gdi::Rop::kSrcPaint) > 0;
    }
  }
  // Also reached when the mask pair could not be made; the picture is then drawn opaque.
  return stretch(image, RopOf(entry->rop)) > 0;
}

}  // namespace

}  // namespace vm::imaging

using namespace vm::imaging;

extern "C" {

__attribute__((visibility("default"))) int32_t IMG_decompress_bitmap(const char* path) {
  // Cleared before the file is read, so an unreadable file does not report the size refused by an
  // earlier call.
  ForgetRefusedSize();
  std::vector<uint8_t> bytes;
  if (!ReadPath(path, bytes)) return -1;
  return Images().Add(DecodeAny(bytes, 0));
}

// The descriptor stays the caller's: it is not closed here.
__attribute__((visibility("default"))) int32_t IMG_decompress_bitmap_fd(int fd, int32_t, int32_t page) {
  ForgetRefusedSize();
  std::vector<uint8_t> bytes;
  if (fd < 0 || !ReadAll(fd, bytes)) return -1;
  return Images().Add(DecodeAny(bytes, page));
}

__attribute__((visibility("default"))) void* IMG_bitmap_info(int32_t handle, int32_t* width, int32_t* height,
                                                             int32_t* bits) {
  Entry* entry = Images().Find(handle);
  if (!entry) return nullptr;
  if (width) *width = entry->image->Width();
  if (height) *height = entry->image->Height();
  if (bits) *bits = entry->image->BitCount();
  return entry->image->Dib();
}

__attribute__((visibility("default"))) intptr_t IMG_dib_to_ddb(int32_t handle, intptr_t dc) {
  Entry* entry = Images().Find(handle);
  if (!entry) return 0;
  const RasterImage& image = *entry->image;
  return vm::gdi::CreateDIBitmap(dc, image.Header(), vm::gdi::kCbmInit, image.Bits(), image.Header(),
                                 vm::gdi::kDibRgbColors);
}

__attribute__((visibility("default"))) intptr_t IMG_get_bitmap_palette(int32_t handle) {
  Entry* entry = Images().Find(handle);
  if (!entry || entry->image->ColorCount() == 0) return 0;
  const RasterImage& image = *entry->image;
  std::vector<vm::gdi::PALETTEENTRY> colors;
  for (int i = 0; i < image.ColorCount(); ++i) {
    const Rgb c = image.Color(i);
    colors.push_back({c.red, c.green, c.blue, 0});
  }
  return vm::gdi::CreatePalette(vm::gdi::kPaletteVersion, colors.data(), static_cast<int>(colors.size()));
}

__attribute__((visibility("default"))) int32_t IMGLOW_get_pages(const char* path) {
  std::vector<uint8_t> bytes;
  if (!ReadPath(path, bytes)) return 0;
  return CountPages(bytes);
}

// Answers 1 when the handle was held, else 0. The mask pair goes with the entry.
__attribute__((visibility("default"))) int32_t IMG_delete_bitmap(int32_t handle) { return Images().Remove(handle); }

__attribute__((visibility("default"))) int32_t IMG_resize_bitmap(int32_t handle, int32_t width, int32_t height) {
  Entry* entry = Images().Find(handle);
  if (!entry) return -1;
  const RasterImage& from = *entry->image;
  auto to = NewImage(width, height, 24);
  if (!to) return -1;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = to->Row(y);
    // Nearest pixel, rounded down: from 100 rows to 40, row 39 takes 39 * 100 / 40 = 97. As y
    // stays below height, the source row stays inside the picture; the product is 64-bit to avoid
    // overflow.
    const int32_t sy = static_cast<int32_t>(int64_t{y} * from.Height() / height);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = from.PixelAt(static_cast<int32_t>(int64_t{x} * from.Width() / width), sy);
      row[3 * x] = static_cast<uint8_t>(p);
      row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
    }
  }
  // The result has its own handle, with a full crop and the copy operation; the source's settings
  // are not carried over.
  return Images().Add(std::move(to));
}

__attribute__((visibility("default"))) int32_t IMG_set_croprect(int32_t handle, int32_t x, int32_t y,
                                                                int32_t width, int32_t height) {
  Entry* entry = Images().Find(handle);
  if (!entry) return 0;
  // Stored as given, even when outside the picture or empty; drawing does the clipping and draws
  // nothing for an empty crop.
  entry->crop = {x, y, width, height};
  return 1;
}

__attribute__((visibility("default"))) int32_t IMG_display_bitmap(int32_t handle, intptr_t dc, int32_t x, int32_t y,
                                                                  int32_t width, int32_t height) {
  return Draw(handle, dc, x, y, width, height);
}

__attribute__((visibility("default"))) int32_t IMG_print_bitmap(int32_t handle, intptr_t dc, int32_t x, int32_t y,
                                                                int32_t width, int32_t height) {
  return Draw(handle, dc, x, y, width, height);
}

// Changes nothing and only tells whether the handle is held.
__attribute__((visibility("default"))) int32_t IMGLOW_autocolor(int32_t handle) { return Images().Find(handle) != nullptr; }

__attribute__((visibility("default"))) int32_t IMGLOW_set_rop(int32_t handle, int32_t rop) {
  Entry* entry = Images().Find(handle);
  if (!entry) return 0;
  entry->rop = rop;
  return 1;
}

// Screens here are true-colour: nothing to reduce.
__attribute__((visibility("default"))) int32_t IMG_diffusion_color(int32_t handle) { return handle; }
// The answer is the same handle, not a new image, so deleting it deletes the image passed in.
__attribute__((visibility("default"))) int32_t IMG_octree_color(int32_t handle) { return handle; }

__attribute__((visibility("default"))) uint64_t IMGX_set_memory_limit(uint64_t bytes) { return SetMemoryLimit(bytes); }
__attribute__((visibility("default"))) int32_t IMGX_image_count() { return Images().Count(); }
__attribute__((visibility("default"))) uint64_t IMGX_picture_bytes_made() { return PictureBytesMade(); }
// Either pointer may be null; the sizes are written even when the answer is 0.
__attribute__((visibility("default"))) int32_t IMGX_refused_size(int64_t* width, int64_t* height) {
  const RefusedSize refused = LastRefusedSize();
  if (width) *width = refused.width;
  if (height) *height = refused.height;
  return refused.width > 0 ? 1 : 0;
}
}
