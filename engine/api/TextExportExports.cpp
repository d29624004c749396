// The plain-text export: a document, or the subtree at a tag, written as a reader would see it
// formatted by a style sheet.
#include "VmExportBodies.h"
#include "context/HandleRegistry.h"
#include "context/HeldFiles.h"
#include "context/HostContext.h"
#include "web/TagCursor.h"
#include "core/CountedRef.h"
#include "layout/TextExporter.h"
#include "sgml/model/SgmlDoc.h"
#include "style/StyleSheet.h"

namespace vm {
namespace {

// Holds the sheet for the length of the export: generated texts ask the host, which may unlock
// the last HSSH meanwhile.
class HeldSheet {
 public:
  explicit HeldSheet(StyleSheet* sheet) : sheet_(sheet) {
    if (sheet_) sheet_->AddHandleRef();
  }
  ~HeldSheet() {
    if (sheet_) sheet_->DropHandleRef();
  }
  HeldSheet(const HeldSheet&) = delete;
  HeldSheet& operator=(const HeldSheet&) = delete;
  StyleSheet* Get() const { return sheet_; }

 private:
  StyleSheet* sheet_;
};

}  // namespace
}  // namespace vm

namespace vm::exports {

VmWord VmExportText(VmHDoc doc, VmHTag tag, VmHSsh ssh, const char* fileName) {
  HandleRegistry& handles = GetCurrentHost()->Handles();
  HeldSheet sheet(handles.LookupSshHandle(HandleFromWord(ssh)));
  SgmlDoc* document = nullptr;
  ElemNode* element = nullptr;
  if (TagCursor* cursor = handles.LookupTagHandle(HandleFromWord(tag))) {
    document = cursor->Document();
    element = cursor->Current();
  } else {
    document = handles.LookupDocHandle(HandleFromWord(doc));
  }
  // The document too is held: a host unlocking its last HDOC or HTAG must not free it mid-walk.
  CountedRef<SgmlDoc> held = CountedRef<SgmlDoc>::Share(document);
  if (!held || !sheet.Get() || !fileName) return 0;
  if (ExportPlainText(*held, element, *sheet.Get(), fileName) != 1) return 0;
  // The objects of the file written leave the name lookup: the next load reads it.
  FileWrittenOver(*GetCurrentHost(), fileName, nullptr);
  return 1;
}

}  // namespace vm::exports
