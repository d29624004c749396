// Document views on host windows: what they ask the host before following a link or showing a
// place, and what a follower view takes from its partner.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "layout/DisplayNode.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/resources/ExtId.h"
#include "search/RangeList.h"
#include "sgml/model/LinkRuleTable.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "view/DocView.h"
#include "view/HostDocView.h"
#include "view/ViewFactory.h"
#include "wnd/Paint.h"

namespace vm::test {
namespace {

// SetUp puts a real path in place of the system name of the entity, so the name has to stay here
// exactly as it is searched for there.
constexpr char kProlog[] =
    "<!DOCTYPE NOTE [\n"
    "<!ELEMENT NOTE - - (P|LINK)*>\n"
    "<!ELEMENT P - - (#PCDATA)>\n"
    "<!ELEMENT LINK - O EMPTY>\n"
    "<!ATTLIST P ID ID #IMPLIED>\n"
    "<!ATTLIST LINK ID ID #IMPLIED DOC CDATA #IMPLIED FROM CDATA #IMPLIED TO CDATA #IMPLIED>\n"
    "<!ENTITY other SYSTEM \"other.sgm\">\n"
    "]>\n";

// Each test gets a freshly loaded document whose links cover the good and bad pointers, and opens
// as many views on it as it needs through Open.
class HostDocViewEvents : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    const std::string other = engine_.Prog() + "other.sgm";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a link can load it.
    std::ofstream(other) << "<!DOCTYPE NOTE [<!ELEMENT NOTE - - (P)*><!ELEMENT P - - (#PCDATA)>"
                            "<!ATTLIST P ID ID #IMPLIED>]><NOTE><P>one</P><P ID=x>two</P></NOTE>";
    std::string text = kProlog;
    // 9 is the length of "other.sgm", whose first occurrence is the quoted system name.
    text.replace(text.find("other.sgm"), 9, other);
    // The links differ in what their pointers do: l1 has no TO, l2 spans two elements and is
    // written with odd case and spaces, l3 names an ID no element has, l4 ends before it begins,
    // l5 leads to the other document and l6 names an entity the prolog does not declare.
    text += "<NOTE><LINK ID=l1 FROM=\"ID(b)\"><LINK ID=l2 FROM=\"id ( a )\" TO=\"ID(c)\">"
            "<LINK ID=l3 FROM=\"ID(zz)\"><LINK ID=l4 FROM=\"ID(c)\" TO=\"ID(a)\">"
            "<LINK ID=l5 DOC=other FROM=\"ID(x)\"><LINK ID=l6 DOC=nothing FROM=\"ID(a)\">"
            "<P ID=a>alpha</P><P ID=b>beta</P><P ID=c>gamma</P>";
    // These make the document far longer than a 200 pixel window, which the scrolling tests need,
    // and give the searches for "alpha" many hits.
    for (int i = 0; i < 60; ++i) text += "<P>alpha paragraph " + std::to_string(i) + "</P>";
    text += "</NOTE>";
    hdoc_ = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
    doc_ = host_->Handles().LookupDocHandle(HandleFromWord(hdoc_));
    ASSERT_NE(doc_, nullptr);
  }
  // Opens a view on the common document in a new window. Messages are pumped before the view is
  // looked up. The result is null if the window has no view of this class, so callers assert on
  // it; the check inside is an EXPECT because GoogleTest's ASSERT macros need a function returning
  // void.
  HostDocView* Open(VmWord partner = 0, VmWord flags = 0) {
    wnd::WindowHandle window = MakeWindow(300, 200);
    EXPECT_EQ(VmOpenDocView(window, hdoc_, 0, 0, partner, 0, 0, flags), 1);
    wnd::PumpMessages();
    return dynamic_cast<HostDocView*>(host_->Views().FindDocView(window));
  }
  // Takes the name in upper case: IDs written in lower case in the text are folded when parsed.
  ElemNode* Id(const char* name) { return doc_->FindById(name); }

  VmWord hdoc_ = 0;
  SgmlDoc* doc_ = nullptr;
};

