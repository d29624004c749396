// Device contexts and drawing objects: pens, brushes, fonts and bitmaps, drawn with GDI's pixel rules.
//
// DCs and objects are pointer-sized handles into a process-wide table, as windows are in platform/wnd:
// handles are never reused, so a deleted or made-up handle is never dereferenced and every call on it
// answers failure. The calls keep their Windows names and argument order; every constant is our own.
// Bitmaps are opaque 24-bit images; lines, rectangles and raster operations work on the pixel bytes
// directly, so they are exact and inverting twice restores every byte. No library type shows here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm::gdi {

using HDC = intptr_t;
using HGDIOBJ = intptr_t;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HPALETTE = HGDIOBJ;
using HMETAFILE = HGDIOBJ;

// 0x00BBGGRR: red in the low byte.
using COLORREF = uint32_t;
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
inline constexpr COLORREF kClrInvalid = 0xFFFFFFFF;

struct POINT {
  int x = 0;
  int y = 0;
};
struct SIZE {
  int cx = 0;
  int cy = 0;
};
struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Raster operations for PatBlt and BitBlt.
enum class Rop : unsigned { kPatCopy = 1, kDstInvert, kWhiteness, kBlackness, kSrcCopy, kSrcPaint, kSrcAnd, kSrcInvert };
// Pen mixes for SetROP2.
inline constexpr int kR2CopyPen = 1;
inline constexpr int kR2Not = 2;
// Background modes.
inline constexpr int kTransparent = 1;
inline constexpr int kOpaque = 2;
// Stretch modes (stored only).
inline constexpr int kBlackOnWhite = 1;
inline constexpr int kColorOnColor = 3;
inline constexpr int kHalftone = 4;
// Pen styles: solid, or dotted (every other pixel along a line, counted from its start).
inline constexpr int kPsSolid = 0;
inline constexpr int kPsDot = 2;
inline constexpr int kPsInsideFrame = 6;  // solid; a rectangle's frame lies wholly inside its box
// Device caps indexes, and the RASTERCAPS bit for stretching.
inline constexpr int kLogPixelsX = 1;
inline constexpr int kLogPixelsY = 2;
inline constexpr int kHorzRes = 3;
inline constexpr int kVertRes = 4;
inline constexpr int kRasterCaps = 5;
inline constexpr int kRcStretchBlt = 0x1;
// Stock objects.
inline constexpr int kWhiteBrush = 1;
inline constexpr int kBlackBrush = 2;
inline constexpr int kNullBrush = 3;
inline constexpr int kBlackPen = 4;
inline constexpr int kWhitePen = 5;
inline constexpr int kNullPen = 6;
inline constexpr int kSystemFont = 7;
// Font weights, charsets and pitches.
inline constexpr int kFwDontCare = 0;
inline constexpr int kFwNormal = 400;
inline constexpr int kFwBold = 700;
inline constexpr int kAnsiCharset = 0;
inline constexpr int kSymbolCharset = 2;
inline constexpr int kShiftJisCharset = 128;
inline constexpr int kFixedPitch = 1;
inline constexpr int kVariablePitch = 2;

inline constexpr int kLfFaceSize = 32;

struct LOGFONT {
  int lfHeight = 0;  // negative: the em size in pixels
  int lfWeight = 0;  // 700 and above ask for bold
  uint8_t lfItalic = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[kLfFaceSize] = {};
  // The code page of the bytes drawn with the font: 1252, or 932 for Shift-JIS pairs.
  int codePage = 1252;
};

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
};

// Device contexts.
HDC CreateCompatibleDC(HDC reference);
bool DeleteDC(HDC dc);
// A measuring-only DC at the screen resolution; owned by the layer, never deleted.
HDC ScreenDC();
void SetScreenResolution(int dpiX, int dpiY);
int ScreenDpiX();
int ScreenDpiY();
int GetDeviceCaps(HDC dc, int index);

