// The engine's regular expressions: a pattern parsed into a small tree, compiled into a position
// automaton whose character states share 256-byte bit planes, and run breadth first. A search is
// one pass over the text: each live state carries the earliest position a match through it began
// at, so the cost grows with the text's length times the number of states, never its square.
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
#include <string>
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
  // syntax message once (unless `report` is false: callers with messages of their own). An object
  // can be compiled again.
  const char* Compile(const char* pattern, bool caseBlind, bool report = true);
  bool IsCompiled() const { return stateCount_ > 0; }

  // The length of the longest match starting at text[0]; 0 when only an empty one exists.
  int Match(const char* text);
  // As Match, but 0 at once when text[0] cannot begin a match.
  int MatchAt(const char* text);
  // The first position with a match of at least one character (only position 0 when the
  // pattern starts with "^"; with a final "$", only matches that reach the text's end count).
  bool Search(const char* text, int* start, int* end);
  // As Search over the first `length` bytes of text.
  bool Search(const char* text, int length, int* start, int* end);
  // The first match of at least one character in text[from, length) that begins where
  // `startable` is set, longest there; "^" and "$" are not looked at.
  bool SearchStarts(const char* text, int length, int from, const std::vector<bool>& startable,
                    int* start, int* end);

  // Where the required text was last found in one text: calls over the same text with growing
  // `from` share it, so the text is searched for it once in all, not once per hit. A new text
  // needs a new cursor.
  struct RequiredCursor {
    int at = -2;  // the first occurrence at or after the last `from`; -1 none; -2 not looked
  };
  // As Search over text[from, length) as if it began at `from` ("^" matches only there);
  // positions are the text's.
  bool SearchFrom(const char* text, int length, int from, RequiredCursor& cursor, int* start,
                  int* end);
  // SearchStarts with a cursor.
  bool SearchStarts(const char* text, int length, int from, const std::vector<bool>& startable,
                    RequiredCursor& cursor, int* start, int* end);

  // Character tests the automaton has made so far (one per live state and character): the
  // measure of a search's work.
  uint64_t Steps() const { return steps_; }

  bool Anchored() const { return anchored_; }
  // The longest run of plain bytes every match contains ("word" for ".*word"); empty when the
  // pattern has none. A stretch without it is passed over without running the automaton.
  const std::string& RequiredText() const { return required_; }

 private:
  struct Fragment;
  class Parser;
  friend class Parser;

  bool InSet(int slot, unsigned char c) const {
    return (pages_[slot >> 3][c] >> (slot & 7)) & 1;
  }
  bool CanBegin(unsigned char c) const { return InSet(0, c); }

  using StateList = std::array<uint8_t, kMaxStates>;
  using OriginList = std::array<int32_t, kMaxStates>;

  // The offset of the first occurrence of the required text in text[0, length) (case-blind when
  // the pattern is), 0 when there is none to find, -1 when it is missing.
  int FindRequiredText(const char* text, int length) const;
  void NextGeneration();
  // Adds the character states reachable from `state` through branch states, not yet reached in
  // this generation, to `list`, each with `origin` (where its match began). True when this call
  // is the first of the generation to reach the accepting state.
  bool Closure(int state, int32_t origin, StateList& list, OriginList& origins, int& count);
  // The leftmost, then longest, match of at least one character in text[from, length) beginning
  // where `startable` allows (every position when null); `anchors` honours "^" and "$".
  bool Scan(const char* text, int length, int from, const std::vector<bool>* startable,
            bool anchors, RequiredCursor* cursor, int* start, int* end);

  bool anchored_ = false;
  bool mustEnd_ = false;
  bool caseBlind_ = false;
  std::string required_;
  // Horspool shifts for the required text, by (folded) byte.
  std::array<int32_t, 256> shift_{};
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
  // Simulation: the states of this and the next step with the start of each one's match, ordered
  // by that start (earliest first), and per-state generation stamps.
  // The two steps trade places by pointer, so a step costs only its live states.
  StateList states_[2]{};
  OriginList origins_[2]{};
  std::array<uint32_t, kMaxStates> stamp_{};
  uint32_t generation_ = 0;
  uint64_t steps_ = 0;
};

}  // namespace vm
