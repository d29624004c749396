// Following links headless on the engine double: the click dispatch, section, SRO and identifier
// references, the engine asking where to show a target, the selection state and What's-New links.
#include <gtest/gtest.h>

#include <cstdlib>

#include "EngineDoubleEntries.h"
#include "HexWord.h"
#include "LinksFixture.h"
#include "MainFrame.h"

namespace trevik::test {
namespace {

// Drives the document's link handling without a window by passing hand-made engine events to
// static handlers of CTrevikDoc. A test typically starts the application with a vehicle, shows a
// document, takes an element by its ladder and hands the raw handle to a handler. It then judges
// the handler's answer, the lines the engine double has logged since a remembered mark, and the
// state left in the document, its views and the message boxes. One test raises the events through
// the engine double instead, to cover the registrations, and the last one closes the application
// to see that no lock is left.
class TrevikDocLinksTest : public LinksFixture {
 protected:
  // The handler receives just the raw word, so the named handle has to live until the call
  // returns; a temporary kept as a bare word would refer to a released element.
  VmWord Click(const std::string& ladder) {
    CEngineHandle element = Element(ladder);
    return CTrevikDoc::OnEngineLinkClick(Pane(3), VM_EV_ELEMENT_ACTIVATED, element.Get(), 0, 0);
  }
  // Copies the texts in the order the boxes came up, so that a test can compare the whole sequence
  // at once.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.Boxes()) texts.push_back(box.text);
    return texts;
  }
};

// Answer 0 belongs to the references that are neither followed nor loaded here, answer 1 to the
// rest, a plain TITLE included. The second row clicks a child of GNLINK and expects the same as
// the link itself, so the dispatch has to look at the elements around the click too.
TEST_F(TrevikDocLinksTest, ClickDispatchByElementName) {
  struct Row {
    const char* ladder;
    VmWord answer;
    std::vector<std::string> calls;  // log lines expected, by their start
    std::vector<std::string> absent;
  } rows[] = {
      {"ROOT FOLLOWING (1 GNLINK)", 0, {}, {"VmFollowTagLink", "VmLoadDoc"}},
      {"ROOT FOLLOWING (1 GNLINK) CHILD (1)", 0, {}, {"VmFollowTagLink", "VmLoadDoc"}},
      {"ROOT FOLLOWING (1 MSECTREF)", 0, {}, {"VmFollowTagLink", "VmLoadDoc"}},
      {"ROOT FOLLOWING (1 MPROCREF)", 0, {}, {"VmFollowTagLink", "VmLoadDoc"}},
      {"ROOT FOLLOWING (1 CLINK)", 1, {"VmFollowTagLink", "VmEnumSelRanges"}, {"VmScrollToHandle"}},
      {"ROOT FOLLOWING (1 PPTGOTO)", 1, {"VmFollowTagLink"}, {"VmLoadDoc"}},
      {"ROOT FOLLOWING (1 PPTREF)", 1, {"VmFollowTagLink"}, {"VmLoadDoc"}},
      {"ROOT FOLLOWING (1 TITLE)", 1, {}, {"VmFollowTagLink", "VmLoadDoc", "VmOpenDocView"}},
  };
  StartWithVehicle();
  for (const Row& row : rows) {
    // The document is shown anew for each row, because a followed link may have moved the view or
    // changed the document.
    Show("links.tree");
    // The mark comes after Show; otherwise the calls that show the document would count against
    // the absent ones.
    size_t mark = Log().size();
    EXPECT_EQ(Click(row.ladder), row.answer) << row.ladder;
    std::vector<std::string> calls = LogSince(mark);
    for (const std::string& call : row.calls) EXPECT_TRUE(Has(calls, call)) << row.ladder << " " << call;
    for (const std::string& call : row.absent) EXPECT_FALSE(Has(calls, call)) << row.ladder << " " << call;
  }
  EXPECT_TRUE(boxes_.Boxes().empty());
}

// The double is given two selected ranges, one at 0 and one at 9, and the handler may look up the
// first only.
TEST_F(TrevikDocLinksTest, AnEngineLinkScrollsToTheFirstSelectedRange) {
  StartWithVehicle();
  Show("links.tree");
  ::setenv("ENGINE_DOUBLE_SELECTION", "0:3,9:1", 1);  // "Links" starts the text
  size_t mark = Log().size();
  EXPECT_EQ(Click("ROOT FOLLOWING (1 CLINK)"), 1);
  std::vector<std::string> finds;
  // The cut starts at the last space and keeps it, which is why the expected value is " 0" with a
  // leading space. Every lookup is collected, so one for the range at 9 would add an entry and
  // fail the comparison.
  for (const std::string& line : LogSince(mark))
    if (line.rfind("VmFindTagAtPos ", 0) == 0) finds.push_back(line.substr(line.rfind(' ')));
  EXPECT_EQ(finds, std::vector<std::string>{" 0"}) << "only the first range";
  std::vector<std::string> calls = LogSince(mark);
  EXPECT_TRUE(Has(calls, "VmScrollToHandle " + Hex(Pane(3))));
}

// Three kinds of reference run through the same checks: the file opened, where the view starts,
// the position in it, one new history entry, and the place to return to.
TEST_F(TrevikDocLinksTest, SectionAndSroReferencesOpenTheirFileAtTheTarget) {
  struct Row {
    const char* ladder;
    int type;
    const char* file;
    const char* start;
    const char* position;
  } rows[] = {
      // Attributes 1, 2 and 3 make 12-3; the Remove block of the file is shown.
      {"ROOT FOLLOWING (1 SECTREF)", 7, "brakes.tree", "REMOVE", "REMOVE"},
      // The text in capitals: 12-3A.
      {"ROOT FOLLOWING (1 XSECTLINK)", 6, "diag.tree", "DIAG", "DIAG"},
      // The step whose SRO attribute is the text; its title is the position.
      {"ROOT FOLLOWING (1 XSROLINK)", 7, "brakes.tree", "PROCSTEP", "TITLE"},
  };
  StartWithVehicle();
  for (const Row& row : rows) {
    Show("links.tree");
    // The type has to be set before the click, as it takes part in choosing the target: type 7
    // leads the first row to the REMOVE block.
    Doc().SetDocType(row.type);
    const size_t entries = Doc().History().size();
    // The location is read before the click, while the document with the link is still the one
    // shown; afterwards it must be found again as the link text.
    const std::string back = Element(row.ladder).GetLocation();
    EXPECT_EQ(Click(row.ladder), 1);
    EXPECT_EQ(Doc().CurrentFile(), File(row.file)) << row.ladder;
    // Only the element name is compared: "PROCSTEP:Second step" gives "PROCSTEP". Without a colon,
    // find returns npos and substr keeps the whole text.
    EXPECT_EQ(ViewStart().substr(0, ViewStart().find(':')), row.start) << row.ladder;
    EXPECT_EQ(ViewPosition().substr(0, ViewPosition().find(':')), row.position) << row.ladder;
    // The history grows from row to row, so the count is taken again before each click and must
    // rise by exactly one.
    EXPECT_EQ(Doc().History().size(), entries + 1) << row.ladder;
    EXPECT_EQ(Doc().LinkText(), back) << "the way back";
  }
  // These checks see what the last row left behind, and compare the full title where the loop
  // compared element names.
  EXPECT_EQ(ViewPosition(), "TITLE:Fit the caliper");
  EXPECT_EQ(Doc().CurrentStep().GetName(), "STEPGRP");
  ASSERT_FALSE(app_->RecentFiles().empty());
  EXPECT_EQ(app_->RecentFiles().front(), File("brakes.tree"));
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(TrevikDocLinksTest, AProcedureReferenceReopensTheShownDocumentAtTheIdentifier) {
  StartWithVehicle();
  Show("links.tree");
  const size_t loads = Log().size();
  EXPECT_EQ(Click("ROOT FOLLOWING (1 PROCREF)"), 1);
  // The target lies in the document already shown, so the view start moves without a load, yet the
  // step still gets its own history entry.
  EXPECT_FALSE(Has(LogSince(loads), "VmLoadDoc")) << "the document stays";
  EXPECT_EQ(ViewStart(), "PROCSTEP:Second step");
  EXPECT_EQ(ViewPosition(), "TITLE:Second step");
  ASSERT_EQ(Doc().History().size(), 1u);
  EXPECT_EQ(Doc().History().back().title, "Second step");
  // An identifier that is not a plain name never reaches a ladder; a missing one shows nothing.
  for (const char* id : {"step2) ROOT", "nowhere"}) {
    // Put between the parentheses of a ladder, the first identifier would close them early and add
    // a ROOT term. The second is well formed but names nothing. Either way the view must stay at
    // the step shown before.
    Doc().ShowIdInDocumentPane(id);
    EXPECT_EQ(ViewStart(), "PROCSTEP:Second step") << id;
  }
}

TEST_F(TrevikDocLinksTest, ARemoveSectionWithSeveralProceduresAsksForASubSection) {
  StartWithVehicle();
  struct Row {
    const char* file;
    int type;
    bool single;
  } rows[] = {{"reminst1.tree", 7, true}, {"reminst2.tree", 7, false},
              {"reminst2.tree", 3, true}, {"missing.tree", 7, true}};
  for (const Row& row : rows) {
    Doc().SetDocType(row.type);
    // The answer depends on file and type together: reminst2.tree is not single for type 7 but is
    // for type 3. A file that does not exist counts as single.
    EXPECT_EQ(Doc().IsSingleProcedureTarget(row.file), row.single) << row.file << " " << row.type;
  }

  scratch_.WriteFile("Data/OW2001EN/refs.tree",
                     "SERVINFO\n  SECTREF T=x S=4 G=0 N=1\n  SECTREF T=x S=9 G=9 N=9\n"
                     "  SECTREF T=x S=6 G=6 N=6\n");
  Show("refs.tree");
  Doc().SetDocType(7);
  // The handler answers 1 although nothing opens: the click has been dealt with by asking the
  // question.
  EXPECT_EQ(Click("ROOT CHILD (1)"), 1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select appropriate sub-section!"}));
  EXPECT_EQ(Doc().CurrentFile(), File("refs.tree")) << "nothing opened";
  // A section without a file: the lookup's box, then the same question.
  EXPECT_EQ(Click("ROOT CHILD (2)"), 1);
  // The boxes are never cleared in this test, so the list still begins with the question from the
  // first click and the second click adds two.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select appropriate sub-section!",
                                                  "Error8:Section not found in any files - bad link",
                                                  "Select appropriate sub-section!"}));
  // A file name from the database that would leave the vehicle's folder opens nothing.
  const size_t mark = Log().size();
  EXPECT_EQ(Click("ROOT CHILD (3)"), 1);
  EXPECT_FALSE(Has(LogSince(mark), "VmLoadDoc"));
  EXPECT_EQ(Doc().CurrentFile(), File("refs.tree"));
  EXPECT_EQ(boxes_.Boxes().size(), 3u);
}

