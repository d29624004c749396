/*
 * Turns a search pattern into a nondeterministic automaton and runs it over bytes, following all
 * live states together, so nothing backtracks. Compile parses the pattern into pools, builds
 * states from them and derives two filters: the bytes a match can begin with and a literal run
 * that each match must hold. Match measures the longest match at one place; the Search calls share
 * one scan that returns the leftmost match and, for that start, the longest. Without a successful
 * Compile they find nothing. Matching writes to member state lists and stamps, so one object
 * cannot run two matches at once.
 */
#include "search/Regex.h"

#include <cstring>
#include <string>
#include <utility>

#include "search/SearchMessages.h"

namespace vm {

namespace {

// Atom codes: a byte 1-255, or one of these.
enum AtomCode : int {
  // The codes are negative so that a test for code > 0 alone tells a literal byte from a class,
  // set or group.
  kAny = -1,
  kDigit = -2,
  kLetter = -3,
  kWhite = -4,
  kSet = -5,
  kGroup = -6,
};

// One element of a sequence; quantifier is 0 when it has none. Sets and groups are held by index
// because their pools grow during parsing, which could move what a pointer refers to.
struct Atom {
  int code = 0;
  int index = -1;  // the set text or the group's alternation, in the parser's pools
  char quantifier = 0;
};

using Sequence = std::vector<Atom>;
using Alternation = std::vector<int>;  // sequence indexes, first alternative first

bool IsQuantifier(char c) { return c == '*' || c == '+' || c == '?'; }

}  // namespace

// Recursive descent over [text, end). Recursion follows group nesting only, which is bounded.
class Regex::Parser {
 public:
  Parser(const char* text, const char* end) : at_(text), end_(end) {}

  // The top alternation's index, or -1 after a syntax error.
  int Parse() { return ParseAlternation(0); }
  // Parsing can succeed and still halt early: for "a**" this is the second star, since an atom
  // takes one quantifier, and for "a)b" it is the bracket.
  const char* Stop() const { return at_; }

  std::vector<Sequence> sequences;
  std::vector<Alternation> alternations;
  std::vector<std::string> sets;

 private:
  bool AtEnd() const { return at_ >= end_; }

  int ParseAlternation(int depth) {
    // The top level has depth 0, so groups may nest kMaxNesting deep.
    if (depth > kMaxNesting) return -1;
    Alternation alternation;
    for (;;) {
      const int sequence = ParseSequence(depth);
      if (sequence < 0) return -1;
      alternation.push_back(sequence);
      if (AtEnd() || *at_ != '|') break;
      ++at_;
    }
    // Stored once its parts are done, so inner groups come before the alternation that holds them
    // and the top one is last.
    alternations.push_back(std::move(alternation));
    return static_cast<int>(alternations.size()) - 1;
  }

  int ParseSequence(int depth) {
    Sequence sequence;
    // The first atom is read without a look for operators, so in "*a" the star is an ordinary
    // character. It also means that a sequence is never empty: "a|" is an error.
    do {
      Atom atom;
      if (!ParseAtom(atom, depth)) return -1;
      // Every atom needs a state of its own: longer patterns cannot compile.
      if (++atomCount_ > kMaxStates) return -1;
      if (!AtEnd() && IsQuantifier(*at_)) atom.quantifier = *at_++;
      sequence.push_back(atom);
    } while (!AtEnd() && !std::strchr("|?*+)", *at_));
    sequences.push_back(std::move(sequence));
    return static_cast<int>(sequences.size()) - 1;
  }

