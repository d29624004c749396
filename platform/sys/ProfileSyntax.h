// How a profile file's lines read: shared by the reader and the writer, so a key the writer
// changes is exactly the key the reader answers.
#pragma once

#include <optional>
#include <string_view>

namespace vm::sys::profile {

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

inline std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Trims, then drops one pair of matching enclosing quotes.
inline std::string_view Unquote(std::string_view text) {
  text = Trim(text);
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front())
    text = text.substr(1, text.size() - 2);
  return text;
}

inline char FoldAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool EqualsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// What one line (without its "\n") is to the reader.
struct ProfileLine {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string_view name;   // the section or key name, unquoted
  std::string_view value;  // a key's value, unquoted
};

inline ProfileLine ClassifyLine(std::string_view line) {
  std::string_view text = Trim(line);
  if (text.empty() || text.front() == ';') return {};
  if (text.front() == '[') {
    size_t close = text.find(']');
    if (close != std::string_view::npos)
      return {ProfileLine::kSection, Unquote(text.substr(1, close - 1)), {}};
  }
  size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {};
  return {ProfileLine::kKey, Unquote(text.substr(0, equals)), Unquote(text.substr(equals + 1))};
}

}  // namespace vm::sys::profile
