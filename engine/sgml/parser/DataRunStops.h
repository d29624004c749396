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
  // every mode, "]" and "/" in theirs.
  explicit DataRunStops(const uint8_t* byteClasses = nullptr);

  bool Ends(int mode, uint8_t c) const { return tables_[mode][c] != 0; }
  // A double-byte character's first byte, with the double-byte build's byte classes. Read on its
  // own (not in a block), it goes to the content loop, which takes its trail byte with it.
  bool IsLeadByte(uint8_t c) const { return byteClasses_ && IsLead(c); }

  // The bytes of run[0, count) before the first that ends the run; run[0] starts a character.
  // With blanksJoin, a blank between two bytes that do not end the run does not end it either; a
  // blank at either end of the block does (its neighbour is not known here). With byte classes,
  // a double-byte character goes on the run with its trail byte, whatever markup character that
  // equals, and the run never ends inside a character: a lead byte last in the block is left for
  // the content loop.
  size_t Scan(int mode, const uint8_t* run, size_t count, bool blanksJoin) const;

  // Whether run[0, count), starting at a character, holds a double-byte character.
  bool HoldsDoubleByte(const uint8_t* run, size_t count) const;

 private:
  size_t ScanSingleBytes(int mode, const uint8_t* run, size_t from, size_t count, bool blanksJoin) const;
  size_t ScanBytes(int mode, const uint8_t* run, size_t from, size_t count, bool blanksJoin) const;
  bool IsLead(uint8_t c) const { return (byteClasses_[c] & kLeadByte) != 0; }
  bool IsTrail(uint8_t c) const { return (byteClasses_[c] & kTrailByte) != 0; }
  // run[at] is a trail byte's place: an odd number of lead bytes stands right before it (the
  // byte before them ends a character, being no lead byte, or they start the run).
  bool FollowsLeadByte(const uint8_t* run, size_t at) const;

  static constexpr uint8_t kLeadByte = 0x01;
  static constexpr uint8_t kTrailByte = 0x02;
  uint8_t tables_[kModes][256];  // lead bytes are not in them: Scan pairs them itself
  const uint8_t* byteClasses_ = nullptr;
  // For the 16-byte scan: every byte up to the blank is a candidate checked in the table (the
  // few that are data are rare), and each mode's stop bytes above the blank are compared, at
  // most kHighStops of them (unused ones repeat the first).
  static constexpr int kHighStops = 4;
  uint8_t highStops_[kModes][kHighStops];
  bool vectorScan_[kModes];
  // The double-byte build's lead bytes are 0x81-0x9F and 0xE0-0xEF: HoldsDoubleByte tests the two
  // ranges 16 bytes at a time.
  bool leadRanges_ = false;
};

}  // namespace vm
