// The texts a web gains while it is edited (names, notes): appended to a temporary file and never
// removed, so a place once handed out stays valid. The file goes with the store.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vm {

class NoteStore {
 public:
  // Creates the temporary file; when it cannot be made, message 32 names it and the store
  // exists without a file (reads, appends and rewrites then do nothing).
  NoteStore();
  ~NoteStore();
  NoteStore(const NoteStore&) = delete;
  NoteStore& operator=(const NoteStore&) = delete;

  bool HasFile() const { return file_ != nullptr; }
  const std::string& FileName() const { return name_; }
  int64_t Size() const { return size_; }

  // Appends the text; answers the offset it starts at, or -1 when it was not stored whole (no
  // file, a failed write: message 32 names the file), and the store's size stays.
  int64_t Append(std::string_view text);
  // The text at [offset, offset + length); shorter when the store ends first.
  std::string Read(int64_t offset, int64_t length) const;
  // Writes over text already in the store; false when it would go past its end or the write
  // failed (message 32).
  bool Rewrite(int64_t offset, std::string_view text);

 private:
  // Writes the text at the offset and flushes it; message 32 when that fails.
  bool WriteAt(int64_t offset, std::string_view text);

  std::FILE* file_ = nullptr;
  std::string name_;
  int64_t size_ = 0;
};

}  // namespace vm
