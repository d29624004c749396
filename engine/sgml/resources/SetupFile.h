// The SETUP file: per public identifier or entity name the command to launch, and the font map.
#pragma once

#include <optional>
#include <string>

#include "core/CountedRef.h"
#include "core/HashTable.h"

namespace vm {

class Atom;
class InStream;

// A value set once: later statements for the same key are ignored.
class SetupEntry : public HashRecord {
 public:
  enum ValueKind : int { kNoValue = 0, kLaunch = 2 };

  explicit SetupEntry(CountedRef<Atom> key);
  ~SetupEntry() override;

  // Sets kind and text only while no value is set.
  void SetValue(int kind, const char* text);
  int Kind() const { return kind_; }
  // The value, or none.
  const char* Value() const { return value_ ? value_->c_str() : nullptr; }
  const char* LaunchCommand() const { return kind_ == kLaunch ? Value() : nullptr; }

  const char* KeyText() const override;
  size_t KeyLength() const override;

 private:
  CountedRef<Atom> key_;
  int kind_ = kNoValue;
  std::optional<std::string> value_;
};

// A face of the font map and the face that replaces it, as read.
class FontMapEntry : public HashRecord {
 public:
  FontMapEntry(std::string face, std::string replacement)
      : face_(std::move(face)), replacement_(std::move(replacement)) {}

  const char* Replacement() const { return replacement_.c_str(); }
  const char* KeyText() const override { return face_.c_str(); }
  size_t KeyLength() const override { return face_.size(); }

 private:
  std::string face_;  // upper case
  std::string replacement_;
};

// Statements: PUBLIC id, ENTITY name, LAUNCH command (for the entry just named) and
// FONTMAP face replacement. A missing file gives empty tables and no message; a syntax error or
// a PUBLIC, ENTITY or LAUNCH cut off by the end of input shows message 16 and keeps what was
// read before it.
class SetupFile {
 public:
  static constexpr int kBuckets = 16;

  // Without a path, the empty tables.
  explicit SetupFile(const char* path);
  SetupFile(const SetupFile&) = delete;
  SetupFile& operator=(const SetupFile&) = delete;
  ~SetupFile();

  void Parse(InStream& input);

  // A new entry for the key, or none when the table holds it: the first statement wins.
  SetupEntry* AddPublic(CountedRef<Atom> key);
  SetupEntry* AddEntity(CountedRef<Atom> key);
  // The entry of a public identifier (normalised here) or of an entity name (exact).
  SetupEntry* FindByPublicId(const char* publicId) const;
  SetupEntry* FindByName(const char* name) const;
  // The font map's replacement for a face, compared without regard to case; none when unmapped.
  const char* FindFontMap(const char* face) const;

  // The path read, or none.
  const char* GetPath() const { return path_ ? path_->c_str() : nullptr; }
  // Launch variables belong to the launch flow objects, which fill this table.
  HashTable& LaunchVars() { return launchVars_; }

 private:
  SetupEntry* Add(OwningHashTable& table, CountedRef<Atom> key);
  void AddFontMap(const std::string& face, const std::string& replacement);

  std::optional<std::string> path_;
  OwningHashTable publicIds_{kBuckets};
  OwningHashTable entities_{kBuckets};
  OwningHashTable launchVars_{kBuckets};
  OwningHashTable fontMap_{kBuckets};
};

}  // namespace vm
