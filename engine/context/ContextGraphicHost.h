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

 private:
  EngineContext& context_;
};

// The context's graphics host, which the graphics caches it makes hold.
GraphicHost& GraphicHostOf(EngineContext& context);

}  // namespace vm
