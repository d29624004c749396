// The double-byte search: hits start and end on character boundaries, bytes compare as they are,
// and the word options do nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/PagedText.h"
#include "dbcs/DbcsSearchText.h"
#include "search/RangeList.h"
#include "search/SearchOptions.h"
#include "search/SearchTestDoc.h"
#include "search/TextTerm.h"
#include "sgml/model/ElemNode.h"

namespace vm {
namespace {

// Patterns are searched in the text of small documents and the hits compared as half-open byte
// ranges, counted from the start of the text without its tags. Search covers the root element from
// start to end and also checks that the returned count equals the number of ranges collected. The
// last test goes through TextTerm instead, to show that search options change nothing.
std::string Search(test::SearchTestDoc& doc, const std::string& pattern) {
  RangeList hits;
  const int count = DbcsSearchText(pattern.c_str(), *doc.Doc().Text(), hits,
                                   static_cast<int32_t>(doc.Root().Start()),
                                   static_cast<int32_t>(doc.Root().End()));
  EXPECT_EQ(count, hits.Count());
  return test::DumpRanges(hits);
}

TEST(DbcsSearch, HitsKeepToWholeCharacters) {
  struct Row {
    const char* name;
    std::string text;
    std::string pattern;
    const char* hits;
  };
  // In the first row the bytes pair as 88 82, A0, 41, 82 A0: the pattern's bytes also stand at 1,
  // but there 82 is a trail byte, so only 4 counts. A pattern ending in a lone lead byte matches
  // before a blank, which is no trail byte, but not where that byte begins a character.
  const Row rows[] = {
      {"not on a trail byte", "\x88\x82\xA0\x41\x82\xA0", "\x82\xA0", "[4,6)"},
      {"a failed candidate passes its trail byte", "\x82\x9F\x82\xA1", "\x82\xA1", "[2,4)"},
      {"ASCII inside a character", "\x83\x41" "A", "A", "[2,3)"},
      {"after a lead byte and a blank", "\x82 \x82 ", " ", "[1,2) [3,4)"},
      {"lead bytes pair up", "\x81\x81\x81\x81\x81", "\x81\x81", "[0,2) [2,4)"},
      {"a run of lead bytes before the hit", "\x81\x81\x81\x81" "ab", "ab", "[4,6)"},
      {"no case folding", "abc ABC", "abc", "[0,3)"},
      {"a preserved blank is a blank", "a\x01" "b", "a b", "[0,3)"},
      {"half a character at the end", "\x82\xA0\x82\xA1", "\x82\xA0\x82", ""},
      {"a lone lead byte at the end", "\x82\xA0\x82 ", "\x82\xA0\x82", "[0,3)"},
      {"no overlaps", "aaaa", "aa", "[0,2) [2,4)"},
      {"an empty pattern", "abc", "", ""},
  };
  test::TestContext context;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::SearchTestDoc doc("<D>" + row.text + "</D>");
    EXPECT_EQ(Search(doc, row.pattern), row.hits);
  }
}

TEST(DbcsSearch, PagesAreCrossed) {
  test::TestContext context;
  // The lead byte of a character is the last byte of the first page: the character's trail
  // byte, read from the next page, is no place for a hit to start.
  std::string text(4095, 'x');
  // The literal is split because the hex escape would take the letter A as a further digit. The
  // character lies at 4095 and 4096, the letter at 4097.
  text += "\x88\x41" "A";
  test::SearchTestDoc doc("<D>" + text + "</D>");
  doc.Doc().Text()->Cache().Flush();
  EXPECT_EQ(Search(doc, "A"), "[4097,4098)");
  EXPECT_EQ(Search(doc, "x\x88\x41"), "[4094,4097)");
}

TEST(DbcsSearch, TextTermsIgnoreCaseAndWordOptions) {
  test::TestContext context;
  test::SearchTestDoc doc("<D>concatenate ABC</D>");
  struct Row {
    const char* pattern;
    SearchOptions options;
    const char* hits;
  };
  SearchOptions caseBlind;
  caseBlind.caseBlind = true;
  SearchOptions words;
  words.wordStart = words.wordEnd = true;
  // Each row would come out differently if its option worked: "abc" would find the capitals at 12,
  // and "cat" would be refused inside "concatenate".
  const Row rows[] = {
      {"abc", caseBlind, ""},
      {"ABC", caseBlind, "[12,15)"},
      {"cat", words, "[3,6)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    TextTerm term(row.pattern);
    RangeList hits;
    term.Eval(doc.Doc(), doc.Root(), hits, nullptr, row.options);
    EXPECT_EQ(test::DumpRanges(hits), row.hits);
  }
}

}  // namespace
}  // namespace vm
