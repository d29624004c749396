// Link-location texts: each term followed from a document to the place the host is asked to
// show, into a second document through DOC, and the texts that show nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/PagedText.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "support/TestEngine.h"
#include "web/LocationLadder.h"
#include "web/TagCursor.h"

namespace vm {
namespace {

// Turns all that following a location text causes into one string, so that each case is a single
// comparison. The listener set in SetUp collects the places while Follow runs, and Follow adds the
// result, the graphics and the messages.
class LadderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    // The HTAG of the place lives for the event only: the text is read while it is raised.
    engine_.Listen(VM_EV_SHOW_PLACE, [this](const test::RecordedEvent& event) -> VmWord {
      TagCursor* place = Handles().LookupTagHandle(HandleFromWord(event.a));
      SgmlDoc* target = place ? place->Document() : nullptr;
      const VmWord position = event.words[1];
      const VmWord length = event.words[2];
      // Relies on Follow having set the followed document before the ladder runs.
      std::string text = target == followed_ ? " here:" : " there:";
      if (target && length > 0) {
        // DupText takes a start and an end, not a length, hence the sum. An empty place adds only
        // its "here:" or "there:" mark.
        text += target->Text()
                    ->DupText(static_cast<int32_t>(position),
                              static_cast<int32_t>(position + length), true)
                    .get();
      }
      shown_ += text;
      return 0;
    });
    // These two are only recorded; Follow counts them afterwards.
    engine_.Listen(VM_EV_SHOW_GRAPHIC);
    engine_.Listen(VM_EV_GRAPHIC_LOAD_FAILED);
  }
  HandleRegistry& Handles() { return engine_.Context()->Handles(); }

  // EXPECT, because a fatal assertion cannot be used in a function that returns a value; the
  // caller checks the pointer before using it.
  SgmlDoc* Load(const std::string& text) {
    VmWord hdoc = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
    EXPECT_NE(hdoc, 0);
    return Handles().LookupDocHandle(HandleFromWord(hdoc));
  }

  // The result, the text of each place shown (here: in the document followed from, there: in
  // another), the graphics asked for and the messages raised.
  std::string Follow(SgmlDoc* doc, const std::string& location) {
    // The leavings of the previous case must go, and the followed document must be set, before the
    // call below, since the listener runs inside it.
    engine_.ClearRecords();
    shown_.clear();
    followed_ = doc;
    const int result = FollowLocationLadder(doc, nullptr, location.c_str());
    std::string text = std::to_string(result) + shown_;
    // Both events count as a graphic asked for, so the sum stays 1 whichever of them a single
    // request raises.
    const size_t graphics = engine_.EventsOf(VM_EV_SHOW_GRAPHIC).size() +
                            engine_.EventsOf(VM_EV_GRAPHIC_LOAD_FAILED).size();
    text += " graphics " + std::to_string(graphics);
    for (const auto& message : engine_.Messages()) text += " message " + std::to_string(message.number);
    return text;
  }

  test::TestEngine engine_;
  SgmlDoc* followed_ = nullptr;
  std::string shown_;
};

