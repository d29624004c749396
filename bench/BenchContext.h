// The engine context of benchmarks that run the engine in-process: a private temporary folder
// (removed with what it holds at the end), a block cache of its own and no message output. It is
// the current context while it lives and puts the previous one back.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/BlockCache.h"
#include "core/CoreContext.h"

namespace bench {

class BenchContext : public vm::CoreContext {
 public:
  BenchContext() : previous_(vm::CurrentContext()) {
    char pattern[] = "/tmp/vm-bench-XXXXXX";
    if (mkdtemp(pattern)) private_ = pattern;
    vm::SetCurrentContext(this);
  }
  ~BenchContext() override {
    vm::SetCurrentContext(previous_);
    std::error_code error;
    if (!private_.empty()) std::filesystem::remove_all(private_, error);
  }

  // The folder for the engine's temporary files and the benchmark's own (/tmp when no private one
  // could be made).
  const std::string& Home() const { return private_.empty() ? kShared : private_; }

  const char* GetTempHome() override { return Home().c_str(); }
  uint8_t RunByte() override { return 1; }
  const char* EngineHome() override { return "/"; }
  vm::BlockCache& GetBlockCache() override { return cache_; }
  int ShowMessage(int, intptr_t, intptr_t, intptr_t, intptr_t) override { return 0; }

 private:
  inline static const std::string kShared = "/tmp";
  std::string private_;
  vm::BlockCache cache_;
  vm::CoreContext* previous_;
};

}  // namespace bench
