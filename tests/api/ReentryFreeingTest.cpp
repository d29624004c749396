// Exports that free or replace what formatting, layout and painting read (a display's boxes, a
// sheet's rules, a navigator, a document's text, a picture's placements) called by a host from
// inside those very frames: the texts and answers formatting asks for, a host-drawn object's and
// a notation handler's paint, a print run and a picture's reload. Each cell runs one trigger and
// makes one reaction at the trigger's first host call. The reaction waits for the outermost
// frame, so the trigger answers what it answers undisturbed, the reaction answers what it
// answers outside any call, and its effect shows once the trigger has returned. Then the engine
// must still load a document and paint a view. The sanitizers and the release build (where
// freed memory is reused at once) both run these cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ManualFixture.h"
#include "PlotHandler.h"
#include "ReentryCells.h"
#include "NoPrintQueues.h"
#include "api/StylePropEdit.h"
#include "dlg/DialogScript.h"
#include "gdi/Gdi.h"
#include "print/PrinterSource.h"
#include "support/BmpFile.h"
#include "support/HookedWindows.h"
#include "support/ScratchDir.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vm::test {
namespace {

// Paragraphs ask the host for a text (28), their visibility (30), a colour (45) and their number
// in the host's own form (44); steps ask a condition function (46); the first title is an object
// the host draws (31 to 37).
constexpr const char* kAskingSheet =
    "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">"
    "<STYLESHEET NAME=\"asking\"><STYLE TAG=\"TITLE\"><BREAK-BEFORE><BREAK-AFTER>"
    "<WIDGET V=\"HOSTFMT\"></STYLE>"
    "<STYLE TAG=\"PARA\"><BREAK-BEFORE><BREAK-AFTER><A-TEXT V=\"\\gen(k) \"><VISIBLE V=Query>"
    "<FONT-COLOR V=\"Brake Red\"><AUTO-NUMB V=Linear><ANUMB-TYPE V=\"MISC1\"></STYLE>"
    "<STYLE TAG=\"STEP\"><BREAK-BEFORE><BREAK-AFTER><QUAL-STYLE QUAL=\"\\askhost(x)=Y\">"
    "<FONT-SIZE V=14></QUAL-STYLE></STYLE></STYLESHEET>";

// A document of the manual's type to merge into it.
constexpr const char* kMergedManual =
    "<!DOCTYPE MANUAL PUBLIC \"-//Test//DTD Manual//EN\"><MANUAL><TITLE>Merged</TITLE>"
    "<SECTION ID=M1><TITLE>Merged section</TITLE><PARA>Merged words.</PARA></SECTION></MANUAL>";

enum class Reaction {
  kRefreshSheetViews,
  kRefreshNavViews,
  kMergeDoc,
  kChangeDisplayMode,
  kReloadSheet,
  kDeleteStyleRule,
  kReloadPictures,
  kOpenNewView,
  kRemoveNavEntry,
};

constexpr Reaction kReactions[] = {
    Reaction::kRefreshSheetViews, Reaction::kRefreshNavViews,  Reaction::kMergeDoc,
    Reaction::kChangeDisplayMode, Reaction::kReloadSheet,      Reaction::kDeleteStyleRule,
    Reaction::kReloadPictures,    Reaction::kOpenNewView,      Reaction::kRemoveNavEntry,
};

const char* ReactionName(Reaction reaction) {
  switch (reaction) {
    case Reaction::kRefreshSheetViews: return "RefreshSheetViews";
    case Reaction::kRefreshNavViews: return "RefreshNavViews";
    case Reaction::kMergeDoc: return "MergeDoc";
    case Reaction::kChangeDisplayMode: return "ChangeDisplayMode";
    case Reaction::kReloadSheet: return "ReloadSheet";
    case Reaction::kDeleteStyleRule: return "DeleteStyleRule";
    case Reaction::kReloadPictures: return "ReloadPictures";
    case Reaction::kOpenNewView: return "OpenNewView";
    case Reaction::kRemoveNavEntry: return "RemoveNavEntry";
  }
  return "?";
}

struct World {
  std::string home;
  VmWord doc = 0;
  VmWord other = 0;
  VmWord ssh = 0;
  VmWord nav = 0;
  // The window every trigger works in, a navigator view beside it and a graphic view of the
  // picture the notation handler draws (so a reload always finds it cached).
  wnd::WindowHandle window = 0;
  wnd::WindowHandle navWindow = 0;
  wnd::WindowHandle pictureWindow = 0;
  VmWord picture = 0;
  VmWord bitmap = 0;
  std::vector<char*> emptyProps = std::vector<char*>(kPropEntries, nullptr);
};

struct Trigger;

struct Cell {
  const Trigger* trigger = nullptr;
  Reaction reaction = Reaction::kRefreshSheetViews;
  World* world = nullptr;
  bool reacted = false;
  VmWord reactionAnswer = -1;
};
Cell* theCell = nullptr;

struct Trigger {
  const char* name;
  // Host events whose first call reacts; none: the notation handler's paint does.
  std::vector<VmWord> events;
  std::function<void(World&)> prepare;
  std::function<VmWord(World&)> run;
  VmWord normal = 1;
  // What it answers when the reaction opened a new view in its window: the view it was opening
  // was let go (its failure value), or the reaction came after it returned (from the paint).
  VmWord replaced = 1;
};

void React() {
  if (!theCell || theCell->reacted) return;
  Cell& cell = *theCell;
  cell.reacted = true;
  World& world = *cell.world;
  VmWord& answer = cell.reactionAnswer;
  switch (cell.reaction) {
    case Reaction::kRefreshSheetViews:
      answer = VmRefreshSshViews(world.ssh);
      break;
    case Reaction::kRefreshNavViews:
      answer = VmRefreshNavViews(world.nav);
      break;
    case Reaction::kMergeDoc:
      answer = VmMergeDoc(VmGetRootTag(world.doc), world.other, 0);
      break;
    case Reaction::kChangeDisplayMode: {
      // It answers the flags it set.
      const VmWord flags = VmGetViewFlags(world.window) | 0x4;
      answer = VmSetViewFlags(world.window, flags) == flags ? 1 : 0;
      break;
    }
    case Reaction::kReloadSheet:
      answer = VmReloadSsh(world.ssh);
      break;
    case Reaction::kDeleteStyleRule:
      answer = VmSetStyleProps(world.ssh, "PARA", 0, nullptr, world.emptyProps.data());
      break;
    case Reaction::kReloadPictures:
      answer = VmReloadEntityDocs(world.picture);
      break;
    case Reaction::kOpenNewView:
      answer = VmOpenDocView(world.window, world.doc, world.ssh, 0, 0, 0, 0, 0);
      break;
    case Reaction::kRemoveNavEntry:
      answer = VmRemoveNavEntry(world.nav, "SECTION", nullptr, "TITLE");
      break;
  }
}

// The notation handler of PLOT pictures: the host draws them, and its paint reacts.
VmWord PlotCreate(VmWord, VmWord, VmWord size, VmWord) {
  *reinterpret_cast<VmHostSize*>(size) = VmHostSize{40, 10, 30, 4};
  return 71;
}
VmWord PlotPlace(VmWord, VmWord, VmWord) { return 72; }
VmWord PlotNothing(VmWord) { return 0; }
VmWord PlotPaint(VmWord, VmWord, VmWord) {
  React();
  return 0;
}
VmWord PlotPaintScaled(VmWord, VmWord) {
  React();
  return 0;
}

void RegisterReactingPlot() {
  RegisterPlotHandler({{VM_NH_CREATE_FOR_ENTITY, &PlotCreate},
                       {VM_NH_DESTROY, &PlotNothing},
                       {VM_NH_PLACE_IN_TEXT, &PlotPlace},
                       {VM_NH_PLACE_FOR_PRINT, &PlotPlace},
                       {VM_NH_PLACE, &PlotPlace},
                       {VM_NH_UNPLACE, &PlotNothing},
                       {VM_NH_PAINT, &PlotPaint},
                       {VM_NH_PAINT_SCALED, &PlotPaintScaled}});
}

void Paint(wnd::WindowHandle window) {
  wnd::InvalidateRect(window, nullptr, true);
  wnd::UpdateWindow(window);
  wnd::PumpMessages();
}

VmWord OpenAndPaint(World& w) {
  const VmWord answer = VmOpenDocView(w.window, w.doc, w.ssh, 0, 0, 0, 0, 0);
  Paint(w.window);
  return answer;
}

void OpenView(World& w) {
  ASSERT_EQ(VmOpenDocView(w.window, w.doc, w.ssh, 0, 0, 0, 0, 0), 1);
  Paint(w.window);
}

const std::vector<Trigger>& Triggers() {
  static const std::vector<Trigger> triggers = {
      {"OpenViewText", {VM_EV_ELEMENT_TEXT}, nullptr, OpenAndPaint, 1, 0},
      {"PageDownText", {VM_EV_ELEMENT_TEXT}, OpenView,
       [](World& w) {
         const VmWord answer = VmViewCommand(w.window, VM_VIEWCMD_PAGE_DOWN);
         Paint(w.window);
         return answer;
       },
       1, 0},
      {"OpenViewVisibility", {VM_EV_ELEMENT_VISIBILITY}, nullptr, OpenAndPaint, 1, 0},
      {"OpenViewColour", {VM_EV_COLOR_NAME}, nullptr, OpenAndPaint},
      {"OpenViewCondition", {VM_EV_CONDITION_FUNCTION}, nullptr, OpenAndPaint, 1, 0},
      {"OpenViewNumber", {VM_EV_PAGE_NUMBER_TEXT}, nullptr, OpenAndPaint, 1, 0},
      {"HostObjectPaint",
       {VM_EV_HOST_OBJECT_PLACE, VM_EV_HOST_OBJECT_SIZE, VM_EV_HOST_OBJECT_PAINT}, nullptr,
       OpenAndPaint},
      {"NotationPaint", {}, nullptr, OpenAndPaint},
      {"GraphicViewPaint", {}, nullptr,
       [](World& w) {
         const VmWord answer = VmShowGraphic(w.window, w.picture, 256, 0, 0, 0);
         Paint(w.window);
         return answer;
       }},
      {"PrintText", {VM_EV_ELEMENT_TEXT}, OpenView,
       [](World& w) { return VmPrintDoc(w.doc, 0, w.ssh, 0, 0); }},
      {"ReloadGraphic", {VM_EV_GRAPHIC_VIEW_CHANGED},
       [](World& w) {
         ASSERT_EQ(VmShowGraphic(w.window, w.bitmap, 256, 0, 0, 0), 1);
         wnd::PumpMessages();
       },
       [](World& w) { return VmReloadEntityDocs(w.bitmap); }},
  };
  return triggers;
}

using CellName = ReentryCell<Reaction>;

std::string NameOf(const ::testing::TestParamInfo<CellName>& info) {
  return ReentryCellName(info.param, [](size_t trigger) { return Triggers()[trigger].name; },
                         ReactionName);
}

std::vector<CellName> AllCells() { return AllReentryCells(Triggers().size(), kReactions); }

class ReentryFreeing : public ManualFixture, public ::testing::WithParamInterface<CellName> {
 protected:
  void SetUp() override {
    previous_ = print::ReplaceSource(std::make_unique<NoPrintQueues>());
    ManualFixture::SetUp();
    std::filesystem::create_directory(Home() + "out");
    ASSERT_EQ(VmSelectPrinter(("PDF file,vmpdf," + Home() + "out/printed.pdf").c_str()), 1);
    BuildWorld();
  }
  void TearDown() override {
    theCell = nullptr;
    windows_.DestroyAll();
    engine_.Stop();
    print::ReplaceSource(std::move(previous_));
  }

