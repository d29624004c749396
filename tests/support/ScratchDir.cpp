// Scratch folders and small file helpers for tests.
#include "support/ScratchDir.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vm::test {
namespace {

// Unlinks files and symbolic links, and uses rmdir for a folder, which FTW_DEPTH reports as FTW_DP
// once its entries have been visited.
int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_DP) {
    rmdir(path);
  } else {
    unlink(path);
  }
  // Zero keeps nftw walking, so one entry that cannot be removed does not stop the rest.
  return 0;
}

// Folders a test made read-only must be writable again for their entries to go.
int OpenUpFolder(const char* path, const struct stat* st, int type, struct FTW*) {
  // Only adds owner rights and keeps the other mode bits: 0555 becomes 0755.
  if (type == FTW_D) chmod(path, (st->st_mode & 07777) | S_IRWXU);
  return 0;
}

}  // namespace

ScratchDir::ScratchDir() {
  const char* root = std::getenv("TMPDIR");
  std::string pattern = std::string(root && *root ? root : "/tmp") + "/vmtest-XXXXXX";
  // mkdtemp replaces the X's in the buffer itself, so the path is taken from pattern afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // Two walks, in this order: the first lets entries be unlinked, the second empties each folder
  // before its rmdir. FTW_PHYS keeps both from following symbolic links out of the scratch folder.
  nftw(path_.c_str(), OpenUpFolder, 16, FTW_PHYS);
  nftw(path_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void ScratchDir::WriteFile(const std::string& name, const std::string& content) const {
  std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::vector<std::string> ScratchDir::List(const std::string& folder) const {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? path_.c_str() : (*this / folder).c_str());
  // A folder that cannot be opened lists like an empty one.
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool PathExists(const std::string& path) {
  struct stat st;
  // lstat looks at the link itself, so a dangling symbolic link exists here, while FileMode
  // follows links and answers -1 for it.
  return lstat(path.c_str(), &st) == 0;
}

int FileMode(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

}  // namespace vm::test
