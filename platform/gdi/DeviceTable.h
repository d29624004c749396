// The process-wide table behind DC and object handles. Handles come from one counter and are never
// reused, so a stale or made-up handle finds nothing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gdi/FontSource.h"
#include "gdi/PrinterState.h"
#include "gdi/Gdi.h"
#include "gdi/Surface.h"

namespace vm::gdi {

enum class ObjectKind { kPen, kBrush, kFont, kBitmap, kPalette, kMetafile, kRegion };

struct GdiObject {
  ObjectKind kind = ObjectKind::kPen;
  bool stock = false;
  int selections = 0;  // DCs holding it; a selected object cannot be deleted
  COLORREF color = 0;
  int width = 1;
  bool null = false;  // the null pen or brush
  bool dotted = false;  // a pen that draws every other pixel
  bool insideFrame = false;  // a pen whose rectangle frames keep inside the box
  LOGFONT logFont;
  std::unique_ptr<FontSource> font;  // opened at creation; the stock font when first used
  bool fontTried = false;
  Surface surface;
  std::vector<PALETTEENTRY> palette;
  std::vector<uint8_t> records;  // a metafile's
  RECT rect;  // a region's
};

// The logical-to-device mapping of a DC.
struct Mapping {
  int mode = kMmText;
  POINT windowOrg;
  SIZE windowExt{1, 1};
  POINT viewportOrg;
  SIZE viewportExt{1, 1};
};

struct DeviceContext {
  bool measuringOnly = false;  // the screen DC: measures, never draws
  bool recording = false;
  HDC target = 0;  // where a recording DC passes its calls on
  std::string log;
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HBITMAP bitmap = 0;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = kOpaque;
  int rop2 = kR2CopyPen;
  int stretchMode = kBlackOnWhite;
  POINT position;
  HPALETTE palette = 0;  // recorded only: the screens are true-colour
  bool paletteBackground = false;
  Mapping mapping;
  // A metafile plays on the DC: its player maps every point itself, so a printer page takes
  // them as they come.
  int playing = 0;
  int polyFillMode = 1;
  unsigned textAlign = 0;
  // Drawing is limited to `clip` (device pixels) when set; SaveDC/RestoreDC keep it.
  bool clipped = false;
  RECT clip{};
  // A printer DC's document and pages; shared with the states SaveDC keeps.
  std::shared_ptr<PrinterState> printer;
  // What SaveDC kept, innermost last.
  std::vector<DeviceContext> saved;
};

// The empty bitmap a new DC holds, so selecting a bitmap answers a handle as GDI's does.
inline constexpr int kStockBitmap = 100;

// A logical point in device units.
POINT MapPoint(const Mapping& mapping, int x, int y);

GdiObject* FindObject(HGDIOBJ handle);
DeviceContext* FindDc(HDC handle);
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
HDC AddDc(std::unique_ptr<DeviceContext> dc);
void RemoveObject(HGDIOBJ handle);
void RemoveDc(HDC handle);
HGDIOBJ StockObject(int which);
// Frees every DC and object, stock ones included; only when the layer unloads.
void DropAllHandles();

// The object's font source, opening the stock font on first use; null when it has none.
const FontSource* FontOf(GdiObject* font);

// The pixels a DC draws on: its selected bitmap, or its target's for a recording DC; null for none.
Surface* SurfaceOf(DeviceContext* dc);
// Logs a line on a recording DC; answers the DC its call passes on to (0 for none or not recording).
HDC Record(DeviceContext* dc, const std::string& line);

// One line describing an object, as a recording DC logs it.
std::string DescribeObject(const GdiObject& object);
std::string DescribeColor(COLORREF color);
std::string DescribeRop(Rop rop);
std::string QuoteBytes(const char* bytes, int count);

}  // namespace vm::gdi
