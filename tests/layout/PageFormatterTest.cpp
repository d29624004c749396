// The page formatter: header and footer regions, running-header fields, print ranges, page-break
// markers, page records and notes, checked as box dumps of the print job and its regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/CharFormat.h"
#include "layout/CurrentView.h"
#include "layout/PrintBoxes.h"
#include "layout/PrintJob.h"
#include "layout/RecordingDevice.h"
#include "layout/TagSet.h"
#include "style/Navigator.h"
#include "support/FixedFontGuard.h"
#include "FormatterFixture.h"

namespace vm {
namespace {

// The recording device is current for the whole of a test. Jobs go into held_, so the pointers the
// tests work with stay good until TearDown.
class PageFormatterTest : public test::FormatterFixture {
 protected:
  void SetUp() override {
    test::FormatterFixture::SetUp();
    current_.emplace(nullptr, &device_);
  }
  void TearDown() override {
    // The reverse of SetUp: the jobs go while their device is still current, then the device is
    // popped, and the base fixture clears up last.
    held_.clear();
    current_.reset();
    test::FormatterFixture::TearDown();
  }

  // A formatted job over the document, printing the elements given (none: the whole document).
  PrintJob* Job(std::initializer_list<ElemNode*> ranges = {}) {
    // No elements means an empty set, not a null one. Either prints the whole document; the
    // navigator tests below pass null.
    auto set = std::make_unique<TagSet>();
    for (ElemNode* element : ranges) set->Append(element, nullptr, 0);
    auto* job = new PrintJob(doc_, sheet_.Get(), 0, {}, std::move(set), PrintPageOptions{});
    // Held before it is formatted, so the job has its place in held_ whatever Reformat does.
    held_.emplace_back(job);
    job->Reformat();
    return job;
  }
  std::string DumpList(NodeList& list) {
    // The boxes name places in the text, so the document must be open for reading while they are
    // described.
    ScopedLayoutDocument reading(doc_);
    std::string text;
    // One line for each box, each ending in a line break; an empty region gives an empty string.
    for (ListNode* node = list.First(); node; node = node->Next())
      text += test::DescribeBox(static_cast<LayoutBox*>(node), static_cast<int32_t>(doc_->TextLength())) + "\n";
    return text;
  }

