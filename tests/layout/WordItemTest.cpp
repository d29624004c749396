// Text runs split into words and anchor marks, and what words and marks do: measuring, hit
// tests, painting, selection, links, icons and their renderers.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/PagedText.h"
#include "layout/AnchorMarkItem.h"
#include "layout/BuiltinIconBox.h"
#include "layout/LocateRequest.h"
#include "context/EngineContext.h"
#include "layout/LayoutDocument.h"
#include "layout/LineBox.h"
#include "layout/LineBreaker.h"
#include "layout/MouseTrack.h"
#include "layout/PrintLayoutDepth.h"
#include "layout/TabBox.h"
#include "layout/TabItem.h"
#include "layout/TextRunBox.h"
#include "layout/WordItem.h"
#include "search/RangeList.h"
#include "layout/WebAnchor.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/LocationIndex.h"
#include "sgml/model/SgmlDoc.h"
#include "LayoutFixture.h"

namespace vm {
namespace {

using test::HeldFormat;

// An anchor with no web, links or note.
class PlainAnchor : public WebAnchor {
 public:
  WebFace* Web() override { return nullptr; }
};

// Words as "text"/width/break, marks as [start,length], in order.
std::string Describe(const NodeList& items) {
  std::string out;
  for (auto* node = items.First(); node; node = node->Next()) {
    auto* item = static_cast<DisplayItem*>(node);
    if (!out.empty()) out += " ";
    if (auto* mark = dynamic_cast<AnchorMarkItem*>(item)) {
      // A mark is written by its start alone, so two marks at one place read "[4] [4]" whatever
      // their lengths; a test that cares about their order compares the anchors as well.
      out += "[" + std::to_string(mark->StartPos()) + "]";
      continue;
    }
    // The buffer must be sized before the call, because CopyText fills it with the characters of
    // [StartPos, EndPos) through a bare pointer.
    std::string text(static_cast<size_t>(item->Length()), '\0');
    item->Box()->CopyText(item->StartPos(), item->EndPos(), text.data());
    out += "\"" + text + "\"/" + std::to_string(item->Width()) + "/" + std::to_string(item->CanBreakAfter());
  }
  return out;
}

// Paper wrapping on a line of 60 units, continuation lines indented 12.
LineBreakRules PaperRules() {
  // Letters such as a and x are 6 units wide here and blanks 3, so a first line holds ten letters
  // (60) and a continuation line eight (60 - 12 = 48).
  LineBreakRules wrap = WrapRules(12);
  wrap.width = 60;
  return wrap;
}

// Lines as "+indent:" for a continuation, items parted by "|" ("<tab>" for a tab), "/width".
std::string DescribeLines(const NodeList& lines) {
  std::string out;
  for (auto* line = static_cast<LineBox*>(lines.First()); line; line = line->Next()) {
    if (!out.empty()) out += " ";
    if (dynamic_cast<ContinuationLineBox*>(line)) out += "+" + std::to_string(line->LeftIndent()) + ":";
    for (DisplayItem* item = line->FirstItem(); item; item = item->Next()) {
      std::string text(static_cast<size_t>(item->Length()), '\0');
      item->Box()->CopyText(item->StartPos(), item->EndPos(), text.data());
      // A tab's source character would read like any preserved space, so its copied text is
      // replaced to keep tabs apart from blanks in the result.
      if (dynamic_cast<TabItem*>(item)) text = "<tab>";
      out += (item == line->FirstItem() ? "" : "|") + text;
    }
    // The width leaves out the indent: eight letters on a continuation line read
    // "+12:xxxxxxxx/48".
    out += "/" + std::to_string(line->Width());
  }
  return out;
}

// Fixture for the path from text to painted words. Doc makes the text a document, Run puts a box
// over a range of its characters, Emit turns that box into the items that Word picks from, and the
// tests either look at those items directly or break them into lines_. Positions count from 0 at
// the first character of the text given to Doc. Items refer to their boxes and boxes to their
// format, so these have to be released in that order.
class WordItemTest : public test::LayoutFixture {
 protected:
  void SetUp() override {
    test::LayoutFixture::SetUp();
    plain_.reset(new CharFormat(nullptr, nullptr));
  }
  void TearDown() override {
    // Items and lines go before the boxes they point into, and the boxes before the format they
    // were made with; the base class comes last.
    items_.DeleteAll();
    lines_.DeleteAll();
    boxes_.DeleteAll();
    layoutDoc_.reset();
    plain_.reset();
    test::LayoutFixture::TearDown();
  }
  // A document of the text as its root's content, made the layout document.
  SgmlDoc* Doc(const std::string& text) {
    // The wrapping element takes no positions, so the first character of the text is at 0.
    doc_ = world_->NewDoc("D", "<R>" + text + "</R>");
    // The old scope ends before the new one begins. Assigning straight away would construct the
    // new one first and destroy the old one after it.
    layoutDoc_.reset();
    layoutDoc_ = std::make_unique<ScopedLayoutDocument>(doc_);
    return doc_;
  }
  // The range is [start, end) in the document's text. Without a format the run takes plain_, and
  // boxes_ keeps the box until TearDown so that items and lines made from it stay valid.
  TextRunBox* Run(int32_t start, int32_t end, bool link = false, CharFormat* format = nullptr) {
    auto* run = new (arena_) TextRunBox(start, end, format ? format : plain_.get(), link);
    boxes_.Append(run);
    return run;
  }
  // The run's items, emitted with the anchor cursor set at the run's start.
  std::string Emit(TextRunBox* run) {
    items_.DeleteAll();
    // EmitItems takes its marks from the index's current entry onwards, so a cursor left behind by
    // an earlier run would decide which marks this one gets.
    doc_->Locations().FindFrom(run->Position());
    run->EmitItems(items_);
    return Describe(items_);
  }
  // The index counts marks as well as words. The answer is null when the index is past the end or
  // the item there is a mark, so tests that may meet this check it first.
  WordItem* Word(int index) {
    auto* node = items_.First();
    for (int i = 0; i < index && node; ++i) node = node->Next();
    return dynamic_cast<WordItem*>(node);
  }

