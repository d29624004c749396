/*
 * Finds shared objects by asking the system where the program and this code lie on disk, then
 * opens them with dlopen. LoadLibrary keeps to those two folders for a bare name, while
 * LoadBackEndEntry may fall back on the loader's search. Handles are plain dlopen handles, which
 * GetProcAddress and FreeLibrary take as they are.
 */
#include "sys/Library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <system_error>

namespace vm::sys {
namespace {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : exe.parent_path();
}

// dladdr on a function of this file names the object holding it; canonical then follows links, so
// the folder is the real file's.
std::filesystem::path LayerFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&LoadLibrary), &info) || !info.dli_fname) return {};
  std::error_code error;
  std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path() : file.parent_path();
}

LibraryHandle Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

}  // namespace

LibraryHandle LoadLibrary(const std::string& name) {
  if (name.empty()) return nullptr;
  if (name.find('/') != std::string::npos) return Open(name);
  std::string file = "lib" + name + ".so";
  for (const std::filesystem::path& folder : {ProgramFolder(), LayerFolder()}) {
    if (folder.empty()) continue;
    std::filesystem::path candidate = folder / file;
    // The first folder that has the file decides: if opening it fails, the next is not tried.
    if (access(candidate.c_str(), F_OK) == 0) return Open(candidate.string());
  }
  return nullptr;
}

void* GetProcAddress(LibraryHandle library, const std::string& name) {
  if (!library) return nullptr;
  std::string symbol = name;
  // Only the first "@" changes: "Draw@8" is looked up as "Draw_8".
  if (std::string::size_type at = symbol.find('@'); at != std::string::npos) symbol[at] = '_';
  return dlsym(library, symbol.c_str());
}

void* LoadBackEndEntry(const void* anchor, const char* file, const char* entry, const char* layer) {
  Dl_info info{};
  std::string path;
  if (dladdr(anchor, &info) != 0 && info.dli_fname) {
    path = info.dli_fname;
    const size_t slash = path.rfind('/');
    // Keeps the slash: "/opt/a/libx.so" leaves "/opt/a/". Without one the path becomes empty.
    path.erase(slash == std::string::npos ? 0 : slash + 1);
  }
  void* library = dlopen((path + file).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s: %s\n", layer, dlerror());
    return nullptr;
  }
  return dlsym(library, entry);
}

bool FreeLibrary(LibraryHandle library) { return library && dlclose(library) == 0; }

}  // namespace vm::sys
