// Pictures held as Windows metafiles (placeable WMF files), and their placements: played into
// the rectangle they are given, on a white ground when stretched.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/CachedGraphic.h"
#include "graphics/PlacedImage.h"

namespace vm {

class MetafileGraphic : public CachedGraphic {
 public:
  // Takes the metafile (deleted with the graphic).
  MetafileGraphic(gdi::HMETAFILE metafile, int32_t width, int32_t height);
  ~MetafileGraphic() override;

  PlacedImage* CreatePlacement(OutputDevice& device) override;
  // Converted to the device's resolution and kept within 16 bits, keeping the aspect.
  PlacedImage* CreatePrintPlacement(OutputDevice& device) override;

  gdi::HMETAFILE Metafile() const { return metafile_; }

 private:
  gdi::HMETAFILE metafile_;
};

class PlacedMetafile : public PlacedImage {
 public:
  PlacedMetafile(MetafileGraphic& graphic, OutputDevice& device)
      : PlacedImage(graphic, device), metafile_(graphic) {}

  void Paint(OutputDevice& device, int x, int y, bool highlighted) override;
  void PaintScaled(OutputDevice& device, int x, int y, int width, int height) override;
  void PrintAt(OutputDevice& device, int x, int y) override;

 private:
  MetafileGraphic& metafile_;
};

// Plays the metafile with its logical space mapped onto the device rectangle (x, y, w, h) given
// in the DC's logical units; the DC's state is as before afterwards.
void PlayMetafileInRect(gdi::HMETAFILE metafile, gdi::HDC dc, int x, int y, int width, int height);

// The sizes of a metafile's print placement: natural sizes converted by dpi, the width at most
// 32767 and then the height at most 32767, the aspect kept; the minimum width not above the width.
struct PrintSize {
  int32_t width;
  int32_t height;
  int32_t minWidth;
};
PrintSize MetafilePrintSize(int32_t naturalWidth, int32_t naturalHeight, int32_t minWidth, int dpiX,
                            int dpiY, int screenDpiX, int screenDpiY);

}  // namespace vm
