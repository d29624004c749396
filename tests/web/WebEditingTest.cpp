// Editing webs: anchors on text ranges, names, notes and bookmarks, links and removal, with the
// host events each step raises.
#include <gtest/gtest.h>

#include <functional>

#include "context/HandleRegistry.h"
#include "sgml/model/ElemNode.h"
#include "web/WebFixture.h"

namespace vm {
namespace {

using test::ReadWholeFile;

// SetUp listens for each of these, so the expected event lists below are drawn from this set; a
// case about another event needs it added here first.
constexpr VmWord kWebEvents[] = {VM_EV_WEB_EDIT_BEGIN, VM_EV_WEB_EDIT_END, VM_EV_WEB_REMOVED,
                                 VM_EV_MARKS_CHANGED, VM_EV_ANCHOR_DELETED, VM_EV_LINK_CHANGED};

class WebEditingTest : public test::WebFixture {
 public:
  // The base SetUp runs first because it starts the engine that Listen, Load and Open work on. The
  // document is loaded before the web, so scripts can anchor into it straight away.
  void SetUp() override {
    WebFixture::SetUp();
    for (VmWord event : kWebEvents) engine_.Listen(event);
    document_ = Load(Write("doc.sgm", ReadWholeFile(Fixture("doc.sgm"))));
    ASSERT_TRUE(document_);
    web_ = Open(Write("edit.web", NewWebFileText("Edited")));
    ASSERT_NE(web_, nullptr);
  }

  // Order and repeats are kept, so comparing with an expected list also checks the sequence and
  // the number of events.
  std::vector<VmWord> WebEvents() const {
    std::vector<VmWord> events;
    for (const test::RecordedEvent& event : engine_.Events()) events.push_back(event.event);
    return events;
  }

  // An anchor on [start, start + length) of the document.
  WebAnchorImpl* Text(int32_t start, int32_t length) {
    // AddTextAnchor gives null when the web is not being edited, and this passes it on unchecked,
    // so scripts call it between BeginEdit and EndEdit.
    return static_cast<WebAnchorImpl*>(web_->AddTextAnchor(document_.Get(), start, length));
  }

  // The host holds a handle of the anchor: it hears of its links and of its end.
  void Hold(WebAnchor* anchor) { engine_.Context()->Handles().RegisterAnchor(anchor); }

