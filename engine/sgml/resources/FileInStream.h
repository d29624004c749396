// Input streams over files, one 64 KB block at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "sgml/resources/InStream.h"

namespace vm {

class ByteStream;

// A file that does not open (missing, not a regular file) gives a stream that is exhausted at
// once and reads nothing: IsOpen answers false and the caller deletes it.
class FileInStream : public InStream {
 public:
  // A large document is tens of megabytes: a call per 8 KB cost more than the copy.
  static constexpr int32_t kBlockSize = 65536;

  FileInStream(const char* path, ExtId* entity);
  ~FileInStream() override;

  bool IsOpen() override;
  void Fill() override;
  // Loads the block holding the position. A negative position, or one the file cannot reach,
  // fails and leaves the stream as it was; a position past the end reads as the end of input.
  int Seek(int64_t position) override;

 private:
  std::unique_ptr<ByteStream> file_;
  std::unique_ptr<uint8_t[]> buffer_;
};

}  // namespace vm
