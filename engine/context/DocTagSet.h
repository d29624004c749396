// The object behind an HTAGSET: a tag set of one document, with one use of that document.
#pragma once

#include "core/CountedRef.h"
#include "layout/TagSet.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

class DocTagSet {
 public:
  explicit DocTagSet(SgmlDoc* document) : document_(CountedRef<SgmlDoc>::Share(document)) {}
  DocTagSet(const DocTagSet&) = delete;
  DocTagSet& operator=(const DocTagSet&) = delete;

  SgmlDoc* Document() const { return document_.Get(); }
  TagSet& Tags() { return tags_; }
  const TagSet& Tags() const { return tags_; }

 private:
  // Declared first: the entries go before the document they point into.
  CountedRef<SgmlDoc> document_;
  TagSet tags_;
};

}  // namespace vm
