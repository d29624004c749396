// Locations of ranges: descriptions (ID, tree path, word run, trims) and their resolution back to
// the range, tree paths and word runs on their own, and link-location texts followed to what
// they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/CountedRef.h"
#include "core/PagedText.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/Dtd.h"
#include "support/DocBuilder.h"
#include "support/TestEngine.h"
#include "web/Location.h"
#include "web/LocationLadder.h"
#include "web/TextCursor.h"
#include "web/WordIndex.h"

namespace vm {
namespace {

// M: T "Title", S#s1 (H "Head", P "one two three four five", P#p2 "alpha ", E "beta", " gamma"),
// S (P "last words here").
constexpr const char* kLocDoc =
    "<!DOCTYPE M [<!ELEMENT M - - (T, S+)><!ELEMENT T - - (#PCDATA)>"
    "<!ELEMENT S - - (H?, (P|S)*)><!ELEMENT (H|E) - - (#PCDATA)><!ELEMENT P - - (#PCDATA|E)*>"
    "<!ATTLIST S id ID #IMPLIED><!ATTLIST P id ID #IMPLIED>%s]>"
    "<M><T>Title</T><S id=s1><H>Head</H><P>one two three four five</P><P id=p2>alpha <E>beta</E> gamma</P>"
    "</S><S><P>last words here</P></S><S><P id=p3><E>foo</E>bar baz</P><P id=p4>abc<E>def</E></P></S></M>";

std::string TextOf(SgmlDoc* doc, int64_t start, int64_t end) {
  if (end <= start) return "";
  return doc->Text()->DupText(static_cast<int32_t>(start), static_cast<int32_t>(end), true).get();
}

// Ranges between two random characters other than white space, each described and resolved back
// to itself.
void ExpectRandomRangesRoundTrip(SgmlDoc* doc, std::mt19937& random, int count) {
  const std::string all = TextOf(doc, 0, doc->TextLength());
  std::vector<int64_t> wordChars;
  for (size_t i = 0; i < all.size(); ++i) {
    if (!std::isspace(static_cast<unsigned char>(all[i]))) wordChars.push_back(static_cast<int64_t>(i));
  }
  ASSERT_FALSE(wordChars.empty());
  for (int tried = 0; tried < count; ++tried) {
    int64_t a = wordChars[random() % wordChars.size()];
    int64_t b = wordChars[random() % wordChars.size()];
    if (a > b) std::swap(a, b);
    std::optional<RangeDesc> desc = DescribeRange(*doc, a, b + 1);
    ASSERT_TRUE(desc) << a;
    int64_t start = -1, length = -1;
    ASSERT_TRUE(ResolveRangeDesc(doc, *desc, &start, &length)) << a << " " << b;
    ASSERT_EQ(start, a) << b << " \"" << TextOf(doc, a, std::min(b + 1, a + 40)) << "\"";
    ASSERT_EQ(length, b + 1 - a) << a << " \"" << TextOf(doc, std::max(a, b - 39), b + 1) << "\"";
  }
}

struct Word {
  int64_t start = 0;
  int64_t end = 0;
  bool operator==(const Word&) const = default;
};

// Up to `limit` words read from the position as word counting reads them, one character at a
// time.
std::vector<Word> CursorWords(const SgmlDoc& doc, int64_t position, const ElemNode* near, size_t limit) {
  TextCursor cursor(doc, position, near);
  std::vector<Word> words;
  Word word;
  bool inWord = false;
  for (int c = cursor.NextChar();; c = cursor.NextChar()) {
    if (c == TextCursor::kEnd || c == ' ') {
      if (inWord) words.push_back(word);
      inWord = false;
      if (c == TextCursor::kEnd || words.size() == limit) return words;
      continue;
    }
    if (!inWord) word.start = cursor.Position() - 1;
    inWord = true;
    word.end = cursor.Position();
  }
}

// The word index holds the words a reading from the text's start meets, and from every element
// edge the words a reading from there meets; word runs far from their place resolve through it
// to those words.
void ExpectIndexReadsAsTheCursor(SgmlDoc& doc) {
  const WordIndex& index = WordIndex::Of(doc);
  std::vector<Word> indexed;
  for (const WordIndex::Word& w : index.Words()) indexed.push_back({w.start, w.end});
  ASSERT_EQ(indexed, CursorWords(doc, 0, doc.Root(), SIZE_MAX));
  std::vector<const ElemNode*> elements;
  for (const ElemNode* e = doc.Root(); e;) {
    elements.push_back(e);
    if (e->FirstChild()) {
      e = e->FirstChild();
      continue;
    }
    while (e && !e->NextSibling()) e = e->Parent();
    if (e) e = e->NextSibling();
  }
  constexpr size_t kCompared = 12;
  for (const ElemNode* e : elements) {
    for (int64_t place : {e->Start(), e->End()}) {
      SCOPED_TRACE(place);
      const std::optional<size_t> from = index.FirstFrom(place);
      ASSERT_TRUE(from);
      const std::vector<Word> read = CursorWords(doc, place, e, kCompared);
      const size_t end = std::min(indexed.size(), *from + kCompared);
      ASSERT_EQ(std::vector<Word>(indexed.begin() + static_cast<std::ptrdiff_t>(*from), indexed.begin() + static_cast<std::ptrdiff_t>(end)), read);
    }
  }
  // A far run from the root and from the middle of the text: its first and last word.
  for (const ElemNode* e : {elements.front(), elements[elements.size() / 2]}) {
    const std::vector<Word> read = CursorWords(doc, e->Start(), e, SIZE_MAX);
    for (int32_t first : {600, static_cast<int32_t>(read.size()), static_cast<int32_t>(read.size()) + 1}) {
      DocRange range(&doc, const_cast<ElemNode*>(e));
      const bool found = ApplyDataLoc(first, 2000000000, range);
      SCOPED_TRACE(first);
      ASSERT_EQ(found, first <= static_cast<int32_t>(read.size()));
      if (!found) continue;
      EXPECT_EQ(range.start, read[static_cast<size_t>(first) - 1].start);
      EXPECT_EQ(range.end, read.back().end);
    }
  }
}

class LocationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(engine_.Start(), 0); }
  HandleRegistry& Handles() { return engine_.Context()->Handles(); }

