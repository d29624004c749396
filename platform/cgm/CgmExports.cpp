// The filter's exported functions: files read whole (at most 256 MiB), converted by the CGM
// reader and handed back as a platform/gdi metafile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "CgmFilterApi.h"
#include "CgmReader.h"
#include "gdi/Gdi.h"

namespace {

// Lets an engine import a CGM file through a C interface. GetFilterInfo hands out one static
// option block, and ImportGR accepts no other pointer in its place. ImportGR then reads the file,
// converts it and makes a metafile handle, with a different nonzero code for each stage that
// fails. What the reader left out is kept in process-wide state behind a mutex, so that
// CGMX_left_out can report on the last import afterwards.
constexpr uint64_t kMaxFileBytes = 256ull << 20;

std::array<uint8_t, kCgmOptionBlockBytes>& OptionBlock() {
  static std::array<uint8_t, kCgmOptionBlockBytes> block{};
  return block;
}

// The size is taken from the open descriptor, so it belongs to the very file that is read. pread
// may return fewer bytes than asked, hence the loop; a file that shrinks meanwhile ends it early
// and counts as a failure.
bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
            static_cast<uint64_t>(info.st_size) <= kMaxFileBytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    ok = done == bytes.size();
  }
  close(fd);
  return ok;
}

// The last import's cell arrays left out for their size: how many, and the first one's size.
std::mutex& LeftOutMutex() {
  static std::mutex mutex;
  return mutex;
}
std::array<int64_t, 3>& LeftOut() {
  static std::array<int64_t, 3> leftOut{};
  return leftOut;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t GetFilterInfo(int16_t version, const char*, void** optionBlock,
                                                             int32_t* flags) {
  if (flags) *flags = 0;
  if (!optionBlock || version != 1) return 0;
  *optionBlock = OptionBlock().data();
  return 1;
}

__attribute__((visibility("default"))) int32_t ImportGR(intptr_t, const uint8_t* fileRecord, CgmImportResult* result,
                                                        void* optionBlock) {
  if (!fileRecord || !result || optionBlock != OptionBlock().data()) return 1;
  const char* path = reinterpret_cast<const char*>(fileRecord + kCgmFileRecordPath);
  // The path must end within the record's last 276 - 8 = 268 bytes, since ReadFile passes it to
  // open as a C string.
  if (!memchr(path, '\0', kCgmFileRecordBytes - kCgmFileRecordPath)) return 2;
  std::vector<uint8_t> bytes;
  {
    // Cleared before the file is touched, so an import that fails later does not report the
    // previous one's arrays.
    std::lock_guard lock(LeftOutMutex());
    LeftOut() = {};
  }
  if (!ReadFile(path, bytes)) return 3;
  const std::optional<vm::cgm::CgmPicture> picture = vm::cgm::ReadCgm(bytes);
  if (!picture) return 4;
  {
    std::lock_guard lock(LeftOutMutex());
    LeftOut() = {static_cast<int64_t>(picture->leftOut), picture->leftOutWidth, picture->leftOutHeight};
  }
  const vm::gdi::HMETAFILE metafile =
      vm::gdi::SetMetaFileBitsEx(static_cast<unsigned>(picture->metafile.size()), picture->metafile.data());
  if (!metafile) return 5;
  *result = {metafile, picture->left, picture->top, picture->right, picture->bottom, picture->unitsPerInch};
  return 0;
}

__attribute__((visibility("default"))) int32_t CGMX_left_out(int64_t* width, int64_t* height) {
  std::lock_guard lock(LeftOutMutex());
  if (width) *width = LeftOut()[1];
  if (height) *height = LeftOut()[2];
  // The count is kept in 64 bits and capped, not wrapped, to fit the 32-bit result.
  return static_cast<int32_t>(std::min<int64_t>(LeftOut()[0], INT32_MAX));
}

// Version 29.0: the generation whose units per inch read unsigned.
__attribute__((visibility("default"))) uint32_t CgmFilterFileVersion() { return 0x001D0000; }
}
