// Bitmaps written as PNG files through the face back end's Cairo, where sys::SaveTarget puts them.
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "gdi/DeviceTable.h"
#include "gdi/FaceBackEnd.h"
#include "gdi/Gdi.h"
#include "sys/SaveTarget.h"

namespace vm::gdi {

// Writes a bitmap's pixels as PNG through a stream on a duplicate of the save target's descriptor,
// so fclose ends the stream while the target remains to be committed. Commit is reached only if
// encoding and closing both succeed; fclose runs even after a failed encode, because buffered
// bytes may first fail there.
bool WritePng(HBITMAP handle, const std::string& path) {
  GdiObject* bitmap = FindObject(handle);
  if (!bitmap || bitmap->kind != ObjectKind::kBitmap || bitmap->surface.width == 0) return false;
  FaceBackEnd* faces = Faces();
  if (!faces) return false;
  sys::SaveTarget target;
  if (!target.Open(path)) return false;
  const int fd = target.Duplicate();
  std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    sys::NoteSaveError(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  errno = 0;
  bool written = faces->WritePng(bitmap->surface, file);
  written = std::fclose(file) == 0 && written;
  if (!written) {
    sys::NoteSaveError(errno);
    return false;
  }
  return target.Commit();
}

}  // namespace vm::gdi
