// Bitmaps and cursors: what a module's resources become once loaded.
//
// Resource art is kept as PNG files; loading decodes them with libpng into plain pixel images.
// The standard arrow and wait cursors are shared objects that nobody deletes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vm::sys {

// A decoded image: 32-bit pixels 0xAARRGGBB, row by row from the top.
class Bitmap {
 public:
  Bitmap(int width, int height, std::vector<uint32_t> pixels);

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// A mouse cursor: an image with its hotspot, or one of the standard shapes.
class Cursor {
 public:
  enum class Shape { kImage, kArrow, kWait };

  explicit Cursor(Shape shape) : shape_(shape) {}
  Cursor(std::unique_ptr<Bitmap> image, int hotX, int hotY)
      : shape_(Shape::kImage), image_(std::move(image)), hotX_(hotX), hotY_(hotY) {}

  Shape GetShape() const { return shape_; }
  const Bitmap* Image() const { return image_.get(); }
  int HotX() const { return hotX_; }
  int HotY() const { return hotY_; }

 private:
  Shape shape_;
  std::unique_ptr<Bitmap> image_;
  int hotX_ = 0;
  int hotY_ = 0;
};

// The shared standard cursors; never deleted.
const Cursor* ArrowCursor();
const Cursor* WaitCursor();

// Decodes a PNG held in memory; none when the bytes are not a readable PNG.
std::unique_ptr<Bitmap> DecodePng(const unsigned char* data, size_t size);

}  // namespace vm::sys
