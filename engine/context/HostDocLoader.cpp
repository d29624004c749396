// The document loaders of application and host contexts.
#include "context/HostDocLoader.h"

#include "context/EngineContext.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/EngineMessages.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "sys/Resource.h"
#include "wnd/Cursor.h"

namespace vm {

CountedRef<SgmlDoc> AppDocLoader::Load(ExtId* entity) {
  // The earlier cursor is kept so that it can be put back before a failure is reported; the
  // message is then not shown under the wait cursor.
  const sys::Cursor* previous = wnd::SetCursor(sys::WaitCursor());
  CountedRef<SgmlDoc> doc = DocLoader::Load(entity);
  wnd::SetCursor(previous);
  if (!doc) {
    if (EngineContext* context = CurrentEngineContext()) {
      context->ShowMessage(kMsgDocumentErrors, 0, 0, 0, 0);
    }
  }
  return doc;
}

CountedRef<SgmlDoc> HostDocLoader::Load(ExtId* entity) {
  HostContext* host = GetCurrentHost();
  std::optional<std::string> path = entity ? entity->GetPath() : std::nullopt;
  // Without a current host or a path there is nothing to ask, so the base loader parses at once.
  if (!host || !path) return DocLoader::Load(entity);
  VmWord answer =
      host->RaiseEvent(0, VM_EV_LOAD_ENTITY_DOC, reinterpret_cast<VmWord>(path->c_str()),
                       reinterpret_cast<VmWord>(entity->GetPublicId()));
  // The answers -1 and 0 must be sorted out before the word is treated as a handle.
  if (answer == -1) return nullptr;
  if (answer == 0) return DocLoader::Load(entity);
  uint32_t handle = HandleFromWord(answer);
  // Share comes before Unlock so that doc holds its own use of the document, whatever the unlock
  // lets go. An unknown handle gives no document and does not fall back to parsing.
  CountedRef<SgmlDoc> doc = CountedRef<SgmlDoc>::Share(host->Handles().LookupDocHandle(handle));
  if (!doc) return nullptr;
  doc->Unlink();
  host->Handles().Unlock(handle);
  return doc;
}

}  // namespace vm
