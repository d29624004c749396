// What the style code asks the host: condition functions and page numbers in the host's forms;
// and the style sheet and navigator a new view of a document shows.
#include <array>
#include <vector>

#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "context/StyleSheetCache.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/StyleSpec.h"
#include "sgml/model/Entity.h"
#include "style/CondOperand.h"
#include "style/Navigator.h"
#include "style/StyleSheet.h"

namespace vm {

// HostEvalFunction fills record.args with no bound check of its own, so the engine's argument
// limit and the host interface's must stay equal.
static_assert(CondCall::kMaxHostArgs == VM_CONDITION_MAX_ARGS);

namespace {

// The document's first association of the kind, or none.
StyleSpec* FirstAssoc(SgmlDoc* document, int kind) {
  if (!document) return nullptr;
  for (const CountedRef<StyleSpec>& spec : document->StyleSpecs())
    if (spec->Kind() == kind) return spec.Get();
  return nullptr;
}

}  // namespace

// A nonzero ssh that names no sheet skips the document's association and goes straight to the
// cache's answer for a null key. A zero ssh tries the first style sheet association before that
// same last resort. The result can still be null, for instance when there is no cache.
StyleSheet* HostContext::ChooseStyleSheet(SgmlDoc* document, VmWord ssh) {
  if (ssh) {
    if (StyleSheet* sheet = handles_->LookupSshHandle(HandleFromWord(ssh))) return sheet;
  } else if (StyleSpec* spec = FirstAssoc(document, StyleSpec::kStyleSheet)) {
    if (StyleSheet* sheet = GetStyleSheetCache() ? GetStyleSheetCache()->Get(spec) : nullptr)
      return sheet;
  }
  return GetStyleSheetCache() ? GetStyleSheetCache()->Get(nullptr) : nullptr;
}

// The values 0 and 1 are reserved: 0 asks for no navigator and 1 for the document's first
// navigator association. Only other values are looked up as handles. For 1 without an association,
// the cache is asked with null.
Navigator* HostContext::ChooseNavigator(SgmlDoc* document, VmWord nav) {
  if (nav == 0) return nullptr;
  if (nav == 1) {
    NavDefCache* cache = GetNavDefCache();
    return cache ? cache->Get(FirstAssoc(document, StyleSpec::kNavigator)) : nullptr;
  }
  return handles_->LookupNavHandle(HandleFromWord(nav));
}

// The navigator's own sheet wins over the chosen one. The chosen one stays when there is no
// navigator, no identifier, no cache or no sheet for that identifier.
StyleSheet* HostContext::NavigatorSheet(Navigator* navigator, StyleSheet* chosen) {
  ExtId* own = navigator ? navigator->StyleSheetId() : nullptr;
  StyleSheet* sheet = own && GetStyleSheetCache() ? GetStyleSheetCache()->Get(own) : nullptr;
  return sheet ? sheet : chosen;
}

std::optional<std::string> HostContext::HostEvalFunction(const CondCall& call, SgmlDoc* document,
                                                         ElemNode* element, Entity* entity) {
  VmConditionCall record{};
  std::vector<const char*> args = call.HostArgs();
  record.argCount = static_cast<VmWord>(args.size());
  for (size_t i = 0; i < args.size(); ++i) record.args[i] = reinterpret_cast<VmWord>(args[i]);
  ExtId* entityId = entity ? entity->GetExtId() : nullptr;
  VmWord answer = 0;
  {
    // Both handles end with this block, before the answer is read. A missing element, or an entity
    // without an external identifier, reaches the host as 0.
    ScopedHandle tag(*handles_, element ? handles_->RegisterTag(document, element) : 0);
    ScopedHandle ent(*handles_, entityId ? handles_->RegisterEnt(entityId) : 0);
    record.element = static_cast<VmWord>(tag.Handle());
    record.entity = static_cast<VmWord>(ent.Handle());
    answer = RaiseEvent(0, VM_EV_CONDITION_FUNCTION, reinterpret_cast<VmWord>(call.Name()),
                        reinterpret_cast<VmWord>(&record));
  }
  if (!answer) return std::nullopt;
  // The copy must come before the event below, since the host may release its text once it is told
  // of the return.
  std::string copy = reinterpret_cast<const char*>(answer);
  if (record.giveBack) RaiseEvent(0, VM_EV_TEXT_RETURNED, answer, 0);
  return copy;
}

std::string HostContext::FormatPageNumber(int32_t value, int kind) {
  std::array<char, 256> buffer{};
  // The kind sits above the low 28 bits, so value 5 of kind 2 gives 0x20000005. The two parts stay
  // separable while value lies between 0 and 0x0FFFFFFF.
  VmWord request = static_cast<VmWord>(value) + static_cast<VmWord>(kind) * 0x10000000;
  VmWord answer = RaiseEvent(0, VM_EV_PAGE_NUMBER_TEXT, request,
                             reinterpret_cast<VmWord>(buffer.data()));
  // A zero answer discards whatever the host wrote and uses the engine's own form. A nonzero
  // answer with an untouched buffer gives an empty string, as the buffer starts zeroed.
  if (answer == 0) return EngineApp::FormatPageNumber(value, kind);
  // The host need not end its text within the buffer.
  buffer.back() = '\0';
  return buffer.data();
}

}  // namespace vm
