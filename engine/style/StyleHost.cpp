// The style code's view of the engine context, and the answers when nobody is there.
#include "style/StyleHost.h"

#include "core/CoreContext.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

std::optional<std::string> StyleHost::HostEvalFunction(const CondCall&, SgmlDoc*, ElemNode*,
                                                       Entity*) {
  return std::nullopt;
}

std::string StyleHost::FormatPageNumber(int32_t value, int) { return std::to_string(value); }

int StyleHost::RootDisplayKind(DisplayNode*) { return 0; }

Graphic* StyleHost::AcquireIconGraphic(ExtId*, ExtId*) { return nullptr; }

void StyleHost::ReleaseGraphic(Graphic*) {}

void StyleHost::AddGraphicUse(Graphic*) {}

PlacedGraphic* StyleHost::RendererFor(DocView*, Graphic*, const Format*) { return nullptr; }

CountedRef<SgmlDoc> StyleHost::LoadEntityDocument(ExtId*) { return nullptr; }

std::unique_ptr<StyleCharNames> StyleHost::CharNamesFor(ExtId*, SgmlDoc*) { return nullptr; }

// The current context answers its own style host, so there is no second global to keep in
// step.
StyleHost& CurrentStyleHost() {
  static StyleHost nobody;
  CoreContext* context = CurrentContext();
  auto* host = context ? static_cast<StyleHost*>(context->Host(HostKind::kStyle)) : nullptr;
  return host ? *host : nobody;
}

}  // namespace vm
