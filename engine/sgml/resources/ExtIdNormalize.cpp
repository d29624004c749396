// Public identifier normalisation.
#include "sgml/resources/ExtIdNormalize.h"

#include <cstring>

#include "core/CharTable.h"

namespace vm {
namespace {

// Normalises the length bytes at text in place and answers the new length.
size_t NormalizeRun(char* text, size_t length) {
  size_t out = 0;
  bool pendingBlank = false;
  for (size_t in = 0; in < length; ++in) {
    auto c = static_cast<unsigned char>(text[in]);
    if (IsSeparatorChar(c)) {
      pendingBlank = out > 0;
      continue;
    }
    if (pendingBlank) text[out++] = ' ';
    pendingBlank = false;
    text[out++] = static_cast<char>(CharToUpper(c));
  }
  return out;
}

}  // namespace

char* ExtIdNormalize(char* text) {
  text[NormalizeRun(text, std::strlen(text))] = '\0';
  return text;
}

void ExtIdNormalize(std::string& text) {
  // A NUL inside the text ends it, as it would for the NUL-terminated form.
  text.resize(std::strlen(text.c_str()));
  text.resize(NormalizeRun(text.data(), text.size()));
}

std::string ExtIdNormalized(const char* text) {
  std::string copy(text);
  ExtIdNormalize(copy);
  return copy;
}

}  // namespace vm
