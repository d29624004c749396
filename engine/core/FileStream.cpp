// File streams over POSIX descriptors and the file queries, all through the name mapping.
#include "core/FileStream.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "sys/PathMapping.h"

namespace vm {

// Turns engine paths into descriptors and moves bytes through them. FileOpen maps the path and
// picks the access, OpenRegular lets only regular files through, and the stream made from the
// descriptor owns it until the destructor closes it. Transfers loop until the count is met, so a
// short count means the end of the file or an error. The path queries go through the same mapping
// but make no stream.
FileStream::~FileStream() { close(fd_); }

// An error after 100 bytes still answers 100, and an error at once answers 0, just as the end of
// the file does.
int32_t FileStream::Read(void* buffer, int32_t count) {
  if (!canRead_ || count <= 0) return 0;
  char* out = static_cast<char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    ssize_t n = read(fd_, out + done, static_cast<size_t>(count - done));
    // A signal that arrives before any byte has moved is no failure: the same piece is asked for
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t FileStream::ReadAt(int64_t offset, void* buffer, int32_t count) {
  if (!canRead_ || count <= 0 || offset < 0) return 0;
  char* out = static_cast<char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    // pread leaves the descriptor's position alone, so a ReadAt between two Read calls does not
    // disturb them.
    ssize_t n = pread(fd_, out + done, static_cast<size_t>(count - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t FileStream::Write(const void* buffer, int32_t count) {
  if (!canWrite_ || count <= 0) return 0;
  const char* in = static_cast<const char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    // One write may take fewer bytes than it was given, so each round passes on only the
    // remainder.
    ssize_t n = write(fd_, in + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

// Positions are answered in 32 bits, so a move that lands past INT32_MAX is undone and answers -1.
// An unknown origin moves nothing and answers 0.
int32_t FileStream::Seek(int32_t offset, int origin) {
  int whence;
  switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return 0;
  }
  // Only a seek from the end can land past 2 GiB without knowing where it started.
  off_t before = 0;
  if (whence == SEEK_END) {
    before = lseek(fd_, 0, SEEK_CUR);
    if (before < 0) return -1;
  }
  off_t after = lseek(fd_, offset, whence);
  if (after < 0) return -1;
  if (after > INT32_MAX) {
    // A relative move is undone by arithmetic: 1000 on from 2147483000 lands on 2147484000, which
    // is too far, and taking 1000 off gives the start back.
    if (whence == SEEK_CUR) before = after - offset;
    lseek(fd_, before, SEEK_SET);
    return -1;
  }
  return static_cast<int32_t>(after);
}

FileIdentity FileStream::Identity() const {
  struct stat st;
  if (fstat(fd_, &st) != 0) return {};
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

namespace {

// Opens without blocking so that a FIFO or a device fails at once instead of hanging, and lets
// only regular files through.
int OpenRegular(const std::string& path, int openFlags) {
  int fd = open(path.c_str(), openFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  // Asked of the descriptor and not of the path, so the answer is about the very file that was
  // opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  // Non-blocking mode is wanted for the open alone; the stream's transfers expect a descriptor
  // that blocks.
  int statusFlags = fcntl(fd, F_GETFL);
  if (statusFlags < 0 || fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

namespace {

FileReadListener fileReadListener = nullptr;

}  // namespace

void SetFileReadListener(FileReadListener listener) { fileReadListener = listener; }

void NoteFileRead(const std::string& path) {
  if (fileReadListener) fileReadListener(path);
}

std::unique_ptr<FileStream> FileOpen(const char* path, int flags) {
  if (path == nullptr) return nullptr;
  std::optional<std::string> mapped = sys::MapFilePath(path);
  if (!mapped) return nullptr;
  int openFlags;
  bool canRead = false;
  bool canWrite = false;
  // The access bits are tested in this order, so read wins when several are set.
  if (flags & kFileRead) {
    openFlags = O_RDONLY;
    canRead = true;
  } else if (flags & kFileWrite) {
    openFlags = O_WRONLY;
    canWrite = true;
  } else if (flags & kFileReadWrite) {
    openFlags = O_RDWR;
    canRead = canWrite = true;
  } else {
    openFlags = O_RDONLY;  // no access asked: the stream refuses every transfer
  }
  if (flags & kFileCreate) {
    // Truncation counts only together with creation; without kFileCreate the flag has no effect.
    openFlags |= O_CREAT;
    if (flags & kFileTruncate) openFlags |= O_TRUNC;
  }
  if (flags & kFileNoFollow) openFlags |= O_NOFOLLOW;
  int fd = OpenRegular(*mapped, openFlags);
  if (fd < 0) return nullptr;
  // The listener hears of read-only opens that succeeded, and gets the mapped path, not the
  // caller's.
  if (canRead && !canWrite) NoteFileRead(*mapped);
  return std::make_unique<FileStream>(fd, canRead, canWrite);
}

// Answers none when the file opens for reading, else the reason as text. A path that has no
// mapping is reported like a missing file.
std::optional<std::string> FileReadRefusal(const char* path) {
  if (path == nullptr) return std::string(std::strerror(ENOENT));
  std::optional<std::string> mapped = sys::MapFilePath(path);
  if (!mapped) return std::string(std::strerror(ENOENT));
  // Without waiting: a FIFO with no writer would block here.
  int fd = open(mapped->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  struct stat st;
  std::optional<std::string> refusal;
  // The text is taken before close, which may change errno.
  if (fstat(fd, &st) != 0) refusal = std::strerror(errno);
  else if (S_ISDIR(st.st_mode)) refusal = std::strerror(EISDIR);
  else if (!S_ISREG(st.st_mode)) refusal = "not a regular file";
  close(fd);
  return refusal;
}

std::optional<FileIdentity> FileIdentityOf(const char* path) {
  if (path == nullptr) return std::nullopt;
  std::optional<std::string> mapped = sys::MapFilePath(path);
  struct stat st;
  if (!mapped || stat(mapped->c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// Equal texts match even when no such file exists. Otherwise both files must exist and share
// device and inode, so two links to one file match.
bool IsSameFile(const char* a, const char* b) {
  if (!a || !b) return false;
  if (std::strcmp(a, b) == 0) return true;
  const std::optional<FileIdentity> file = FileIdentityOf(a);
  return file && FileIdentityOf(b) == file;
}

time_t FileModTime(const char* path) {
  if (path == nullptr) return 0;
  std::optional<std::string> mapped = sys::MapFilePath(path);
  struct stat st;
  if (!mapped || stat(mapped->c_str(), &st) != 0) return 0;
  return st.st_mtime;
}

int64_t FileModTimeNanos(const char* path) {
  if (path == nullptr) return 0;
  std::optional<std::string> mapped = sys::MapFilePath(path);
  struct stat st;
  if (!mapped || stat(mapped->c_str(), &st) != 0) return 0;
  // Widened before the multiplication, so that the product is formed in 64 bits whatever the width
  // of time_t.
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Answers 0 when the file cannot be queried, 1 when no write bit is set and 4 when at least one
// is: mode 0444 gives 1, 0644 gives 4.
int FileAccessMode(const char* path) {
  if (path == nullptr) return 0;
  std::optional<std::string> mapped = sys::MapFilePath(path);
  struct stat st;
  if (!mapped || stat(mapped->c_str(), &st) != 0) return 0;
  // The read-only attribute is a property of the file, not of who asks: root sees it too.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? 1 : 4;
}

// unlink removes a name: for a symbolic link the link goes and its target stays.
int FileDelete(const char* path) {
  if (path == nullptr) return 0;
  std::optional<std::string> mapped = sys::MapFilePath(path);
  if (!mapped) return 0;
  return unlink(mapped->c_str()) == 0 ? 1 : 0;
}

}  // namespace vm