  bool ParseAtom(Atom& atom, int depth) {
    if (AtEnd()) return false;  // a pattern may not end where an atom is required
    const char c = *at_++;
    switch (c) {
      case '(': {
        const int inner = ParseAlternation(depth + 1);
        // The inner alternation stops at the first character it cannot use, which has to be the
        // closing bracket.
        if (inner < 0 || AtEnd() || *at_ != ')') return false;
        ++at_;
        atom.code = kGroup;
        atom.index = inner;
        return true;
      }
      case '.':
        atom.code = kAny;
        return true;
      case '[': {
        // The set ends at the first "]" not preceded by a backslash. "[]" therefore gives an empty
        // text, and its state accepts no byte.
        const char* close = at_;
        while (close < end_ && !(*close == ']' && close[-1] != '\\')) ++close;
        if (close >= end_) return false;
        sets.emplace_back(at_, close);
        at_ = close + 1;
        atom.code = kSet;
        atom.index = static_cast<int>(sets.size()) - 1;
        return true;
      }
      case '\\': {
        if (AtEnd()) return false;
        const char e = *at_++;
        switch (e) {
          case 'a': case 'A': atom.code = kLetter; break;
          case 'd': case 'D': atom.code = kDigit; break;
          case 's': case 'S': atom.code = kWhite; break;
          case 'n': atom.code = '\n'; break;
          // Other escaped characters stand for themselves, which is how a star or bracket is
          // written literally. An escaped blank becomes the same atom as a plain one.
          default: atom.code = static_cast<unsigned char>(e); break;
        }
        return true;
      }
      default:
        atom.code = static_cast<unsigned char>(c);
        return true;
    }
  }

  const char* at_;
  const char* end_;
  // Counted across all groups, with a group itself counting as one atom.
  int atomCount_ = 0;
};

// A piece of the automaton under construction: its first state and the successor fields still
// to be pointed at whatever follows.
struct Regex::Fragment {
  // Stays -1 until the piece has a first state; such a value must not be stored as a successor.
  int start = -1;
  std::vector<std::pair<int, int>> exits;  // (state, successor 1 or 2)
};

namespace {

// Case folding covers ASCII letters only, where bit 0x20 separates the cases: "Q" is 0x51 and "q"
// is 0x71. Both forms are added whichever one the pattern holds.
void AddCaseForms(std::vector<unsigned char>& out, unsigned char c, bool caseBlind) {
  if (caseBlind && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
    out.push_back(static_cast<unsigned char>(c | 0x20));
    out.push_back(static_cast<unsigned char>(c & ~0x20));
  } else {
    out.push_back(c);
  }
}

void AddClass(std::vector<unsigned char>& out, int code) {
  switch (code) {
    case kDigit:
      for (int c = '0'; c <= '9'; ++c) out.push_back(static_cast<unsigned char>(c));
      break;
    case kLetter:
      for (int c = 'a'; c <= 'z'; ++c) {
        out.push_back(static_cast<unsigned char>(c));
        out.push_back(static_cast<unsigned char>(c - 32));
      }
      break;
    case kWhite:
      for (unsigned char c : {1, 9, 10, 13, 32, 160}) out.push_back(c);
      break;
    case kAny:
      // Starts at 1, since byte 0 ends the text in Match and belongs to no set.
      for (int c = 1; c < 256; ++c) out.push_back(static_cast<unsigned char>(c));
      break;
  }
}

// A blank in a pattern matches fewer bytes than the white space class, which also takes 9, 10 and
// 13.
void AddBlank(std::vector<unsigned char>& out) {
  for (unsigned char c : {1, 32, 160}) out.push_back(c);
}

// The members of a set's text (without the brackets); `negated` when it begins with "^".
std::vector<unsigned char> SetMembers(const std::string& text, bool caseBlind, bool* negated) {
  std::vector<unsigned char> out;
  size_t i = 0;
  *negated = !text.empty() && text[0] == '^';
  if (*negated) i = 1;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A backslash that is the last character has nothing to escape and falls through to the
    // branches below as a plain member.
    if (c == '\\' && i + 1 < text.size()) {
      const char e = text[i + 1];
      if (e == 'a' || e == 'A') AddClass(out, kLetter);
      else if (e == 'd' || e == 'D') AddClass(out, kDigit);
      else if (e == 's' || e == 'S') AddClass(out, kWhite);
      else out.push_back(static_cast<unsigned char>(e));
      i += 2;
    } else if (i + 2 < text.size() && text[i + 1] == '-' && text[i + 2] != '\\') {
      // Bounds compare as signed bytes, so a range from below 128 to above is empty.
      const int low = static_cast<signed char>(text[i]);
      const int high = static_cast<signed char>(text[i + 2]);
      // The cast brings negative values back to bytes: a range from byte 224 to 239 counts from
      // -32 to -17 and adds those same sixteen bytes.
      for (int r = low; r <= high; ++r) AddCaseForms(out, static_cast<unsigned char>(r), caseBlind);
      i += 3;
    } else if (c == ' ') {
      AddBlank(out);
      ++i;
    } else {
      AddCaseForms(out, c, caseBlind);
      ++i;
    }
  }
  return out;
}

unsigned char Fold(unsigned char c, bool caseBlind) {
  return caseBlind && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20) : c;
}

}  // namespace

