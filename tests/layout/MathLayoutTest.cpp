// Mathematics: the boxes a sheet's MATH roles make, the text they copy, the items' geometry and
// painting on a recording device with the fixed-metric font, hit tests, locate requests and
// selection inside every part, line breaking around math items, and nesting without bound.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "layout/CurrentView.h"
#include "layout/DisplayItem.h"
#include "layout/LayoutDocument.h"
#include "layout/LineBox.h"
#include "layout/LineBreaker.h"
#include "layout/LocateRequest.h"
#include "layout/MathBoxes.h"
#include "layout/MathItems.h"
#include "layout/PaintSpan.h"
#include "layout/RecordingDevice.h"
#include "search/RangeItem.h"
#include "support/FixedFontGuard.h"
#include "support/TestBox.h"
#include "FormatterFixture.h"

namespace vm {
namespace {

// Formats small marked-up documents and compares the boxes, items and drawing calls they give with
// expected strings and numbers. Show turns a document into a display of boxes, LaidOut turns those
// boxes into lines, and First and FirstBox pick the item or box a test then measures, paints or
// searches. The steps must run in that order, since lines are built from the current display. One
// recording device stays current throughout, and code that reads the document's text does so under
// a ScopedLayoutDocument. Show and LaidOut delete earlier lines, so pointers to their items do not
// outlive the next call.
class MathLayoutTest : public test::FormatterFixture {
 protected:
  void SetUp() override {
    FormatterFixture::SetUp();
    current_.emplace(nullptr, &device_);
    AddBlock("P");
    for (const char* name : {"DOC", "NUM", "DEN", "X"}) Add(name);
    Add("BIG")->SetFontSize(20);
    // Only these styles carry a math kind. NUM, DEN, X and BIG are ordinary elements, so which
    // child becomes the numerator follows from child order and not from a role of its own.
    const std::pair<const char*, uint8_t> roles[] = {{"FRAC", kMathFraction}, {"ROOT", kMathRadical},
                                                     {"IDX", kMathRadix},     {"SUP", kMathSuperior},
                                                     {"SUB", kMathInferior},  {"OVER", kMathAbove},
                                                     {"UNDER", kMathBelow}};
    for (const auto& [name, kind] : roles) Add(name)->SetMathKind(kind);
  }
  // Undoes the set-up in reverse: the lines go while the device is still current, and the base
  // fixture is torn down last.
  void TearDown() override {
    lines_.DeleteAll();
    current_.reset();
    FormatterFixture::TearDown();
  }

