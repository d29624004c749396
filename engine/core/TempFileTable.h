// Temporary file names, and the table of local copies that the library deletes at unload.
#pragma once

#include <cstdint>
#include <string>

#include "core/FileStream.h"
#include "core/OwnerList.h"

namespace vm {

// The two library-wide counters: 0 at library load, incremented on every use, never reset.
struct TempCounters {
  uint32_t tempName = 0;  // of MakeTempFileName
  uint32_t copies = 0;    // of local copies of host entities
};

TempCounters& LibraryTempCounters();

// A fresh temporary file "<tempHome>/<run byte>-<counter>.tmp" ("%02x-%04x"), created empty
// with mode 0600, exclusively and without following a link. A name that exists (a file, or a
// link planted in a shared folder) moves on to the next counter value; the counter grows after
// every try. Any other failure answers the name uncreated, so the caller's open fails and shows
// its own error. `created`, when given, receives the new file's identity (all 0 when none was
// created), by which a caller that opens the name again knows the file is still its own.
std::string MakeTempFileName(const char* tempHome, uint8_t runByte, uint32_t& counter,
                             FileIdentity* created = nullptr);
// The same with the current context's temp home and run byte and the library's counter.
std::string MakeTempFileName(FileIdentity* created = nullptr);

// A local file standing for a system identifier. The entry owns the file: deleting the entry
// deletes the file (quietly when it is already gone).
class TempFileEntry : public OwnerListItem {
 public:
  TempFileEntry(const char* systemId, const char* fileName)
      : systemId_(systemId), fileName_(fileName) {}
  ~TempFileEntry() override;

  const char* SystemId() const { return systemId_.c_str(); }
  const char* FileName() const { return fileName_.c_str(); }
  TempFileEntry* Next() const { return static_cast<TempFileEntry*>(OwnerListItem::Next()); }
  // Leaves the file in place when the entry goes (it now belongs to a newer entry).
  void KeepFile() { keepFile_ = true; }

 private:
  std::string systemId_;
  std::string fileName_;
  bool keepFile_ = false;
};

// The remembered local copies, most recently used first, at most 16. Destroying the table
// deletes every remaining file.
class TempFileTable {
 public:
  static constexpr int kMaxEntries = 16;


  // The file of the first entry for exactly this identifier, which moves to the front; none
  // when there is no such entry.
  const char* Find(const char* systemId);
  // Remembers `fileName` for `systemId` in front. A relative name is taken below the current
  // context's engine home. An older entry for the same identifier goes, or, when there is none
  // and the table is full, the least recently used entry; each takes its file with it.
  void Add(const char* systemId, const char* fileName);
  // Deletes the entries of one identifier (exact comparison), or every entry, with their files.
  void Remove(const char* systemId);
  void RemoveAll() { list_.Clear(); }

  TempFileEntry* First() const { return static_cast<TempFileEntry*>(list_.First()); }
  int Count() const;

 private:
  OwningList list_;
};

}  // namespace vm
