// The engine context's table of named colours (64 buckets); AppColorTable is an application's,
// which also knows the screen's colours. Placeholders: empty until colours exist.
#pragma once

namespace vm {

class ColorTable {
 public:
  static constexpr int kBuckets = 64;
  ColorTable() = default;
  ColorTable(const ColorTable&) = delete;
  ColorTable& operator=(const ColorTable&) = delete;
  virtual ~ColorTable() = default;
};

class AppColorTable : public ColorTable {};

}  // namespace vm