  // Declared first and therefore destroyed last, after the lists whose boxes are placed in it.
  Arena arena_;
  NodeList boxes_;
  NodeList items_;
  NodeList lines_;
  HeldFormat plain_;
  SgmlDoc* doc_ = nullptr;
  std::unique_ptr<ScopedLayoutDocument> layoutDoc_;
};

// One run and the items expected from it, in the form Describe writes.
struct SplitRow {
  const char* name;
  std::string text;
  std::string words;
};

TEST_F(WordItemTest, RunsSplitIntoWords) {
  // A word holds at most 140 characters, so 300 letters come out as 140, 140 and 20, that is 840,
  // 840 and 120 units.
  const std::string a140(140, 'a');
  // The last number is 1 where a line may break after the word. It is 0 for a word that ends the
  // run without a blank, and 1 for a piece that ended because it was full. A blank that follows a
  // full word no longer fits into it and becomes a word of its own, 3 wide.
  const std::vector<SplitRow> rows = {
      {"two words", "one two", "\"one \"/21/1 \"two\"/25/0"},
      {"blanks stay with the first word", "a   b", "\"a   \"/15/1 \"b\"/6/0"},
      {"blanks alone", "   ", "\"   \"/9/1"},
      {"a preserved space joins", "a\x01" "b", "\"a b\"/15/0"},
      {"300 letters", std::string(300, 'a'),
       "\"" + a140 + "\"/840/1 \"" + a140 + "\"/840/1 \"" + std::string(20, 'a') + "\"/120/0"},
      {"a blank after a full buffer", a140 + " x", "\"" + a140 + "\"/840/1 \" \"/3/1 \"x\"/6/0"},
      {"empty run", "", ""},
  };
  for (const SplitRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The extra character lies outside the run, so the run ends before the text does and the row
    // with the empty run still has a document with content.
    Doc(row.text + "!");
    EXPECT_EQ(Emit(Run(0, static_cast<int32_t>(row.text.size()))), row.words);
  }
  // A preserved space is drawn as a blank.
  Doc("a\x01" "b");
  Emit(Run(0, 3));
  device_.ClearLogs();
  Word(0)->Paint(0, 11);
  EXPECT_EQ(device_.LogText(), "DrawText 0 11 \"a b\" #000000\n");
}

// Paper's wrapping of runs wider than the line, on lines 60 wide with continuation lines 12 in:
// lines as "text/width", items parted by "|", a continuation line led by "+indent:". A preserved
// space (a listing's blank) is a place to cut when it lies in the line's last quarter.
TEST_F(WordItemTest, PaperCutsRunsWiderThanTheLine) {
  const std::string x30(30, 'x');
  struct Row {
    const char* name;
    std::string text;
    int rebreak;  // a second break at this width, after the first at 60
    std::string lines;
  };
  // In the second row "ab " takes 15 of the 60 units, which leaves room for seven x (42) and gives
  // 57. In the third, nine letters and a blank take 57, and the 3 units left hold no letter. The
  // last quarter of a line of 60 begins at 45: a blank after eight x lies at 48 and ends the line
  // at 51, while one after six x lies at 36 and is passed over, so three more x fill the line to
  // 57.
  const std::vector<Row> rows = {
      {"a word wider than the line: cut at the width, then lines narrower by the indent", x30, 0,
       "xxxxxxxxxx/60 +12:xxxxxxxx/48 +12:xxxxxxxx/48 +12:xxxx/24"},
      {"a run that starts mid-line fills the line first", "ab " + std::string(20, 'x'), 0,
       "ab |xxxxxxx/57 +12:xxxxxxxx/48 +12:xxxxx/30"},
      {"no room for a character: the run goes on at once", "abaabaaba " + std::string(12, 'x'), 0,
       "abaabaaba /57 +12:xxxxxxxx/48 +12:xxxx/24"},
      {"a listing blank in the last quarter ends the line", "xxxxxxxx\x01xxxxxxxxx", 0,
       "xxxxxxxx /51 +12:xxxxxxxx/48 +12:x/6"},
      {"a listing blank before the last quarter is passed over", "xxxxxx\x01xxxxxxxxxxx", 0,
       "xxxxxx xxx/57 +12:xxxxxxxx/48"},
      {"the last quarter of what is left of the line", "ab xxxxxx\x01xxxxx", 0, "ab |xxxxxx /54 +12:xxxxx/30"},
      {"cut pieces are one word again before the next break", x30, 200, x30 + "/180"},
      {"blanks that end a listing line past the width stay on its line, no line of blanks follows",
       "xxxxxxxx" + std::string(8, '\x01'), 0, "xxxxxxxx        /72"},
      {"blanks that end a run begun mid-line stay with its last part", "ab xxxxxxx" + std::string(8, '\x01'), 0,
       "ab /15 xxxxxxx        /66"},
  };
  const LineBreakRules rules = PaperRules();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc(row.text);
    Emit(Run(0, static_cast<int32_t>(row.text.size())));
    // The scope lasts to the end of the iteration, so the second break is a print layout too.
    ScopedPrintLayout printing;
    BreakIntoLines(items_, lines_, rules);
    if (row.rebreak > 0) {
      // The items go back to items_ in line order before the emptied lines are deleted. The pieces
      // of 10, 8, 8 and 4 x then have to come out as one word of 30 (180 units) on the wider line.
      for (auto* line = static_cast<LineBox*>(lines_.First()); line; line = line->Next()) line->TakeItems(items_);
      lines_.DeleteAll();
      LineBreakRules wider = rules;
      wider.width = row.rebreak;
      BreakIntoLines(items_, lines_, wider);
    }
    EXPECT_EQ(DescribeLines(lines_), row.lines);
    // BreakIntoLines fills the same list for the next row, which must not find this row's lines in
    // it.
    lines_.DeleteAll();
  }
}

// The same paper wrapping over runs of several items, as a listing line with tabs and inline
// elements makes them: a tab never ends the run, and the cut goes after the last blank of the
// line's last quarter (from 45 on) whichever item holds it, a tab being all blank. The runs are
// parted by "|" in `parts`, "\t" standing for a tab of the source (stops of 33 units).
TEST_F(WordItemTest, PaperCutsAfterTheLastBlankOfTheLineWhicheverItemHoldsIt) {
  struct Row {
    const char* name;
    std::vector<std::string> parts;
    std::string lines;
  };
  // In the first row "abc" ends at 18, the tab reaches the stop at 33 and four y (24) bring the
  // line to 57. Where nine x end at 54, the tab reaches 66, past the edge, and the line ends
  // behind it. Trailing blanks do not count against the width: in the last row the line is 66
  // wide, but without the two blanks at its end it is exactly 60.
  const std::vector<Row> rows = {
      {"a tab does not end the run: the line goes on behind the arrow", {"abc", "\t", "yyyyyyyyy"},
       "abc|<tab>|yyyy/57 +12:yyyyy/30"},
      {"a blank that ends an earlier item", {"xxxxxxxx\x01", "yyyyyyyy"}, "xxxxxxxx /51 +12:yyyyyyyy/48"},
      {"a blank inside an earlier item", {"xxxxxxxx\x01" "a", "bbbb"}, "xxxxxxxx /51 +12:a|bbbb/30"},
      {"an earlier blank before the quarter is passed over", {"xxxxxx\x01" "ab", "cccc"},
       "xxxxxx ab|c/57 +12:ccc/18"},
      {"a blank that begins the item passing the edge", {"xxxxxxxx", "\x01yyyy"}, "xxxxxxxx| /51 +12:yyyy/24"},
      {"a tab passes the edge: the line ends after it", {"xxxxxxxxx", "\t", "yy"},
       "xxxxxxxxx|<tab>/66 +12:yy/12"},
      {"a run's tabs are measured where they stand before it is found too wide", {"ab ", "xxxxxx", "\t", "y"},
       "ab |xxxxxx|<tab>/66 +12:y/6"},
      {"blanks that end a piece of a continuation pass its edge", {std::string(18, 'x') + "\x01\x01\x01\x01"},
       "xxxxxxxxxx/60 +12:xxxxxxxx    /60"},
      {"every trailing blank of an item may pass the edge", {"xxxxxxxx\x01\x01", "y\x01\x01"},
       "xxxxxxxx  |y  /66"},
  };
  const LineBreakRules rules = PaperRules();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text;
    // A tab takes one character of the source, just as "\t" is one character of its part, so the
    // positions counted below agree with the text.
    for (const std::string& part : row.parts) text += part == "\t" ? "\x01" : part;
    Doc(text);
    items_.DeleteAll();
    // The cursor is set once for the whole row, because the parts are emitted in text order and go
    // on from one another.
    doc_->Locations().FindFrom(0);
    int32_t at = 0;
    for (const std::string& part : row.parts) {
      const auto length = static_cast<int32_t>(part.size());
      if (part == "\t") {
        // A tab box needs no end position; it stands for the single character at its start.
        auto* tab = new (arena_) TabBox(at, plain_.get());
        boxes_.Append(tab);
        tab->EmitItems(items_);
      } else {
        Run(at, at + length)->EmitItems(items_);
      }
      at += length;
    }
    ScopedPrintLayout printing;
    BreakIntoLines(items_, lines_, rules);
    EXPECT_EQ(DescribeLines(lines_), row.lines);
    lines_.DeleteAll();
  }
}

