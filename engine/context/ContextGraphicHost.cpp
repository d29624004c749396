// Each question of the host interface, handed to the engine context.
#include "context/ContextGraphicHost.h"

#include "context/EngineContext.h"

namespace vm {

GraphicFactory& ContextGraphicHost::Graphics() { return context_.Graphics(); }
GraphicCache* ContextGraphicHost::Cache() { return context_.GetGraphicCache(); }
NotationTable* ContextGraphicHost::Notations() { return context_.GetNotationTable(); }

GraphicHost& GraphicHostOf(EngineContext& context) {
  return static_cast<GraphicHost&>(*context.Host(HostKind::kGraphic));
}

}  // namespace vm
