// Test-only handle policies.
#include "support/HandleTestAccess.h"

namespace vm {
namespace {

const HandlePolicy kPlainPolicy = {HandlePolicy::Hold::kNothing, nullptr, nullptr, nullptr,
                                   nullptr, nullptr};

const HandlePolicy kDocSetPolicy = {
    HandlePolicy::Hold::kOwned,
    nullptr,
    [](void* object) { delete static_cast<TestDocSet*>(object); },
    nullptr,
    [](const void* object, const SgmlDoc* document) {
      return static_cast<const TestDocSet*>(object)->document == document;
    },
    nullptr,
};

}  // namespace

uint32_t HandleRegistryTestAccess::RegisterPlain(HandleRegistry& registry, void* object,
                                                 HandleKind kind) {
  return registry.Register(object, kind, kPlainPolicy);
}

uint32_t HandleRegistryTestAccess::RegisterDocSet(HandleRegistry& registry, HandleKind kind,
                                                  SgmlDoc* document) {
  return registry.Register(new TestDocSet{document}, kind, kDocSetPolicy);
}

}  // namespace vm