  SgmlDoc* Load(const std::string& text) {
    hdoc_ = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
    EXPECT_NE(hdoc_, 0);
    return Handles().LookupDocHandle(HandleFromWord(hdoc_));
  }
  SgmlDoc* LoadLocDoc(const std::string& declarations = "") {
    std::string text = kLocDoc;
    text.replace(text.find("%s"), 2, declarations);
    return Load(text);
  }
  static std::string Text(SgmlDoc* doc, int64_t start, int64_t end) {
    if (end <= start) return "";
    return doc->Text()->DupText(static_cast<int32_t>(start), static_cast<int32_t>(end), true).get();
  }
  // The offsets of the n-th (from 0) occurrence of the text.
  static std::pair<int64_t, int64_t> Find(SgmlDoc* doc, const std::string& what, int n = 0) {
    std::string all = Text(doc, 0, doc->TextLength());
    size_t at = all.find(what);
    while (n-- > 0) at = all.find(what, at + 1);
    EXPECT_NE(at, std::string::npos) << what;
    return {static_cast<int64_t>(at), static_cast<int64_t>(at + what.size())};
  }
  static std::string Markers(const RangeDesc& desc) {
    std::string text;
    for (int32_t m : desc.markers) text += (text.empty() ? "" : " ") + std::to_string(m);
    return text;
  }

  test::TestEngine engine_;
  VmWord hdoc_ = 0;
};

