// The recent-file list: the newest path first, each path once, at most a fixed number kept; read
// from and written to a profile section.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vm::afx {

class RecentFileList {
 public:
  explicit RecentFileList(std::size_t capacity) : capacity_(capacity) {}

  // Puts the path first; one already listed moves up; the oldest beyond the capacity is dropped.
  void Add(const std::string& path);
  void Remove(std::size_t index);
  void Clear() { paths_.clear(); }
  const std::vector<std::string>& Paths() const { return paths_; }
  std::size_t Capacity() const { return capacity_; }

  // Keys File1 ... File<capacity> of section "Recent File List"; empty keys are skipped.
  void ReadProfile(const std::string& profile);
  // Writes every key (an empty value for a free slot, so a shorter list leaves no old entry).
  bool WriteProfile(const std::string& profile) const;

 private:
  std::size_t capacity_;
  std::vector<std::string> paths_;
};

}  // namespace vm::afx