  void BuildWorld() {
    world_.home = Home();
    RegisterReactingPlot();
    // The manual with a picture the host draws in its first paragraph.
    std::string manual = ReadWholeFile(Home() + "manual.sgm");
    manual.insert(manual.find('>'), " [<!NOTATION PLOT SYSTEM><!ENTITY plot SYSTEM \"" + Home() +
                                        "pic.plot\" NDATA PLOT>]");
    manual.insert(manual.find("<PARA>") + 6, "&plot; ");
    std::ofstream(Home() + "manual.sgm") << manual;
    std::ofstream(Home() + "pic.plot") << "plot";
    world_.doc = LoadManual();
    ASSERT_NE(world_.doc, 0);
    world_.picture = VmFindDocEnt(world_.doc, "plot");
    ASSERT_NE(world_.picture, 0);
    world_.other = VmLoadDocText(kMergedManual, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_NE(world_.other, 0);
    // From a file, which a reload reads again.
    std::ofstream(Home() + "asking.ssh") << kAskingSheet;
    world_.ssh = VmLoadSsh((Home() + "asking.ssh").c_str(), nullptr, nullptr, 0);
    ASSERT_NE(world_.ssh, 0);
    world_.nav = VmLoadNav((Home() + "manual.nav").c_str(), nullptr, nullptr, 0);
    ASSERT_NE(world_.nav, 0);
    // The title's object, drawn by the host.
    engine_.Listen(VM_EV_HOST_GRAPHIC_FORMAT, [](const RecordedEvent&) -> VmWord { return 55; });
    world_.navWindow = windows_.Make(200, 300);
    ASSERT_EQ(VmOpenDocView(world_.navWindow, world_.doc, world_.ssh, world_.nav, 0, 0, 0, 0), 1);
    world_.pictureWindow = windows_.Make(200, 200);
    ASSERT_EQ(VmShowGraphic(world_.pictureWindow, world_.picture, 256, 0, 0, 0), 1);
    // A bitmap picture for the reload trigger's event 1.
    WriteBmp(Home() + "pic.bmp", 120, 80);
    const std::string figs = "<!DOCTYPE figs [<!NOTATION BMP SYSTEM><!ENTITY pic SYSTEM \"" +
                             Home() +
                             "pic.bmp\" NDATA BMP><!ELEMENT figs - - (#PCDATA)>]><figs>x</figs>";
    const VmWord figsDoc = VmLoadDocText(figs.c_str(), nullptr, nullptr, 0, nullptr, 0);
    world_.bitmap = VmFindDocEnt(figsDoc, "pic");
    ASSERT_NE(world_.bitmap, 0);
    world_.window = windows_.Make(400, 300);
    wnd::PumpMessages();
  }

  // The engine still works: a document loads and a new window paints its view.
  void ExpectEngineWorks() {
    VmWord doc = LoadManual();
    ASSERT_NE(doc, 0);
    wnd::WindowHandle window = windows_.Make(300, 200);
    ASSERT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, 0), 1);
    Paint(window);
    EXPECT_EQ(VmGetViewKind(window), 1);
    EXPECT_GT(VmGetLastVisibleTag(window), 0);
    VmCloseView(window);
  }

