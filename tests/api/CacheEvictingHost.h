// A host that makes the bounded caches of style sheets and navigators let entries go: it unlocks
// what it holds, then loads and unlocks more sheets and navigators than the caches keep, so the
// oldest unused entries are dropped from inside whatever host call it makes this from.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "api/Vellumat.h"

namespace vm::test {

// More than the five unused entries a cache keeps.
constexpr int kEvictingLoads = 8;

// Copies of the home's manual.ssh and manual.nav, one file per load.
inline void WriteEvictingCopies(const std::string& home) {
  for (int copy = 0; copy < kEvictingLoads; ++copy)
    for (const char* kind : {"ssh", "nav"}) {
      const std::string target = home + "evict" + std::to_string(copy) + "." + kind;
      std::filesystem::copy_file(home + "manual." + kind, target,
                                 std::filesystem::copy_options::overwrite_existing);
    }
}

// Unlocks the handles given (0 skipped), then loads and unlocks every copy.
inline void LoadPastTheCaches(const std::string& home, std::initializer_list<VmWord> unlock) {
  for (VmWord handle : unlock)
    if (handle) VmUnlockHandle(handle);
  for (int copy = 0; copy < kEvictingLoads; ++copy) {
    const std::string name = home + "evict" + std::to_string(copy);
    if (VmWord sheet = VmLoadSsh((name + ".ssh").c_str(), nullptr, nullptr, 0)) VmUnlockHandle(sheet);
    if (VmWord nav = VmLoadNav((name + ".nav").c_str(), nullptr, nullptr, 0)) VmUnlockHandle(nav);
  }
}

}  // namespace vm::test
