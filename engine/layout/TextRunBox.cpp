// Text runs: extents from the format's font, text from the document's store.
#include "layout/TextRunBox.h"

#include <algorithm>

#include "layout/BlockBreakBox.h"
#include "layout/FontCache.h"
#include "layout/LayoutDocument.h"

namespace vm {

// A large document's display is mostly text runs and block breaks: keep them at five words.
static_assert(sizeof(void*) != 8 || sizeof(TextRunBox) == 40);
static_assert(sizeof(void*) != 8 || sizeof(BlockBreakBox) == 40);

int TextRunBox::Ascent() {
  FontEntry* font = Font();
  return font ? font->Ascent() : 0;
}

int TextRunBox::Descent() {
  FontEntry* font = Font();
  return font ? font->Descent() : 0;
}

int32_t TextRunBox::TextLengthIn(int32_t from, int32_t to) {
  int32_t start = std::max(from, Position());
  int32_t end = std::min(to, End());
  return end > start ? end - start : 0;
}

void TextRunBox::CopyText(int32_t from, int32_t to, char* out) {
  int32_t start = std::max(from, Position());
  CopyLayoutText(start, start + TextLengthIn(from, to), out);
}

}  // namespace vm
