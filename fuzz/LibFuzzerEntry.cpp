// The libFuzzer entry of one fuzz target, named by VM_FUZZ_TARGET_NAME at build time.
#include <cstddef>
#include <cstdint>

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vm::fuzz::FuzzTarget* target = vm::fuzz::FindFuzzTarget(VM_FUZZ_TARGET_NAME);
  return target->entry(data, size);
}
