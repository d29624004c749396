// Library load order, attach steps, unload order and version identity.
#include "context/LibraryGlobals.h"

#include <string_view>
#include <vector>

#include "context/EmbeddedResources.h"
#include "context/EventTable.h"
#include "core/DigitTable.h"
#include "core/EngineGlobals.h"
#include "core/TempFileTable.h"
#include "gdi/Gdi.h"
#include "graphics/GraphicHooks.h"
#include "layout/FontFamilyList.h"
#include "layout/GdiFontCache.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/resources/CatalogList.h"
#include "sgml/resources/EntityRcList.h"
#include "style/StyleSheet.h"
#include "style/StylePropTypes.h"
#include "sys/MessageBox.h"
#include "sys/Process.h"
#include "sys/Profile.h"
#include "variant/Variant.h"
#include "view/EngineDlgTemplates.h"
#include "view/PrinterList.h"
#include "wnd/Messages.h"

namespace vm {

const char* const kBuiltinBitmapNames[kBuiltinBitmapCount] = {
    "iconID",     "iconIDRef",  "iconBadIDRef", "iconNavC", "iconNavO", "iconNavE",   "iconAtNavC",
    "iconAtNavO", "iconAtNavE", "iconNavLw",    "iconNote", "iconLink", "iconDefault"};

const char* const kWheelCursorNames[kWheelCursorCount] = {
    "cursWheelNW", "cursWheelN",  "cursWheelNE", "cursWheelW", "cursWheel0",
    "cursWheelE",  "cursWheelSW", "cursWheelS",  "cursWheelSE"};

namespace {

// What the version box shows: the product name and file version a host reads to tell which
// build it runs (a shared library here has no version resource to hold them).
constexpr const char* kProductName = "Merok Vellumat";
constexpr const char* kFileVersion = "2,10,04,17";
// The platform identifier the engine reports: a Windows NT kind of system.
constexpr int kPlatformId = 2;

std::unique_ptr<LibraryGlobals>& GlobalsSlot() {
  static std::unique_ptr<LibraryGlobals> globals;
  return globals;
}

std::unique_ptr<TempFileTable>& TempFilesSlot() {
  static std::unique_ptr<TempFileTable> table;
  return table;
}

sys::ModuleResources LibraryResources() {
  sys::ModuleResources resources;
  for (const EmbeddedResource& picture : EmbeddedResources()) {
    sys::ImageResource image{picture.name, picture.png, picture.size, picture.hotX, picture.hotY};
    if (picture.kind == EmbeddedResource::kBitmap)
      resources.bitmaps.push_back(image);
    else
      resources.cursors.push_back(image);
  }
  resources.dialogs = EngineDialogTemplates();
  return resources;
}

// The library's art of that kind and name (A-Z matched without regard to case, as the module's
// lookups match), or none.
const EmbeddedResource* FindArt(EmbeddedResource::Kind kind, std::string_view name) {
  for (const EmbeddedResource& picture : EmbeddedResources())
    if (picture.kind == kind && sys::ResourceNamesEqual(picture.name, name)) return &picture;
  return nullptr;
}

void MakeLibraryGlobals() {
  EngineTablesInit();
  auto globals = std::make_unique<LibraryGlobals>();
  PrintersCreate();
  ScreenFontCacheCreate();
  globals->screenDpiX = gdi::ScreenDpiX();
  globals->screenDpiY = gdi::ScreenDpiY();
  globals->platformId = kPlatformId;
  globals->headerFace = VariantHeaderFace();
  globals->headerSize = VariantHeaderSize();
  GlobalsSlot() = std::move(globals);
  DigitTableFill();
}

void Attach() {
  LibraryGlobals& globals = Library();
  globals.offscreen = OffscreenFlag(sys::GetProfileString("ZEAPP", "OFFSCREEN", "YES"));
  globals.instance = sys::ModuleCreate(
      sys::ModulePathOfAddress(reinterpret_cast<const void*>(&LibraryInit)), LibraryResources());
  for (int i = 0; i < kBuiltinBitmapCount; ++i)
    globals.bitmaps[i].Bind(FindArt(EmbeddedResource::kBitmap, kBuiltinBitmapNames[i]));
  FontFamilies()->Rebuild();
  // No wheel driver to ask on this platform: 3 lines a notch and a fixed wheel message.
  globals.wheelScrollLines = 3;
  globals.wheelMessage = wnd::kWmWheelRoll;
  for (int i = 0; i < kWheelCursorCount; ++i)
    globals.wheelCursors[i].Bind(FindArt(EmbeddedResource::kCursor, kWheelCursorNames[i]));
  globals.iconOrig.Bind(FindArt(EmbeddedResource::kBitmap, "iconOrig"));
}

void FreeLibraryGlobals() {
  LibraryGlobals& globals = Library();
  for (auto& bitmap : globals.bitmaps) bitmap.reset();
  PrintersDestroy();
  ScreenFontCacheDestroy();
  RasterLibUnload();
  CgmLibUnload();
  for (auto& cursor : globals.wheelCursors) cursor.reset();
  globals.iconOrig.reset();
  EngineTablesFree();
  sys::ModuleDestroy(globals.instance);
  GlobalsSlot().reset();
}

}  // namespace

void EngineTablesInit() {
  EngineGlobalsInit();
  SgmlInitTables();
  CatalogsCreate();
  EntityRcsCreate();
}

void EngineTablesFree() {
  SgmlFreeTables();
  EntityRcsDestroy();
  CatalogsDestroy();
  EngineGlobalsFree();
}

LibraryGlobals::LibraryGlobals() = default;
LibraryGlobals::~LibraryGlobals() = default;

LibraryGlobals& Library() { return *GlobalsSlot(); }

TempFileTable& LibraryTempFiles() { return *TempFilesSlot(); }

void LibraryInit() {
  if (GlobalsSlot()) return;
  FontFamiliesCreate();
  LibraryTempCounters() = TempCounters{};
  TempFilesSlot() = std::make_unique<TempFileTable>();
  StylePropTypesInit();
  EventsCreate();
  StyleSheet::RegisterKeywords();
  MakeLibraryGlobals();
  Attach();
}

void LibraryFini() {
  if (!GlobalsSlot()) return;
  FreeLibraryGlobals();
  StyleSheet::FreeKeywords();
  EventsDestroy();
  StylePropTypesFree();
  // Each entry deletes its temporary copy as it goes.
  TempFilesSlot().reset();
  FontFamiliesDestroy();
  // Programs the engine started and that have ended since are collected now.
  sys::ReapChildren();
}

uint8_t OffscreenFlag(const std::string& value) {
  bool isNo = value.size() == 2 && (value[0] == 'N' || value[0] == 'n') &&
              (value[1] == 'O' || value[1] == 'o');
  return isNo ? 0 : 1;
}

const char* EngineVersionText() { return VariantVersionText(); }

const char* EngineCompatibilityNumber() { return "980701"; }

void ShowVersionBox(intptr_t window) {
  std::string caption = std::string(kProductName) + " ver " + kFileVersion;
  sys::MessageBox(window, sys::ModuleFileName(Library().instance), caption, sys::kMbOk);
}

}  // namespace vm
