// Element content as a picture's input.
#include "graphics/InlineDataStream.h"

#include <algorithm>

#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

namespace {
// The preserved-space character of the text store.
constexpr char kPreservedSpace = 1;
}  // namespace

InlineDataStream::InlineDataStream(SgmlDoc& document, const ElemNode& element)
    : InStream(nullptr), document_(CountedRef<SgmlDoc>::Share(&document)), at_(element.Start()), end_(element.End()) {}

InlineDataStream::~InlineDataStream() = default;

void InlineDataStream::Fill() {
  // A copy never writes more bytes than positions it covers; a stretch of references alone
  // copies nothing, so the next one is taken.
  int64_t copied = 0;
  while (copied == 0 && at_ < end_) {
    const int64_t to = std::min(at_ + kBlock, end_);
    copied = document_->CopyText(buffer_, at_, to);
    at_ = to;
  }
  std::replace(buffer_, buffer_ + copied, kPreservedSpace, ' ');
  SetBlock(reinterpret_cast<const uint8_t*>(buffer_), static_cast<size_t>(copied),
           at_ >= end_ ? kLastBlock : kMoreBlocks);
}

}  // namespace vm
