// Test-only handle policies.
#include "support/HandleTestAccess.h"

namespace vm {
namespace {

// Registers an object under a policy that holds nothing and leaves its other entries null, so the
// caller must keep the object alive.
const HandlePolicy kPlainPolicy = {HandlePolicy::Hold::kNothing, nullptr, nullptr, nullptr,
                                   nullptr, nullptr};

}  // namespace

uint32_t HandleRegistryTestAccess::RegisterPlain(HandleRegistry& registry, void* object,
                                                 HandleKind kind) {
  return registry.Register(object, kind, kPlainPolicy);
}

}  // namespace vm
