// Choosing, making and removing the temporary folder.
#include "sys/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vm::sys {
namespace {

bool IsUsableFolder(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return access(path.c_str(), W_OK | X_OK) == 0;
}

std::string SystemTempRoot() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && tmpdir[0] != '\0') return tmpdir;
  return P_tmpdir;
}

// Removes what was left directly in the folder, then the folder. Works on the opened folder, so a
// link swapped in for the folder or one of its entries is never followed.
void RemovePrivateFolder(const std::string& path) {
  int dirFd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd >= 0) {
    DIR* dir = fdopendir(dirFd);
    if (dir == nullptr) {
      close(dirFd);
    } else {
      std::vector<std::string> names;
      while (const dirent* entry = readdir(dir)) {
        struct stat st;
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) names.emplace_back(entry->d_name);
      }
      for (const std::string& name : names) unlinkat(dirFd, name.c_str(), 0);
      closedir(dir);  // closes dirFd too
    }
  }
  rmdir(path.c_str());
}

}  // namespace

TempFolder TempFolder::Choose(const std::string& configured) {
  if (IsUsableFolder(configured)) return TempFolder(configured, false);
  std::string root = SystemTempRoot();
  if (root.back() != '/') root += '/';
  std::string pattern = root + "vellumat-XXXXXX";
  // mkdtemp makes the folder with mode 0700 whatever the umask.
  if (mkdtemp(pattern.data()) == nullptr) return TempFolder(configured, false);
  return TempFolder(std::move(pattern), true);
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : path_(std::move(other.path_)), private_(std::exchange(other.private_, false)) {
  other.path_.clear();
}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    private_ = std::exchange(other.private_, false);
    other.path_.clear();
  }
  return *this;
}

TempFolder::~TempFolder() { Release(); }

void TempFolder::Release() {
  if (private_) RemovePrivateFolder(path_);
  private_ = false;
  path_.clear();
}

}  // namespace vm::sys
