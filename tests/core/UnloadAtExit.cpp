// A host as many are written: it loads an engine library (the path in argv[1]), starts and stops
// the engine, and returns from main without closing the library. The library's unload then runs
// at exit; the test passes when the process ends with status 0 (no crash, and under the
// sanitizers no use of engine-wide state after it was destroyed).
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "api/Vellumat.h"

namespace {

using StartFn = VmWord (*)(VmWord, const char*, const char*, const char*, const char*, const char*,
                           const char*);
using StopFn = void (*)();

std::string scratch;

// Registered before the library is loaded, so it runs after the library's unload.
void RemoveScratch() { std::filesystem::remove_all(scratch); }

int Fail(const char* what) {
  std::fprintf(stderr, "vm_unload_at_exit: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: vm_unload_at_exit LIBRARY");
  std::string pattern = (std::filesystem::temp_directory_path() / "vm-unload-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return Fail("no scratch folder");
  scratch = pattern;
  std::atexit(RemoveScratch);
  std::ofstream(scratch + "/win.ini") << "[ZEAPP]\nMAINHOME=" << scratch << "/\n";
  setenv("VELLUMAT_WIN_INI", (scratch + "/win.ini").c_str(), 1);
  setenv("TMPDIR", scratch.c_str(), 1);

  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) return Fail(dlerror());
  auto start = reinterpret_cast<StartFn>(dlsym(library, "_P11160_28"));
  auto stop = reinterpret_cast<StopFn>(dlsym(library, "_P2221a_0"));
  if (!start || !stop) return Fail("the start and stop exports are missing");
  if (start(0, "Unload", nullptr, nullptr, nullptr, nullptr, nullptr) == 0)
    return Fail("the engine did not start");
  stop();
  return 0;
}
