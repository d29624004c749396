// A host may call any export from inside an event, an enumeration procedure or a window message
// the engine pumps. Each cell of this matrix runs one export that calls the host (a trigger) and,
// at the first call, makes one destructive reaction: it closes the view, destroys its window,
// unloads the document, closes the document's views, releases the style sheet, loads past the
// sheet and navigator caches, closes the web, deletes an anchor, clears the selection, ends the
// print job, stops the engine, moves the view, calls the same export again, or shows another view
// in the window and then destroys it. Under the sanitizers a cell passes when nothing freed is
// touched, the export answers exactly one value (its failure value when the reaction ended what
// it reports on, else its normal value), and the engine afterwards still loads a document and
// paints a view.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CacheEvictingHost.h"
#include "ManualFixture.h"
#include "ReentryCells.h"
#include "NoPrintQueues.h"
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

// Every paragraph's generated text asks the host (event 28), on screen and on paper.
constexpr const char* kAskingSheet =
    "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">"
    "<STYLESHEET NAME=\"asking\"><STYLE TAG=\"TITLE\"><BREAK-BEFORE><BREAK-AFTER></STYLE>"
    "<STYLE TAG=\"PARA\"><BREAK-BEFORE><BREAK-AFTER><A-TEXT V=\"\\gen(k) \"></STYLE>"
    "<STYLE TAG=\"STEP\"><BREAK-BEFORE><BREAK-AFTER></STYLE></STYLESHEET>";

enum class Reaction {
  kCloseView,
  kDestroyWindow,
  kUnloadDoc,
  kCloseDocViews,
  kReleaseSheet,
  kEvictCaches,
  kCloseWeb,
  kDeleteCurrentAnchor,
  kDeleteOtherAnchor,
  kClearSelection,
  kEndJob,
  kStopEngine,
  kMoveView,
  kAgain,
  kReopenThenDestroy,
};

constexpr Reaction kReactions[] = {
    Reaction::kCloseView,         Reaction::kDestroyWindow,       Reaction::kUnloadDoc,
    Reaction::kCloseDocViews,     Reaction::kReleaseSheet,        Reaction::kEvictCaches,
    Reaction::kCloseWeb,          Reaction::kDeleteCurrentAnchor,
    Reaction::kDeleteOtherAnchor, Reaction::kClearSelection,      Reaction::kEndJob,
    Reaction::kStopEngine,        Reaction::kMoveView,            Reaction::kAgain,
    Reaction::kReopenThenDestroy,
};

const char* ReactionName(Reaction reaction) {
  switch (reaction) {
    case Reaction::kCloseView: return "CloseView";
    case Reaction::kDestroyWindow: return "DestroyWindow";
    case Reaction::kUnloadDoc: return "UnloadDoc";
    case Reaction::kCloseDocViews: return "CloseDocViews";
    case Reaction::kReleaseSheet: return "ReleaseSheet";
    case Reaction::kEvictCaches: return "EvictCaches";
    case Reaction::kCloseWeb: return "CloseWeb";
    case Reaction::kDeleteCurrentAnchor: return "DeleteCurrentAnchor";
    case Reaction::kDeleteOtherAnchor: return "DeleteOtherAnchor";
    case Reaction::kClearSelection: return "ClearSelection";
    case Reaction::kEndJob: return "EndJob";
    case Reaction::kStopEngine: return "StopEngine";
    case Reaction::kMoveView: return "MoveView";
    case Reaction::kAgain: return "Again";
    case Reaction::kReopenThenDestroy: return "ReopenThenDestroy";
  }
  return "?";
}

// What the host of one cell holds: every object a reaction can destroy exists in every cell.
struct World {
  std::string home;
  VmWord doc = 0;
  VmWord ssh = 0;
  VmWord web = 0;
  std::vector<VmWord> anchors;
  std::vector<VmWord> pair;
  wnd::WindowHandle window = 0;
  gdi::HDC dc = 0;
  VmWord pageWidth = 0;
  VmWord pageHeight = 0;
  VmPrintJob job = 0;
  VmWord picture = 0;
};

struct Trigger;