  // Starts by dropping the previous document, so one test can show a table of documents in turn.
  // Box and item pointers taken before the call are stale after it.
  DocDisplay* Show(const std::string& description) {
    Reset();
    Build(description);
    display_ = FormatterFixture::Formatted();
    return display_;
  }
  // A table of documents in one test: the last one's lines, display and document go.
  void Reset() {
    // Lines go before the display they were built from, and the display before its document.
    // Clearing doc_ keeps the next Reset from releasing the same document twice.
    lines_.DeleteAll();
    held_.clear();
    if (doc_) doc_->Release();
    doc_ = nullptr;
    display_ = nullptr;
  }
  // A box as Dump writes it with its text length, and each math box's parts by role.
  std::string Describe(LayoutBox* box) {
    std::string text = test::DescribeBox(box, static_cast<int32_t>(doc_->TextLength()));
    // A box that holds no document text gets no length mark: the generated '^' of a BEFORE text is
    // written without a "#", while a run of two characters ends in "#2".
    if (box->TextLength() > 0) text += " #" + std::to_string(box->TextLength());
    if (auto* math = dynamic_cast<MathBox*>(box)) {
      text += " {";
      // Parts are described by calling Describe again, so a fraction inside a numerator shows its
      // own braces. The recursion goes as deep as the nesting, which suits the small tables here
      // but not the deep nesting test; that one compares copied text instead.
      math->VisitParts([&](const char* role, const MathPartList& part) {
        text += std::string(" ") + role + ":";
        for (LayoutBox* inner = part.FirstBox(); inner; inner = inner->Next()) text += " (" + Describe(inner) + ")";
      });
      text += " }";
    }
    return text;
  }
  // The display's boxes, breaks left out, one " | " apart.
  std::string Boxes() {
    ScopedLayoutDocument reading(doc_);
    std::string text;
    for (LayoutBox* box = display_->FirstBox(); box; box = box->Next()) {
      // Skipping breaks lets a document of two paragraphs read as one row of boxes.
      if (test::BoxClass(box) == "BlockBreakBox") continue;
      if (!text.empty()) text += " | ";
      text += Describe(box);
    }
    return text;
  }
  // The display's lines at the width.
  NodeList& LaidOut(int width = 400) {
    ScopedLayoutDocument reading(doc_);
    lines_.DeleteAll();
    // The loop has no step of its own: each call adds lines to lines_ and answers the box to go on
    // from, null at the end.
    for (LayoutBox* box = display_->FirstBox(); box;) box = BuildBlockLines(box, width, doc_, lines_);
    return lines_;
  }
  template <typename Item>
  Item* First() {
    // Looks only at items standing directly in a line, in line order. Text inside a numerator, or
    // a base that a script has taken in, is not found this way. Answers null when no item has the
    // type.
    for (auto* line = static_cast<LineBox*>(lines_.First()); line; line = line->Next())
      for (DisplayItem* item = line->FirstItem(); item; item = item->Next())
        if (auto* found = dynamic_cast<Item*>(item)) return found;
    return nullptr;
  }
  template <typename Box>
  Box* FirstBox() {
    // Searches the display's own boxes and not their parts. Asking for MathBox finds a fraction,
    // radical or script alike.
    for (LayoutBox* box = display_->FirstBox(); box; box = box->Next())
      if (auto* found = dynamic_cast<Box*>(box)) return found;
    return nullptr;
  }
  // What painting the item at (x, baseline) draws: lines and texts without colours.
  std::string Painted(DisplayItem& item, int x, int y) {
    ScopedLayoutDocument reading(doc_);
    // The log gathers everything drawn since it was last cleared, so without this the result would
    // include earlier painting.
    device_.ClearLogs();
    item.Paint(x, y);
    std::string text;
    for (const std::string& line : device_.Log()) {
      if (line.rfind("DrawLine", 0) != 0 && line.rfind("DrawText", 0) != 0) continue;
      // A text entry is cut just after its second quote, which drops whatever follows the text. An
      // entry without quotes is kept whole, so a DrawLine keeps its four coordinates.
      std::string shown = line.substr(0, line.find('"') == std::string::npos ? line.size() : line.find('"', line.find('"') + 1) + 1);
      text += (text.empty() ? "" : "; ") + shown;
    }
    return text;
  }
  std::string CopyOf(LayoutBox* box) {
    ScopedLayoutDocument reading(doc_);
    return test::DescribeBox(box, static_cast<int32_t>(doc_->TextLength()));
  }

