// Module descriptors and resource lookup.
#include "sys/Module.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace vm::sys {

namespace {

struct ModuleDescriptor {
  std::string path;
  ModuleResources resources;
};

// Handles are checked against this set before use, so a stray word from a host never gets
// dereferenced.
std::set<const ModuleDescriptor*>& LiveModules() {
  static std::set<const ModuleDescriptor*> modules;
  return modules;
}

std::mutex& ModulesLock() {
  static std::mutex lock;
  return lock;
}

// Bitmap lookups by name, per module handle (tests check that a lookup was skipped).
std::map<ModuleHandle, int>& BitmapLookups() {
  static std::map<ModuleHandle, int> lookups;
  return lookups;
}

std::string MainProgramPath() {
  char buffer[PATH_MAX + 1];
  ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

const ModuleDescriptor& MainProgram() {
  static const ModuleDescriptor main{MainProgramPath(), {}};
  return main;
}

const ModuleDescriptor& Describe(ModuleHandle module) {
  auto* descriptor = reinterpret_cast<const ModuleDescriptor*>(module);
  std::lock_guard<std::mutex> hold(ModulesLock());
  if (descriptor && LiveModules().count(descriptor)) return *descriptor;
  return MainProgram();
}

const ImageResource* FindImage(const std::vector<ImageResource>& images, std::string_view name) {
  for (const ImageResource& image : images)
    if (ResourceNamesEqual(image.name, name)) return &image;
  return nullptr;
}

}  // namespace

bool ResourceNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

ModuleHandle ModuleCreate(std::string path, ModuleResources resources) {
  auto* descriptor = new ModuleDescriptor{std::move(path), std::move(resources)};
  std::lock_guard<std::mutex> hold(ModulesLock());
  LiveModules().insert(descriptor);
  // Made with the first module, not at its first lookup, so that at exit the table outlives
  // every module destroyed by an unload registered after that module was made.
  BitmapLookups();
  return reinterpret_cast<ModuleHandle>(descriptor);
}

void ModuleDestroy(ModuleHandle module) {
  auto* descriptor = reinterpret_cast<ModuleDescriptor*>(module);
  {
    std::lock_guard<std::mutex> hold(ModulesLock());
    if (!descriptor || LiveModules().erase(descriptor) == 0) return;
    // A later module may get the same address.
    BitmapLookups().erase(module);
  }
  delete descriptor;
}

std::string ModulePathOfAddress(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !map)
    return MainProgramPath();
  // The main program's link-map entry has no name (dladdr would answer argv[0]).
  if (!map->l_name || !*map->l_name) return MainProgramPath();
  char resolved[PATH_MAX + 1];
  if (realpath(map->l_name, resolved)) return resolved;
  return map->l_name;
}

std::string ModuleFileName(ModuleHandle module) { return Describe(module).path; }

std::optional<std::string> ModuleLoadString(ModuleHandle module, unsigned id) {
  const auto& strings = Describe(module).resources.strings;
  auto found = strings.find(id);
  if (found == strings.end()) return std::nullopt;
  return found->second;
}

std::unique_ptr<Bitmap> ModuleLoadBitmap(ModuleHandle module, std::string_view name) {
  {
    std::lock_guard<std::mutex> hold(ModulesLock());
    ++BitmapLookups()[module];
  }
  const ImageResource* image = FindImage(Describe(module).resources.bitmaps, name);
  return image ? DecodePng(image->png, image->size) : nullptr;
}

int ModuleBitmapLookups(ModuleHandle module) {
  std::lock_guard<std::mutex> hold(ModulesLock());
  auto found = BitmapLookups().find(module);
  return found == BitmapLookups().end() ? 0 : found->second;
}

std::unique_ptr<Cursor> ModuleLoadCursor(ModuleHandle module, std::string_view name) {
  const ImageResource* image = FindImage(Describe(module).resources.cursors, name);
  if (!image) return nullptr;
  std::unique_ptr<Bitmap> picture = DecodePng(image->png, image->size);
  if (!picture) return nullptr;
  return std::make_unique<Cursor>(std::move(picture), image->hotX, image->hotY);
}

std::optional<DialogTemplate> ModuleLoadDialog(ModuleHandle module, std::string_view name) {
  for (const DialogTemplate& dialog : Describe(module).resources.dialogs) {
    if (!ResourceNamesEqual(dialog.name, name)) continue;
    if (!DialogTemplateValid(dialog, nullptr)) return std::nullopt;
    return dialog;
  }
  return std::nullopt;
}

}  // namespace vm::sys
