// The folder for temporary files: the configured one when usable, else a private folder.
#pragma once

#include <string>

namespace vm::sys {

// Holds the temporary folder of an engine. A private folder made by Choose belongs to the object:
// releasing it removes the folder, together with the regular files (and links, never followed)
// left directly in it. A configured folder is only named, never touched.
class TempFolder {
 public:
  TempFolder() = default;
  // Answers `configured` when it is a folder the process may write and search. Otherwise makes a
  // fresh private folder "vellumat-XXXXXX" (mode 0700) under $TMPDIR, or the system's default
  // temporary folder when that is unset. When even that fails, answers `configured` as given, so
  // the failure shows where the first temporary file is created.
  static TempFolder Choose(const std::string& configured);

  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&& other) noexcept;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& Path() const { return path_; }
  bool IsPrivate() const { return private_; }

  // Removes a private folder now; afterwards the object names no folder.
  void Release();

 private:
  TempFolder(std::string path, bool isPrivate) : path_(std::move(path)), private_(isPrivate) {}

  std::string path_;
  bool private_ = false;
};

}  // namespace vm::sys
