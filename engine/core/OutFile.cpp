// Buffered output with atomic replacement of the written file.
#include "core/OutFile.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "core/FileStream.h"
#include "sys/PathMapping.h"

namespace vm {

// Gathers output in a buffer that stands for the file from bufferPos_ on, and passes it to the
// stream when full, on a Seek or at Close. For a named file the stream writes through a duplicate
// descriptor, and the save target commits only after the last flush succeeded and the stream is
// gone. The first write error sticks: later bytes are dropped, positions still advance, and Close
// answers 0.
OutFile::OutFile(const char* path, bool textMode, AtLink atLink)
    : textMode_(textMode ? 1 : 0), uncaughtAtOpen_(std::uncaught_exceptions()) {
  if (OpenTarget(path, atLink)) {
    open_ = 1;
  } else {
    stream_ = std::make_unique<ByteStream>();
  }
}

OutFile::OutFile(std::unique_ptr<ByteStream> stream, bool textMode)
    : stream_(std::move(stream)),
      open_(1),
      textMode_(textMode ? 1 : 0),
      uncaughtAtOpen_(std::uncaught_exceptions()) {
  if (!stream_) {
    stream_ = std::make_unique<ByteStream>();
    open_ = 0;
  }
}

OutFile::~OutFile() {
  if (closed_) return;
  // Compared with the count at construction, so a writer created and destroyed during an unwinding
  // (1 then, 1 now) still saves; only a newer exception discards.
  if (std::uncaught_exceptions() > uncaughtAtOpen_) {
    Discard();
  } else {
    Close();
  }
}

bool OutFile::OpenTarget(const char* path, AtLink atLink) {
  std::optional<std::string> mapped = path ? sys::MapFilePath(path) : std::nullopt;
  if (!mapped || mapped->empty()) {
    error_ = ENOENT;
    sys::NoteSaveError(error_);
    return false;
  }
  auto target = std::make_unique<sys::SaveTarget>();
  if (!target->Open(*mapped, atLink == AtLink::kReplace ? sys::SaveTarget::AtLink::kReplace
                                                         : sys::SaveTarget::AtLink::kFollow)) {
    error_ = target->Error();
    return false;
  }
  // The stream's own descriptor: the target keeps its one until Close puts the file in place.
  const int fd = target->Duplicate();
  if (fd < 0) {
    error_ = target->Error();
    return false;
  }
  stream_ = std::make_unique<FileStream>(fd);
  target_ = std::move(target);
  return true;
}

void OutFile::NoteWriteError() {
  failed_ = true;
  // A short write can leave errno at the 0 set before the call; EIO then keeps the error nonzero.
  error_ = errno ? errno : EIO;
  sys::NoteSaveError(error_);
}

void OutFile::Flush() {
  if (fill_ == 0) return;
  if (open_ && !failed_) {
    errno = 0;
    if (stream_->Write(buffer_, fill_) != fill_) NoteWriteError();
  }
  // Advances even when the bytes were dropped, so Tell keeps counting.
  bufferPos_ += fill_;
  fill_ = 0;
}

void OutFile::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  const uint8_t* end = bytes + size;
  while (bytes < end) {
    // Text mode puts a carriage return before each line feed: copy up to the next one.
    const uint8_t* stop = end;
    if (textMode_) {
      const void* lineFeed = std::memchr(bytes, '\n', static_cast<size_t>(end - bytes));
      if (lineFeed) stop = static_cast<const uint8_t*>(lineFeed);
    }
    while (bytes < stop) {
      if (fill_ == kBufferSize) Flush();
      size_t n = std::min(static_cast<size_t>(stop - bytes),
                          static_cast<size_t>(kBufferSize - fill_));
      std::memcpy(buffer_ + fill_, bytes, n);
      fill_ += static_cast<int32_t>(n);
      bytes += n;
    }
    // Only text mode stops early. "a\nb" copies a, sends the line feed through PutChar for its
    // carriage return, then copies b.
    if (stop < end) PutChar(*bytes++);
  }
}

void OutFile::PutStr(const char* text) {
  if (text == nullptr) return;
  Write(text, std::strlen(text));
}

void OutFile::PutStrZ(const char* text) {
  PutStr(text);
  PutChar(0);
}

void OutFile::PutQuoted(const char* text) {
  if (text == nullptr) text = "";
  if (std::strchr(text, '"') == nullptr) {
    PutChar('"');
    PutStr(text);
    PutChar('"');
  } else if (std::strchr(text, '\'') == nullptr) {
    PutChar('\'');
    PutStr(text);
    PutChar('\'');
  } else {
    // With both quote kinds present, a"b'c&d comes out as "a&Q;b'c&A;d".
    PutChar('"');
    for (const char* p = text; *p; ++p) {
      if (*p == '"') {
        PutStr("&Q;");
      } else if (*p == '&') {
        PutStr("&A;");
      } else {
        PutChar(static_cast<uint8_t>(*p));
      }
    }
    PutChar('"');
  }
}

void OutFile::Seek(int32_t offset) {
  if (offset < 0) offset = 0;
  Flush();
  // Rounds down to a buffer boundary: offset 10000 gives block 8192 and fill 1808. Those 1808
  // bytes are read back because the next flush writes them again.
  int32_t blockStart = offset / kBufferSize * kBufferSize;
  int32_t got = 0;
  if (open_ && !failed_) {
    errno = 0;
    if (stream_->Seek(blockStart, 0) == blockStart) {
      got = stream_->Read(buffer_, kBufferSize);
      // The read moved the stream on; the next flush must start at the block.
      stream_->Seek(blockStart, 0);
    } else {
      NoteWriteError();
    }
  }
  // Whatever the read did not fill must not carry earlier buffer content into the file.
  std::memset(buffer_ + got, 0, static_cast<size_t>(kBufferSize - got));
  fill_ = offset - blockStart;
  bufferPos_ = blockStart;
}

int OutFile::Close() {
  if (closed_) return closeResult_;
  Flush();
  // Taken after the flush, whose own failure must also prevent the commit.
  bool ok = open_ && !failed_;
  stream_ = std::make_unique<ByteStream>();  // closes the stream's descriptor
  if (target_) {
    if (ok && !target_->Commit()) {
      ok = false;
      error_ = target_->Error();
    }
    target_.reset();  // drops the bytes of a failed save
  }
  closed_ = true;
  closeResult_ = ok ? 1 : 0;
  return closeResult_;
}

void OutFile::Discard() {
  stream_ = std::make_unique<ByteStream>();
  target_.reset();
  closed_ = true;
  closeResult_ = 0;
}

}  // namespace vm