// The same handler is called with four kinds of target state: another document, the shown
// document, a figure, and a figure while the data folder is away.
TEST_F(TrevikDocLinksTest, ShowTargetPreparesTheDocumentPaneOrShowsAFigure) {
  StartWithVehicle();
  // A target in another document: the shown one goes, the pane is answered.
  Show("links.tree");
  // Loaded but not shown, so pane 3 still holds links.tree when the engine asks where the target
  // should go.
  CEngineHandle other(LoadDocFile(File("cover.tree"), 0, false));
  CEngineHandle target;
  target.SetRoot(other.Get());
  target.MoveTo("ROOT FOLLOWING (1 TITLE)");
  // The record starts zeroed, so the view options found afterwards were written by the handler.
  VmShowPlaceRecord record{};
  size_t mark = Log().size();
  EXPECT_EQ(CTrevikDoc::OnEngineShowTarget(0, VM_EV_SHOW_PLACE, target.Get(),
                                           reinterpret_cast<VmWord>(&record), 0),
            Pane(3));
  EXPECT_EQ(record.viewOptions, 258);
  EXPECT_TRUE(Has(LogSince(mark), "VmCloseView " + Hex(Pane(2))));
  EXPECT_TRUE(Has(LogSince(mark), "VmUnloadDoc"));
  EXPECT_EQ(Doc().CurrentFile(), File("cover.tree"));

  // A target in the shown document: nothing is unloaded, the target stays usable.
  Show("links.tree");
  // This handle points into the shown document. Unloading that document would leave the handle
  // without its tree, so its name is read after the call as well.
  CEngineHandle same = Element("ROOT FOLLOWING (1 TITLE)");
  mark = Log().size();
  EXPECT_EQ(CTrevikDoc::OnEngineShowTarget(0, VM_EV_SHOW_PLACE, same.Get(),
                                           reinterpret_cast<VmWord>(&record), 0),
            Pane(3));
  EXPECT_FALSE(Has(LogSince(mark), "VmUnloadDoc"));
  EXPECT_EQ(same.GetName(), "TITLE");

  // A figure: shown in the graphics pane from its first child's attribute, answer 0.
  record = {};
  // With a figure the handler does the showing itself and answers 0 instead of a pane. The current
  // step becomes the GRAPHIC child, not the ILLUS element that was passed in.
  CEngineHandle figure = Element("ROOT FOLLOWING (1 ILLUS)");
  mark = Log().size();
  EXPECT_EQ(CTrevikDoc::OnEngineShowTarget(0, VM_EV_SHOW_PLACE, figure.Get(),
                                           reinterpret_cast<VmWord>(&record), 0),
            0);
  EXPECT_EQ(record.viewOptions, 0x20);
  EXPECT_TRUE(Has(LogSince(mark), "VmShowGraphic " + Hex(Pane(2)) + " fig3 0 0 0 20"));
  EXPECT_EQ(Doc().CurrentStep().GetName(), "GRAPHIC");

  // Without the data medium nothing is shown.
  std::filesystem::rename(data_, data_ + ".away");
  // The folder is renamed, not deleted, so a second rename brings it back.
  EXPECT_EQ(CTrevikDoc::OnEngineShowTarget(0, VM_EV_SHOW_PLACE, figure.Get(),
                                           reinterpret_cast<VmWord>(&record), 0),
            0);
  std::filesystem::rename(data_ + ".away", data_);
}

