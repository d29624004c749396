// The compiler of the SDATA font map: reads "sdata.map" and builds the bytes of "sdata.mpc".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/HashTable.h"

namespace vm {

class InStream;

// One FONTSPEC: a font named for FDATA, keyed by its name.
class FontSpec : public HashRecord {
 public:
  FontSpec(uint8_t index, std::string name) : index_(index), name_(std::move(name)) {}

  const char* KeyText() const override { return name_.c_str(); }
  size_t KeyLength() const override { return name_.size(); }

  // Reads a specification "family//KEY value//...": the family unless the text begins with
  // "//", then SIZE, WEIGHT, SLANT, COLOR and SCALE segments, keys and values case-blind.
  void ParseSpec(std::string_view spec);
  // The record of the compiled file.
  void AppendRecord(std::vector<uint8_t>& out) const;

  uint8_t Index() const { return index_; }
  const std::optional<std::string>& Family() const { return family_; }
  const std::optional<std::string>& Color() const { return color_; }
  char Weight() const { return weight_; }
  char Slant() const { return slant_; }
  uint8_t Size() const { return size_; }
  int16_t Scale() const { return scale_; }

 private:
  void ParseSegment(std::string_view segment);

  uint8_t index_;
  std::string name_;
  std::optional<std::string> family_;
  std::optional<std::string> color_;
  char weight_ = '?';  // "b", "m" or "?" (not given)
  char slant_ = '?';   // "i", "r", "e" or "?"
  uint8_t size_ = 0;   // low 8 bits of SIZE; 0 when not given
  int16_t scale_ = 100;
};

// One SDATA statement, keyed by its SDATA text.
class SdataEntry : public HashRecord {
 public:
  enum Kind : uint8_t { kNoReplacement = 0, kText = 1, kTextInFont = 2 };

  explicit SdataEntry(std::string name) : name_(std::move(name)) {}

  const char* KeyText() const override { return name_.c_str(); }
  size_t KeyLength() const override { return name_.size(); }

  void SetText(std::string text) {
    text_ = std::move(text);
    kind_ = kText;
  }
  void SetFont(uint8_t font) {
    font_ = font;
    kind_ = kTextInFont;
  }
  void AppendRecord(std::vector<uint8_t>& out) const;

  const std::string& Name() const { return name_; }
  uint8_t Kind() const { return kind_; }
  const std::string& Text() const { return text_; }
  uint8_t Font() const { return font_; }

 private:
  std::string name_;
  uint8_t kind_ = kNoReplacement;
  std::string text_;
  uint8_t font_ = 0;
};

// Reads the statements of one map (messages 20, 21 and 22 go to the current context) and builds
// the compiled file from them.
class SdataMapCompiler {
 public:
  static constexpr int kEntryBuckets = 256;
  static constexpr int kFontBuckets = 16;
  // The 8-bit font count and index: further FONTSPECs are ignored as duplicates are.
  static constexpr size_t kMaxFonts = 255;
  static constexpr size_t kMaxToken = 2000;
  // Offsets are 24-bit: a compiled file never reaches 16 MB.
  static constexpr size_t kMaxFileSize = 0xFFFFFF;

  // Token codes; keywords have theirs from 3.
  enum Token : int {
    kEnd = 0,
    kLiteral = 1,
    kWord = 2,
    kNotation = 3,
    kFontSpec = 4,
    kPublic = 5,
    kSystem = 6,
    kSdata = 7,
    kNdata = 8,
    kFdata = 9,
    kOpen = 10,    // "["
    kClose = 11,   // "]"
    kEquals = 12,  // "="
  };

  // The input is borrowed.
  explicit SdataMapCompiler(InStream& input);
  ~SdataMapCompiler();
  SdataMapCompiler(const SdataMapCompiler&) = delete;
  SdataMapCompiler& operator=(const SdataMapCompiler&) = delete;

  // Reads every statement up to the end of input or a token error (message 22 after it).
  void Read();
  // The compiled file; empty when it would not fit 24-bit offsets.
  std::vector<uint8_t> Build() const;

  bool Error() const { return error_; }
  // Name comparisons the duplicate check of SDATA statements has made.
  size_t NameComparisons() const { return nameComparisons_; }
  const FontSpec* FindFont(std::string_view name) const;
  const SdataEntry* FindEntry(std::string_view name) const;
  const std::vector<FontSpec*>& Fonts() const { return fontList_; }

 private:
  int Next();
  int NextByte();
  bool SkipComment();
  int ReadLiteral(int quote);
  int ReadWord(int first);
  static bool IsName(int token) { return token == kLiteral || token == kWord; }

  int ReadFontSpec();
  int ReadSdata();
  int ReadSdataText(SdataEntry& entry);
  int SkipExternal();

  // Compares names as equality does, counting each comparison for the tests that bound the
  // duplicate check's work.
  struct CountedNameEqual {
    size_t* comparisons;
    bool operator()(std::string_view a, std::string_view b) const {
      ++*comparisons;
      return a == b;
    }
  };

  InStream& input_;
  // The entries in the compiled file's bucket order. Its 256 buckets are part of the format, so
  // duplicates are looked for in names_, which grows with the map.
  OwningHashTable entries_;
  size_t nameComparisons_ = 0;
  std::unordered_set<std::string_view, std::hash<std::string_view>, CountedNameEqual> names_;
  OwningHashTable fonts_;
  std::vector<FontSpec*> fontList_;
  std::string text_;
  int pushedBack_ = -1;
  bool ended_ = false;
  bool error_ = false;
};

// The replacement text of an SDATA statement with its "&#" references decoded: digits and an
// optional ";" give the byte of that value; a value of 0 or above 255, and "&#" without digits,
// stay as written.
std::string DecodeSdataCharRefs(std::string_view text);

}  // namespace vm
