// Decoding the library's own pictures.
#include "context/BuiltinPicture.h"

#include "context/EmbeddedResources.h"

namespace vm {

// Decodes the PNG behind a slot's first get(); null art or bytes that do not decode give null,
// which the slot then keeps as its answer instead of trying again.
template <>
std::unique_ptr<sys::Bitmap> BuiltinPicture<sys::Bitmap>::Decode(const EmbeddedResource* art) {
  return art ? sys::DecodePng(art->png, art->size) : nullptr;
}

template <>
std::unique_ptr<sys::Cursor> BuiltinPicture<sys::Cursor>::Decode(const EmbeddedResource* art) {
  if (!art) return nullptr;
  std::unique_ptr<sys::Bitmap> image = sys::DecodePng(art->png, art->size);
  if (!image) return nullptr;
  return std::make_unique<sys::Cursor>(std::move(image), art->hotX, art->hotY);
}

}  // namespace vm
