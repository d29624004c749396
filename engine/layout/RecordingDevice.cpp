// The recording output device.
#include "layout/RecordingDevice.h"

#include <cstdio>
#include <cstring>

#include "layout/FontCache.h"
#include "layout/GdiFontCache.h"
#include "layout/LayoutHost.h"

namespace vm {

namespace {

// Turns device calls into lines of text in two logs, drawing through Record and state through
// RecordState. Numbers puts a space before every value, so callers join it straight to the call
// name and add a space themselves only before quoted texts and colours. Fonts and colours are
// still really made, through the screen font cache and the base class, so that measuring and
// colour lookup work without a DC. Lines keep the order of the calls within their log, but nothing
// links the order of one log to the other.
std::string Numbers(std::initializer_list<int> values) {
  std::string text;
  for (int value : values) text += " " + std::to_string(value);
  return text;
}

std::string DescribeFont(FontEntry* font) {
  if (!font) return "none";
  // Italic and bold are reduced to 0 or 1 here, while CreateFont logs the flags just as it was
  // given them.
  return RecordingDevice::QuoteText(font->Face(), static_cast<int>(std::strlen(font->Face()))) +
         Numbers({font->Size(), font->Italic() ? 1 : 0, font->Bold() ? 1 : 0});
}

}  // namespace

RecordingDevice::RecordingDevice(int dpiX, int dpiY, int width, int height) {
  SetResolution(dpiX, dpiY);
  SetExtent(width, height);
}

std::string RecordingDevice::DescribeColor(ColorEntry* color) {
  LayoutHost* host = CurrentLayoutHost();
  if (!color || !host) return "none";
  // Red is in the lowest byte, so a value of 0x00332211 is written as "#112233". The eight
  // characters hold the hash sign, six digits and the ending null.
  uint32_t value = host->ColorValue(color);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
  return text;
}

std::string RecordingDevice::QuoteText(const char* text, int length) {
  std::string quoted = "\"";
  for (int i = 0; i < length; ++i) {
    // The byte has to be unsigned: as a signed char, 0xE9 would widen to a negative int and print
    // as FFFFFFE9, which does not fit the buffer.
    auto byte = static_cast<unsigned char>(text[i]);
    // Escaping the quote and the backslash as well keeps the closing quote unambiguous: a"b
    // becomes "a\x22b".
    if (byte < 0x20 || byte > 0x7E || byte == '"' || byte == '\\') {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += static_cast<char>(byte);
    }
  }
  return quoted + "\"";
}

std::string RecordingDevice::LogText() const {
  std::string text;
  for (const std::string& line : log_) text += line + "\n";
  return text;
}

FontEntry* RecordingDevice::CreateFont(const char* face, uint16_t size, int italic, int bold) {
  // Recorded before the cache is asked, so the request shows in the trace even when there is no
  // cache and the answer is null. The face must not be null, as strlen reads it.
  RecordState("CreateFont " + QuoteText(face, static_cast<int>(std::strlen(face))) + Numbers({size, italic, bold}));
  GdiFontCache* cache = ScreenFontCache();
  return cache ? cache->Get(face, size, italic, bold) : nullptr;
}

int RecordingDevice::TextWidth(FontEntry* font, const char* text, int length) {
  // Measuring leaves no line in either log, so a layout may measure as often as it likes without
  // changing a trace. The font must not be null.
  return font->TextWidth(text, length);
}

ColorEntry* RecordingDevice::CreateColor(const char* name) {
  RecordState(std::string("CreateColor ") + name);
  return OutputDevice::CreateColor(name);
}

void RecordingDevice::ApplyFont(FontEntry* font) { RecordState("ApplyFont " + DescribeFont(font)); }

void RecordingDevice::ApplyColor(ColorEntry* color) { RecordState("ApplyColor " + DescribeColor(color)); }

void RecordingDevice::BeginPaint() {
  RecordState("BeginPaint");
  ResetDrawingState();
}

void RecordingDevice::EndPaint() {
  RecordState("EndPaint");
  TakePendingExtent();
}

void RecordingDevice::DrawLine(int x1, int y1, int x2, int y2) { Record("DrawLine" + Numbers({x1, y1, x2, y2})); }

void RecordingDevice::DrawRect(int left, int top, int right, int bottom) {
  Record("DrawRect" + Numbers({left, top, right, bottom}));
}

void RecordingDevice::InvertRect(int left, int top, int right, int bottom) {
  Record("InvertRect" + Numbers({left, top, right, bottom}));
}

void RecordingDevice::DrawNotRect(int left, int top, int right, int bottom) {
  Record("DrawNotRect" + Numbers({left, top, right, bottom}));
}

void RecordingDevice::DrawFocusRect(int x1, int y1, int x2, int y2) {
  Record("DrawFocusRect" + Numbers({x1, y1, x2, y2}));
}

void RecordingDevice::FillRect(int left, int top, int right, int bottom, ColorEntry* color) {
  Record("FillRect" + Numbers({left, top, right, bottom}) + " " + DescribeColor(color));
}

void RecordingDevice::EraseRect(int left, int top, int right, int bottom) {
  Record("EraseRect" + Numbers({left, top, right, bottom}));
}

void RecordingDevice::DrawText(int x, int baseline, const char* text, int length) {
  // The colour is the one selected at the time of the call, and the shadow part is added only when
  // a shadow is set, as in DrawText 10 20 "Hi" #000000 shadow 1 #808080. The font is not in the
  // line; a change of font shows only in the state log.
  Record("DrawText" + Numbers({x, baseline}) + " " + QuoteText(text, length) + " " + DescribeColor(CurrentColor()) +
         (Shadow() != 0 ? " shadow " + std::to_string(Shadow()) + " " + DescribeColor(CurrentShadowColor()) : ""));
}

void RecordingDevice::DrawIcon(int icon, int x, int y, int masked) {
  Record("DrawIcon" + Numbers({icon, x, y}) + (masked ? " masked" : " unmasked"));
}

void RecordingDevice::TileImage(DeviceRenderer* renderer) {
  (void)renderer;
  Record("TileImage");
}

void RecordingDevice::PushClip(int left, int top, int right, int bottom) {
  Record("PushClip" + Numbers({left, top, right, bottom}));
}

void RecordingDevice::PopClip() { Record("PopClip"); }

bool RecordingDevice::PushScale(int originX, int originY, int num, int den) {
  Record("PushScale" + Numbers({originX, originY, num, den}));
  // Answering true makes a caller such as ShrunkTablePaint call PopScale later, so the pair shows
  // in the log. Coordinates drawn in between are recorded as passed, not scaled.
  return true;
}

void RecordingDevice::PopScale() { Record("PopScale"); }

int RecordingDevice::DrawPageField(int code, const char* text) {
  Record("DrawPageField" + Numbers({code}) + " " + QuoteText(text, static_cast<int>(std::strlen(text))));
  return 0;
}

}  // namespace vm
