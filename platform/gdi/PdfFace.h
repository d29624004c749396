// What a PDF file takes of a face the first time a page shows it: enough to embed the face once
// the document ends, after the font that drew it may be gone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vm::gdi {

struct PdfFaceData {
  std::string postScriptName;
  // The face's tables by tag (see SfntSubset.h), those an embedded copy needs.
  std::map<uint32_t, std::string> tables;
  // The character each glyph shows (the lowest one mapped to it), 0 for none.
  std::vector<char32_t> characters;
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
