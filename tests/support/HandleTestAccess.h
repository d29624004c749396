// Registrations the engine itself never makes: tests that need handles of a kind rather than
// its objects, and handles of kinds whose family has no registration of its own yet.
#pragma once

#include <cstdint>

#include "context/HandleRegistry.h"

namespace vm {

// What a set handle stands for in tests: an object of one document, owned by its entry.
struct TestDocSet {
  SgmlDoc* document;
};

class HandleRegistryTestAccess {
 public:
  // An entry that holds nothing of the object, under any kind; equal only to itself.
  static uint32_t RegisterPlain(HandleRegistry& registry, void* object, HandleKind kind);
  // A new entry, on every call, owning a TestDocSet on the document: it goes with the entry, or
  // when the document's handles are removed.
  static uint32_t RegisterDocSet(HandleRegistry& registry, HandleKind kind, SgmlDoc* document);
};

}  // namespace vm