TEST_F(TrevikDocLinksTest, SelectionStateActivatesTheDocumentPane) {
  // The handler is static and can be called before the application has started, so it must cope
  // with having no document.
  EXPECT_EQ(CTrevikDoc::OnEngineSelChange(0, VM_EV_SELECTION_STATE, 1, 0, 0), 0) << "no document";
  ASSERT_TRUE(Start());
  // States 1 and 2 mean a selection, 0 and 4 mean none. The order matters: 0 follows 2, so the
  // flag must really be cleared.
  for (VmWord state : {1, 2, 0, 4}) {
    // Another pane is made active before each call, so finding view 3 active afterwards is the
    // handler's work.
    Frame().ActivatePane(1);
    EXPECT_EQ(CTrevikDoc::OnEngineSelChange(Pane(3), VM_EV_SELECTION_STATE, state, 0, 0), 0);
    EXPECT_EQ(Doc().HasSelection(), state == 1 || state == 2) << state;
    EXPECT_EQ(Frame().GetActiveView(), Doc().GetView(3)) << state;
  }
}

TEST_F(TrevikDocLinksTest, AWhatsNewLinkChangesTheVehicleAndOpensAProcedure) {
  StartWithVehicle();
  scratch_.WriteFile("Data/whatsnew.tree",
                     "WHATSNEW\n"
                     "  MSECTREF model=VEL model-year=2000 sysno=1 grpno=2 sectno=3\n"
                     "  MPROCREF model=ORL model-year=2001 sysno=1 grpno=2 sectno=3 idref=step2\n");
  // brakes.tree gets the content of links.tree, whose "Second step" carries the identifier step2,
  // so the second link's idref has something to find.
  scratch_.WriteFile("Data/OW2001EN/brakes.tree", vm::test::ReadWholeFile(File("links.tree")));
  ASSERT_TRUE(Doc().OnOpenDocument(data_ + "/whatsnew.tree"));
  const char* form = "WHATSNEW";
  // The record carries the link form as an address in a word; the string has to outlive each call
  // that uses the record.
  VmTypedLinkRecord record{0, reinterpret_cast<VmWord>(form), 0};
  CEngineHandle section = Element("ROOT CHILD (1)");
  EXPECT_EQ(CTrevikDoc::OnEngineTagLink(Pane(3), VM_EV_TYPED_LINK, section.Get(),
                                        reinterpret_cast<VmWord>(&record), 0),
            1);
  // The link names the year 2000, and its numbers 1, 2 and 3 make the section 12-3 on which the
  // navigator's cursor must stand.
  EXPECT_EQ(Doc().ModelYear(), "2000");
  EXPECT_EQ(Doc().NavCursor().Handle().GetAttrValue("GRPNO"), "12-3") << "navigator moved";

  CEngineHandle procedure = Element("ROOT CHILD (2)");
  EXPECT_EQ(CTrevikDoc::OnEngineTagLink(Pane(3), VM_EV_TYPED_LINK, procedure.Get(),
                                        reinterpret_cast<VmWord>(&record), 0),
            1);
  // The year moves from 2000 to 2001 before the file is opened, and that file is looked up in the
  // 2001 folder.
  EXPECT_EQ(Doc().ModelYear(), "2001");
  EXPECT_EQ(Doc().CurrentFile(), File("brakes.tree"));
  EXPECT_EQ(ViewStart(), "PROCSTEP:Second step");

  const char* other = "CATALOG";
  record.linkForm = reinterpret_cast<VmWord>(other);
  // Element and record are the ones that just worked; only the link form differs, so the answer 0
  // is due to the form.
  EXPECT_EQ(CTrevikDoc::OnEngineTagLink(Pane(3), VM_EV_TYPED_LINK, procedure.Get(),
                                        reinterpret_cast<VmWord>(&record), 0),
            0);
}

