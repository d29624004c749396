// Empty lines measured in the format's font.
#include "layout/EmptyLineBox.h"

#include "layout/FontCache.h"

namespace vm {

int EmptyLineBox::Ascent() {
  FontEntry* font = Font();
  return font ? font->Ascent() : 0;
}

int EmptyLineBox::Descent() {
  FontEntry* font = Font();
  return font ? font->Descent() : 0;
}

}  // namespace vm
