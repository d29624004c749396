// Library load and unload: the engine-wide state that every engine context shares.
//
// LibraryInit builds it in one explicit order and LibraryFini tears it down in reverse; nothing
// relies on static-initialiser order. In the shared libraries an ELF constructor and destructor
// call the pair; tests call them themselves.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "context/BuiltinPicture.h"
#include "sys/Module.h"
#include "sys/Resource.h"

namespace vm {

class TempFileTable;

inline constexpr int kBuiltinBitmapCount = 13;
inline constexpr int kWheelCursorCount = 9;

// The built-in bitmaps, in the order of their numbers (iconID is 0).
extern const char* const kBuiltinBitmapNames[kBuiltinBitmapCount];
// The wheel cursors as a 3 x 3 grid: rows north, middle, south; columns west, middle, east.
extern const char* const kWheelCursorNames[kWheelCursorCount];

struct LibraryGlobals {
  // The library's own module: its path and its compiled-in pictures.
  sys::ModuleHandle instance = 0;
  // The module's pictures, each decoded when first asked for.
  std::array<BuiltinPicture<sys::Bitmap>, kBuiltinBitmapCount> bitmaps;
  int screenDpiX = 0;
  int screenDpiY = 0;
  int platformId = 0;
  // 0 paints views directly; 1 paints them off-screen first.
  uint8_t offscreen = 1;
  int wheelScrollLines = 3;
  unsigned wheelMessage = 0;
  std::array<BuiltinPicture<sys::Cursor>, kWheelCursorCount> wheelCursors;
  BuiltinPicture<sys::Bitmap> iconOrig;
  // The font of printed page headers and footers: the face (at most kHeaderFaceLimit bytes) and
  // the size in points x 100. Set from the variant at load; a stop leaves them alone.
  static constexpr size_t kHeaderFaceLimit = 30;
  std::string headerFace;
  int32_t headerSize = 0;
  // The number of the next virtual file name a load makes up ("VM-TEXT:\DOC<n>.RAM"): one
  // count for every family, so generated names never repeat within a library run.
  int32_t virtualNameCounter = 0;

  LibraryGlobals();
  ~LibraryGlobals();
};

// The engine-wide state; exists between LibraryInit and LibraryFini.
LibraryGlobals& Library();
// The local copies of host entities; the unload deletes every remaining one with its file.
TempFileTable& LibraryTempFiles();

void LibraryInit();
void LibraryFini();

// The engine-wide tables: characters and names (core), then the SGML lexical and keyword tables
// and the lists of loaded CATALOG and ENTITYRC files. Library start-up calls these; so do the
// fuzz targets, which need the tables without the rest of the library.
void EngineTablesInit();
void EngineTablesFree();

// The OFFSCREEN setting as the flag: 0 only for "NO" in any letter case.
uint8_t OffscreenFlag(const std::string& value);

// The version texts, which need no started engine.
const char* EngineVersionText();
const char* EngineCompatibilityNumber();

// The hidden version box: the library's full path, captioned with its product name and file
// version, owned by the window.
void ShowVersionBox(intptr_t window);

}  // namespace vm
