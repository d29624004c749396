// TAG texts.
#include "style/StyleTag.h"

#include <vector>

namespace vm {

// Builds TAG texts by splitting a path at its commas and joining the parts last to first; empty
// parts keep their place, so "A,,B" becomes "B,,A".
std::string StyleReversePath(std::string_view path) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t comma = path.find(',', start);
    parts.push_back(path.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::string reversed;
  reversed.reserve(path.size());
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (part != parts.rbegin()) reversed += ',';
    reversed.append(*part);
  }
  return reversed;
}

std::string StyleMakeTag(std::string_view elementName, const char* context) {
  if (!context || !*context) return std::string(elementName);
  // "P" with the context "LIST,CHAP" is joined as "P,LIST,CHAP", which reverses into
  // "CHAP,LIST,P".
  std::string path(elementName);
  path += ',';
  path += context;
  return StyleReversePath(path);
}

}  // namespace vm
