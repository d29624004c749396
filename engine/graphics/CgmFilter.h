// The binding of the outside CGM import filter: loaded once per process, its calling form decided
// by its file version, its two entry points "GetFilterInfo" and "ImportGR"; an import fills the
// filter's option block, passes the file in a 276-byte record and keeps the metafile it answers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sys/Library.h"

namespace vm {

class CachedGraphic;
class ExtId;

// The calling form of a filter of that file version (its low 32 bits): 2 for 0x001D0000 and
// 0x00090000, 1 for 0x001E0000, else 0 (unusable).
int CgmFilterForm(uint32_t fileVersion);

// The option block's fields: the font configuration file at 261, the configuration folder at
// 617, the log file at 1230 (each with "/" separators, left empty when it does not fit before the
// next field), the 32-bit value 2 at 1542.
inline constexpr size_t kCgmOptionFontFile = 261;
inline constexpr size_t kCgmOptionConfigFolder = 617;
inline constexpr size_t kCgmOptionLogFile = 1230;
inline constexpr size_t kCgmOptionVersion = 1542;
void FillCgmOptionBlock(uint8_t* block, const std::string& configFolder, const std::string& tempFolder);

// The file record: zeroed, the path from byte 8. A path longer than 267 bytes is passed as the
// /proc/self/fd name of a descriptor opened on it, kept in `keep` for the call; false when it
// cannot be opened.
struct OpenFd {
  int fd = -1;
  ~OpenFd();
};
bool MakeCgmFileRecord(const std::string& path, std::array<uint8_t, 276>& record, OpenFd& keep);

// The natural size of an import: |right - left| x dpi / units per inch, likewise the height. Form
// 1 reads the units per inch as signed, form 2 unsigned. None when the units per inch are 0 or a
// side comes out 0, negative or above 32767.
struct CgmSize {
  int32_t width;
  int32_t height;
};
std::optional<CgmSize> CgmNaturalSize(int form, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      uint16_t unitsPerInch, int dpiX, int dpiY);

class CgmFilter {
 public:
  // `location`: a library name (opened from the engine's folder) or a full path.
  explicit CgmFilter(std::string location) : location_(std::move(location)) {}
  virtual ~CgmFilter();
  CgmFilter(const CgmFilter&) = delete;
  CgmFilter& operator=(const CgmFilter&) = delete;

  // The form, decided by the first call and kept: 0 when the library does not load, its version
  // is unknown or an entry point is missing (the library is then freed).
  int Load();
  // At the engine library's unload: frees the library and forgets the form.
  void Unload();

  // The entity's picture, or none.
  CachedGraphic* Import(ExtId* entity);

 protected:
  virtual sys::LibraryHandle Open();
  virtual void* Find(sys::LibraryHandle library, const char* name);

 private:
  std::string location_;
  sys::LibraryHandle handle_ = nullptr;
  std::optional<int> form_;
  void* getFilterInfo_ = nullptr;
  void* importGr_ = nullptr;
  void* leftOut_ = nullptr;  // CGMX_left_out, an extra: none in a filter without it
  int dpiX_ = 96;
  int dpiY_ = 96;
};

// The process's filter, "cgmimp32" from the engine's folder.
CgmFilter& ProcessCgmFilter();
// Its Unload, unless the object is already destroyed (as UnloadProcessRasterLibrary).
void UnloadProcessCgmFilter();

}  // namespace vm
