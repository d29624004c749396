// Each engine library, loaded by its build path, works through its exported names alone.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "api/Vellumat.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"
#include "sys/Library.h"

namespace {

using vm::test::EnvOverride;

using TextFn = const char* (*)();
using StartFn = VmWord (*)(VmWord, const char*, const char*, const char*, const char*, const char*,
                           const char*);
using StopFn = void (*)();
using SetCallbackFn = void (*)(VmWord, VmWord, VmEventProc, VmWord);
using WordFn = VmWord (*)(VmWord);

// A missing name comes back from dlsym as null and the cast keeps it null, so callers test the
// result before calling it. Nothing checks Fn against the real function, so the alias must match
// the export's arguments.
template <typename Fn>
Fn Export(void* library, const char* name) {
  return reinterpret_cast<Fn>(dlsym(library, name));
}

// The last argument carries the address of an int, so the counter handed over at registration must
// outlive every event that can still arrive.
VmWord CountEvents(VmWord, VmWord, VmWord, VmWord, VmWord userData) {
  ++*reinterpret_cast<int*>(userData);
  return 1;
}


TEST(LibraryLoad, EachLibraryWorksThroughItsExports) {
  vm::test::ScratchDir scratch;
  // The temporary stream closes at the end of this statement, so the file is complete before an
  // engine starts.
  std::ofstream(scratch / "win.ini") << "[ZEAPP]\nMAINHOME=" << scratch.Path() << "\n";
  EnvOverride ini("VELLUMAT_WIN_INI", scratch / "win.ini");
  EnvOverride tmp("TMPDIR", scratch.Path());
  const struct {
    const char* file;
    const char* version;
  } libraries[] = {
      {"libVMENGW21.so", "@(#) Vellumat for Win32 2.10r04.17 Nov-22-1999"},
      {"libVMENGJ21.so", "@(#) Vellumat-J for Win32 2.10r04.17 Nov-22-1999"},
  };
  for (const auto& lib : libraries) {
    SCOPED_TRACE(lib.file);
    std::string path = std::string(VM_BIN_DIR).append("/").append(lib.file);
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call, and RTLD_LOCAL
    // keeps one engine's symbols from satisfying the other's lookups.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The number ending each name is four times its argument count: the start function takes seven
    // arguments, hence 28, and the callback setter four, hence 16.
    auto version = Export<TextFn>(library, "_VmGetTextVersion_0");
    auto compatibility = Export<TextFn>(library, "_VmGetCmptlNo_0");
    auto start = Export<StartFn>(library, "_P11160_28");
    auto stop = Export<StopFn>(library, "_P2221a_0");
    auto setCallback = Export<SetCallbackFn>(library, "_Pfeb7c_16");
    auto setOwner = Export<WordFn>(library, "_P4609c_4");
    auto setCacheSize = Export<WordFn>(library, "_P23d35a2_4");
    // A null pointer among these must end the test here, since each one is called below.
    ASSERT_TRUE(version && compatibility && start && stop && setCallback && setOwner &&
                setCacheSize);
    EXPECT_EQ(dlsym(library, "VmStartEngine"), nullptr) << "readable names stay hidden";

    EXPECT_STREQ(version(), lib.version);
    EXPECT_STREQ(compatibility(), "980701");
    EXPECT_EQ(setOwner(0x99), 0) << "no engine yet";

    int messages = 0;
    // Registered before the start, so the callback is already in place for messages sent while the
    // engine starts.
    setCallback(0, VM_EV_MESSAGE, CountEvents, reinterpret_cast<VmWord>(&messages));
    ASSERT_NE(start(0, "Smoke", nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // The same call answered 0 before the start; with an engine running it answers the value
    // passed.
    EXPECT_EQ(setOwner(0x99), 0x99);
    EXPECT_EQ(setCacheSize(2), 2);
    stop();
    // The version and compatibility texts do not depend on a running engine, so they read the same
    // after the stop.
    EXPECT_STREQ(version(), lib.version);
    EXPECT_STREQ(compatibility(), "980701");
    EXPECT_EQ(setOwner(0x99), 0) << "stopped";
    EXPECT_EQ(dlclose(library), 0);
  }
}

// Both engines in one process, loaded by name as a host loads them: each is its own library
// and answers its own version text; the decorated names bind through the platform's lookup.
TEST(LibraryLoad, BothEnginesLoadSideBySideByName) {
  vm::sys::LibraryHandle single = vm::sys::LoadLibrary("VMENGW21");
  vm::sys::LibraryHandle dual = vm::sys::LoadLibrary("VMENGJ21");
  ASSERT_NE(single, nullptr);
  ASSERT_NE(dual, nullptr);
  EXPECT_NE(single, dual);
  auto singleVersion =
      reinterpret_cast<TextFn>(vm::sys::GetProcAddress(single, "_VmGetTextVersion@0"));
  auto dualVersion = reinterpret_cast<TextFn>(vm::sys::GetProcAddress(dual, "_VmGetTextVersion@0"));
  ASSERT_TRUE(singleVersion && dualVersion);
  EXPECT_STREQ(singleVersion(), "@(#) Vellumat for Win32 2.10r04.17 Nov-22-1999");
  EXPECT_STREQ(dualVersion(), "@(#) Vellumat-J for Win32 2.10r04.17 Nov-22-1999");
  // The suffix takes part in the lookup: the same name with 8 in place of 4 finds nothing.
  EXPECT_NE(vm::sys::GetProcAddress(single, "_P8f3a@4"), nullptr);
  EXPECT_EQ(vm::sys::GetProcAddress(single, "_P8f3a@8"), nullptr);
  EXPECT_EQ(vm::sys::LoadLibrary("NOSUCHENGINE"), nullptr);
  // The version pointers must not be called from here on, as their code may go with the library.
  EXPECT_TRUE(vm::sys::FreeLibrary(dual));
  EXPECT_TRUE(vm::sys::FreeLibrary(single));
}

}  // namespace
