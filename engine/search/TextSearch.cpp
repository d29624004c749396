/*
 * Finds a folded pattern in a byte range of paged text and appends each hit as a range. Both entry
 * points share one scan: a finder proposes candidates within the current page's run, the scan
 * compares their bytes through the fold table, and the word tests then accept or refuse. A
 * candidate that needs a byte from another page ends the run, and the scan fetches a fresh
 * pointer, so no run pointer is used after another page was read.
 */
#include "search/TextSearch.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/CharTable.h"
#include "core/PagedText.h"
#include "search/BoundaryWalker.h"
#include "search/CandidateFinder.h"
#include "search/RangeList.h"

namespace vm {

bool IsWordChar(unsigned char c) { return IsLetterChar(c); }

namespace {

struct WordRule {
  bool start = false;
  bool end = false;
  const ElemNode* scope = nullptr;
};

uint8_t ByteAt(PagedText& text, int32_t position) {
  const uint8_t* end;
  return *text.TextAt(position, &end);
}

[[gnu::hot]] int Search(char* pattern, PagedText& text, RangeList& hits, int32_t a, int32_t b,
                        bool caseBlind, const WordRule& words) {
  if (a >= b || !pattern || !*pattern) return 0;
  const unsigned char* row =
      CharTable::Engine() + (caseBlind ? CharTable::kUpperMap : CharTable::kDisplayMap);
  auto* folded = reinterpret_cast<unsigned char*>(pattern);
  const int32_t length = static_cast<int32_t>(std::strlen(pattern));
  // The same table is applied to text bytes at each compare, so the stored text stays unchanged.
  for (int32_t i = 0; i < length; ++i) folded[i] = row[folded[i]];
  if (length > b - a) return 0;
  const int32_t lastStart = b - length;

  const CandidateFinder finder(row, folded, length);
  // Starts and ends have a walker each, so each is asked about rising positions only; a shared one
  // would go back from a hit's end to the next start.
  std::optional<BoundaryWalker> startWalker;
  std::optional<BoundaryWalker> endWalker;
  if (words.start) startWalker.emplace(words.scope);
  if (words.end) endWalker.emplace(words.scope);

  int count = 0;
  int32_t position = a;       // where the current run starts
  int prevByte = -1;          // the byte before `position`, when known
  while (position <= lastStart) {
    const uint8_t* pageEnd;
    const uint8_t* run = text.TextAt(position, &pageEnd);
    const int32_t runLength = static_cast<int32_t>(pageEnd - run);
    // Candidates may start up to lastStart; bytes may be read up to b.
    const uint8_t* scanLimit = run + std::min<int32_t>(runLength, lastStart - position + 1);
    // With b = 10, length 3 and a 20-byte run at position 0, candidates start before offset 8 and
    // reads stop before offset 10.
    const uint8_t* valid = run + std::min<int32_t>(runLength, b - position);
    const uint8_t* from = run;
    std::optional<int32_t> jump;  // set when text was read from another page: go on from there
    while (const uint8_t* c = finder.Find(from, scanLimit, valid)) {
      const int32_t p = position + static_cast<int32_t>(c - run);
      // The range's own start counts as a word start, so the byte before it is never read.
      if (words.start && p != a) {
        const int before = c > run ? c[-1] : prevByte;
        if (before < 0) {
          // The byte before a page start: read it, then take this run again from p.
          prevByte = ByteAt(text, p - 1);
          jump = p;
          break;
        }
        if (IsWordChar(static_cast<unsigned char>(before)) && !startWalker->IsBoundary(p)) {
          from = c + 1;
          continue;
        }
      }
      const int32_t matchEnd = p + length;
      // A candidate starts no later than lastStart, so its bytes can pass `valid` only at a page
      // end, not at b.
      bool crossed = c + length > valid;
      bool matched = true;
      if (!crossed) {
        // The finder tested only two of the bytes: compare them all.
        for (int32_t i = 0; i < length && matched; ++i) matched = row[c[i]] == folded[i];
      } else {
        int32_t i = 0;
        for (const uint8_t* q = c; q < valid && matched; ++q, ++i) matched = row[*q] == folded[i];
        while (matched && i < length) {
          const uint8_t* nextEnd;
          const uint8_t* next = text.TextAt(p + i, &nextEnd);
          for (; next < nextEnd && i < length && matched; ++next, ++i) {
            matched = row[*next] == folded[i];
          }
        }
      }
      if (matched && words.end && matchEnd < b) {
        uint8_t after;
        // A hit ending exactly at the page end has its following byte on the next page.
        if (!crossed && c + length < valid) {
          after = c[length];
        } else {
          after = ByteAt(text, matchEnd);
          crossed = true;
        }
        matched = !IsWordChar(after) || endWalker->IsBoundary(matchEnd);
      }
      if (matched) {
        RangeListAdd(hits, p, matchEnd);
        ++count;
      }
      if (crossed) {
        // After a miss the next start is p + 1, as a hit may overlap the failed candidate; after a
        // hit, its end.
        jump = matched ? matchEnd : p + 1;
        prevByte = -1;
        break;
      }
      from = matched ? c + length : c + 1;
    }
    if (jump) {
      position = *jump;
      continue;
    }
    // An empty run would leave the position unchanged and loop forever.
    if (valid == run) break;
    prevByte = valid[-1];
    position += static_cast<int32_t>(valid - run);
  }
  return count;
}

}  // namespace

int SearchText(char* pattern, PagedText& text, RangeList& hits, int32_t start, int32_t end,
               bool caseBlind) {
  return Search(pattern, text, hits, start, end, caseBlind, WordRule{});
}

int SearchWholeWords(char* pattern, PagedText& text, RangeList& hits, int32_t start, int32_t end,
                     bool caseBlind, bool wordStart, bool wordEnd, const ElemNode* scope) {
  if (!scope || (!wordStart && !wordEnd)) return SearchText(pattern, text, hits, start, end, caseBlind);
  return Search(pattern, text, hits, start, end, caseBlind, WordRule{wordStart, wordEnd, scope});
}

}  // namespace vm
