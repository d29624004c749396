// DCs, objects and DC state.
#include <memory>

#include "gdi/DeviceTable.h"
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"

namespace vm::gdi {

namespace {

// Answered for every DC without a printer, memory and recording DCs included, not just the screen
// DC.
int screenDpiX = 96;
int screenDpiY = 96;

// Counts one selection on each of the four stock objects, which DeleteDC and SelectObject later
// take back. FindObject's answer is used unchecked, so each constant here must be one that
// MakeStock knows.
std::unique_ptr<DeviceContext> FreshDc() {
  auto dc = std::make_unique<DeviceContext>();
  dc->pen = StockObject(kBlackPen);
  dc->brush = StockObject(kWhiteBrush);
  dc->font = StockObject(kSystemFont);
  dc->bitmap = StockObject(kStockBitmap);
  for (HGDIOBJ held : {dc->pen, dc->brush, dc->font, dc->bitmap}) ++FindObject(held)->selections;
  return dc;
}

// Answers a reference, so SelectObject reads the old handle and writes the new one through it.
// Kinds without a slot of their own fall through to the bitmap slot, so the caller has to refuse
// them first.
HGDIOBJ& SlotFor(DeviceContext& dc, ObjectKind kind) {
  switch (kind) {
    case ObjectKind::kPen: return dc.pen;
    case ObjectKind::kBrush: return dc.brush;
    case ObjectKind::kFont: return dc.font;
    case ObjectKind::kBitmap:
    case ObjectKind::kPalette:
    case ObjectKind::kMetafile:
    case ObjectKind::kRegion: break;
  }
  return dc.bitmap;
}

}  // namespace

// The reference is only checked for being live; nothing is copied from it. The new DC holds the
// empty stock bitmap, so SurfaceOf answers null for it until a real bitmap is selected.
HDC CreateCompatibleDC(HDC reference) {
  if (reference && !FindDc(reference)) return 0;
  return AddDc(FreshDc());
}

// A target of 0 is allowed: calls are then logged and go no further. The target is kept as a
// handle and looked up at each use, so deleting it ends the chain without leaving a dangling
// pointer.
HDC CreateRecordingDC(HDC target) {
  if (target && !FindDc(target)) return 0;
  auto dc = FreshDc();
  dc->recording = true;
  dc->target = target;
  return AddDc(std::move(dc));
}

// The screen DC is refused because ScreenDC keeps its handle for good and would go on answering a
// dead one.
bool DeleteDC(HDC handle) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || handle == ScreenDC()) return false;
  // A document never ended is abandoned: its file goes, an older one of that name stays.
  if (dc->printer && dc->saved.empty()) AbandonPrinterDocument(*dc->printer);
  // Must come before RemoveDc, which destroys the DC these handles are read from. Without it the
  // objects would count as selected for ever and DeleteObject would refuse them.
  for (HGDIOBJ held : {dc->pen, dc->brush, dc->font, dc->bitmap}) {
    if (GdiObject* object = FindObject(held)) --object->selections;
  }
  RemoveDc(handle);
  return true;
}

HDC ScreenDC() {
  static HDC screen = [] {
    auto dc = FreshDc();
    dc->measuringOnly = true;
    return AddDc(std::move(dc));
  }();
  return screen;
}

// Each axis is set on its own, and zero or less leaves it as it was: (120, 0) on a fresh start
// gives 120 by 96.
void SetScreenResolution(int dpiX, int dpiY) {
  if (dpiX > 0) screenDpiX = dpiX;
  if (dpiY > 0) screenDpiY = dpiY;
}
int ScreenDpiX() { return screenDpiX; }
int ScreenDpiY() { return screenDpiY; }

