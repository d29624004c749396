// What the vmtool commands share: a resolver over several catalogs, absolute paths, the report
// of parse messages on standard error, and a core context for commands that build documents.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "core/BlockCache.h"
#include "core/CoreContext.h"
#include "sgml/Catalog.h"
#include "sgml/EntityResolver.h"

namespace vmtool {

// Asks each catalog in turn; the last one with the caller's fallback.
class CatalogSequence : public vm::EntityResolver {
 public:
  std::vector<std::unique_ptr<vm::Catalog>> catalogs;
  vm::CountedRef<vm::StorageName> ResolvePublic(const char* publicId, int fallback) override;
  vm::CountedRef<vm::StorageName> ResolveEntity(const char* name, int parameter,
                                                int fallback) override;
  vm::CountedRef<vm::StorageName> ResolveDoctype(const char* name, int fallback) override;
};

std::string Absolute(const char* path);
// Prints a parse message as "<W|E><number> <location>:<position> <text>"; progress goes.
int Report(const VmParseRecord* record, VmWord);

// The current context while it lives: temporary files under $TMPDIR (else /tmp).
class ToolContext : public vm::CoreContext {
 public:
  ToolContext();
  ~ToolContext() override;
  const char* GetTempHome() override { return tempHome_.c_str(); }
  uint8_t RunByte() override { return 1; }
  const char* EngineHome() override { return "/"; }
  vm::BlockCache& GetBlockCache() override { return cache_; }
  int ShowMessage(int number, intptr_t, intptr_t, intptr_t, intptr_t) override;

 private:
  std::string tempHome_;
  vm::BlockCache cache_;
  vm::CoreContext* previous_;
};

}  // namespace vmtool
