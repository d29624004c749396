// Positioning on a target, procedure steps and the history, headless on the engine double.
#include <gtest/gtest.h>

#include "HexWord.h"
#include "LinksFixture.h"

namespace trevik::test {
namespace {

class TrevikDocPositionTest : public LinksFixture {};

TEST_F(TrevikDocPositionTest, PositionsOnTheTargetAndRecordsIt) {
  struct Row {
    const char* file;
    int type;
    int procedure;
    const char* label;
    const char* linkText;
    bool positioned;
    const char* start;     // the view's start element, "" when the view was not reopened
    const char* position;  // and its position element
    const char* entry;     // title#location#type of the entry added, "" for none
    bool matchList = false;
  } rows[] = {
      // A section link: the block of the current type after the applicability block.
      {"brakes.tree", 7, 0, "", "", true, "REMOVE", "REMOVE", "Remove pads#ROOT CHILD (4) (1)#7"},
      // No block of that type: nothing shown, nothing recorded.
      {"brakes.tree", 6, 0, "", "", false, "", "", ""},
      {"brakes.tree", 7, 0, "specifications", "", true, "SPEC", "SPEC",
       "Brake specifications#ROOT CHILD (3) (1)#5"},
      // An SRO link: the step with that SRO, its title the position.
      {"brakes.tree", 7, 1, "", "12.34.56", true, "PROCSTEP", "TITLE:Fit the caliper",
       "Fit the caliper#ROOT CHILD (4) (4) (1)#7"},
      // A search hit with an SRO number: the SRO and the title must both match.
      {"brakes.tree", 7, 0, "Remove the caliper (101012A)", "", true, "PROCSTEP",
       "TITLE:Remove the caliper", "Remove the caliper#ROOT CHILD (4) (3) (1)#7"},
      // Only "(" before the number: no title to match, the first step with that SRO.
      {"brakes.tree", 7, 0, "(101012A)", "", true, "PROCSTEP", "TITLE:Bleed the brakes",
       "Bleed the brakes#ROOT CHILD (4) (2) (1)#7"},
      // A number in parentheses after a title of a document of no type is cut off.
      {"cover.tree", 0, 0, "Cover (10.2)", "", true, "BLOCK", "TITLE:Cover",
       "Contents#ROOT CHILD (2) (1)#0"},
      // Found through a condition's text.
      {"diag.tree", 6, 0, "engine cranks", "", true, "DIAG", "PTXT:Engine cranks",
       "Engine cranks#ROOT CHILD (2) (2)#6"},
      // Nothing matches: no type, the view stays, the entry is still added.
      {"diag.tree", 9, 0, "Nowhere", "", true, "SERVINFO", "SERVINFO",
       "Diagnosis#ROOT CHILD (2) (1)#0"},
      // A match-list title whose ":" is among its last three characters: the empty label.
      {"cover.tree", 0, 0, "Cover : x", "", true, "SERVINFO", "SERVINFO",
       "Contents#ROOT CHILD (2) (1)#0", true},
      {"cover.tree", 0, 0, "(12.3 Cover", "", true, "SERVINFO", "SERVINFO",
       "Contents#ROOT CHILD (2) (1)#0"},
      // A title under a SPEC element: one level below its block the view opens at the title itself,
      // two levels below at the element that holds it. The entry names the first title from there
      // on.
      {"wheel-data.tree", 5, 0, "Wheel specifications", "", true, "TITLE:Wheel specifications",
       "TITLE:Wheel specifications", "Wheel nut torque#ROOT CHILD (3) (2) (1)#5"},
      {"wheel-data.tree", 5, 0, "Wheel nut torque", "", true, "TORQUES", "TITLE:Wheel nut torque",
       "Wheel nut torque#ROOT CHILD (3) (2) (1)#5"},
  };
  StartWithVehicle();
  for (const Row& row : rows) {
    const std::string what = std::string(row.file) + " " + row.label + row.linkText;
    Show(row.file);
    Doc().SetDocType(row.type);
    Doc().SetLinkText(row.linkText);
    Doc().SetMatchListOpen(row.matchList);
    Doc().ResetHistory();
    const size_t entries = 0;
    EXPECT_EQ(Doc().PositionOnTarget(File(row.file), row.procedure, row.label, 1), row.positioned)
        << what;
    if (*row.start) {
      EXPECT_EQ(ViewStart().compare(0, strlen(row.start), row.start), 0) << what << ": " << ViewStart();
      EXPECT_EQ(ViewPosition().compare(0, strlen(row.position), row.position), 0)
          << what << ": " << ViewPosition();
    }
    if (*row.entry) {
      ASSERT_EQ(Doc().History().size(), entries + 1) << what;
      const HistoryEntry& entry = Doc().History().back();
      EXPECT_EQ(entry.file, File(row.file)) << what;
      EXPECT_EQ(entry.title + "#" + entry.location + "#" + std::to_string(entry.type), row.entry) << what;
    } else {
      EXPECT_EQ(Doc().History().size(), entries) << what;
    }
    if (row.positioned) {
      EXPECT_EQ(Doc().LinkText(), "") << what;
    }
  }
}

TEST_F(TrevikDocPositionTest, ProcedureDocumentsSelectTheirStepAndShowItsFigure) {
  StartWithVehicle();
  Show("brakes.tree");
  Doc().SetDocType(7);
  ASSERT_TRUE(Doc().PositionOnTarget(File("brakes.tree"), 0, "", 1));
  // The first step group is the current step and selected.
  EXPECT_EQ(Describe(Doc().CurrentStep()), "STEPGRP:Open the valve");

  // The figure follows the scrolling, forwards and backwards.
  CEngineHandle first = Element("ROOT FOLLOWING (1 TITLE)");
  first.MoveTo("ROOT FOLLOWING (1 PROCSTEP) CHILD (1)");  // "Bleed the brakes"
  size_t mark = Log().size();
  EXPECT_TRUE(Doc().SyncStepFigure(&first, Pane(3), true));
  EXPECT_EQ(Describe(Doc().CurrentStep()), "STEPGRP:Open the valve");
  EXPECT_TRUE(Has(LogSince(mark), "VmSelectRange " + Hex(Pane(3))));

  CEngineHandle title = Element("ROOT FOLLOWING (2 PROCSTEP) CHILD (1)");  // "Remove the caliper"
  mark = Log().size();
  EXPECT_TRUE(Doc().SyncStepFigure(&title, Pane(3), true));
  EXPECT_EQ(Doc().CurrentStep().GetName(), "STEPGRP");
  EXPECT_TRUE(Has(LogSince(mark), "VmShowGraphic " + Hex(Pane(2)) + " fig1 0 0 0 20"));

  // Backwards from inside a step group: the group that holds it.
  CEngineHandle bolts = Element("ROOT FOLLOWING (3 PROCSTEP) FOLLOWING (1 STEPGRP) CHILD (2)");
  mark = Log().size();
  EXPECT_TRUE(Doc().SyncStepFigure(&bolts, Pane(3), false));
  EXPECT_TRUE(Has(LogSince(mark), "fig2 0 0 0 20"));
  EXPECT_EQ(Describe(Doc().CurrentStep()), "STEPGRP:Tighten the bolts");

  // A step group is not followed by itself.
  CEngineHandle group = Element("ROOT FOLLOWING (1 STEPGRP)");
  EXPECT_FALSE(Doc().SyncStepFigure(&group, Pane(3), true));

  // A step group whose first child is no figure: the graphics pane is only closed.
  mark = Log().size();
  Doc().ShowStepFigure(Pane(3), group);
  EXPECT_TRUE(Has(LogSince(mark), "VmCloseView " + Hex(Pane(2))));
  EXPECT_FALSE(Has(LogSince(mark), "VmShowGraphic"));
}

TEST_F(TrevikDocPositionTest, ScrollingTracksTheStepWithOneComparisonWhenNothingChanged) {
  StartWithVehicle();
  Show("brakes.tree");
  Doc().SetDocType(7);
  ASSERT_TRUE(Doc().PositionOnTarget(File("brakes.tree"), 0, "", 1));
  // The first visible element is the current step: one look, one comparison, one release.
  ::setenv("ENGINE_DOUBLE_FIRST_VISIBLE", "ROOT FOLLOWING (1 STEPGRP)", 1);
  size_t mark = Log().size();
  EXPECT_EQ(CTrevikDoc::OnEngineViewChange(Pane(3), VM_EV_VIEW_CHANGED, 0, 0, 0), 1);
  std::vector<std::string> calls = LogSince(mark);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "VmGetFirstVisibleTag " + Hex(Pane(3)));
  EXPECT_EQ(calls[1].rfind("VmHandlesEqual ", 0), 0u);
  EXPECT_EQ(calls[2].rfind("VmUnlockHandle ", 0), 0u);

