// The output device's base behaviour.
#include "layout/OutputDevice.h"

#include "gdi/Gdi.h"
#include "layout/CharFormat.h"
#include "layout/FontCache.h"
#include "layout/LayoutHost.h"

namespace vm {

namespace {

// Holds the drawing state devices share and tells them only what changes. BeginDraw and EndDraw
// nest, and the device's BeginPaint and EndPaint run at the outermost level alone; an extent set
// in between waits in the pending fields for TakePendingExtent. Fonts and colours are compared
// with the current ones, which relies on ResetDrawingState forgetting them when a paint starts.
constexpr const char* kStdColorNames[3] = {"white", "lightgray", "black"};

}  // namespace

OutputDevice::~OutputDevice() = default;

void OutputDevice::ResetDrawingState() {
  font_ = nullptr;
  color_ = nullptr;
  shadow_ = 0;
  shadowColor_ = nullptr;
  pendingWidth_ = width_;
  pendingHeight_ = height_;
}

bool OutputDevice::TakePendingExtent() {
  if (pendingWidth_ == width_ && pendingHeight_ == height_) return false;
  width_ = pendingWidth_;
  height_ = pendingHeight_;
  return true;
}

ColorEntry* OutputDevice::CreateColor(const char* name) {
  LayoutHost* host = CurrentLayoutHost();
  return host ? host->ResolveColor(name) : nullptr;
}

void OutputDevice::DrawChangeBar(int top, int bottom) {
  SelectColor(TextColor());
  DrawLine(3, top, 3, bottom);
}

void OutputDevice::BeginDraw() {
  if (++drawDepth_ != 1) return;
  try {
    BeginPaint();
  } catch (...) {
    // A paint that failed to open must not count as a level, or the next BeginDraw would skip
    // BeginPaint.
    --drawDepth_;
    throw;
  }
}

void OutputDevice::EndDraw() {
  if (drawDepth_ > 0 && --drawDepth_ == 0) EndPaint();
}

ColorEntry* OutputDevice::StdColor(int index) {
  if (index < 0 || index > 2) return nullptr;
  if (!stdColors_[index]) stdColors_[index] = CreateColor(kStdColorNames[index]);
  return stdColors_[index];
}

void OutputDevice::SelectFont(FontEntry* font) {
  if (font != font_) {
    font_ = font;
    ApplyFont(font);
  }
  // The shadow goes even when the font stays the same, so ApplyCharFormat has to set it after
  // selecting the font.
  shadow_ = 0;
  shadowColor_ = nullptr;
}

void OutputDevice::SelectColor(ColorEntry* color) {
  if (color != color_) {
    color_ = color;
    ApplyColor(color);
  }
}

void OutputDevice::ApplyCharFormat(CharFormat& format) {
  SelectFont(format.Font());
  shadow_ = format.Shadow();
  shadowColor_ = shadow_ != 0 ? format.ShadowColor() : nullptr;
}

int OutputDevice::ScreenToX(int length) const {
  int screen = gdi::ScreenDpiX();
  // At 300 dpi against a 96 dpi screen, 10 pixels become 3000 / 96 = 31; without a screen
  // resolution the length passes unchanged.
  return screen > 0 ? length * dpiX_ / screen : length;
}

int OutputDevice::ScreenToY(int length) const {
  int screen = gdi::ScreenDpiY();
  return screen > 0 ? length * dpiY_ / screen : length;
}

void OutputDevice::SetExtent(int width, int height) {
  pendingWidth_ = static_cast<int16_t>(width);
  pendingHeight_ = static_cast<int16_t>(height);
  if (drawDepth_ == 0) {
    width_ = pendingWidth_;
    height_ = pendingHeight_;
  }
}

int MeasureText(OutputDevice* device, FontEntry* font, const char* text, int length) {
  if (!font || length <= 0) return 0;
  return device ? device->TextWidth(font, text, length) : font->TextWidth(text, length);
}

}  // namespace vm
