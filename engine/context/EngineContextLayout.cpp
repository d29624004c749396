// The engine context as layout's host: SETUP, colours, icon metrics, formats and the webs.
#include "context/ColorTable.h"
#include "context/EngineContext.h"
#include "gdi/Gdi.h"
#include "graphics/GraphicCache.h"
#include "layout/OutputDevice.h"
#include "graphics/NotationTable.h"
#include "layout/PlacedGraphic.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"
#include "view/ChoiceList.h"
#include "web/ElementAttributes.h"
#include "web/Web.h"
#include "layout/WebAnchor.h"
#include "web/WebFactory.h"

namespace vm {

// Answers none when the colour table is not made yet or no name is given, so a caller must be
// ready for a null entry; ColorValue accepts one and turns it into 0.
ColorEntry* EngineContext::ResolveColor(const char* name) {
  ColorTable* table = GetColorTable();
  return table && name ? table->Resolve(name) : nullptr;
}

uint32_t EngineContext::ColorValue(const ColorEntry* entry) {
  if (!entry) return 0;
  Rgb rgb = entry->Color();
  return gdi::RGB(rgb.red, rgb.green, rgb.blue);
}

// Despite the name, this is half the bitmap's height: a bitmap 32 pixels high answers 16. The
// range check matters because IconHalfHeight indexes its array unchecked; an icon outside the
// table measures 0.
int32_t EngineContext::BuiltinIconHeight(int icon) {
  return icon >= 0 && icon < kBuiltinBitmapCount ? IconHalfHeight(icon) : 0;
}

int32_t EngineContext::BuiltinIconWidth(int icon) {
  return icon >= 0 && icon < kBuiltinBitmapCount ? IconHalfWidth(icon) : 0;
}

int32_t EngineContext::BuiltinIconDescent(int icon) {
  return icon >= 0 && icon < kBuiltinBitmapCount ? iconDescent_[icon] : 0;
}

void EngineContext::ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, int flag) {
  Webs().ResolveLinkEnds(view, document, element, flag);
}

// The list is built here but shown through the virtual ShowElementAttrs, so an override decides
// how it appears. Owner 0 names no window, the result is dropped, and without a list nothing is
// shown.
void EngineContext::ShowElementAttributes(DocView* view, SgmlDoc* document, ElemNode* element) {
  ChoiceList* list = ListElementAttributes(document, element);
  if (list) ShowElementAttrs(0, view, document, element, list);
}

void EngineContext::FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) {
  Webs().FollowTeiPointer(view, document, element);
}

std::optional<std::string> EngineContext::HostElementText(SgmlDoc*, ElemNode*, const char*) {
  return std::nullopt;
}

std::optional<std::string> EngineContext::HostEntityText(TextMark*, const char*) { return std::nullopt; }

int EngineContext::QueryElementStyle(SgmlDoc*, ElemNode*) { return 0; }

// Needs both tables and makes neither, unlike InternFormat: before setup the answer is simply
// none. The document plays no part here.
const FormatKey* EngineContext::FindInlineFormat(SgmlDoc*, Notation* notation) {
  if (!notationTable_ || !graphicCache_) return nullptr;
  return notationTable_->FindInlineFormat(notation, *graphicCache_);
}

const FormatKey* EngineContext::InternFormat(const char* name) {
  if (!name) return nullptr;
  // Made on first use, so formats can be interned before CompleteSetup, which creates only members
  // still missing.
  if (!notationTable_) notationTable_ = std::make_unique<NotationTable>();
  return notationTable_->InternFormat(name);
}

}  // namespace vm
