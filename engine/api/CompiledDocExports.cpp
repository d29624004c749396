// The compiled-document family of exports: saving a document in the compiled form to a file or
// through a host procedure, and opening one from a file or through a host procedure.
#include "VmExportBodies.h"
#include "context/CompiledDocs.h"
#include "context/HandleRegistry.h"
#include "context/HeldFiles.h"
#include "context/HostContext.h"
#include "core/CountedRef.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {
namespace {

HandleRegistry& Handles() { return GetCurrentHost()->Handles(); }

// The document of a live HDOC with a use held for the call: a host procedure or a message the
// write raises may unlock the last handle, and the walk must not lose the document under it.
CountedRef<SgmlDoc> HeldDoc(VmHDoc doc) {
  return CountedRef<SgmlDoc>::Share(Handles().LookupDocHandle(HandleFromWord(doc)));
}

// The handle of a document just opened; the entry takes a use of its own, so the load's goes.
VmWord HandleForOpened(SgmlDoc* opened) {
  CountedRef<SgmlDoc> document = CountedRef<SgmlDoc>::Adopt(opened);
  return document ? Handles().RegisterDoc(document.Get()) : 0;
}

}  // namespace
}  // namespace vm

namespace vm::exports {

VmWord VmSaveCompiledDoc(VmHDoc doc, const char* fileName) {
  CountedRef<SgmlDoc> document = HeldDoc(doc);
  if (!document || !fileName) return 0;
  if (SaveCompiledDoc(*document, fileName) != 1) return 0;
  // The objects of the file written leave the name lookup: the next load reads it.
  FileWrittenOver(*GetCurrentHost(), fileName, nullptr);
  return 1;
}

VmWord VmWriteCompiledDoc(VmHDoc doc, VmWord hostData, VmWord* sectionsOut,
                          VmCompiledWriteProc writeProc, VmCompiledEntityProc entityProc) {
  CountedRef<SgmlDoc> document = HeldDoc(doc);
  if (!document) return 0;
  return WriteCompiledDoc(*document, hostData, sectionsOut, writeProc, entityProc, &Handles());
}

VmWord VmOpenCompiledDoc(const char* fileName, VmWord startOffset, const char* name,
                         const char* publicId) {
  return HandleForOpened(OpenCompiledDoc(*GetCurrentHost(), fileName, startOffset, name, publicId));
}

VmWord VmOpenCompiledDocProc(VmWord hostData, VmCompiledReadProc readProc, VmWord startOffset,
                             const char* name, const char* publicId) {
  return HandleForOpened(
      OpenCompiledDocProc(*GetCurrentHost(), hostData, readProc, startOffset, name, publicId));
}

}  // namespace vm::exports