TEST_F(LocationTest, DescriptionsNameTheRangeAndResolveBackToIt) {
  SgmlDoc* doc = LoadLocDoc();
  ASSERT_NE(doc, nullptr);
  ElemNode* p2 = doc->FindById("P2");
  ASSERT_NE(p2, nullptr);
  struct Case {
    const char* what;
    int64_t start;
    int64_t end;
    const char* id;
    const char* markers;
    int32_t first, count, narrowStart, narrowEnd;
  };
  auto [two, twoEnd] = Find(doc, "two three");
  auto [mid, midEnd] = Find(doc, "wo thr");
  auto [five, fiveEnd] = Find(doc, "five");
  auto [last, lastEnd] = Find(doc, "last");
  auto [alpha, alphaEnd] = Find(doc, "alpha");
  auto [beta, betaEnd] = Find(doc, "beta");
  auto [title, titleEnd] = Find(doc, "Title");
  auto [gamma, gammaEnd] = Find(doc, " gamma");
  auto [bar, bazEnd] = Find(doc, "bar baz");
  auto [abc, abcEnd] = Find(doc, "abc");
  const Case cases[] = {
      {"an element with an ID", p2->Start(), p2->End(), "P2", "", 0, 0, 0, 0},
      {"words of a paragraph", two, twoEnd, "S1", "1 2", 2, 2, 0, 0},
      {"a start and end inside words", mid, midEnd, "S1", "1 2", 2, 2, 1, 2},
      {"across elements", five, lastEnd, "S1", "1 2", 5, 5, 0, 0},
      {"a run crossing into a child", alpha, betaEnd, "P2", "", 1, 2, 0, 0},
      {"a child element", beta, betaEnd, "P2", "1 2", 0, 0, 0, 0},
      {"part of a text gap", gamma + 1, gammaEnd - 2, "P2", "", 3, 1, 0, 2},
      {"an element without ID", title, titleEnd, "", "1 1", 0, 0, 0, 0},
      {"the root", doc->Root()->Start(), doc->Root()->End(), "", "", 0, 0, 0, 0},
      {"a word of the root's second section", last, lastEnd, "", "1 3 1", 1, 1, 0, 0},
      {"words starting where a child element ends", bar, bazEnd, "P3", "", 2, 2, 0, 0},
      {"a word ending where a child element starts", abc, abcEnd, "P4", "", 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<RangeDesc> desc = DescribeRange(*doc, c.start, c.end);
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc->id, c.id);
    EXPECT_EQ(Markers(*desc), c.markers);
    EXPECT_EQ(desc->firstToken, c.first);
    EXPECT_EQ(desc->tokenCount, c.count);
    EXPECT_EQ(desc->narrowStart, c.narrowStart);
    EXPECT_EQ(desc->narrowEnd, c.narrowEnd);
    int64_t start = -1, length = -1;
    ASSERT_TRUE(ResolveRangeDesc(doc, *desc, &start, &length));
    EXPECT_EQ(Text(doc, start, start + length), Text(doc, c.start, c.end));
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(length, c.end - c.start);
  }
  EXPECT_FALSE(DescribeRange(*doc, doc->Root()->End() + 5, doc->Root()->End() + 6));
}

// Sixty levels: the path stops at 50 markers and the rest is a word run from there.
TEST_F(LocationTest, DeepSelectionsStopThePathAndCountWords) {
  std::string text;
  for (int i = 0; i < 61; ++i) text += "<N>x";
  text += " a b c";
  for (int i = 0; i < 61; ++i) text += "</>";
  Dtd* dtd = new Dtd;
  CountedRef<SgmlDoc> held = CountedRef<SgmlDoc>::Adopt(new SgmlDoc);
  SgmlDoc* doc = held.Get();
  test::BuildDoc(*dtd, *doc, text);
  auto [b, bEnd] = Find(doc, "b");
  std::optional<RangeDesc> desc = DescribeRange(*doc, b, bEnd);
  ASSERT_TRUE(desc);
  EXPECT_EQ(desc->markers.size(), kMaxMarkers);
  EXPECT_EQ(desc->markers.back(), 2);
  EXPECT_GT(desc->firstToken, 1);
  int64_t start = -1, length = -1;
  ASSERT_TRUE(ResolveRangeDesc(doc, *desc, &start, &length));
  EXPECT_EQ(start, b);
  EXPECT_EQ(length, 1);
  held.Reset();
  dtd->Release();
}