// Returns null when the pattern has a syntax error or needs more states or sets than there is room
// for. Otherwise it returns where parsing stopped, which is the pattern's end only if all of it
// was used; after an earlier stop the automaton stands for the part before it.
const char* Regex::Compile(const char* pattern, bool caseBlind, bool report) {
  // Cleared before parsing, so that after a syntax error the matching methods see no states and
  // find nothing.
  stateCount_ = 0;
  pages_.clear();
  caseBlind_ = caseBlind;
  const char* body = pattern;
  anchored_ = *body == '^';
  if (anchored_) ++body;
  const char* end = body + std::strlen(body);
  // The "$" is kept from the parser and remembered as a flag, as "^" is.
  mustEnd_ = end > body && end[-1] == '$';
  const char* parseEnd = mustEnd_ ? end - 1 : end;

  Parser parser(body, parseEnd);
  // An empty body fails here because a sequence needs an atom, so "", "^" and "$" are all errors.
  const int top = parser.Parse();
  if (top < 0) {
    if (report) ShowQuerySyntaxError();
    return nullptr;
  }

  pages_.emplace_back();  // byte 0 of every page stays clear: no state accepts byte 0
  pages_[0].fill(0);
  slotCount_ = 1;         // slot 0: the characters a match can begin with
  // Set when states or sets run out. The helpers then return 0 just to have a value, so this must
  // be tested before the result is used.
  bool full = false;
  auto newState = [&](int slot) {
    if (stateCount_ >= kMaxStates) {
      full = true;
      return 0;
    }
    // Successors are stored in a byte, so kMaxStates must not exceed 256.
    const int state = stateCount_++;
    next1_[state] = next2_[state] = 0;
    slot_[state] = static_cast<int16_t>(slot);
    return state;
  };
  // Points all the open exits of a piece at the state that follows it.
  auto patch = [&](const Fragment& fragment, int target) {
    for (auto [state, which] : fragment.exits) {
      (which == 1 ? next1_ : next2_)[state] = static_cast<uint8_t>(target);
    }
  };
  auto addToSlot = [&](int slot, const std::vector<unsigned char>& members, bool remove) {
    // A page has one byte for each character value and each bit of it is a set, so eight sets
    // share a page. Slot 10 is bit 2 of page 1.
    auto& page = pages_[slot >> 3];
    const auto bit = static_cast<uint8_t>(1u << (slot & 7));
    for (unsigned char c : members) {
      // A range from a byte above 127 up to an ASCII one passes through 0, which must stay out of
      // the sets.
      if (c == 0) continue;
      if (remove) page[c] &= static_cast<uint8_t>(~bit); else page[c] |= bit;
    }
  };
  auto newCharState = [&](const Atom& atom) {
    if (slotCount_ >= kMaxSetPages * 8) {
      full = true;
      return 0;
    }
    const int slot = slotCount_++;
    // Slots are handed out in order, so one new page is enough: slot 8 is the first to need page
    // 1.
    if ((slot >> 3) >= static_cast<int>(pages_.size())) {
      pages_.emplace_back();
      pages_.back().fill(0);
    }
    std::vector<unsigned char> members;
    bool negated = false;
    if (atom.code > 0) {
      if (atom.code == ' ') AddBlank(members);
      else AddCaseForms(members, static_cast<unsigned char>(atom.code), caseBlind);
    } else if (atom.code == kSet) {
      members = SetMembers(parser.sets[atom.index], caseBlind, &negated);
    } else {
      AddClass(members, atom.code);
    }
    // A negated set is filled first and its members then taken out, so the order of the two calls
    // matters. "[^]" removes nothing and accepts the same bytes as ".".
    if (negated) {
      std::vector<unsigned char> all;
      AddClass(all, kAny);
      addToSlot(slot, all, false);
    }
    addToSlot(slot, members, negated);
    return newState(slot);
  };

  // Builds an alternation; groups recurse, bounded by the parser's nesting limit.
  auto buildAlternation = [&](auto& self, int index) -> Fragment {
    const Alternation& alternation = parser.alternations[index];
    Fragment result;
    // Alternatives hang on a chain with one branch state fewer than there are alternatives. For
    // "a|b|c" the first branch leads to a or to the second branch, and the second leads to b or c.
    int branch = -1;
    for (size_t a = 0; a < alternation.size(); ++a) {
      if (a + 1 < alternation.size()) {
        const int b = newState(-1);
        if (branch >= 0) next2_[branch] = static_cast<uint8_t>(b); else result.start = b;
        branch = b;
      }
      Fragment sequence;
      for (const Atom& atom : parser.sequences[alternation[a]]) {
        Fragment piece;
        const char q = atom.quantifier;
        int loop = -1;
        if (q == '*' || q == '?') loop = newState(-1);
        Fragment inner;
        if (atom.code == kGroup) {
          inner = self(self, atom.index);
        } else {
          inner.start = newCharState(atom);
          inner.exits.push_back({inner.start, 1});
        }
        // After running out, an inner piece may have start -1, so leave before it is written into
        // a successor.
        if (full) return {};
        // The loop state comes first and either enters the piece or leaves, so zero repeats are
        // possible; the piece's exits return to the loop for another round.
        if (q == '*') {
          next1_[loop] = static_cast<uint8_t>(inner.start);
          patch(inner, loop);
          piece.start = loop;
          piece.exits.push_back({loop, 2});
        } else if (q == '?') {
          // As for the star, but the piece's exits are not led back, so it is passed at most once.
          // Both ways out stay open.
          next1_[loop] = static_cast<uint8_t>(inner.start);
          piece.start = loop;
          piece.exits = std::move(inner.exits);
          piece.exits.push_back({loop, 2});
        } else if (q == '+') {
          loop = newState(-1);
          if (full) return {};
          // The loop state comes after the piece, so the piece has to match once before there is a
          // choice to leave.
          patch(inner, loop);
          next1_[loop] = static_cast<uint8_t>(inner.start);
          piece.start = inner.start;
          piece.exits.push_back({loop, 2});
        } else {
          piece = std::move(inner);
        }
        // Later pieces are joined on by pointing the open exits so far at them; only the newest
        // piece's exits then remain open.
        if (sequence.start < 0) sequence.start = piece.start; else patch(sequence, piece.start);
        sequence.exits = std::move(piece.exits);
      }
      if (branch >= 0 && a + 1 < alternation.size()) {
        next1_[branch] = static_cast<uint8_t>(sequence.start);
      } else if (branch >= 0) {
        next2_[branch] = static_cast<uint8_t>(sequence.start);
      } else {
        result.start = sequence.start;
      }
      // The ends of all alternatives stay open, so whatever follows the group is reached from each
      // of them.
      result.exits.insert(result.exits.end(), sequence.exits.begin(), sequence.exits.end());
    }
    return result;
  };

  // Must be made before any other state, since Closure and the walk below recognise acceptance by
  // the number 0.
  const int accept = newState(-1);  // state 0
  // The lambda is passed to itself because it has no name to call inside its own body.
  const Fragment whole = buildAlternation(buildAlternation, top);
  if (full) {
    stateCount_ = 0;
    pages_.clear();
    if (report) ShowQuerySyntaxError();
    return nullptr;
  }
  patch(whole, accept);
  start_ = whole.start;

  // The longest run of single bytes the top sequence matches one after another. Only a pattern
  // of one alternative has one; a blank stands for three bytes and a group or class for many,
  // so they end a run, as does any quantifier but "+" (whose byte is still matched once).
  required_.clear();
  if (parser.alternations[top].size() == 1) {
    std::string run;
    auto endRun = [&] {
      if (run.size() > required_.size()) required_ = run;
      run.clear();
    };
    for (const Atom& atom : parser.sequences[parser.alternations[top][0]]) {
      const bool single = atom.code > 0 && atom.code != ' ';
      // For "ab+c" the run is "ab", ended by the quantifier, and "c" begins another. For "ab*cd"
      // the b may be missing, so the runs are "a" and "cd", and "cd" is kept.
      if (single && atom.quantifier != '*' && atom.quantifier != '?') {
        run += static_cast<char>(Fold(static_cast<unsigned char>(atom.code), caseBlind));
      }
      if (!single || atom.quantifier) endRun();
    }
    endRun();
  }
  // The shift tells how far the search window may move for the text byte under its last place. For
  // "that" it is 3 for t, 2 for h, 1 for a and 4 for other bytes. The final byte is left out of
  // the loop: its distance would be 0 and the search would stand still.
  const int32_t last = static_cast<int32_t>(required_.size()) - 1;
  shift_.fill(last + 1);
  for (int32_t i = 0; i < last; ++i) {
    const auto c = static_cast<unsigned char>(required_[i]);
    shift_[c] = last - i;
    // The table is indexed with the text's byte as it stands, not folded, so the capital needs its
    // own entry.
    if (caseBlind && c >= 'a' && c <= 'z') shift_[c & ~0x20] = last - i;
  }

  // The characters a match can begin with: the sets of the character states reachable from the
  // start through branch states.
  std::vector<bool> seen(static_cast<size_t>(stateCount_), false);
  std::vector<int> stack{start_};
  while (!stack.empty()) {
    const int state = stack.back();
    stack.pop_back();
    // Acceptance takes no character, and the seen marks stop the walk from circling through loop
    // states.
    if (state == 0 || seen[state]) continue;
    seen[state] = true;
    if (slot_[state] < 0) {
      stack.push_back(next1_[state]);
      stack.push_back(next2_[state]);
      continue;
    }
    const int slot = slot_[state];
    for (int c = 1; c < 256; ++c) {
      if (InSet(slot, static_cast<unsigned char>(c))) pages_[0][c] |= 1;
    }
  }
  const char* stop = parser.Stop();
  // When everything before the "$" was parsed, the "$" counts as used too.
  return stop == parseEnd ? end : stop;
}

