// What the engine context asks of the document model: a document's identifier and root, the
// element spanning a range, an element's extent and parent, uses of documents and identifiers,
// and loading a document by its identifier through the context's document loader.
//
// Documents, elements and identifiers are opaque here. The base answers "nothing there" and
// compares identifiers by address; the document model installs the real implementation, tests
// install recording fakes.
#pragma once

#include <cstdint>

#include "core/ServiceSlot.h"

namespace vm {

class ElemNode;
class ExtId;
class SgmlDoc;

class DocumentServices : public ServiceSlot<DocumentServices> {
 public:
  DocumentServices() = default;
  DocumentServices(const DocumentServices&) = delete;
  DocumentServices& operator=(const DocumentServices&) = delete;
  virtual ~DocumentServices() = default;

  // The document's external identifier, or none.
  virtual ExtId* DocumentId(SgmlDoc*) { return nullptr; }
  virtual ElemNode* RootElement(SgmlDoc*) { return nullptr; }
  // The innermost element that spans [start, end), or none.
  virtual ElemNode* ElemSpanning(SgmlDoc*, int32_t /*start*/, int32_t /*end*/) { return nullptr; }
  // The element covers [ElemStart, ElemEnd).
  virtual int32_t ElemStart(ElemNode*) { return 0; }
  virtual int32_t ElemEnd(ElemNode*) { return 0; }
  // The parent, none at the root.
  virtual ElemNode* ElemParent(ElemNode*) { return nullptr; }

  virtual void AddDocUse(SgmlDoc*) {}
  virtual void ReleaseDoc(SgmlDoc*) {}
  virtual void AddIdUse(ExtId*) {}
  virtual void ReleaseId(ExtId*) {}
  // Whether the identifiers name the same entity.
  virtual bool SameId(ExtId* a, ExtId* b) { return a == b; }

  // The document with that identifier, loaded when needed, with one use for the caller; none
  // when it cannot be loaded.
  virtual SgmlDoc* LoadDocument(ExtId*) { return nullptr; }
};

}  // namespace vm