// The first TREE number counts from the starting element itself, the later ones count children.
// From the root, (1 2) is its second S, "last", and (2) finds nothing; from S1, (1 2) is its
// second P, while (2) moves on to the next S. Text counts as a child too, so E is child 2 of P2.
TEST_F(LadderTest, LocationTextsShowTheirTargets) {
  const std::string other = engine_.Scratch() / "other.sgm";
  {
    // The inner block closes the stream, so the file is complete before a DOC term opens it.
    std::ofstream out(other);
    out << "<!DOCTYPE O [<!ELEMENT O - - (Q+)><!ELEMENT Q - - (#PCDATA)>"
           "<!ATTLIST Q id ID #IMPLIED>]><O><Q>first</Q><Q id=far>second place</Q></O>";
  }
  SgmlDoc* doc = Load(
      "<!DOCTYPE M [<!ELEMENT M - - (S+)><!ELEMENT S - - (P+)><!ELEMENT P - - (#PCDATA|E)*>"
      "<!ELEMENT E - - (#PCDATA)><!ATTLIST S id ID #IMPLIED><!ATTLIST P id ID #IMPLIED>"
      "<!ENTITY other SYSTEM \"" + other + "\"><!ENTITY inline \"text\">"
      "<!NOTATION gif SYSTEM \"gif\"><!ENTITY pic SYSTEM \"pic.gif\" NDATA gif>]>"
      "<M><S id=s1><P>one two three four five</P><P id=p2>alpha <E>beta</E> gamma</P></S>"
      "<S><P>last</P></S></M>");
  ASSERT_NE(doc, nullptr);
  // A word of this length makes the location show nothing, bare or quoted.
  const std::string longWord(512, 'x');
  // DATA takes a first word and a count: (3 2) is "three four", and a missing or zero count gives
  // one word. An ID term after DATA leaves the place as it was. ID does not fold its name but TEI
  // id does, so "p2" works only there. One bad term voids the whole text: "ID S1 )" shows nothing
  // although S1 exists. FIG shows nothing with three numbers where five are accepted.
  struct Case {
    std::string location;
    const char* shown;
  } cases[] = {
      {"", "1 here:one two three four fivealpha beta gammalast graphics 0"},
      {"ID P2", "1 here:alpha beta gamma graphics 0"},
      {"id 'P2'", "1 here:alpha beta gamma graphics 0"},
      {"ID p2", "0 graphics 0"},  // no folding: IDs are kept in upper case
      {"TREE (1 2)", "1 here:last graphics 0"},
      {"TREE (2)", "0 graphics 0"},
      {"ID S1 TREE (1 2)", "1 here:alpha beta gamma graphics 0"},
      {"ID S1 TREE (2)", "1 here:last graphics 0"},
      {"ID P2 TREE (1 2)", "1 here:beta graphics 0"},
      {"ID S1 TREE (1 1) DATA (3 2)", "1 here:three four graphics 0"},
      {"ID S1 TREE (1 1) DATA (3)", "1 here:three graphics 0"},
      {"ID P2 DATA (2 0) ID S1", "1 here:beta graphics 0"},
      {"DATA (100)", "0 graphics 0"},
      {"DATA (3 ID)", "0 graphics 0"},
      {"ID S1 TEI child (2) child (1 #cdata)", "1 here:alpha  graphics 0"},
      {"TEI id (p2) child (2)", "1 here:beta graphics 0"},
      {"TEI ref", "0 graphics 0 message 7"},
      {"DOC other", "1 there:firstsecond place graphics 0"},
      {"DOC other ID FAR DATA (2)", "1 there:place graphics 0"},
      {"DOC other TREE (1 2)", "1 there:second place graphics 0"},
      {"DOC inline", "0 graphics 0"},
      {"DOC missing", "0 graphics 0"},
      {"FIG pic 10 20 300 400 256", "0 graphics 1"},  // asked for, but no such picture
      {"FIG pic 10 20 300", "0 graphics 0"},
      {"FIG other2 1 1 1 1 1", "0 graphics 0"},
      {"BADREF x", "0 graphics 0"},
      {"ID", "0 graphics 0"},
      {"ID nothing", "0 graphics 0"},
      {"TREE (1", "0 graphics 0"},
      {"TREE ()", "0 graphics 0"},
      {"ID S1 )", "0 graphics 0"},
      {"ID S1 @", "0 graphics 0"},
      {"ID " + longWord, "0 graphics 0"},
      {"ID '" + longWord + "'", "0 graphics 0"},
  };
  // All cases share one document and one engine, so an added case must not depend on what an
  // earlier one left behind.
  for (const Case& c : cases) {
    EXPECT_EQ(Follow(doc, c.location), c.shown) << c.location;
  }
}

}  // namespace
}  // namespace vm
