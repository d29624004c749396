// A test device whose DC records every call and draws on a bitmap, for placements' pixels and calls.
#pragma once

#include <cstdint>
#include <string>

#include "gdi/Gdi.h"
#include "graphics/DeviceDc.h"
#include "layout/RecordingDevice.h"

namespace vm::test {

// A device of the given size whose DC records every call and draws on a bitmap.
class BitmapDevice : public RecordingDevice, public DcSource {
 public:
  // The bitmap starts filled with the ground colour (red unless given).
  BitmapDevice(int width, int height, gdi::COLORREF ground = gdi::RGB(255, 0, 0))
      : RecordingDevice(96, 96, width, height) {
    memory_ = gdi::CreateCompatibleDC(0);
    bitmap_ = gdi::CreateCompatibleBitmap(memory_, width, height);
    gdi::SelectObject(memory_, bitmap_);
    const gdi::RECT all{0, 0, width, height};
    const gdi::HBRUSH brush = gdi::CreateSolidBrush(ground);
    gdi::FillRect(memory_, &all, brush);
    gdi::DeleteObject(brush);
    recording_ = gdi::CreateRecordingDC(memory_);
  }
  ~BitmapDevice() override {
    gdi::DeleteDC(recording_);
    gdi::DeleteDC(memory_);
    gdi::DeleteObject(bitmap_);
  }
  gdi::HDC Dc() override { return recording_; }
  gdi::HDC Memory() const { return memory_; }
  std::string Calls() {
    std::string log = gdi::RecordingLog(recording_);
    gdi::ClearRecordingLog(recording_);
    return log;
  }
  // The pixel as 0x00RRGGBB.
  uint32_t Pixel(int x, int y) {
    const gdi::COLORREF c = gdi::GetPixel(memory_, x, y);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  }
  std::string Row(int y, int width) {
    std::string out;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = Pixel(x, y);
      out += p == 0x0000FF ? 'b' : p == 0xFF0000 ? 'r' : p == 0x00FF00 ? 'g' : p == 0xFFFFFF ? 'w' : p == 0xFFFF00 ? 'y' : p == 0xFF00FF ? 'm' : '?';
    }
    return out;
  }

 private:
  gdi::HDC memory_ = 0;
  gdi::HBITMAP bitmap_ = 0;
  gdi::HDC recording_ = 0;
};

}  // namespace vm::test
