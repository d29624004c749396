// Host palettes of windows.
#include "context/WindowPalettes.h"

#include "context/EngineApp.h"
#include "view/PaletteSourceList.h"
#include "view/WindowMap.h"

namespace vm {

// Hands the palette on as a primary source, with background inverted into alone: to one window's
// record, or to the default and then each record in the map.
void SetPaletteSource(EngineApp& app, VmWord window, gdi::HPALETTE palette, bool background) {
  const bool alone = !background;
  WindowMap& windows = app.Windows();
  if (window) {
    HostWnd* record = windows.Find(window);
    if (!record) record = windows.FindOrCreate(window, 0, 0);
    // With no record even now, nothing changes, the default included.
    if (record) record->PaletteSources().SetPrimary(palette, alone);
    return;
  }
  SetDefaultPaletteSource(palette, alone);
  for (HostWnd* record : windows.All()) record->PaletteSources().SetPrimary(palette, alone);
}

}  // namespace vm
