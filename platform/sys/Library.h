// Loading shared libraries by name and finding their exports.
#pragma once

#include <string>

namespace vm::sys {

using LibraryHandle = void*;

// Opens lib<name>.so from the running program's folder, else from this layer's folder (both by
// full path, so neither the current folder nor the search path is ever used). A name holding "/"
// is opened as given. Binds every symbol at once and keeps them to the library. Null on failure.
LibraryHandle LoadLibrary(const std::string& name);

// The address of an export by its decorated name: the one "@" becomes "_" (exported names cannot
// hold "@"); a name without "@" is looked up unchanged. Null when missing.
void* GetProcAddress(LibraryHandle library, const std::string& name);

// A layer's back end: opens `file` from the folder of the shared object that holds `anchor` (an
// address inside the calling layer, so a host that loads the layer by full path finds the back
// end without a library search path), else through the search path, binding every symbol at once;
// never closed. Answers the address of its export `entry`; null when either is missing, and then
// the loader's complaint goes to standard error after `layer`.
void* LoadBackEndEntry(const void* anchor, const char* file, const char* entry, const char* layer);

// Closes the library; true on success.
bool FreeLibrary(LibraryHandle library);

}  // namespace vm::sys
