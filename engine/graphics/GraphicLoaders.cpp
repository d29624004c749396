// The built-in loaders.
#include "graphics/GraphicLoaders.h"

#include "graphics/BmpReader.h"
#include "graphics/DibGraphic.h"
#include "graphics/InlineDataStream.h"
#include "graphics/MetafileGraphic.h"
#include "graphics/PlaceableMetafile.h"
#include "graphics/XbmReader.h"
#include "layout/LayoutHost.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/InStream.h"

namespace vm {

namespace {

// Turns an entity's data or an element's content into a new graphic. The entity loaders open a
// stream, run a format's reader on it and wrap the result; a null entity, a stream that does not
// open or a reader that gives nothing ends in null. ReadEntity does this for pictures and masks
// alike, so a null mask needs no check of its own. The element loaders read from an
// InlineDataStream instead and pass neither mask nor entity to the graphic.
template <typename Read>
std::unique_ptr<DibBlock> ReadEntity(ExtId* entity, Read read) {
  if (!entity) return nullptr;
  std::unique_ptr<InStream> input = entity->OpenRead();
  if (!input || !input->IsOpen()) return nullptr;
  return read(*input);
}

}  // namespace

PaletteRgb ResolvePictureColor(const std::string& value) {
  LayoutHost* host = CurrentLayoutHost();
  if (ColorEntry* entry = host ? host->ResolveColor(value.c_str()) : nullptr) {
    const uint32_t packed = host->ColorValue(entry);
    // The components are taken from the low byte up: 0x00336699 fills PaletteRgb with 0x99, 0x66,
    // 0x33 in that order.
    return {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed >> 16)};
  }
  // Reached without a layout host and also when the host has no entry for the value, so an unknown
  // colour name still gets a colour.
  return {192, 192, 192};
}

DibGraphic* LoadBmpGraphic(ExtId* entity, ExtId* mask) {
  auto read = [](InStream& input) { return ReadBmp(input); };
  auto picture = ReadEntity(entity, read);
  // Leaving here means the mask is not opened when the picture itself could not be read.
  if (!picture) return nullptr;
  // A mask that cannot be read gives a picture without one.
  return new DibGraphic(std::move(picture), ReadEntity(mask, read), entity);
}

DibGraphic* LoadXbmGraphic(ExtId* entity, ExtId* mask) {
  auto read = [](InStream& input) { return ReadXbm(input); };
  auto picture = ReadEntity(entity, read);
  if (!picture) return nullptr;
  return new DibGraphic(std::move(picture), ReadEntity(mask, read), entity);
}

DibGraphic* LoadXpmGraphic(ExtId* entity, ExtId* mask, const XpmColorResolver& resolve) {
  bool transparent = false;
  auto picture = ReadEntity(entity, [&](InStream& input) { return ReadXpm(input, resolve, &transparent); });
  if (!picture) return nullptr;
  std::unique_ptr<DibBlock> separate;
  // Once ReadXpm has reported a transparent colour the mask entity is not even opened, so a mask
  // named along with such a picture has no effect.
  if (!transparent)
    separate = ReadEntity(mask, [&](InStream& input) { return ReadXpm(input, resolve, nullptr); });
  return new DibGraphic(std::move(picture), std::move(separate), entity);
}

MetafileGraphic* LoadWmfGraphic(ExtId* entity) {
  if (!entity) return nullptr;
  std::unique_ptr<InStream> input = entity->OpenRead();
  if (!input || !input->IsOpen()) return nullptr;
  auto read = ReadPlaceableMetafile(*input, gdi::ScreenDpiX(), gdi::ScreenDpiY());
  if (!read) return nullptr;
  const gdi::HMETAFILE metafile =
      gdi::SetMetaFileBitsEx(static_cast<unsigned>(read->bits.size()), read->bits.data());
  if (!metafile) return nullptr;
  return new MetafileGraphic(metafile, read->width, read->height);
}

DibGraphic* XpmGraphicFromElement(SgmlDoc& document, ElemNode& element, const XpmColorResolver& resolve) {
  InlineDataStream input(document, element);
  bool transparent = false;
  auto picture = ReadXpm(input, resolve, &transparent);
  return picture ? new DibGraphic(std::move(picture), nullptr, nullptr) : nullptr;
}

DibGraphic* XbmGraphicFromElement(SgmlDoc& document, ElemNode& element) {
  InlineDataStream input(document, element);
  auto picture = ReadXbm(input);
  return picture ? new DibGraphic(std::move(picture), nullptr, nullptr) : nullptr;
}

}  // namespace vm
