// Placements: sizes, the display rectangle and the device's calls.
#include "graphics/PlacedImage.h"

#include <algorithm>

#include "graphics/CachedGraphic.h"
#include "layout/OutputDevice.h"
#include "view/ViewSurface.h"

namespace vm {

namespace {

int16_t Clamp16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
}

// The other side of an aspect: natural other x given / natural given; 0 for a zero natural side.
int16_t Follow(int given, int naturalGiven, int naturalOther) {
  if (naturalGiven == 0) return 0;
  return Clamp16(int64_t{naturalOther} * given / naturalGiven);
}

}  // namespace

PlacedImage::PlacedImage(CachedGraphic& graphic, OutputDevice& device)
    : graphic_(graphic),
      device_(device),
      width_(static_cast<int16_t>(graphic.NaturalWidth())),
      height_(static_cast<int16_t>(graphic.NaturalHeight())),
      descent_(static_cast<int16_t>(graphic.Descent())) {
  graphic_.AddUse();
  graphic_.AddPlacement(this);
}

PlacedImage::~PlacedImage() {
  graphic_.RemovePlacement(this);
  graphic_.ReleaseUse();
}

void PlacedImage::Draw(int x, int y, bool highlighted) {
  device_.DrawRenderer(this, x, y, highlighted ? 1 : 0);
  if (!highlighted) SetDisplayRect(x, y, width_, height_);
}

void PlacedImage::Release() {
  if (auto* surface = dynamic_cast<ViewSurface*>(&device_)) surface->DetachRenderer(this);
  delete this;
}

void PlacedImage::Hide() {
  ClearDisplayRect();
  OnHide();
}

ExtId* PlacedImage::Entity() { return graphic_.Entity(); }
vm::Graphic* PlacedImage::Source() { return &graphic_; }

gdi::HBITMAP PlacedImage::AcquireBitmap(gdi::HDC dc, int* width, int* height) {
  gdi::HBITMAP bitmap = DeviceBitmap(dc, 0);
  if (bitmap) {
    if (width) *width = graphic_.NaturalWidth();
    if (height) *height = graphic_.NaturalHeight();
  }
  return bitmap;
}

void PlacedImage::SetWidth(int width) {
  width_ = Clamp16(width);
  height_ = Follow(width, graphic_.NaturalWidth(), graphic_.NaturalHeight());
}

void PlacedImage::SetHeight(int height) {
  height_ = Clamp16(height);
  width_ = Follow(height, graphic_.NaturalHeight(), graphic_.NaturalWidth());
}

void PlacedImage::ResetSize() {
  width_ = static_cast<int16_t>(graphic_.NaturalWidth());
  height_ = static_cast<int16_t>(graphic_.NaturalHeight());
  descent_ = static_cast<int16_t>(graphic_.Descent());
}

void PlacedImage::DrawAt(int x, int y) {
  device_.RendererCall(this, x, y);
  SetDisplayRect(x, y, width_, height_);
}

void PlacedImage::DrawInRect(int x, int y, int width, int height) {
  device_.DrawRendererPart(this, x, y, width, height);
  SetDisplayRect(x, y, width, height);
}

void PlacedImage::SetDisplayRect(int x, int y, int width, int height) {
  dispX_ = Clamp16(x);
  dispY_ = Clamp16(y);
  dispW_ = Clamp16(width);
  dispH_ = Clamp16(height);
}

void PlacedImage::ShrinkToWidth(int width) {
  width = std::max(width, 16);
  if (width >= width_) return;
  if (int64_t{width} * 100 / width_ < 4) width = width_ * 4 / 100;
  SetWidth(width);
  RescaleDescent();
}

void PlacedImage::ShrinkToHeight(int height) {
  height = std::max(height, 16);
  if (height >= height_) return;
  if (int64_t{height} * 100 / height_ < 4) height = height_ * 4 / 100;
  SetHeight(height);
  RescaleDescent();
}

void PlacedImage::RescaleDescent() {
  const int natural = graphic_.NaturalHeight();
  descent_ = natural ? Clamp16(int64_t{graphic_.Descent()} * height_ / natural) : 0;
}

void PlacedImage::ConvertToDevice(int dpiX, int dpiY, int screenDpiX, int screenDpiY) {
  if (screenDpiX <= 0 || screenDpiY <= 0) return;
  width_ = Clamp16(int64_t{width_} * dpiX / screenDpiX);
  minWidth_ = Clamp16(int64_t{minWidth_} * dpiX / screenDpiX);
  height_ = Clamp16(int64_t{height_} * dpiY / screenDpiY);
  descent_ = Clamp16(int64_t{descent_} * dpiY / screenDpiY);
}

void PlacedImage::SetSizes(int width, int height, int descent, int minWidth) {
  width_ = Clamp16(width);
  height_ = Clamp16(height);
  descent_ = Clamp16(descent);
  minWidth_ = Clamp16(minWidth);
}

}  // namespace vm