int Regex::FindRequiredText(const char* text, int length) const {
  const int32_t size = static_cast<int32_t>(required_.size());
  // With no required run the answer is 0, meaning found at once, so the filter turns nothing away.
  if (size == 0) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const auto* wanted = reinterpret_cast<const unsigned char*>(required_.data());
  if (!caseBlind_ && size == 1) {
    const void* found = std::memchr(text, wanted[0], static_cast<size_t>(length));
    return found ? static_cast<int>(static_cast<const char*>(found) - text) : -1;
  }
  for (int32_t at = 0; at + size <= length;) {
    const unsigned char lastByte = bytes[at + size - 1];
    // The last byte is compared first, then the others backwards. A single-byte run leaves k at -1
    // and is found straight away.
    if (Fold(lastByte, caseBlind_) == wanted[size - 1]) {
      int32_t k = size - 2;
      while (k >= 0 && Fold(bytes[at + k], caseBlind_) == wanted[k]) --k;
      if (k < 0) return at;
    }
    at += shift_[lastByte];
  }
  return -1;
}

// A new number makes all stamps stale without clearing them for each character. When the counter
// wraps to 0, old stamps could look current, so they are cleared and counting restarts at 1.
void Regex::NextGeneration() {
  if (++generation_ == 0) {
    stamp_.fill(0);
    generation_ = 1;
  }
}

