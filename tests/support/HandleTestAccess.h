// Registrations the engine itself never makes: tests that need handles of a kind rather than
// its objects.
#pragma once

#include <cstdint>

#include "context/HandleRegistry.h"

namespace vm {

class HandleRegistryTestAccess {
 public:
  // An entry that holds nothing of the object, under any kind; equal only to itself.
  static uint32_t RegisterPlain(HandleRegistry& registry, void* object, HandleKind kind);
};

}  // namespace vm
