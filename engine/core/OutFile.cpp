// Buffered output with atomic replacement of the written file.
#include "core/OutFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "core/FileStream.h"
#include "sys/PathMapping.h"

namespace vm {
namespace {

// The file a name finally stands for: a symbolic link is replaced in its target, so the link
// survives the save. A dangling link gives the name its target will be created under.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) break;
    link.resize(static_cast<size_t>(n));
    if (link.empty() || link[0] != '/') {
      size_t slash = path.rfind('/');
      link = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
    }
    path = std::move(link);
  }
  return path;
}

// A name that differs from run to run and call to call; O_EXCL makes it safe, this makes a
// clash unlikely.
std::string TempSuffix() {
  static unsigned counter = 0;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  unsigned long value = (static_cast<unsigned long>(getpid()) << 20) ^
                        static_cast<unsigned long>(now.tv_nsec) ^ (++counter * 2654435761u);
  char text[32];
  std::snprintf(text, sizeof text, ".%08lx.tmp", value & 0xFFFFFFFFul);
  return text;
}

}  // namespace

OutFile::OutFile(const char* path, bool textMode, AtLink atLink)
    : textMode_(textMode ? 1 : 0), uncaughtAtOpen_(std::uncaught_exceptions()) {
  if (OpenAtomic(path, atLink)) {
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
  if (std::uncaught_exceptions() > uncaughtAtOpen_) {
    Discard();
  } else {
    Close();
  }
}

bool OutFile::OpenAtomic(const char* path, AtLink atLink) {
  if (path == nullptr) return false;
  std::optional<std::string> mapped = sys::MapFilePath(path);
  if (!mapped || mapped->empty()) return false;
  struct stat st;
  bool exists;
  if (atLink == AtLink::kReplace) {
    // A link at the name counts as no file: the rename at Close puts the new file in its place.
    target_ = std::move(*mapped);
    exists = lstat(target_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
  } else {
    target_ = FollowLinks(std::move(*mapped));
    exists = stat(target_.c_str(), &st) == 0;
  }
  if (exists) {
    // A folder cannot be replaced by a file, nor a device or FIFO by a copy; a read-only file
    // refuses writing, as it does on Windows.
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    keepOwnerAndMode_ = true;
    oldMode_ = st.st_mode & 07777;
    oldUid_ = st.st_uid;
    oldGid_ = st.st_gid;
  }
  int fd = CreateTempFile(exists);
  if (fd < 0) {
    target_.clear();
    return false;
  }
  stream_ = std::make_unique<FileStream>(fd);
  return true;
}

int OutFile::CreateTempFile(bool targetExists) {
  size_t slash = target_.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  // A new file gets 0666 less the umask; a replaced file gets its old mode at Close, and is
  // private until then.
  mode_t mode = targetExists ? 0600 : 0666;
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = folder + "." + base + TempSuffix();
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      tempName_ = std::move(name);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  return -1;
}

void OutFile::Flush() {
  if (fill_ == 0) return;
  if (open_ && !failed_ && stream_->Write(buffer_, fill_) != fill_) failed_ = true;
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
  int32_t blockStart = offset / kBufferSize * kBufferSize;
  int32_t got = 0;
  if (open_ && !failed_) {
    if (stream_->Seek(blockStart, 0) == blockStart) {
      got = stream_->Read(buffer_, kBufferSize);
      stream_->Seek(blockStart, 0);
    } else {
      failed_ = true;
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
  bool ok = open_ && !failed_;
  if (!tempName_.empty()) {
    ok = ok && Commit();
    if (!ok) Discard();
  }
  stream_ = std::make_unique<ByteStream>();
  closed_ = true;
  closeResult_ = ok ? 1 : 0;
  return closeResult_;
}

bool OutFile::Commit() {
  auto* file = static_cast<FileStream*>(stream_.get());
  int fd = file->Descriptor();
  if (fsync(fd) != 0) return false;
  if (keepOwnerAndMode_) {
    // Only root may give the file away; for others this fails and the file stays theirs, as a
    // fresh file would.
    int chownResult = fchown(fd, oldUid_, oldGid_);
    (void)chownResult;
    if (fchmod(fd, oldMode_) != 0) return false;
  }
  stream_ = std::make_unique<ByteStream>();  // closes the temporary file
  if (rename(tempName_.c_str(), target_.c_str()) != 0) return false;
  tempName_.clear();
  return true;
}

void OutFile::Discard() {
  stream_ = std::make_unique<ByteStream>();
  if (!tempName_.empty()) unlink(tempName_.c_str());
  tempName_.clear();
  closed_ = true;
  closeResult_ = 0;
}

}  // namespace vm
