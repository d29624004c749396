// Making temporary names, and remembering local copies.
#include "core/TempFileTable.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "core/CoreContext.h"
#include "core/FileStream.h"
#include "core/PathOps.h"
#include "core/StrFormat.h"
#include "core/StrRoutines.h"
#include "sys/PathMapping.h"

namespace vm {

// Makes temporary files under names no other file has, and maps system identifiers to local files
// in a list ordered by last use. Find and Add put the entry they deal with in front, so the last
// one is the one to evict. Files are deleted only through the entry's destructor, which KeepFile
// turns off.
TempCounters& LibraryTempCounters() {
  // Constant initialization leaves nothing to construct at run time, so static initializers
  // elsewhere can already use the counters.
  static constinit TempCounters counters;
  return counters;
}

std::string MakeTempFileName(const char* tempHome, uint8_t runByte, uint32_t& counter,
                             FileIdentity* created) {
  if (created) *created = {};
  // The folder is mapped once; each try then touches only its own name.
  std::optional<std::string> folder = sys::MapFilePath(tempHome);
  for (;;) {
    std::string name = StrFormatted("%s%c%02x-%04x.tmp", tempHome, '/', runByte, counter);
    // The leaf keeps its slash: home "/tmp", run byte 10 and counter 255 give "/0a-00ff.tmp",
    // appended to the mapped folder. The caller gets the name under tempHome as it was passed.
    std::string leaf = name.substr(std::strlen(tempHome));
    ++counter;
    if (!folder) return name;
    // O_EXCL makes the test for an existing name and the creation one step, so two processes
    // cannot both get the same file.
    int fd = open((*folder + leaf).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
    if (fd >= 0) {
      struct stat st;
      if (created && fstat(fd, &st) == 0)
        *created = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
      close(fd);
      return name;
    }
    // Only a taken name is worth another try; with a missing folder, say, the loop would never
    // end.
    if (errno != EEXIST) return name;
  }
}

std::string MakeTempFileName(FileIdentity* created) {
  // A current context is required here, whereas Add does without one and then keeps a relative
  // name as given.
  CoreContext* context = CurrentContext();
  return MakeTempFileName(context->GetTempHome(), context->RunByte(),
                          LibraryTempCounters().tempName, created);
}

TempFileEntry::~TempFileEntry() {
  if (!keepFile_) FileDelete(fileName_.c_str());
}

const char* TempFileTable::Find(const char* systemId) {
  for (TempFileEntry* entry = First(); entry != nullptr; entry = entry->Next()) {
    if (StrCmp(entry->SystemId(), systemId) == 0) {
      // Changing the list in mid-walk is harmless because the walk ends here.
      list_.Prepend(entry);
      return entry->FileName();
    }
  }
  return nullptr;
}

void TempFileTable::Add(const char* systemId, const char* fileName) {
  std::string name = fileName;
  CoreContext* context = CurrentContext();
  if (IsRelativePath(fileName) && context != nullptr) {
    const char* home = context->EngineHome();
    size_t length = std::strlen(home);
    bool endsWithSeparator = length > 0 && (home[length - 1] == '/' || home[length - 1] == '\\');
    name = endsWithSeparator ? StrFormatted("%s%s", home, fileName)
                             : StrFormatted("%s%c%s", home, '/', fileName);
  }
  TempFileEntry* doomed = nullptr;
  int scanned = 0;
  for (TempFileEntry* entry = First(); entry != nullptr; entry = entry->Next()) {
    ++scanned;
    if (StrCmp(entry->SystemId(), systemId) == 0) {
      doomed = entry;
      break;
    }
  }
  // Without a match the whole list was counted, so at 16 entries the last one goes and the new one
  // makes 16 again.
  if (doomed == nullptr && scanned >= kMaxEntries) {
    doomed = static_cast<TempFileEntry*>(list_.Last());
  }
  if (doomed != nullptr) {
    // The host may name the same file again: it must survive its old entry.
    if (StrCmp(doomed->FileName(), name.c_str()) == 0) doomed->KeepFile();
    delete doomed;
  }
  list_.Prepend(new TempFileEntry(systemId, name.c_str()));
}

void TempFileTable::Remove(const char* systemId) {
  TempFileEntry* entry = First();
  while (entry != nullptr) {
    // Read before the delete, which frees the entry holding the link.
    TempFileEntry* next = entry->Next();
    if (StrCmp(entry->SystemId(), systemId) == 0) delete entry;
    entry = next;
  }
}

int TempFileTable::Count() const {
  int count = 0;
  for (TempFileEntry* entry = First(); entry != nullptr; entry = entry->Next()) ++count;
  return count;
}

}  // namespace vm
