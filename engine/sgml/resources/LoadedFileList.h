// What the engine-wide lists of loaded CATALOG and ENTITYRC files share.
#pragma once

#include <string>
#include <vector>

#include "core/CountedList.h"

namespace vm {

// Files least recently requested first. The list holds one use of each file; a file that nobody
// else uses (no context, loader or including file) is idle, and the list keeps only a few idle
// files before the one asked for. File has IsFileKey(key), Clear() (which drops its includes),
// NeedsReading() and Load().
template <typename File>
class LoadedFileList : public CountedList<File> {
 public:
  // Beyond this many files before the one asked for, one idle file goes.
  static constexpr int kKeptBefore = 4;

  // Strips every file of its includes first: files that include one another would otherwise
  // hold each other's uses for good.
  ~LoadedFileList() override {
    for (File* file = this->FirstItem(); file; file = Following(file)) file->Clear();
  }

  static bool IsIdle(const File* file) { return file->UseCount() == 1; }

  // Clears every file, lets the idle ones go and reads the others again.
  void ReloadAll() {
    for (File* file = this->FirstItem(); file; file = Following(file)) file->Clear();
    for (File* file = this->FirstItem(); file;) {
      File* next = Following(file);
      if (IsIdle(file)) this->Drop(file);
      file = next;
    }
    // Reading may add files and move the ones it includes to the end: walk a copy and read each
    // file that is still listed and not read again yet.
    std::vector<File*> remaining;
    for (File* file = this->FirstItem(); file; file = Following(file)) remaining.push_back(file);
    for (File* file : remaining) {
      if (this->Holds(file) && file->NeedsReading()) file->Load();
    }
  }

 protected:
  // The listed file of the path key, none when absent; crowded is set when more than
  // kKeptBefore files, one of them idle, stand before it (or before the end).
  File* FindFile(const std::string& key, bool& crowded) const {
    int passed = 0;
    bool idlePassed = false;
    for (File* file = this->FirstItem(); file; file = Following(file)) {
      if (file->IsFileKey(key)) {
        crowded = passed > kKeptBefore && idlePassed;
        return file;
      }
      ++passed;
      idlePassed = idlePassed || IsIdle(file);
    }
    crowded = passed > kKeptBefore && idlePassed;
    return nullptr;
  }
  // Lets the front-most idle file other than keep go.
  void DropOneIdle(const File* keep) {
    for (File* file = this->FirstItem(); file; file = Following(file)) {
      if (file != keep && IsIdle(file)) {
        this->Drop(file);
        return;
      }
    }
  }

 private:
  static File* Following(const File* file) { return static_cast<File*>(file->Next()); }
};

}  // namespace vm