// The cell under way, for the host's procedures.
struct Cell {
  const Trigger* trigger = nullptr;
  Reaction reaction = Reaction::kAgain;
  World* world = nullptr;
  bool reacted = false;
  // The handle an enumeration procedure was handed, for "the current anchor".
  VmWord current = 0;
};
Cell* theCell = nullptr;

struct Trigger {
  const char* name;
  // Host events whose first call reacts; none: the trigger's enumeration procedure does.
  std::vector<VmWord> events;
  // What the world needs before the trigger runs (a view, a selection).
  std::function<void(World&)> prepare;
  std::function<VmWord(World&)> run;
  // The reactions that end what the export reports on: it answers its failure value after
  // them, its normal value after every other.
  std::vector<Reaction> ends;
  VmWord normal = 1;
  VmWord failure = 0;
};

// What ends an export on the view in the world's window: the view closed, or its document.
const std::vector<Reaction> kViewEnds = {Reaction::kCloseView, Reaction::kDestroyWindow,
                                         Reaction::kUnloadDoc, Reaction::kCloseDocViews,
                                         Reaction::kReopenThenDestroy};
// An open also ends when the same open, called again from its events, replaced its view.
const std::vector<Reaction> kOpenEnds = {Reaction::kCloseView,     Reaction::kDestroyWindow,
                                         Reaction::kUnloadDoc,     Reaction::kCloseDocViews,
                                         Reaction::kReopenThenDestroy, Reaction::kAgain};

void React();

VmWord ReactingEnumProc(VmWord handle, VmWord) {
  if (theCell && !theCell->reacted) {
    theCell->current = handle;
    React();
  }
  return 0;
}

VmEnumProc EnumProc() { return &ReactingEnumProc; }

// The reaction, once per cell.
void React() {
  Cell& cell = *theCell;
  if (cell.reacted) return;
  cell.reacted = true;
  World& world = *cell.world;
  switch (cell.reaction) {
    case Reaction::kCloseView:
      VmCloseView(world.window);
      break;
    case Reaction::kDestroyWindow:
      wnd::DestroyWindow(world.window);
      break;
    case Reaction::kUnloadDoc:
      VmUnloadDoc(world.doc);
      break;
    case Reaction::kCloseDocViews:
      VmCloseDocViews(world.doc);
      break;
    case Reaction::kReleaseSheet:
      VmUnlockHandle(world.ssh);
      break;
    case Reaction::kEvictCaches:
      LoadPastTheCaches(world.home, {world.ssh});
      break;
    case Reaction::kCloseWeb:
      VmCloseWeb(world.web);
      break;
    case Reaction::kDeleteCurrentAnchor:
      VmDeleteAnchor(cell.current ? cell.current : world.anchors.front());
      break;
    case Reaction::kDeleteOtherAnchor:
      for (VmWord anchor : world.anchors)
        if (anchor != cell.current) {
          VmDeleteAnchor(anchor);
          break;
        }
      break;
    case Reaction::kClearSelection:
      VmClearSelection(world.window);
      break;
    case Reaction::kEndJob:
      VmEndPrintJob(world.job);
      break;
    case Reaction::kStopEngine:
      VmStopEngine();
      break;
    case Reaction::kMoveView:
      VmShowTagInView(world.window, VmFindTagById(world.doc, "S4"), 1, 1, 1);
      VmViewCommand(world.window, 3);
      break;
    case Reaction::kAgain:
      cell.trigger->run(world);
      break;
    case Reaction::kReopenThenDestroy:
      VmOpenDocView(world.window, world.doc, 0, 0, 0, 0, 0, 0);
      wnd::DestroyWindow(world.window);
      break;
  }
}

void OpenView(World& world, VmWord flags = VM_VIEW_DRAG_SELECT) {
  ASSERT_EQ(VmOpenDocView(world.window, world.doc, world.ssh, 0, 0, 0, 0, flags), 1);
  wnd::PumpMessages();
}

