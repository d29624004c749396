// The document family of exports: DTDs and documents loaded from files, host memory and host read
// procedures; documents read back, merged, their views closed and unloaded.
#include <cstdint>
#include <vector>

#include "VmExportBodies.h"
#include "api/AttrCodes.h"
#include "api/DocRangeCheck.h"
#include "api/DocLoads.h"
#include "api/HostCopy.h"
#include "context/DocCache.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/Reentry.h"
#include "context/VirtualLoad.h"
#include "core/CountedRef.h"
#include "core/PagedText.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/DtdSnapshot.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "view/DocView.h"
#include "view/TreeView.h"
#include "view/ViewFactory.h"
#include "web/TagCursor.h"

namespace vm {
namespace {

HostContext& Host() { return *GetCurrentHost(); }
HandleRegistry& Handles() { return Host().Handles(); }

// The document of a live HDOC, held for the call: host procedures and events may unlock the
// last handle meanwhile.
CountedRef<SgmlDoc> HeldDoc(VmHDoc doc) {
  return CountedRef<SgmlDoc>::Share(Handles().LookupDocHandle(HandleFromWord(doc)));
}

// Calls the procedure with the type's record. The arrays are sized to the type's definitions
// and live for the call.
VmWord EnumElemTypeAttrs(const ElementType& type, VmEnumProc proc, VmWord userData) {
  const AttrDefSet& attrs = type.Attrs();
  const size_t count = attrs.Count();
  std::vector<const char*> names(count);
  std::vector<VmWord> codes(count);
  std::vector<VmWord> defaults(count);
  for (size_t i = 0; i < count; ++i) {
    const AttrDef* def = attrs.GetAt(i);
    names[i] = def->NameText();
    codes[i] = GetAttrValueCode(def->DeclaredValue());
    defaults[i] = AttrDefaultWord(*def);
  }
  VmElementTypeRecord record{};
  record.name = reinterpret_cast<VmWord>(type.NameText());
  record.attrNames = reinterpret_cast<VmWord>(names.data());
  record.declaredValues = reinterpret_cast<VmWord>(codes.data());
  record.defaults = reinterpret_cast<VmWord>(defaults.data());
  record.count = static_cast<VmWord>(count);
  const VmElementTypeRecord* address = &record;
  return CallHostProcedure(proc, reinterpret_cast<VmWord>(address), userData);
}

// The caller holds the snapshot or document for the walk: the host may unlock its last handle
// from the procedure.
VmWord EnumTypes(const std::vector<ElementType*>& types, VmEnumProc proc, VmWord userData) {
  for (ElementType* type : types) {
    if (VmWord answer = EnumElemTypeAttrs(*type, proc, userData)) return answer;
  }
  return 0;
}

}  // namespace
}  // namespace vm

