// Each question of the host interface, handed to the engine context.
#include "context/ContextGraphicHost.h"

#include "context/EngineContext.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/resources/SetupFile.h"
#include "view/ViewFactory.h"
#include "web/WebFactory.h"
#include "web/WebImpl.h"
#include "web/WebList.h"

namespace vm {

// Lets the graphics caches reach documents, webs, timers, folders and handles while knowing only
// the GraphicHost interface. Most calls go straight to the context, and nothing is stored here but
// the reference to it. File resolution and handle lending first ask by dynamic_cast whether the
// context is a HostContext, and take a plain fallback when it is not. A handle that was lent is
// given back through ReturnHandle.
GraphicFactory& ContextGraphicHost::Graphics() { return context_.Graphics(); }
GraphicCache* ContextGraphicHost::Cache() { return context_.GetGraphicCache(); }
NotationTable* ContextGraphicHost::Notations() { return context_.GetNotationTable(); }

std::vector<SgmlDoc*> ContextGraphicHost::LoadedDocuments() {
  std::vector<SgmlDoc*> documents;
  // Without a loader the list is simply empty. The loader's list holds plain OwnerListItems, so
  // the cast leaves out whatever is not a document.
  if (DocLoader* loader = context_.GetDocLoader())
    for (OwnerListItem* item = loader->First(); item; item = item->Next())
      if (auto* document = dynamic_cast<SgmlDoc*>(item)) documents.push_back(document);
  return documents;
}

std::vector<WebFace*> ContextGraphicHost::OpenWebs() {
  std::vector<WebFace*> webs;
  // The list's unique_ptrs keep owning the webs; callers get bare pointers that are good only
  // while the list holds them. Inactive webs are left out.
  if (WebList* list = context_.Webs().OpenWebs())
    for (const std::unique_ptr<WebImpl>& web : list->Webs())
      if (web->IsActive()) webs.push_back(web.get());
  return webs;
}

void ContextGraphicHost::StartHotspotTimer() { context_.StartHotspotTimer(); }
void ContextGraphicHost::StartRasterTimer() { context_.StartRasterTimer(); }

void ContextGraphicHost::DropWebHighlights(WebFace* web, WebAnchor* anchor) {
  context_.Views().DropWebHighlights(web, anchor);
}

bool ContextGraphicHost::ResolveEntityFile(ExtId* entity, std::string& path) {
  // The fallback below names the base class explicitly, since a plain call would come back into
  // this override.
  if (auto* host = dynamic_cast<HostContext*>(&context_)) return host->ResolveEntityFile(entity, path) != 0;
  return GraphicHost::ResolveEntityFile(entity, path);
}

std::string ContextGraphicHost::FilterConfigFolder() {
  std::string folder;
  if (SetupFile* setup = context_.GetSetupFile(); setup && setup->GetPath()) {
    // "/a/b/setup.rc" gives "/a/b"; a path without a slash is erased from 0 and gives an empty
    // folder.
    folder = setup->GetPath();
    folder.erase(folder.find_last_of('/') == std::string::npos ? 0 : folder.find_last_of('/'));
  } else if (const char* home = context_.EngineHome()) {
    folder = home;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // "/opt/engine//" has become "/opt/engine" here, while a lone "/" is kept by the size test.
  return folder;
}

std::string ContextGraphicHost::TempFolder() {
  const char* temp = context_.GetTempHome();
  // A std::string must not be built from a null pointer, so no folder becomes the empty string.
  return temp ? temp : "";
}

VmWord ContextGraphicHost::RaiseHostEvent(VmWord object, VmWord event, VmWord a, VmWord b) {
  return context_.RaiseEvent(object, event, a, b);
}

uint32_t ContextGraphicHost::LendTag(SgmlDoc* document, ElemNode* element) {
  auto* host = dynamic_cast<HostContext*>(&context_);
  // Outside a host context there is no registry, and 0 stands for no handle.
  return host ? host->Handles().RegisterTag(document, element) : 0;
}

uint32_t ContextGraphicHost::LendEntity(ExtId* entity) {
  auto* host = dynamic_cast<HostContext*>(&context_);
  return host ? host->Handles().RegisterEnt(entity) : 0;
}

void ContextGraphicHost::ReturnHandle(uint32_t handle) {
  auto* host = dynamic_cast<HostContext*>(&context_);
  // Accepts the 0 that the lending methods may give, so callers can return whatever they got
  // without testing it.
  if (host && handle) host->Handles().Unlock(handle);
}

GraphicHost& GraphicHostOf(EngineContext& context) {
  // The cast is unchecked: it relies on the context answering kGraphic with an object that really
  // is a GraphicHost.
  return static_cast<GraphicHost&>(*context.Host(HostKind::kGraphic));
}

}  // namespace vm
