// A small binary CGM element encoder, written from the element tables of the encoding and kept
// apart from the reader, and the sample drawings made with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm::fixtures {

class CgmEncoder {
 public:
  // One element: class, id, then its parameters (padded to 16 bits; long form past 30 bytes).
  void Element(int cls, int id, const std::vector<uint8_t>& params);
  std::vector<uint8_t>& Bytes() { return bytes_; }

  // Parameter builders: 16-bit integers and enumerations, 8-bit colour components, strings.
  static void Int16(std::vector<uint8_t>& out, int value);
  static void Color(std::vector<uint8_t>& out, int r, int g, int b);
  static void String(std::vector<uint8_t>& out, const std::string& text);
  static std::vector<uint8_t> Ints(std::initializer_list<int> values);

 private:
  std::vector<uint8_t> bytes_;
};

// A 1000 x 600 abstract drawing (integer VDC, direct colour): a white ground, a blue filled
// polygon, an edged yellow rectangle, a red circle, a thick black polyline, a green ellipse and
// the word "CGM" in black, 120 units high, at (600, 420).
std::vector<uint8_t> CgmDrawing();
// `count` short polylines (the benchmark's picture).
// A quarter of a slanted ellipse filled as a pie: an elliptical arc whose conjugate diameters are
// neither perpendicular nor along the axes.
std::vector<uint8_t> CgmSlantedPie();
// Two cell arrays: a packed one with rows across, and one of runs with rows going up.
std::vector<uint8_t> CgmCellArrays();
std::vector<uint8_t> CgmManyLines(int count);
// `count` run-coded cell arrays of nx x ny cells (8-bit direct colour), each over the same place
// of a 1000 x 600 drawing, each row one run of one colour: a few bytes a row for any width.
std::vector<uint8_t> CgmRunCodedCellArrays(int count, int nx, int ny);
// `count` diagonal lines, each 300 units each way, `width` times the nominal line width, on a
// 1000 x 600 drawing (the thick-line benchmark's picture).
std::vector<uint8_t> CgmDiagonalLines(int count, int width);
bool WriteCgm(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vm::fixtures
