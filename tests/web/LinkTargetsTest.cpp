// Link resolution: the targets each link element of a document gives (as their link-location
// texts), choosing them, following their texts back to the same place, and link sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/PagedText.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "support/TestEngine.h"
#include "view/ChoiceList.h"
#include "web/LinkTargets.h"
#include "web/LocationLadder.h"

namespace vm {
namespace {

constexpr const char* kLinkDtd =
    "<!DOCTYPE D [<!ELEMENT D - - (P|NAMELOC|TREELOC|DATALOC|FIG)*>"
    "<!ATTLIST D id ID #IMPLIED>"
    "<!ELEMENT P - - (#PCDATA|L|CLINK)*><!ATTLIST P id ID #IMPLIED>"
    "<!ELEMENT L - - (#PCDATA)><!ATTLIST L id ID #IMPLIED to IDREFS #IMPLIED>"
    "<!ELEMENT CLINK - - (#PCDATA)><!ATTLIST CLINK linkend IDREF #REQUIRED>"
    "<!ELEMENT NAMELOC - - (NMLIST+)><!ATTLIST NAMELOC id ID #REQUIRED>"
    "<!ELEMENT NMLIST - - (#PCDATA)>"
    "<!ATTLIST NMLIST nametype (entity|element) entity docorsub CDATA #IMPLIED>"
    "<!ELEMENT TREELOC - - (MARKLIST|P)?><!ATTLIST TREELOC id ID #REQUIRED locsrc IDREF #IMPLIED>"
    "<!ELEMENT MARKLIST - - (#PCDATA)>"
    "<!ELEMENT DATALOC - - (DIMLIST)><!ATTLIST DATALOC id ID #REQUIRED locsrc IDREF #IMPLIED>"
    "<!ELEMENT DIMLIST - - (#PCDATA)>"
    "<!ELEMENT FIG - O EMPTY><!ATTLIST FIG id ID #REQUIRED merok-af CDATA \"HOTSPOT\""
    " graphic CDATA #REQUIRED rx CDATA #IMPLIED zoom CDATA #IMPLIED>"
    "<!ENTITY other SYSTEM \"%s\"><!NOTATION gif SYSTEM \"gif\">"
    "<!ENTITY pic SYSTEM \"pic.gif\" NDATA gif><!ENTITY plain SYSTEM \"plain.txt\">]>";

constexpr const char* kLinkBody =
    "<D id=top><P id=p1>one two three four</P><P id=p2>second <L id=l1 to=\"p1 p2 nothere\">"
    "three</L> <CLINK linkend=nl1>named</CLINK></P>"
    "<NAMELOC id=nl1><NMLIST>other</NMLIST><NMLIST nametype=element docorsub=other>far</NMLIST>"
    "<NMLIST nametype=element>p2 nothere</NMLIST><NMLIST>nosuch</NMLIST></NAMELOC>"
    "<TREELOC id=tl1><MARKLIST>1 2</MARKLIST></TREELOC>"
    "<TREELOC id=tl2 locsrc=p2><MARKLIST>1 2</MARKLIST></TREELOC>"
    "<TREELOC id=tl3><P>not a marker list</P></TREELOC>"
    "<TREELOC id=self locsrc=self><MARKLIST>1</MARKLIST></TREELOC>"
    "<TREELOC id=ring1 locsrc=ring2><MARKLIST>1</MARKLIST></TREELOC>"
    "<TREELOC id=ring2 locsrc=ring1><MARKLIST>1</MARKLIST></TREELOC>"
    "<TREELOC id=tlbad locsrc=nothere><MARKLIST>1</MARKLIST></TREELOC>"
    "<DATALOC id=dl1 locsrc=p1><DIMLIST>2 2</DIMLIST></DATALOC>"
    "<DATALOC id=dl2 locsrc=tl2><DIMLIST>1 1</DIMLIST></DATALOC>"
    "<DATALOC id=dlone locsrc=p1><DIMLIST>3</DIMLIST></DATALOC>"
    "<FIG id=f1 graphic=pic rx=10 zoom=2><FIG id=f2 graphic=plain><FIG id=f3 graphic=missing>"
    "<P id=links>%s</P></D>";

// The targets every link of the table names, one L element each (the ID is "to" and the name).
constexpr const char* kTargets[] = {"p1", "nl1", "tl1", "tl2", "tl3", "self", "ring1", "tlbad",
                                    "dl1", "dl2", "dlone", "f1", "f2", "f3"};

constexpr const char* kOtherDoc =
    "<!DOCTYPE O [<!ELEMENT O - - (Q+)><!ELEMENT Q - - (#PCDATA)>"
    "<!ATTLIST Q id ID #IMPLIED>]><O><Q>first</Q><Q id=far>second place</Q></O>";

class LinkTargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    engine_.Listen(VM_EV_SHOW_PLACE);
    engine_.Listen(VM_EV_CHOOSE_LINK_TARGET, 1);
    const std::string other = engine_.Scratch() / "other.sgm";
    std::ofstream(other) << kOtherDoc;
    std::string text = kLinkDtd;
    text.replace(text.find("%s"), 2, other);
    std::string links;
    for (const char* target : kTargets)
      links += std::string("<L id=to") + target + " to=" + target + ">" + target + "</L> ";
    std::string body = kLinkBody;
    body.replace(body.find("%s"), 2, links);
    text += body;
    VmWord hdoc = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
    ASSERT_NE(hdoc, 0);
    doc_ = engine_.Context()->Handles().LookupDocHandle(HandleFromWord(hdoc));
  }