  CountedRef<SgmlDoc> document_;
  // Not owned here: DeleteWeb ends the web, so the pointer must be set again before its next use,
  // as the Scripts loop does.
  WebImpl* web_ = nullptr;
};

struct EditCase {
  const char* name;
  // Runs with the web open for editing and the records cleared; answers what it found.
  std::function<std::string(WebEditingTest&, WebImpl&)> script;
  // The script's findings in order, flags as 0 or 1, mostly parted by "|".
  std::string expected;
  std::vector<VmWord> events;
};

TEST_F(WebEditingTest, Scripts) {
  const EditCase cases[] = {
      {"a bare anchor is named by its number",
       [](WebEditingTest& t, WebImpl&) {
         // Numbering starts at 1 in a new web, so the anchors a script makes are 1, 2, 3 in order
         // of creation.
         WebAnchorImpl* a = t.Text(10, 5);
         return a->GetName() + "|" + std::to_string(a->HasNote());
       },
       "ANCHOR1|0", {}},
      {"a 100-character note names an anchor by its first 80",
       [](WebEditingTest& t, WebImpl&) {
         WebAnchorImpl* a = t.Text(10, 5);
         const std::string note(100, 'n');
         // No name is set, so GetName falls back to the note and cuts it to 80, while GetNote
         // still gives all 100.
         a->ApplyNote(note.c_str());
         return std::to_string(a->GetName().size()) + "|" + std::to_string(a->GetNote().size());
       },
       "80|100", {}},
      {"names and notes are cut at 80 and 2048; empty clears",
       [](WebEditingTest& t, WebImpl&) {
         WebAnchorImpl* a = t.Text(10, 5);
         a->ApplyName(std::string(90, 'a').c_str());
         a->ApplyNote(std::string(3000, 'b').c_str());
         // The full getters show that the setters themselves cut the text. Names and notes read
         // from a file differ: there the full text stays longer than the copy.
         std::string found = std::to_string(a->FullName().size()) + "|" + std::to_string(a->FullNote().size());
         // With the name cleared, GetName answers from the note again, hence "bbb" and not "aaa".
         a->ApplyName("");
         return found + "|" + a->GetName().substr(0, 3);
       },
       "80|2048|bbb", {}},
      {"setters are refused while not editing",
       [](WebEditingTest& t, WebImpl& web) {
         WebAnchorImpl* a = t.Text(10, 5);
         a->ApplyName("kept");
         // From here each of the four calls must fail and change nothing, which gives "0000", the
         // old name and no bookmark. EndEdit's own event is the only one.
         web.EndEdit();
         const bool name = a->ApplyName("other");
         const bool note = a->ApplyNote("other");
         const bool mark = a->ApplyBookmark(true);
         const bool anchor = web.AddTextAnchor(t.document_.Get(), 0, 3) != nullptr;
         return std::to_string(name) + std::to_string(note) + std::to_string(mark) +
                std::to_string(anchor) + "|" + a->GetName() + "|" + std::to_string(a->IsBookmark());
       },
       "0000|kept|0", {VM_EV_WEB_EDIT_END}},
      {"setting a bookmark twice raises one event",
       [](WebEditingTest& t, WebImpl&) {
         WebAnchorImpl* a = t.Text(10, 5);
         a->ApplyBookmark(true);
         a->ApplyBookmark(true);
         return std::to_string(t.Webs().Bookmarks().size());
       },
       "1", {VM_EV_MARKS_CHANGED}},
      {"two anchors in one new document make one entry",
       [](WebEditingTest& t, WebImpl& web) {
         t.Text(10, 5);
         t.Text(20, 5);
         // Both anchors share the entry DOC0, and the document's own location index holds the two
         // of them as well.
         std::string found = std::to_string(web.Docs().size()) + "|" + web.Docs()[0]->entity->GetName() +
                             "|" + std::to_string(web.Docs()[0]->anchors.size());
         return found + "|" + std::to_string(t.document_->Locations().Count());
       },
       "1|DOC0|2|2", {}},
      {"removing a bookmarked anchor raises 15, then 21",
       [](WebEditingTest& t, WebImpl& web) {
         WebAnchorImpl* a = t.Text(10, 5);
         a->ApplyBookmark(true);
         // Drops the event raised by setting the bookmark, so the expected list shows the removal
         // alone.
         t.engine_.ClearRecords();
         // The host holds a handle of it, which goes with it.
         t.Hold(a);
         const bool removed = web.RemoveAnchor(a);
         return std::to_string(removed) + "|" + std::to_string(web.Docs().size()) + "|" +
                std::to_string(t.Webs().Bookmarks().size()) + "|" +
                std::to_string(t.document_->Locations().Count());
       },
       "1|0|0|0", {VM_EV_MARKS_CHANGED, VM_EV_ANCHOR_DELETED}},
      {"unlinking marks modified and the next save has no link",
       [](WebEditingTest& t, WebImpl& web) {
         WebAnchorImpl* a = t.Text(10, 5);
         WebAnchorImpl* b = t.Text(20, 5);
         t.Hold(a);
         web.AddLink(a, b, true);
         // Saving while the link exists proves it is written as ID1 to ID2; without this, finding
         // no link later would prove little.
         const bool linked = Saved(web).find("<link linkends=\"ID1 ID2\">") != std::string::npos;
         // Adding anchors and links may already have set the flag, so it is cleared to show that
         // RemoveLinks sets it.
         web.ClearModified();
         // The ends are given in the opposite order to AddLink: a link is found whichever end is
         // named first.
         web.RemoveLinks(b, a);
         return std::to_string(linked) + std::to_string(web.IsModified()) +
                std::to_string(Saved(web).find("<link") == std::string::npos) +
                std::to_string(a->LinkCount() + b->LinkCount());
       },
       "1110", {VM_EV_LINK_CHANGED}},
      {"removing links with the same anchor twice takes its links to itself and to others",
       [](WebEditingTest& t, WebImpl& web) {
         WebAnchorImpl* a = t.Text(10, 5);
         WebAnchorImpl* b = t.Text(20, 5);
         WebAnchorImpl* c = t.Text(30, 5);
         t.Hold(a);
         web.AddLink(a, a, true);
         web.AddLink(a, b, true);
         web.AddLink(b, c, true);
         // Of the links 1-1, 1-2 and 2-3, the first two touch anchor 1 and go. One link is left,
         // anchor 2's only other end is 3, and anchor 1 has none: "1|3|0".
         web.RemoveLinks(a, a);
         std::string ends;
         for (WebAnchor* end : web.CollectLinkEnds(b)) ends += std::to_string(static_cast<WebAnchorImpl*>(end)->Number());
         return std::to_string(web.Links().size()) + "|" + ends + "|" + std::to_string(a->LinkCount());
       },
       "1|3|0", {VM_EV_LINK_CHANGED, VM_EV_LINK_CHANGED}},
      {"removing the last anchor deletes the entry and the save no longer declares it",
       [](WebEditingTest& t, WebImpl& web) {
         WebAnchorImpl* a = t.Text(10, 5);
         // No handle of the anchor is held here, so unlike the bookmarked case no deletion event
         // is expected.
         web.RemoveAnchor(a);
         return std::to_string(web.Docs().size()) + "|" +
                std::to_string(Saved(web).find("<!ENTITY") == std::string::npos);
       },
       "0|1", {}},
      {"an anchor's link ends are the other ends of its links",
       [](WebEditingTest& t, WebImpl& web) {
         WebAnchorImpl* a = t.Text(10, 5);
         WebAnchorImpl* b = t.Text(20, 5);
         web.AddLink(a, b, false);
         std::string ends;
         for (WebAnchor* end : web.CollectLinkEnds(a)) ends += std::to_string(static_cast<WebAnchorImpl*>(end)->Number());
         return ends + "|" + std::to_string(web.IsModified());
       },
       "2|1", {}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh web.
    Webs().DeleteWeb(web_);
    web_ = Open(Write("edit.web", NewWebFileText("Edited")));
    ASSERT_NE(web_, nullptr);
    ASSERT_TRUE(web_->BeginEdit());
    // Cleared after BeginEdit, so neither the old web's removal nor the start of editing counts
    // among the case's events.
    engine_.ClearRecords();
    // The script has to run before WebEvents is read, since it raises the events compared there.
    EXPECT_EQ(c.script(*this, *web_), c.expected);
    EXPECT_EQ(WebEvents(), c.events);
  }
}

TEST_F(WebEditingTest, EditingRaisesBeginAndEnd) {
  engine_.ClearRecords();
  web_->BeginEdit();
  web_->EndEdit();
  // A second EndEdit finds no editing to end and raises nothing.
  web_->EndEdit();
  EXPECT_EQ(WebEvents(), (std::vector<VmWord>{VM_EV_WEB_EDIT_BEGIN, VM_EV_WEB_EDIT_END}));
}

// A note read from a web file keeps its line break (NOTE keeps its line ends).
TEST_F(WebEditingTest, ReadNoteSpanningTwoRecords) {
  WebImpl* web = Open(Fixture("one.web"));
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->GetName(), "One & only");
  WebAnchorImpl& anchor = *web->Docs().at(0)->anchors.at(0);
  EXPECT_EQ(anchor.GetNote(), "A note <with> an & and\na second line");
  // The anchor has no name of its own, so the note stands in for it, line break included.
  EXPECT_EQ(anchor.GetName(), "A note <with> an & and\na second line");
}

}  // namespace
}  // namespace vm