namespace vm::exports {

VmWord VmLoadDtd(const char* systemId, const char* publicId, VmWord prolog, VmParseProc progress,
                 VmWord userData) {
  CountedRef<ExtId> id =
      ExtId::Make(Host().GetCatalog(), nullptr, nullptr, systemId, publicId, kExtDocType);
  return LoadDtdHandle(id.Get(), prolog != 0, progress, userData);
}

VmWord VmLoadDtdText(const char* text, const char* name, const char* publicId, VmWord prolog,
                     VmParseProc progress, VmWord userData) {
  return LoadVirtualText(Host(), VirtualFamily::kDtd, text, name, publicId, [&](ExtId* id) {
    return LoadDtdHandle(id, prolog != 0, progress, userData);
  });
}

VmWord VmLoadDtdProc(VmReadProc readProc, VmWord readData, const char* name, const char* publicId,
                     VmWord prolog, VmParseProc progress, VmWord userData) {
  return LoadVirtualProc(Host(), VirtualFamily::kDtd, readProc, readData, name, publicId,
                         [&](ExtId* id) {
                           return LoadDtdHandle(id, prolog != 0, progress, userData);
                         });
}

VmWord VmEnumDtdElements(VmHDtd dtd, VmEnumProc proc, VmWord userData) {
  CountedRef<DtdSnapshot> snapshot =
      CountedRef<DtdSnapshot>::Share(Handles().LookupDtdHandle(HandleFromWord(dtd)));
  if (!snapshot || !proc) return 0;
  std::vector<ElementType*> types;
  for (ElementType* type : snapshot->ElemTypes().Types()) types.push_back(type);
  return EnumTypes(types, proc, userData);
}

VmWord VmLoadDoc(const char* systemId, const char* publicId, VmHDtd dtd, VmParseProc progress,
                 VmWord userData) {
  CountedRef<ExtId> id = ExtId::Make(Host().GetCatalog(), nullptr, nullptr, systemId, publicId);
  return LoadDocHandle(id.Get(), dtd, progress, userData);
}

VmWord VmLoadDocText(const char* text, const char* name, const char* publicId, VmHDtd dtd,
                     VmParseProc progress, VmWord userData) {
  return LoadVirtualText(Host(), VirtualFamily::kDoc, text, name, publicId, [&](ExtId* id) {
    return LoadDocHandle(id, dtd, progress, userData);
  });
}

VmWord VmLoadDocProc(VmReadProc readProc, VmWord readData, const char* name, const char* publicId,
                     VmHDtd dtd, VmParseProc progress, VmWord userData) {
  return LoadVirtualProc(Host(), VirtualFamily::kDoc, readProc, readData, name, publicId,
                         [&](ExtId* id) { return LoadDocHandle(id, dtd, progress, userData); });
}

VmWord VmGetViewDoc(VmHWnd window) {
  ViewFactory& views = Host().Views();
  SgmlDoc* document = nullptr;
  if (DocView* view = views.FindDocView(window)) document = view->Document();
  if (!document) {
    if (TreeView* tree = views.FindTreeView(window)) document = tree->Document();
  }
  // A document being unloaded gets no new handle: its views are emptying.
  return document && !IsClosing(document) ? Handles().RegisterDoc(document) : 0;
}

VmWord VmCloseDocViews(VmHDoc doc) {
  CountedRef<SgmlDoc> document = HeldDoc(doc);
  return document ? CloseDocViews(Host(), document.Get()) : 0;
}

VmWord VmUnloadDoc(VmHDoc doc) {
  CountedRef<SgmlDoc> document = HeldDoc(doc);
  if (!document) return 0;
  HostContext* host = &Host();
  // A web the document alone holds open is saved first: one that cannot be saved keeps the
  // document and the web as they are (message 40), as a failed VmCloseWeb keeps its web.
  if (!host->SaveWebsClosingWith(document.Get())) return 0;
  // Closing from here on, whether the teardown waits or not: the events of its views and
  // pictures may load the file again, which must parse it anew rather than answer this one,
  // and no view shows it again nor a new handle reaches it.
  MarkClosing(document.Get());
  auto unload = [host, document, id = CountedRef<ExtId>::Share(document->Entity())] {
    CloseDocViews(*host, document.Get());
    host->DocumentClosing(document.Get());
    host->Handles().RemoveDocumentHandles(document.Get());
    if (DocCache* cache = host->GetDocCache(); cache && id) cache->Drop(id.Get());
  };
  // From inside a host call the document's handles end at once and its views count as closing;
  // the views, displays and print jobs let it go when the frames beneath are done with them.
  if (TeardownsWait()) {
    host->Handles().RemoveDocumentHandles(document.Get());
    MarkDocViewsClosing(*host, document.Get());
  }
  TearDownWhenSafe(unload, document.Get());
  return 1;
}

char* VmGetDocName(VmHDoc doc, char* buffer, VmWord size) {
  CountedRef<SgmlDoc> document = HeldDoc(doc);
  if (!document) return nullptr;
  const char* name = document->Title();
  if (!name && document->Entity()) name = document->Entity()->GetFileName();
  return name ? CopyToHostBuffer(name, buffer, size) : nullptr;
}

const char* VmGetDocDtdPublicId(VmHDoc doc) {
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  return document && document->DtdId() ? document->DtdId()->GetPublicId() : nullptr;
}

VmWord VmGetDocLength(VmHDoc doc) {
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  return document && document->Root() ? document->Root()->End() : 0;
}

char* VmGetDocText(VmHDoc doc, VmWord position, VmWord length, char* buffer) {
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  if (!document || !buffer || !CheckDocRange(*document, position, length)) return nullptr;
  document->Text()->CopyText(buffer, static_cast<int32_t>(position),
                             static_cast<int32_t>(position + length), true);
  return buffer;
}

VmWord VmGetDocPlainText(VmHDoc doc, VmWord position, VmWord length, char* buffer) {
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  if (!document || !buffer || !CheckDocRange(*document, position, length)) return 0;
  return document->CopyText(buffer, position, position + length);
}

VmWord VmMergeDoc(VmHTag tag, VmHDoc doc, VmWord) {
  TagCursor* cursor = Handles().LookupTagHandle(HandleFromWord(tag));
  CountedRef<SgmlDoc> other = HeldDoc(doc);
  if (!cursor || cursor->OnGap() || !other) return 0;
  CountedRef<SgmlDoc> target = CountedRef<SgmlDoc>::Share(cursor->Document());
  if (target.Get() == other.Get()) return 0;
  return target->MergeDoc(cursor->Current(), *other);
}

VmWord VmEnumDocElements(VmHDoc doc, VmEnumProc proc, VmWord userData) {
  CountedRef<SgmlDoc> document = HeldDoc(doc);
  if (!document || !proc) return 0;
  std::vector<ElementType*> types;
  for (ElemTypeUse* use = document->FirstElementType(); use; use = use->NextUse())
    types.push_back(use->Type());
  return EnumTypes(types, proc, userData);
}

}  // namespace vm::exports
