// The null stream.
#include "core/ByteStream.h"

#include <climits>

namespace vm {

int32_t ByteStream::Read(void*, int32_t) { return 0; }

int32_t ByteStream::Write(const void*, int32_t) { return 0; }

int32_t ByteStream::Seek(int32_t, int) { return -1; }

int32_t ByteStream::Tell() { return Seek(0, 1); }

int32_t ByteStream::ReadAt(int64_t offset, void* buffer, int32_t count) {
  // Seek takes 32 bits: 4294967296 would become 0 in the cast below and move the stream to its
  // start.
  if (offset < 0 || offset > INT32_MAX) return 0;
  // A failed seek gives -1, which no offset accepted above equals.
  if (Seek(static_cast<int32_t>(offset), 0) != offset) return 0;
  return Read(buffer, count);
}

}  // namespace vm
