// Modes for files saved through a temporary name.
#include "sys/FileMode.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

namespace vm::sys {

namespace {

// The umask without changing it: umask() can only be read by setting it, which races with
// other threads creating files.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    unsigned mask = 0;
    if (std::sscanf(line.c_str(), "Umask: %o", &mask) == 1) return static_cast<mode_t>(mask);
  }
  mode_t mask = umask(022);
  umask(mask);
  return mask;
}

}  // namespace

mode_t ModeForTarget(const std::string& target) {
  struct stat old {};
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
  return 0666 & ~CurrentUmask();
}

bool GiveTargetMode(int fd, const std::string& target) {
  return fchmod(fd, ModeForTarget(target)) == 0;
}

}  // namespace vm::sys
