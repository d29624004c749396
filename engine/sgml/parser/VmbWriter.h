// The compiled-document writer: a parsed document in the VMB01 binary form, which loads again
// without its DTD, its entities' files or the parser.
#pragma once

#include <cstdint>

namespace vm {

class ElemNode;
class ExternalEntity;
class OutSink;
class SgmlDoc;

// The fixed parts of the format that the reader shares.
namespace vmb {
inline constexpr char kMagic[] = "VMB01";
inline constexpr int kSections = 9;  // A to I
// Tree record flags; kChildListEnd closes a child list and is never a record's flags.
inline constexpr uint8_t kRecordAttrs = 0x01;
inline constexpr uint8_t kRecordHotspot = 0x02;
inline constexpr uint8_t kRecordChildren = 0x04;
inline constexpr uint8_t kRecordEntityRef = 0x08;
inline constexpr uint8_t kChildListEnd = 0x80;
inline constexpr uint8_t kExternalEntity = 0x80;
inline constexpr uint32_t kNoIndex = 0xFFFF;
inline constexpr uint32_t kMarksEnd = 0xFFFFFF;
inline constexpr uint32_t kMaxTableEntries = 0xFFFF;
inline constexpr uint32_t kMaxValues = 0xFF;
// Font style bits of section F.
inline constexpr uint8_t kStyleRoman = 1, kStyleItalic = 2, kStyleEmphas = 4;
inline constexpr uint8_t kStyleMedium = 8, kStyleBold = 16;
// Section H record kinds.
inline constexpr uint8_t kPiStyleSpec = 1, kPiNavigator = 2, kPiLink = 3, kPiArchformLink = 4;
// Instructions this long or longer are never engine instructions: no record.
inline constexpr int64_t kPiLimit = 2040;
}  // namespace vmb

// Observes a write: the sink's position before each section, and a chance to give an external
// entity other identifiers.
class VmbWriteHook {
 public:
  static constexpr int kIdBuffer = 256;

  VmbWriteHook() = default;
  VmbWriteHook(const VmbWriteHook&) = delete;
  VmbWriteHook& operator=(const VmbWriteHook&) = delete;
  virtual ~VmbWriteHook() = default;

  // Non-zero when the buffers hold the identifiers to write for the entity instead of its own.
  // Each buffer holds a text of at most 255 bytes and its NUL.
  virtual int OnEntity(ExternalEntity& entity);

  char systemId[kIdBuffer] = {};
  char publicId[kIdBuffer] = {};
  int32_t offsets[vmb::kSections] = {};
};

// Writes the whole document; the sink is not closed. False, with nothing written, when the
// document does not fit the format (over 65535 entries in a table, over 255 values on an
// element or entity, a node whose type the document does not list); the reasons are rare enough
// that a caller only needs to know the save did not happen.
bool VmbWriteDoc(SgmlDoc& document, OutSink& sink, VmbWriteHook* hook);
// The same check alone, for a caller that must not open its sink for a document it cannot write.
bool VmbDocFits(SgmlDoc& document);

// The section H record of one instruction text, or nothing when it is none of the engine's.
void VmbWritePi(const SgmlDoc& document, OutSink& sink, const char* text);

}  // namespace vm