TEST_F(HostDocViewEvents, LinkElementsAskTheHostThenFollowTheirPointers) {
  struct Row {
    const char* name;
    const char* form;
    const char* link;
    VmWord typedLinkAnswer;
    int result;
    // The range shown: none when no reference is opened; the target "self" or "other" and the
    // elements whose start and end bound it (the same for an empty range at its start).
    const char* target;
    const char* from;
    const char* to;
    bool unknownForm;
  };
  // L2 expects the stretch from A's start to C's end. L3 falls back to position 0 with length 0,
  // and L4 keeps its start at C but gets length 0, as its end would lie before it. L5 is measured
  // on X in the other document.
  const Row rows[] = {
      {"the form in lower case", "tei-p3", "L1", 0, 1, "self", "B", "B", false},
      {"FROM and TO", "TEI-P3", "L2", 0, 1, "self", "A", "C", false},
      {"a FROM that does not resolve", "TEI-P3", "L3", 0, 1, "self", nullptr, nullptr, false},
      {"a TO before FROM", "TEI-P3", "L4", 0, 1, "self", "C", nullptr, false},
      {"DOC names another document", "TEI-P3", "L5", 0, 1, "other", "X", "X", false},
      {"DOC names no document", "TEI-P3", "L6", 0, 1, nullptr, nullptr, nullptr, false},
      {"another form", "XLINK", "L1", 0, 0, nullptr, nullptr, nullptr, true},
      {"the host handles it", "TEI-P3", "L1", 1, 1, nullptr, nullptr, nullptr, false},
  };
  // One view serves all the rows; the records are cleared and the listeners set again for each.
  HostDocView* view = Open();
  ASSERT_NE(view, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine_.ClearRecords();
    std::vector<std::string> forms;
    // Read during the event: a target loaded for the link goes again after it.
    struct Shown {
      bool heard = false;
      bool self = false;
      VmWord position = 0;
      VmWord length = 0;
      // Stays -1 when the target has no X, as is the case for the common document.
      VmWord xStart = -1;
      VmWord xEnd = -1;
    };
    // Held by shared pointer in the listeners too, so the state lives as long as they do, even
    // beyond this pass of the loop.
    auto shown = std::make_shared<Shown>();
    auto heardForms = std::make_shared<std::vector<std::string>>();
    engine_.Listen(VM_EV_TYPED_LINK, [heardForms, answer = row.typedLinkAnswer](const RecordedEvent& event) {
      auto* record = reinterpret_cast<const VmTypedLinkRecord*>(event.b);
      // Copies the text within the event, so the check after it does not depend on the record.
      heardForms->push_back(reinterpret_cast<const char*>(record->linkForm));
      return answer;
    });
    HostContext* host = host_;
    SgmlDoc* self = doc_;
    engine_.Listen(VM_EV_SHOW_TARGET, [shown, host, self](const RecordedEvent& event) {
      auto* record = reinterpret_cast<const VmShowTargetRecord*>(event.b);
      SgmlDoc* target = host->Handles().LookupDocHandle(HandleFromWord(record->doc));
      shown->heard = true;
      shown->self = target == self;
      // Measured here because the other document may be gone once ActivateLinkElement returns,
      // when its elements could no longer be asked.
      if (ElemNode* x = target ? target->FindById("X") : nullptr) {
        shown->xStart = x->Start();
        shown->xEnd = x->End();
      }
      shown->position = record->position;
      shown->length = record->length;
      // A nonzero answer says the host has shown the target; with 0 the view would select the
      // range itself, as a later test expects.
      return VmWord{1};
    });
    LinkRule rule(nullptr, row.form, nullptr);
    EXPECT_EQ(view->ActivateLinkElement(Id(row.link), &rule), row.result);
    // The host hears the form exactly once in every row and in the row's own spelling, even when
    // the form is unknown or the pointer does not resolve.
    EXPECT_EQ(*heardForms, std::vector<std::string>{row.form});
    EXPECT_EQ(shown->heard, row.target != nullptr);
    if (row.target && shown->heard) {
      const bool toSelf = std::string(row.target) == "self";
      EXPECT_EQ(shown->self, toSelf);
      auto startOf = [&](const char* id) -> VmWord {
        // A FROM that does not resolve is expected at the very start of the document.
        if (!id) return 0;
        return toSelf ? static_cast<VmWord>(Id(id)->Start()) : shown->xStart;
      };
      auto endOf = [&](const char* id) -> VmWord {
        return toSelf ? static_cast<VmWord>(Id(id)->End()) : shown->xEnd;
      };
      const VmWord start = startOf(row.from);
      EXPECT_EQ(shown->position, start);
      EXPECT_EQ(shown->length, row.to ? endOf(row.to) - start : 0);
    }
    // Message 23 reports a form the view does not know and carries its name. The emptiness check
    // comes first, as back() on an empty vector is undefined.
    const bool told = !engine_.Messages().empty() && engine_.Messages().back().number == 23;
    EXPECT_EQ(told, row.unknownForm);
    if (told) {
      EXPECT_EQ(engine_.Messages().back().text, row.form);
    }
  }
}

