// Where a compiled document's bytes come from: a file, or a host's read procedure (engine
// context). A source serves the load as a stream and, once the document is made, its text pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/PageBuffer.h"
#include "sgml/resources/InStream.h"

namespace vm {

class FileStream;

class VmbSource {
 public:
  VmbSource() = default;
  VmbSource(const VmbSource&) = delete;
  VmbSource& operator=(const VmbSource&) = delete;
  virtual ~VmbSource();

  // True when Input() is ready at the start offset. The base has nothing to open.
  virtual bool Open(int64_t startOffset);
  // Ends the load's stream; pages still read through ReadAt.
  virtual void Close();
  // Bytes placed in the buffer from the file offset: 0 to count, less only at the end.
  virtual int32_t ReadAt(int64_t offset, void* buffer, int32_t count);
  // The source's length in bytes, or -1 when it cannot be known before reading to the end.
  virtual int64_t Size();

  InStream* Input() const { return input_.get(); }

 protected:
  std::unique_ptr<InStream> input_;
};

// A stream over a source's ReadAt, 8192 bytes a block unless told; a block shorter than that is
// the last. Positions are file offsets.
class VmbSourceInStream : public InStream {
 public:
  static constexpr int32_t kBlockSize = 8192;

  explicit VmbSourceInStream(VmbSource& source, int32_t blockSize = kBlockSize);
  bool IsOpen() override { return true; }
  void Fill() override;
  int Seek(int64_t position) override;
  // The file offset where the source ended, once a short block showed it; -1 before.
  int64_t KnownEnd() const { return knownEnd_; }

 private:
  void LoadAt(int64_t offset, size_t skip);

  VmbSource& source_;
  int64_t next_ = 0;
  int64_t knownEnd_ = -1;
  int32_t blockSize_;
  PageBuffer buffer_;
};

// A file, opened once: the load and every later page read use that one descriptor, so the
// document keeps reading its own file even when another is saved under the name. The load reads
// it kLoadBlock bytes a call: a large document is tens of megabytes, and each call costs a
// system call.
class VmbFileSource : public VmbSource {
 public:
  static constexpr int32_t kLoadBlock = 262144;

  explicit VmbFileSource(std::string path);
  ~VmbFileSource() override;

  bool Open(int64_t startOffset) override;
  int32_t ReadAt(int64_t offset, void* buffer, int32_t count) override;
  int64_t Size() override;

 private:
  std::string path_;
  std::unique_ptr<FileStream> file_;
};

}  // namespace vm