  test::FixedFontGuard fonts_;
  // Declared before current_, which holds its address, so that it is destroyed after it.
  RecordingDevice device_{72, 72, 2000, 2000};
  std::optional<ScopedCurrentView> current_;
  DocDisplay* display_ = nullptr;
  NodeList lines_;
};

// Fixed-metric font: the default text has ascent 11, descent 3 and digits 6 wide (' ' and 'i' 3);
// BIG text ascent 21, descent 6, digits 13 wide.

TEST_F(MathLayoutTest, RolesMakeBoxesOfParts) {
  struct Case {
    const char* what;
    const char* document;
    const char* start;  // the pass's start element, none for the document
    const char* boxes;
  };
  // The number after @ is a position in the document's text and # a count of characters. In the
  // two-child fraction, "1" at 1 and "22" at 2 make a box @1 of length 3, so "b" follows at 4.
  // Generated text takes no position: '^' and the script after it both stand at 1.
  const Case cases[] = {
      {"a fraction of one child is text", "<DOC><P>a<FRAC><NUM>1</NUM></FRAC>b</P></DOC>", nullptr,
       "TextRunBox@0 'a' #1 | TextRunBox@1 '1' #1 | TextRunBox@2 'b' #1"},
      {"a fraction of two children", "<DOC><P>a<FRAC><NUM>1</NUM><DEN>22</DEN></FRAC>b</P></DOC>", nullptr,
       "TextRunBox@0 'a' #1 | MathFractionBox@1 '122' #3 { numerator: (TextRunBox@1 '1' #1) denominator: "
       "(TextRunBox@2 '22' #2) } | TextRunBox@4 'b' #1"},
      {"a fraction of three children is text", "<DOC><P>a<FRAC><NUM>1</NUM><DEN>2</DEN><X>3</X></FRAC>b</P></DOC>",
       nullptr, "TextRunBox@0 'a' #1 | TextRunBox@1 '1' #1 | TextRunBox@2 '2' #1 | TextRunBox@3 '3' #1 | TextRunBox@4 'b' #1"},
      {"a radical with two Radix children: the first is the index",
       "<DOC><P>a<ROOT><IDX>3</IDX>x<IDX>4</IDX></ROOT>b</P></DOC>", nullptr,
       "TextRunBox@0 'a' #1 | MathRadicalBox@1 '3x4' #3 { index: (TextRunBox@1 '3' #1) content: (TextRunBox@2 'x' #1) "
       "(TextRunBox@3 '4' #1) } | TextRunBox@4 'b' #1"},
      {"a radical as the pass's start element is text", "<DOC><P>a<ROOT><IDX>3</IDX>x</ROOT>b</P></DOC>", "ROOT",
       "TextRunBox@1 '3' #1 | TextRunBox@2 'x' #1"},
      {"superior and inferior share a box; a second superior is text; a later inferior starts a box",
       "<DOC><P>x<SUP>2</SUP><SUB>i</SUB><SUP>3</SUP>y<SUB>j</SUB></P></DOC>", nullptr,
       "TextRunBox@0 'x' #1 | MathScriptBox@1 '2i' #2 { superior: (TextRunBox@1 '2' #1) inferior: (TextRunBox@2 "
       "'i' #1) } | TextRunBox@3 '3' #1 | TextRunBox@4 'y' #1 | MathScriptBox@5 'j' #1 { inferior: (TextRunBox@5 'j' "
       "#1) }"},
      {"above and below, and a script at the start of a block",
       "<DOC><P>S<OVER>n</OVER><UNDER>i=1</UNDER></P><P><SUP>2</SUP>x</P></DOC>", nullptr,
       "TextRunBox@0 'S' #1 | MathScriptBox@1 'ni=1' #4 { above: (TextRunBox@1 'n' #1) below: (TextRunBox@2 'i=1' #3) "
       "} | MathScriptBox@5 '2' #1 { superior: (TextRunBox@5 '2' #1) } | TextRunBox@6 'x' #1"},
      {"a script's BEFORE text is formatted once, before the box",
       "<DOC><P>x<SUPB>2</SUPB></P></DOC>", nullptr,
       "TextRunBox@0 'x' #1 | ElemGenTextBox@1 '^' | MathScriptBox@1 '2' #1 { superior: (TextRunBox@1 '2' #1) }"},
  };
  Style* marked = Add("SUPB");
  marked->SetMathKind(kMathSuperior);
  marked->SetBeforeText("^");
  for (const Case& c : cases) {
    // Built directly and not through Show, because a start element can only be looked up once its
    // document exists. The Reset at the end of the loop clears the way for the next case.
    Build(c.document);
    held_.clear();
    display_ = FormatterFixture::Formatted(0, c.start ? Find(c.start) : nullptr);
    EXPECT_EQ(Boxes(), c.boxes) << c.what;
    Reset();
  }
}

TEST_F(MathLayoutTest, CopyTakesThePartsInOrder) {
  struct Case {
    const char* what;
    const char* document;
    int32_t from;
    int32_t to;
    const char* copied;
  };
  // Only the first math box is asked, so in the third case the "S" at 0 is left out although the
  // range starts there. The ranges are half open: in "abcd", 3 to 4 gives just "d".
  const Case cases[] = {
      {"numerator then denominator", "<DOC><P><FRAC><NUM>ab</NUM><DEN>cd</DEN></FRAC></P></DOC>", 0, 4, "abcd"},
      {"part of the denominator", "<DOC><P><FRAC><NUM>ab</NUM><DEN>cd</DEN></FRAC></P></DOC>", 3, 4, "d"},
      {"above, superior, inferior, below whatever the document order",
       "<DOC><P>S<UNDER>u</UNDER><SUB>i</SUB><SUP>s</SUP><OVER>o</OVER></P></DOC>", 0, 5, "osiu"},
      {"the index first when it comes first", "<DOC><P><ROOT><IDX>3</IDX>x</ROOT></P></DOC>", 0, 2, "3x"},
      {"the index last when the content comes first", "<DOC><P><ROOT>x<IDX>3</IDX></ROOT></P></DOC>", 0, 2, "x3"},
  };
  for (const Case& c : cases) {
    Show(c.document);
    auto* box = FirstBox<MathBox>();
    ASSERT_NE(box, nullptr) << c.what;
    ScopedLayoutDocument reading(doc_);
    // CopyText is given no buffer size, so the string must be sized from the same range first. A
    // negative length is taken as zero.
    int32_t length = box->TextLengthIn(c.from, c.to);
    std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
    box->CopyText(c.from, c.to, text.data());
    EXPECT_EQ(text, c.copied) << c.what;
  }
}

TEST_F(MathLayoutTest, ItemsMeasureAndPaint) {
  // The item before the math item, drawn as "B". Its middle lies (12 - 4) / 2 = 4 above the
  // baseline. A fraction's bar goes there, a superior stands on that height and an inferior hangs
  // from it: a superior with descent 3 gets baseline 200 - 4 - 3 = 193.
  test::TestMeasures base;
  base.ascent = 12;
  base.descent = 4;
  base.width = 10;
  // The middle is now 13 above the baseline. A superior 14 high standing there would reach only
  // 27, below the base's top at 30, so it is raised until the tops meet: baseline 200 - 30 + 11 =
  // 181.
  test::TestMeasures tall = base;
  tall.ascent = 30;
  // The middle is (40 - 4) / 2 = 18 above the baseline, higher than the 16 a fraction extends
  // below its bar. The ascent becomes 16 + 18 = 34 and the descent 16 - 18 = -2.
  test::TestMeasures taller = base;
  taller.ascent = 40;
  // The middle falls 4 below the baseline. An inferior hanging from it would end at 18, short of
  // the base's bottom at 20, so it is lowered until the bottoms meet: baseline 200 + 20 - 3 = 217.
  test::TestMeasures deep = base;
  deep.descent = 20;
  struct Case {
    const char* what;
    const char* document;
    std::optional<test::TestMeasures> before;  // the item before the math item in its list
    int ascent;
    int descent;
    int width;
    const char* painted;  // at x 100, baseline 200
  };
  // A fraction adds 2 between the bar and each part, so digits 14 high give 16 on both sides, and
  // the narrower part is centred: (12 - 6) / 2 = 3. The radical's overline is 11 + 2 = 13 above
  // the baseline, and its sign, 16 high, takes 8 in width before the content. An index 6 wide
  // exceeds a quarter of that height, 4, by 2, which moves sign and content right by 2; an index 3
  // wide moves nothing.
  const Case cases[] = {
      {"fraction first in its line: the bar on the baseline", "<DOC><P><FRAC><NUM>1</NUM><DEN>22</DEN></FRAC></P></DOC>",
       std::nullopt, 16, 16, 12, "DrawText 103 195 \"1\"; DrawLine 100 200 112 200; DrawText 100 213 \"22\""},
      {"fraction after ascent 12, descent 4: the bar 4 above", "<DOC><P><FRAC><NUM>1</NUM><DEN>22</DEN></FRAC></P></DOC>",
       base, 20, 12, 12, "DrawText 103 191 \"1\"; DrawLine 100 196 112 196; DrawText 100 209 \"22\""},
      {"fraction after a tall item: negative descent", "<DOC><P><FRAC><NUM>1</NUM><DEN>2</DEN></FRAC></P></DOC>",
       taller, 34, -2, 6, "DrawText 100 177 \"1\"; DrawLine 100 182 106 182; DrawText 100 195 \"2\""},
      {"superior on a base", "<DOC><P><SUP>2</SUP></P></DOC>", base, 18, 4, 16,
       "DrawText 100 200 \"B\"; DrawText 110 193 \"2\""},
      {"inferior on a base", "<DOC><P><SUB>i</SUB></P></DOC>", base, 12, 10, 13,
       "DrawText 100 200 \"B\"; DrawText 110 207 \"i\""},
      {"tall superior", "<DOC><P><SUP><BIG>2</BIG></SUP></P></DOC>", base, 31, 4, 23,
       "DrawText 100 200 \"B\"; DrawText 110 190 \"2\""},
      {"superior's top at a tall base's top", "<DOC><P><SUP>2</SUP></P></DOC>", tall, 30, 4, 16,
       "DrawText 100 200 \"B\"; DrawText 110 181 \"2\""},
      {"tall inferior", "<DOC><P><SUB><BIG>2</BIG></SUB></P></DOC>", base, 12, 23, 23,
       "DrawText 100 200 \"B\"; DrawText 110 217 \"2\""},
      {"inferior's bottom at a deep base's bottom", "<DOC><P><SUB>i</SUB></P></DOC>", deep, 12, 20, 13,
       "DrawText 100 200 \"B\"; DrawText 110 217 \"i\""},
      {"superior and inferior without a base", "<DOC><P><SUP>2</SUP><SUB>i</SUB></P></DOC>", std::nullopt, 14, 14, 6,
       "DrawText 100 197 \"2\"; DrawText 100 211 \"i\""},
      {"above and below centred over a narrower base", "<DOC><P><OVER>n</OVER><UNDER>i=1</UNDER></P></DOC>", base, 26,
       18, 15, "DrawText 102 200 \"B\"; DrawText 104 185 \"n\"; DrawText 100 215 \"i=1\""},
      {"above and below without a base", "<DOC><P><OVER>n</OVER><UNDER>i=1</UNDER></P></DOC>", std::nullopt, 14, 14,
       15, "DrawText 104 197 \"n\"; DrawText 100 211 \"i=1\""},
      {"radical without index", "<DOC><P><ROOT>x</ROOT></P></DOC>", std::nullopt, 16, 3, 14,
       "DrawText 108 200 \"x\"; DrawLine 100 195 104 203; DrawLine 104 203 108 187; DrawLine 108 187 114 187"},
      {"radical with an index wider than a quarter of the sign", "<DOC><P><ROOT><IDX>3</IDX>x</ROOT></P></DOC>",
       std::nullopt, 22, 3, 16,
       "DrawText 100 189 \"3\"; DrawText 110 200 \"x\"; DrawLine 102 195 106 203; DrawLine 106 203 110 187; DrawLine "
       "110 187 116 187"},
      {"radical with an index narrower than a quarter of the sign", "<DOC><P><ROOT><IDX>i</IDX>x</ROOT></P></DOC>",
       std::nullopt, 22, 3, 14,
       "DrawText 100 189 \"i\"; DrawText 108 200 \"x\"; DrawLine 100 195 104 203; DrawLine 104 203 108 187; DrawLine "
       "108 187 114 187"},
  };
  for (const Case& c : cases) {
    Show(c.document);
    auto* box = FirstBox<MathBox>();
    ASSERT_NE(box, nullptr) << c.what;
    Arena arena;
    NodeList items;
    ScopedLayoutDocument reading(doc_);
    // The earlier item must already be in the list when the math box emits, since the math item
    // takes its position from it. A script also takes that item in as its base, which is why "B"
    // appears in the script cases' painting but not in the fractions'.
    if (c.before) (new (arena) test::TestBox(0, *c.before, "B"))->EmitItems(items);
    box->EmitItems(items);
    // Last in both situations: with the earlier item still standing before it, or taken in as its
    // base.
    auto* item = static_cast<DisplayItem*>(items.Last());
    EXPECT_EQ(item->Ascent(), c.ascent) << c.what;
    EXPECT_EQ(item->Descent(), c.descent) << c.what;
    EXPECT_EQ(item->Width(), c.width) << c.what;
    EXPECT_EQ(Painted(*item, 100, 200), c.painted) << c.what;
    items.DeleteAll();
  }
}

// The gaps around a fraction's bar and over a radical's content are two screen pixels: the same
// two units on a 72-dpi screen-like device, a readable gap on a 600-dpi page (two device units
// there would let the denominator touch its bar).
TEST_F(MathLayoutTest, GapsAreScreenPixelsOnAPrintersPage) {
  struct Case {
    const char* what;
    const char* document;
  } cases[] = {
      {"fraction", "<DOC><P><FRAC><NUM>1</NUM><DEN>22</DEN></FRAC></P></DOC>"},
      {"radical", "<DOC><P><ROOT>x</ROOT></P></DOC>"},
  };
  RecordingDevice page{600, 600, 4000, 4000};
  const int gap = std::max(2, page.ScreenToY(2));
  // Guards the test itself: with a gap of 2 on this device, the comparison below could not tell
  // scaled gaps from unscaled ones.
  ASSERT_GT(gap, 2);
  for (const Case& c : cases) {
    Show(c.document);
    auto* box = FirstBox<MathBox>();
    ASSERT_NE(box, nullptr) << c.what;
    ScopedLayoutDocument reading(doc_);
    NodeList screen;
    box->EmitItems(screen);
    const int screenAscent = static_cast<DisplayItem*>(screen.Last())->Ascent();
    // A second list, because a math item emitted after another would be placed by that one and its
    // ascent would differ for a reason other than the device.
    NodeList paper;
    {
      ScopedCurrentView printing(nullptr, &page);
      box->EmitItems(paper);
      // The ascent contains the gap once, as in 14 + 2 for the fraction on screen, so it may grow
      // only by the gap's own increase.
      EXPECT_EQ(static_cast<DisplayItem*>(paper.Last())->Ascent() - screenAscent, gap - 2) << c.what;
    }
    screen.DeleteAll();
    paper.DeleteAll();
  }
}

// Adds one laid-out line holding a fraction, a script and a radical, whose texts have distinct
// positions, so a start position alone tells which part was reached.
class MathHitTest : public MathLayoutTest {
 protected:
  // x [1] "1" over [2,4) "22" (after "x": the bar 4 above the baseline), y [4] with [5] "2" above
  // [6] "3", and a root of [8] "5" with the index [7] "4".
  void SetUp() override {
    MathLayoutTest::SetUp();
    Show("<DOC><P>x<FRAC><NUM>1</NUM><DEN>22</DEN></FRAC>y<SUP>2</SUP><SUB>3</SUB><ROOT><IDX>4</IDX>5</ROOT></P></DOC>");
    LaidOut();
    fraction_ = First<MathFractionItem>();
    script_ = First<MathScriptItem>();
    radical_ = First<MathRadicalItem>();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the three
    // pointers without checking them.
    ASSERT_TRUE(fraction_ && script_ && radical_);
  }
  // Takes x and y from the item's top left corner, not from its baseline. Answers the start of the
  // part's item that was hit, or -1 when the point belongs to the math item itself.
  int32_t StartAt(DisplayItem* item, int x, int y) {
    int ox = -1;
    int oy = -1;
    DisplayItem* found = item->ItemAt(x, y, &ox, &oy);
    return found == item ? -1 : found->StartPos();
  }

