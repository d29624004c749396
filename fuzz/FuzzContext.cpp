// The fuzz targets' engine context.
#include "FuzzContext.h"

#include <cstring>

#include "FuzzTargets.h"
#include "context/LibraryGlobals.h"
#include "core/DigitTable.h"
#include "core/EngineGlobals.h"
#include "sgml/resources/CatalogList.h"
#include "sgml/resources/EntityRcList.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/MemInStream.h"
#include "sgml/resources/OutSink.h"

namespace vm::fuzz {
namespace {

constexpr const char* kFuzzFolder = "/fuzz/";

// Tears the two lists down in the reverse of the order it makes them.
void RenewLists() {
  EntityRcsDestroy();
  CatalogsDestroy();
  CatalogsCreate();
  EntityRcsCreate();
}

}  // namespace

void FuzzInitOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  EngineTablesInit();
  DigitTableFill();
}

const FuzzTarget* FindFuzzTarget(const char* name) {
  for (const FuzzTarget& target : kFuzzTargets) {
    if (std::strcmp(target.name, name) == 0) return &target;
  }
  return nullptr;
}

// Keeps the pointer without copying, so the bytes must outlive the context. The previous context
// is noted before this one becomes current, so contexts may nest if they end in reverse order.
FuzzContext::FuzzContext(const uint8_t* data, size_t size)
    : EngineContext(kFuzzFolder), data_(data), size_(size), previous_(CurrentContext()) {
  RenewLists();
  SetCurrentContext(this);
}

FuzzContext::~FuzzContext() {
  // An enclosing context gets fresh lists back, not the entries it had before.
  RenewLists();
  SetCurrentContext(previous_);
}

std::unique_ptr<InStream> FuzzContext::OpenInput(ExtId* entity, const char* path) {
  std::string name = path ? std::string(path) : entity ? entity->GetPath().value_or("") : "";
  // A given path wins over the entity's; with neither, the empty name fails here. The match must
  // be at the start: "/fuzz/a.dtd" opens, "/tmp/fuzz/a.dtd" does not.
  if (name.rfind(kFuzzFolder, 0) != 0) return nullptr;
  return std::make_unique<MemInStream>(data_, size_, entity);
}

std::unique_ptr<OutSink> FuzzContext::OpenOutput(ExtId* entity, const char*) {
  return std::make_unique<OutSink>(entity);
}

}  // namespace vm::fuzz