// Answers 0 both for a dead handle and for an index it does not know, so a caller cannot tell the
// two apart.
int GetDeviceCaps(HDC handle, int index) {
  DeviceContext* dc = FindDc(handle);
  if (!dc) return 0;
  if (dc->printer) return PrinterCaps(*dc->printer, index);
  // For a recording DC this is the surface at the end of its target chain, so the sizes below are
  // those of the bitmap finally drawn on.
  Surface* surface = SurfaceOf(dc);
  switch (index) {
    case kLogPixelsX: return screenDpiX;
    case kLogPixelsY: return screenDpiY;
    case kHorzRes: return surface ? surface->width : 0;
    case kVertRes: return surface ? surface->height : 0;
    case kRasterCaps: return kRcStretchBlt;
    default: return 0;
  }
}

// A width of 0 becomes 1, the thinnest line PenMask can draw, while a negative one is refused. No
// null pen can be made here; those come from the stock only.
HPEN CreatePen(int style, int width, COLORREF color) {
  if ((style != kPsSolid && style != kPsDot && style != kPsInsideFrame) || width < 0) return 0;
  auto pen = std::make_unique<GdiObject>();
  pen->kind = ObjectKind::kPen;
  pen->dotted = style == kPsDot;
  pen->insideFrame = style == kPsInsideFrame;
  pen->width = width > 0 ? width : 1;
  pen->color = color & 0xFFFFFF;
  return AddObject(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<GdiObject>();
  brush->kind = ObjectKind::kBrush;
  brush->color = color & 0xFFFFFF;
  return AddObject(std::move(brush));
}

HFONT CreateFontIndirect(const LOGFONT* logFont) {
  if (!logFont || FontCreationFails()) return 0;
  auto font = std::make_unique<GdiObject>();
  font->kind = ObjectKind::kFont;
  font->logFont = *logFont;
  // A name that fills the whole array has no terminator, so the last byte is given up for one.
  font->logFont.lfFaceName[kLfFaceSize - 1] = '\0';
  font->font = OpenFontSource(font->logFont);
  // Marks the source as already opened, so FontOf does not try again. A font that cannot be opened
  // is refused here and never gets a handle.
  font->fontTried = true;
  if (!font->font) return 0;
  return AddObject(std::move(font));
}

// The DC is only checked for being live. The pixels start at 0, which is black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  // Bounded so a width times a height never overflows the pixel count.
  if ((dc && !FindDc(dc)) || width <= 0 || height <= 0 || width > 32767 || height > 32767) return 0;
  auto bitmap = std::make_unique<GdiObject>();
  bitmap->kind = ObjectKind::kBitmap;
  bitmap->surface.width = width;
  bitmap->surface.height = height;
  bitmap->surface.pixels.assign(static_cast<size_t>(width) * height, 0);
  return AddObject(std::move(bitmap));
}

HGDIOBJ GetStockObject(int which) { return StockObject(which); }

// Stock objects stay because StockObject caches their handles. An object still selected must first
// be replaced in every DC that holds it, usually by selecting back the handle SelectObject
// returned.
bool DeleteObject(HGDIOBJ handle) {
  GdiObject* object = FindObject(handle);
  if (!object || object->stock || object->selections > 0) return false;
  RemoveObject(handle);
  return true;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle) {
  DeviceContext* dc = FindDc(handle);
  GdiObject* object = FindObject(objectHandle);
  // A palette is selected by SelectPalette only.
  if (!dc || !object || object->kind == ObjectKind::kPalette || object->kind == ObjectKind::kMetafile ||
      object->kind == ObjectKind::kRegion)
    return 0;
  // The target selects the object too and counts it separately: a pen selected through a recorder
  // onto one drawing DC has two selections, and both must end before DeleteObject succeeds.
  if (HDC target = Record(dc, "SelectObject " + DescribeObject(*object))) SelectObject(target, objectHandle);
  HGDIOBJ& slot = SlotFor(*dc, object->kind);
  HGDIOBJ previous = slot;
  // Selecting the object already held goes from 1 to 0 and back to 1, so the count stays right.
  if (GdiObject* old = FindObject(previous)) --old->selections;
  ++object->selections;
  slot = objectHandle;
  return previous;
}