// A cut leaves no piece of blanks alone: what is left after the cut would be nothing but blanks.
TEST_F(WordItemTest, ACutLeavesNoPieceOfBlanksAlone) {
  Doc("xxxxxxxx" + std::string(8, '\x01'));
  Emit(Run(0, 16));
  ScopedPrintLayout printing;
  ASSERT_NE(Word(0), nullptr);
  // Eight preserved spaces of 3 units each.
  EXPECT_EQ(Word(0)->TrailingBlankWidth(), 24);
  // The eight x end exactly at 48, so a cut there would leave eight blanks over. All three calls
  // answer null, and the word keeps its full 48 + 24 = 72 units.
  EXPECT_EQ(Word(0)->SplitAtWidth(48, false, INT_MAX), nullptr);
  EXPECT_EQ(Word(0)->SplitAtWidth(48, true, 0), nullptr);
  EXPECT_EQ(Word(0)->SplitAtBlank(60, 0), nullptr);
  EXPECT_EQ(Word(0)->Width(), 72);
}

struct AnchorRow {
  const char* name;
  std::vector<std::pair<int32_t, int32_t>> anchors;  // start, length
  int32_t runStart;
  int printDepth;
  std::string items;
  int32_t cursorAfter;  // start of the current entry afterwards; -1 none
};

