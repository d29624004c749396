// Document views on host windows: what they ask the host before following a link or showing a
// place, and what a follower view takes from its partner.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/resources/ExtId.h"
#include "search/RangeList.h"
#include "sgml/model/LinkRuleTable.h"
#include "sgml/model/SgmlDoc.h"
#include "view/DocView.h"
#include "view/HostDocView.h"
#include "view/ViewFactory.h"
#include "wnd/Paint.h"

namespace vm::test {
namespace {

constexpr char kProlog[] =
    "<!DOCTYPE NOTE [\n"
    "<!ELEMENT NOTE - - (P|LINK)*>\n"
    "<!ELEMENT P - - (#PCDATA)>\n"
    "<!ELEMENT LINK - O EMPTY>\n"
    "<!ATTLIST P ID ID #IMPLIED>\n"
    "<!ATTLIST LINK ID ID #IMPLIED DOC CDATA #IMPLIED FROM CDATA #IMPLIED TO CDATA #IMPLIED>\n"
    "<!ENTITY other SYSTEM \"other.sgm\">\n"
    "]>\n";

class HostDocViewEvents : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    const std::string other = engine_.Prog() + "other.sgm";
    std::ofstream(other) << "<!DOCTYPE NOTE [<!ELEMENT NOTE - - (P)*><!ELEMENT P - - (#PCDATA)>"
                            "<!ATTLIST P ID ID #IMPLIED>]><NOTE><P>one</P><P ID=x>two</P></NOTE>";
    std::string text = kProlog;
    text.replace(text.find("other.sgm"), 9, other);
    text += "<NOTE><LINK ID=l1 FROM=\"ID(b)\"><LINK ID=l2 FROM=\"id ( a )\" TO=\"ID(c)\">"
            "<LINK ID=l3 FROM=\"ID(zz)\"><LINK ID=l4 FROM=\"ID(c)\" TO=\"ID(a)\">"
            "<LINK ID=l5 DOC=other FROM=\"ID(x)\"><LINK ID=l6 DOC=nothing FROM=\"ID(a)\">"
            "<P ID=a>alpha</P><P ID=b>beta</P><P ID=c>gamma</P>";
    for (int i = 0; i < 60; ++i) text += "<P>alpha paragraph " + std::to_string(i) + "</P>";
    text += "</NOTE>";
    hdoc_ = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
    doc_ = host_->Handles().LookupDocHandle(HandleFromWord(hdoc_));
    ASSERT_NE(doc_, nullptr);
  }
  HostDocView* Open(VmWord partner = 0, VmWord flags = 0) {
    wnd::WindowHandle window = MakeWindow(300, 200);
    EXPECT_EQ(VmOpenDocView(window, hdoc_, 0, 0, partner, 0, 0, flags), 1);
    wnd::PumpMessages();
    return dynamic_cast<HostDocView*>(host_->Views().FindDocView(window));
  }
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
      VmWord xStart = -1;
      VmWord xEnd = -1;
    };
    auto shown = std::make_shared<Shown>();
    auto heardForms = std::make_shared<std::vector<std::string>>();
    engine_.Listen(VM_EV_TYPED_LINK, [heardForms, answer = row.typedLinkAnswer](const RecordedEvent& event) {
      auto* record = reinterpret_cast<const VmTypedLinkRecord*>(event.b);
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
      if (ElemNode* x = target ? target->FindById("X") : nullptr) {
        shown->xStart = x->Start();
        shown->xEnd = x->End();
      }
      shown->position = record->position;
      shown->length = record->length;
      return VmWord{1};
    });
    LinkRule rule(nullptr, row.form, nullptr);
    EXPECT_EQ(view->ActivateLinkElement(Id(row.link), &rule), row.result);
    EXPECT_EQ(*heardForms, std::vector<std::string>{row.form});
    EXPECT_EQ(shown->heard, row.target != nullptr);
    if (row.target && shown->heard) {
      const bool toSelf = std::string(row.target) == "self";
      EXPECT_EQ(shown->self, toSelf);
      auto startOf = [&](const char* id) -> VmWord {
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
  engine_.Listen(VM_EV_SHOW_TARGET, 0);
  engine_.Listen(VM_EV_SHOW_PLACE, 0);
  // In the view that shows the document: the range is selected there.
  ElemNode* b = Id("B");
  view->OpenReference(doc_, Id("L1"), doc_, static_cast<int32_t>(b->Start()), 4);
  ASSERT_EQ(engine_.EventsOf(VM_EV_SHOW_TARGET).size(), 1u);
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
  EXPECT_EQ(places[0].words[0], 4u);
  EXPECT_EQ(places[0].words[1], 3u);
  EXPECT_EQ(places[0].words[2], 2u);
}

TEST_F(HostDocViewEvents, AJumpTheHostLeavesMovesAPartnerThatShowsThePlace) {
  HostDocView* partner = Open();
  ASSERT_NE(partner, nullptr);
  HostDocView* view = Open(partner->Window());
  ASSERT_NE(view, nullptr);
  const int32_t far = static_cast<int32_t>(doc_->Root()->End()) - 5;
  for (VmWord answer : {VmWord{1}, VmWord{0}}) {
    engine_.ClearRecords();
    engine_.Listen(VM_EV_NAV_ENTRY_ACTIVATED, answer);
    engine_.Listen(VM_EV_SHOW_PLACE, 0);
    const int32_t top = partner->TopPos();
    view->Jump(Id("A"), Id("B"), far);
    ASSERT_EQ(engine_.EventsOf(VM_EV_NAV_ENTRY_ACTIVATED).size(), 1u);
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
  HostDocView* stranger = Open(0, VM_VIEW_PARTNER_HITS);
  ASSERT_NE(follower, nullptr);
  ASSERT_TRUE(follower->Flags() & DocView::kShowsPartnerSelection);
  EXPECT_FALSE(follower->Flags() & DocView::kPartnerShown);
  EXPECT_GT(partner->FindText("alpha", DocView::kFindNoMove), 2);
  EXPECT_TRUE(follower->Flags() & DocView::kPartnerShown);
  EXPECT_FALSE(stranger->Flags() & DocView::kPartnerShown) << "not its partner";
  partner->SelectRange(10, 12);
  EXPECT_FALSE(follower->Flags() & DocView::kPartnerShown) << "one range is no hits";
  partner->FindText("alpha", DocView::kFindNoMove);
  partner->ClearSelection();
  EXPECT_FALSE(follower->Flags() & DocView::kPartnerShown);
}

}  // namespace
}  // namespace vm::test