// Objects.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontIndirect(const LOGFONT* font);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HGDIOBJ GetStockObject(int which);
// Refused (false) for a stock object or one selected into a DC.
bool DeleteObject(HGDIOBJ object);
// The previously selected object of that kind; 0 on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// State; each answers the previous value (kClrInvalid or 0 on failure).
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
int SetROP2(HDC dc, int mode);
int SetStretchBltMode(HDC dc, int mode);

// Drawing. Lines leave out their end point; everything is clipped to the selected bitmap.
bool MoveToEx(HDC dc, int x, int y, POINT* previous);
bool LineTo(HDC dc, int x, int y);
bool Polyline(HDC dc, const POINT* points, int count);
bool Rectangle(HDC dc, int left, int top, int right, int bottom);
// Fills the inside (even-odd, pixel centres) with the brush, or inverts it under R2_NOT, then
// outlines the closed polygon with the pen.
bool Polygon(HDC dc, const POINT* points, int count);
bool FillRect(HDC dc, const RECT* rect, HBRUSH brush);
bool PatBlt(HDC dc, int x, int y, int width, int height, Rop rop);
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, Rop rop);
bool DrawFocusRect(HDC dc, const RECT* rect);
COLORREF GetPixel(HDC dc, int x, int y);

// Text: the cell top at y, the baseline at y + ascent; glyphs at the integer advances measured.
bool TextOut(HDC dc, int x, int y, const char* bytes, int count);
bool GetTextExtentPoint32(HDC dc, const char* bytes, int count, SIZE* size);
bool GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// The x positions TextOut gives each glyph, from x.
std::vector<int> GlyphPositions(HDC dc, int x, const char* bytes, int count);

// Bitmaps: the pixels as 0x00RRGGBB words, row by row.
bool GetBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels);
// A new bitmap holding the pixels (the high byte of each word is dropped); 0 when the count does
// not match the size.
HBITMAP CreateBitmapFromPixels(int width, int height, const std::vector<uint32_t>& pixels);
// Writes the bitmap as a PNG through a temporary name in the target folder; false leaves no file.
bool WritePng(HBITMAP bitmap, const std::string& path);

// Device-independent bitmaps: a 40-byte info header and its colour table (blue, green, red, 0 an
// entry) at `info`, rows bottom first at `bits`, padded to 4 bytes; 1, 4, 8 or 24 bits, no
// compression. The caller vouches that `bits` holds the rows the header describes.
inline constexpr unsigned kDibRgbColors = 0;
inline constexpr unsigned kCbmInit = 4;
// Scales the source part (source y counted from the bottom row, as the rows are stored) onto
// the destination with nearest-pixel sampling and applies the raster operation (kSrcCopy,
// kSrcPaint, kSrcAnd or kSrcInvert) on the pixel words. Answers the source rows used, 0 when
// nothing could be drawn.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const void* info,
                  unsigned usage, Rop rop);
// A bitmap of the DIB's size, holding its pixels when `init` is kCbmInit; 0 for a header that
// is not a DIB's.
HBITMAP CreateDIBitmap(HDC dc, const void* header, unsigned init, const void* bits,
                       const void* info, unsigned usage);
// Inverts every pixel of the rectangle (right and bottom excluded).
bool InvertRect(HDC dc, const RECT* rect);

// Logical palettes. Screens here are true-colour: a realised palette changes no pixel, the DC
// only records which palette it holds.
struct PALETTEENTRY {
  uint8_t peRed = 0;
  uint8_t peGreen = 0;
  uint8_t peBlue = 0;
  uint8_t peFlags = 0;
  bool operator==(const PALETTEENTRY&) const = default;
};
inline constexpr uint16_t kPaletteVersion = 0x300;
// A palette of 1..256 entries (version 0x300); 0 otherwise.
HPALETTE CreatePalette(uint16_t version, const PALETTEENTRY* entries, int count);
// Copies up to `count` entries from `start`; answers how many. With no buffer, the palette's
// number of entries. 0 for a handle that is no palette.
unsigned GetPaletteEntries(HPALETTE palette, unsigned start, unsigned count, PALETTEENTRY* entries);
// The palette the DC held before (0 for none); 0 on failure.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool background);
// The number of entries of the DC's palette; 0 without one.
unsigned RealizePalette(HDC dc);
// The palette a DC holds, 0 for none.
HPALETTE CurrentPalette(HDC dc);

