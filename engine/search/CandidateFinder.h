// Finds where a folded pattern can start in a run of text, 16 positions at a time.
#pragma once

#include <cstdint>

namespace vm {

// Tests two bytes of the pattern at their offsets from each position (the two that should be
// rarest in running text), each against the one or two bytes that fold to it, and answers the
// positions where both can match. The caller compares the whole pattern there: a position it
// skips cannot hold a match, a position it answers may not.
class CandidateFinder {
 public:
  // `folded` holds `length` bytes already folded through `row`; length is at least 1.
  CandidateFinder(const unsigned char* row, const unsigned char* folded, int32_t length);

  // The first position p in [from, limit) whose key bytes match. Bytes are read only below
  // `valid`; a key that lies at or past it counts as matching, so the caller decides there.
  [[gnu::hot]] const uint8_t* Find(const uint8_t* from, const uint8_t* limit,
                                   const uint8_t* valid) const;

 private:
  struct Key {
    int32_t offset = 0;
    uint8_t bytes[2] = {0, 0};  // both the same when one byte folds to the pattern's
  };
  bool KeysMatch(const uint8_t* p, const uint8_t* valid) const;

  // False when every byte of the pattern has more than two bytes folding to it (no row of the
  // engine's table folds three bytes together): then every position is a candidate.
  bool hasKeys_ = false;
  Key keys_[2];
  int32_t reach_ = 0;  // the larger key offset
};

}  // namespace vm
