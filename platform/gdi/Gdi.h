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
// Pen styles.
inline constexpr int kPsSolid = 0;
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

// Leaves Cairo's and fontconfig's caches alone when the layer unloads: a toolkit in the process
// (Pango under GTK) still holds fontconfig objects then, and fontconfig asserts when freed under it.
void KeepSharedCachesAtUnload();

// A DC that logs every call as one line and, when target is not 0, passes each call on to it.
HDC CreateRecordingDC(HDC target);
std::string RecordingLog(HDC dc);
void ClearRecordingLog(HDC dc);

}  // namespace vm::gdi
