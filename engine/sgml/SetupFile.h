// The SETUP file's tables.
//
// Stand-in: reading notes the path in the load trace and leaves the tables empty. Live() counts
// the objects that exist, so a test can see that each was deleted.
#pragma once

#include <string>

namespace vm {

class SetupFile {
 public:
  // Reads the file; an empty path makes the empty tables.
  explicit SetupFile(const std::string& path);
  ~SetupFile();
  SetupFile(const SetupFile&) = delete;
  SetupFile& operator=(const SetupFile&) = delete;

  // The path of the file read, or empty.
  const std::string& Path() const { return path_; }
  static int Live();

 private:
  std::string path_;
};

}  // namespace vm