TEST_F(WordItemTest, AnchorsSplitRunsWithMarks) {
  // The run "abcd" is [2, 6) of "xxabcd efg".
  const std::vector<AnchorRow> rows = {
      {"at the run's start", {{2, 1}}, 2, 0, "[2] \"abcd\"/24/0", -1},
      {"inside a word", {{4, 1}}, 2, 0, "\"ab\"/12/0 [4] \"cd\"/12/0", -1},
      {"two at one place", {{4, 0}, {4, 3}}, 2, 0, "\"ab\"/12/0 [4] [4] \"cd\"/12/0", -1},
      {"at the run's end", {{6, 1}}, 2, 0, "\"abcd\"/24/0", 6},
      {"before the run", {{0, 1}, {3, 1}}, 2, 0, "\"a\"/6/0 [3] \"bcd\"/18/0", -1},
      {"while printing", {{4, 1}}, 2, 1, "\"abcd\"/24/0", 4},
  };
  for (const AnchorRow& row : rows) {
    SCOPED_TRACE(row.name);
    Doc("xxabcd efg");
    std::vector<std::unique_ptr<PlainAnchor>> anchors;
    for (auto [start, length] : row.anchors) {
      anchors.push_back(std::make_unique<PlainAnchor>());
      // The index is handed a bare pointer and the vector keeps ownership, so the anchors have to
      // be taken out of the index before the vector goes.
      doc_->Locations().Insert(anchors.back().get(), start, length);
    }
    TextRunBox* run = Run(2, 6);
    items_.DeleteAll();
    // The cursor starts at the row's first anchor and not at the run, so that one row begins with
    // an entry that lies before the run.
    doc_->Locations().FindFrom(row.anchors[0].first);
    {
      // The print scope covers the emission alone and has ended when the results are compared.
      std::optional<ScopedPrintLayout> printing;
      if (row.printDepth) printing.emplace();
      run->EmitItems(items_);
    }
    EXPECT_EQ(Describe(items_), row.items);
    const LocationEntry* current = doc_->Locations().Current();
    EXPECT_EQ(current ? current->start : -1, row.cursorAfter);
    // Describe shows the same text for either order of the two marks, so the anchors themselves
    // are compared. The short range was inserted first, so insertion order would put it in front.
    if (row.name == std::string("two at one place")) {
      // The longer range comes first.
      auto* first = static_cast<AnchorMarkItem*>(Word(0)->Next());
      EXPECT_EQ(first->Anchor(), anchors[1].get());
    }
    // The marks refer to the anchors and are deleted before these leave the index.
    items_.DeleteAll();
    for (auto& anchor : anchors) doc_->Locations().Remove(anchor.get());
  }
}

TEST_F(WordItemTest, WordsRunOnAcrossPages) {
  std::string text(4094, 'x');
  text += " abcde fgh";
  Doc(text);
  // With the cache emptied, the run's text has to be fetched again while the words are being
  // split.
  doc_->Text()->Cache().Flush();
  // Position 4094 holds the blank, which becomes a word of its own at the head of the run. "abcde
  // " follows from 4095 up to 4101 and must come out whole.
  EXPECT_EQ(Emit(Run(4094, 4104)), "\" \"/3/1 \"abcde \"/33/1 \"fgh\"/18/0");
  EXPECT_EQ(Word(1)->StartPos(), 4095);
  EXPECT_EQ(Word(1)->Length(), 6);
}

