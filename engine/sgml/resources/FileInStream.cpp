// File input streams.
#include "sgml/resources/FileInStream.h"

#include "core/FileStream.h"

namespace vm {

// Feeds a file to the base stream through one buffer, which Fill and Seek overwrite. When the open
// fails, a plain ByteStream stands in so that file_ is not null, and the exhausted state is passed
// on to SetBlock, which would otherwise replace it.
FileInStream::FileInStream(const char* path, ExtId* entity)
    : InStream(entity), buffer_(std::make_unique_for_overwrite<uint8_t[]>(kBlockSize)) {
  file_ = path ? FileOpen(path, kFileRead) : nullptr;
  if (!file_) {
    file_ = std::make_unique<ByteStream>();
    SetState(kExhausted);
  }
  SetBlock(buffer_.get(), 0, GetState());
}

FileInStream::~FileInStream() = default;

bool FileInStream::IsOpen() { return GetState() != kExhausted; }

void FileInStream::Fill() {
  int32_t count = file_->Read(buffer_.get(), kBlockSize);
  if (count < 0) count = 0;
  // A short read marks the last block. A file of exactly 65536 bytes takes a second read, of 0
  // bytes, to end.
  SetBlock(buffer_.get(), static_cast<size_t>(count), count < kBlockSize ? kLastBlock : kMoreBlocks);
}

int FileInStream::Seek(int64_t position) {
  if (position < 0 || position > INT32_MAX) return 0;
  // Blocks start at multiples of kBlockSize: position 70000 gives remainder 4464 and blockStart
  // 65536.
  int32_t remainder = static_cast<int32_t>(position % kBlockSize);
  int32_t blockStart = static_cast<int32_t>(position) - remainder;
  int32_t before = file_->Tell();
  if (file_->Seek(blockStart, 0) != blockStart) {
    // Puts the file back so that the next Fill follows on from the block still buffered.
    if (before >= 0) file_->Seek(before, 0);
    return 0;
  }
  int32_t count = file_->Read(buffer_.get(), kBlockSize);
  if (count < 0) count = 0;
  if (count < remainder || count == 0) {
    // Past the end: the stream stands at the end instead, so Tell stays within the file.
    int32_t size = file_->Seek(0, 2);
    if (size >= 0 && size < position) return Seek(size);
  }
  SetBlockAt(buffer_.get(), static_cast<size_t>(count), static_cast<size_t>(remainder), blockStart,
             count < kBlockSize ? kLastBlock : kMoreBlocks);
  return 1;
}

}  // namespace vm
