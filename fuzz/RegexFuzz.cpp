// Fuzz target of the regular expressions: a pattern up to the first zero byte, then a text of at
// most 4 KB, compiled case-blind and not, then matched and searched.
#include <algorithm>
#include <cstring>
#include <string>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "search/Regex.h"

namespace vm::fuzz {

int FuzzRegex(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  FuzzContext context(data, size);
  const auto* bytes = reinterpret_cast<const char*>(data);
  const auto* zero = static_cast<const char*>(std::memchr(bytes, 0, size));
  const std::string pattern(bytes, zero ? zero : bytes + size);
  std::string text;
  if (zero) text.assign(zero + 1, std::min<size_t>(bytes + size - zero - 1, 4096));
  text = text.c_str();  // up to its first zero byte, as the engine's texts are
  for (bool caseBlind : {false, true}) {
    Regex regex;
    if (!regex.Compile(pattern.c_str(), caseBlind)) continue;
    regex.Match(text.c_str());
    regex.MatchAt(text.c_str());
    int start = 0, end = 0;
    if (regex.Search(text.c_str(), &start, &end) && (start < 0 || end > static_cast<int>(text.size()))) {
      __builtin_trap();
    }
  }
  return 0;
}

}  // namespace vm::fuzz
