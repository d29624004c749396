// The object behind an HSELSET: text ranges of one document in position order, with one use of
// that document and a current range that the steps move (none at first).
#pragma once

#include "core/CountedRef.h"
#include "search/RangeItem.h"
#include "search/RangeList.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

class DocSelSet {
 public:
  explicit DocSelSet(SgmlDoc* document) : document_(CountedRef<SgmlDoc>::Share(document)) {}
  DocSelSet(const DocSelSet&) = delete;
  DocSelSet& operator=(const DocSelSet&) = delete;

  SgmlDoc* Document() const { return document_.Get(); }
  RangeList& Ranges() { return ranges_; }
  RangeItem* Current() const { return current_; }
  void SetCurrent(RangeItem* item) { current_ = item; }

 private:
  CountedRef<SgmlDoc> document_;
  RangeList ranges_;
  RangeItem* current_ = nullptr;
};

}  // namespace vm
