// The CGM import filter's binding.
#include "graphics/CgmFilter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "cgm/CgmFilterApi.h"
#include "core/FileStream.h"
#include "gdi/Gdi.h"
#include "graphics/GraphicHost.h"
#include "graphics/MetafileGraphic.h"
#include "graphics/PictureTooLarge.h"

namespace vm {

namespace {

// Imports a CGM picture by way of an outside library and wraps the resulting metafile in a
// graphic. Import first has Load open the library and settle its form, then resolves the entity's
// file, fills the option block the library hands out, packs the path into a fixed record and calls
// the import entry point. The returned bounds become a pixel size, and a size out of range
// discards the metafile. The entry points and screen resolution found by Load are shared by later
// imports until Unload clears the entry points and the form.
constexpr size_t kLongestPath = kCgmFileRecordBytes - kCgmFileRecordPath - 1;

// Writes the text at the offset when it fits before `end` with its NUL; else leaves it empty.
void PutField(uint8_t* block, size_t offset, size_t end, const std::string& text) {
  std::memset(block + offset, 0, end - offset);
  // The strict comparison leaves a zero byte after the text. The font file field runs from 261 to
  // 617, 356 bytes, so it takes at most 355 characters.
  if (text.size() < end - offset) std::memcpy(block + offset, text.data(), text.size());
}

// The root folder "/" stays as it is, while "/tmp//" becomes "/tmp".
std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

int CgmFilterForm(uint32_t fileVersion) {
  switch (fileVersion) {
    case 0x001D0000:
    case 0x00090000: return 2;
    case 0x001E0000: return 1;
    default: return 0;
  }
}

// Writes only from byte 261 up to 1546 and leaves the rest of the block as the filter set it up.
// The caller's block must reach that far.
void FillCgmOptionBlock(uint8_t* block, const std::string& configFolder, const std::string& tempFolder) {
  const std::string config = WithoutTrailingSeparator(configFolder);
  const std::string temp = WithoutTrailingSeparator(tempFolder);
  PutField(block, kCgmOptionFontFile, kCgmOptionConfigFolder, config + "/hsi_font.cfg");
  PutField(block, kCgmOptionConfigFolder, kCgmOptionLogFile, config);
  PutField(block, kCgmOptionLogFile, kCgmOptionVersion, temp + "/hsi_logg.txt");
  const int32_t two = 2;
  // Copied bytewise because offset 1542 is not a multiple of 4, so a direct 32-bit store could be
  // misaligned.
  std::memcpy(block + kCgmOptionVersion, &two, sizeof two);
}

OpenFd::~OpenFd() {
  if (fd >= 0) close(fd);
}

bool MakeCgmFileRecord(const std::string& path, std::array<uint8_t, 276>& record, OpenFd& keep) {
  record.fill(0);
  std::string name = path;
  // A short path is not opened here, so a missing file shows only when the import itself fails.
  if (name.size() > kLongestPath) {
    keep.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (keep.fd < 0) return false;
    // This name works only while the descriptor is open, so the caller's `keep` must outlive the
    // filter's use of the record.
    name = "/proc/self/fd/" + std::to_string(keep.fd);
  }
  // No NUL is copied. The record was zeroed, and a name of 267 bytes from byte 8 ends at byte 274,
  // leaving the last byte 0.
  std::memcpy(record.data() + kCgmFileRecordPath, name.data(), name.size());
  return true;
}

std::optional<CgmSize> CgmNaturalSize(int form, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      uint16_t unitsPerInch, int dpiX, int dpiY) {
  // 0xFFFF reads as -1 in form 1 and as 65535 in form 2. A negative value makes the sides zero or
  // negative, which the range test refuses.
  const int64_t perInch = form == 1 ? int64_t{static_cast<int16_t>(unitsPerInch)} : int64_t{unitsPerInch};
  if (perInch == 0) return std::nullopt;
  // The 64-bit difference cannot overflow, even between the extremes of int32. The division
  // truncates: 2540 units at 96 dpi and 1000 units per inch give 243.
  const int64_t width = std::llabs(int64_t{right} - left) * dpiX / perInch;
  const int64_t height = std::llabs(int64_t{bottom} - top) * dpiY / perInch;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return std::nullopt;
  return CgmSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

CgmFilter::~CgmFilter() { Unload(); }

sys::LibraryHandle CgmFilter::Open() { return sys::LoadLibrary(location_); }

void* CgmFilter::Find(sys::LibraryHandle library, const char* name) { return sys::GetProcAddress(library, name); }

int CgmFilter::Load() {
  if (form_) return *form_;
  // Set before anything can fail, so a failed load is remembered and not tried again until Unload.
  form_ = 0;
  handle_ = Open();
  if (!handle_) return 0;
  // The library's file version stands in for a version resource.
  auto version = reinterpret_cast<CgmFileVersion>(Find(handle_, "CgmFilterFileVersion"));
  const int form = version ? CgmFilterForm(version()) : 0;
  getFilterInfo_ = form ? Find(handle_, "GetFilterInfo") : nullptr;
  importGr_ = form ? Find(handle_, "ImportGR") : nullptr;
  if (!form || !getFilterInfo_ || !importGr_) {
    sys::FreeLibrary(handle_);
    handle_ = nullptr;
    getFilterInfo_ = importGr_ = leftOut_ = nullptr;
    return 0;
  }
  // Optional: its absence does not make the load fail, and Import tests it before calling.
  leftOut_ = Find(handle_, "CGMX_left_out");
  dpiX_ = gdi::GetDeviceCaps(gdi::ScreenDC(), gdi::kLogPixelsX);
  dpiY_ = gdi::GetDeviceCaps(gdi::ScreenDC(), gdi::kLogPixelsY);
  form_ = form;
  return form;
}

void CgmFilter::Unload() {
  if (handle_) sys::FreeLibrary(handle_);
  handle_ = nullptr;
  getFilterInfo_ = importGr_ = leftOut_ = nullptr;
  // An empty form, unlike 0, lets the next Load open the library again. The cleared handle makes a
  // second Unload, such as the destructor's, harmless.
  form_.reset();
}

CachedGraphic* CgmFilter::Import(ExtId* entity) {
  const int form = Load();
  if (form == 0) return nullptr;
  GraphicHost* host = CurrentGraphicHost();
  std::string path;
  if (!(host ? host->ResolveEntityFile(entity, path) : EntityOwnFile(entity, path))) return nullptr;
  NoteFileRead(path);
  void* block = nullptr;
  int32_t flags = 0;
  reinterpret_cast<CgmGetFilterInfo>(getFilterInfo_)(1, "RIVUDUZ", &block, &flags);
  if (!block) return nullptr;
  FillCgmOptionBlock(static_cast<uint8_t*>(block), host ? host->FilterConfigFolder() : std::string(),
                     host ? host->TempFolder() : std::string());
  std::array<uint8_t, 276> record;
  // Declared in Import's own scope so that a descriptor opened for a long path stays open through
  // the ImportGR call.
  OpenFd keep;
  if (!MakeCgmFileRecord(path, record, keep)) return nullptr;
  CgmImportResult result{};
  if (reinterpret_cast<CgmImportGR>(importGr_)(0, record.data(), &result, block) != 0) return nullptr;
  // Cell arrays left out for their size are said once a metafile, by the first one's size.
  int64_t leftWidth = 0, leftHeight = 0;
  if (leftOut_ && reinterpret_cast<CgmxLeftOut>(leftOut_)(&leftWidth, &leftHeight) > 0)
    ShowPictureTooLarge(leftWidth, leftHeight);
  const std::optional<CgmSize> size =
      CgmNaturalSize(form, result.left, result.top, result.right, result.bottom, result.unitsPerInch, dpiX_, dpiY_);
  if (!size) {
    // Until a MetafileGraphic takes the metafile it belongs to this function, so the refusal has
    // to delete it.
    gdi::DeleteMetaFile(result.metafile);
    return nullptr;
  }
  return new MetafileGraphic(result.metafile, size->width, size->height);
}

namespace {

// A plain bool has no destructor, so it can still be read after the static filter object has been
// destroyed at process exit.
bool processCgmFilterGone = false;

class ProcessCgmFilterObject final : public CgmFilter {
 public:
  using CgmFilter::CgmFilter;
  ~ProcessCgmFilterObject() override { processCgmFilterGone = true; }
};

}  // namespace

CgmFilter& ProcessCgmFilter() {
  // Built on the first call, which opens no library; that waits for the first Load.
  static ProcessCgmFilterObject filter("cgmimp32");
  return filter;
}

void UnloadProcessCgmFilter() {
  if (!processCgmFilterGone) ProcessCgmFilter().Unload();
}

}  // namespace vm
