// The shared engine libraries' load and unload hooks. Linked only into libVMENGW21.so and
// libVMENGJ21.so; tests and tools call LibraryInit and LibraryFini themselves.
#include "context/LibraryGlobals.h"

namespace {

__attribute__((constructor)) void OnLibraryLoad() {
  try {
    vm::LibraryInit();
  } catch (...) {
    // Nothing may escape into the loader; the exports then find no engine-wide state.
  }
}

__attribute__((destructor)) void OnLibraryUnload() {
  try {
    vm::LibraryFini();
  } catch (...) {
  }
}

}  // namespace