  // A title further down: the next step group becomes the current step.
  ::setenv("ENGINE_DOUBLE_FIRST_VISIBLE", "ROOT FOLLOWING (3 PROCSTEP) CHILD (1)", 1);
  EXPECT_EQ(CTrevikDoc::OnEngineViewChange(Pane(3), VM_EV_VIEW_CHANGED, 0, 0, 0), 1);
  EXPECT_EQ(Describe(Doc().CurrentStep()), "STEPGRP:Tighten the bolts");

  // A step group first visible: the document's last step group.
  ::setenv("ENGINE_DOUBLE_FIRST_VISIBLE", "ROOT FOLLOWING (2 STEPGRP)", 1);
  EXPECT_EQ(CTrevikDoc::OnEngineViewChange(Pane(3), VM_EV_VIEW_CHANGED, 0, 0, 0), 1);
  EXPECT_EQ(Describe(Doc().CurrentStep()), "STEPGRP:Check");

  // Not a procedure document: nothing.
  Doc().SetDocType(5);
  mark = Log().size();
  EXPECT_EQ(CTrevikDoc::OnEngineViewChange(Pane(3), VM_EV_VIEW_CHANGED, 0, 0, 0), 1);
  EXPECT_TRUE(LogSince(mark).empty());
}

TEST_F(TrevikDocPositionTest, HistoryAddBackAndForward) {
  StartWithVehicle();
  // Each place is a section link into one of the files, so its entry has a title of its own.
  auto Visit = [&](const char* file, int type, const char* label) {
    Show(file);
    Doc().SetDocType(type);
    Doc().PositionOnTarget(File(file), 0, label, 1);
  };
  auto Titles = [&] {
    std::string titles;
    for (const HistoryEntry& entry : Doc().History()) titles += entry.title + "|";
    return titles + std::to_string(Doc().HistoryPosition()) + (Doc().BackAvailable() ? " back" : "") +
           (Doc().ForwardAvailable() ? " forward" : "");
  };
  Visit("brakes.tree", 7, "");
  EXPECT_EQ(Titles(), "Remove pads|0");
  Visit("brakes.tree", 7, "");
  EXPECT_EQ(Titles(), "Remove pads|0") << "the same entry twice is one";
  Visit("diag.tree", 6, "");
  Visit("brakes.tree", 7, "specifications");
  EXPECT_EQ(Titles(), "Remove pads|Diagnosis|Brake specifications|2 back");
  Visit("brakes.tree", 7, "");
  EXPECT_EQ(Titles(), "Diagnosis|Brake specifications|Remove pads|2 back") << "moved to the end";

  Doc().OnGoBack();
  EXPECT_EQ(Titles(), "Diagnosis|Brake specifications|Remove pads|1 back forward");
  EXPECT_EQ(ViewPosition(), "TITLE:Brake specifications");
  Doc().OnGoBack();
  EXPECT_EQ(Titles(), "Diagnosis|Brake specifications|Remove pads|0 forward")
      << "back from the second entry: the oldest, and no more back";
  EXPECT_EQ(Doc().DocType(), 6);
  Visit("cover.tree", 0, "Cover (10.2)");
  EXPECT_EQ(Titles(), "Diagnosis|Contents|1 back") << "the later entries go first";

  // A place that is no entry: back goes to the oldest.
  Show("links.tree");
  Doc().OnGoBack();
  EXPECT_EQ(Titles(), "Diagnosis|Contents|0 forward");
}

TEST_F(TrevikDocPositionTest, EntriesKeepTheirFieldsAndLongTitlesStillMatch) {
  StartWithVehicle();
  std::string longTitle(150, 'L');
  scratch_.WriteFile("Data/OW2001EN/long.tree",
                     "SERVINFO\n  BLOCK\n    TITLE | " + longTitle + "\n");
  scratch_.WriteFile("Data/OW2001EN/odd.tree",
                     "SERVINFO\n  BLOCK\n    TITLE\n    PARA | text\n");
  scratch_.WriteFile("Data/OW2001EN/hash#name.tree",
                     "SERVINFO\n  BLOCK\n    TITLE | a#b\n");
  for (const char* file : {"odd.tree", "hash#name.tree", "long.tree"}) {
    Show(file);
    Doc().SetDocType(0);
    ASSERT_TRUE(Doc().PositionOnTarget(File(file), 0, "", 1)) << file;
  }
  ASSERT_EQ(Doc().History().size(), 3u);
  EXPECT_EQ(Doc().History()[0].title, "");
  EXPECT_EQ(Doc().History()[0].location, "ROOT CHILD (1) (1)");
  EXPECT_EQ(Doc().History()[1].Text(), File("hash#name.tree") + "#a#b#ROOT CHILD (1) (1)#0#");
  EXPECT_EQ(Doc().History()[2].title, longTitle.substr(0, 100));

  // Back from the long title reaches the entry before it, whose fields came back whole.
  Doc().OnGoBack();
  EXPECT_EQ(Doc().HistoryPosition(), 1);
  EXPECT_EQ(Doc().CurrentFile(), File("hash#name.tree"));
  EXPECT_EQ(ViewPosition(), "TITLE:a#b");
  Doc().OnGoBack();
  EXPECT_EQ(Doc().HistoryPosition(), 0);
  EXPECT_EQ(Doc().CurrentFile(), File("odd.tree"));
  EXPECT_EQ(ViewPosition(), "TITLE:");
}

TEST_F(TrevikDocPositionTest, BackAfterACrossReferenceScrollsToTheLinkGrandparent) {
  StartWithVehicle();
  Show("links.tree");
  CEngineHandle procref = Element("ROOT FOLLOWING (1 PROCREF)");
  ASSERT_EQ(CTrevikDoc::OnEngineLinkClick(Pane(3), VM_EV_ELEMENT_ACTIVATED, procref.Get(), 0, 0), 1);
  Doc().SetDocType(7);
  CEngineHandle sro = Element("ROOT FOLLOWING (1 XSROLINK)");
  ASSERT_EQ(CTrevikDoc::OnEngineLinkClick(Pane(3), VM_EV_ELEMENT_ACTIVATED, sro.Get(), 0, 0), 1);
  ASSERT_EQ(Doc().History().size(), 2u);
  EXPECT_EQ(Doc().LinkText(), "ROOT CHILD (10)");

  size_t mark = Log().size();
  Doc().OnGoBack();
  EXPECT_EQ(Doc().CurrentFile(), File("links.tree"));
  EXPECT_EQ(ViewStart(), "PROCSTEP:Second step");
  EXPECT_TRUE(Doc().LinkText().empty());
  // The link's grandparent: its parent is the root, which has none, so the root is scrolled to.
  EXPECT_TRUE(Has(LogSince(mark), "VmScrollToHandle " + Hex(Pane(3))));
}

}  // namespace
}  // namespace trevik::test
