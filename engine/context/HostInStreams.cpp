// Input streams over host texts and host read procedures.
#include "context/HostInStreams.h"

#include <cstring>

#include "context/HostContext.h"
#include "core/EngineFatal.h"
#include "core/EntryGuard.h"

namespace vm {

TextInStream::TextInStream(const char* text, ExtId* entity)
    : InStream(entity), text_(text), length_(std::strlen(text)) {
  SetBlock(reinterpret_cast<const uint8_t*>(text_), length_, kLastBlock);
}

void TextInStream::Fill() {
  SetBlock(reinterpret_cast<const uint8_t*>(text_) + length_, 0, kLastBlock);
}

int TextInStream::Seek(int64_t position) {
  if (position < 0) return 0;
  size_t offset =
      position > static_cast<int64_t>(length_) ? length_ : static_cast<size_t>(position);
  SetBlockAt(reinterpret_cast<const uint8_t*>(text_), length_, offset, 0, kLastBlock);
  return 1;
}

HostTextInStream::~HostTextInStream() {
  try {
    RaiseHostEvent(0, VM_EV_TEXT_RETURNED, reinterpret_cast<VmWord>(Text()), 0);
  } catch (const EngineFatalError&) {
    // A destructor cannot unwind; the damage that a nested export left stays with the context,
    // so the next export answers its failure value.
  }
}

ProcInStream::ProcInStream(VmReadProc proc, VmWord data, ExtId* entity)
    : InStream(entity), proc_(proc), data_(data) {}

ProcInStream::~ProcInStream() {
  int32_t* noLength = nullptr;
  int32_t* noMore = nullptr;
  try {
    CallHostProcedure(proc_, data_, noLength, noMore);
  } catch (const EngineFatalError&) {
    // As for the text given back above.
  }
}

void ProcInStream::Fill() {
  int32_t length = 0;
  int32_t more = 1;
  const char* block = CallHostProcedure(proc_, data_, &length, &more);
  if (!block || length < 0) {
    SetBlock(nullptr, 0, kExhausted);
    return;
  }
  SetBlock(reinterpret_cast<const uint8_t*>(block), static_cast<size_t>(length),
           more ? kMoreBlocks : kLastBlock);
}

}  // namespace vm
