// A fresh folder for one test's files, removed with everything in it afterwards.
#pragma once

#include <string>
#include <vector>

namespace vm::test {

class ScratchDir {
 public:
  // Made with mkdtemp under $TMPDIR (or /tmp).
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();

  const std::string& Path() const { return path_; }
  // Path() + "/" + name.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file below the folder (folders on the way must exist).
  void WriteFile(const std::string& name, const std::string& content) const;
  // The names in a folder below this one ("" for itself), sorted, without "." and "..".
  std::vector<std::string> List(const std::string& folder = "") const;

 private:
  std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
bool PathExists(const std::string& path);
// The permission bits of a file, or -1.
int FileMode(const std::string& path);

}  // namespace vm::test