  // What the reaction did shows once the trigger has returned.
  void ExpectReactionDone(Reaction reaction, VmWord docLength) {
    switch (reaction) {
      case Reaction::kMergeDoc:
        EXPECT_GT(VmGetDocLength(world_.doc), docLength);
        break;
      case Reaction::kChangeDisplayMode:
        EXPECT_EQ(VmGetViewFlags(world_.window) & 0xC, 0x4);
        break;
      case Reaction::kDeleteStyleRule: {
        std::vector<char*> props(kPropEntries, nullptr);
        EXPECT_EQ(VmGetStyleProps(world_.ssh, "PARA", 0, nullptr, props.data()), 0);
        break;
      }
      case Reaction::kOpenNewView:
        EXPECT_EQ(VmGetViewKind(world_.window), 1);
        break;
      case Reaction::kRemoveNavEntry:
        EXPECT_EQ(VmRemoveNavEntry(world_.nav, "SECTION", nullptr, "TITLE"), 0);
        break;
      default:
        break;
    }
  }

  std::unique_ptr<print::PrinterSource> previous_;
  HookedWindows windows_;
  World world_;
};

TEST_P(ReentryFreeing, Cell) {
  const Trigger& trigger = Triggers()[GetParam().trigger];
  const Reaction reaction = GetParam().reaction;
  if (trigger.prepare) {
    trigger.prepare(world_);
    if (HasFatalFailure()) return;
  }
  const VmWord docLength = VmGetDocLength(world_.doc);
  Cell cell{&trigger, reaction, &world_};
  theCell = &cell;
  for (VmWord event : trigger.events)
    engine_.Listen(event, [](const RecordedEvent&) -> VmWord {
      React();
      return 0;
    });
  dlg::DialogScript script;
  const VmWord answer = trigger.run(world_);
  theCell = nullptr;
  for (VmWord event : trigger.events) engine_.Listen(event, 0);
  ASSERT_TRUE(cell.reacted) << "the trigger made no host call";
  EXPECT_EQ(answer, reaction == Reaction::kOpenNewView ? trigger.replaced : trigger.normal);
  EXPECT_EQ(cell.reactionAnswer, 1) << ReactionName(reaction);
  ExpectReactionDone(reaction, docLength);
  ExpectEngineWorks();
}

