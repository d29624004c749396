// Pagination of print jobs on a recording device with a small page: where pages begin, the
// numbers they get, their bands and fields, forced breaks, lines taller than the body, and what
// happens when the bands leave no room.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "layout/CurrentView.h"
#include "layout/LineBox.h"
#include "layout/PrintBoxes.h"
#include "layout/PrintJob.h"
#include "layout/RecordingDevice.h"
#include "layout/TagSet.h"
#include "style/Navigator.h"
#include "support/FixedFontGuard.h"
#include "view/PageSurface.h"
#include "view/PrintPageView.h"
#include "../layout/FormatterFixture.h"

namespace vm {
namespace {

// The other options keep their defaults, so the page number is the only field the expected pages
// list after "|".
PrintPageOptions NumberInField(int field) {
  PrintPageOptions options;
  options.pageNumberField = field;
  return options;
}

PrintPageOptions NestedContents() {
  PrintPageOptions options;
  options.nestedContents = true;
  return options;
}

// Turns a paginated document into text that a test can compare in one go. A test builds a document
// and a style sheet, Job() lays them out as a print job, and Paginate() runs a view over that job
// on a recording device and writes one line for each page from the view's state and the device's
// log. Job() reads doc_ and sheet_, so both must be set before it is called.
class PrintPageViewTest : public test::FormatterFixture {
 public:
  // For the style makers of the table's rows.
  using test::FormatterFixture::AddBlock;

 protected:
  void TearDown() override {
    held_.clear();
    test::FormatterFixture::TearDown();
  }

  PrintJob* Job(PrintPageOptions options = {}, Navigator* navigator = nullptr) {
    // Without a navigator the list stays empty, and the job gets no contents entries from here.
    std::vector<Navigator*> navigators;
    if (navigator) navigators.push_back(navigator);
    auto* job = new PrintJob(doc_, sheet_.Get(), 0, navigators, nullptr, std::move(options));
    job->Reformat();
    return job;
  }
  // The page each contents entry's reference shows, and its level where it is nested.
  static std::string References(PrintJob* job) {
    // Walks the job's top-level boxes in order and skips all but contents entries. It is called
    // after the last page has been printed, when the references hold their final page numbers.
    std::string text;
    for (LayoutBox* box = job->FirstBox(); box; box = box->Next())
      if (auto* entry = dynamic_cast<TocEntryBox*>(box))
        for (ListNode* node = entry->Content().First(); node; node = node->Next())
          if (auto* reference = dynamic_cast<PageRefBox*>(node)) {
            // Text() brings its own leading space, hence "ref 1" in the expected strings. A nested
            // entry adds its level, as in "ref 1@1"; level 0 adds nothing.
            text += " ref" + reference->Text();
            if (entry->Level() > 0) text += "@" + std::to_string(entry->Level());
          }
    return text;
  }