// Random runs of letters, blanks and preserved spaces with random anchors keep the word rules.
TEST_F(WordItemTest, SplittingProperty) {
  // A fixed seed gives the same texts, runs and anchors each time, so a failing round can be
  // repeated by its number.
  std::mt19937 random(21);
  const char alphabet[] = {'a', 'b', 'm', ' ', ' ', '\x01'};
  std::string text;
  for (int i = 0; i < 300000; ++i) text += alphabet[random() % sizeof(alphabet)];
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(random() % text.size())] = 'a';
  Doc(text);
  LocationIndex& index = doc_->Locations();
  std::vector<std::unique_ptr<PlainAnchor>> anchors;
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    // Starts stay at least 1000 characters from the end of the text, so a run of up to 399
    // characters, and anchors just behind it, still lie inside.
    int32_t start = static_cast<int32_t>(random() % (text.size() - 1000));
    int32_t end = start + static_cast<int32_t>(random() % 400);
    // Now and then a run of one letter longer than two words.
    if (round % 100 == 0) {
      // Such a run has up to 399 letters, more than the 280 that two full words hold. The letters
      // are written into `text` too, because the checks below compare against it.
      for (int32_t i = start; i < end; ++i) text[static_cast<size_t>(i)] = 'x';
      Doc(text);
    }
    // Fetched anew each round, since Doc may just have made another document with an index of its
    // own.
    LocationIndex& anchorsOf = doc_->Locations();
    std::vector<int32_t> anchorStarts;
    int anchorCount = static_cast<int>(random() % 4);
    for (int i = 0; i < anchorCount; ++i) {
      anchors.push_back(std::make_unique<PlainAnchor>());
      // Anchors fall from two characters before the run to one past its end position, so both
      // edges and places outside the run are covered.
      int32_t at = start - 2 + static_cast<int32_t>(random() % (end - start + 4));
      anchorsOf.Insert(anchors.back().get(), at, static_cast<int32_t>(random() % 3));
      // The run owes marks for anchors in [start, end) only; one exactly at the end belongs to
      // what follows.
      if (at >= start && at < end) anchorStarts.push_back(at);
    }
    // The anchors were inserted in random order while marks come in text order. The binary search
    // below needs the sorting as well.
    std::sort(anchorStarts.begin(), anchorStarts.end());
    Emit(Run(start, end));
    std::string joined;
    std::vector<int32_t> markStarts;
    int32_t expectedStart = start;
    for (auto* node = items_.First(); node; node = node->Next()) {
      auto* item = static_cast<DisplayItem*>(node);
      if (dynamic_cast<AnchorMarkItem*>(item)) {
        markStarts.push_back(item->StartPos());
        continue;
      }
      // Every word begins where the one before it ended, so nothing is lost or repeated, not even
      // around a mark.
      ASSERT_EQ(item->StartPos(), expectedStart);
      ASSERT_GE(item->Length(), 1);
      ASSERT_LE(item->Length(), 140);
      expectedStart = item->EndPos();
      std::string word = text.substr(static_cast<size_t>(item->StartPos()), static_cast<size_t>(item->Length()));
      joined += word;
      bool endsAtAnchor = std::binary_search(anchorStarts.begin(), anchorStarts.end(), item->EndPos());
      bool segmentEnd = endsAtAnchor || item->EndPos() == end;
      // A break is forbidden after a word exactly when the run or an anchor ends it and its last
      // character is not a plain blank. A preserved space does not count as one, and a word that
      // ended because it was full can be broken after.
      ASSERT_EQ(item->CanBreakAfter() == 0, segmentEnd && word.back() != ' ') << '"' << word << '"';
    }
    EXPECT_EQ(joined, text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    EXPECT_EQ(markStarts, anchorStarts);
    items_.DeleteAll();
    // The index still points at the anchors, so they are removed from it before the vector
    // destroys them.
    for (auto& anchor : anchors) anchorsOf.Remove(anchor.get());
    anchors.clear();
  }
  (void)index;
}

TEST_F(WordItemTest, WideWordsKeep32BitWidths) {
  Format style;
  style.SetFontSize(192);
  HeldFormat large = MakeFormat(style);
  Doc(std::string(140, 'm'));
  Emit(Run(0, 140, false, large.get()));
  ASSERT_NE(Word(0), nullptr);
  // Each m is 256 wide at this size, and 140 of them make 35840, more than the 32767 a signed
  // 16-bit width can hold.
  EXPECT_EQ(Word(0)->Width(), 35840);
}

TEST_F(WordItemTest, PositionAtFindsTheCharacterUnderX) {
  Doc("one two");
  Emit(Run(0, 7));
  // The letters of "one " begin at 0, 6 and 12, and the blank covers 18 to 21. An x left of the
  // word gives its first position, and an x at or beyond 21 gives the position after its last
  // character. The word starts at 0, so places in the word and in the text are the same here.
  const std::vector<std::pair<int, int>> rows = {{-1, 0}, {0, 0}, {5, 0}, {6, 1}, {17, 2}, {20, 3}, {21, 4}, {100, 4}};
  for (auto [x, position] : rows) {
    SCOPED_TRACE(x);
    EXPECT_EQ(Word(0)->PositionAt(x, 3), position);
  }
}

TEST_F(WordItemTest, PaintingWordsAndLinkUnderlines) {
  Format hidden;
  hidden.SetLinkSource(2);
  HeldFormat hiding = MakeFormat(hidden);
  struct Row {
    const char* name;
    bool link;
    CharFormat* format;
    std::string log;
  };
  // The underline belongs to each word and is drawn before its text, one unit below the baseline
  // at 11. It spans the word's full width with the trailing blank, so 0 to 21 and 21 to 46 join
  // without a gap.
  const std::vector<Row> rows = {
      {"plain", false, nullptr, "DrawText 0 11 \"one \" #000000\nDrawText 21 11 \"two\" #000000\n"},
      {"link", true, nullptr, "DrawLine 0 12 21 12\nDrawText 0 11 \"one \" #000000\nDrawLine 21 12 46 12\nDrawText 21 11 \"two\" #000000\n"},
      {"link sources hidden", true, hiding.get(), "DrawText 0 11 \"one \" #000000\nDrawText 21 11 \"two\" #000000\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc("one two");
    Emit(Run(0, 7, row.link, row.format));
    lines_.DeleteAll();
    // PopFirst takes the word out of items_ before the line gets it, so a later items_.DeleteAll
    // cannot delete it a second time.
    auto* line = new LineBox(static_cast<DisplayItem*>(items_.PopFirst()), 600);
    line->AddItem(static_cast<DisplayItem*>(items_.PopFirst()));
    lines_.Append(line);
    device_.ClearLogs();
    line->Paint(0, 0, 600);
    EXPECT_EQ(device_.LogText(), row.log);
  }
}

TEST_F(WordItemTest, SelectionInvertsThePartsOfWordsInRanges) {
  Doc("one two");
  Emit(Run(0, 7));
  auto* line = new LineBox(static_cast<DisplayItem*>(items_.PopFirst()), 600);
  line->AddItem(static_cast<DisplayItem*>(items_.PopFirst()));
  lines_.Append(line);
  RangeList ranges;
  // Of [2, 5) the first word gets "e ", from 12 to 21, and the second word its first letter, from
  // 21 to 27. Of [6, 20) the line holds only position 6, the last letter, from 40 to 46.
  RangeListAdd(ranges, 2, 5);
  RangeListAdd(ranges, 6, 20);
  device_.ClearLogs();
  // The range that reaches beyond the line's last character is handed back whole, so painting can
  // go on with it on a following line.
  RangeItem* left = line->PaintRanges(0, 0, 600, ranges.FirstItem());
  EXPECT_EQ(device_.LogText(), "InvertRect 12 0 21 14\nInvertRect 21 0 27 14\nInvertRect 40 0 46 14\n");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->Start(), 6);
  EXPECT_EQ(left->End(), 20);
}

