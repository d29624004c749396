// Modules: what a module handle names, and the resources a module carries.
//
// A module handle is a pointer-sized word naming a descriptor: the module's file path and its
// optional tables of strings (by number), bitmaps, cursors and dialog templates (by name). The engine library makes
// one for itself from its own path and compiled-in art; a host's instance handle names the host's
// descriptor. The null handle, and any word that names no descriptor, stand for the main program,
// whose path is the one behind /proc/self/exe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/DialogTemplate.h"
#include "sys/Resource.h"

namespace vm::sys {

using ModuleHandle = intptr_t;

// One picture resource: its name, its PNG bytes (not copied; they must outlive the module) and,
// for a cursor, its hotspot.
struct ImageResource {
  std::string name;
  const unsigned char* png = nullptr;
  size_t size = 0;
  int hotX = 0;
  int hotY = 0;
};

struct ModuleResources {
  std::map<unsigned, std::string> strings;
  std::vector<ImageResource> bitmaps;
  std::vector<ImageResource> cursors;
  // Dialog templates, found by their names.
  std::vector<DialogTemplate> dialogs;
};

// Makes a descriptor and answers its handle; ModuleDestroy frees it.
ModuleHandle ModuleCreate(std::string path, ModuleResources resources);
void ModuleDestroy(ModuleHandle module);

// The full path of the file that holds the code at address (the main program for its own code).
std::string ModulePathOfAddress(const void* address);

std::string ModuleFileName(ModuleHandle module);
// The string resource of that number, or none.
std::optional<std::string> ModuleLoadString(ModuleHandle module, unsigned id);
// The bitmap of that name (A-Z matched without regard to case), decoded anew; none when missing.
std::unique_ptr<Bitmap> ModuleLoadBitmap(ModuleHandle module, std::string_view name);
// How many bitmaps were looked up by name in the module so far.
int ModuleBitmapLookups(ModuleHandle module);
// The cursor of that name, likewise.
std::unique_ptr<Cursor> ModuleLoadCursor(ModuleHandle module, std::string_view name);
// The dialog template of that name (matched as bitmaps are), or none when the module has none or
// the one it has is not fit to run (DialogTemplateValid): a module's template is refused whole.
std::optional<DialogTemplate> ModuleLoadDialog(ModuleHandle module, std::string_view name);
// Whether two resource names are the same, A-Z matched without regard to case, as the lookups
// above match them.
bool ResourceNamesEqual(std::string_view a, std::string_view b);

}  // namespace vm::sys
