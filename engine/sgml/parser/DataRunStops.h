// The bytes that end a run of character data in content: one table per content mode, and the
// scan over a buffered block that finds the first of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vm {

class DataRunStops {
 public:
  // A mode is settled before a run and cannot change inside one.
  enum Mode : int {
    kPlain = 0,
    kInSection = 1,  // "]" may close a marked section
    kNet = 2,        // "/" may close the element (a null end tag)
    kModes = 4,
  };
  static int ModeOf(bool inSection, bool net) { return (inSection ? kInSection : 0) | (net ? kNet : 0); }

  // Built from the parser's content tables: the content specials and separators end a run in
  // every mode, "]" and "/" in theirs. With the double-byte build's byte classes, lead bytes end
  // runs too, so that the content loop sees each character's first byte.
  explicit DataRunStops(const uint8_t* byteClasses = nullptr);

  bool Ends(int mode, uint8_t c) const { return tables_[mode][c] != 0; }

  // The bytes of run[0, count) before the first that ends the run. With blanksJoin, a blank
  // between two bytes that do not end the run does not end it either; a blank at either end of
  // the block does (its neighbour is not known here).
  size_t Scan(int mode, const uint8_t* run, size_t count, bool blanksJoin) const;

 private:
  size_t ScanBytes(int mode, const uint8_t* run, size_t from, size_t count, bool blanksJoin) const;

  uint8_t tables_[kModes][256];
  // For the 16-byte scan: every byte up to the blank is a candidate checked in the table (the
  // few that are data are rare), and each mode's stop bytes above the blank are compared, at
  // most kHighStops of them (unused ones repeat the first).
  static constexpr int kHighStops = 4;
  uint8_t highStops_[kModes][kHighStops];
  bool vectorScan_[kModes];
  // The double-byte build's lead bytes, 0x81-0x9F and 0xE0-0xEF, end runs in every mode: the
  // 16-byte scan tests the two ranges rather than the bytes.
  bool leadRanges_ = false;
};

}  // namespace vm
