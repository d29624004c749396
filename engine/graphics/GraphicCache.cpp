// The built-in format readers of the application's graphics cache.
#include "graphics/GraphicCache.h"

#include "core/StrRoutines.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicHost.h"
#include "sys/Resource.h"
#include "wnd/Cursor.h"

namespace vm {

namespace {

bool IsFormat(const char* format, const char* name) { return format && StrCmpI(format, name) == 0; }

// Shows the wait cursor for its lifetime and puts the previous cursor back on every path out.
class WaitCursorScope {
 public:
  WaitCursorScope() : previous_(wnd::SetCursor(sys::WaitCursor())) {}
  ~WaitCursorScope() { wnd::SetCursor(previous_); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  const sys::Cursor* previous_;
};

}  // namespace

Graphic* StdGraphicCache::CreateForElement(OutputDevice* device, ElemNode* element,
                                           const char* format) {
  GraphicFactory& graphics = host_.Graphics();
  if (IsFormat(format, "XPM")) return graphics.XpmGraphicFromElement(device, element, nullptr);
  if (IsFormat(format, "XBM")) return graphics.XbmGraphicFromElement(device, element, nullptr);
  return nullptr;
}

Graphic* StdGraphicCache::CreateForEntity(ExtId* entity, const char* format, ExtId* mask) {
  GraphicFactory& graphics = host_.Graphics();
  WaitCursorScope wait;
  if (IsFormat(format, "WMF")) return graphics.LoadWmfGraphic(nullptr, entity);
  if (IsFormat(format, "BMP") || IsFormat(format, "RGR"))
    return graphics.LoadRasterGraphic(nullptr, mask, entity);
  if (IsFormat(format, "CGM")) return graphics.LoadCgmGraphic(nullptr, entity);
  if (IsFormat(format, "XPM")) return graphics.LoadXpmGraphic(nullptr, mask, entity);
  if (IsFormat(format, "XBM")) return graphics.LoadXbmGraphic(nullptr, mask, entity);
  return nullptr;
}

bool StdGraphicCache::CanBeInline(const char* format) {
  return IsFormat(format, "XPM") || IsFormat(format, "XBM");
}

}  // namespace vm