// Adds a document with a link element, and a view on it that is current for the length of the
// test. Feedback, repaints and renderers go to that view and are read back from the world's log.
class WordLinkTest : public WordItemTest {
 protected:
  void SetUp() override {
    WordItemTest::SetUp();
    // The link element L covers [10, 30); the run is [12, 20).
    doc_ = world_->NewDoc("D", "<R>0123456789<L>abcdefghabcdefghabcd</L>xyz</R>");
    layoutDoc_ = std::make_unique<ScopedLayoutDocument>(doc_);
    link_ = doc_->Root()->FirstChild();
    world_->Name(link_, "L");
    display_ = world_->NewDisplay("display", doc_, doc_->Root());
    view_ = world_->NewView("view", display_);
    onView_.emplace(view_, &device_);
  }
  void TearDown() override {
    // The items are deleted while the view is still current, because a mark that has a renderer
    // parks it with the current view and releases it when there is none.
    items_.DeleteAll();
    onView_.reset();
    WordItemTest::TearDown();
  }

  ElemNode* link_ = nullptr;
  test::FakeDisplay* display_ = nullptr;
  test::FakeView* view_ = nullptr;
  std::optional<ScopedCurrentView> onView_;
};

TEST_F(WordLinkTest, LinkWordsTrackThePressAndFollowTheLink) {
  Emit(Run(12, 20, true));
  WordItem* word = Word(0);
  MouseTrack track;
  // The run's link argument alone makes the word take the press: the element gets its link flag
  // only further down. The track receives the word's rectangle, eight letters or 48 units wide.
  EXPECT_EQ(word->MouseDown(2, 2, track), 1);
  EXPECT_EQ(std::vector<int>({track.left, track.top, track.right, track.bottom}), std::vector<int>({0, 0, 48, 14}));

  link_->SetFlags(link_->Flags() | kNodeLink);
  world_->log.clear();
  // (3, 3) lies inside the pressed rectangle. The repaint covers the whole link element, [10, 30),
  // and not just the word's [12, 20).
  track.curX = 3;
  track.curY = 3;
  word->RedrawDragFeedback(track);
  EXPECT_EQ(world_->LogText(), "repaint view 10 30");
  world_->log.clear();
  // One unit left of the rectangle the pointer is off the word, and nothing is repainted.
  track.curX = -1;
  word->ShowDragFeedback(track);
  EXPECT_EQ(world_->LogText(), "");

  world_->log.clear();
  word->Activate(view_, track);
  EXPECT_EQ(world_->LogText(), "link-ends view D L 1");

  // No element above the word marks a link: nothing is repainted.
  link_->SetFlags(link_->Flags() & ~kNodeLink);
  world_->log.clear();
  track.curX = 3;
  word->HideDragFeedback(track);
  EXPECT_EQ(world_->LogText(), "");

  // A run made without the link argument leaves the press alone and answers 0.
  Emit(Run(0, 10));
  EXPECT_EQ(Word(0)->MouseDown(2, 2, track), 0);
}

class AnchorMarkTest : public WordLinkTest {
 protected:
  // Every call makes a new web and points web_ at it, so a test that sets icons does so after this
  // call and before it makes the mark.
  test::FakeAnchor* Anchor(int32_t links, bool bookmark, int32_t note) {
    web_ = world_->NewWeb("web");
    test::FakeAnchor* anchor = world_->NewAnchor("A", web_);
    anchor->linkCount = links;
    anchor->bookmark = bookmark;
    anchor->noteLength = note;
    return anchor;
  }
  // Builds the mark directly from a location entry instead of emitting it from the run, so the
  // entry need not be in the document's index.
  AnchorMarkItem* Mark(test::FakeAnchor* anchor, int32_t start = 4, int32_t length = 3) {
    items_.DeleteAll();
    TextRunBox* run = Run(0, 8);
    auto* mark = new AnchorMarkItem(run, LocationEntry{anchor, start, length});
    items_.Append(mark);
    return mark;
  }

  test::FakeWeb* web_ = nullptr;
};

