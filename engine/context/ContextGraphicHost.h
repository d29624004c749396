// The engine context as the graphics caches' host: a member of the context, one per host
// interface, that hands each question to the context's member of the same name (a host context
// may answer it through the host first).
#pragma once

#include "graphics/GraphicHost.h"

namespace vm {

class EngineContext;

class ContextGraphicHost final : public GraphicHost {
 public:
  explicit ContextGraphicHost(EngineContext& context) : context_(context) {}

  GraphicFactory& Graphics() override;
  GraphicCache* Cache() override;
  NotationTable* Notations() override;
  std::vector<SgmlDoc*> LoadedDocuments() override;
  std::vector<WebFace*> OpenWebs() override;
  void StartHotspotTimer() override;
  void DropWebHighlights(WebFace* web, WebAnchor* anchor) override;
  void StartRasterTimer() override;
  // A host context's resolution (remembered copies, memory texts, the host's answer), else the
  // entity's own file.
  bool ResolveEntityFile(ExtId* entity, std::string& path) override;
  std::string FilterConfigFolder() override;
  std::string TempFolder() override;
  // The context's event procedure; handles from a host context's registry (none otherwise).
  VmWord RaiseHostEvent(VmWord object, VmWord event, VmWord a, VmWord b) override;
  uint32_t LendTag(SgmlDoc* document, ElemNode* element) override;
  uint32_t LendEntity(ExtId* entity) override;
  void ReturnHandle(uint32_t handle) override;

 private:
  EngineContext& context_;
};

// The context's graphics host, which the graphics caches it makes hold.
GraphicHost& GraphicHostOf(EngineContext& context);

}  // namespace vm