  test::FixedFontGuard fonts_;
  RecordingDevice device_{96, 96, 600, 400};
  // Declared after device_, whose address it holds. It is optional so that SetUp and TearDown
  // choose the moments of the push and the pop.
  std::optional<ScopedCurrentView> current_;
};

TEST_F(PageFormatterTest, FirstElementOfEachKindFeedsItsRegionWhereverItStands) {
  // Box positions count characters of text, and tags count nothing: "Head one" is 0 to 7, "Body"
  // starts at 8, "Head two" at 12, "Foot" at 20, "First" at 24, and the text ends at 29.
  Build("<DOC><HD>Head one</HD><P>Body</P><HD>Head two</HD><FT>Foot</FT><H1>First</H1></DOC>");
  AddBlock("P");
  AddBlock("HD")->SetPrintType(kPrnTypeHead);
  AddBlock("FT")->SetPrintType(kPrnTypeFoot);
  AddBlock("H1")->SetPrintType(kPrnTypeHeadFirst);
  // The range names P alone, yet the regions below are filled from elements before and after it.
  PrintJob* job = Job({Find("P")});
  EXPECT_EQ(DumpList(job->Region(PrintRegion::kHead)), "BlockBreakBox@0 0\nTextRunBox@0 'Head one'\n");
  EXPECT_EQ(DumpList(job->Region(PrintRegion::kFoot)), "BlockBreakBox@20 0\nTextRunBox@20 'Foot'\n");
  EXPECT_EQ(DumpList(job->Region(PrintRegion::kHeadFirst)), "BlockBreakBox@24 0\nTextRunBox@24 'First'\n");
  // No element has the first-page foot type, so that region has no boxes and does not count as
  // filled.
  EXPECT_TRUE(job->Region(PrintRegion::kFootFirst).IsEmpty());
  EXPECT_FALSE(job->RegionFilled(PrintRegion::kFootFirst));
  // Only the range prints; the second HD went nowhere.
  EXPECT_EQ(Dump(job),
            "HeaderTextBox@0\nHeaderTextBox@0\nBlockBreakBox@8 0\nTextRunBox@8 'Body'\nBlockBreakBox@29 0\n");
}

TEST_F(PageFormatterTest, RangesPrintOnlyTheirElementsAndSkipRangesNestedInAnEarlierOne) {
  Build("<DOC><P>one</P><S><P>two</P></S><P>three</P><P>four</P></DOC>");
  AddBlock("P");
  AddBlock("S");
  // Find counts from 0 in document order, so P number 1 is the one inside S. It lies within an
  // earlier range and must not print twice; "three" is in no range.
  PrintJob* job = Job({Find("S"), Find("P", 1), Find("P", 3)});
  EXPECT_EQ(Only(job, "TextRunBox"), "TextRunBox@3 'two' | TextRunBox@11 'four'");
}

// A running line longer than its room ends after its last whole word with "...".
TEST(ShortenedTextTest, ARunningLineEndsAfterAWholeWord) {
  // The dots count towards the limit. With 19, "Front brake caliper" fits exactly; the longer text
  // has 16 characters of room, "Front brake cali", and goes back to the last blank. The comma case
  // also drops the comma before the dots. A blank in the first half of the room is not used: with
  // 20 the room is 17, the blank stands at index 7, and the word itself is cut. Limits below 4
  // leave room for dots alone, as many as fit.
  struct Case {
    const char* text;
    size_t limit;
    const char* shortened;
  } cases[] = {
      {"Front brake caliper", 19, "Front brake caliper"},
      {"Front brake caliper service", 19, "Front brake..."},
      {"Front brake, caliper service", 17, "Front brake..."},
      {"Removal of the caliperguidepinsandboots", 24, "Removal of the..."},
      {"Removal caliperguidepinsandboots", 20, "Removal calipergu..."},
      {"Front brake", 3, "..."},
      {"Front brake", 2, ".."},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenedText(c.text, c.limit), c.shortened) << c.text << " " << c.limit;
}

TEST_F(PageFormatterTest, FieldsAndPageBreaksStandBeforeTheirElements) {
  // The literal is split because "b" is a hex digit: written together, \x01b would be one escape.
  // The text is 3 + 67 = 70 characters long, so T runs from 1 to 70 and C starts at 71.
  std::string longText = "a\x01" "b" + std::string(67, 'x');
  Build("<DOC><P>a</P><T>" + longText + "</T><C>Chapter</C></DOC>");
  AddBlock("P");
  AddBlock("T")->SetPrintType(1);  // LHEAD
  Style* chapter = AddBlock("C");
  chapter->SetPrintType(6);  // RFOOT
  // The chapter is both a running field and a page break. In the dump its marker stands before its
  // field, and both before the element's own block, so the break takes effect ahead of the new
  // field.
  chapter->SetFormFeed(vm::Format::kFormFeed);
  PrintJob* job = Job();
  EXPECT_EQ(Dump(job),
            "HeaderTextBox@0\nHeaderTextBox@0\nBlockBreakBox@0 0\nTextRunBox@0 'a'\n"
            "BlockBreakBox@1 0\nHeaderElemBox@1\nBlockBreakBox@1 0\nTextRunBox@1 'a b" + std::string(67, 'x') + "'\n"
            "BlockBreakBox@71 0\nMarkerBox@71\nHeaderElemBox@71\nBlockBreakBox@71 0\nTextRunBox@71 'Chapter'\n"
            "BlockBreakBox@78 0\n");
  // FieldText is taken from the document, so the document must be open for reading during the
  // walk.
  ScopedLayoutDocument reading(doc_);
  for (LayoutBox* box = job->FirstBox(); box; box = box->Next()) {
    if (auto* marker = dynamic_cast<MarkerBox*>(box)) {
      // The marker answers the page-marker message with its kind and any other message number with
      // 0.
      EXPECT_EQ(marker->Notify(0, 0, kNotifyPageMarker, 0), kMarkerPageBreak);
      EXPECT_EQ(marker->Notify(0, 0, kNotifyPageMarker + 1, 0), 0);
    }
    if (auto* field = dynamic_cast<HeaderElemBox*>(box)) {
      // Field 0 belongs to T, whose print type is 1. Of its 70 characters, 3 + 54 stay and the
      // dots bring the field to 60.
      if (field->Field() == 0) {
        // The preserved space (character 1) becomes a blank; 60 characters at most, the text that goes
        // on cut inside its word (no blank in the field's second half) and ending in "...".
        EXPECT_EQ(field->FieldText(), "a b" + std::string(54, 'x') + "...");
      } else {
        EXPECT_EQ(field->FieldText(), "Chapter");
      }
    }
  }
}

TEST_F(PageFormatterTest, ThreeNotesFollowTheDocumentTheFirstTwentyPointsBelowIt) {
  // The notes count in the text positions: "a" is 0, "one" starts at 1, "b" is 4, "two" starts at
  // 5, "c" is 8, "three" starts at 9, and the text ends at 14.
  Build("<DOC><P>a<FN>one</FN>b<FN>two</FN></P><P>c<FN>three</FN></P></DOC>");
  AddBlock("P");
  // FN gets no block style; its icon name "note" is what turns it into a number in the text and a
  // body at the end.
  Add("FN")->SetIcon("note");
  PrintJob* job = Job();
  EXPECT_EQ(Only(job, "FootnoteRefBox") + "", "FootnoteRefBox@1 | FootnoteRefBox@5 | FootnoteRefBox@9");
  // Each body keeps the position of its element, so positions fall back from 9 to 1 where the
  // notes begin. The first body has 20 above it, the later ones 5.
  std::string dump = Dump(job);
  // In the text each note leaves its number only; the bodies come after the document.
  EXPECT_EQ(dump,
            "HeaderTextBox@0\nHeaderTextBox@0\nBlockBreakBox@0 0\nTextRunBox@0 'a'\nFootnoteRefBox@1\n"
            "TextRunBox@4 'b'\nFootnoteRefBox@5\nBlockBreakBox@8 0\nTextRunBox@8 'c'\nFootnoteRefBox@9\n"
            "BlockBreakBox@1 20\nFootnoteBodyBox@1\nTextRunBox@1 'one'\n"
            "BlockBreakBox@5 5\nFootnoteBodyBox@5\nTextRunBox@5 'two'\n"
            "BlockBreakBox@9 5\nFootnoteBodyBox@9\nTextRunBox@9 'three'\n"
            "BlockBreakBox@14 0\n");
  // Numbering runs through the whole job and does not start again in the second paragraph. Putting
  // the three numbers into one, 123, checks values and order together.
  int numbers[3] = {};
  int n = 0;
  for (LayoutBox* box = job->FirstBox(); box; box = box->Next())
    if (auto* body = dynamic_cast<FootnoteBodyBox*>(box)) numbers[n++] = body->Number();
  EXPECT_EQ(n, 3);
  EXPECT_EQ(numbers[0] * 100 + numbers[1] * 10 + numbers[2], 123);
}

TEST_F(PageFormatterTest, TwoNavigatorsGiveTwoContentsListsBeforeTheDocument) {
  Build("<DOC><CHAP><TITLE>One</TITLE><P>a</P></CHAP><CHAP><TITLE>Two</TITLE><P>b</P></CHAP></DOC>");
  AddBlock("P");
  AddBlock("CHAP");
  AddBlock("TITLE");
  // Both navigators have the same entry, so the two lists must come out alike, and a difference
  // would mean that one pass disturbed the other.
  auto first = MakeCounted<Navigator>();
  first->AddEntry("CHAP", "TITLE", nullptr, 0);
  auto second = MakeCounted<Navigator>();
  second->AddEntry("CHAP", "TITLE", nullptr, 0);
  // Built by hand because Job takes no navigators; the null range set prints the whole document.
  auto* job = new PrintJob(doc_, sheet_.Get(), 0, {first.Get(), second.Get()}, nullptr, PrintPageOptions{});
  held_.emplace_back(job);
  job->Reformat();
  ScopedLayoutDocument reading(doc_);
  // The outline keeps contents entries, markers and page records and passes over the other boxes,
  // so it shows the order of the passes without the document's text.
  std::string outline;
  for (LayoutBox* box = job->FirstBox(); box; box = box->Next()) {
    if (auto* entry = dynamic_cast<TocEntryBox*>(box)) {
      outline += std::string("entry ") + entry->Title()->TypeNameText() + "@" + std::to_string(entry->Title()->Start());
      for (ListNode* node = entry->Content().First(); node; node = node->Next())
        outline += " " + test::BoxClass(static_cast<LayoutBox*>(node));
      outline += "\n";
    } else if (auto* marker = dynamic_cast<MarkerBox*>(box)) {
      // Marker 3 stands between the two lists, and marker 2 between the last list and the
      // document.
      outline += "marker " + std::to_string(marker->Value()) + "\n";
    } else if (dynamic_cast<PageNoRecordBox*>(box)) {
      outline += "record@" + std::to_string(box->Position()) + "\n";
    }
  }
  // Both lists refer to the same two titles, yet the document pass leaves one page record for
  // each, at positions 0 and 4.
  EXPECT_EQ(outline,
            "entry TITLE@0 BlockBreakBox TextRunBox PageRefBox\n"
            "entry TITLE@4 BlockBreakBox TextRunBox PageRefBox\n"
            "marker 3\n"
            "entry TITLE@0 BlockBreakBox TextRunBox PageRefBox\n"
            "entry TITLE@4 BlockBreakBox TextRunBox PageRefBox\n"
            "marker 2\n"
            "record@0\nrecord@4\n");
  // The title already has its record once the job is formatted, before any page has been drawn.
  EXPECT_TRUE(job->Records().Find(Find("TITLE", 0)));
  // The document pass read the text afresh after the contents passes.
  EXPECT_EQ(Only(job, "TextRunBox"), "TextRunBox@0 'One' | TextRunBox@3 'a' | TextRunBox@4 'Two' | TextRunBox@7 'b'");
}

// A navigator's SCALE shrinks its contents list only: the document that follows prints at the
// sizes it has without the navigator, whatever formats the contents pass made first.
TEST_F(PageFormatterTest, TheNavigatorsScaleStaysOnTheContentsList) {
  Build("<DOC><CHAP><TITLE>One</TITLE><P>a</P></CHAP><CHAP><TITLE>Two</TITLE><P>b</P></CHAP></DOC>");
  AddBlock("P")->SetFontSize(12);
  AddBlock("CHAP");
  AddBlock("TITLE")->SetFontSize(20);
  // Formats the document with or without a navigator and returns the text sizes as two strings,
  // those inside contents entries and those of the document.
  auto sizes = [&](Navigator* navigator) {
    std::vector<Navigator*> navigators;
    if (navigator) navigators.push_back(navigator);
    auto* job = new PrintJob(doc_, sheet_.Get(), 0, navigators, nullptr, PrintPageOptions{});
    held_.emplace_back(job);
    job->Reformat();
    ScopedLayoutDocument reading(doc_);
    std::string contents;
    std::string document;
    // Without a navigator no marker separates the two parts, so all text counts as the document's
    // from the start.
    std::string* into = navigator ? &contents : &document;
    for (LayoutBox* box = job->FirstBox(); box; box = box->Next()) {
      if (dynamic_cast<MarkerBox*>(box)) into = &document;
      if (auto* entry = dynamic_cast<TocEntryBox*>(box)) {
        for (ListNode* node = entry->Content().First(); node; node = node->Next())
          if (test::BoxClass(static_cast<LayoutBox*>(node)) == "TextRunBox")
            contents += std::to_string(static_cast<LayoutBox*>(node)->Format()->EffectiveSize()) + " ";
      } else if (test::BoxClass(box) == "TextRunBox") {
        *into += std::to_string(box->Format()->EffectiveSize()) + " ";
      }
    }
    return std::make_pair(contents, document);
  };
  // The sizes come back in hundredths of a point: 20 gives 2000 for a title, 12 gives 1200 for a
  // paragraph.
  EXPECT_EQ(sizes(nullptr).second, "2000 1200 2000 1200 ");
  for (int16_t scale : {80, 50, 100}) {
    SCOPED_TRACE(scale);
    auto navigator = MakeCounted<Navigator>();
    navigator->AddEntry("CHAP", "TITLE", nullptr, 0);
    navigator->SetScale(scale, 8, 0);
    auto [contents, document] = sizes(navigator.Get());
    // The scale of 80 gives 1600, 50 gives 1000 and 100 gives 2000. All lie above the floor of
    // 800, which is the 8 passed to SetScale.
    const int title = std::max(2000 * scale / 100, 800);
    EXPECT_EQ(contents, std::to_string(title) + " " + std::to_string(title) + " ");
    EXPECT_EQ(document, "2000 1200 2000 1200 ");
  }
}

TEST_F(PageFormatterTest, PageRecordsAreKeyedByTheWholeElementAddress) {
  PageRecords records;
  // Two addresses that share their low 32 bits.
  auto* a = reinterpret_cast<const ElemNode*>(uintptr_t{0x1000'0000'1234'5678});
  // The pointers serve as keys and are not dereferenced. A table that kept only the low half of an
  // address would find the first record under the second key.
  auto* b = reinterpret_cast<const ElemNode*>(uintptr_t{0x2000'0000'1234'5678});
  *records.Insert(a) = 7;
  EXPECT_EQ(records.Find(b), nullptr);
  *records.Insert(b) = 70000;
  // The second value, 70000, does not fit in 16 bits, so the record must be wider than that.
  EXPECT_EQ(*records.Find(a), 7);
  EXPECT_EQ(*records.Find(b), 70000);
  // A second insertion keeps the first record.
  EXPECT_EQ(*records.Insert(a), 7);
}

}  // namespace
}  // namespace vm
