// The files the engine holds objects of.
#include "context/HeldFiles.h"

#include <optional>
#include <string>

#include "context/EngineContext.h"
#include "context/StyleSheetCache.h"
#include "core/OwnerList.h"
#include "sgml/model/EntityResource.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/resources/ExtId.h"
#include "web/WebFactory.h"
#include "web/WebImpl.h"
#include "web/WebList.h"

namespace vm {
namespace {

// Each list of entity resources the context keeps: documents, style sheets, navigators.
template <typename Visit>
void ForEachResource(EngineContext& context, Visit visit) {
  const OwnerList* lists[] = {context.GetDocLoader(), context.GetStyleSheetCache(),
                              context.GetNavDefCache()};
  for (const OwnerList* list : lists) {
    if (!list) continue;
    for (OwnerListItem* item = list->First(); item; item = item->Next())
      visit(*static_cast<EntityResource*>(item));
  }
}

// Whether a loaded document names the web in its DOCWEB list: it finds the web again by name
// when it closes, so that web stays in the lookup.
bool NamedByADocument(EngineContext& context, const WebImpl& web) {
  const DocLoader* loader = context.GetDocLoader();
  const std::optional<std::string> path = web.Entity() ? web.Entity()->GetPath() : std::nullopt;
  if (!loader || !web.Entity()) return false;
  for (OwnerListItem* item = loader->First(); item; item = item->Next()) {
    auto* document = static_cast<SgmlDoc*>(static_cast<EntityResource*>(item));
    for (EntityResource* ref = document->Webs().FirstResource(); ref; ref = ref->NextResource()) {
      if (ref->Entity() && (ref->Entity()->Equals(*web.Entity()) ||
                            (path && ResourceReadFrom(*ref, path->c_str()))))
        return true;
    }
  }
  return false;
}

}  // namespace

bool EngineHoldsFile(EngineContext& context, const char* path) {
  if (!path) return false;
  bool held = false;
  ForEachResource(context, [&](EntityResource& resource) {
    held = held || ResourceReadFrom(resource, path);
  });
  const WebList* webs = context.Webs().OpenWebs();
  return held || (webs && webs->HoldsFile(path));
}

void FileWrittenOver(EngineContext& context, const char* path, const void* saved) {
  if (!path) return;
  ForEachResource(context, [&](EntityResource& resource) {
    if (&resource != saved && ResourceReadFrom(resource, path)) resource.LeaveNameLookup();
  });
  if (const WebList* webs = context.Webs().OpenWebs()) {
    for (const auto& web : webs->Webs()) {
      if (web.get() != saved && WebList::ReadFrom(*web, path) && !NamedByADocument(context, *web))
        web->LeaveNameLookup();
    }
  }
}

}  // namespace vm
