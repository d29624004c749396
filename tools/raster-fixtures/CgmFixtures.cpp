// The CGM encoder and sample drawings.
#include "CgmFixtures.h"

#include <fstream>

namespace vm::fixtures {

void CgmEncoder::Element(int cls, int id, const std::vector<uint8_t>& params) {
  const size_t length = params.size();
  const unsigned head = static_cast<unsigned>(cls) << 12 | static_cast<unsigned>(id) << 5;
  auto put16 = [&](unsigned v) {
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
    bytes_.push_back(static_cast<uint8_t>(v));
  };
  if (length < 31) {
    put16(head | static_cast<unsigned>(length));
  } else {
    put16(head | 31);
    put16(static_cast<unsigned>(length));  // one partition
  }
  bytes_.insert(bytes_.end(), params.begin(), params.end());
  if (length % 2) bytes_.push_back(0);
}

void CgmEncoder::Int16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(static_cast<unsigned>(value) >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void CgmEncoder::Color(std::vector<uint8_t>& out, int r, int g, int b) {
  out.insert(out.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
}

void CgmEncoder::String(std::vector<uint8_t>& out, const std::string& text) {
  out.push_back(static_cast<uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

std::vector<uint8_t> CgmEncoder::Ints(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) Int16(out, v);
  return out;
}

namespace {

// BEGIN METAFILE, version 1, direct colour, abstract scaling, the VDC extent, BEGIN PICTURE BODY.
void Open(CgmEncoder& cgm, int width, int height) {
  std::vector<uint8_t> name;
  CgmEncoder::String(name, "sample");
  cgm.Element(0, 1, name);
  cgm.Element(1, 1, CgmEncoder::Ints({1}));
  std::vector<uint8_t> fonts;
  CgmEncoder::String(fonts, "Arial");
  cgm.Element(1, 13, fonts);
  cgm.Element(0, 3, name);
  cgm.Element(2, 1, CgmEncoder::Ints({0}));  // abstract scaling (no factor)
  cgm.Element(2, 2, CgmEncoder::Ints({1}));  // direct colour
  cgm.Element(2, 6, CgmEncoder::Ints({0, 0, width, height}));
  std::vector<uint8_t> white;
  CgmEncoder::Color(white, 255, 255, 255);
  cgm.Element(2, 7, white);
  cgm.Element(0, 4, {});
}

void Close(CgmEncoder& cgm) {
  cgm.Element(0, 5, {});
  cgm.Element(0, 2, {});
}

std::vector<uint8_t> ColorParam(int r, int g, int b) {
  std::vector<uint8_t> out;
  CgmEncoder::Color(out, r, g, b);
  return out;
}

}  // namespace

std::vector<uint8_t> CgmDrawing() {
  CgmEncoder cgm;
  Open(cgm, 1000, 600);
  cgm.Element(5, 22, CgmEncoder::Ints({1}));  // solid interior
  cgm.Element(5, 23, ColorParam(0, 0, 255));
  cgm.Element(4, 7, CgmEncoder::Ints({50, 50, 250, 50, 150, 250}));
  cgm.Element(5, 23, ColorParam(255, 255, 0));
  cgm.Element(5, 30, CgmEncoder::Ints({1}));  // edge visible
  cgm.Element(5, 29, ColorParam(0, 0, 0));
  cgm.Element(4, 11, CgmEncoder::Ints({300, 50, 500, 250}));
  cgm.Element(5, 30, CgmEncoder::Ints({0}));
  cgm.Element(5, 23, ColorParam(255, 0, 0));
  cgm.Element(4, 12, CgmEncoder::Ints({700, 150, 100}));
  cgm.Element(5, 23, ColorParam(0, 160, 0));
  cgm.Element(4, 17, CgmEncoder::Ints({200, 450, 350, 450, 200, 520}));
  // Line width 8 times the nominal: a fixed-point real 8.0.
  cgm.Element(5, 3, {0, 8, 0, 0});
  cgm.Element(5, 4, ColorParam(0, 0, 0));
  cgm.Element(4, 1, CgmEncoder::Ints({50, 300, 250, 350, 450, 300}));
  cgm.Element(5, 14, ColorParam(0, 0, 0));
  cgm.Element(5, 15, CgmEncoder::Ints({120}));
  std::vector<uint8_t> text = CgmEncoder::Ints({600, 420, 1});
  CgmEncoder::String(text, "CGM");
  cgm.Element(4, 4, text);
  Close(cgm);
  return cgm.Bytes();
}

std::vector<uint8_t> CgmSlantedPie() {
  CgmEncoder cgm;
  Open(cgm, 1000, 600);
  cgm.Element(5, 22, CgmEncoder::Ints({1}));  // solid interior
  cgm.Element(5, 23, ColorParam(255, 0, 0));
  // Centre (500, 300), conjugate half-diameters (100, 100) and (-40, 40), from the first towards
  // the second, closed as a pie.
  cgm.Element(4, 19, CgmEncoder::Ints({500, 300, 600, 400, 460, 340, 1, 1, -1, 1, 0}));
  Close(cgm);
  return cgm.Bytes();
}

std::vector<uint8_t> CgmCellArrays() {
  CgmEncoder cgm;
  Open(cgm, 1000, 600);
  // Packed, 8-bit direct colours: rows across from P (100, 500) to R (400, 500), the second row
  // below; each row of 9 bytes padded to 10.
  std::vector<uint8_t> packed = CgmEncoder::Ints({100, 500, 400, 300, 400, 500, 3, 2, 0, 1});
  packed.insert(packed.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 0});
  packed.insert(packed.end(), {0, 0, 0, 255, 255, 0, 0, 255, 255, 0});
  cgm.Element(4, 9, packed);
  // Runs: rows going up from P (600, 100) to R (600, 400), the second row to the right; row one
  // is two red cells and a blue one, row two three green ones.
  std::vector<uint8_t> runs = CgmEncoder::Ints({600, 100, 900, 400, 600, 400, 3, 2, 8, 0});
  for (const std::vector<uint8_t>& run :
       {CgmEncoder::Ints({2}), ColorParam(255, 0, 0), CgmEncoder::Ints({1}), ColorParam(0, 0, 255)})
    runs.insert(runs.end(), run.begin(), run.end());
  // (2 + 3 + 2 + 3 = 10 bytes: already on a word.)
  for (const std::vector<uint8_t>& run : {CgmEncoder::Ints({3}), ColorParam(0, 160, 0)})
    runs.insert(runs.end(), run.begin(), run.end());
  runs.push_back(0);
  cgm.Element(4, 9, runs);
  Close(cgm);
  return cgm.Bytes();
}

std::vector<uint8_t> CgmRunCodedCellArrays(int count, int nx, int ny) {
  CgmEncoder cgm;
  Open(cgm, 1000, 600);
  for (int n = 0; n < count; ++n) {
    // Rows across from P (100, 500) to R (900, 500), the last row at Q (900, 100).
    std::vector<uint8_t> array = CgmEncoder::Ints({100, 500, 900, 100, 900, 500, nx, ny, 8, 0});
    for (int j = 0; j < ny; ++j) {
      // One run a row, its colour stepping with the array and the row; 5 bytes padded to 6.
      const std::vector<uint8_t> count16 = CgmEncoder::Ints({nx});
      const std::vector<uint8_t> colour = ColorParam((n * 37 + j) % 256, (n * 11) % 256, (j * 7) % 256);
      array.insert(array.end(), count16.begin(), count16.end());
      array.insert(array.end(), colour.begin(), colour.end());
      array.push_back(0);
    }
    cgm.Element(4, 9, array);
  }
  Close(cgm);
  return cgm.Bytes();
}

std::vector<uint8_t> CgmManyLines(int count) {
  CgmEncoder cgm;
  Open(cgm, 10000, 10000);
  cgm.Element(5, 4, ColorParam(0, 0, 0));
  for (int i = 0; i < count; ++i) {
    const int x = i * 37 % 9000, y = i * 91 % 9000;
    cgm.Element(4, 1, CgmEncoder::Ints({x, y, x + 500, y + 300, x + 900, y}));
  }
  Close(cgm);
  return cgm.Bytes();
}

std::vector<uint8_t> CgmDiagonalLines(int count, int width) {
  CgmEncoder cgm;
  Open(cgm, 1000, 600);
  cgm.Element(5, 4, ColorParam(0, 0, 0));
  // The width in multiples of the nominal: a fixed-point real.
  cgm.Element(5, 3, {0, static_cast<uint8_t>(width), 0, 0});
  for (int i = 0; i < count; ++i) {
    const int x = i * 37 % 700, y = i * 13 % 300;
    cgm.Element(4, 1, CgmEncoder::Ints({x, y, x + 300, y + 300}));
  }
  Close(cgm);
  return cgm.Bytes();
}

bool WriteCgm(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace vm::fixtures
