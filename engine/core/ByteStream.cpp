// The null stream.
#include "core/ByteStream.h"

namespace vm {

int32_t ByteStream::Read(void*, int32_t) { return 0; }

int32_t ByteStream::Write(const void*, int32_t) { return 0; }

int32_t ByteStream::Seek(int32_t, int) { return -1; }

int32_t ByteStream::Tell() { return Seek(0, 1); }

}  // namespace vm