// A picture entity shown in the world's window, for the reload's event 1.
VmWord ShowPicture(World& world) {
  WriteBmp(world.home + "pic.bmp", 120, 80);
  const std::string text = "<!DOCTYPE figs [<!NOTATION BMP SYSTEM><!ENTITY pic SYSTEM \"" + world.home +
                           "pic.bmp\" NDATA BMP><!ELEMENT figs - - (#PCDATA)>]><figs>x</figs>";
  const VmWord figs = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
  const VmWord pic = VmFindDocEnt(figs, "pic");
  EXPECT_EQ(VmShowGraphic(world.window, pic, 256, 0, 0, 0), 1);
  wnd::PumpMessages();
  return pic;
}

// The world's sheet becomes one with icons and qualified styles, for the walks over them.
void UsePartsSheet(World& world) {
  VmUnlockHandle(world.ssh);
  world.ssh = VmLoadSsh((world.home + "parts.ssh").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(world.ssh, 0);
}

void OpenViewWithSelection(World& world) {
  OpenView(world);
  for (VmWord at : {20, 200, 400}) ASSERT_EQ(VmAddSelRange(world.window, at, 10), 1);
}

// A view turned from a plain document to the manual leaves the plain one in the document cache.
void CachePlainDoc(World& world) {
  VmSetDocCacheSize(4);
  const VmWord plain = VmLoadDoc((world.home + "plain.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_EQ(VmOpenDocView(world.window, plain, 0, 0, 0, 0, 0, 0), 1);
  OpenView(world);
}

// A message the test's window handles inside a print loop's pump.
constexpr unsigned kReactMessage = 0x8077;

intptr_t ReactingWindowProc(wnd::WindowHandle window, unsigned message, uintptr_t wordParam,
                            intptr_t longParam) {
  if (message == kReactMessage && theCell) React();
  return wnd::DefWindowProc(window, message, wordParam, longParam);
}

const std::vector<Trigger>& Triggers() {
  using R = Reaction;
  static const std::vector<Trigger> triggers = {
      {"OpenViewElementText", {VM_EV_ELEMENT_TEXT}, nullptr,
       [](World& w) { return VmOpenDocView(w.window, w.doc, w.ssh, 0, 0, 0, 0, 0); }, kOpenEnds},
      {"OpenViewStartSet", {VM_EV_VIEW_START_SET}, nullptr,
       [](World& w) { return VmOpenDocView(w.window, w.doc, w.ssh, 0, 0, 0, 0, 0x4000); }, kOpenEnds},
      // The step's events come from the paint and the bars' update, after it has answered.
      {"LineDownPaint", {VM_EV_VIEW_CHANGED}, [](World& w) { OpenView(w); },
       [](World& w) {
         VmWord answer = VmViewCommand(w.window, 3);
         wnd::PumpMessages();
         return answer;
       },
       {}},
      {"LineDownBars", {VM_EV_SCROLL_BARS}, [](World& w) { OpenView(w, VM_VIEW_HOST_VBAR); },
       [](World& w) {
         VmWord answer = VmViewCommand(w.window, 3);
         wnd::PumpMessages();
         return answer;
       },
       {}},
      {"ResizeLayout", {VM_EV_ELEMENT_TEXT}, [](World& w) { OpenView(w); },
       [](World& w) {
         wnd::MoveWindow(w.window, 0, 0, 250, 400, true);
         wnd::PumpMessages();
         return VmWord{1};
       },
       {}},
      {"ShowTagHistory", {VM_EV_HISTORY_STATE},
       [](World& w) { OpenView(w, VM_VIEW_HISTORY | VM_VIEW_DRAG_SELECT); },
       [](World& w) { return VmShowTagInView(w.window, VmFindTagById(w.doc, "S4"), 1, 1, 1); },
       kViewEnds},
      // The same on the texts the scroll lays out.
      {"ShowTagText", {VM_EV_ELEMENT_TEXT},
       [](World& w) { OpenView(w, VM_VIEW_HISTORY | VM_VIEW_DRAG_SELECT); },
       [](World& w) { return VmShowTagInView(w.window, VmFindTagById(w.doc, "S9"), 1, 1, 1); },
       kViewEnds},
      // The view a new one replaces records its place as it goes (event 26), before the new
      // one has taken the window: closing the view there closes the going one, and the new one
      // opens.
      {"ReopenHistory", {VM_EV_HISTORY_STATE},
       [](World& w) { OpenView(w, VM_VIEW_HISTORY | VM_VIEW_DRAG_SELECT); },
       [](World& w) { return VmOpenDocView(w.window, w.doc, w.ssh, 0, 0, 0, 0, VM_VIEW_HISTORY); },
       {R::kDestroyWindow, R::kUnloadDoc, R::kCloseDocViews, R::kReopenThenDestroy}},
      {"FindText", {VM_EV_HISTORY_STATE}, [](World& w) { OpenView(w, VM_VIEW_HISTORY); },
       [](World& w) { return VmFindText(w.window, "Paragraph 4.6", 0); }, kViewEnds},
      {"SelectionState", {VM_EV_SELECTION_STATE, VM_EV_MARKS_CHANGED},
       [](World& w) { OpenView(w); },
       [](World& w) { return VmAddSelRange(w.window, 30, 40); }, kViewEnds},
      {"AttrDialog", {VM_EV_DIALOG_CREATED}, nullptr,
       [](World& w) { return VmShowAttrDialog(w.window, VmFindTagById(w.doc, "S4")); },
       {R::kUnloadDoc}},
      // A job holds its document: one unloaded from its events is printed whole.
      {"JobStep", {VM_EV_ELEMENT_TEXT}, nullptr,
       [](World& w) { return VmPrintJobStep(w.job, w.dc, 4); }, {R::kEndJob}},
      {"BeginJobCount", {VM_EV_ELEMENT_TEXT}, nullptr,
       [](World& w) {
         VmWord count = 0;
         VmPrintJob job = VmBeginPrintJob(w.doc, 0, w.ssh, 0, 0, w.dc, 600, 600, w.pageWidth,
                                          w.pageHeight, &count);
         if (job) VmEndPrintJob(job);
         return job ? VmWord{1} : VmWord{0};
       },
       {}},
      {"PrintDoc", {VM_EV_ELEMENT_TEXT}, nullptr,
       [](World& w) { return VmPrintDoc(w.doc, 0, w.ssh, 0, 0); }, {}},
      // The print loop pumps the host's windows between pages: a window handler reaches the
      // exports without any engine event.
      {"PrintDocPump", {}, nullptr,
       [](World& w) {
         wnd::WindowSpec spec;
         spec.proc = ReactingWindowProc;
         wnd::WindowHandle reacting = wnd::CreateWindow(spec);
         wnd::PostMessage(reacting, kReactMessage, 0, 0);
         VmWord answer = VmPrintDoc(w.doc, 0, w.ssh, 0, 0);
         wnd::DestroyWindow(reacting);
         return answer;
       },
       {}},
      {"ActivateAnchor", {VM_EV_GOTO_ANCHOR, VM_EV_SHOW_PLACE}, [](World& w) { OpenView(w); },
       [](World& w) { return VmActivateAnchor(w.pair[0]); }, {R::kCloseWeb}},
      {"ReloadGraphic", {VM_EV_GRAPHIC_VIEW_CHANGED}, [](World& w) { w.picture = ShowPicture(w); },
       [](World& w) { return VmReloadEntityDocs(w.picture); }, {}},
      {"EnumSelRanges", {}, OpenViewWithSelection,
       [](World& w) { return VmEnumSelRanges(w.window, EnumProc(), 0); }, {}, 0},
      {"EnumWebAnchors", {}, nullptr,
       [](World& w) { return VmEnumWebAnchors(w.web, 1, EnumProc(), 0); }, {}, 0},
      {"EnumDocAnchors", {}, nullptr,
       [](World& w) { return VmEnumDocAnchors(w.doc, 1, EnumProc(), 0); }, {}, 0},
      {"EnumBookmarks", {}, nullptr, [](World&) { return VmEnumBookmarks(EnumProc(), 0); }, {}, 0},
      {"EnumLinkedAnchors", {}, nullptr,
       [](World& w) { return VmEnumLinkedAnchors(w.anchors.front(), EnumProc(), 0); }, {}, 0},
      {"EnumDocEnts", {}, nullptr, [](World& w) { return VmEnumDocEnts(w.doc, EnumProc(), 0); }, {}, 0},
      {"EnumDocElements", {}, nullptr,
       [](World& w) { return VmEnumDocElements(w.doc, EnumProc(), 0); }, {}, 0},
      {"EnumDocObjects", {}, nullptr,
       [](World& w) { return VmEnumDocObjects(w.doc, EnumProc(), 0); }, {}, 0},
      {"EnumStyles", {}, nullptr, [](World& w) { return VmEnumStyles(w.ssh, EnumProc(), 0); }, {}, 0},
      {"EnumQualStyles", {}, UsePartsSheet,
       [](World& w) { return VmEnumQualStyles(w.ssh, "PART", 0, EnumProc(), 0); }, {}, 0},
      {"EnumCachedDocs", {}, CachePlainDoc, [](World&) { return VmEnumCachedDocs(EnumProc(), 0); }, {}, 0},
      {"EnumSshIcons", {}, UsePartsSheet, [](World& w) { return VmEnumSshIcons(w.ssh, EnumProc(), 0); }, {}, 0},
      {"LocateInView", {}, [](World& w) { OpenView(w); },
       [](World& w) { return VmLocateInView(w.window, w.anchors.front(), EnumProc(), 0); }, {}, 0},
  };
  return triggers;
}

using CellName = ReentryCell<Reaction>;

std::string NameOf(const ::testing::TestParamInfo<CellName>& info) {
  return ReentryCellName(info.param, [](size_t trigger) { return Triggers()[trigger].name; },
                         ReactionName);
}

std::vector<CellName> AllCells() { return AllReentryCells(Triggers().size(), kReactions); }

class ReentryMatrix : public ManualFixture, public ::testing::WithParamInterface<CellName> {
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
    if (world_.dc) gdi::DeleteDC(world_.dc);
    engine_.Stop();
    print::ReplaceSource(std::move(previous_));
  }

  void BuildWorld() {
    world_.home = Home();
    WriteEvictingCopies(Home());
    // The manual with entities and processing instructions for the walks over them.
    std::string manual = ReadWholeFile(Home() + "manual.sgm");
    const size_t prolog = manual.find('>') + 1;
    manual.insert(prolog - 1, " [<!ENTITY e1 \"one\"><!ENTITY e2 \"two\"><!ENTITY e3 \"three\">]");
    manual.insert(manual.find("<MANUAL>") + 8, "<?pi one?><?pi two?>");
    std::ofstream(Home() + "manual.sgm") << manual;
    world_.doc = LoadManual();
    ASSERT_NE(world_.doc, 0);
    world_.ssh = VmLoadSshText(kAskingSheet, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(world_.ssh, 0);
    world_.window = windows_.Make(400, 300);
    world_.web = VmNewWeb((Home() + "w.web").c_str(), nullptr, "Reentry");
    ASSERT_NE(world_.web, 0);
    ASSERT_EQ(VmBeginWebEdit(world_.web), 1);
    for (VmWord at : {100, 300, 500, 700, 900}) {
      VmWord anchor = VmNewRangeAnchor(world_.web, world_.doc, at, 8, "spot");
      ASSERT_NE(anchor, 0);
      ASSERT_EQ(VmSetBookmark(anchor, 1), 1);
      world_.anchors.push_back(anchor);
    }
    for (size_t other = 1; other < world_.anchors.size(); ++other)
      ASSERT_EQ(VmLinkAnchors(world_.anchors.front(), world_.anchors[other]), 1);
    // A pair of its own: activating one goes to the other.
    for (VmWord at : {1100, 1300}) world_.pair.push_back(VmNewRangeAnchor(world_.web, world_.doc, at, 8, "pair"));
    ASSERT_EQ(VmLinkAnchors(world_.pair[0], world_.pair[1]), 1);
    world_.dc = gdi::CreatePdfDC((Home() + "out/job.pdf").c_str(), 595, 842, 600);
    ASSERT_NE(world_.dc, 0);
    world_.pageWidth = gdi::GetDeviceCaps(world_.dc, gdi::kHorzRes);
    world_.pageHeight = gdi::GetDeviceCaps(world_.dc, gdi::kVertRes);
    world_.job = VmBeginPrintJob(world_.doc, 0, world_.ssh, 0, 0, world_.dc, 600, 600,
                                 world_.pageWidth, world_.pageHeight, nullptr);
    ASSERT_NE(world_.job, 0u);
  }

  // The engine still works: a document loads and a new window paints its view.
  void ExpectEngineWorks() {
    VmWord doc = LoadManual();
    ASSERT_NE(doc, 0);
    wnd::WindowHandle window = windows_.Make(300, 200);
    ASSERT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, 0), 1);
    wnd::InvalidateRect(window, nullptr, true);
    wnd::UpdateWindow(window);
    wnd::PumpMessages();
    EXPECT_EQ(VmGetViewKind(window), 1);
    EXPECT_GT(VmGetLastVisibleTag(window), 0);
    VmCloseView(window);
  }

  std::unique_ptr<print::PrinterSource> previous_;
  HookedWindows windows_;
  World world_;
};

TEST_P(ReentryMatrix, Cell) {
  const Trigger& trigger = Triggers()[GetParam().trigger];
  if (trigger.prepare) {
    trigger.prepare(world_);
    if (HasFatalFailure()) return;
  }
  Cell cell{&trigger, GetParam().reaction, &world_};
  theCell = &cell;
  for (VmWord event : trigger.events)
    engine_.Listen(event, [](const RecordedEvent&) -> VmWord {
      React();
      return 0;
    });
  dlg::DialogScript script;
  const VmWord answer = trigger.run(world_);
  EXPECT_TRUE(cell.reacted) << "the trigger made no host call";
  const Reaction reaction = GetParam().reaction;
  const bool ended =
      std::find(trigger.ends.begin(), trigger.ends.end(), reaction) != trigger.ends.end();
  EXPECT_EQ(answer, ended ? trigger.failure : trigger.normal);
  // No view of a document unloaded, or whose views were closed, stays in the window.
  if (reaction == Reaction::kUnloadDoc || reaction == Reaction::kCloseDocViews) {
    EXPECT_NE(VmGetViewKind(world_.window), 1);
  }
  theCell = nullptr;
  for (VmWord event : trigger.events) engine_.Listen(event, 0);
  // The refused stop leaves the engine running.
  ASSERT_NE(engine_.Context(), nullptr);
  ExpectEngineWorks();
}

INSTANTIATE_TEST_SUITE_P(Everything, ReentryMatrix, ::testing::ValuesIn(AllCells()), NameOf);

// The same world for cases that take more than one reaction.
class ReentryWorld : public ReentryMatrix {};

// A web's last close lays out again the views that showed its anchors; a document the host
// loads from their events is not marked with the going web's anchors (showing it afterwards
// would read anchors that are gone).
TEST_F(ReentryWorld, ADocumentLoadedWhileAWebGoesKeepsNoneOfItsAnchors) {
  const std::string other = Home() + "other.sgm";
  std::filesystem::copy_file(Home() + "manual.sgm", other);
  VmWord doc = VmLoadDoc(other.c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  ASSERT_NE(VmNewRangeAnchor(world_.web, doc, 120, 8, "other"), 0);
  ASSERT_EQ(VmUnloadDoc(doc), 1);
  OpenView(world_);
  doc = 0;
  engine_.Listen(VM_EV_ELEMENT_TEXT, [&](const RecordedEvent&) -> VmWord {
    if (!doc) doc = VmLoadDoc(other.c_str(), nullptr, 0, nullptr, 0);
    return 0;
  });
  ASSERT_EQ(VmCloseWeb(world_.web), 1);
  engine_.Listen(VM_EV_ELEMENT_TEXT, 0);
  ASSERT_NE(doc, 0);
  wnd::WindowHandle window = windows_.Make(300, 200);
  ASSERT_EQ(VmOpenDocView(window, doc, world_.ssh, 0, 0, 0, 0, 0), 1);
  wnd::UpdateWindow(window);
  wnd::PumpMessages();
  EXPECT_EQ(VmEnumDocAnchors(doc, 1, EnumProc(), 0), 0);
}

}  // namespace
}  // namespace vm::test
