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
  void StartHotspotTimer() override;
  void StartRasterTimer() override;
  // A host context's resolution (remembered copies, memory texts, the host's answer), else the
  // entity's own file.
  bool ResolveEntityFile(ExtId* entity, std::string& path) override;
  std::string FilterConfigFolder() override;
  std::string TempFolder() override;

 private:
  EngineContext& context_;
};

// The context's graphics host, which the graphics caches it makes hold.
GraphicHost& GraphicHostOf(EngineContext& context);

}  // namespace vm
