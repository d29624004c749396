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

// Closes the library; true on success.
bool FreeLibrary(LibraryHandle library);

}  // namespace vm::sys