INSTANTIATE_TEST_SUITE_P(Formatting, ReentryFreeing, ::testing::ValuesIn(AllCells()), NameOf);

// A picture reloaded from its own paint in a graphic view is replaced only when the outermost
// frame returns: the view hears of its new picture (event 1) after the handler's reload has
// returned, never inside it.
class ReentryPaintReload : public ReentryFreeing {};

TEST_F(ReentryPaintReload, TheViewChangesAfterThePaintNotInsideIt) {
  Cell cell{nullptr, Reaction::kReloadPictures, &world_};
  std::vector<std::string> heard;
  engine_.Listen(VM_EV_GRAPHIC_VIEW_CHANGED, [&](const RecordedEvent& event) -> VmWord {
    if (event.object == static_cast<VmWord>(world_.pictureWindow) && cell.reacted)
      heard.push_back(cell.reactionAnswer == -1 ? "inside the reload" : "after it");
    return 0;
  });
  theCell = &cell;
  Paint(world_.pictureWindow);
  theCell = nullptr;
  engine_.Listen(VM_EV_GRAPHIC_VIEW_CHANGED, 0);
  ASSERT_TRUE(cell.reacted) << "the graphic view's paint never called the handler";
  EXPECT_EQ(cell.reactionAnswer, 1);
  EXPECT_EQ(heard, std::vector<std::string>{"after it"});
  ExpectEngineWorks();
}