TEST_F(AnchorMarkTest, BuiltInIconsWithoutARenderer) {
  EngineContext& context = *engine_.Context();
  // The web has no icons of its own here, so there is no renderer and the number of links picks
  // the built-in icon: the link icon for one link, the note icon for none.
  for (auto [links, icon] : std::vector<std::pair<int, int>>{{1, kIconLink}, {0, kIconNote}}) {
    SCOPED_TRACE(links);
    AnchorMarkItem* mark = Mark(Anchor(links, false, 0));
    EXPECT_EQ(mark->Renderer(), nullptr);
    EXPECT_EQ(mark->Icon(), icon);
    int height = context.BuiltinIconHeight(icon);
    int descent = context.BuiltinIconDescent(icon);
    // Without this, metrics that are all zero would satisfy the comparisons below.
    ASSERT_GT(height, 0);
    EXPECT_EQ(mark->Ascent(), height - descent);
    EXPECT_EQ(mark->Descent(), descent);
    EXPECT_EQ(mark->Width(), context.BuiltinIconWidth(icon));
    device_.ClearLogs();
    mark->Paint(5, 30);
    // The y given to Paint is the baseline, so the icon's top is the ascent above it.
    EXPECT_EQ(device_.LogText(), "DrawIcon " + std::to_string(icon) + " 5 " + std::to_string(30 - mark->Ascent()) + " masked\n");
  }
}

TEST_F(AnchorMarkTest, TheWebsIconThroughARenderer) {
  test::FakeGraphic* graphic = world_->NewGraphic(world_->NewId("icon"), 16, 20);
  world_->Name(graphic, "G");
  // A height of 20 with a descent of 4 leaves an ascent of 16, so painting on the baseline at 30
  // puts the top at 30 - 16 = 14.
  graphic->placement.height = 20;
  graphic->placement.descent = 4;
  graphic->placement.width = 16;
  test::FakeAnchor* anchor = Anchor(0, false, 5);
  // The icon has to be in place before the mark is made, because the renderer is requested while
  // the mark is being built.
  web_->icons[test::FakeWeb::kNoteIcon] = graphic;
  world_->log.clear();
  AnchorMarkItem* mark = Mark(anchor);
  EXPECT_EQ(world_->LogText(), "renderer view G");
  EXPECT_EQ(mark->Ascent(), 16);
  EXPECT_EQ(mark->Descent(), 4);
  EXPECT_EQ(mark->Width(), 16);
  world_->log.clear();
  mark->Paint(7, 30);
  EXPECT_EQ(world_->LogText(), "draw G 7 14 0");

  // Deleting it parks the renderer with the current view.
  world_->log.clear();
  items_.DeleteAll();
  EXPECT_EQ(world_->LogText(), "park view G");
  // With no view current, it is released.
  Mark(anchor);
  {
    // This scope hides the fixture's view, so the deletion has to happen inside the block to find
    // no current view.
    ScopedCurrentView noView(nullptr, &device_);
    world_->log.clear();
    items_.DeleteAll();
  }
  EXPECT_EQ(world_->LogText(), "release G");
}

TEST_F(AnchorMarkTest, TheIconFollowsTheAnchorsKind) {
  test::FakeGraphic* note = world_->NewGraphic(world_->NewId("note"), 1, 1);
  test::FakeGraphic* bookmark = world_->NewGraphic(world_->NewId("bookmark"), 1, 1);
  test::FakeGraphic* link = world_->NewGraphic(world_->NewId("link"), 1, 1);
  world_->Name(note, "note");
  world_->Name(bookmark, "bookmark");
  world_->Name(link, "link");
  struct Row {
    int32_t links;
    bool bookmark;
    bool webHasBookmarkIcon;
    int32_t note;
    std::string renderer;
    int cursor;
  };
  // Links win over a bookmark, and a bookmark over a note. Where the web has no bookmark icon, the
  // note icon takes its place. The cursor is 3 for the anchor with two links and 2 in the other
  // rows.
  const std::vector<Row> rows = {
      {0, false, true, 5, "renderer view note", 2},
      {0, true, true, 0, "renderer view bookmark", 2},
      {0, true, false, 0, "renderer view note", 2},
      {2, true, true, 0, "renderer view link", 3},
      {1, false, true, 4, "renderer view link", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.renderer);
    test::FakeAnchor* anchor = Anchor(row.links, row.bookmark, row.note);
    web_->icons[0] = note;
    web_->icons[1] = row.webHasBookmarkIcon ? bookmark : nullptr;
    web_->icons[2] = link;
    world_->log.clear();
    AnchorMarkItem* mark = Mark(anchor);
    // Only the first entry matters, the renderer request; at() throws on an empty log, so a mark
    // that requests nothing fails the test.
    EXPECT_EQ(world_->log.at(0), row.renderer);
    EXPECT_EQ(mark->CursorShape(), row.cursor);
    items_.DeleteAll();
  }
}

