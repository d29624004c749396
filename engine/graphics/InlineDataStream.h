// An input stream over the text of an element's content, for pictures written inline (XBM and
// XPM): 4096 characters a block from the document's text, a preserved space read as a blank.
#pragma once

#include <cstdint>

#include "core/CountedRef.h"
#include "sgml/resources/InStream.h"

namespace vm {

class ElemNode;
class SgmlDoc;

class InlineDataStream : public InStream {
 public:
  static constexpr int64_t kBlock = 4096;

  // Holds one use of the document while it reads.
  InlineDataStream(SgmlDoc& document, const ElemNode& element);
  ~InlineDataStream() override;

  bool IsOpen() override { return true; }
  void Fill() override;
  // Not supported.
  int Seek(int64_t) override { return 0; }

 private:
  CountedRef<SgmlDoc> document_;
  int64_t at_;
  int64_t end_;
  char buffer_[kBlock];
};

}  // namespace vm