class ReentryKeys : public ManualFixture {
 protected:
  void TearDown() override {
    windows_.DestroyAll();
    engine_.Stop();
  }
  HookedWindows windows_;
};

// Two views closed from an event of the second's line step go when the step returns; a view
// opened meanwhile (in the history event of the second's going) may take the memory of one of
// them in a release build, and is still a new view: it opens, is heard of and asks its texts.
TEST_F(ReentryKeys, AViewOpenedWhereAClosedOneLayIsNotTakenForIt) {
  const VmWord doc = LoadManual();
  const VmWord ssh = VmLoadSshText(kAskingSheet, nullptr, nullptr, nullptr, 0);
  const wnd::WindowHandle first = windows_.Make(300, 200);
  const wnd::WindowHandle second = windows_.Make(300, 200);
  const wnd::WindowHandle third = windows_.Make(300, 200);
  ASSERT_EQ(VmOpenDocView(first, doc, ssh, 0, 0, 0, 0, 0), 1);
  ASSERT_EQ(VmOpenDocView(second, doc, ssh, 0, 0, 0, 0, VM_VIEW_HISTORY), 1);
  wnd::PumpMessages();
  bool closed = false;
  VmWord opened = -1;
  engine_.Listen(VM_EV_VIEW_CHANGED, [&](const RecordedEvent&) -> VmWord {
    if (!closed) {
      closed = true;
      VmCloseView(first);
      VmCloseView(second);
    }
    return 0;
  });
  engine_.Listen(VM_EV_HISTORY_STATE, [&](const RecordedEvent&) -> VmWord {
    if (opened == -1) opened = VmOpenDocView(third, doc, ssh, 0, 0, 0, 0, 0);
    return 0;
  });
  engine_.Listen(VM_EV_ELEMENT_TEXT);
  engine_.ClearRecords();
  VmViewCommand(second, VM_VIEWCMD_LINE_DOWN);
  wnd::PumpMessages();
  ASSERT_TRUE(closed);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(VmGetViewKind(third), 1);
  bool heard = false;
  for (const RecordedEvent& event : engine_.EventsOf(VM_EV_VIEW_CHANGED))
    heard = heard || event.object == static_cast<VmWord>(third);
  EXPECT_TRUE(heard) << "no event 0 for the new view";
  bool asked = false;
  for (const RecordedEvent& event : engine_.EventsOf(VM_EV_ELEMENT_TEXT))
    asked = asked || event.object == static_cast<VmWord>(third);
  EXPECT_TRUE(asked) << "the new view never asked its texts";
}

