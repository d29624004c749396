// The engine's regular expressions: a pattern parsed into a small tree, compiled into a position
// automaton whose character states share 256-byte bit planes, and run breadth first for the
// longest match at a position.
//
// Syntax: "^" first and "$" last anchor at the ends of the text only; "|", "(...)", postfix
// "*", "+" and "?" (a second quantifier ends the pattern); "." any byte; "[...]" and "[^...]"
// sets that end at the first "]" not preceded by a backslash, with ranges whose bounds compare
// as signed bytes; "\a" letters, "\d" digits, "\s" white space (the upper-case forms are the same
// classes), "\n" a line feed, "\x" the byte x. A blank stands for bytes 1, 32 and 160. Case-blind
// patterns add the other ASCII case of each letter.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vm {

class Regex {
 public:
  static constexpr int kMaxStates = 255;
  static constexpr int kMaxSetPages = 32;
  // Groups nest at most this deep; deeper patterns are refused as syntax errors.
  static constexpr int kMaxNesting = 256;

  // Answers where parsing stopped (the end of the text, or a character that cannot continue the
  // pattern, such as an unmatched ")"), or none after a syntax error, which shows the query
  // syntax message once. An object can be compiled again.
  const char* Compile(const char* pattern, bool caseBlind);
  bool IsCompiled() const { return stateCount_ > 0; }

  // The length of the longest match starting at text[0]; 0 when only an empty one exists.
  int Match(const char* text);
  // As Match, but 0 at once when text[0] cannot begin a match.
  int MatchAt(const char* text);
  // The first position with a match of at least one character (only position 0 when the
  // pattern starts with "^"; with a final "$", only matches that reach the text's end count).
  bool Search(const char* text, int* start, int* end);

  bool Anchored() const { return anchored_; }

 private:
  struct Fragment;
  class Parser;
  friend class Parser;

  bool InSet(int slot, unsigned char c) const {
    return (pages_[slot >> 3][c] >> (slot & 7)) & 1;
  }
  bool CanBegin(unsigned char c) const { return InSet(0, c); }

  void NextGeneration();
  // Adds the character states reachable from `state` through branch states to `list`; reaching
  // the accepting state records `length` as the best match so far.
  void Closure(int state, std::array<uint8_t, kMaxStates>& list, int& count, int& best, int length);

  bool anchored_ = false;
  bool mustEnd_ = false;
  bool caseBlind_ = false;
  int stateCount_ = 0;
  int start_ = 0;
  // Per state: successors, and the set slot of a character state (-1 for a branch state).
  std::array<uint8_t, kMaxStates> next1_{};
  std::array<uint8_t, kMaxStates> next2_{};
  std::array<int16_t, kMaxStates> slot_{};
  // Bit k of byte c in page p: the state with slot 8p + k accepts c. Slot 0 is the set of
  // characters a match can begin with.
  std::vector<std::array<uint8_t, 256>> pages_;
  int slotCount_ = 0;
  // Simulation: the states of this and the next step, and per-state generation stamps.
  std::array<uint8_t, kMaxStates> current_{};
  std::array<uint8_t, kMaxStates> following_{};
  std::array<uint32_t, kMaxStates> stamp_{};
  uint32_t generation_ = 0;
};

}  // namespace vm
