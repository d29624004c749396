// Fuzz target of the CGM import filter: the input is the file handed to ImportGR through a
// /proc/self/fd name. A refusal must be a clean failure; a picture must carry a positive
// bounding box and units per inch, and play onto a small bitmap.
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzTargets.h"
#include "InputFile.h"
#include "cgm/CgmFilterApi.h"
#include "gdi/Gdi.h"
#include "graphics/MetafileGraphic.h"

namespace vm::fuzz {

int FuzzCgm(const uint8_t* data, size_t size) {
  static const gdi::HDC dc = [] {
    const gdi::HDC memory = gdi::CreateCompatibleDC(0);
    gdi::SelectObject(memory, gdi::CreateCompatibleBitmap(memory, 32, 32));
    return memory;
  }();
  const int fd = InputAsFile("cgm", data, size);
  if (fd < 0) return 0;
  void* block = nullptr;
  int32_t flags = 0;
  GetFilterInfo(1, "fuzz", &block, &flags);
  std::array<uint8_t, kCgmFileRecordBytes> record{};
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  std::memcpy(record.data() + kCgmFileRecordPath, path.data(), path.size());
  CgmImportResult result{};
  if (ImportGR(0, record.data(), &result, block) == 0) {
    if (result.right <= result.left || result.bottom <= result.top || result.unitsPerInch == 0) std::abort();
    PlayMetafileInRect(result.metafile, dc, 0, 0, 32, 32);
    if (!gdi::DeleteMetaFile(result.metafile)) std::abort();
  }
  close(fd);
  return 0;
}

}  // namespace vm::fuzz
