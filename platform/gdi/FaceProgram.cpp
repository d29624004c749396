// Font programs through HarfBuzz's subsetter. Layout tables are dropped before it runs, so it adds
// no glyph the text did not show (a page shows glyphs already substituted).
#include "gdi/FaceProgram.h"

#include <hb-subset.h>
#include <hb.h>

namespace vm::gdi {

namespace {

struct FaceDestroy {
  void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
using FacePtr = std::unique_ptr<hb_face_t, FaceDestroy>;

struct BlobDestroy {
  void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
using BlobPtr = std::unique_ptr<hb_blob_t, BlobDestroy>;

struct InputDestroy {
  void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
};

std::string BytesOf(hb_blob_t* blob) {
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  return data ? std::string(data, length) : std::string();
}

std::string Table(hb_face_t* face, hb_tag_t tag) {
  BlobPtr table(hb_face_reference_table(face, tag));
  return BytesOf(table.get());
}

bool HasTable(hb_face_t* face, hb_tag_t tag) {
  BlobPtr table(hb_face_reference_table(face, tag));
  return hb_blob_get_length(table.get()) > 0;
}

// The face as a file of its own: one face of a collection is not one a PDF can embed.
std::string WholeFile(hb_face_t* face) {
  FacePtr builder(hb_face_builder_create());
  hb_tag_t tags[64];
  for (unsigned start = 0;;) {
    unsigned count = 64;
    hb_face_get_table_tags(face, start, &count, tags);
    for (unsigned n = 0; n < count; ++n) {
      BlobPtr table(hb_face_reference_table(face, tags[n]));
      hb_face_builder_add_table(builder.get(), tags[n], table.get());
    }
    if (count < 64) break;
    start += count;
  }
  BlobPtr file(hb_face_reference_blob(builder.get()));
  return BytesOf(file.get());
}

FacePtr Subset(hb_face_t* face, const std::vector<bool>& used) {
  std::unique_ptr<hb_subset_input_t, InputDestroy> input(hb_subset_input_create_or_fail());
  if (!input) return nullptr;
  hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
  hb_set_add(glyphs, 0);
  for (size_t glyph = 0; glyph < used.size(); ++glyph) {
    if (used[glyph]) hb_set_add(glyphs, static_cast<hb_codepoint_t>(glyph));
  }
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "morx", "mort", "kerx", "kern"})
    hb_set_add(dropped, hb_tag_from_string(tag, 4));
  return FacePtr(hb_subset_or_fail(face, input.get()));
}

}  // namespace

FaceFileBytes MapFaceFile(const std::string& path) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob) return nullptr;
  return FaceFileBytes(blob, BlobDestroy());
}

std::optional<FaceProgram> MakeFaceProgram(const FaceFileBytes& file, unsigned index, const std::vector<bool>& used) {
  if (!file) return std::nullopt;
  FacePtr face(hb_face_create(file.get(), index));
  FaceProgram program;
  const hb_tag_t cffTag = HB_TAG('C', 'F', 'F', ' ');
  program.cff = HasTable(face.get(), cffTag);
  const bool trueType =
      HasTable(face.get(), HB_TAG('g', 'l', 'y', 'f')) && HasTable(face.get(), HB_TAG('l', 'o', 'c', 'a'));
  if (!program.cff && !trueType) return std::nullopt;
  if (FacePtr subset = Subset(face.get(), used)) {
    // The subsetter's face is a file of its own already.
    program.bytes = program.cff ? Table(subset.get(), cffTag)
                                : BytesOf(BlobPtr(hb_face_reference_blob(subset.get())).get());
    program.subset = !program.bytes.empty();
  }
  // A face the subsetter cannot cut is embedded whole rather than left out.
  if (!program.subset) program.bytes = program.cff ? Table(face.get(), cffTag) : WholeFile(face.get());
  if (program.bytes.empty()) return std::nullopt;
  return program;
}

}  // namespace vm::gdi