  // Every page as "page TEXT top=POS lines=K first=TEXT" and its fields, after a counting pass
  // when the job needs one.
  std::string Paginate(PrintJob* job, int width = 300, int height = 100) {
    // The job outlives the view for the references read at the end.
    job->AddRef();
    RecordingDevice device(72, 72, width, height);
    PageSurface surface(device);
    auto* view = new PrintPageView(&surface, job);
    // Contents pages come out before the pages they refer to, so a job with references is first
    // run through without printing. The StartDocument() in the loop below then begins again from
    // the first page.
    if (view->NeedsCountingPass() && view->StartDocument())
      while (view->AdvancePage()) {
      }
    std::string text;
    for (bool more = view->StartDocument(); more; more = view->AdvancePage()) {
      // The log must hold this page alone, or FirstText() would find the text of an earlier page.
      device.ClearLogs();
      view->PrintPage();
      // The top position counts the characters of document text ahead of the page. In the first
      // case "one" to "seven" are 3+3+5+4+4+3+5 = 27, so page 2, which begins with "eight", has
      // top=27.
      text += "page " + view->PageText() + " top=" + std::to_string(view->PageTopPos()) +
              " lines=" + std::to_string(view->PageLineCount()) + " first=" + FirstText(device.Log(), true);
      // Appears only where a page goes on with a line begun on an earlier page, and gives how much
      // of that line has been printed already.
      if (view->PartShown() > 0) text += " shown=" + std::to_string(view->PartShown());
      if (view->HeaderHeight() > 0) text += " head=" + FirstText(device.Log(), false);
      // Cuts off "DrawPageField " (13 letters and a space) and keeps the field's arguments.
      for (const std::string& line : device.Log())
        if (line.rfind("DrawPageField", 0) == 0) text += " | " + line.substr(14);
      text += "\n";
      // Ends a pagination that makes no progress, so that it shows up as a mismatch and not as a
      // hanging test.
      if (view->PageNumber() > 50) break;
    }
    text += "count " + std::to_string(view->PageCount()) + References(job) + "\n";
    surface.DetachClient();
    // Matches the AddRef() at the top; the references have been read by now.
    job->Release();
    return text;
  }
  // The first text drawn inside the body's clip (or before it, in the bands), quoted.
  static std::string FirstText(const std::vector<std::string>& log, bool body) {
    // The first PushClip marks the change from bands to body, and the flag is never set back. A
    // header's text is found only because it is logged before that clip.
    bool inBody = false;
    for (const std::string& line : log) {
      if (line.rfind("PushClip", 0) == 0) inBody = true;
      if (inBody == body && line.rfind("DrawText", 0) == 0) {
        size_t open = line.find('"');
        // The length takes in both quotes: for "one" the closing quote lies 4 past the opening
        // one, and 4 + 1 = 5 characters are copied.
        return line.substr(open, line.find('"', open + 1) - open + 1);
      }
    }
    return "-";
  }

