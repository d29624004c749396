// The engine context as layout's host: a member of the context, one per host
// interface, that hands each question to the context's member of the same name (a host context
// may answer it through the host first).
#pragma once

#include "layout/LayoutHost.h"

namespace vm {

class EngineContext;

class ContextLayoutHost final : public LayoutHost {
 public:
  explicit ContextLayoutHost(EngineContext& context) : context_(context) {}

  const char* FindFontMap(const char* face) override;
  SetupEntry* FindSetupByPublicId(const char* publicId) override;
  SetupEntry* FindSetupByName(const char* name) override;
  std::optional<std::string> HostElementText(SgmlDoc* document, ElemNode* element,
                                             const char* key) override;
  std::optional<std::string> HostEntityText(TextMark* mark, const char* key) override;
  ColorEntry* ResolveColor(const char* name) override;
  uint32_t ColorValue(const ColorEntry* entry) override;
  IconMetrics BuiltinIconMetrics(int icon) override;
  void ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, int flag) override;
  void FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) override;
  DisplayFactory* Displays() override;
  int QueryElementStyle(SgmlDoc* document, ElemNode* element) override;
  const FormatKey* InternFormat(const char* name) override;
  const FormatKey* FindInlineFormat(SgmlDoc* document, Notation* notation) override;

 private:
  EngineContext& context_;
};

}  // namespace vm