// The recorder keeps its own colour besides passing the call on, and the answer is the recorder's
// previous colour, not the target's.
COLORREF SetTextColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDc(handle);
  if (!dc) return kClrInvalid;
  if (HDC target = Record(dc, "SetTextColor " + DescribeColor(color))) SetTextColor(target, color);
  COLORREF previous = dc->textColor;
  dc->textColor = color & 0xFFFFFF;
  return previous;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDc(handle);
  if (!dc) return kClrInvalid;
  if (HDC target = Record(dc, "SetBkColor " + DescribeColor(color))) SetBkColor(target, color);
  COLORREF previous = dc->bkColor;
  dc->bkColor = color & 0xFFFFFF;
  return previous;
}

// A mode is checked before Record, so a refused call leaves no line in the log. 0 means failure.
int SetBkMode(HDC handle, int mode) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || (mode != kTransparent && mode != kOpaque)) return 0;
  if (HDC target = Record(dc, std::string("SetBkMode ") + (mode == kOpaque ? "OPAQUE" : "TRANSPARENT"))) {
    SetBkMode(target, mode);
  }
  int previous = dc->bkMode;
  dc->bkMode = mode;
  return previous;
}

// Only these two modes are let in because the drawing code tests for kR2Not alone and treats
// anything else as copying the pen.
int SetROP2(HDC handle, int mode) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || (mode != kR2CopyPen && mode != kR2Not)) return 0;
  if (HDC target = Record(dc, std::string("SetROP2 ") + (mode == kR2Not ? "R2_NOT" : "R2_COPYPEN"))) {
    SetROP2(target, mode);
  }
  int previous = dc->rop2;
  dc->rop2 = mode;
  return previous;
}

int SetStretchBltMode(HDC handle, int mode) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || mode <= 0) return 0;
  if (HDC target = Record(dc, "SetStretchBltMode " + std::to_string(mode))) SetStretchBltMode(target, mode);
  int previous = dc->stretchMode;
  dc->stretchMode = mode;
  return previous;
}

// The outputs are optional and are written only on success. The width test turns away the empty
// stock bitmap. The pixels are copied, so they outlive the bitmap.
bool GetBitmapPixels(HBITMAP handle, int* width, int* height, std::vector<uint32_t>* pixels) {
  GdiObject* bitmap = FindObject(handle);
  if (!bitmap || bitmap->kind != ObjectKind::kBitmap || bitmap->surface.width == 0) return false;
  if (width) *width = bitmap->surface.width;
  if (height) *height = bitmap->surface.height;
  if (pixels) pixels->assign(bitmap->surface.pixels.begin(), bitmap->surface.pixels.end());
  return true;
}

// Rows run from the top, each `width` words long. The size must match exactly, 6 words for 3 by 2,
// which keeps the copy loop in range.
HBITMAP CreateBitmapFromPixels(int width, int height, const std::vector<uint32_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return 0;
  HBITMAP handle = CreateCompatibleBitmap(0, width, height);
  GdiObject* bitmap = FindObject(handle);
  // A side over 32767 passes the test above but is refused by CreateCompatibleBitmap, whose 0
  // finds no object.
  if (!bitmap) return 0;
  // Clears the top byte so that words hold colour only: 0xFF102030 becomes 0x00102030.
  for (size_t i = 0; i < pixels.size(); ++i) bitmap->surface.pixels[i] = pixels[i] & 0x00FFFFFF;
  return handle;
}

// Answers a copy; it is empty for a dead handle and for a DC that does not record.
std::string RecordingLog(HDC handle) {
  DeviceContext* dc = FindDc(handle);
  return dc ? dc->log : std::string();
}

// Empties this DC's log only; a target that records as well keeps its own.
void ClearRecordingLog(HDC handle) {
  if (DeviceContext* dc = FindDc(handle)) dc->log.clear();
}

}  // namespace vm::gdi
