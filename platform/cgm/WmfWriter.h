// A Windows-metafile record stream built in memory: the 18-byte header, then drawing records in
// 16-bit logical units, with the object table kept as a player keeps it (the lowest free slot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm::cgm {

struct WmfPoint {
  int16_t x = 0;
  int16_t y = 0;
};

class WmfWriter {
 public:
  WmfWriter();

  void SetWindow(int16_t width, int16_t height);
  void SetBkModeTransparent();
  void SetTextColor(uint32_t colorRef);
  // Baseline-aligned text, left, centre or right (0, 1, 2).
  void SetTextAlign(int horizontal);
  void SetPolyFillAlternate();
  // Each makes the object the selected one of its kind and deletes the one it replaces; a width
  // of 0 or less is the null pen, a negative colour the null brush.
  void SelectPen(int16_t width, uint32_t colorRef);
  void SelectNullPen();
  void SelectBrush(uint32_t colorRef);
  void SelectNullBrush();
  void SelectFont(int16_t height, const std::string& face);
  void Polyline(const std::vector<WmfPoint>& points);
  void Polygon(const std::vector<WmfPoint>& points);
  void PolyPolygon(const std::vector<std::vector<WmfPoint>>& polygons);
  void Rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void Ellipse(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void TextOut(int16_t x, int16_t y, const std::string& text);
  // A 24-bit picture of columns x rows, its rows bottom-up, each padded to 4 bytes (blue, green,
  // red), stretched over the rectangle.
  void StretchDib(int16_t left, int16_t top, int16_t width, int16_t height, int columns, int rows,
                  const std::vector<uint8_t>& pixels);
  // Each record is at most this many bytes; longer point lists are split by the callers.
  static constexpr size_t kMaxPoints = 8000;

  // The finished stream: the header's sizes filled in, the end record added.
  std::vector<uint8_t> Finish();
  size_t RecordCount() const { return records_; }

 private:
  void Record(uint16_t function, const std::vector<uint16_t>& params);
  int Create(uint16_t function, const std::vector<uint16_t>& params);
  void Replace(int& current, int made);

  std::vector<uint8_t> bytes_;
  std::vector<bool> slots_;
  uint32_t largest_ = 0;
  size_t records_ = 0;
  int pen_ = -1;
  int brush_ = -1;
  int font_ = -1;
};

}  // namespace vm::cgm
