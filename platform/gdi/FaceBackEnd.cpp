// Loading the face back end beside the layer.
#include "gdi/FaceBackEnd.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace vm::gdi {

namespace {

constexpr const char* kBackEndFile = "libvmplat_gdi_faces.so";

std::atomic<FaceBackEnd*> loaded{nullptr};

// The folder of this layer's file, so a host that loads the layer by full path finds the back
// end without a library search path.
std::string LayerFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&LayerFolder), &info) == 0 || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

FaceBackEnd* Load() {
  std::string path = LayerFolder() + kBackEndFile;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) library = dlopen(kBackEndFile, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "vmplat_gdi: %s\n", dlerror());
    return nullptr;
  }
  // Never closed: faces and Cairo's caches outlive any caller, and the layer frees them at unload.
  auto entry = reinterpret_cast<FaceBackEnd* (*)()>(dlsym(library, "VmGdiFaceBackEnd"));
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
