// The base output sink.
#include "sgml/resources/OutSink.h"

#include "sgml/resources/ExtId.h"

namespace vm {

// Gives sinks defaults that discard bytes and report a closed output. Write goes through the
// virtual PutChar, so a subclass that overrides only PutChar still receives whole texts.
OutSink::OutSink(ExtId* entity) : entity_(CountedRef<ExtId>::Share(entity)) {}

OutSink::~OutSink() = default;

void OutSink::PutChar(uint8_t) {}

void OutSink::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) PutChar(bytes[i]);
}

int64_t OutSink::Tell() { return -1; }

bool OutSink::IsOpen() { return false; }

bool OutSink::Failed() { return false; }

int OutSink::Close() { return IsOpen() ? 1 : 0; }

}  // namespace vm