// Adds to the list the character states reachable from the given state through branch states, each
// with the origin, and returns whether acceptance was reached.
bool Regex::Closure(int state, int32_t origin, StateList& list, OriginList& origins, int& count) {
  // Each state is expanded once at most and pushes two successors, which with the first entry
  // bounds the stack.
  std::array<uint8_t, 2 * kMaxStates + 1> stack;
  int top = 0;
  bool accepted = false;
  stack[top++] = static_cast<uint8_t>(state);
  while (top > 0) {
    const int s = stack[--top];
    // Calls within one generation share the stamps, so a state keeps the origin that reached it
    // first. Acceptance is stamped as well: only the first call to reach it returns true.
    if (stamp_[s] == generation_) continue;
    stamp_[s] = generation_;
    if (s == 0) {
      accepted = true;
    } else if (slot_[s] < 0) {
      stack[top++] = next2_[s];
      stack[top++] = next1_[s];
    } else {
      origins[count] = origin;
      list[count++] = static_cast<uint8_t>(s);
    }
  }
  return accepted;
}

// The length of the longest match beginning at the text's first byte, or 0 for none. The text must
// end with a 0 byte, and the anchors "^" and "$" are not considered.
int Regex::Match(const char* text) {
  if (stateCount_ == 0) return 0;
  int best = 0;
  int count = 0;
  StateList* current = &states_[0];
  StateList* following = &states_[1];
  NextGeneration();
  Closure(start_, 0, *current, origins_[0], count);
  for (int i = 0; count > 0; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) break;
    NextGeneration();
    int nextCount = 0;
    for (int k = 0; k < count; ++k) {
      const int s = (*current)[k];
      ++steps_;
      if (InSet(slot_[s], c) && Closure(next1_[s], 0, *following, origins_[1], nextCount)) {
        // Positions only grow, so the last acceptance is the longest: "a+" on "aab" sets 1, then
        // 2.
        best = i + 1;
      }
    }
    std::swap(current, following);
    count = nextCount;
  }
  return best;
}