// The engine reaches each handler through the event it was registered for, with the object and
// words it passes: the registrations, not only the handlers.
TEST_F(TrevikDocLinksTest, EachEventReachesItsHandlerThroughTheEngine) {
  StartWithVehicle();
  Show("links.tree");
  CEngineHandle title = Element("ROOT FOLLOWING (1 TITLE)");
  CEngineHandle gnlink = Element("ROOT FOLLOWING (1 GNLINK)");
  CEngineHandle figure = Element("ROOT FOLLOWING (1 ILLUS)");
  CEngineHandle note = Element("ROOT FOLLOWING (1 MSECTREF)");
  const char* whatsNew = "WHATSNEW";
  const char* other = "CATALOG";
  // The records are declared outside the table because the rows hold their addresses as plain
  // words, which keep nothing alive.
  VmTypedLinkRecord typed{0, reinterpret_cast<VmWord>(whatsNew), 0};
  VmTypedLinkRecord untyped{0, reinterpret_cast<VmWord>(other), 0};
  VmShowPlaceRecord place{};
  struct Row {
    const char* what;
    VmWord event, object, a, b, answer;
    const char* call;  // a log line the handler's work leaves, by its start, or none
  } rows[] = {
      {"click on an element without a link", VM_EV_ELEMENT_ACTIVATED, Pane(3), title.Get(), 0, 1, nullptr},
      {"click inside a graphical-navigator link", VM_EV_ELEMENT_ACTIVATED, Pane(3), gnlink.Get(), 0, 0, nullptr},
      {"figure target", VM_EV_SHOW_PLACE, 0, figure.Get(), reinterpret_cast<VmWord>(&place), 0, "VmShowGraphic"},
      {"What's-New link", VM_EV_TYPED_LINK, Pane(3), note.Get(), reinterpret_cast<VmWord>(&typed), 1, nullptr},
      {"other typed link", VM_EV_TYPED_LINK, Pane(3), note.Get(), reinterpret_cast<VmWord>(&untyped), 0, nullptr},
      {"selection state", VM_EV_SELECTION_STATE, Pane(3), 1, 0, 0, nullptr},
      {"scrolling", VM_EV_VIEW_CHANGED, Pane(3), 0, 0, 1, nullptr},
  };
  for (const Row& row : rows) {
    size_t mark = Log().size();
    // No handler is named here. The event alone must lead to the right one, so a registration
    // under the wrong event shows up as a wrong answer or a missing log line.
    EXPECT_EQ(EngineDoubleRaise(row.event, row.object, row.a, row.b), row.answer) << row.what;
    if (row.call) {
      EXPECT_TRUE(Has(LogSince(mark), row.call)) << row.what;
    }
  }
  // The selection row passed state 1, and the scrolling row after it must not have cleared that.
  EXPECT_TRUE(Doc().HasSelection());
  // Element text: the answer is the document's buffer holding the label.
  VmTextRequestRecord request{0, 0x55};
  CEngineHandle tabnote = Element("ROOT FOLLOWING (1 SECTREF)");
  VmWord text = EngineDoubleRaise(VM_EV_ELEMENT_TEXT, 0, tabnote.Get(), reinterpret_cast<VmWord>(&request));
  // The next check reads through the word as a pointer, so a null answer has to end the test here.
  ASSERT_NE(text, 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(text), "12-3");
  EXPECT_EQ(request.giveBack, 0u);
}

}  // namespace
}  // namespace trevik::test

