/*
 * Keeps recently used paths in memory and copies them to and from numbered profile keys, where a
 * path's position decides its key: index 0 is File1, index 1 is File2.
 */
#include "afx/RecentFileList.h"

#include <algorithm>

#include "sys/Profile.h"

namespace vm::afx {
namespace {

constexpr const char* kSection = "Recent File List";

std::string KeyOf(std::size_t index) { return "File" + std::to_string(index + 1); }

}  // namespace

void RecentFileList::Add(const std::string& path) {
  if (path.empty() || capacity_ == 0) return;
  // Erasing before the insert keeps the path unique and lets the list exceed the capacity by one
  // at most.
  std::erase(paths_, path);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > capacity_) paths_.resize(capacity_);
}

void RecentFileList::Remove(std::size_t index) {
  if (index < paths_.size()) paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(index));
}

void RecentFileList::ReadProfile(const std::string& profile) {
  paths_.clear();
  for (std::size_t i = 0; i < capacity_; ++i) {
    std::string path = sys::ReadProfileString(profile, kSection, KeyOf(i), "");
    if (!path.empty() && std::find(paths_.begin(), paths_.end(), path) == paths_.end())
      paths_.push_back(path);
  }
}

bool RecentFileList::WriteProfile(const std::string& profile) const {
  bool ok = true;
  // The write stands to the left of &&, so a failed key does not stop the later ones.
  for (std::size_t i = 0; i < capacity_; ++i)
    ok = sys::WriteProfileString(profile, kSection, KeyOf(i), i < paths_.size() ? paths_[i] : "") &&
         ok;
  return ok;
}

}  // namespace vm::afx
