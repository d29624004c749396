// Words as the engine double writes them in its log: lower-case hexadecimal without a prefix.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace trevik::test {

inline std::string Hex(uintptr_t word) {
  char text[32];
  std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(word));
  return text;
}

template <typename T>
std::string Hex(T* pointer) {
  return Hex(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace trevik::test
