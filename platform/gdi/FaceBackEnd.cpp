// Loading the face back end beside the layer.
#include "gdi/FaceBackEnd.h"

#include <atomic>

#include "sys/Library.h"

namespace vm::gdi {

namespace {

constexpr const char* kBackEndFile = "libvmplat_gdi_faces.so";

std::atomic<FaceBackEnd*> loaded{nullptr};

FaceBackEnd* Load() {
  // Never closed: faces and Cairo's caches outlive any caller, and the layer frees them at unload.
  auto entry = reinterpret_cast<FaceBackEnd* (*)()>(sys::LoadBackEndEntry(
      reinterpret_cast<const void*>(&Load), kBackEndFile, "VmGdiFaceBackEnd", "vmplat_gdi"));
  return entry ? entry() : nullptr;
}

}  // namespace

FaceBackEnd* Faces() {
  static FaceBackEnd* const backEnd = [] {
    FaceBackEnd* made = Load();
    loaded.store(made, std::memory_order_release);
    return made;
  }();
  return backEnd;
}

FaceBackEnd* LoadedFaces() { return loaded.load(std::memory_order_acquire); }

}  // namespace vm::gdi
