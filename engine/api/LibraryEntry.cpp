// The shared engine libraries' load hook and their one unload. Linked only into libVMENGW21.so
// and libVMENGJ21.so; tests and tools call LibraryInit and LibraryFini themselves.
#include "context/LibraryGlobals.h"

// The run time's exit list, and this library's handle on it.
extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* dsoHandle);
extern "C" void* __dso_handle __attribute__((visibility("hidden")));

namespace {

void OnLibraryUnload(void*) {
  try {
    vm::LibraryFini();
  } catch (...) {
    // Nothing may escape into the run time.
  }
}

__attribute__((constructor)) void OnLibraryLoad() {
  try {
    vm::LibraryInit();
  } catch (...) {
    // Nothing may escape into the loader; the exports then find no engine-wide state.
  }
  // The unload joins the exit list of this library after the statics the load made. The list
  // runs in reverse, once: at exit, or when the library is closed. So the unload runs before any
  // of those statics is destroyed, also for a host that loaded the library with dlopen and
  // returns from main without closing it (an ELF destructor would run after them then).
  __cxa_atexit(&OnLibraryUnload, nullptr, &__dso_handle);
}

}  // namespace
