// The layer's unload: every handle freed, then the face back end's caches of Cairo, FreeType and
// fontconfig, so that leak checkers see a clean process.
//
// An ELF destructor, not an exit-list entry: it runs after every exit-list entry, including an
// engine library's unload, which still deletes its fonts through the layer.
#include "gdi/DeviceTable.h"
#include "gdi/FaceBackEnd.h"

namespace vm::gdi {

namespace {

bool keepSharedCaches = false;

__attribute__((destructor)) void UnloadLayer() {
  DropAllHandles();
  if (FaceBackEnd* faces = LoadedFaces()) faces->Release(keepSharedCaches);
}

}  // namespace

void KeepSharedCachesAtUnload() { keepSharedCaches = true; }

}  // namespace vm::gdi
