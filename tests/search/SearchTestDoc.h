// A document built for a search test on the real text store and block cache, and range lists
// as text.
#pragma once

#include <string>
#include <string_view>

#include "sgml/model/Dtd.h"
#include "sgml/model/SgmlDoc.h"
#include "support/TestContext.h"

namespace vm {
class ElemNode;
class RangeList;
}  // namespace vm

namespace vm::test {

class SearchTestDoc {
 public:
  explicit SearchTestDoc(std::string_view description);
  ~SearchTestDoc();
  SearchTestDoc(const SearchTestDoc&) = delete;
  SearchTestDoc& operator=(const SearchTestDoc&) = delete;

  SgmlDoc& Doc() { return *doc_; }
  ElemNode& Root() { return *doc_->Root(); }
  // The element of that type name, the first in document order.
  ElemNode* Find(std::string_view name);

 private:
  Dtd* dtd_ = new Dtd;
  SgmlDoc* doc_ = new SgmlDoc;
};

// "[start,end)" per item, separated by blanks; element ranges add " <NAME>".
std::string DumpRanges(const RangeList& list);

}  // namespace vm::test