TEST_F(HostDocViewEvents, AnActivatedElementIsTheHostsAnswer) {
  HostDocView* view = Open();
  ASSERT_NE(view, nullptr);
  // 5 shows that any nonzero answer is turned into 1 rather than handed on as it is.
  for (VmWord answer : {VmWord{0}, VmWord{5}}) {
    engine_.ClearRecords();
    engine_.Listen(VM_EV_ELEMENT_ACTIVATED, answer);
    EXPECT_EQ(view->ActivateLink(doc_, Id("B")), answer != 0 ? 1 : 0);
    ASSERT_EQ(engine_.EventsOf(VM_EV_ELEMENT_ACTIVATED).size(), 1u);
    EXPECT_EQ(engine_.EventsOf(VM_EV_ELEMENT_ACTIVATED)[0].object, view->Window());
  }
}

TEST_F(HostDocViewEvents, AReferenceTheHostLeavesIsShownOnTheWindowsBehalf) {
  HostDocView* view = Open();
  ASSERT_NE(view, nullptr);
  engine_.ClearRecords();
  // With 0 to both events the host does nothing, which leaves the view to act by itself.
  engine_.Listen(VM_EV_SHOW_TARGET, 0);
  engine_.Listen(VM_EV_SHOW_PLACE, 0);
  // In the view that shows the document: the range is selected there.
  ElemNode* b = Id("B");
  view->OpenReference(doc_, Id("L1"), doc_, static_cast<int32_t>(b->Start()), 4);
  ASSERT_EQ(engine_.EventsOf(VM_EV_SHOW_TARGET).size(), 1u);
  // The view already shows the document, so no window is asked for; the range becomes its first
  // mark instead.
  EXPECT_TRUE(engine_.EventsOf(VM_EV_SHOW_PLACE).empty());
  RangeItem* mark = static_cast<RangeList&>(view->Marks()).FirstItem();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->Start(), b->Start());
  EXPECT_EQ(mark->End(), b->Start() + 4);
  // A document no view shows: the host is asked for a window, told it is a reference (4).
  VmWord other = VmLoadDocText("<NOTE><P>other text</P></NOTE>", nullptr, nullptr, 0, nullptr, 0);
  engine_.ClearRecords();
  view->OpenReference(doc_, Id("L1"), host_->Handles().LookupDocHandle(HandleFromWord(other)), 3, 2);
  std::vector<RecordedEvent> places = engine_.EventsOf(VM_EV_SHOW_PLACE);
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].object, view->Window());
  ASSERT_GE(places[0].words.size(), 3u);
  // After the kind come the position 3 and the length 2, just as they were given to OpenReference.
  EXPECT_EQ(places[0].words[0], 4u);
  EXPECT_EQ(places[0].words[1], 3u);
  EXPECT_EQ(places[0].words[2], 2u);
}

TEST_F(HostDocViewEvents, AJumpTheHostLeavesMovesAPartnerThatShowsThePlace) {
  HostDocView* partner = Open();
  ASSERT_NE(partner, nullptr);
  HostDocView* view = Open(partner->Window());
  ASSERT_NE(view, nullptr);
  // Five positions before the root's end lies well below the first windowful, so a partner that
  // goes there must raise its top.
  const int32_t far = static_cast<int32_t>(doc_->Root()->End()) - 5;
  for (VmWord answer : {VmWord{1}, VmWord{0}}) {
    engine_.ClearRecords();
    engine_.Listen(VM_EV_NAV_ENTRY_ACTIVATED, answer);
    engine_.Listen(VM_EV_SHOW_PLACE, 0);
    const int32_t top = partner->TopPos();
    view->Jump(Id("A"), Id("B"), far);
    ASSERT_EQ(engine_.EventsOf(VM_EV_NAV_ENTRY_ACTIVATED).size(), 1u);
    // Whichever way the host answers, it is not asked for a window, since the partner shows the
    // document already.
    EXPECT_TRUE(engine_.EventsOf(VM_EV_SHOW_PLACE).empty());
    if (answer) {
      EXPECT_EQ(partner->TopPos(), top) << "the host took it";
    } else {
      EXPECT_GT(partner->TopPos(), top) << "the partner went there";
    }
  }
}

