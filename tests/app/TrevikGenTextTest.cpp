// The labels the viewer gives elements whose style asks for host text, on the engine double.
#include <gtest/gtest.h>

#include "LinksFixture.h"

namespace trevik::test {
namespace {

class TrevikGenTextTest : public LinksFixture {
 protected:
  // The answer for the element at the ladder: its text, or "(none)" for 0.
  std::string Ask(const std::string& ladder) {
    CEngineHandle element = Element(ladder);
    VmTextRequestRecord request{0, 0x55};
    VmWord answer = CTrevikDoc::OnEngineGenText(0, VM_EV_ELEMENT_TEXT, element.Get(),
                                                reinterpret_cast<VmWord>(&request), 0);
    EXPECT_EQ(request.giveBack, 0) << ladder;
    return answer ? reinterpret_cast<const char*>(answer) : "(none)";
  }
};

TEST_F(TrevikGenTextTest, EachRuleAnswersItsElements) {
  ASSERT_TRUE(Start());
  // No vehicle and no service document yet: the section titles of a start page get labels.
  ASSERT_TRUE(Doc().OnOpenDocument(data_ + "/gentext.tree"));
  ASSERT_FALSE(Doc().HasCurrentDocument());
  struct Row {
    const char* ladder;
    const char* answer;
  } rows[] = {
      {"ROOT FOLLOWING (1 PPTGOTO)", "label"},
      {"ROOT FOLLOWING (1 SECTREF)", "12-3"},
      {"ROOT FOLLOWING (1 PROCREF)", "Step 2"},
      {"ROOT FOLLOWING (1 PSOURCE)", "Possible Source(s):"},
      {"ROOT FOLLOWING (1 ACTION)", "Action(s) to take:"},
      {"ROOT FOLLOWING (1 DIAGCOND)", "Condition(s):"},
      {"ROOT FOLLOWING (1 NOTE)", "NOTE: "},
      {"ROOT FOLLOWING (1 TABNOTE)", "NOTE: "},
      {"ROOT FOLLOWING (1 SST)", "Special Service Tools"},
      {"ROOT FOLLOWING (1 RESULT)", "No"},
      {"ROOT FOLLOWING (2 RESULT)", "Yes"},  // "n" is not "N"
      {"ROOT FOLLOWING (3 RESULT)", "Yes"},
      {"ROOT FOLLOWING (1 SUBGRP) CHILD (1)", "123-4"},
      {"ROOT FOLLOWING (2 SUBGRP) CHILD (1)", "7-"},  // the location text's form, "-" included
      {"ROOT FOLLOWING (1 PROCSTEP) CHILD (1)", "3"},
      {"ROOT FOLLOWING (1 TESTGRP) CHILD (1)", "AB : "},
      {"ROOT FOLLOWING (2 TESTGRP) CHILD (1)", "(none)"},
      {"ROOT FOLLOWING (1 PPTEST) CHILD (1)", "CD : "},
      {"ROOT FOLLOWING (1 FIGURE) CHILD (1)", "Callout one"},
      {"ROOT FOLLOWING (1 CALLOUT)", "Callout one"},
      {"ROOT FOLLOWING (1 MAIN) CHILD (1)", "05 : "},
      {"ROOT FOLLOWING (1 EMPTY) CHILD (1)", ""},  // answered, with the empty text
      {"ROOT FOLLOWING (1 TABLE)", "Torques"},
      {"ROOT FOLLOWING (2 TABLE)", "(none)"},
      {"ROOT FOLLOWING (1 PARA)", "\t\tNote: Wet"},
      {"ROOT FOLLOWING (1 BLOCK)", "(none)"},  // the table note is deeper than a child
      {"ROOT FOLLOWING (1 OTHER)", "(none)"},
  };
  for (const Row& row : rows) EXPECT_EQ(Ask(row.ladder), row.answer) << row.ladder;
}

TEST_F(TrevikGenTextTest, SectionTitlesGetNoLabelOnceADocumentIsShownAndLongTextsAreCut) {
  StartWithVehicle();
  std::string value(400, 'v');
  scratch_.WriteFile("Data/OW2001EN/long.tree", "SERVINFO\n  SUBGRP\n    TITLE | Brakes\n"
                                                "  PPTGOTO A=a B=b C=" + value + "\n");
  Show("long.tree");
  ASSERT_TRUE(Doc().HasCurrentDocument());
  EXPECT_EQ(Ask("ROOT FOLLOWING (1 TITLE)"), "(none)");
  EXPECT_EQ(Ask("ROOT FOLLOWING (1 PPTGOTO)"), value.substr(0, 299));
}

TEST_F(TrevikGenTextTest, NoDocumentOrNoElementAnswersNothing) {
  ASSERT_TRUE(Start());
  VmTextRequestRecord request{0, 0x55};
  EXPECT_EQ(CTrevikDoc::OnEngineGenText(0, VM_EV_ELEMENT_TEXT, 0, reinterpret_cast<VmWord>(&request), 0), 0);
  EXPECT_EQ(request.giveBack, 0);
  EXPECT_EQ(CTrevikDoc::OnEngineGenText(0, VM_EV_ELEMENT_TEXT, 0x7777, 0, 0), 0);
}

}  // namespace
}  // namespace trevik::test
