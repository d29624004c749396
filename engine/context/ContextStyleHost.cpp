// Each question of the host interface, handed to the engine context.
#include "context/ContextStyleHost.h"

#include "context/EngineContext.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

// Answers style evaluation through the StyleHost interface: host functions, page numbers, display
// kinds, icon graphics, entity documents and character names. Every call is a stateless forward,
// and the results differ in who must let go of them.
std::optional<std::string> ContextStyleHost::HostEvalFunction(const CondCall& call,
                                                              SgmlDoc* document, ElemNode* element,
                                                              Entity* entity) {
  return context_.HostEvalFunction(call, document, element, entity);
}
std::string ContextStyleHost::FormatPageNumber(int32_t value, int kind) {
  return context_.FormatPageNumber(value, kind);
}
int ContextStyleHost::RootDisplayKind(DisplayNode* display) {
  return context_.RootDisplayKind(display);
}
Graphic* ContextStyleHost::AcquireIconGraphic(ExtId* entity, ExtId* mask) {
  return context_.AcquireIconGraphic(entity, mask);
}
// Graphics travel as raw pointers and this class tracks none of them, so whoever acquires one must
// see to its release.
void ContextStyleHost::ReleaseGraphic(Graphic* graphic) { context_.ReleaseGraphic(graphic); }
void ContextStyleHost::AddGraphicUse(Graphic* graphic) { context_.AddGraphicUse(graphic); }
PlacedGraphic* ContextStyleHost::RendererFor(DocView* view, Graphic* graphic,
                                             const Format* format) {
  return context_.RendererFor(view, graphic, format);
}
// Unlike the graphics, the document comes as a counted reference that gives up its use by itself.
CountedRef<SgmlDoc> ContextStyleHost::LoadEntityDocument(ExtId* entity) {
  return context_.LoadEntityDocument(entity);
}
std::unique_ptr<StyleCharNames> ContextStyleHost::CharNamesFor(ExtId* docType, SgmlDoc* document) {
  return context_.CharNamesFor(docType, document);
}

}  // namespace vm
