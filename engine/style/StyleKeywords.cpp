// The keyword records and their lookup, built when the library loads.
#include "style/StyleKeywords.h"

#include <memory>
#include <string_view>
#include <unordered_map>

#include "style/StyleSheet.h"

namespace vm {

namespace {

// Maps keyword texts to codes and back. Text lookup uses a hash index between RegisterKeywords and
// FreeKeywords, and scans the table otherwise; code lookup indexes the table directly, which is
// why its order is checked at compile time.
constexpr bool InCodeOrder() {
  for (int i = 0; i < kStyleKeywordCount; ++i)
    if (kStyleKeywords[i].code != i + kKwAttrStyle) return false;
  return true;
}
static_assert(InCodeOrder(), "the records stand in code order, 3 to 58");

using KeywordIndex = std::unordered_map<std::string_view, uint8_t>;

// A function-local static is constructed on first use, so callers during static initialization
// find it ready.
std::unique_ptr<KeywordIndex>& Index() {
  static std::unique_ptr<KeywordIndex> index;
  return index;
}

}  // namespace

void StyleSheet::RegisterKeywords() {
  auto index = std::make_unique<KeywordIndex>();
  for (const StyleKeyword& keyword : kStyleKeywords) index->emplace(keyword.text, keyword.code);
  // The finished index replaces any earlier one, so registering twice is harmless.
  Index() = std::move(index);
}

void StyleSheet::FreeKeywords() { Index().reset(); }

uint8_t FindStyleKeyword(std::string_view name) {
  if (const KeywordIndex* index = Index().get()) {
    auto found = index->find(name);
    return found == index->end() ? 0 : found->second;
  }
  // Readers used before the library loaded (static tools) still find their keywords.
  for (const StyleKeyword& keyword : kStyleKeywords)
    if (keyword.text == name) return keyword.code;
  return 0;
}

std::string_view StyleKeywordText(uint8_t code) {
  if (code < kKwAttrStyle || code > kKwZRuler) return {};
  // Code 3 reads record 0 and code 58 reads record 55.
  return kStyleKeywords[code - kKwAttrStyle].text;
}

}  // namespace vm