  ElemNode* Element(std::string id) {
    for (char& ch : id) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return doc_->FindById(id.c_str());
  }

  static std::vector<std::string> Texts(const ChoiceList& list) {
    std::vector<std::string> texts;
    for (ChoiceItem* item = list.FirstItem(); item; item = ChoiceList::NextItem(item))
      texts.push_back(item->Describe());
    return texts;
  }

  // The places shown since the last call, as "position+length".
  std::vector<std::string> Shown() {
    std::vector<std::string> places;
    for (const test::RecordedEvent& event : engine_.EventsOf(VM_EV_SHOW_PLACE))
      places.push_back(std::to_string(event.words[1]) + "+" + std::to_string(event.words[2]));
    engine_.ClearRecords();
    return places;
  }

  std::vector<int> Messages() {
    std::vector<int> numbers;
    for (const auto& message : engine_.Messages()) numbers.push_back(message.number);
    return numbers;
  }

  test::TestEngine engine_;
  SgmlDoc* doc_ = nullptr;
};

// One reference to each kind of element: the targets it gives, as link-location texts.
TEST_F(LinkTargetsTest, EachKindOfTargetDescribesItself) {
  ASSERT_NE(doc_, nullptr);
  struct Case {
    const char* target;
    std::vector<std::string> texts;
  } cases[] = {
      {"p1", {"ID P1"}},
      // A name that is no entity gives its list, an element without ID: named by its ladder.
      {"nl1", {"DOC other", "DOC other ID FAR", "ID P2", "TEI ID(NL1) CHILD (4)"}},
      {"tl1", {"ID TOP TREE(1 2)"}},  // no LOCSRC: from the root
      {"tl2", {"ID P2 TREE(1 2)"}},
      {"tl3", {"ID TL3"}},  // its child is no marker list: the element itself
      {"self", {}},
      {"ring1", {}},
      {"tlbad", {}},
      {"dl1", {"ID P1 DATA(2 2)"}},
      {"dl2", {"ID P2 TREE(1 2) DATA(1 1)"}},
      {"dlone", {}},  // one number is no word run
      {"f1", {"FIG pic 10 0 2048 2048 2"}},
      {"f2", {"ID F2"}},  // an entity without notation
      {"f3", {"ID F3"}},  // no such entity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ElemNode* link = Element(std::string("to") + c.target);
    ASSERT_NE(link, nullptr);
    std::unique_ptr<ChoiceList> list = CollectLinkTargets(nullptr, doc_, link, false);
    EXPECT_EQ(Texts(*list), c.texts);
    EXPECT_EQ(list->Caption(), "Select Target");
  }
}

