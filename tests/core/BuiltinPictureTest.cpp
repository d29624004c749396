// The library's picture slots: what a slot answers for good, broken and missing art, and that a
// slot freed before its first use stays empty.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/BuiltinPicture.h"
#include "context/EmbeddedResources.h"

namespace vm {
namespace {

// Binds embedded art to picture slots and checks what each slot answers once it is used. A PNG
// fixture read from disk supplies the bytes, and each case binds the same art to a bitmap slot and
// a cursor slot, optionally resets both, and then tests for a picture. The resources point into
// the byte vector, so it must stay alive and unchanged while slots may still decode from it.
std::vector<unsigned char> TwoByThreePng() {
  std::ifstream in(std::string(VM_FIXTURES_DIR).append("/platform/two-by-three.png"), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BuiltinPicture, AnswersWhatADecodeAnswers) {
  std::vector<unsigned char> png = TwoByThreePng();
  ASSERT_FALSE(png.empty());
  const EmbeddedResource good{EmbeddedResource::kCursor, "good", png.data(), png.size(), 1, 2};
  // Forty bytes hold the PNG signature and header chunk, 33 bytes together, and then break off
  // inside the next chunk. The start looks valid, but the picture cannot be decoded.
  const EmbeddedResource broken{EmbeddedResource::kCursor, "broken", png.data(), 40, 1, 2};
  struct Case {
    const char* what;
    const EmbeddedResource* art;
    bool resetFirst;
    bool present;
  };
  const Case cases[] = {
      {"good art", &good, false, true},
      {"truncated art", &broken, false, false},
      {"no art", nullptr, false, false},
      {"freed before use", &good, true, false},
  };
  for (const Case& c : cases) {
    BuiltinPicture<sys::Bitmap> bitmap;
    BuiltinPicture<sys::Cursor> cursor;
    bitmap.Bind(c.art);
    cursor.Bind(c.art);
    if (c.resetFirst) {
      bitmap.reset();
      cursor.reset();
    }
    EXPECT_EQ(bitmap != nullptr, c.present) << c.what;
    EXPECT_EQ(static_cast<bool>(cursor), c.present) << c.what;
    // An empty slot has no object to ask for a size or a hot spot, so the checks below are only
    // for art that decoded.
    if (!c.present) continue;
    // The same object on every use.
    EXPECT_EQ(bitmap.get(), bitmap.get()) << c.what;
    EXPECT_EQ(bitmap->Width(), 2) << c.what;
    EXPECT_EQ(bitmap->Height(), 3) << c.what;
    EXPECT_EQ(bitmap->Pixel(1, 0), 0xFF00FF00u) << c.what;
    EXPECT_EQ(cursor->HotX(), 1) << c.what;
    EXPECT_EQ(cursor->HotY(), 2) << c.what;
    EXPECT_EQ(cursor->Image()->Height(), 3) << c.what;
    bitmap.reset();
    EXPECT_EQ(bitmap, nullptr) << c.what;
  }
}

}  // namespace
}  // namespace vm
