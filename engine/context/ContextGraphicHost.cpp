// Each question of the host interface, handed to the engine context.
#include "context/ContextGraphicHost.h"

#include "context/EngineContext.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"

namespace vm {

GraphicFactory& ContextGraphicHost::Graphics() { return context_.Graphics(); }
GraphicCache* ContextGraphicHost::Cache() { return context_.GetGraphicCache(); }
NotationTable* ContextGraphicHost::Notations() { return context_.GetNotationTable(); }

std::vector<SgmlDoc*> ContextGraphicHost::LoadedDocuments() {
  std::vector<SgmlDoc*> documents;
  if (DocLoader* loader = context_.GetDocLoader())
    for (OwnerListItem* item = loader->First(); item; item = item->Next())
      if (auto* document = dynamic_cast<SgmlDoc*>(item)) documents.push_back(document);
  return documents;
}

void ContextGraphicHost::StartHotspotTimer() { context_.StartHotspotTimer(); }

GraphicHost& GraphicHostOf(EngineContext& context) {
  return static_cast<GraphicHost&>(*context.Host(HostKind::kGraphic));
}

}  // namespace vm
