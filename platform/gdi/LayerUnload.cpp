// The layer's unload: every handle freed, then the caches of Cairo, FreeType and fontconfig, so
// that leak checkers see a clean process.
//
// An ELF destructor, not an exit-list entry: it runs after every exit-list entry, including an
// engine library's unload, which still deletes its fonts through the layer.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "gdi/DeviceTable.h"
#include "gdi/FontSource.h"

namespace vm::gdi {

namespace {

bool keepSharedCaches = false;

__attribute__((destructor)) void UnloadLayer() {
  DropAllHandles();
  // Cairo's font caches hold the last uses of the FreeType faces; FreeType goes after them, and
  // fontconfig after anything that asked it.
  if (!keepSharedCaches) cairo_debug_reset_static_data();
  ReleaseFreeType();
  if (!keepSharedCaches) FcFini();
}

}  // namespace

void KeepSharedCachesAtUnload() { keepSharedCaches = true; }

}  // namespace vm::gdi