TEST_F(LocationTest, TreePathsAndWordRunsMoveARange) {
  SgmlDoc* doc = LoadLocDoc();
  ASSERT_NE(doc, nullptr);
  struct TreeCase {
    std::vector<int32_t> markers;
    const char* text;  // none: fails
  } trees[] = {
      {{1}, "Headone two three four fivealpha beta gamma"},
      {{1, 2}, "Headone two three four fivealpha beta gamma"},
      {{1, 1, 1}, nullptr},  // T holds only text: nothing to descend into
      {{1, 2, 3, 2}, "beta"},
      {{1, 2, 3, 1}, "alpha "},
      {{1, 2, 3, 3}, " gamma"},
      {{1, 2, 3, 4}, nullptr},
      {{1, 2, 3, 1, 1}, nullptr},
      {{1, 3, 1}, "last words here"},
      {{2}, nullptr},
  };
  for (const TreeCase& c : trees) {
    SCOPED_TRACE(testing::PrintToString(c.markers));
    DocRange range(doc, c.markers == std::vector<int32_t>{1} ? doc->FindById("S1") : nullptr);
    const bool ok = ApplyTreeLoc(c.markers, range);
    ASSERT_EQ(ok, c.text != nullptr);
    if (ok) {
      EXPECT_EQ(Text(doc, range.start, range.end), c.text);
    }
  }
  // The single marker 1 leaves any range alone; other paths need the node's own range.
  DocRange part(doc, nullptr);
  part.end = part.start + 3;
  EXPECT_TRUE(ApplyTreeLoc({1}, part));
  EXPECT_EQ(part.end - part.start, 3);
  EXPECT_FALSE(ApplyTreeLoc({1, 2}, part));

  ElemNode* first = doc->FindById("S1")->FirstChild()->NextSibling();
  struct DataCase {
    int32_t first, count;
    const char* text;
  } runs[] = {
      {3, 2, "three four"},
      {1, 0, "one"},
      {1, 1, "one"},
      {5, 3, "fivealpha beta"},  // words run on past the element
      {0, 1, nullptr},
      {100, 1, nullptr},
  };
  for (const DataCase& c : runs) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.count));
    DocRange range(doc, first);
    const bool ok = ApplyDataLoc(c.first, c.count, range);
    ASSERT_EQ(ok, c.text != nullptr);
    if (ok) {
      EXPECT_EQ(Text(doc, range.start, range.end), c.text);
    }
  }
}

// A range in the blanks after the text's last word is described from that word, not from the
// first word of its element.
TEST_F(LocationTest, BlanksAfterTheLastWordKeepTheirPlace) {
  SgmlDoc* doc = Load("<!DOCTYPE M [<!ELEMENT M - - (P+)><!ELEMENT P - - (#PCDATA)>]>"
                      "<M><P>first</P><P>last words here </P></M>");
  ASSERT_NE(doc, nullptr);
  const int64_t blank = Find(doc, "here ").second - 1;
  ASSERT_EQ(Text(doc, blank, blank + 1), " ");
  const DataLoc loc = CountDataLoc(*doc, Find(doc, "last").first, blank, blank + 1);
  EXPECT_EQ(loc.first, 3);
  EXPECT_EQ(loc.narrowStart, 4);
  std::optional<RangeDesc> desc = DescribeRange(*doc, blank, blank + 1);
  ASSERT_TRUE(desc);
  int64_t start = -1, length = -1;
  ASSERT_TRUE(ResolveRangeDesc(doc, *desc, &start, &length));
  EXPECT_EQ(start, blank);
  EXPECT_EQ(length, 1);
}

