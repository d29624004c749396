// An output device with no DC that writes down what it is asked to draw, one line per call, so
// layout and painting compare with exact traces. Fonts come from the screen font cache and text
// is measured as on the screen (the fixed-metric fonts in tests); resolution, extent and the dark
// flag are the test's to set.
//
// Drawing calls go to Log(): "DrawLine 5 40 405 40", "DrawIcon 2 10 16 masked", texts quoted
// with \xHH for bytes outside 0x20..0x7E, colours as #rrggbb. Making and selecting fonts and
// colours and opening and closing paints go to StateLog(), so a trace of drawing stays exact
// however often state is asked for.
#pragma once

#include <string>
#include <vector>

#include "layout/OutputDevice.h"

namespace vm {

class RecordingDevice : public OutputDevice {
 public:
  RecordingDevice(int dpiX = 96, int dpiY = 96, int width = 600, int height = 400);

  FontEntry* CreateFont(const char* face, uint16_t size, int italic, int bold) override;
  int TextWidth(FontEntry* font, const char* text, int length) override;
  ColorEntry* CreateColor(const char* name) override;
  void ApplyFont(FontEntry* font) override;
  void ApplyColor(ColorEntry* color) override;
  void BeginPaint() override;
  void EndPaint() override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawRect(int left, int top, int right, int bottom) override;
  void InvertRect(int left, int top, int right, int bottom) override;
  void DrawNotRect(int left, int top, int right, int bottom) override;
  void DrawFocusRect(int x1, int y1, int x2, int y2) override;
  void FillRect(int left, int top, int right, int bottom, ColorEntry* color) override;
  void EraseRect(int left, int top, int right, int bottom) override;
  void DrawText(int x, int baseline, const char* text, int length) override;
  void DrawIcon(int icon, int x, int y, int masked) override;
  void TileImage(DeviceRenderer* renderer) override;
  void PushClip(int left, int top, int right, int bottom) override;
  void PopClip() override;
  bool PushScale(int originX, int originY, int num, int den) override;
  void PopScale() override;
  int DrawPageField(int code, const char* text) override;

  const std::vector<std::string>& Log() const { return log_; }
  const std::vector<std::string>& StateLog() const { return stateLog_; }
  // The drawing log as lines, each ending in a line feed.
  std::string LogText() const;
  void ClearLogs() {
    log_.clear();
    stateLog_.clear();
  }

  // "#rrggbb" of a colour entry; "none" for none.
  static std::string DescribeColor(ColorEntry* color);
  // The text in double quotes, bytes outside 0x20..0x7E (and the quote and backslash) as \xHH.
  static std::string QuoteText(const char* text, int length);

 private:
  void Record(std::string line) { log_.push_back(std::move(line)); }
  void RecordState(std::string line) { stateLog_.push_back(std::move(line)); }

  std::vector<std::string> log_;
  std::vector<std::string> stateLog_;
};

}  // namespace vm
