// The engine context as the style code's host: a member of the context, one per host
// interface, that hands each question to the context's member of the same name (a host context
// may answer it through the host first).
#pragma once

#include "style/StyleHost.h"

namespace vm {

class EngineContext;

class ContextStyleHost final : public StyleHost {
 public:
  explicit ContextStyleHost(EngineContext& context) : context_(context) {}

  std::optional<std::string> HostEvalFunction(const CondCall& call, SgmlDoc* document,
                                              ElemNode* element, Entity* entity) override;
  std::string FormatPageNumber(int32_t value, int kind) override;
  int RootDisplayKind(DisplayNode* display) override;
  Graphic* AcquireIconGraphic(ExtId* entity, ExtId* mask) override;
  void ReleaseGraphic(Graphic* graphic) override;
  void AddGraphicUse(Graphic* graphic) override;
  PlacedGraphic* RendererFor(DocView* view, Graphic* graphic, const Format* format) override;
  CountedRef<SgmlDoc> LoadEntityDocument(ExtId* entity) override;
  std::unique_ptr<StyleCharNames> CharNamesFor(ExtId* docType, SgmlDoc* document) override;

 private:
  EngineContext& context_;
};

}  // namespace vm
