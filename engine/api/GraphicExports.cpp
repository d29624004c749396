// The notation and graphic-reload families of exports: the host's notation rules and handlers,
// and replacing cached graphics by freshly read ones.
#include <string>

#include "VmExportBodies.h"
#include "context/ExtEntHandle.h"
#include "context/GraphicReload.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/CharTable.h"
#include "graphics/GraphicCache.h"
#include "graphics/NotationTable.h"
#include "sgml/model/Notation.h"

namespace vm {

namespace {

// A pattern argument as the table takes it: a text upper-cased through the engine's map (kept
// in `copy`), or one of the two words that stand for "absent" and "any".
const char* PatternArg(const char* text, std::string& copy) {
  if (text == NotationTable::kPatternAbsent || text == NotationTable::kPatternAny) return text;
  copy = text;
  for (char& c : copy) c = static_cast<char>(CharToUpper(static_cast<unsigned char>(c)));
  return copy.c_str();
}

}  // namespace

}  // namespace vm

namespace vm::exports {

void VmSetNotationRule(const char* handler, const char* notationPattern,
                       const char* systemIdPattern, const char* publicIdPattern) {
  NotationTable* table = GetCurrentHost()->GetNotationTable();
  // The word for "any" names no format: such a call has nothing to set.
  if (!table || handler == NotationTable::kPatternAny) return;
  std::string format, name, systemId, publicId;
  const char* formatArg = handler ? PatternArg(handler, format) : nullptr;
  const char* publicArg = PatternArg(publicIdPattern, publicId);
  if (publicArg == publicId.c_str()) {
    publicId = NormalizePublicId(publicId.c_str());
    publicArg = publicId.c_str();
  }
  table->SetRule(formatArg, PatternArg(notationPattern, name), PatternArg(systemIdPattern, systemId),
                 publicArg);
}

void VmRegisterNotationHandler(const VmWord* handlerRecord) {
  // Only a host context's cache keeps handlers.
  if (auto* cache = dynamic_cast<NotationGraphicCache*>(GetCurrentHost()->GetGraphicCache()))
    cache->RegisterHandler(handlerRecord);
}

VmWord VmReloadDocObject(const void* graphic) { return ReloadDocObject(*GetCurrentHost(), graphic); }

VmWord VmReloadEntityDocs(VmWord ent) {
  HostContext* host = GetCurrentHost();
  EntHandle* handle = host->Handles().LookupEntHandle(static_cast<uint32_t>(ent));
  return handle ? ReloadEntityDocs(*host, handle->Entity()) : 0;
}

}  // namespace vm::exports
