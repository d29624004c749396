// The binding of the outside raster-imaging library: its fifteen entry points looked up by name in
// a fixed order, bound once per process (state 0 not tried, 1 bound, -1 unavailable for good).
// Each call first tests the binding: unbound, the decompress calls answer -1 and the others 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gdi/Gdi.h"
#include "sys/Library.h"

namespace vm {

class RasterLibrary {
 public:
  static constexpr int kEntryCount = 15;
  static const std::array<const char*, kEntryCount> kEntryNames;
  // Raster operations of SetRop.
  static constexpr int32_t kSrcCopy = 0x00CC0020;
  static constexpr int32_t kSrcPaint = 0x00EE0086;
  static constexpr int32_t kSrcAnd = 0x008800C6;

  // `location`: a library name (opened from the engine's folder) or a full path.
  explicit RasterLibrary(std::string location) : location_(std::move(location)) {}
  virtual ~RasterLibrary();
  RasterLibrary(const RasterLibrary&) = delete;
  RasterLibrary& operator=(const RasterLibrary&) = delete;

  // 1 when bound. The first call opens the library and looks the names up in table order; the
  // first missing one frees it (-1). Later calls answer from the state.
  int Load();
  int State() const { return state_; }
  // At the engine library's unload: frees the library when it was loaded and forgets the state.
  void Unload();

  int32_t Decompress(const char* path);
  int32_t DecompressFd(int fd, int32_t page);
  // The packed DIB, or none; width, height and bits per pixel through the pointers.
  const uint8_t* BitmapInfo(int32_t image, int32_t* width, int32_t* height, int32_t* bits);
  gdi::HPALETTE Palette(int32_t image);
  int32_t Pages(const char* path);
  void Delete(int32_t image);
  void SetCropRect(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height);
  void Display(int32_t image, gdi::HDC dc, int32_t x, int32_t y, int32_t width, int32_t height);
  void Print(int32_t image, gdi::HDC dc, int32_t x, int32_t y, int32_t width, int32_t height);
  void SetRop(int32_t image, int32_t rop);
  // The size a picture declared when the last decompress refused it as too large; false when it
  // refused none, or the library cannot tell (the entry is optional).
  bool RefusedSize(int64_t* width, int64_t* height);

 protected:
  // Opening and looking up, replaced by tests that watch the binding.
  virtual sys::LibraryHandle Open();
  virtual void* Find(sys::LibraryHandle library, const char* name);

 private:
  template <typename Fn>
  Fn Entry(int index) const {
    return state_ == 1 ? reinterpret_cast<Fn>(entries_[index]) : nullptr;
  }

  std::string location_;
  sys::LibraryHandle handle_ = nullptr;
  int state_ = 0;
  std::array<void*, kEntryCount> entries_{};
  void* refusedSize_ = nullptr;
};

// The process's binding of "SNBD6W9S" from the engine's folder.
RasterLibrary& ProcessRasterLibrary();
// Its Unload, unless the object is already destroyed: the engine library's unload hook can run
// after the static objects made since the library was loaded.
void UnloadProcessRasterLibrary();
// ProcessRasterLibrary().Load().
int RasterLibLoad();

}  // namespace vm
