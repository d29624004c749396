// The viewer's calls into the engine: one stub per engine function it uses, named Call plus the
// function's name, with the function's own type. A stub calls the bound export while an engine
// is bound; otherwise it answers 0 (or returns) without touching its arguments.
#pragma once

#include <type_traits>

#include "EngineBinding.h"
#include "api/Vellumat.h"

// Every engine function the viewer calls, except VmSetCallback (which queues while unbound) and
// the start and stop the binding itself calls.
#define TREVIK_ENGINE_STUBS(X)                                                                   \
  X(VmHookWindowMessage) X(VmSetOwnerWindow) X(VmUnlockHandle) X(VmHandlesEqual)               \
  X(VmGetPublicId) X(VmGetSystemId) X(VmGetStorageName) X(VmLoadDoc) X(VmLoadDocText) X(VmGetViewDoc)           \
  X(VmUnloadDoc) X(VmGetDocLength) X(VmGetDocText) X(VmGetDocSshCount) X(VmLoadDocSsh)         \
  X(VmGetViewSsh) X(VmClearProps) X(VmFreeProps) X(VmSetProp) X(VmGetProp)                     \
  X(VmGetStyleProps) X(VmSetStyleProps) X(VmRefreshSshViews) X(VmLoadDocNav) X(VmGetViewNav)   \
  X(VmOpenDocView) X(VmCloseView) X(VmFindText) X(VmViewCommand) X(VmScrollToHandle)           \
  X(VmGetViewRootTag) X(VmGetFirstVisibleTag) X(VmGetLastVisibleTag) X(VmNavLocateEntry)       \
  X(VmShowTagInView) X(VmTagAtPoint) X(VmClearSelection) X(VmSelectRange)                      \
  X(VmGetSelTextSize) X(VmEnumSelRanges) X(VmGetRootTag) X(VmGetTagDoc) X(VmFindTagAtPos)      \
  X(VmGetTagLocation) X(VmGetTagRange) X(VmTagParent) X(VmTagFirstChild)                       \
  X(VmTagPrevSibling) X(VmTagNextSibling) X(VmTagMoveTei) X(VmDupTag) X(VmCompareTags)         \
  X(VmGetTagName) X(VmGetTagText) X(VmGetTagAttrCount) X(VmGetTagAttrName)                     \
  X(VmGetTagAttrValue) X(VmFindDocEnt) X(VmGetEntNotation) X(VmGetNotationName)                \
  X(VmFollowTagLink) X(VmShowGraphic) X(VmGetGraphicEnt) X(VmZoomGraphicSteps)                 \
  X(VmGetGraphicZoom) X(VmGetGraphicScrollX) X(VmGetGraphicScrollY) X(VmGetGraphicHeight)      \
  X(VmGetGraphicWidth) X(VmNewTagSet) X(VmAddToTagSet) X(VmPrinterSetupDialog) X(VmPrintDoc)   \
  X(VmBeginPrintJob) X(VmPrintJobPage) X(VmPrintJobStep) X(VmEndPrintJob)               \
  X(VmGetViewKind) X(VmNavFirstEntry) X(VmNavNextEntry) X(VmGetVisibleRange) X(VmScrollToPos) \
  X(VmPosAtPoint) X(VmEnumDocElements) X(VmQueryTagSet) X(VmGetTagSetCount) X(VmEnumTagSet)            \
  X(VmQuerySelSet) X(VmEnumSelSet)

namespace trevik::stubs {

// A stub's export name, kept as a type so each stub finds its table entry once.
template <typename Name, typename Fn>
struct Stub;

template <typename Name, typename R, typename... Args>
struct Stub<Name, R (*)(Args...)> {
  static R Call(Args... args) {
    static const int index = ExportIndexOf(Name::kText);
    void* address = BoundExportAt(index);
    if (!address) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    return reinterpret_cast<R (*)(Args...)>(address)(args...);
  }
};

#define TREVIK_STUB_NAME(name) \
  struct name##Name {          \
    static constexpr const char* kText = #name; \
  };
TREVIK_ENGINE_STUBS(TREVIK_STUB_NAME)
#undef TREVIK_STUB_NAME

}  // namespace trevik::stubs

#define TREVIK_DECLARE_STUB(name) \
  inline constexpr auto Call##name = &::trevik::stubs::Stub<::trevik::stubs::name##Name, decltype(&::name)>::Call;
TREVIK_ENGINE_STUBS(TREVIK_DECLARE_STUB)
#undef TREVIK_DECLARE_STUB

// Calls VmSetCallback while an engine is bound. Before that it queues the registration, one entry
// per (object, event): a repeated one replaces procedure and user data in place, a new one goes
// first; LoadAndStartEngine hands the queue over.
void CallVmSetCallback(VmWord object, VmWord event, VmEventProc proc, VmWord userData);
