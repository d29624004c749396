// The web's store of edited texts.
#include "web/NoteStore.h"

#include <cstdint>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "core/TempFileTable.h"

namespace vm {

NoteStore::NoteStore() : name_(MakeTempFileName()) {
  file_ = name_.empty() ? nullptr : std::fopen(name_.c_str(), "w+b");
  if (!file_) {
    ShowEngineMessage(kMsgCantCreateFile, reinterpret_cast<intptr_t>(name_.c_str()));
    return;
  }
  // Unbuffered: a write that fails leaves no bytes behind to reach the file later.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

NoteStore::~NoteStore() {
  if (!file_) return;
  std::fclose(file_);
  std::remove(name_.c_str());
}

bool NoteStore::WriteAt(int64_t offset, std::string_view text) {
  // The stream is unbuffered: a text that did not reach the file whole fails here.
  const bool written = std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0 &&
                       std::fwrite(text.data(), 1, text.size(), file_) == text.size() &&
                       std::fflush(file_) == 0;
  if (!written) {
    std::clearerr(file_);
    ShowEngineMessage(kMsgCantCreateFile, reinterpret_cast<intptr_t>(name_.c_str()));
  }
  return written;
}

int64_t NoteStore::Append(std::string_view text) {
  // Places are 32-bit complements: the store stays below 2 GB.
  if (!file_ || size_ + static_cast<int64_t>(text.size()) > INT32_MAX) return -1;
  const int64_t offset = size_;
  if (!WriteAt(offset, text)) return -1;
  size_ += static_cast<int64_t>(text.size());
  return offset;
}

std::string NoteStore::Read(int64_t offset, int64_t length) const {
  std::string text;
  if (!file_ || offset < 0 || length <= 0 || offset >= size_) return text;
  if (offset + length > size_) length = size_ - offset;
  text.resize(static_cast<size_t>(length));
  std::fflush(file_);
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return {};
  text.resize(std::fread(text.data(), 1, text.size(), file_));
  return text;
}

bool NoteStore::Rewrite(int64_t offset, std::string_view text) {
  if (!file_ || offset < 0 || offset + static_cast<int64_t>(text.size()) > size_) return false;
  return WriteAt(offset, text);
}

}  // namespace vm
