// Compiled-document sources.
#include "sgml/parser/VmbSource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "core/FileStream.h"

namespace vm {

// Serves a compiled document's bytes in two ways: as a block stream for loading, and by direct
// reads at an offset. Open comes first, since it opens the file, builds the stream over the source
// and seeks to the start. The stream then fills its buffer through the source's ReadAt, taking a
// short count as the end of input. Close drops only the stream, so a file source still answers
// ReadAt and Size afterwards.
VmbSource::~VmbSource() = default;

bool VmbSource::Open(int64_t) { return false; }

void VmbSource::Close() { input_.reset(); }

int32_t VmbSource::ReadAt(int64_t, void*, int32_t) { return 0; }

int64_t VmbSource::Size() { return -1; }

VmbSourceInStream::VmbSourceInStream(VmbSource& source, int32_t blockSize)
    : InStream(nullptr),
      source_(source),
      blockSize_(blockSize),
      buffer_(MakePageBuffer(static_cast<size_t>(blockSize))) {
  SetBlock(buffer_.get(), 0, kMoreBlocks);
}

void VmbSourceInStream::LoadAt(int64_t offset, size_t skip) {
  int32_t count = source_.ReadAt(offset, buffer_.get(), blockSize_);
  // A count the source cannot have meant ends the input here.
  if (count < 0 || count > blockSize_) count = 0;
  next_ = offset + count;
  if (count < blockSize_) knownEnd_ = next_;
  SetBlockAt(buffer_.get(), static_cast<size_t>(count), skip, offset,
             count < blockSize_ ? kLastBlock : kMoreBlocks);
}

void VmbSourceInStream::Fill() {
  int32_t count = source_.ReadAt(next_, buffer_.get(), blockSize_);
  if (count < 0 || count > blockSize_) count = 0;
  next_ += count;
  if (count < blockSize_) knownEnd_ = next_;
  SetBlock(buffer_.get(), static_cast<size_t>(count),
           count < blockSize_ ? kLastBlock : kMoreBlocks);
}

int VmbSourceInStream::Seek(int64_t position) {
  if (position < 0 || position > INT32_MAX) return 0;
  // Blocks load from multiples of the block size: with 4096-byte blocks, position 5000 loads
  // offset 4096 and skips 904 bytes.
  int64_t skip = position % blockSize_;
  LoadAt(position - skip, static_cast<size_t>(skip));
  return 1;
}

VmbFileSource::VmbFileSource(std::string path) : path_(std::move(path)) {}

// The stream holds a reference to this source, so it goes before the file and path members do.
VmbFileSource::~VmbFileSource() { input_.reset(); }

bool VmbFileSource::Open(int64_t startOffset) {
  input_.reset();
  if (!file_) file_ = FileOpen(path_.c_str(), kFileRead);
  if (!file_) return false;
  input_ = std::make_unique<VmbSourceInStream>(*this, kLoadBlock);
  if (!input_->Seek(startOffset)) {
    input_.reset();
    return false;
  }
  return true;
}

int32_t VmbFileSource::ReadAt(int64_t offset, void* buffer, int32_t count) {
  if (!file_ || offset < 0 || count <= 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < count) {
    // pread may return less than asked, so the loop continues until the count is met; stopping
    // early would look like the last block to the stream.
    ssize_t n = pread(file_->Descriptor(), out + done, static_cast<size_t>(count - done),
                      static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

}  // namespace vm

namespace vm {

int64_t VmbFileSource::Size() {
  // Only an open regular file has a size here; anything else gives -1.
  struct stat status;
  if (!file_ || fstat(file_->Descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<int64_t>(status.st_size);
}

}  // namespace vm