// Mapping from logical to device units. Only metafile playback and LPtoDP apply it: every other
// call takes device units, as a DC in the text mode does.
inline constexpr int kMmText = 1;
inline constexpr int kMmAnisotropic = 8;
int SetMapMode(HDC dc, int mode);
bool SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
bool SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);
bool SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
bool SetViewportExtEx(HDC dc, int x, int y, SIZE* previous);
bool LPtoDP(HDC dc, POINT* points, int count);
// Limits every later drawing on the DC to its clip rectangle cut by this one (logical units,
// through the mapping); the region kind: kNullRegion when nothing is left, kSimpleRegion, or
// kRegionError for no DC. A DC starts unclipped.
inline constexpr int kRegionError = 0;
inline constexpr int kNullRegion = 1;
inline constexpr int kSimpleRegion = 2;
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// Saves the DC's state (objects, colours, modes, mapping, clip, position); RestoreDC with -1
// takes back the last saved. SaveDC answers the depth, 0 on failure.
int SaveDC(HDC dc);
bool RestoreDC(HDC dc, int saved);

// Windows metafiles: the record stream of a WMF file (its 18-byte header first), kept in memory
// and played on a DC in its current mapping. Records the player does not know are skipped by
// their length; no record is trusted past the end of the stream.
HMETAFILE SetMetaFileBitsEx(unsigned size, const uint8_t* bytes);
bool PlayMetaFile(HDC dc, HMETAFILE metafile);
bool DeleteMetaFile(HMETAFILE metafile);

// Leaves Cairo's and fontconfig's caches alone when the layer unloads: a toolkit in the process
// (Pango under GTK) still holds fontconfig objects then, and fontconfig asserts when freed under it.
void KeepSharedCachesAtUnload();

// Printer DCs: a PDF file of pages, `dpi` device units to the inch, no hardware margins (HORZRES
// and VERTRES are the whole paper). Paper whose extent would pass 32767 units gets the highest
// whole resolution that fits, which LOGPIXELSX/Y report. The file is written under a temporary name
// in the target folder and takes its name at EndDoc; AbortDoc, a failed EndDoc and deleting the DC
// before EndDoc remove it and leave an older file of that name as it was. 0 when the folder is
// missing or not writable, or the face back end cannot be loaded.
HDC CreatePdfDC(const char* path, int paperWidthPt, int paperHeightPt, int dpi);
// The abort procedure is asked between pages (at each StartPage); false cancels the job.
using AbortProc = bool (*)(HDC dc, int error);
int SetAbortProc(HDC dc, AbortProc proc);
// Each answers a value above 0 on success, 0 or less on failure (a cancelled job included).
int StartDoc(HDC dc, const char* documentName);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);

// Rectangular clip regions; a printer DC clips its drawing to the selected one (0: none).
using HRGN = HGDIOBJ;
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// 1 for a region selected (or cleared), 0 on failure.
int SelectClipRgn(HDC dc, HRGN region);
// The source part scaled onto the destination (nearest pixel); on a printer DC the pixels are
// placed as an image. Only kSrcCopy on a printer DC.
bool StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, Rop rop);

// A DC that logs every call as one line and, when target is not 0, passes each call on to it.
HDC CreateRecordingDC(HDC target);
std::string RecordingLog(HDC dc);
void ClearRecordingLog(HDC dc);

}  // namespace vm::gdi
