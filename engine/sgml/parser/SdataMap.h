// The SDATA font map: the replacement text, and the font, that stand for an SDATA text.
//
// NullSdataMap is the map with no data; it stands in when no map is configured. SdataMap reads
// the compiled "sdata.mpc", compiling it from "sdata.map" first when the map is newer, and
// searches it bucket by bucket on every lookup without loading the entries.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CountedRef.h"
#include "core/OwnerList.h"
#include "sgml/parser/SdataCharMap.h"

namespace vm {

class EntityTable;
class ExtId;
class FontDesc;
class SdataCharMap;
class SdataFontRequest;

// The answer of a lookup, owned by the caller. The font belongs to the map.
class SdataReplacement {
 public:
  std::string name;  // the SDATA text looked up
  std::optional<std::string> text;
  const FontDesc* font = nullptr;
};

class NullSdataMap {
 public:
  NullSdataMap();
  NullSdataMap(const NullSdataMap&) = delete;
  NullSdataMap& operator=(const NullSdataMap&) = delete;
  virtual ~NullSdataMap();

  // The replacement of an SDATA text; none.
  virtual std::unique_ptr<SdataReplacement> Lookup(const char* text);
  // The character map of a document type with its entity set, with one use for the caller;
  // none.
  virtual CountedRef<SdataCharMap> GetCharMap(ExtId* docType, EntityTable& entities);

  static int Live();
};

class SdataMap : public NullSdataMap {
 public:
  // Compiles the map into the compiled file when the map is newer (a missing compiled file is
  // older than any map), or when the compiled file is damaged and the map exists. When the
  // compiled file cannot be written beside the map, the map is compiled into a private file in
  // the temporary home, which this object uses and deletes at its end.
  SdataMap(const std::string& mapPath, const std::string& compiledPath);
  ~SdataMap() override;

  // Never none: the map's entry, else the host's answer (VM_EV_SDATA_FONT), else no text.
  std::unique_ptr<SdataReplacement> Lookup(const char* text) override;
  CountedRef<SdataCharMap> GetCharMap(ExtId* docType, EntityTable& entities) override;

  const std::string& MapPath() const { return mapPath_; }
  const std::string& CompiledPath() const { return compiledPath_; }
  // The compiled file read: the compiled path, or the private file.
  const std::string& FilePath() const { return filePath_; }
  // False when no compiled file could be read: every lookup goes to the host.
  bool IsLoaded() const { return loaded_; }
  // The fonts of the file, in file order, then those made for the host's answers.
  const std::vector<std::unique_ptr<FontDesc>>& Fonts() const { return fonts_; }
  const std::vector<std::unique_ptr<FontDesc>>& ExtraFonts() const { return extraFonts_; }

 private:
  bool Compile();
  bool Load();
  void AskHost(SdataReplacement& result);
  const FontDesc* FontFor(const SdataFontRequest& answer, int16_t scale);

  std::string mapPath_;
  std::string compiledPath_;
  std::string filePath_;
  std::string privatePath_;
  bool loaded_ = false;
  BorrowingList charMaps_;
  std::vector<std::unique_ptr<FontDesc>> fonts_;
  std::array<uint32_t, 256> offsets_{};
  std::vector<std::unique_ptr<FontDesc>> extraFonts_;
};

}  // namespace vm