int Regex::MatchAt(const char* text) {
  // The first-byte test avoids setting up a run that would fail at once. It also turns away an
  // empty text, as byte 0 begins no match.
  if (stateCount_ == 0 || !CanBegin(static_cast<unsigned char>(text[0]))) return 0;
  return Match(text);
}

// Two matches through one state at one position share every continuation, so only the earlier
// start is kept (the leftmost answer wins whatever the lengths). The lists stay ordered by start:
// each step keeps the order of the states it came from, and a new start is the latest of all.
// Once a match is known, later starts cannot win and are dropped, and the pass ends when no state
// with an earlier or equal start lives.
bool Regex::Scan(const char* text, int length, int from, const std::vector<bool>* startable,
                 bool anchors, RequiredCursor* cursor, int* start, int* end) {
  if (stateCount_ == 0) return false;
  // Every match lies inside text[from, length) and holds the required text. An occurrence a
  // cursor knows at or after `from` is still the first there; else the rest is searched once.
  if (from >= length) return false;
  // In a cursor, -2 means not searched yet and -1 that the run does not occur in the rest. With 40
  // stored, a call from 10 reuses it and one from 41 searches again. A cursor must stay with one
  // text and length, and from must not move back, or a stored answer could be wrong.
  if (!cursor || cursor->at == -2 || (cursor->at >= 0 && cursor->at < from)) {
    const int found = FindRequiredText(text + from, length - from);
    if (cursor) cursor->at = found < 0 ? -1 : from + found;
    if (found < 0) return false;
  } else if (cursor->at == -1) {
    return false;
  }
  // The "^" holds at from, which need not be the start of the text.
  const bool onlyFirst = anchors && anchored_;
  const bool toEnd = anchors && mustEnd_;
  auto mayStart = [&](int i) {
    // The length test comes first because it guards both the text and startable, which needs an
    // entry for each position below length.
    return i < length && CanBegin(static_cast<unsigned char>(text[i])) &&
           (!startable || (*startable)[i]) && (!onlyFirst || i == from);
  };
  int bestStart = -1;
  int bestEnd = -1;
  auto accept = [&](int origin, int at) {
    if (at == origin || (toEnd && at != length)) return;
    // An earlier start beats any length. With "abc|b" on "abc", the match from 1 to 2 is found
    // first and then replaced by the one from 0 to 3.
    if (bestStart < 0 || origin < bestStart || (origin == bestStart && at > bestEnd)) {
      bestStart = origin;
      bestEnd = at;
    }
  };
  int count = 0;
  StateList* current = &states_[0];
  StateList* following = &states_[1];
  OriginList* currentOrigin = &origins_[0];
  OriginList* followingOrigin = &origins_[1];
  NextGeneration();
  for (int i = from;; ++i) {
    if (bestStart < 0 && mayStart(i)) {
      // Runs in the generation of the step that filled this list, so a state already held by an
      // earlier start is not added again, and the new start goes last.
      Closure(start_, i, *current, *currentOrigin, count);  // an empty match is no answer
    }
    if (count == 0) {
      // No live state is left to improve the answer, or the only permitted start has failed.
      if (bestStart >= 0 || onlyFirst) break;
      int next = i + 1;
      while (next < length && !mayStart(next)) ++next;
      if (next >= length) break;
      NextGeneration();
      // The loop's own increment then lands on the next possible start.
      i = next - 1;
      continue;
    }
    if (i >= length) break;
    const auto c = static_cast<unsigned char>(text[i]);
    NextGeneration();
    int nextCount = 0;
    for (int k = 0; k < count; ++k) {
      const int origin = (*currentOrigin)[k];
      // The list is ordered by start, so everything after this entry starts too late as well.
      if (bestStart >= 0 && origin > bestStart) break;
      const int s = (*current)[k];
      ++steps_;
      if (InSet(slot_[s], c) && Closure(next1_[s], origin, *following, *followingOrigin, nextCount)) {
        accept(origin, i + 1);
      }
    }
    std::swap(current, following);
    std::swap(currentOrigin, followingOrigin);
    count = nextCount;
  }
  // Without a match the caller's start and end are left untouched.
  if (bestStart < 0) return false;
  *start = bestStart;
  *end = bestEnd;
  return true;
}

bool Regex::Search(const char* text, int* start, int* end) {
  return Scan(text, static_cast<int>(std::strlen(text)), 0, nullptr, true, nullptr, start, end);
}

// The text needs no closing 0 byte here. A 0 inside it ends the live states, so no match spans
// one.
bool Regex::Search(const char* text, int length, int* start, int* end) {
  return Scan(text, length, 0, nullptr, true, nullptr, start, end);
}

// The caller's startable decides where a match may begin, and the pattern's anchors have no
// effect.
bool Regex::SearchStarts(const char* text, int length, int from, const std::vector<bool>& startable,
                         int* start, int* end) {
  return Scan(text, length, from, &startable, false, nullptr, start, end);
}

// Here "^" means the given from, and "$" still means the end of the text.
bool Regex::SearchFrom(const char* text, int length, int from, RequiredCursor& cursor, int* start,
                       int* end) {
  return Scan(text, length, from, nullptr, true, &cursor, start, end);
}

bool Regex::SearchStarts(const char* text, int length, int from, const std::vector<bool>& startable,
                         RequiredCursor& cursor, int* start, int* end) {
  return Scan(text, length, from, &startable, false, &cursor, start, end);
}

}  // namespace vm
