// Small text helpers for comparing element names and labels the way the viewer does.
#pragma once

#include <strings.h>

#include <cctype>
#include <string>

namespace trevik {

inline std::string ToUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

inline std::string ToLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An empty name matches nothing: a missing profile key names no element.
inline bool SameName(const std::string& name, const std::string& wanted) {
  return !wanted.empty() && strcasecmp(name.c_str(), wanted.c_str()) == 0;
}

inline std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

}  // namespace trevik
