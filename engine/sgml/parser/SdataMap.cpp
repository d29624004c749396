// The empty SDATA map and the map read from the compiled file.
#include "sgml/parser/SdataMap.h"

#include <algorithm>
#include <cstring>

#include "core/Atom.h"
#include "core/CoreContext.h"
#include "core/EngineGlobals.h"
#include "core/FileStream.h"
#include "core/OutFile.h"
#include "core/TempFileTable.h"
#include "sgml/model/Entity.h"
#include "sgml/model/EntityTable.h"
#include "sgml/model/FontDesc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/parser/SdataCharMap.h"
#include "sgml/parser/SdataFontRequest.h"
#include "sgml/parser/SdataMapCompiler.h"
#include "sgml/parser/SdataMapFile.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/FileInStream.h"
#include "sgml/resources/SgmlHost.h"

namespace vm {
namespace {

// Gives the replacement text and font for an SDATA text, from a compiled map file or, where that
// has no text, from the host. The constructor settles which compiled file to read: Compile()
// writes one when the source map is not older or the file is damaged, and Load() takes its fonts
// and bucket offsets into memory. The entries stay on disk, so Lookup() and GetCharMap() open
// filePath_ again and search one bucket. While nothing is loaded the offsets are 0, which sends
// lookups straight to the host. Fonts handed out belong to fonts_ or extraFonts_ and live as long
// as the map.
int live = 0;

std::unique_ptr<InStream> OpenMap(const std::string& path) {
  if (SgmlHost* host = CurrentSgmlHost()) return host->OpenInput(nullptr, path.c_str());
  auto input = std::make_unique<FileInStream>(path.c_str(), nullptr);
  if (!input->IsOpen()) return nullptr;
  return input;
}

// Saved atomically: a failed write leaves whatever file was there.
bool WriteCompiled(const std::string& path, const std::vector<uint8_t>& bytes) {
  OutFile out(path.c_str(), false);
  if (!out.IsOpen()) return false;
  for (uint8_t byte : bytes) out.PutByte(byte);
  return out.Close() == 1;
}

// Sets just what the record gives: an empty family or color, a '?' letter and a size of 0 leave
// the property unset, which Matches() later reads as not given.
std::unique_ptr<FontDesc> MakeFont(const SdataFileFont& font) {
  auto format = std::make_unique<FontDesc>();
  if (!font.family.empty()) format->SetFontFamily(font.family.c_str());
  if (font.slant == 'e') format->SetFontSlant(FontDesc::kSlantEmphas);
  if (font.slant == 'i') format->SetFontSlant(FontDesc::kSlantItalic);
  if (font.slant == 'r') format->SetFontSlant(FontDesc::kSlantRoman);
  if (font.weight == 'b') format->SetFontWeight(FontDesc::kWeightBold);
  if (font.weight == 'm') format->SetFontWeight(FontDesc::kWeightMedium);
  if (font.size != 0) format->SetFontSize(font.size);
  format->SetFontScale(font.scale);
  if (!font.color.empty()) format->SetFontColor(font.color.c_str());
  return format;
}

// Both absent (an empty text is absent), or equal byte for byte.
bool SameName(const Atom* name, const std::string& text) {
  if (!name) return text.empty();
  return name->Length() == text.size() && std::memcmp(name->Text(), text.data(), text.size()) == 0;
}

// An unknown letter gives 0, the same bits as no weight, so FontFor() makes a font without a
// weight for it and can find that font again for the next such answer.
uint8_t WeightBits(char letter) {
  return letter == 'b' ? FontDesc::kWeightBold : letter == 'm' ? FontDesc::kWeightMedium : 0;
}

uint8_t SlantBits(char letter) {
  switch (letter) {
    case 'r':
      return FontDesc::kSlantRoman;
    case 'i':
      return FontDesc::kSlantItalic;
    case 'e':
      return FontDesc::kSlantEmphas;
    default:
      return 0;
  }
}

// A letter 0 asks for a format without the property; a format without it matches any letter.
bool BitsMatch(uint8_t formatBits, char letter, uint8_t letterBits) {
  if (letter == 0) return formatBits == 0;
  return formatBits == 0 || formatBits == letterBits;
}

// The letter of a weight or slant answer, 0 when the host gave none.
char Letter(const std::string& answer) { return answer.empty() ? 0 : answer[0]; }

// Family, color and scale must agree exactly, and a font with a size of its own is passed over.
// With weight 'b' and no slant in the answer, a bold font without a slant matches, but a bold
// italic one does not.
bool Matches(const FontDesc& format, const SdataFontRequest& answer, int16_t scale) {
  const char weight = Letter(answer.weight);
  const char slant = Letter(answer.slant);
  return SameName(format.FontFamily(), answer.face) &&
         SameName(format.FontColor(), answer.secondName) &&
         BitsMatch(format.FontWeight(), weight, WeightBits(weight)) &&
         BitsMatch(format.FontSlant(), slant, SlantBits(slant)) && format.FontSize() == 0 &&
         format.FontScale() == scale;
}

bool SameDocType(ExtId* a, ExtId* b) {
  if (!a || !b) return a == b;
  return a == b || a->Equals(*b);
}

}  // namespace

NullSdataMap::NullSdataMap() { ++live; }

NullSdataMap::~NullSdataMap() { --live; }

std::unique_ptr<SdataReplacement> NullSdataMap::Lookup(const char*) { return nullptr; }

CountedRef<SdataCharMap> NullSdataMap::GetCharMap(ExtId*, EntityTable&) { return nullptr; }

// SdataMap objects are counted too, because the base constructor and destructor run for them.
int NullSdataMap::Live() { return live; }

SdataMap::SdataMap(const std::string& mapPath, const std::string& compiledPath)
    : mapPath_(mapPath), compiledPath_(compiledPath), filePath_(compiledPath) {
  // Full timestamps: an edit within the second of the last compile still counts. Equal times
  // say nothing about which came last (a coarse file system, a copy that kept both times), so
  // they count as stale too.
  const int64_t mapTime = FileModTimeNanos(mapPath_.c_str());
  // Holds Compile() to one run per object: when a fresh compile still cannot be loaded, the same
  // map is not compiled again.
  bool compiled = false;
  if (mapTime != 0 && FileModTimeNanos(compiledPath_.c_str()) <= mapTime) {
    compiled = true;
    // The result is not needed here: after a failure filePath_ still names the compiled path, so
    // Load() can fall back on an older compiled file.
    Compile();
  }
  // A damaged compiled file counts as missing.
  if (!Load() && mapTime != 0 && !compiled && Compile()) Load();
}

SdataMap::~SdataMap() {
  // Character maps still in use outlive the map; the cache only lets go of them.
  charMaps_.Clear();
  if (!privatePath_.empty()) FileDelete(privatePath_.c_str());
}

bool SdataMap::Compile() {
  std::unique_ptr<InStream> input = OpenMap(mapPath_);
  if (!input) return false;
  SdataMapCompiler compiler(*input);
  // A token error ends the reading early, yet the statements read before it are still built and
  // written.
  compiler.Read();
  std::vector<uint8_t> bytes = compiler.Build();
  if (bytes.empty()) return false;
  if (WriteCompiled(compiledPath_, bytes)) {
    filePath_ = compiledPath_;
    return true;
  }
  // The map's folder is often read-only: a private file serves this context instead.
  if (!CurrentContext()) return false;
  std::string privateName = MakeTempFileName();
  if (!WriteCompiled(privateName, bytes)) {
    FileDelete(privateName.c_str());
    return false;
  }
  if (!privatePath_.empty()) FileDelete(privatePath_.c_str());
  // Set after the write has succeeded, so that Load() reads a complete file and the destructor
  // knows which one to delete.
  filePath_ = privatePath_ = privateName;
  return true;
}

// Clears the old state first, so a failure leaves no fonts and all offsets 0. Fonts and offsets
// are taken over only after SdataMapFile has accepted the whole file.
bool SdataMap::Load() {
  loaded_ = false;
  fonts_.clear();
  offsets_.fill(0);
  FileInStream input(filePath_.c_str(), nullptr);
  SdataMapFile file;
  if (!input.IsOpen() || !file.Load(input)) return false;
  for (const SdataFileFont& font : file.Fonts()) fonts_.push_back(MakeFont(font));
  for (int bucket = 0; bucket < SdataMapFile::kBuckets; ++bucket)
    offsets_[bucket] = file.Offset(bucket);
  loaded_ = true;
  return true;
}

std::unique_ptr<SdataReplacement> SdataMap::Lookup(const char* text) {
  auto result = std::make_unique<SdataReplacement>();
  result->name = text;
  // No loaded bucket has offset 0, since the font count and the offset table come before the
  // lists.
  if (uint32_t offset = offsets_[SdataBucket(result->name)]) {
    FileInStream input(filePath_.c_str(), nullptr);
    SdataFileEntry entry;
    // An entry of kind 0 has a name but no text, so it is treated like a missing one and the host
    // is asked.
    if (input.IsOpen() &&
        SdataMapFile::FindEntry(input, offset, result->name, fonts_.size(), entry) &&
        entry.kind != 0) {
      result->text = std::move(entry.text);
      // The index is in range, because FindEntry() fails on a font number that is not below
      // fonts_.size().
      if (entry.kind == 2) result->font = fonts_[entry.font].get();
    }
  }
  if (!result->text) AskHost(*result);
  return result;
}

void SdataMap::AskHost(SdataReplacement& result) {
  SgmlHost* host = CurrentSgmlHost();
  if (!host) return;
  SdataFontRequest answer;
  if (!host->RequestSdataFont(result.name.c_str(), &answer)) return;
  result.text = std::move(answer.answer);
  // The size the host answers is a percentage, kept within the scales a map font may have.
  const auto scale = static_cast<int16_t>(std::clamp<int32_t>(answer.size, 25, 500));
  // The clamped scale is compared, so an answered size of 10 counts as 25 and gets a font even
  // when nothing else is given.
  if (!answer.face.empty() || !answer.secondName.empty() || !answer.weight.empty() ||
      !answer.slant.empty() || scale != 100) {
    result.font = FontFor(answer, scale);
  }
}

// Reuses a font of the map or of an earlier answer before making one. The returned pointer
// survives growth of extraFonts_, because the vector moves the owning pointers and not the fonts.
const FontDesc* SdataMap::FontFor(const SdataFontRequest& answer, int16_t scale) {
  for (const auto* list : {&fonts_, &extraFonts_}) {
    for (const std::unique_ptr<FontDesc>& format : *list) {
      if (Matches(*format, answer, scale)) return format.get();
    }
  }
  auto format = std::make_unique<FontDesc>();
  if (!answer.face.empty()) format->SetFontFamily(answer.face.c_str());
  if (!answer.secondName.empty()) format->SetFontColor(answer.secondName.c_str());
  format->SetFontWeight(WeightBits(Letter(answer.weight)));
  format->SetFontSlant(SlantBits(Letter(answer.slant)));
  format->SetFontScale(scale);
  extraFonts_.push_back(std::move(format));
  return extraFonts_.back().get();
}

// The cache goes by document type alone: a later call with an equal type gets the first map,
// whatever entities it passes.
CountedRef<SdataCharMap> SdataMap::GetCharMap(ExtId* docType, EntityTable& entities) {
  for (OwnerListItem* item = charMaps_.First(); item; item = item->Next()) {
    auto* cached = static_cast<SdataCharMap*>(item);
    if (SameDocType(cached->DocType(), docType)) return CountedRef<SdataCharMap>::Share(cached);
  }
  auto sdata = entities.begin();
  while (*sdata && static_cast<Entity*>(*sdata)->GetType() != kReservedSdata) ++sdata;
  // Without a reserved SDATA entity there is no map, and nothing is cached, so the next call scans
  // the entities again.
  if (!*sdata) return nullptr;
  CountedRef<SdataCharMap> map = MakeCounted<SdataCharMap>(docType);
  charMaps_.Append(map.Get());
  FileInStream input(filePath_.c_str(), nullptr);
  if (!input.IsOpen()) return map;
  SdataFileEntry entry;
  for (; *sdata; ++sdata) {
    auto* entity = static_cast<Entity*>(*sdata);
    const char* text = entity->GetType() == kReservedSdata ? entity->GetText() : nullptr;
    uint32_t offset = text ? offsets_[SdataBucket(text)] : 0;
    if (!offset || !SdataMapFile::FindEntry(input, offset, text, fonts_.size(), entry)) continue;
    const auto byte = static_cast<uint8_t>(entry.text.empty() ? 0 : entry.text[0]);
    // Only a single byte from kFirstByte up, in no special font, can take an entity's name; a
    // two-byte text or an entry of kind 2 is passed over.
    if (entry.kind != 1 || entry.text.size() != 1 || byte < SdataCharMap::kFirstByte) continue;
    map->SetName(byte, Atom::Intern(EngineNameTable(), entity->GetName()).Get());
  }
  return map;
}

}  // namespace vm
