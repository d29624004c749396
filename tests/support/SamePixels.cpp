// same-pixels A.png B.png: exit 0 when both decode to the same size and pixels, 1 when they
// differ (saying where first), 2 when one cannot be read. Goldens are compared as pictures: the
// PNG writer's compression settings are not what a golden pins.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "sys/Resource.h"

namespace {

std::unique_ptr<vm::sys::Bitmap> Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return nullptr;
  return vm::sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: same-pixels A.png B.png\n");
    return 2;
  }
  const std::unique_ptr<vm::sys::Bitmap> a = Read(argv[1]);
  const std::unique_ptr<vm::sys::Bitmap> b = Read(argv[2]);
  for (auto [picture, path] : {std::pair{a.get(), argv[1]}, std::pair{b.get(), argv[2]}}) {
    if (!picture) {
      std::fprintf(stderr, "same-pixels: cannot read %s as a PNG\n", path);
      return 2;
    }
  }
  if (a->Width() != b->Width() || a->Height() != b->Height()) {
    std::fprintf(stderr, "same-pixels: %dx%d against %dx%d\n", a->Width(), a->Height(), b->Width(),
                 b->Height());
    return 1;
  }
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      if (a->Pixel(x, y) != b->Pixel(x, y)) {
        std::fprintf(stderr, "same-pixels: first difference at (%d, %d)\n", x, y);
        return 1;
      }
  return 0;
}
