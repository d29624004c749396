// Reading SGML names and keywords.
#include "sgml/parser/SgmlNameReader.h"

namespace vm {
namespace {

// The length of the name at the start of text under map.
size_t NameLength(const unsigned char* map, std::string_view text) {
  size_t n = 0;
  while (n < text.size() && map[static_cast<unsigned char>(text[n])]) ++n;
  return n;
}

}  // namespace

size_t SgmlNameReader::ReadName(std::string_view text, std::string& out) const {
  size_t length = NameLength(map_, text);
  out.resize(length);
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<char>(map_[static_cast<unsigned char>(text[i])]);
  return length;
}

void SgmlNameReader::FoldNames(std::string& text) const {
  for (char& c : text) {
    unsigned char mapped = map_[static_cast<unsigned char>(c)];
    if (mapped) c = static_cast<char>(mapped);
  }
}

int32_t SgmlNameReader::ReadKeyword(std::string_view text, size_t& used) const {
  // Both maps accept the same bytes, so the name's extent does not depend on the mode either.
  used = NameLength(SgmlTables::UpperNameMap(), text);
  return ReservedNameCode(text.substr(0, used));
}

}  // namespace vm
