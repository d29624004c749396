// The engine context's table of named colours: names normalised, "#" hexadecimal forms, the
// host's answers and the built-in names, light grey for any other name. AppColorTable is an
// application's, whose entries also keep the packed colour value the drawing layer reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/HashTable.h"

namespace vm {

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  bool operator==(const Rgb&) const = default;
};

// One named colour. Entries stay in their table for the life of the context, so a format that
// holds one sees every later redefinition.
class ColorEntry : public HashRecord {
 public:
  ColorEntry(std::string name, Rgb rgb) : name_(std::move(name)), rgb_(rgb) {}

  const char* KeyText() const override { return name_.c_str(); }
  size_t KeyLength() const override { return name_.size(); }
  // Told before the bytes change; the base keeps nothing else.
  virtual void SetColor(Rgb) {}

  const std::string& Name() const { return name_; }
  Rgb Color() const { return rgb_; }
  // Redefines the colour in place.
  void Redefine(Rgb rgb);

 private:
  std::string name_;
  Rgb rgb_;
};

// An application's entry: also the packed value, red in the low byte, then green, then blue.
class AppColorEntry : public ColorEntry {
 public:
  AppColorEntry(std::string name, Rgb rgb);
  void SetColor(Rgb rgb) override;
  uint32_t Packed() const { return packed_; }

 private:
  uint32_t packed_;
};

class ColorTable : public OwningHashTable {
 public:
  static constexpr int kBuckets = 64;
  static constexpr size_t kNameLimit = 127;
  static constexpr int kBuiltinCount = 30;

  ColorTable() : OwningHashTable(kBuckets) {}

  // The entry of a colour name, made and cached when missing.
  ColorEntry* Resolve(const char* name);
  // The entry of the name with this colour, new or redefined in place.
  ColorEntry* Define(const char* name, Rgb rgb);
  ColorEntry* Find(const std::string& normalised) const {
    return static_cast<ColorEntry*>(HashTable::Find(normalised.data(), normalised.size()));
  }

 protected:
  virtual ColorEntry* Create(const std::string& name, Rgb rgb) { return new ColorEntry(name, rgb); }
};

class AppColorTable : public ColorTable {
 protected:
  ColorEntry* Create(const std::string& name, Rgb rgb) override {
    return new AppColorEntry(name, rgb);
  }
};

// At most 127 bytes of the name, without blanks, tabs and line ends, upper-cased, with "GREY"
// written "GRAY".
std::string NormalizeColorName(const char* name);
// The colour of a "#" form: '#rgb' with each digit doubled, else two leading hexadecimal digits
// of each of three equal parts; a character that is no hexadecimal digit counts as 192.
Rgb ParseHashColor(const std::string& normalised);
// A built-in name (searched in the table's order), else light grey; *found tells which.
Rgb BuiltinColor(const std::string& normalised, bool* found = nullptr);

}  // namespace vm
