// The base output sink.
#include "sgml/resources/OutSink.h"

#include "sgml/resources/ExtId.h"

namespace vm {

OutSink::OutSink(ExtId* entity) : entity_(CountedRef<ExtId>::Share(entity)) {}

OutSink::~OutSink() = default;

void OutSink::PutChar(uint8_t) {}

int64_t OutSink::Tell() { return -1; }

bool OutSink::IsOpen() { return false; }

bool OutSink::Failed() { return false; }

int OutSink::Close() { return IsOpen() ? 1 : 0; }

}  // namespace vm