// A paged job's value is never handed out again: an ended job's value neither steps nor ends
// the job made after it, whatever memory that one took.
TEST_F(ReentryKeys, AnEndedJobsValueNeverDrivesANewJob) {
  std::filesystem::create_directory(Home() + "out");
  const VmWord doc = LoadManual();
  gdi::HDC dc = gdi::CreatePdfDC((Home() + "out/job.pdf").c_str(), 595, 842, 600);
  ASSERT_NE(dc, 0);
  const VmWord width = gdi::GetDeviceCaps(dc, gdi::kHorzRes);
  const VmWord height = gdi::GetDeviceCaps(dc, gdi::kVertRes);
  auto begin = [&] {
    return VmBeginPrintJob(doc, 0, 0, 0, 0, dc, 600, 600, width, height, nullptr);
  };
  const VmPrintJob ended = begin();
  ASSERT_NE(ended, 0);
  VmEndPrintJob(ended);
  const VmPrintJob job = begin();
  ASSERT_NE(job, 0);
  EXPECT_NE(job, ended);
  EXPECT_EQ(VmPrintJobStep(ended, dc, 4), 0);
  VmEndPrintJob(ended);
  EXPECT_EQ(VmPrintJobStep(job, dc, 4), 1) << "the new job was ended through the old value";
  VmEndPrintJob(job);
  gdi::DeleteDC(dc);
}

int throws = 0;
VmWord ThrowingProc(VmWord, VmWord) {
  ++throws;
  throw std::runtime_error("host procedure failed");
}

// A host procedure that throws counts as answering 0, wherever the engine calls it: the walk
// answers as for a 0 answer and every later export still works.
TEST_F(ReentryKeys, AThrowingProcedureLeavesTheEngineWhole) {
  std::string manual = ReadWholeFile(Home() + "manual.sgm");
  manual.insert(manual.find('>'), " [<!ENTITY e1 \"one\">]");
  manual.insert(manual.find("<MANUAL>") + 8, "<?pi one?>");
  std::ofstream(Home() + "manual.sgm") << manual;
  const VmWord doc = LoadManual();
  ASSERT_NE(doc, 0);
  const VmWord ssh = VmLoadSsh((Home() + "parts.ssh").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(ssh, 0);
  const VmWord web = VmNewWeb((Home() + "w.web").c_str(), nullptr, "Throwing");
  ASSERT_EQ(VmBeginWebEdit(web), 1);
  const VmWord anchor = VmNewRangeAnchor(web, doc, 100, 8, "spot");
  ASSERT_NE(anchor, 0);
  const wnd::WindowHandle window = windows_.Make(400, 300);
  // The view's first document goes into the cache when the view turns to the manual.
  VmSetDocCacheSize(4);
  const VmWord plain = VmLoadDoc((Home() + "plain.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_EQ(VmOpenDocView(window, plain, 0, 0, 0, 0, 0, 0), 1);
  ASSERT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, 0), 1);
  ASSERT_EQ(VmAddSelRange(window, 20, 10), 1);
  const struct {
    const char* name;
    std::function<VmWord()> walk;
  } sites[] = {
      {"EnumWebAnchors", [&] { return VmEnumWebAnchors(web, 1, ThrowingProc, 0); }},
      {"EnumCachedDocs", [&] { return VmEnumCachedDocs(ThrowingProc, 0); }},
      {"EnumDocObjects", [&] { return VmEnumDocObjects(doc, ThrowingProc, 0); }},
      {"EnumDocEnts", [&] { return VmEnumDocEnts(doc, ThrowingProc, 0); }},
      {"LocateInView", [&] { return VmLocateInView(window, anchor, ThrowingProc, 0); }},
      {"EnumSelRanges", [&] { return VmEnumSelRanges(window, ThrowingProc, 0); }},
      {"EnumStyles", [&] { return VmEnumStyles(ssh, ThrowingProc, 0); }},
      {"EnumSshIcons", [&] { return VmEnumSshIcons(ssh, ThrowingProc, 0); }},
  };
  for (const auto& site : sites) {
    SCOPED_TRACE(site.name);
    const int before = throws;
    EXPECT_EQ(site.walk(), 0);
    EXPECT_GT(throws, before) << "the procedure was never called";
    EXPECT_GT(VmGetDocLength(doc), 0) << "the engine refuses every export after the throw";
  }
}

}  // namespace
}  // namespace vm::test
