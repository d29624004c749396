// Input streams over host texts and host read procedures.
#include "context/HostInStreams.h"

#include <cstring>

#include "context/HostContext.h"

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
  RaiseHostEvent(0, VM_EV_TEXT_RETURNED, reinterpret_cast<VmWord>(Text()), 0);
}

ProcInStream::ProcInStream(VmReadProc proc, VmWord data, ExtId* entity)
    : InStream(entity), proc_(proc), data_(data) {}

ProcInStream::~ProcInStream() {
  try {
    proc_(data_, nullptr, nullptr);
  } catch (...) {
    // Host code never unwinds into the engine.
  }
}

void ProcInStream::Fill() {
  int32_t length = 0;
  int32_t more = 1;
  const char* block = nullptr;
  try {
    block = proc_(data_, &length, &more);
  } catch (...) {
    block = nullptr;
  }
  if (!block || length < 0) {
    SetBlock(nullptr, 0, kExhausted);
    return;
  }
  SetBlock(reinterpret_cast<const uint8_t*>(block), static_cast<size_t>(length),
           more ? kMoreBlocks : kLastBlock);
}

}  // namespace vm