// One target is shown at once; several are offered to the host; none, or a chosen reference to
// nothing, is message 25.
TEST_F(LinkTargetsTest, ResolvingShowsOffersOrFails) {
  ASSERT_NE(doc_, nullptr);
  ElemNode* p1 = Element("p1");
  ResolveLinkEnds(nullptr, doc_, Element("top1"), false);
  EXPECT_EQ(Shown(), std::vector<std::string>{std::to_string(p1->Start()) + "+" +
                                              std::to_string(p1->End() - p1->Start())});
  ResolveLinkEnds(nullptr, doc_, Element("toself"), false);
  EXPECT_EQ(Messages(), std::vector<int>{25});
  // The same through the engine's own factory, as a host follows an HTAG's link.
  VmWord tag = engine_.Context()->Handles().RegisterTag(doc_, Element("top1"));
  VmFollowTagLink(tag);
  EXPECT_EQ(Shown(), std::vector<std::string>{std::to_string(p1->Start()) + "+" +
                                              std::to_string(p1->End() - p1->Start())});
  VmUnlockHandle(tag);
  engine_.ClearRecords();

  ElemNode* l1 = Element("l1");
  std::unique_ptr<ChoiceList> list = CollectLinkTargets(nullptr, doc_, l1, false);
  EXPECT_EQ(Texts(*list), (std::vector<std::string>{"ID P1", "ID P2", "BADREF NOTHERE"}));
  ResolveLinkEnds(nullptr, doc_, l1, false);
  std::vector<test::RecordedEvent> offered = engine_.EventsOf(VM_EV_CHOOSE_LINK_TARGET);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].texts, (std::vector<std::string>{"ID P1", "ID P2", "BADREF NOTHERE"}));
  ChoiceItem* bad = ChoiceList::NextItem(ChoiceList::NextItem(list->FirstItem()));
  engine_.ClearRecords();
  bad->Choose();
  EXPECT_EQ(Messages(), std::vector<int>{25});

  // The CLINK names a NAMELOC and shows the NAMELOC itself.
  engine_.ClearRecords();
  ElemNode* clink = l1->NextSibling();
  ASSERT_NE(clink, nullptr);
  ElemNode* nl1 = Element("nl1");
  ResolveLinkEnds(nullptr, doc_, clink, false);
  EXPECT_EQ(Shown(), std::vector<std::string>{std::to_string(nl1->Start()) + "+" +
                                              std::to_string(nl1->End() - nl1->Start())});
}

// What a target shows when chosen is where its text leads when followed.
TEST_F(LinkTargetsTest, TargetTextsLeadWhereChoosingShows) {
  ASSERT_NE(doc_, nullptr);
  int compared = 0;
  for (const char* target : kTargets) {
    std::unique_ptr<ChoiceList> list =
        CollectLinkTargets(nullptr, doc_, Element(std::string("to") + target), false);
    for (ChoiceItem* item = list->FirstItem(); item; item = ChoiceList::NextItem(item)) {
      const std::string text = item->Describe();
      if (text.rfind("FIG", 0) == 0) continue;
      engine_.ClearRecords();
      item->Choose();
      std::vector<std::string> chosen = Shown();
      EXPECT_EQ(FollowLocationLadder(doc_, nullptr, text.c_str()), chosen.empty() ? 0 : 1) << text;
      std::vector<std::string> followed = Shown();
      // A whole document is shown from its start with length 0 when chosen.
      if (!chosen.empty() && chosen[0].substr(chosen[0].find('+')) == "+0") followed = chosen;
      EXPECT_EQ(followed, chosen) << text;
      ++compared;
    }
  }
  EXPECT_GT(compared, 8);
}

// A target in a document whose file is gone names that file, with the element sought in it or
// without.
TEST_F(LinkTargetsTest, ATargetDocumentThatCannotBeOpenedIsNamed) {
  ASSERT_NE(doc_, nullptr);
  const std::string other = engine_.Scratch() / "other.sgm";
  ASSERT_TRUE(std::filesystem::remove(other));
  std::unique_ptr<ChoiceList> list = CollectLinkTargets(nullptr, doc_, Element("tonl1"), false);
  ASSERT_EQ(Texts(*list).size(), 4u);
  for (ChoiceItem* item = list->FirstItem(); item; item = ChoiceList::NextItem(item)) {
    if (item->Describe().rfind("DOC ", 0) != 0) continue;
    SCOPED_TRACE(item->Describe());
    engine_.ClearRecords();
    item->Choose();
    ASSERT_EQ(engine_.Messages().size(), 1u);
    EXPECT_EQ(engine_.Messages()[0].number, 68);
    EXPECT_EQ(engine_.Messages()[0].text, other);
    EXPECT_TRUE(Shown().empty());
  }
}

TEST_F(LinkTargetsTest, SourcesOfAnIdAreTheElementsReferringToIt) {
  ASSERT_NE(doc_, nullptr);
  engine_.ClearRecords();
  ShowLinkSources(nullptr, doc_, Element("p1"));
  std::vector<test::RecordedEvent> offered = engine_.EventsOf(VM_EV_CHOOSE_LINK_TARGET);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].texts, (std::vector<std::string>{"TEI ID(L1)", "TEI ID(DL1)",
                                                         "TEI ID(DLONE)", "TEI ID(TOP1)"}));
  engine_.ClearRecords();
  ShowLinkSources(nullptr, doc_, Element("links"));
  EXPECT_EQ(Messages(), std::vector<int>{26});
  engine_.ClearRecords();
  ShowLinkSources(nullptr, doc_, Element("p1")->Parent()->Parent());  // no ID: nothing
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace vm
