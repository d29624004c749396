// The buffered output file every engine writer uses, saving atomically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/ByteStream.h"
#include "sys/SaveTarget.h"

namespace vm {

// An 8192-byte write buffer over a byte stream. A file by name goes where sys::SaveTarget puts
// it: a file is written under an exclusively created temporary name in its folder and replaces
// the old file only at Close, and only when every write succeeded (otherwise the old file stays);
// a device or a FIFO gets the bytes at Close. When nothing can be written there (missing folder,
// a folder or a read-only file in its place) a null stream stands in: writes succeed without
// effect, Tell still counts, and IsOpen tells the writer, which reports its own message; Error
// says why.
class OutFile {
 public:
  static constexpr int32_t kBufferSize = 8192;

  // What a symbolic link at the file's name means: the file to replace (its target is
  // rewritten, the link stays), or a name to take over (the new file replaces the link itself,
  // the target stays as it was), for files written where others could plant links.
  enum class AtLink { kFollow, kReplace };

  // `path` is an engine name, mapped as Windows names are. Text mode writes a carriage return
  // before every line feed that goes through PutChar.
  OutFile(const char* path, bool textMode, AtLink atLink = AtLink::kFollow);
  // Writes into `stream` as it is, with no temporary file; Close deletes the stream.
  OutFile(std::unique_ptr<ByteStream> stream, bool textMode);
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  // Closes (and so saves) the file, unless an exception is unwinding through the writer: then
  // the half-written file is dropped and the old one kept.
  ~OutFile();

  // The open flag: 1 when the file was created, 0 when the null stream stands in.
  bool IsOpen() const { return open_ != 0; }
  // Set by the first failed or short write; later bytes are dropped.
  bool Failed() const { return failed_; }
  // Why the file could not be opened, written or put in place (an errno value); 0 when nothing
  // failed or the reason is unknown.
  int Error() const { return error_; }

  void PutChar(uint8_t byte) {
    if (textMode_ && byte == '\n') PutByte('\r');
    PutByte(byte);
  }
  void PutByte(uint8_t byte) {
    if (fill_ == kBufferSize) Flush();
    buffer_[fill_++] = byte;
  }
  void Flush();
  // The bytes as PutChar would write them one by one, copied a buffer at a time.
  void Write(const void* data, size_t size);
  // The text's bytes through PutChar, without the terminator.
  void PutStr(const char* text);
  // The text's bytes (none: no bytes), then a NUL byte.
  void PutStrZ(const char* text);
  // An attribute-value literal: in double quotes when the text holds none, else in single
  // quotes when it holds none of those, else in double quotes with every double quote written
  // as "&Q;" and every ampersand as "&A;".
  void PutQuoted(const char* text);

  // Bytes written so far at the end of the file, or the logical position after a Seek.
  int32_t Tell() const { return bufferPos_ + fill_; }
  // Moves to `offset` from the file start: bytes written next overwrite the file from there.
  void Seek(int32_t offset);

  // Flushes, closes and, for a file by name, puts it in place of the old one. 1 only when the
  // file was created, fully written and renamed into place; else 0.
  int Close();

 private:
  bool OpenTarget(const char* path, AtLink atLink);
  void NoteWriteError();
  void Discard();

  std::unique_ptr<ByteStream> stream_;
  uint8_t open_ = 0;
  uint8_t textMode_ = 0;
  int32_t fill_ = 0;
  int32_t bufferPos_ = 0;
  bool failed_ = false;
  bool closed_ = false;
  int closeResult_ = 0;
  int uncaughtAtOpen_ = 0;
  int error_ = 0;
  // Where a file by name goes; none for a given stream.
  std::unique_ptr<sys::SaveTarget> target_;
  uint8_t buffer_[kBufferSize];
};

}  // namespace vm
