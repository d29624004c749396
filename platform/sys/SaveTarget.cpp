// The one way writers put their bytes where they were asked to.
#include "sys/SaveTarget.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vm::sys {
namespace {

thread_local int lastSaveError = 0;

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

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsDeviceOrPipe(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode); }

// Why what stands at the name is no file to replace: 0 for a writable regular file.
int RefusalOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return ENOTSUP;
  // A read-only file refuses writing even to root, as it does on Windows.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  return 0;
}

bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Every byte of `from`, from its start, written to `to` where it stands.
bool CopyAll(int from, int to) {
  if (lseek(from, 0, SEEK_SET) != 0) return false;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, buffer, static_cast<size_t>(got))) return false;
  }
}

}  // namespace

SaveTarget::~SaveTarget() { Discard(); }

bool SaveTarget::Fail(int error) {
  error_ = error;
  NoteSaveError(error);
  Discard();
  return false;
}

bool SaveTarget::Open(const std::string& path, AtLink atLink) {
  Discard();
  error_ = 0;
  if (path.empty()) return Fail(ENOENT);
  struct stat st;
  // A device or FIFO is looked at by the name as given: /dev/stdout names one through links
  // that only the kernel can follow.
  const bool found = (atLink == AtLink::kFollow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) == 0;
  if (found && IsDeviceOrPipe(st)) {
    target_ = path;
    // Blocks, as a shell's redirection does, until a FIFO has a reader.
    deviceFd_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (deviceFd_ < 0) return Fail(errno);
    fd_ = CreateUnnamed();
    return fd_ >= 0 || Fail(errno);
  }
  if (!found && errno != ENOENT) return Fail(errno);
  bool exists;
  if (atLink == AtLink::kReplace) {
    // A link at the name counts as no file: the rename at Commit puts the new file in its place.
    target_ = path;
    exists = found && !S_ISLNK(st.st_mode);
  } else {
    target_ = FollowLinks(path);
    exists = found;
  }
  if (exists) {
    if (int refusal = RefusalOf(st)) return Fail(refusal);
    // A rename would part the names of a file that has several: each would keep a file of its
    // own. Such a file is written over in place at Commit (and keeps its owner and mode).
    copyOver_ = atLink == AtLink::kFollow && st.st_nlink > 1;
    keepOwnerAndMode_ = true;
    oldMode_ = st.st_mode & 07777;
    oldUid_ = st.st_uid;
    oldGid_ = st.st_gid;
  }
  fd_ = CreateBesideTarget(exists);
  return fd_ >= 0 || Fail(errno);
}

int SaveTarget::CreateBesideTarget(bool targetExists) {
  size_t slash = target_.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  // A new file gets 0666 less the umask; a replaced file gets its old mode at Commit, and is
  // private until then.
  mode_t mode = targetExists ? 0600 : 0666;
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = folder + "." + base + TempSuffix();
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      tempName_ = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

int SaveTarget::CreateUnnamed() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp && *tmp ? tmp : "/tmp";
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // File systems without unnamed files: a named one, unlinked at once.
  std::string pattern = folder + "/.vellumat-save-XXXXXX";
  fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) unlink(pattern.c_str());
  return fd;
}

bool SaveTarget::CopyToDevice() { return CopyAll(fd_, deviceFd_); }

bool SaveTarget::CopyOverTarget() {
  if (fd_ < 0) return Fail(error_ ? error_ : EBADF);
  struct stat st;
  if (fsync(fd_) != 0 || fstat(fd_, &st) != 0) return Fail(errno);
  const int target = open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (target < 0) return Fail(errno);
  // Room for the new bytes is taken before the first is written: a disk that cannot hold them
  // leaves the target as it was. File systems that cannot reserve are written as they are.
  bool written = st.st_size == 0 || fallocate(target, FALLOC_FL_KEEP_SIZE, 0, st.st_size) == 0 ||
                 errno == EOPNOTSUPP || errno == ENOSYS;
  written = written && CopyAll(fd_, target) && ftruncate(target, st.st_size) == 0 &&
            fsync(target) == 0;
  int error = written ? 0 : errno;
  if (close(target) != 0 && errno != EINTR && written) {
    written = false;
    error = errno;
  }
  if (!written) return Fail(error ? error : EIO);
  Discard();
  return true;
}

int SaveTarget::Duplicate() {
  const int fd = fd_ >= 0 ? fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
  if (fd < 0) {
    error_ = fd_ >= 0 ? errno : EBADF;
    NoteSaveError(error_);
  }
  return fd;
}

// Writes the bytes through to the device, or makes the temporary file whole and closes it.
bool SaveTarget::Settle() {
  if (fd_ < 0) return Fail(error_ ? error_ : EBADF);
  if (deviceFd_ >= 0) {
    if (!CopyToDevice()) return Fail(errno);
    const int device = deviceFd_;
    deviceFd_ = -1;
    if (close(device) != 0 && errno != EINTR) return Fail(errno);
    close(fd_);
    fd_ = -1;
    return true;
  }
  if (fsync(fd_) != 0) return Fail(errno);
  if (keepOwnerAndMode_) {
    // Only root may give the file away; for others this fails and the file stays theirs, as a
    // fresh file would.
    int chownResult = fchown(fd_, oldUid_, oldGid_);
    (void)chownResult;
    if (fchmod(fd_, oldMode_) != 0) return Fail(errno);
  }
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0 && errno != EINTR) return Fail(errno);
  return true;
}

bool SaveTarget::Commit() {
  if (copyOver_) return CopyOverTarget();
  if (!Settle()) return false;
  if (tempName_.empty()) return true;
  if (rename(tempName_.c_str(), target_.c_str()) != 0) return Fail(errno);
  tempName_.clear();
  return true;
}

bool SaveTarget::CommitNew() {
  if (!Settle()) return false;
  if (tempName_.empty()) return true;
  // link() never replaces what stands at the name.
  if (link(tempName_.c_str(), target_.c_str()) != 0) return Fail(errno);
  unlink(tempName_.c_str());
  tempName_.clear();
  return true;
}

void SaveTarget::Discard() {
  if (fd_ >= 0) close(fd_);
  if (deviceFd_ >= 0) close(deviceFd_);
  fd_ = deviceFd_ = -1;
  if (!tempName_.empty()) unlink(tempName_.c_str());
  tempName_.clear();
  keepOwnerAndMode_ = false;
  copyOver_ = false;
}

int CheckSaveTarget(const std::string& path) {
  int error = 0;
  struct stat st;
  const bool found = !path.empty() && stat(path.c_str(), &st) == 0;
  if (path.empty()) {
    error = ENOENT;
  } else if (found && IsDeviceOrPipe(st)) {
    error = access(path.c_str(), W_OK) == 0 ? 0 : errno;
  } else if (!found && errno != ENOENT) {
    error = errno;
  } else if (!found || !(error = RefusalOf(st))) {
    // The temporary file is made in the folder of the file that is replaced.
    const std::string folder = FolderOf(FollowLinks(path));
    if (stat(folder.c_str(), &st) != 0)
      error = errno;
    else if (!S_ISDIR(st.st_mode))
      error = ENOTDIR;
    else if (access(folder.c_str(), W_OK | X_OK) != 0)
      error = errno;
  }
  if (error) NoteSaveError(error);
  return error;
}

int LastSaveError() { return lastSaveError; }

void NoteSaveError(int error) { lastSaveError = error; }

std::string SaveErrorText(int error) { return error ? std::strerror(error) : "the write failed"; }

}  // namespace vm::sys