// Word numbers past the text fail; numbers inside it resolve, also past the element's end.
TEST_F(LocationTest, WordNumbersPastTheTextFail) {
  SgmlDoc* doc = LoadLocDoc();
  ASSERT_NE(doc, nullptr);
  ElemNode* second = doc->FindById("S1")->FirstChild()->NextSibling();
  auto text = [&](int32_t first) -> std::string {
    DocRange range(doc, second);
    return ApplyDataLoc(first, 1, range) ? Text(doc, range.start, range.end) : "<none>";
  };
  const std::vector<int32_t> firsts = {1, 4, 8, 9, 10, 11, 12, 40, 2000000000};
  std::vector<std::string> plain;
  for (int32_t first : firsts) plain.push_back(text(first));
  // Word 12 lies in the next section's first paragraph ("foo"); 40 is past the document's words.
  EXPECT_EQ(plain, (std::vector<std::string>{"one", "four", "gamma", "last", "words", "here", "foo",
                                             "<none>", "<none>"}));
}

// Random ranges that start and end inside words of a manual all come back.
TEST_F(LocationTest, RandomRangesOfAManualRoundTrip) {
  std::string body;
  std::mt19937 random(20261216);
  for (int s = 0; s < 12; ++s) {
    body += s % 3 ? "<S>" : "<S id=x" + std::to_string(s) + ">";
    for (int p = 0; p < 6; ++p) {
      body += "<P>";
      for (int w = 0; w < 12; ++w) {
        if (w == 5) body += "<E>emph word</E> ";
        body += "w" + std::to_string(random() % 1000) + " ";
      }
      body += "</P>";
    }
    body += "</S>";
  }
  std::string text =
      "<!DOCTYPE M [<!ELEMENT M - - (S+)><!ELEMENT S - - (P|S)*>"
      "<!ELEMENT P - - (#PCDATA|E)*><!ELEMENT E - - (#PCDATA)><!ATTLIST S id ID #IMPLIED>]><M>" +
      body + "</M>";
  SgmlDoc* doc = Load(text);
  ASSERT_NE(doc, nullptr);
  ExpectRandomRangesRoundTrip(doc, random, 2000);
  ExpectIndexReadsAsTheCursor(*doc);
}

// The same over a real HOWTO, fully tagged by the setup test web.howto_prepared and read with the
// DocBook DTD through the system's catalogs: IDs on the article and its sections, titles, lists,
// links and literal text.
TEST(LocationOfARealDocument, RandomRangesOfAHowtoRoundTrip) {
  const char* folder = std::getenv("VM_HOWTO_DIR");
  ASSERT_NE(folder, nullptr) << "VM_HOWTO_DIR names the folder web.howto_prepared writes";
  const std::string catalog = std::string(folder) + "/catalog";
  const std::string path = std::string(folder) + "/Distributions-HOWTO.sgml";
  test::TestEngine engine;
  test::StartArgs args;
  args.catalogFile = catalog.c_str();
  ASSERT_NE(engine.Start(args), 0);
  const VmWord hdoc = VmLoadDoc(path.c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(hdoc, 0) << path;
  SgmlDoc* doc = engine.Context()->Handles().LookupDocHandle(HandleFromWord(hdoc));
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->FindById("EN-DISTRIBUTIONS"), nullptr) << "the DTD's ID attributes were not read";
  ASSERT_GT(doc->TextLength(), 40000);
  std::mt19937 random(20261216);
  ExpectRandomRangesRoundTrip(doc, random, 2000);
  ExpectIndexReadsAsTheCursor(*doc);
  VmUnlockHandle(hdoc);
}

}  // namespace
}  // namespace vm