TEST_F(HostDocViewEvents, AFollowerShowsItsPartnersHitsWhileTheyLast) {
  HostDocView* partner = Open();
  ASSERT_NE(partner, nullptr);
  HostDocView* follower = Open(partner->Window(), VM_VIEW_PARTNER_HITS);
  // Has the same flag but no partner, so it shows that the flag alone does not make a view take up
  // another's hits.
  HostDocView* stranger = Open(0, VM_VIEW_PARTNER_HITS);
  ASSERT_NE(follower, nullptr);
  ASSERT_TRUE(follower->Flags() & DocView::kShowsPartnerSelection);
  EXPECT_FALSE(follower->Flags() & DocView::kPartnerShown);
  // The word occurs 61 times, once in the paragraph A and once in each of the 60 numbered ones, so
  // the search leaves many marks.
  EXPECT_GT(partner->FindText("alpha", DocView::kFindNoMove), 2);
  EXPECT_TRUE(follower->Flags() & DocView::kPartnerShown);
  EXPECT_FALSE(stranger->Flags() & DocView::kPartnerShown) << "not its partner";
  partner->SelectRange(10, 12);
  EXPECT_FALSE(follower->Flags() & DocView::kPartnerShown) << "one range is no hits";
  // SelectRange has replaced the hits, so they are searched again to give ClearSelection something
  // to take away.
  partner->FindText("alpha", DocView::kFindNoMove);
  partner->ClearSelection();
  EXPECT_FALSE(follower->Flags() & DocView::kPartnerShown);
}

// A host view that writes down the placements its items are told of.
class PlacingView : public HostDocView {
 public:
  PlacingView(wnd::WindowHandle window, std::vector<std::string>& log) : HostDocView(window, 0), log_(log) {}
  void PlaceLines(int code, intptr_t position) override {
    // Written before the base class acts, so the log keeps the order of the calls even if the base
    // leads to more of them.
    log_.push_back(std::to_string(code) + " " + std::to_string(position));
    HostDocView::PlaceLines(code, position);
  }

 private:
  std::vector<std::string>& log_;
};

// Before each paint a follower places its lines against its partner's top (code 1), and a
// view's paint places its followers' lines against its own top (code 0); a partner showing
// another document places nothing.
TEST_F(HostDocViewEvents, PartnersPlaceTheirLinesAgainstEachOthersTopWhenPainted) {
  HostDocView* leader = Open();
  ASSERT_NE(leader, nullptr);
  // UpdateWindow paints at once, so the log can be read right after without pumping messages.
  auto paint = [](VmWord window) {
    wnd::InvalidateRect(window, nullptr, true);
    wnd::UpdateWindow(window);
  };
  std::vector<std::string> log;
  wnd::WindowHandle window = MakeWindow(300, 200, 320, 0);
  auto* follower = new PlacingView(window, log);  // the window's record owns it
  follower->SetPartner(leader->Window());
  // Two views share this display from here on, so a reference is added for the second before it is
  // handed over.
  leader->Display()->AddRef();
  follower->SetDisplayAt(leader->Display(), 0, true);
  // The follower is set at 0 and the leader moved away from it, so a logged top above 0 can only
  // be the leader's.
  for (int i = 0; i < 3; ++i) leader->LineDown();
  const int32_t top = leader->FirstVisiblePos();
  ASSERT_GT(top, 0);
  // Setting the partner and the display may already have placed lines; only what the paint does is
  // to be seen.
  log.clear();
  paint(window);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "1 " + std::to_string(top));

  // The leader's paint reaches its follower with code 0.
  leader->LineDown();
  // Cleared after the scroll, so that the first entry comes from the leader's paint and not from
  // moving it.
  log.clear();
  paint(leader->Window());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "0 " + std::to_string(leader->FirstVisiblePos()));

  // A partner on another document: nothing is placed.
  VmWord other = VmLoadDocText("<!DOCTYPE A [<!ELEMENT A - - (#PCDATA)>]><A>other</A>", nullptr, nullptr, 0,
                               nullptr, 0);
  wnd::WindowHandle stranger = MakeWindow(300, 200, 0, 220);
  ASSERT_EQ(VmOpenDocView(stranger, other, 0, 0, 0, 0, 0, 0), 1);
  wnd::PumpMessages();
  follower->SetPartner(stranger);
  log.clear();
  paint(window);
  // The front of the log is read only when the check fails, that is when the log has an entry.
  EXPECT_TRUE(log.empty()) << log.front();
}

