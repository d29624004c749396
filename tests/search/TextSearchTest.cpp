// Plain and whole-word text search over the real text store, element boundaries and hints.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "SearchTestDoc.h"
#include "core/CharTable.h"
#include "core/PagedText.h"
#include "search/BoundaryWalker.h"
#include "search/RangeList.h"
#include "search/SearchOptions.h"
#include "search/TextSearch.h"
#include "search/TextTerm.h"
#include "sgml/model/ElemNode.h"

namespace vm {
namespace {

// Searches the root's whole range and checks on the way that the returned count matches the list.
// The pattern comes by value, so SearchText gets a writable buffer that belongs to this call and
// not to the caller.
std::string Search(test::SearchTestDoc& doc, std::string pattern, bool caseBlind) {
  RangeList hits;
  ElemNode& root = doc.Root();
  const int count = SearchText(pattern.data(), *doc.Doc().Text(), hits,
                               static_cast<int32_t>(root.Start()), static_cast<int32_t>(root.End()),
                               caseBlind);
  EXPECT_EQ(count, hits.Count());
  return test::DumpRanges(hits);
}

TEST(SearchTextTest, FindsEveryOccurrenceLeftmostFirst) {
  struct Row {
    const char* doc;
    const char* pattern;
    bool caseBlind;
    const char* hits;
  };
  // Positions count text bytes only; tags take up none. "<D><P>xab</P><P>cdx</P></D>" holds
  // "xabcdx", so "abcd" is found at [1,5) straight across the paragraph boundary. A hit also uses
  // up its bytes: "aa" in "aaaa" gives [0,2) and [2,4), not [1,3). An empty pattern, or one longer
  // than the text, finds nothing.
  const Row rows[] = {
      {"<D>aaaa</D>", "aa", true, "[0,2) [2,4)"},
      {"<D>x\xC9LAN</D>", "\xE9lan", true, "[1,5)"},
      {"<D>STRASSE</D>", "strasse", true, "[0,7)"},
      {"<D>engine Engine</D>", "Engine", false, "[7,13)"},
      {"<D>engine Engine</D>", "Engine", true, "[0,6) [7,13)"},
      {"<D>xa\x01" "b</D>", "a b", true, "[1,4)"},
      {"<D><P>xab</P><P>cdx</P></D>", "abcd", true, "[1,5)"},
      {"<D>abc</D>", "", true, ""},
      {"<D>ab</D>", "abc", true, ""},
      {"<D>abab</D>", "bab", true, "[1,4)"},
  };
  test::TestContext context;
  for (const Row& row : rows) {
    test::SearchTestDoc doc(row.doc);
    EXPECT_EQ(Search(doc, row.pattern, row.caseBlind), row.hits) << row.doc << " / " << row.pattern;
  }
}

TEST(SearchTextTest, PhrasesAcrossPagesAndPagesReadBack) {
  test::TestContext context;
  // A phrase across the first page boundary, one on the third page, then 40 more pages, so the
  // first pages leave the 32-frame cache before the search reads them back.
  std::string text(4094, 'x');
  // Bytes 4094 to 4099: two lie before the page boundary at 4096 and four after it.
  text += "needle";
  // The text is 4100 bytes long here, so 4192 more bring it to 8292, which is 100 bytes into the
  // third page.
  text += std::string(8192 - text.size() + 100, 'x');
  text += "needle";
  text += std::string(40 * 4096, 'y');
  test::SearchTestDoc doc("<D>" + text + "needle</D>");
  // The closing needle follows the 40 pages of "y": 8298 + 163840 = 172138.
  const int32_t last = static_cast<int32_t>(text.size());
  EXPECT_EQ(Search(doc, "NEEDLE", true), "[4094,4100) [8292,8298) [" + std::to_string(last) + "," +
                                             std::to_string(last + 6) + ")");
}

// The search reads pages and skips positions by two bytes of the pattern; a plain scan of a copy
// of the text must give the same hits: leftmost first, none overlapping, each within [a, b).
TEST(SearchTextTest, AgreesWithAPlainScanAcrossPages) {
  test::TestContext context;
  std::mt19937 random(1214);
  static const char alphabet[] = {'a', 'b', 'A', 'B', ' ', '\x01', '\xE9', '\xC9', 'x'};
  auto pick = [&] { return alphabet[random() % std::size(alphabet)]; };
  for (int round = 0; round < 3; ++round) {
    std::string text;
    for (int i = 0; i < 12000; ++i) text += pick();
    test::SearchTestDoc doc("<D>" + text + "</D>");
    // The expected hits are worked out from the copy, so the store must first be shown to hold the
    // same bytes. Otherwise a difference below could come from building the document and not from
    // the search.
    ASSERT_EQ(doc.Doc().Text()->DupText(0, static_cast<int32_t>(text.size()), false).get(), text);
    for (int n = 0; n < 200; ++n) {
      std::string pattern;
      const int length = 1 + static_cast<int>(random() % 6);
      for (int i = 0; i < length; ++i) pattern += pick();
      const bool caseBlind = random() % 2;
      // The largest start is 8999 and the longest range 2999, so b is at most 11998 and stays
      // inside the 12000 bytes. A range may be empty or shorter than the pattern; then no hit is
      // expected.
      int32_t a = static_cast<int32_t>(random() % 9000);
      int32_t b = a + static_cast<int32_t>(random() % 3000);
      // Every fourth pattern searches the whole text, so that all its page boundaries are crossed.
      if (n % 4 == 0) a = 0, b = static_cast<int32_t>(text.size());
      const unsigned char* row =
          CharTable::Engine() + (caseBlind ? CharTable::kUpperMap : CharTable::kDisplayMap);
      // Text and pattern go through the same row of the engine's table, so two bytes are equal
      // here when the table maps them to the same value. A plain byte comparison would miss the
      // engine's own equalities, such as a blank matching byte 1.
      auto fold = [&](char c) { return row[static_cast<unsigned char>(c)]; };
      std::string expected;
      for (int32_t p = a; p + length <= b;) {
        int i = 0;
        while (i < length && fold(text[p + i]) == fold(pattern[i])) ++i;
        if (i < length) {
          // After a miss the scan moves on by one byte only, because the next hit may begin inside
          // the part that had already matched: "bab" in "abab" is found at 1.
          ++p;
          continue;
        }
        expected += (expected.empty() ? "[" : " [") + std::to_string(p) + "," +
                    std::to_string(p + length) + ")";
        // After a hit it jumps over the whole hit, which keeps hits from overlapping.
        p += length;
      }
      RangeList hits;
      SearchText(pattern.data(), *doc.Doc().Text(), hits, a, b, caseBlind);
      ASSERT_EQ(test::DumpRanges(hits), expected)
          << "pattern of " << length << " in [" << a << "," << b << ") case-blind " << caseBlind;
    }
  }
}

// Searches the root's range, case-blind in every call. The two flags ask separately for a word
// start before the hit and a word end after it, so a row can test either side alone.
std::string SearchWords(test::SearchTestDoc& doc, std::string pattern, bool start, bool end) {
  RangeList hits;
  ElemNode& root = doc.Root();
  SearchWholeWords(pattern.data(), *doc.Doc().Text(), hits, static_cast<int32_t>(root.Start()),
                   static_cast<int32_t>(root.End()), true, start, end, &root);
  return test::DumpRanges(hits);
}

TEST(SearchWholeWordsTest, WordStartsAndEnds) {
  struct Row {
    std::string doc;
    const char* pattern;
    bool start, end;
    const char* hits;
  };
  // One byte short of a 4096-byte page. With " cat" after it, the blank is the page's last byte
  // and "cat" starts at 4096, the first byte of the next page.
  const std::string pageOfX(4095, 'x');
  // An element boundary ends a word as a blank does: in "cat<B>s</B>" the hit at [17,20) counts as
  // a whole word although an "s" follows in the text. Digits do not belong to words, so "2cat" and
  // "cat2" both hold a hit.
  const Row rows[] = {
      {"<D>concatenate cats cat<B>s</B></D>", "cat", false, true, "[17,20)"},
      {"<D>concatenate cats cat<B>s</B></D>", "cat", true, false, "[12,15) [17,20)"},
      {"<D>concatenate cats cat<B>s</B></D>", "cat", true, true, "[17,20)"},
      {"<D>a cat</D>", "cat", true, true, "[2,5)"},
      {"<D>x<B>cat</B>s</D>", "cat", true, true, "[1,4)"},
      {"<D>2cat cat2</D>", "cat", true, true, "[1,4) [5,8)"},
      // A candidate at a page start is judged by the last byte of the page before.
      {"<D>" + pageOfX + " cat</D>", "cat", true, false, "[4096,4099)"},
      {"<D>" + pageOfX + "xcat</D>", "cat", true, false, ""},
      // ... and a hit ending at a page end by the first byte of the next page.
      {"<D>" + pageOfX.substr(2) + "cats cat</D>", "cat", false, true, "[4098,4101)"},
      {"<D>" + pageOfX.substr(2) + "cat cat</D>", "cat", false, true, "[4093,4096) [4097,4100)"},
  };
  test::TestContext context;
  for (const Row& row : rows) {
    test::SearchTestDoc doc(row.doc);
    EXPECT_EQ(SearchWords(doc, row.pattern, row.start, row.end), row.hits)
        << row.doc.substr(0, 40) << " start " << row.start << " end " << row.end;
  }
}

TEST(BoundaryWalkerTest, GivesEachBoundaryOnceThenTheEndPlusOne) {
  struct Row {
    const char* doc;
    std::vector<int32_t> positions;
  };
  // In the first row the text is "abcdefg". C ends at 2, B ends and E starts at 4, E ends at 6 and
  // the root at 7. Position 4 comes once although two elements meet there, and position 0, where
  // A, B and C start, is not given. The closing 8 is the root's end plus one.
  const Row rows[] = {
      {"<A><B><C>ab</C>cd</B><E>ef</E>g</A>", {2, 4, 6, 7, 8}},
      {"<A>ab<X></X>cd</A>", {2, 4, 5}},
      {"<A>abc</A>", {3, 4}},
      {"<A>a<B>b<C>c</C></B></A>", {1, 2, 3, 4}},
  };
  test::TestContext context;
  for (const Row& row : rows) {
    test::SearchTestDoc doc(row.doc);
    BoundaryWalker walker(&doc.Root());
    std::vector<int32_t> seen{walker.Current()};
    // The walk is over when this value comes. The limit of 20 positions in the loop ends the test
    // with a failure, not a hang, if the walker never gives it.
    const int32_t stop = static_cast<int32_t>(doc.Root().End()) + 1;
    while (seen.back() != stop && seen.size() < 20) seen.push_back(walker.Next());
    EXPECT_EQ(seen, row.positions) << row.doc;
  }
}

TEST(TextTermTest, HintsAreSearchedOnceEach) {
  struct Row {
    std::vector<std::pair<int32_t, int32_t>> hints;
    const char* pattern;
    const char* hits;
  };
  // A hit must lie wholly inside one hint. With {1,5} and {3,9} the first range gives only [2,4),
  // since [4,6) passes its end; the second range then finds [4,6) and [6,8), while [8,10) passes
  // 9. Hits found again where ranges overlap appear once. An empty hint list leaves nowhere to
  // search.
  const Row rows[] = {
      {{{0, 10}, {2, 6}, {4, 8}}, "AB", "[0,2) [2,4) [4,6) [6,8) [8,10)"},
      {{{0, 10}, {5, 15}}, "AB", "[0,2) [2,4) [4,6) [6,8) [8,10) [10,12) [12,14)"},
      {{{1, 5}, {3, 9}}, "AB", "[2,4) [4,6) [6,8)"},
      // The second range finds [2,5) again out of step with [0,3): dropped, not re-cut.
      {{{0, 4}, {1, 9}}, "ABA", "[0,3) [6,9)"},
      {{}, "AB", ""},
  };
  test::TestContext context;
  test::SearchTestDoc doc("<D>ababababababababab</D>");
  for (const Row& row : rows) {
    RangeList hint, hits;
    for (auto [start, end] : row.hints) RangeListAdd(hint, start, end);
    TextTerm term(row.pattern);
    term.Eval(doc.Doc(), doc.Root(), hits, &hint, SearchOptions{});
    EXPECT_EQ(test::DumpRanges(hits), row.hits) << row.pattern;
  }
}

}  // namespace
}  // namespace vm
