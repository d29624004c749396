// The profile writer on arbitrary bytes: the key written reads back as written, and every other
// line of the file is kept (at most the key's own line changes, and at most a section header,
// the key and a line break are added).
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "sys/Profile.h"

namespace vm::fuzz {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    if (newline == std::string::npos) newline = text.size();
    lines.push_back(text.substr(start, newline - start));
    start = newline + 1;
  }
  return lines;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int FuzzProfile(const uint8_t* data, size_t size) {
  char folder[] = "/tmp/vm-fuzz-profile-XXXXXX";
  if (!mkdtemp(folder)) return 0;
  std::string path = std::string(folder) + "/p.ini";
  std::string old(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary) << old;
  const std::string value = " fuzzed value ";
  if (!sys::WriteProfileString(path, "Fuzz Section", "FuzzKey", value)) abort();
  if (sys::ReadProfileString(path, "fuzz section", "fuzzkey", "none") != value) abort();
  std::vector<std::string> before = Lines(old);
  std::vector<std::string> after = Lines(ReadAll(path));
  size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
    ++prefix;
  size_t suffix = 0;
  while (suffix + prefix < before.size() && suffix + prefix < after.size() &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  if (before.size() - prefix - suffix > 1 || after.size() - prefix - suffix > 3) abort();
  unlink(path.c_str());
  rmdir(folder);
  return 0;
}

}  // namespace vm::fuzz