// A style sheet refreshed under two views of different documents: each view is bound again to
// its own document's display and keeps its top.
TEST_F(HostDocViewEvents, ARefreshedSheetKeepsTheTopsOfViewsOnTwoDocuments) {
  const char* sheet =
      "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">"
      "<STYLESHEET NAME=\"plain\"><STYLE TAG=\"P\"><BREAK-BEFORE><BREAK-AFTER></STYLE></STYLESHEET>";
  VmWord hssh = VmLoadSshText(sheet, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(hssh, 0);
  std::string second = "<!DOCTYPE NOTE [<!ELEMENT NOTE - - (P)*><!ELEMENT P - - (#PCDATA)>]><NOTE>";
  for (int i = 0; i < 80; ++i) second += "<P>second document, paragraph " + std::to_string(i) + "</P>";
  second += "</NOTE>";
  VmWord hdoc2 = VmLoadDocText(second.c_str(), nullptr, nullptr, 0, nullptr, 0);
  ASSERT_NE(hdoc2, 0);
  struct Shown {
    DocView* view;
    SgmlDoc* document;
    int32_t top;
  };
  std::vector<Shown> shown;
  // The first view goes down 4 lines and the second 9, so a refresh that mixed up the two views
  // would show in their tops.
  int lines = 4;
  for (VmWord hdoc : {hdoc_, hdoc2}) {
    // The windows are 200 high and stand 220 apart, at 0 and 220, so they do not overlap.
    wnd::WindowHandle window = MakeWindow(300, 200, 0, 220 * static_cast<int>(shown.size()));
    ASSERT_EQ(VmOpenDocView(window, hdoc, hssh, 0, 0, 0, 0, 0), 1);
    wnd::PumpMessages();
    DocView* view = host_->Views().FindDocView(window);
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < lines; ++i) view->LineDown();
    lines += 5;
    // The document and the top are remembered, but not the display, as the refresh may bind the
    // view to a new one.
    shown.push_back({view, view->Document(), view->FirstVisiblePos()});
    // A view that lost its place would most likely stand at 0, so the test means something only
    // with a top beyond it.
    ASSERT_GT(shown.back().top, 0);
  }
  ASSERT_NE(shown[0].top, shown[1].top);
  ASSERT_EQ(VmRefreshSshViews(hssh), 1);
  wnd::PumpMessages();
  for (const Shown& each : shown) {
    EXPECT_EQ(each.view->Document(), each.document);
    ASSERT_NE(each.view->Display(), nullptr);
    EXPECT_EQ(each.view->Display()->Document(), each.document);
    EXPECT_EQ(each.view->FirstVisiblePos(), each.top);
  }
}