  test::FixedFontGuard fonts_;
};

TEST_F(PrintPageViewTest, Pages) {
  struct Case {
    const char* name;
    std::string document;
    std::function<void(PrintPageViewTest&)> styles;
    PrintPageOptions options;
    std::string pages;
    // Stands last with a default so that only rows wanting contents pages need to give it.
    bool contents = false;
  } cases[] = {
      {"decimal pages one after another",
       "<DOC><P>one</P><P>two</P><P>three</P><P>four</P><P>five</P><P>six</P><P>seven</P><P>eight</P>"
       "<P>nine</P><P>ten</P><P>eleven</P><P>twelve</P><P>thirteen</P><P>fourteen</P><P>fifteen</P></DOC>",
       [](PrintPageViewTest& t) { t.AddBlock("P"); }, {},
       "page 1 top=0 lines=8 first=\"one\"\npage 2 top=27 lines=7 first=\"eight\"\n"
       "page 3 top=67 lines=2 first=\"fifteen\"\ncount 3\n"},
      {"a page break on an almost empty page",
       "<DOC><P>one</P><C>two</C><P>three</P></DOC>",
       [](PrintPageViewTest& t) {
         t.AddBlock("P");
         // The break falls right after "one", so page 2 begins at 3 although page 1 has room left.
         t.AddBlock("C")->SetFormFeed(vm::Format::kFormFeed);
       },
       {}, "page 1 top=0 lines=3 first=\"one\"\npage 2 top=3 lines=4 first=\"two\"\ncount 2\n"},
      {"HEAD-1 only on page 1; the number overwrites LFOOT",
       "<DOC><H1>First head</H1><HD>Head</HD><LF>left foot</LF><P>one</P><P>two</P><P>three</P><P>four</P>"
       "<P>five</P><P>six</P></DOC>",
       [](PrintPageViewTest& t) {
         t.AddBlock("P");
         t.AddBlock("H1")->SetPrintType(kPrnTypeHeadFirst);
         t.AddBlock("HD")->SetPrintType(kPrnTypeHead);
         // This is the field that NumberInField(4) gives to the page number. The number wins, and
         // the element's text stays in the body: page 1 begins with "left " at 14, after the 10
         // and 4 characters of the two heads. Page 2 begins at 14 + 9 + 15 = 38.
         t.AddBlock("LF")->SetPrintType(4);
       },
       NumberInField(4), "page 1 top=14 lines=7 first=\"left \" head=\"First \" | 12 \"1\"\n"
       "page 2 top=38 lines=3 first=\"five\" head=\"Head\" | 12 \"2\"\ncount 2\n"},
      {"a line taller than the body spans pages",
       "<DOC><P>one</P><BIG>W</BIG><P>two</P></DOC>",
       [](PrintPageViewTest& t) {
         t.AddBlock("P");
         // One line of this size needs three pages of height 100. The top stays at 3 on all of
         // them while the part shown grows from 0 to 95 to 190, and "two" follows on the page that
         // finishes the line.
         t.AddBlock("BIG")->SetFontSize(150);
       },
       {}, "page 1 top=0 lines=2 first=\"one\"\npage 2 top=3 lines=1 first=\"W\"\n"
       "page 3 top=3 lines=1 first=\"W\" shown=95\npage 4 top=3 lines=3 first=\"W\" shown=190\ncount 4\n"},
      {"a first line taller than the body begins page 1 with its first part",
       "<DOC><BIG>W</BIG><P>two</P></DOC>",
       [](PrintPageViewTest& t) {
         t.AddBlock("P");
         t.AddBlock("BIG")->SetFontSize(150);
       },
       {}, "page 1 top=0 lines=1 first=\"W\"\npage 2 top=0 lines=1 first=\"W\" shown=95\n"
       "page 3 top=0 lines=3 first=\"W\" shown=190\ncount 3\n"},
      {"an empty HEAD-1 leaves page 1 without a header and later pages keep HEAD",
       "<DOC><H1></H1><HD>Head</HD><P>one</P><P>two</P><P>three</P><P>four</P><P>five</P><P>six</P>"
       "<P>seven</P><P>eight</P><P>nine</P></DOC>",
       [](PrintPageViewTest& t) {
         t.AddBlock("P");
         t.AddBlock("H1")->SetPrintType(kPrnTypeHeadFirst);
         // "Head" is taken out of the body, so page 1 begins at 4 even though it shows no header.
         // Page 2 begins at 4 + 27 = 31.
         t.AddBlock("HD")->SetPrintType(kPrnTypeHead);
       },
       {}, "page 1 top=4 lines=8 first=\"one\"\npage 2 top=31 lines=3 first=\"eight\" head=\"Head\"\ncount 2\n"},
      {"a header taller than the paper prints in the body where it stands",
       "<DOC><HD><P>h1</P><P>h2</P><P>h3</P><P>h4</P><P>h5</P><P>h6</P><P>h7</P><P>h8</P><P>h9</P>"
       "<P>h10</P><P>h11</P><P>h12</P></HD><P>one</P><P>two</P></DOC>",
       [](PrintPageViewTest& t) {
         t.AddBlock("P");
         // No page reports a header height here. The twelve paragraphs flow as body text, and h1
         // to h7, two characters each, put page 2 at 14.
         t.AddBlock("HD")->SetPrintType(kPrnTypeHead);
       },
       {}, "page 1 top=0 lines=9 first=\"h1\"\npage 2 top=14 lines=9 first=\"h8\"\ncount 2\n"},
      {"a table is cut between rows to fill a page less than 60 % full; the second page starts at r7",
       "<DOC><P>one</P><TABLE><TGROUP COLS=1><TBODY><ROW><ENTRY>r1</ENTRY></ROW><ROW><ENTRY>r2</ENTRY></ROW>"
       "<ROW><ENTRY>r3</ENTRY></ROW><ROW><ENTRY>r4</ENTRY></ROW><ROW><ENTRY>r5</ENTRY></ROW><ROW><ENTRY>r6</ENTRY></ROW>"
       "<ROW><ENTRY>r7</ENTRY></ROW><ROW><ENTRY>r8</ENTRY></ROW><ROW><ENTRY>r9</ENTRY></ROW><ROW><ENTRY>r10</ENTRY></ROW>"
       "</TBODY></TGROUP></TABLE><P>two</P></DOC>",
       [](PrintPageViewTest& t) {
         t.AddBlock("P");
         // Rows do not count as lines of the page: page 1 has 3 lines yet holds "one" and six
         // rows, which puts r7 at 3 + 6 * 2 = 15.
         t.AddBlock("TABLE")->SetTableKind(3);
         t.AddBlock("ENTRY");
       },
       {}, "page 1 top=0 lines=3 first=\"one\"\npage 2 top=15 lines=3 first=\"r7\"\ncount 2\n"},
      {"contents pages in roman numbers, then the document from 1",
       "<DOC><CHAP><TITLE>Alpha</TITLE><P>one</P><P>two</P><P>three</P></CHAP><CHAP><TITLE>Beta</TITLE>"
       "<P>four</P><P>five</P><P>six</P></CHAP><CHAP><TITLE>Gamma</TITLE><P>seven</P></CHAP><CHAP><TITLE>Delta</TITLE>"
       "<P>eight</P></CHAP><CHAP><TITLE>Epsilon</TITLE><P>nine</P></CHAP><CHAP><TITLE>Zeta</TITLE><P>ten</P></CHAP>"
       "<CHAP><TITLE>Eta</TITLE><P>eleven</P></CHAP><CHAP><TITLE>Theta</TITLE><P>twelve</P></CHAP></DOC>",
       [](PrintPageViewTest& t) {
         t.AddBlock("P");
         t.AddBlock("CHAP");
         // A contents page's top is the position of its first title in the document, so page II
         // begins at 78, where "Theta" stands. References follow the page tops 0, 28 and 62: Beta
         // at 16 is on page 1, Gamma at 31 on page 2, Zeta at 62 on page 3. The final count leaves
         // out the roman pages.
         t.AddBlock("TITLE");
       },
       {}, "page I top=0 lines=7 first=\"Alpha\"\npage II top=78 lines=1 first=\"Theta\"\n"
       "page 1 top=0 lines=8 first=\"Alpha\"\npage 2 top=28 lines=7 first=\"six\"\npage 3 top=62 lines=7 first=\"Zeta\"\n"
       "count 3 ref 1 ref 1 ref 2 ref 2 ref 2 ref 3 ref 3 ref 3\n", true},
      {"nested contents: a chapter inside a section of a chapter is one level in, the next back out",
       "<DOC><CHAP><TITLE>Alpha</TITLE><SECT><CHAP><TITLE>Beta</TITLE><P>one</P></CHAP></SECT></CHAP>"
       "<CHAP><TITLE>Gamma</TITLE><P>two</P></CHAP></DOC>",
       [](PrintPageViewTest& t) {
         t.AddBlock("P");
         t.AddBlock("CHAP");
         // Only chapters have a navigator entry, so the section between Alpha and Beta adds no
         // level of its own.
         t.AddBlock("SECT");
         t.AddBlock("TITLE");
       },
       NestedContents(),
       "page I top=0 lines=3 first=\"Alpha\"\npage 1 top=0 lines=7 first=\"Alpha\"\ncount 1 ref 1 ref 1@1 ref 1\n",
       true},
      {"forced breaks: none before the first element, one for two chapters in a row",
       "<DOC><CHAP><P>one</P></CHAP><CHAP><CHAP><P>two</P></CHAP></CHAP><CHAP><P>three</P></CHAP></DOC>",
       [](PrintPageViewTest& t) {
         t.AddBlock("P");
         // The outer and inner chapter both ask for a break at position 3, and a single one
         // results, with no blank page between them.
         t.AddBlock("CHAP")->SetFormFeed(vm::Format::kFormFeed);
       },
       {}, "page 1 top=0 lines=5 first=\"one\"\npage 2 top=3 lines=5 first=\"two\"\n"
       "page 3 top=6 lines=3 first=\"three\"\ncount 3\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.document);
    // A new sheet for each row keeps the styles of earlier rows out. It must be in place before
    // the row's styles are added and before Job() reads it.
    sheet_ = MakeCounted<StyleSheet>();
    c.styles(*this);
    auto navigator = MakeCounted<Navigator>();
    // Made for every row, but handed to the job only where the row asks for contents.
    navigator->AddEntry("CHAP", "TITLE", nullptr, 0);
    EXPECT_EQ(Paginate(Job(c.options, c.contents ? navigator.Get() : nullptr)), c.pages);
    doc_->Release();
    // Cleared so that no released document is left behind after the last row.
    doc_ = nullptr;
  }
}

}  // namespace
}  // namespace vm
