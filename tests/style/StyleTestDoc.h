// Small documents for the style tests: a DTD whose types declare attribute defaults, a notation
// with data attributes, and the elements of a built tree found by their ID.
#pragma once

#include <string>
#include <string_view>

#include "core/CountedRef.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {
class ElemNode;
class ExternalEntity;
}  // namespace vm

namespace vm::test {

class StyleTestDoc {
 public:
  // NOTE declares TYPE with the default "info", P declares TYPE without one; the notation CGM
  // declares SCALE (default 100) and ROTATE (default 0).
  StyleTestDoc();
  ~StyleTestDoc();
  StyleTestDoc(const StyleTestDoc&) = delete;
  StyleTestDoc& operator=(const StyleTestDoc&) = delete;

  // An NDATA entity of the notation CGM with SCALE specified (none for no value); call before
  // Build.
  ExternalEntity* AddFigure(const char* name, const char* scale);
  // Builds the tree from a DocBuilder description.
  ElemNode* Build(std::string_view description);
  // The element with that ID, or the element at a path of child indexes from the root ("0.2").
  ElemNode* Id(const char* id) const;
  ElemNode* At(std::string_view path) const;

  SgmlDoc* Doc() const { return doc_; }

 private:
  Dtd* dtd_;
  SgmlDoc* doc_;
};

}  // namespace vm::test
