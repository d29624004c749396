// Byte streams over files, and the questions the engine asks about a file by name.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "core/ByteStream.h"

namespace vm {

// FileOpen flags.
enum : int {
  kFileRead = 0x01,
  kFileWrite = 0x02,
  kFileReadWrite = 0x04,
  kFileCreate = 0x08,     // open, or create when missing
  kFileTruncate = 0x10,   // with kFileCreate: always create, dropping old content
  kFileNoFollow = 0x20,   // a symbolic link in the name's last place is not followed: no file
};

// What tells two files apart while both exist: their device and inode.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A stream over a file descriptor, which it owns and closes.
class FileStream : public ByteStream {
 public:
  // `canRead`/`canWrite` restrict the stream beyond the descriptor's own mode: a file opened
  // with no access moves no bytes.
  explicit FileStream(int fd, bool canRead = true, bool canWrite = true)
      : fd_(fd), canRead_(canRead), canWrite_(canWrite) {}
  ~FileStream() override;

  // Both loop over interrupted calls and short counts.
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  // Positions are signed 32-bit: a position that does not fit answers -1 and the stream stays
  // where it was. An origin other than 0, 1, 2 answers 0 and changes nothing.
  int32_t Seek(int32_t offset, int origin) override;
  // One positioned read (looping like Read); the stream's position does not move.
  int32_t ReadAt(int64_t offset, void* buffer, int32_t count) override;

  int Descriptor() const { return fd_; }
  // The identity of the open file; all 0 when it cannot be examined.
  FileIdentity Identity() const;

 private:
  int fd_;
  bool canRead_;
  bool canWrite_;
};

// Opens a regular file by an engine name (mapped as Windows names are) with the kFile flags: the
// first of Read, Write, ReadWrite decides the access (none: the stream moves no bytes); without
// Create the file must exist. New files get mode 0666 less the umask. Anything but a regular file
// (a folder, a FIFO, a device) gives none, at once. None also for names that have no file here.
std::unique_ptr<FileStream> FileOpen(const char* path, int flags);

// Who hears the path (as mapped) of each file opened for reading, and of each file another
// reader is handed by path (a picture library's): a tool that must never write over a file its
// run read. One for the process, none by default; set before the engine starts.
using FileReadListener = void (*)(const std::string& path);
void SetFileReadListener(FileReadListener listener);
void NoteFileRead(const std::string& path);

// Why the file cannot be read as a whole file: the system's reason ("No such file or directory",
// "Is a directory", "Permission denied") or "not a regular file"; none when it opens for reading.
std::optional<std::string> FileReadRefusal(const char* path);

// The file's modification time in seconds since 1970, 0 when it cannot be examined.
time_t FileModTime(const char* path);
// The same in nanoseconds, for comparisons finer than a second.
int64_t FileModTimeNanos(const char* path);

// The identity of the file an engine name leads to, after links; none when nothing is there.
std::optional<FileIdentity> FileIdentityOf(const char* path);
// Whether two engine names are one file: the same text, or the same identity after links.
bool IsSameFile(const char* a, const char* b);

// 0 for no such file, 1 for a read-only file (no write bit for anyone: true even for root), else 4.
int FileAccessMode(const char* path);

// Non-zero when the file was deleted.
int FileDelete(const char* path);

}  // namespace vm