// Generated text in a host's view asks for its "G" texts with the view's window as the event's
// object: the element's as an HTAG (28) while the view lays out, the entity reference's as an
// HENT (29), the handles
// alive during the event and gone after it, a lent answer given back. The view answers its own
// window and its partner's by code.
TEST_F(HostDocViewEvents, GeneratedTextAsksTheHostForTheViewsWindow) {
  const char* text =
      "<!DOCTYPE NOTE [<!ELEMENT NOTE - - (P)*><!ELEMENT P - - (#PCDATA)><!NOTATION GIF SYSTEM>"
      "<!ENTITY logo SYSTEM \"logo.gif\" NDATA GIF>]><NOTE><P>a&logo;b</P></NOTE>";
  const char* sheet =
      "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">"
      "<STYLESHEET NAME=\"texts\"><STYLE TAG=\"P\"><A-TEXT V=\"\\gen(lent)|\"></STYLE>"
      "<STYLE TAG=\"#logo\"><A-TEXT V=\"<\\gen(own)>\"></STYLE></STYLESHEET>";
  // The answers travel as addresses, so the texts are static and outlast the events; the returned
  // text is recognised by its address below.
  static const char kLent[] = "L";
  static const char kOwn[] = "O";
  bool liveDuringEvent = true;
  auto answer = [&](const RecordedEvent& event) -> VmWord {
    auto* record = reinterpret_cast<VmTextRequestRecord*>(event.b);
    std::string key = reinterpret_cast<const char*>(record->key);
    HandleRegistry& handles = host_->Handles();
    // Each event lends a handle of its own kind, so it is looked up in the matching table. One
    // dead handle leaves the result false for good.
    liveDuringEvent = liveDuringEvent && (event.event == VM_EV_ELEMENT_TEXT
                                              ? handles.LookupTagHandle(event.a) != nullptr
                                              : handles.LookupEntHandle(event.a) != nullptr);
    if (key == "lent") {
      // Asks for the text to be given back, which shows as a VM_EV_TEXT_RETURNED event; the other
      // answer leaves the record as it is.
      record->giveBack = 1;
      return reinterpret_cast<VmWord>(kLent);
    }
    return reinterpret_cast<VmWord>(kOwn);
  };
  engine_.Listen(VM_EV_ELEMENT_TEXT, answer);
  engine_.Listen(VM_EV_ENTITY_TEXT, answer);
  engine_.Listen(VM_EV_TEXT_RETURNED);
  VmWord hdoc = VmLoadDocText(text, nullptr, nullptr, 0, nullptr, 0);
  VmWord hssh = VmLoadSshText(sheet, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(hdoc, 0);
  ASSERT_NE(hssh, 0);
  // Needs no view of its own, as only its window is asked for, through code 29.
  wnd::WindowHandle partner = MakeWindow(100, 100, 400, 0);
  wnd::WindowHandle window = MakeWindow(300, 200);
  ASSERT_EQ(VmOpenDocView(window, hdoc, hssh, 0, partner, 0, 0, 0), 1);
  wnd::PumpMessages();
  auto* view = dynamic_cast<HostDocView*>(host_->Views().FindDocView(window));
  ASSERT_NE(view, nullptr);

  // The entity reference's text is asked for directly: a picture's reference shows no text.
  SgmlDoc* document = host_->Handles().LookupDocHandle(HandleFromWord(hdoc));
  ASSERT_NE(document, nullptr);
  TextMark* reference = nullptr;
  // Tries each position up to and including the root's end, and stops at the first entity
  // reference; the text holds just one.
  for (int64_t at = document->Root()->Start(); at <= document->Root()->End() && !reference; ++at) {
    TextMark* mark = document->FindMarkAt(at);
    if (mark && mark->Kind() == TextMark::kEntityRef) reference = mark;
  }
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(view->EntityText(reference, "own"), std::optional<std::string>("O"));
  // Without a reference there is no answer and the host is not asked: the single entity event
  // counted below belongs to the call before.
  EXPECT_EQ(view->EntityText(nullptr, "own"), std::nullopt);

  auto elementEvents = engine_.EventsOf(VM_EV_ELEMENT_TEXT);
  auto entityEvents = engine_.EventsOf(VM_EV_ENTITY_TEXT);
  ASSERT_FALSE(elementEvents.empty());
  ASSERT_EQ(entityEvents.size(), 1u);
  for (const auto* events : {&elementEvents, &entityEvents})
    for (const RecordedEvent& event : *events) EXPECT_EQ(event.object, static_cast<VmWord>(window));
  EXPECT_TRUE(liveDuringEvent);
  EXPECT_EQ(host_->Handles().LookupTagHandle(elementEvents[0].a), nullptr);
  EXPECT_EQ(host_->Handles().LookupEntHandle(entityEvents[0].a), nullptr);
  auto returned = engine_.EventsOf(VM_EV_TEXT_RETURNED);
  // One return for each element text, as all of those are lent; the entity's text adds none.
  ASSERT_EQ(returned.size(), elementEvents.size());
  EXPECT_EQ(returned[0].a, reinterpret_cast<VmWord>(kLent));

  struct Row {
    int code;
    VmWord answer;
  } rows[] = {{28, static_cast<VmWord>(window)}, {29, static_cast<VmWord>(partner)}, {9, 0}, {0, 0}};
  // 28 gives the view's own window and 29 its partner's; the other codes give 0.
  for (const Row& row : rows) EXPECT_EQ(view->QueryText(row.code, "x"), row.answer) << row.code;
}

}  // namespace
}  // namespace vm::test
