// What every writer does with what stands at the name it was asked to write, so that a PNG, a PDF,
// a text export and a saved sheet meet a link, a device or a pipe the same way.
#pragma once

#include <sys/types.h>

#include <string>

namespace vm::sys {

// The bytes are written into a file the caller may seek and read, then put in place by Commit:
// - no file, or a regular file: a new file beside it under an exclusively created temporary
//   name, renamed over it at Commit (a new file gets 0666 less the umask, a replaced one keeps
//   its mode and, where the process may give it away, its owner);
// - a regular file with more than one name (hard links): the temporary file is written whole
//   first (a full disk found there leaves the target as it was), then copied over the target in
//   place and synced at Commit, so every name still names the one file;
// - a symbolic link: followed, so the file it names is replaced and the link stays; or, with
//   AtLink::kReplace (names others could plant links at), the link itself is replaced;
// - a character device or a FIFO: written as it is (opened at Open, so a pipe's reader is let
//   go even when the writer fails later), the bytes kept meanwhile in an unnamed temporary file
//   and copied at Commit;
// - anything else (a folder, a socket, a block device) and a read-only regular file: refused.
// A failure keeps its reason (an errno value) in Error() and in LastSaveError().
class SaveTarget {
 public:
  enum class AtLink { kFollow, kReplace };

  SaveTarget() = default;
  SaveTarget(const SaveTarget&) = delete;
  SaveTarget& operator=(const SaveTarget&) = delete;
  // Discards what was not committed.
  ~SaveTarget();

  // `path` is a native path. False with Error() set when nothing can be written there.
  bool Open(const std::string& path, AtLink atLink = AtLink::kFollow);
  // The descriptor to write, readable and seekable, at offset 0; -1 when not open. It stays
  // the target's until Commit or Discard.
  int Descriptor() const { return fd_; }
  // A descriptor of the same open file for a stream of the writer's own to close; -1 (the
  // reason noted) when none can be had.
  int Duplicate();
  // The name of the file being written, for a writer that must open it by name (a database);
  // empty when the bytes go to a device or FIFO.
  const std::string& TemporaryName() const { return tempName_; }
  // Puts the bytes in place; false with Error() set, leaving an old file as it was.
  bool Commit();
  // As Commit, but only where nothing stands at the name by then: a file made there meanwhile
  // stays as it is (EEXIST).
  bool CommitNew();
  // Drops the bytes written; an old file stays as it was.
  void Discard();

  int Error() const { return error_; }
  // Where the bytes go: the file replaced or created, or the device or FIFO.
  const std::string& Target() const { return target_; }

 private:
  bool Fail(int error);
  int CreateBesideTarget(bool targetExists);
  int CreateUnnamed();
  bool CopyToDevice();
  bool CopyOverTarget();
  bool Settle();

  int fd_ = -1;
  int deviceFd_ = -1;
  int error_ = 0;
  std::string target_;
  std::string tempName_;
  bool keepOwnerAndMode_ = false;
  bool copyOver_ = false;
  mode_t oldMode_ = 0;
  uid_t oldUid_ = 0;
  gid_t oldGid_ = 0;
};

// Whether a save to the path could start: what Open would refuse before any byte is written (a
// missing or unwritable folder, a folder or read-only file at the name); 0 when none, else the
// errno value, which also becomes LastSaveError(). Nothing is created.
int CheckSaveTarget(const std::string& path);

// The reason of the last failed save on this thread (an errno value; 0 when unknown), for
// writers whose callers only hear false.
int LastSaveError();
void NoteSaveError(int error);
// The reason as words: strerror, or "the write failed" for 0.
std::string SaveErrorText(int error);

}  // namespace vm::sys
