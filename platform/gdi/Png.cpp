// Bitmaps written as PNG files through the face back end's Cairo, atomically.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "gdi/DeviceTable.h"
#include "gdi/FaceBackEnd.h"
#include "gdi/Gdi.h"
#include "sys/FileMode.h"

namespace vm::gdi {

bool WritePng(HBITMAP handle, const std::string& path) {
  GdiObject* bitmap = FindObject(handle);
  if (!bitmap || bitmap->kind != ObjectKind::kBitmap || bitmap->surface.width == 0 || path.empty()) return false;
  FaceBackEnd* faces = Faces();
  if (!faces) return false;
  // A temporary name in the target folder, so the rename cannot cross file systems.
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  std::FILE* file = sys::GiveTargetMode(fd, path) ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  bool written = faces->WritePng(bitmap->surface, file);
  written = std::fclose(file) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace vm::gdi