TEST_F(AnchorMarkTest, FeedbackActivationAndLocating) {
  test::FakeAnchor* anchor = Anchor(0, false, 3);
  AnchorMarkItem* mark = Mark(anchor, 4, 3);
  int ascent = mark->Ascent();
  MouseTrack track;
  EXPECT_EQ(mark->MouseDown(1, 1, track), 1);
  EXPECT_EQ(track.right, mark->Width());
  EXPECT_EQ(track.bottom, ascent + mark->Descent());
  // The place where the mark was painted: its left edge at 10 and its baseline at 40, from which
  // the rectangles below are worked out.
  track.x = 10;
  track.y = 40;
  const std::string background = "background view 10 " + std::to_string(40 - ascent) + " " +
                                 std::to_string(10 + mark->Width()) + " " + std::to_string(40 + mark->Descent());
  // In the expected drawing calls the first 10 is the icon's number; this string adds the left
  // edge, also 10, and the top.
  const std::string at = " 10 " + std::to_string(40 - ascent);
  world_->log.clear();
  device_.ClearLogs();
  // Showing and hiding both restore the background under the icon and repaint the anchor's range,
  // [4, 7). They differ in how the icon is drawn afterwards, unmasked while pressed and masked
  // again once released.
  mark->ShowDragFeedback(track);
  EXPECT_EQ(world_->LogText(), background + "; repaint view 4 7");
  EXPECT_EQ(device_.LogText(), "DrawIcon 10" + at + " unmasked\n");
  world_->log.clear();
  device_.ClearLogs();
  mark->HideDragFeedback(track);
  EXPECT_EQ(world_->LogText(), background + "; repaint view 4 7");
  EXPECT_EQ(device_.LogText(), "DrawIcon 10" + at + " masked\n");
  world_->log.clear();
  // The pointer is left of the icon now, so redrawing the feedback does nothing.
  track.curX = -5;
  mark->RedrawDragFeedback(track);
  EXPECT_EQ(world_->LogText(), "");
  EXPECT_EQ(mark->DragFeedbackValid(track), 1);
  EXPECT_EQ(mark->DragEnded(track), 1);

  world_->log.clear();
  mark->Activate(view_, track);
  EXPECT_EQ(world_->LogText(), "follow A view");
  // The point lies far off the icon: the mark answers its anchor without looking at the position.
  EXPECT_EQ(mark->HotspotAt(-100, 500), anchor);
  EXPECT_EQ(mark->StartPos(), 4);
  // The anchor covers three characters, but the mark itself takes up no text, so the words around
  // it stay contiguous.
  EXPECT_EQ(mark->Length(), 0);

  LocateRequest request;
  request.kind = LocateRequest::kAnchor;
  request.object = anchor;
  // The callback's answer becomes the result, and 9 shows that the hit began at 4. It never
  // answers 0, so the 0 for the other anchor below means that no answer of its was used.
  request.callback = [](const LocateHit& hit) { return hit.start == 4 ? 9 : 1; };
  EXPECT_EQ(mark->MatchesLocate(request, 0, 20), 9);
  test::FakeAnchor* other = world_->NewAnchor("B", web_);
  request.object = other;
  EXPECT_EQ(mark->MatchesLocate(request, 0, 20), 0);
}

TEST_F(WordItemTest, ARaisedWordIsDrawnHigher) {
  Format raised;
  raised.SetFontOffset(9);
  HeldFormat up = MakeFormat(raised);
  Doc("a b c");
  NodeList items;
  Run(0, 2)->EmitItems(items);
  Run(2, 4, false, up.get())->EmitItems(items);
  Run(4, 5)->EmitItems(items);
  LineBreakRules rules;
  rules.width = 600;
  BreakIntoLines(items, lines_, rules);
  auto* line = static_cast<LineBox*>(lines_.First());
  // The raised word lifts the line's ascent from 11 to 13. The plain words are drawn on the
  // baseline at 13, the raised one 2 units higher at 11.
  EXPECT_EQ(line->Ascent(), 13);
  device_.ClearLogs();
  line->Paint(0, 0, 600);
  EXPECT_EQ(device_.LogText(), "DrawText 0 13 \"a \" #000000\nDrawText 9 11 \"b \" #000000\nDrawText 18 13 \"c\" #000000\n");
}

// Each layout keeps its own tab widths: painting one layout again after another display width
// was laid out places the text after the tab where that layout measured it.
TEST_F(WordItemTest, TabsKeepTheirWidthPerLayout) {
  Doc("abcdefgh x");
  // The tab box stands at 9, the same position as the x, because the text has no character for it.
  auto lay = [&](int width, NodeList& lines) {
    NodeList boxes;
    boxes.Append(new (arena_) TextRunBox(0, 9, plain_.get(), false));
    boxes.Append(new (arena_) TabBox(9, plain_.get()));
    boxes.Append(new (arena_) TextRunBox(9, 10, plain_.get(), false));
    BuildBlockLines(static_cast<LayoutBox*>(boxes.First()), width, nullptr, lines);
    // The boxes must outlive the lines: hand them to the test's list.
    while (ListNode* box = boxes.PopFirst()) boxes_.Append(box);
  };
  NodeList wide;
  NodeList narrow;
  lay(600, wide);
  // The narrow layout is made after the wide one and before the wide one is painted; this order is
  // what the test is about.
  lay(55, narrow);
  auto* first = static_cast<LineBox*>(wide.First());
  // "abcdefgh " is 51 wide; the tab reaches 66 (the stop at 33 units), then "x". On the narrow
  // line the tab goes on to the next line with "x" and reaches the first stop there.
  ASSERT_EQ(first->Next(), nullptr);
  auto* narrowFirst = static_cast<LineBox*>(narrow.First());
  ASSERT_NE(narrowFirst->Next(), nullptr);
  // The tab is 33 wide here but 66 - 51 = 15 on the wide line. If the two layouts shared one
  // width, the wide line would draw its x at 51 + 33 = 84 instead of 66.
  EXPECT_EQ(narrowFirst->Next()->FirstItem()->Width(), 33);
  device_.ClearLogs();
  first->Paint(0, 0, 600);
  EXPECT_EQ(device_.LogText(), "DrawText 0 11 \"abcdefgh \" #000000\nDrawText 66 11 \"x\" #000000\n");
  // These lists are local to the test, and their lines are deleted before TearDown deletes the
  // boxes they point into.
  narrow.DeleteAll();
  wide.DeleteAll();
}

}  // namespace
}  // namespace vm
