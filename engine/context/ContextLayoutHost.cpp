// Each question of the host interface, handed to the engine context.
#include "context/ContextLayoutHost.h"

#include "context/EngineContext.h"
#include "context/StyleSheetCache.h"

namespace vm {

// Gives layout its fonts, setup entries, colours, icon sizes, links and formats through the
// LayoutHost interface, so that layout needs no knowledge of the context. Each call is one forward
// with unchanged arguments, and no result is cached here, so a repeated question reaches the
// context again. Only the icon metrics are put together from several answers.
const char* ContextLayoutHost::FindFontMap(const char* face) { return context_.FindFontMap(face); }
SetupEntry* ContextLayoutHost::FindSetupByPublicId(const char* publicId) {
  return context_.FindSetupByPublicId(publicId);
}
SetupEntry* ContextLayoutHost::FindSetupByName(const char* name) {
  return context_.FindSetupByName(name);
}
std::optional<std::string> ContextLayoutHost::HostElementText(SgmlDoc* document, ElemNode* element,
                                                              const char* key) {
  // An empty optional and an empty string pass through as different answers, so a caller can tell
  // no text from blank text.
  return context_.HostElementText(document, element, key);
}
std::optional<std::string> ContextLayoutHost::HostEntityText(TextMark* mark, const char* key) {
  return context_.HostEntityText(mark, key);
}
ColorEntry* ContextLayoutHost::ResolveColor(const char* name) {
  return context_.ResolveColor(name);
}
uint32_t ContextLayoutHost::ColorValue(const ColorEntry* entry) {
  return context_.ColorValue(entry);
}
LayoutHost::IconMetrics ContextLayoutHost::BuiltinIconMetrics(int icon) {
  // The values fill IconMetrics by position: height, width, then descent. A change to the order of
  // its fields has to be matched here.
  return {context_.BuiltinIconHeight(icon), context_.BuiltinIconWidth(icon),
          context_.BuiltinIconDescent(icon)};
}
void ContextLayoutHost::ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element,
                                        int flag) {
  context_.ResolveLinkEnds(view, document, element, flag);
}
void ContextLayoutHost::FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) {
  context_.FollowTeiPointer(view, document, element);
}
// Displays() gives a reference, so the pointer handed out is never null.
DisplayFactory* ContextLayoutHost::Displays() { return &context_.Displays(); }
int ContextLayoutHost::QueryElementStyle(SgmlDoc* document, ElemNode* element) {
  return context_.QueryElementStyle(document, element);
}
const FormatKey* ContextLayoutHost::InternFormat(const char* name) {
  return context_.InternFormat(name);
}
const FormatKey* ContextLayoutHost::FindInlineFormat(SgmlDoc* document, Notation* notation) {
  return context_.FindInlineFormat(document, notation);
}

}  // namespace vm