  // Borrowed from lines_, which owns the items; a further Show or LaidOut leaves all three
  // dangling.
  MathFractionItem* fraction_ = nullptr;
  MathScriptItem* script_ = nullptr;
  MathRadicalItem* radical_ = nullptr;
};

TEST_F(MathHitTest, ItemAtFindsTheTextOfEachPart) {
  struct Case {
    const char* what;
    DisplayItem* item;
    int x;
    int y;
    int32_t start;
  };
  // After "x" the fraction has ascent 20 and descent 12: the numerator fills rows 0 to 13, the bar
  // is at 16 and the denominator starts at 18, so y 20 falls in the latter. The script's base is 6
  // wide, so x 7 is already in the superior or inferior.
  const Case cases[] = {
      {"numerator", fraction_, 6, 2, 1},
      {"denominator", fraction_, 6, 20, 2},
      {"base", script_, 2, 12, 4},
      {"superior", script_, 7, 1, 5},
      {"inferior", script_, 7, script_->Ascent() + script_->Descent() - 1, 6},
      {"index", radical_, 1, 1, 7},
      {"content", radical_, 12, 18, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(StartAt(c.item, c.x, c.y), c.start) << c.what;
}

TEST_F(MathHitTest, TheBoundaryBetweenTwoItemsOfARowBelongsToTheRightOne) {
  // The numerator is two words, [0,3) "ab " 15 wide and [3,5) "cd", over a narrower denominator:
  // as in a table cell's line, x 15 is in "cd".
  Show("<DOC><P><FRAC><NUM>ab cd</NUM><DEN>x</DEN></FRAC></P></DOC>");
  LaidOut();
  // Looked up afresh, because Show deleted the line that fraction_ pointed into.
  auto* fraction = First<MathFractionItem>();
  ASSERT_NE(fraction, nullptr);
  EXPECT_EQ(StartAt(fraction, 0, 2), 0);
  EXPECT_EQ(StartAt(fraction, 14, 2), 0);
  EXPECT_EQ(StartAt(fraction, 15, 2), 3);
  EXPECT_EQ(StartAt(fraction, 24, 2), 3);
}

TEST_F(MathHitTest, LocateReachesEveryPartAtItsPaintedPlace) {
  struct Case {
    const char* what;
    DisplayItem* item;
    int32_t from;
    int32_t to;
    int x;
    int top;
  };
  // Each item at x 100 with its baseline at 200.
  const Case cases[] = {
      {"numerator", fraction_, 1, 2, 103, 180},     {"denominator", fraction_, 2, 4, 100, 198},
      {"base", script_, 4, 5, 100, 189},            {"superior", script_, 5, 6, 106, 182},
      {"inferior", script_, 6, 7, 106, 196},        {"index", radical_, 7, 8, 100, 178},
      {"content", radical_, 8, 9, 110, 189},
  };
  for (const Case& c : cases) {
    LocateRequest request;
    request.kind = LocateRequest::kTextInRange;
    request.from = c.from;
    request.to = c.to;
    LocateHit hit;
    // Keeps the hit for the checks below and answers 1 to accept it, which MatchesLocate is
    // expected to pass back.
    request.callback = [&](const LocateHit& h) {
      hit = h;
      return 1;
    };
    // Here y is the baseline, unlike in StartAt, while the hit reports the top of the text. The
    // numerator's baseline is 200 - 4 - 2 - 3 = 191, so its top is 191 - 11 = 180.
    ASSERT_EQ(c.item->MatchesLocate(request, 100, 200), 1) << c.what;
    EXPECT_EQ(hit.start, c.from) << c.what;
    EXPECT_EQ(hit.x, c.x) << c.what;
    EXPECT_EQ(hit.top, c.top) << c.what;
  }
}

TEST_F(MathLayoutTest, LocateFindsAboveAndBelowWithoutABase) {
  Show("<DOC><P><OVER>n</OVER><UNDER>u</UNDER></P></DOC>");
  LaidOut();
  auto* script = First<MathScriptItem>();
  ASSERT_NE(script, nullptr);
  ASSERT_EQ(script->Base(), nullptr);
  // With no base, "n" at 0 and "u" at 1 are the script's only text, so each must be reached
  // through its own part.
  for (int32_t at : {0, 1}) {
    LocateRequest request;
    request.kind = LocateRequest::kTextInRange;
    request.from = at;
    request.to = at + 1;
    request.callback = [](const LocateHit&) { return 1; };
    EXPECT_EQ(script->MatchesLocate(request, 0, 100), 1) << at;
  }
}

TEST_F(MathHitTest, SelectionOfTheDenominatorInvertsOnlyIt) {
  NodeList ranges;
  ranges.Append(new TextSpan(2, 4));
  // The band from 170, 40 high, stands for a line taller than the selected row. Inverting the
  // whole band would also cover the numerator.
  PaintSpan span;
  span.left = 100;
  span.top = 170;
  span.height = 40;
  span.baseline = 200;
  span.range = static_cast<RangeItem*>(ranges.First());
  device_.ClearLogs();
  {
    ScopedLayoutDocument reading(doc_);
    fraction_->PaintSelection(&span);
  }
  std::vector<std::string> inverted;
  for (const std::string& line : device_.Log())
    if (line.rfind("InvertRect", 0) == 0) inverted.push_back(line);
  // The denominator's row: 12 wide, from 2 under the bar (196) for its height of 14.
  EXPECT_EQ(inverted, std::vector<std::string>{"InvertRect 100 198 112 212"});
  // The fraction moves these fields for its parts and must put them back, since the caller goes on
  // using the same span. The range is not compared, because painting may move it on to a later
  // mark.
  EXPECT_EQ(span.left, 100);
  EXPECT_EQ(span.top, 170);
  EXPECT_EQ(span.height, 40);
  EXPECT_EQ(span.baseline, 200);
}

TEST_F(MathLayoutTest, LinesKeepScriptsWithWhatFollowsAndFractionsWhole) {
  Show("<DOC><P>aaaa bbbb x<SUP>2</SUP>yyyy <FRAC><NUM>1234567890</NUM><DEN>1</DEN></FRAC> c</P></DOC>");
  // At 400 everything fits; 60 is exactly the fraction's width, ten digits of 6; 30 is narrower
  // than the fraction, which must then stick out and not be split.
  for (int width : {400, 60, 30}) {
    LaidOut(width);
    for (auto* line = static_cast<LineBox*>(lines_.First()); line; line = line->Next()) {
      DisplayItem* last = line->LastItem();
      if (dynamic_cast<MathScriptItem*>(last)) {
        // No space separates the "2" from "yyyy", so a line may end in the script only if nothing
        // comes after it.
        EXPECT_EQ(line->Next(), nullptr) << "a line ends after the script at width " << width;
      }
      for (DisplayItem* item = line->FirstItem(); item; item = item->Next()) {
        if (dynamic_cast<MathFractionItem*>(item)) {
          EXPECT_EQ(item->Width(), 60) << width;
        }
      }
    }
    auto* script = First<MathScriptItem>();
    ASSERT_NE(script, nullptr);
    // The base was taken out of the list the items were emitted into, and is owned once.
    EXPECT_EQ(script->StartPos(), 10);
    // The script's range includes its base: ten characters come before "x" at 10, and "2" is at
    // 11.
    EXPECT_EQ(script->Length(), 2);
  }
}

TEST_F(MathLayoutTest, AFractionStartingALineHasNoLead) {
  Show("<DOC><P>xxxxxxxx <FRAC><NUM>1</NUM><DEN>2</DEN></FRAC></P></DOC>");
  LaidOut(400);
  ASSERT_NE(First<MathFractionItem>(), nullptr);
  EXPECT_EQ(First<MathFractionItem>()->Lead(), 8);
  // Eight letters and a space take 8 * 6 + 3 = 51, and the fraction's 6 more would pass 55, so it
  // moves to a line of its own. The lines are rebuilt, so the item has to be looked up again.
  LaidOut(55);
  ASSERT_NE(First<MathFractionItem>(), nullptr);
  EXPECT_EQ(First<MathFractionItem>()->Lead(), 0);
}

// A script box emitted again and again into one list would take the script item before it as its
// base each time; past the depth limit it stands without one, and the chain is freed once.
TEST_F(MathLayoutTest, ScriptsStopTakingScriptsAsBasesPastTheDepthLimit) {
  Show("<DOC><P>x<SUP>2</SUP></P></DOC>");
  auto* box = FirstBox<MathScriptBox>();
  ASSERT_NE(box, nullptr);
  ScopedLayoutDocument reading(doc_);
  NodeList items;
  // The first script finds an empty list and has no base; each later one takes in its predecessor
  // until the limit, and then a new chain starts. Three times the limit therefore leaves three
  // items in the list.
  for (int i = 0; i < 3 * kMaxMathItemDepth; ++i) box->EmitItems(items);
  int count = 0;
  for (auto* item = static_cast<DisplayItem*>(items.First()); item; item = item->Next()) {
    ++count;
    EXPECT_LE(MathItemDepth(item), kMaxMathItemDepth);
  }
  EXPECT_EQ(count, 3);
  // The drawing is not compared; what counts is that painting a chain of full depth comes back.
  Painted(*static_cast<DisplayItem*>(items.Last()), 0, 100);
  items.DeleteAll();
}

// Copies the display's text, box by box.
std::string CopiedDisplay(DocDisplay* display, SgmlDoc* doc) {
  ScopedLayoutDocument reading(doc);
  std::string text;
  int32_t end = static_cast<int32_t>(doc->TextLength());
  for (LayoutBox* box = display->FirstBox(); box; box = box->Next()) {
    if (test::BoxClass(box) == "BlockBreakBox") continue;
    int32_t length = box->TextLengthIn(0, end);
    // Boxes without document text, such as generated text, add nothing.
    if (length <= 0) continue;
    std::string part(static_cast<size_t>(length), '\0');
    box->CopyText(0, end, part.data());
    text += part;
  }
  return text;
}

TEST_F(MathLayoutTest, DeepNestingIsFormattedLaidOutAndPaintedWithoutOverflow) {
  constexpr int kDepth = 10000;
  struct Case {
    const char* what;
    std::string open;
    std::string close;
    std::string text;
  };
  // Each fraction sits in the numerator of the one around it, so all the "a" come first, and the
  // "b" follow as the fractions close from the inside out. The superiors nest likewise, one "x" a
  // level, with the innermost left empty.
  const Case cases[] = {
      {"fractions", "<FRAC><NUM>a", "</NUM><DEN>b</DEN></FRAC>", std::string(kDepth, 'a') + std::string(kDepth, 'b')},
      {"superiors", "x<SUP>", "</SUP>", std::string(kDepth, 'x')},
  };
  for (const Case& c : cases) {
    std::string document = "<DOC><P>";
    for (int i = 0; i < kDepth; ++i) document += c.open;
    for (int i = 0; i < kDepth; ++i) document += c.close;
    Show(document + "</P></DOC>");
    EXPECT_EQ(engine_.Messages().size(), 0u) << c.what;
    // Comparing the copied text shows that no level was dropped on the way to the boxes.
    EXPECT_EQ(CopiedDisplay(display_, doc_), c.text) << c.what;
    LaidOut(400);
    ScopedLayoutDocument reading(doc_);
    int top = 0;
    for (auto* line = static_cast<LineBox*>(lines_.First()); line; line = line->Next()) {
      line->Paint(0, top, 400);
      LocateRequest request;
      request.kind = LocateRequest::kTextInRange;
      // In the fractions this is the first "b", the denominator of the innermost fraction, so the
      // search has to go all the way down. The superiors' text ends at kDepth, so there the range
      // matches nothing.
      request.from = kDepth;
      request.to = kDepth + 1;
      request.callback = [](const LocateHit&) { return 0; };
      line->FindObject(request, 0, top, 400);
      int px = 0;
      int py = 0;
      // The results of painting, searching and hit testing are not checked here: the test is that
      // each returns at this depth without exhausting the stack.
      line->ItemAtX(5, 5, 400, &px, &py, true);
      top += line->Height();
    }
  }
}

}  // namespace
}  // namespace vm