namespace trevik::test {
namespace {

TEST_F(TrevikDocLinksTest, EveryHandleTakenOnTheWayIsGivenBack) {
  StartWithVehicle();
  // The element's handle is local to the lambda and released at each return, so the clicks add no
  // lock of their own to the final count.
  auto click = [&](const char* ladder) {
    CEngineHandle element = Element(ladder);
    return CTrevikDoc::OnEngineLinkClick(Pane(3), VM_EV_ELEMENT_ACTIVATED, element.Get(), 0, 0);
  };
  ::setenv("ENGINE_DOUBLE_SELECTION", "0:3", 1);
  Show("links.tree");
  Doc().SetDocType(7);
  EXPECT_EQ(click("ROOT FOLLOWING (1 CLINK)"), 1);
  EXPECT_EQ(click("ROOT FOLLOWING (1 PROCREF)"), 1);
  {
    // A target in the shown document, then a figure.
    VmShowPlaceRecord record{};
    // The block ends the life of these handles before the application is closed; still held, they
    // would count as locked.
    CEngineHandle target = Element("ROOT FOLLOWING (1 TITLE)");
    CTrevikDoc::OnEngineShowTarget(0, VM_EV_SHOW_PLACE, target.Get(), reinterpret_cast<VmWord>(&record), 0);
    CEngineHandle figure = Element("ROOT FOLLOWING (1 ILLUS)");
    CTrevikDoc::OnEngineShowTarget(0, VM_EV_SHOW_PLACE, figure.Get(), reinterpret_cast<VmWord>(&record), 0);
    VmTextRequestRecord request{};
    CTrevikDoc::OnEngineGenText(0, VM_EV_ELEMENT_TEXT, target.Get(), reinterpret_cast<VmWord>(&request), 0);
  }
  Doc().SetDocType(7);
  EXPECT_EQ(click("ROOT FOLLOWING (1 SECTREF)"), 1);
  ::setenv("ENGINE_DOUBLE_FIRST_VISIBLE", "ROOT FOLLOWING (2 STEPGRP)", 1);
  CTrevikDoc::OnEngineViewChange(Pane(3), VM_EV_VIEW_CHANGED, 0, 0, 0);
  Doc().OnGoBack();
  ASSERT_TRUE(Doc().ForwardAvailable());

  // The application must go first, since the lock count is read after it has let go of its
  // documents and handles. Comparing the whole list demands exactly one count line, and that line
  // must say 0.
  app_.reset();
  std::vector<std::string> locked;
  for (const std::string& line : Log())
    if (line.rfind("locked ", 0) == 0) locked.push_back(line);
  EXPECT_EQ(locked, std::vector<std::string>{"locked 0"});
}

}  // namespace
}  // namespace trevik::test
