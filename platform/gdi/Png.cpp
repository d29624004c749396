// Bitmaps written as PNG files through Cairo's stream writer, atomically.
#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "gdi/DeviceTable.h"
#include "gdi/Gdi.h"

namespace vm::gdi {

namespace {

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                   : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool WritePng(HBITMAP handle, const std::string& path) {
  GdiObject* bitmap = FindObject(handle);
  if (!bitmap || bitmap->kind != ObjectKind::kBitmap || bitmap->surface.width == 0 || path.empty()) return false;
  Surface copy = bitmap->surface;
  // A temporary name in the target folder, so the rename cannot cross file systems.
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy.pixels.data()),
                                                               CAIRO_FORMAT_RGB24, copy.width, copy.height,
                                                               copy.width * 4);
  bool written = cairo_surface_write_to_png_stream(image, WriteChunk, file) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  written = std::fclose(file) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace vm::gdi
