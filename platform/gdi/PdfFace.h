// What a PDF file takes of a face the first time a page shows it: enough to embed the face once
// the document ends, after the font that drew it may be gone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gdi/FaceProgram.h"

namespace vm::gdi {

struct PdfFaceData {
  std::string postScriptName;
  // The face's metric tables by tag (see SfntMetrics.h).
  std::map<uint32_t, std::string> tables;
  // The file the font program is cut from at the document's end, and the face's index in it.
  FaceFileBytes file;
  unsigned index = 0;
  // The character each glyph shows (the lowest one mapped to it), 0 for none.
  std::vector<char32_t> characters;
  // The CID of each glyph of a CID-keyed CFF face, which its text shows by CID; empty for other
  // faces, whose text shows glyph numbers.
  std::vector<uint16_t> cids;
};

class PdfFace {
 public:
  // The same for every size opened from one face of one file.
  virtual const std::string& FaceKey() const = 0;
  // Ems in device units.
  virtual int Em() const = 0;
  virtual PdfFaceData Describe() const = 0;

 protected:
  ~PdfFace() = default;
};

}  // namespace vm::gdi
