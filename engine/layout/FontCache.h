// Fonts cached by face, size and style: entries carry ascent and descent and measure text; the
// cache makes a missing entry through its factory.
#pragma once

#include <cstdint>
#include <string>

#include "core/HashTable.h"

namespace vm {

class FontEntry : public HashRecord {
 public:
  // size in hundredths of a point; the key is face, NUL, size high and low byte, style byte.
  FontEntry(const char* face, uint16_t size, int italic, int bold);

  const char* KeyText() const override { return key_.data(); }
  size_t KeyLength() const override { return key_.size(); }
  virtual int TextWidth(const char* text, int length) = 0;

  static std::string MakeKey(const char* face, uint16_t size, int italic, int bold);

  const char* Face() const { return key_.c_str(); }
  uint16_t Size() const { return size_; }
  bool Italic() const { return (Style() & 1) != 0; }
  bool Bold() const { return (Style() & 2) != 0; }
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  uint32_t Uses() const { return uses_; }
  // One more use; the count stops at its top rather than wrap.
  void AddUse() {
    if (uses_ < UINT32_MAX) ++uses_;
  }
  // Gives a use back; the entry stays in its cache for the next format that asks.
  void ReleaseUse() {
    if (uses_ > 0) --uses_;
  }
  // The width of a NUL-terminated text.
  int StringWidth(const char* text);

 protected:
  void SetMetrics(int ascent, int descent) {
    ascent_ = ascent;
    descent_ = descent;
  }

 private:
  uint8_t Style() const { return static_cast<uint8_t>(key_.back()); }

  std::string key_;
  uint16_t size_;
  int ascent_ = 0;
  int descent_ = 0;
  uint32_t uses_ = 0;
};

class FontCache {
 public:
  FontCache() : table_(64) {}
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  virtual ~FontCache() = default;

  // The entry for the face, size and style, made on a miss, with one more use.
  FontEntry* Get(const char* face, uint16_t size, int italic, int bold);
  size_t EntryCount() const { return table_.RecordCount(); }

 protected:
  virtual FontEntry* CreateEntry(const char* face, uint16_t size, int italic, int bold) = 0;
  // The cached entry with one more use; none on a miss.
  FontEntry* Reuse(const char* face, uint16_t size, int italic, int bold);
  // Caches a new entry, with one use.
  FontEntry* Keep(FontEntry* entry);

 private:
  OwningHashTable table_;
};

}  // namespace vm
