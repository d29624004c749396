// The raster-imaging library's binding.
#include "graphics/RasterLibrary.h"

#include "imaging/ImagingApi.h"

namespace vm {

// Binds the imaging library at run time and forwards calls through the pointers it looked up. Load
// fills entries_ from this table and sets state_; the wrappers fetch their pointer through Entry,
// which gives null unless the state is 1, so a call before Load or after Unload returns its
// fallback. One object serves the whole process, with a flag that tells the unload hook whether it
// still exists.
const std::array<const char*, RasterLibrary::kEntryCount> RasterLibrary::kEntryNames = {
    "IMG_decompress_bitmap", "IMG_decompress_bitmap_fd", "IMG_bitmap_info", "IMG_dib_to_ddb",
    "IMG_get_bitmap_palette", "IMGLOW_get_pages", "IMG_delete_bitmap", "IMG_resize_bitmap",
    "IMG_set_croprect", "IMG_display_bitmap", "IMG_print_bitmap", "IMGLOW_autocolor",
    "IMGLOW_set_rop", "IMG_diffusion_color", "IMG_octree_color"};

namespace {

// The values index entries_, so their order must match kEntryNames: kPages is 5 and gets
// "IMGLOW_get_pages". A name added or moved in one list alone would call a function through the
// wrong type.
enum EntryIndex {
  kDecompress, kDecompressFd, kBitmapInfo, kDibToDdb, kPalette, kPages, kDelete, kResize, kCropRect,
  kDisplay, kPrint, kAutocolor, kSetRop, kDiffusion, kOctree
};

}  // namespace

RasterLibrary::~RasterLibrary() { Unload(); }

sys::LibraryHandle RasterLibrary::Open() { return sys::LoadLibrary(location_); }

void* RasterLibrary::Find(sys::LibraryHandle library, const char* name) {
  return sys::GetProcAddress(library, name);
}

int RasterLibrary::Load() {
  // A failure is remembered too: state -1 answers 0 without another attempt until Unload resets
  // it.
  if (state_ != 0) return state_ == 1;
  // Loading quietly is dlopen's nature: a missing library shows no message.
  handle_ = Open();
  if (!handle_) {
    state_ = -1;
    return 0;
  }
  for (int i = 0; i < kEntryCount; ++i) {
    entries_[i] = Find(handle_, kEntryNames[i]);
    if (!entries_[i]) {
      // Binding is all or nothing: pointers found before the missing name would dangle once the
      // library is freed, so they are cleared with it.
      sys::FreeLibrary(handle_);
      handle_ = nullptr;
      entries_ = {};
      state_ = -1;
      return 0;
    }
  }
  // Missing this entry is no failure; RefusedSize then answers false.
  refusedSize_ = Find(handle_, "IMGX_refused_size");
  state_ = 1;
  return 1;
}

// Graphics should be gone before this runs: once unbound, Delete does nothing and their images are
// not freed.
void RasterLibrary::Unload() {
  if (handle_) sys::FreeLibrary(handle_);
  handle_ = nullptr;
  entries_ = {};
  refusedSize_ = nullptr;
  // As a library loaded afresh: the next use binds again.
  state_ = 0;
}

int32_t RasterLibrary::Decompress(const char* path) {
  auto fn = Entry<ImgDecompressBitmap>(kDecompress);
  // Callers test for a negative handle, so 0 counts as a valid image and cannot serve as the
  // failure value.
  return fn ? fn(path) : -1;
}

int32_t RasterLibrary::DecompressFd(int fd, int32_t page) {
  auto fn = Entry<ImgDecompressBitmapFd>(kDecompressFd);
  return fn ? fn(fd, 0, page) : -1;
}

const uint8_t* RasterLibrary::BitmapInfo(int32_t image, int32_t* width, int32_t* height, int32_t* bits) {
  auto fn = Entry<ImgBitmapInfo>(kBitmapInfo);
  return fn ? static_cast<const uint8_t*>(fn(image, width, height, bits)) : nullptr;
}

gdi::HPALETTE RasterLibrary::Palette(int32_t image) {
  auto fn = Entry<ImgGetBitmapPalette>(kPalette);
  return fn ? fn(image) : 0;
}

int32_t RasterLibrary::Pages(const char* path) {
  auto fn = Entry<ImgGetPages>(kPages);
  return fn ? fn(path) : 0;
}

void RasterLibrary::Delete(int32_t image) {
  if (auto fn = Entry<ImgDeleteBitmap>(kDelete)) fn(image);
}

void RasterLibrary::SetCropRect(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (auto fn = Entry<ImgSetCropRect>(kCropRect)) fn(image, x, y, width, height);
}

void RasterLibrary::Display(int32_t image, gdi::HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (auto fn = Entry<ImgDisplayBitmap>(kDisplay)) fn(image, dc, x, y, width, height);
}

void RasterLibrary::Print(int32_t image, gdi::HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (auto fn = Entry<ImgPrintBitmap>(kPrint)) fn(image, dc, x, y, width, height);
}

void RasterLibrary::SetRop(int32_t image, int32_t rop) {
  if (auto fn = Entry<ImgSetRop>(kSetRop)) fn(image, rop);
}

bool RasterLibrary::RefusedSize(int64_t* width, int64_t* height) {
  // The optional pointer lies outside entries_, so the state test of Entry is repeated here.
  auto fn = state_ == 1 ? reinterpret_cast<ImgxRefusedSize>(refusedSize_) : nullptr;
  return fn && fn(width, height) == 1;
}

namespace {

// Trivially destructible, so still readable once the library object is gone.
bool processRasterLibraryGone = false;

class ProcessRasterLibraryObject final : public RasterLibrary {
 public:
  using RasterLibrary::RasterLibrary;
  // A derived destructor's body runs before the base's, so the flag is up before RasterLibrary
  // unloads.
  ~ProcessRasterLibraryObject() override { processRasterLibraryGone = true; }
};

}  // namespace

RasterLibrary& ProcessRasterLibrary() {
  static ProcessRasterLibraryObject library("SNBD6W9S");
  return library;
}

void UnloadProcessRasterLibrary() {
  // The flag is read first because using a destroyed static object is undefined. If the object was
  // not made yet, the call makes it and Unload finds nothing to free.
  if (!processRasterLibraryGone) ProcessRasterLibrary().Unload();
}

int RasterLibLoad() { return ProcessRasterLibrary().Load(); }

}  // namespace vm
