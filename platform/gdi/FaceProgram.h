// The font program a PDF file embeds for a face: HarfBuzz's subset of the face file, cut down to the
// glyphs a document shows with their numbers kept, so the page text needs no renumbering.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct hb_blob_t;

namespace vm::gdi {

// A face file mapped into memory, held from a face's first use on a page to the document's end.
using FaceFileBytes = std::shared_ptr<hb_blob_t>;
// Null when the file cannot be read.
FaceFileBytes MapFaceFile(const std::string& path);

struct FaceProgram {
  // CFF outlines: the bare CFF table; TrueType outlines: a TrueType file of its own.
  bool cff = false;
  std::string bytes;
  // False when the subsetter refused the face and the whole of it is embedded.
  bool subset = false;
};

// The program of face `index` of the file keeping the glyphs marked in `used` (and glyph 0); null
// for a face with neither CFF nor TrueType outlines.
std::optional<FaceProgram> MakeFaceProgram(const FaceFileBytes& file, unsigned index, const std::vector<bool>& used);

}  // namespace vm::gdi
