// Host re-entry where the matrix's triggers do not reach: inside a start and inside a stop (a
// host reacting to what they raise), enumerations whose procedure deletes what is still to come,
// and exports whose own object closes during their own host calls. Under the sanitizers a case
// passes when nothing freed is touched and nothing leaks; each also checks the answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CacheEvictingHost.h"
#include "ManualFixture.h"
#include "PlotHandler.h"
#include "NoPrintQueues.h"
#include "core/EngineMessages.h"
#include "dlg/DialogScript.h"
#include "gdi/Gdi.h"
#include "print/PrinterSource.h"
#include "support/BmpFile.h"
#include "support/HookedWindows.h"
#include "support/ScratchDir.h"
#include "view/WindowMap.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vm::test {
namespace {

bool HasInternalError(const TestEngine& engine, int place) {
  const auto& messages = engine.Messages();
  return std::any_of(messages.begin(), messages.end(), [place](const RecordedMessage& message) {
    return message.number == kMsgInternalError && message.args[0] == place;
  });
}

// The engine works: a document loads and a new window paints its view.
void ExpectEngineWorks(const std::string& home, HookedWindows& windows) {
  const VmWord doc = VmLoadDoc((home + "manual.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  const wnd::WindowHandle window = windows.Make(300, 200);
  ASSERT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, 0), 1);
  wnd::UpdateWindow(window);
  wnd::PumpMessages();
  EXPECT_GT(VmGetLastVisibleTag(window), 0);
  VmCloseView(window);
  EXPECT_EQ(VmUnloadDoc(doc), 1);
}

// ---- Inside a start ----

struct StartTrigger {
  const char* name;
  VmWord event;
  // The catalog the start is given (a file in the home).
  const char* catalog;
};

const StartTrigger kStartTriggers[] = {
    // Each file a start opens asks the host first.
    {"OpenEntity", VM_EV_OPEN_ENTITY, "catalog"},
    // A catalog that does not read raises a message.
    {"CatalogMessage", VM_EV_MESSAGE, "broken.cat"},
};

enum class StartReaction { kStop, kLoadShowUnload, kShowGraphic };

struct StartCase {
  size_t trigger;
  StartReaction reaction;
};

const char* StartReactionName(StartReaction reaction) {
  switch (reaction) {
    case StartReaction::kStop: return "_Stop";
    case StartReaction::kLoadShowUnload: return "_LoadShowUnload";
    case StartReaction::kShowGraphic: return "_ShowGraphic";
  }
  return "?";
}

class ReentryStart : public ManualFixture, public ::testing::WithParamInterface<StartCase> {
 protected:
  void TearDown() override { windows_.DestroyAll(); }
  HookedWindows windows_;
};

TEST_P(ReentryStart, TheStartIsAFrame) {
  const StartTrigger& trigger = kStartTriggers[GetParam().trigger];
  const StartReaction reaction = GetParam().reaction;
  std::ofstream(Home() + "broken.cat") << "PUBLIC \"-//Test//DTD Manual//EN\" manual.dtd\nPUBLIC \"unterminated";
  engine_.Stop();
  const wnd::WindowHandle window = windows_.Make(300, 200);
  bool reacted = false;
  VmWord loaded = 0;
  VmWord opened = -1;
  VmWord unloaded = -1;
  VmWord shown = -1;
  WriteBmp(Home() + "pic.bmp", 60, 40);
  const std::string figs = "<!DOCTYPE figs [<!NOTATION BMP SYSTEM><!ENTITY pic SYSTEM \"" + Home() +
                           "pic.bmp\" NDATA BMP><!ELEMENT figs - - (#PCDATA)>]><figs>x</figs>";
  engine_.Listen(trigger.event, [&](const RecordedEvent&) -> VmWord {
    if (reacted) return 0;
    reacted = true;
    if (reaction == StartReaction::kStop) {
      VmStopEngine();
    } else if (reaction == StartReaction::kShowGraphic) {
      loaded = VmLoadDocText(figs.c_str(), nullptr, nullptr, 0, nullptr, 0);
      shown = VmShowGraphic(window, VmFindDocEnt(loaded, "pic"), 256, 0, 0, 0);
    } else {
      loaded = VmLoadDoc((Home() + "manual.sgm").c_str(), nullptr, 0, nullptr, 0);
      opened = VmOpenDocView(window, loaded, 0, 0, 0, 0, 0, 0);
      unloaded = VmUnloadDoc(loaded);
    }
    return 0;
  });
  StartArgs args;
  args.catalogFile = trigger.catalog;
  args.entityRcFile = "entityrc";
  engine_.ClearRecords();
  ASSERT_NE(engine_.Start(args), 0);
  ASSERT_TRUE(reacted) << "the start raised no event " << trigger.event;
  ASSERT_NE(engine_.Context(), nullptr);
  if (reaction == StartReaction::kStop) {
    EXPECT_TRUE(HasInternalError(engine_, kIePlaceStopInsideHostCall)) << "the stop was not refused";
  } else if (reaction == StartReaction::kShowGraphic) {
    // The set-up made the picture cache before its first host call, as it made the loader.
    EXPECT_NE(loaded, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(VmGetViewKind(window), 3);
  } else {
    // Inside the start the engine is whole: the load and the view work, and the unload waits
    // for the start to return.
    EXPECT_NE(loaded, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(VmGetViewKind(window), 0) << "the view of the unloaded document stayed";
  }
  engine_.Listen(trigger.event, 0);
  ExpectEngineWorks(Home(), windows_);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ReentryStart,
    ::testing::Values(StartCase{0, StartReaction::kStop}, StartCase{0, StartReaction::kLoadShowUnload},
                      StartCase{0, StartReaction::kShowGraphic}, StartCase{1, StartReaction::kStop},
                      StartCase{1, StartReaction::kLoadShowUnload}, StartCase{1, StartReaction::kShowGraphic}),
    [](const ::testing::TestParamInfo<StartCase>& info) {
      return std::string(kStartTriggers[info.param.trigger].name) + StartReactionName(info.param.reaction);
    });

// ---- Inside a stop ----

// A host-drawn picture: its object goes with VM_NH_DESTROY, its placement with VM_NH_UNPLACE.
struct Plot {
  static inline std::function<void()> onDestroy;
  static inline std::function<void()> onUnplace;
  static VmWord Create(VmWord, VmWord, VmWord size, VmWord) {
    *reinterpret_cast<VmHostSize*>(size) = VmHostSize{40, 8, 30, 0};
    return 88;
  }
  static VmWord Destroy(VmWord) {
    if (onDestroy) onDestroy();
    return 0;
  }
  static VmWord Place(VmWord, VmWord, VmWord) { return 500; }
  static VmWord Unplace(VmWord) {
    if (onUnplace) onUnplace();
    return 0;
  }
  static void Register() {
    RegisterPlotHandler({{VM_NH_CREATE_FOR_ENTITY, &Create},
                         {VM_NH_DESTROY, &Destroy},
                         {VM_NH_PLACE, &Place},
                         {VM_NH_UNPLACE, &Unplace}});
  }
};

// The going view (history and host bars, flags 0x480) raises its events: whichever comes first,
// its history state (26) or its bars handed back (42).
enum class StopTrigger {
  kLockedObjects, kViewGoing, kViewHistory, kViewBars, kNotationUnplace, kNotationDestroy
};
// The first eight undo or repeat what the stop does; the rest make again what the stop has
// swept already (a paged job that also prints a page, a print, a view of a new document, an
// edited web, a document, a sheet, a graphic view), which the stop must end all the same.
enum class StopReaction {
  kLoadThenUnload, kLoadAndShow, kUnloadDoc, kCloseWeb, kDeleteAnchor, kCloseOtherView,
  kDestroyWindow, kStopAgain, kBeginPrintJob, kPrintDoc, kNewWeb, kLoadDoc, kLoadSsh, kShowGraphic,
};

struct StopCase {
  StopTrigger trigger;
  StopReaction reaction;
};

const char* StopTriggerName(StopTrigger trigger) {
  switch (trigger) {
    case StopTrigger::kLockedObjects: return "LockedObjects";
    case StopTrigger::kViewGoing: return "ViewGoing";
    case StopTrigger::kViewHistory: return "ViewHistory";
    case StopTrigger::kViewBars: return "ViewBars";
    case StopTrigger::kNotationUnplace: return "NotationUnplace";
    case StopTrigger::kNotationDestroy: return "NotationDestroy";
  }
  return "?";
}

const char* StopReactionName(StopReaction reaction) {
  switch (reaction) {
    case StopReaction::kLoadThenUnload: return "LoadThenUnload";
    case StopReaction::kLoadAndShow: return "LoadAndShow";
    case StopReaction::kUnloadDoc: return "UnloadDoc";
    case StopReaction::kCloseWeb: return "CloseWeb";
    case StopReaction::kDeleteAnchor: return "DeleteAnchor";
    case StopReaction::kCloseOtherView: return "CloseOtherView";
    case StopReaction::kDestroyWindow: return "DestroyWindow";
    case StopReaction::kStopAgain: return "StopAgain";
    case StopReaction::kBeginPrintJob: return "BeginPrintJob";
    case StopReaction::kPrintDoc: return "PrintDoc";
    case StopReaction::kNewWeb: return "NewWeb";
    case StopReaction::kLoadDoc: return "LoadDoc";
    case StopReaction::kLoadSsh: return "LoadSsh";
    case StopReaction::kShowGraphic: return "ShowGraphic";
  }
  return "?";
}

std::vector<StopCase> AllStopCases() {
  std::vector<StopCase> cases;
  for (StopTrigger trigger : {StopTrigger::kLockedObjects, StopTrigger::kViewGoing, StopTrigger::kViewHistory,
                              StopTrigger::kViewBars, StopTrigger::kNotationUnplace, StopTrigger::kNotationDestroy})
    for (int reaction = 0; reaction <= static_cast<int>(StopReaction::kShowGraphic); ++reaction)
      cases.push_back({trigger, static_cast<StopReaction>(reaction)});
  return cases;
}

class ReentryStop : public ManualFixture, public ::testing::WithParamInterface<StopCase> {
 protected:
  void SetUp() override {
    previous_ = print::ReplaceSource(std::make_unique<NoPrintQueues>());
    ManualFixture::SetUp();
  }
  void TearDown() override {
    Plot::onDestroy = nullptr;
    Plot::onUnplace = nullptr;
    windows_.DestroyAll();
    engine_.Stop();
    if (dc_) gdi::DeleteDC(dc_);
    print::ReplaceSource(std::move(previous_));
  }

  // Everything a stop lets go of: a document in a view, a web with anchors, a host-drawn
  // picture in a graphic view, and a window for the host's own use.
  void BuildWorld() {
    doc_ = LoadManual();
    ASSERT_NE(doc_, 0);
    docWindow_ = windows_.Make(300, 200);
    ASSERT_EQ(VmOpenDocView(docWindow_, doc_, 0, 0, 0, 0, 0, VM_VIEW_HISTORY | VM_VIEW_HOST_VBAR), 1);
    web_ = VmNewWeb((Home() + "w.web").c_str(), nullptr, "Stop");
    ASSERT_NE(web_, 0);
    ASSERT_EQ(VmBeginWebEdit(web_), 1);
    for (VmWord at : {100, 300}) {
      anchors_.push_back(VmNewRangeAnchor(web_, doc_, at, 8, "spot"));
      ASSERT_NE(anchors_.back(), 0);
    }
    Plot::Register();
    std::ofstream(Home() + "pic.plot") << "plot";
    figs_ = LoadFigs();
    ASSERT_NE(figs_, 0);
    picWindow_ = windows_.Make(200, 200);
    ASSERT_EQ(VmShowGraphic(picWindow_, VmFindDocEnt(figs_, "pic"), 256, 0, 0, 0), 1);
    freeWindow_ = windows_.Make(200, 150);
    wnd::PumpMessages();
    ASSERT_EQ(VmSelectPrinter(("PDF file,vmpdf," + Home() + "printed.pdf").c_str()), 1);
    dc_ = gdi::CreatePdfDC((Home() + "job.pdf").c_str(), 595, 842, 600);
    ASSERT_NE(dc_, 0);
  }

  // A document of one host-drawn picture.
  VmWord LoadFigs() {
    const std::string figs = "<!DOCTYPE figs [<!NOTATION PLOT SYSTEM><!ENTITY pic SYSTEM \"" + Home() +
                             "pic.plot\" NDATA PLOT><!ELEMENT figs - - (#PCDATA)>]><figs>x</figs>";
    return VmLoadDocText(figs.c_str(), nullptr, nullptr, 0, nullptr, 0);
  }

  // The reaction, once; answers whether every export in it answered what it should.
  void React(StopReaction reaction) {
    if (reacted_) return;
    reacted_ = true;
    switch (reaction) {
      case StopReaction::kLoadThenUnload: {
        const VmWord doc = LoadManual();
        answers_ = {doc != 0, VmUnloadDoc(doc) == 1};
        break;
      }
      case StopReaction::kLoadAndShow: {
        const VmWord doc = LoadManual();
        answers_ = {doc != 0, VmOpenDocView(freeWindow_, doc, 0, 0, 0, 0, 0, 0) == 1};
        break;
      }
      case StopReaction::kUnloadDoc:
        VmUnloadDoc(doc_);
        break;
      case StopReaction::kCloseWeb:
        VmCloseWeb(web_);
        break;
      case StopReaction::kDeleteAnchor:
        VmDeleteAnchor(anchors_.back());
        break;
      case StopReaction::kCloseOtherView:
        VmCloseView(docWindow_);
        VmCloseView(picWindow_);
        break;
      case StopReaction::kDestroyWindow:
        wnd::DestroyWindow(docWindow_);
        wnd::DestroyWindow(picWindow_);
        break;
      case StopReaction::kStopAgain:
        VmStopEngine();
        answers_ = {HasInternalError(engine_, kIePlaceStopInsideHostCall)};
        break;
      case StopReaction::kBeginPrintJob: {
        VmWord pages = 0;
        job_ = VmBeginPrintJob(LoadManual(), 0, 0, 0, 5, dc_, 600, 600, 4960, 7016, &pages);
        answers_ = {job_ != 0, pages > 0, VmPrintJobPage(job_, dc_) == 1};
        break;
      }
      case StopReaction::kPrintDoc: {
        dlg::DialogScript script;
        answers_ = {VmPrintDoc(LoadManual(), 0, 0, 0, 5) == 1};
        break;
      }
      case StopReaction::kNewWeb: {
        const VmWord web = VmNewWeb((Home() + "made.web").c_str(), nullptr, "Made");
        const VmWord anchor = VmBeginWebEdit(web) ? VmNewRangeAnchor(web, LoadManual(), 200, 8, "made") : 0;
        answers_ = {web != 0, anchor != 0, VmSetAnchorNote(anchor, "made during the stop") == 1};
        break;
      }
      case StopReaction::kLoadDoc:
        answers_ = {LoadManual() != 0};
        break;
      case StopReaction::kLoadSsh:
        answers_ = {VmLoadSsh((Home() + "manual.ssh").c_str(), nullptr, nullptr, 0) != 0};
        break;
      case StopReaction::kShowGraphic:
        answers_ = {VmShowGraphic(freeWindow_, VmFindDocEnt(LoadFigs(), "pic"), 256, 0, 0, 0) == 1};
        break;
    }
  }

  std::unique_ptr<print::PrinterSource> previous_;
  HookedWindows windows_;
  gdi::HDC dc_ = 0;
  VmPrintJob job_ = 0;
  VmWord doc_ = 0;
  VmWord figs_ = 0;
  VmWord web_ = 0;
  std::vector<VmWord> anchors_;
  wnd::WindowHandle docWindow_ = 0;
  wnd::WindowHandle picWindow_ = 0;
  wnd::WindowHandle freeWindow_ = 0;
  bool reacted_ = false;
  std::vector<bool> answers_;
};

TEST_P(ReentryStop, TheStopRaisesWhileTheContextIsWhole) {
  BuildWorld();
  if (HasFatalFailure()) return;
  const StopReaction reaction = GetParam().reaction;
  auto react = [this, reaction] { React(reaction); };
  switch (GetParam().trigger) {
    case StopTrigger::kLockedObjects:
      engine_.Listen(VM_EV_LOCKED_OBJECTS, [react](const RecordedEvent&) -> VmWord {
        react();
        return 1;
      });
      break;
    case StopTrigger::kViewGoing:
    case StopTrigger::kViewHistory:
    case StopTrigger::kViewBars: {
      // Whichever a going view raises first: its bars, its history, its document kept.
      std::vector<VmWord> events = {VM_EV_VIEW_CHANGED, VM_EV_SCROLL_BARS, VM_EV_HISTORY_STATE,
                                    VM_EV_DOC_CACHE_CHANGED};
      if (GetParam().trigger == StopTrigger::kViewHistory) events = {VM_EV_HISTORY_STATE};
      if (GetParam().trigger == StopTrigger::kViewBars) events = {VM_EV_SCROLL_BARS};
      for (VmWord event : events)
        engine_.Listen(event, [react](const RecordedEvent&) -> VmWord {
          react();
          return 0;
        });
      break;
    }
    case StopTrigger::kNotationUnplace:
      Plot::onUnplace = react;
      break;
    case StopTrigger::kNotationDestroy:
      Plot::onDestroy = react;
      break;
  }
  engine_.Stop();
  EXPECT_TRUE(reacted_) << "the stop raised nothing there";
  EXPECT_EQ(engine_.Context(), nullptr);
  for (size_t answer = 0; answer < answers_.size(); ++answer)
    EXPECT_TRUE(answers_[answer]) << "export " << answer << " of the reaction inside the stop";
  if (reaction == StopReaction::kNewWeb) {
    EXPECT_NE(ReadWholeFile(Home() + "made.web").find("made during the stop"), std::string::npos)
        << "the web edited during the stop was not saved";
  }
  Plot::onDestroy = nullptr;
  Plot::onUnplace = nullptr;
  StartArgs args;
  args.catalogFile = "catalog";
  args.entityRcFile = "entityrc";
  ASSERT_NE(engine_.Start(args), 0);
  // A job begun during the stop ended with it: its value names nothing in the next engine.
  if (job_) {
    EXPECT_EQ(VmPrintJobStep(job_, dc_, 4), 0);
    EXPECT_EQ(VmPrintJobPage(job_, dc_), 0);
    VmEndPrintJob(job_);
  }
  ExpectEngineWorks(Home(), windows_);
}

INSTANTIATE_TEST_SUITE_P(Cells, ReentryStop, ::testing::ValuesIn(AllStopCases()),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           return std::string(StopTriggerName(info.param.trigger)) + "_" +
                                  StopReactionName(info.param.reaction);
                         });

// Once the stop has raised all it raises, the context goes and exports are refused: a host
// procedure the going still calls gets nothing done.
TEST_F(ReentryStop, ExportsFromWhatGoesAfterTheHostPhaseAreRefused) {
  BuildWorld();
  if (HasFatalFailure()) return;
  // The view the host opens inside the stop goes in the stop's second sweep, its picture's
  // placement with it.
  bool inside = false;
  VmWord lateLoad = -1;
  engine_.Listen(VM_EV_LOCKED_OBJECTS, [&](const RecordedEvent&) -> VmWord {
    if (!inside) {
      inside = true;
      EXPECT_EQ(VmShowGraphic(freeWindow_, VmFindDocEnt(figs_, "pic"), 256, 0, 0, 0), 1);
      Plot::onUnplace = [&] { lateLoad = LoadManual(); };
    }
    return 1;
  });
  engine_.Stop();
  EXPECT_TRUE(inside);
  EXPECT_EQ(lateLoad, 0) << "an export ran while the context was being deleted";
  EXPECT_TRUE(HasInternalError(engine_, kIePlaceExportDuringStop));
}

// The refusal is reported once: a host whose message handler calls an export hears of the first
// refusal only, its own export is refused too, and the stop returns.
TEST_F(ReentryStop, ARefusalReportsOnceWhenTheMessageHandlerCallsAnExport) {
  BuildWorld();
  if (HasFatalFailure()) return;
  bool inside = false;
  VmWord lateLoad = -1;
  std::vector<VmWord> fromHandler;
  engine_.Listen(VM_EV_LOCKED_OBJECTS, [&](const RecordedEvent&) -> VmWord {
    if (!inside) {
      inside = true;
      EXPECT_EQ(VmShowGraphic(freeWindow_, VmFindDocEnt(figs_, "pic"), 256, 0, 0, 0), 1);
      Plot::onUnplace = [&] {
        if (lateLoad == -1) lateLoad = LoadManual();
      };
    }
    return 1;
  });
  engine_.Listen(VM_EV_MESSAGE, [&](const RecordedEvent& event) -> VmWord {
    if (event.a == kMsgInternalError && fromHandler.size() < 4) fromHandler.push_back(LoadManual());
    return 1;
  });
  engine_.Stop();
  ASSERT_TRUE(inside);
  EXPECT_EQ(lateLoad, 0);
  EXPECT_EQ(fromHandler, std::vector<VmWord>{0}) << "the handler heard the refusal again";
  const auto& messages = engine_.Messages();
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const RecordedMessage& message) {
                            return message.number == kMsgInternalError &&
                                   message.args[0] == kIePlaceExportDuringStop;
                          }),
            1);
}

// A document that names its own web holds the web until the document goes; a stop with it still
// loaded lets the web go while the handle registry is still there.
TEST(ReentryStopWeb, AStopWithADocumentThatNamesAWebLoaded) {
  TestEngine engine;
  StartArgs args;
  args.catalogFile = VM_BIN_DIR "/catalog/catalog";
  ASSERT_NE(engine.Start(args), 0);
  const std::string home = engine.Scratch() / "";
  std::ofstream(home + "empty.web")
      << "<!DOCTYPE WEB PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\"><WEB><WEBNAME>empty</WEBNAME></WEB>";
  std::ofstream(home + "de.sgm") << "<?DOCWEB \"" << home
                                 << "empty.web\"><!DOCTYPE p [<!ELEMENT p - - (#PCDATA)>]><p>one two</p>";
  const VmWord doc = VmLoadDoc((home + "de.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  engine.Listen(VM_EV_LOCKED_OBJECTS, 1);
  engine.Stop();
  EXPECT_EQ(engine.Context(), nullptr);
  EXPECT_EQ(engine.EventsOf(VM_EV_LOCKED_OBJECTS).size(), 1u);
}

// A web the host opened and edited gets at the stop the closing save a document's web gets there,
// also while a document names it; a save that fails is told (message 40), and the web goes all
// the same (14).
TEST(ReentryStopWeb, AWebTheHostHoldsOpenIsSavedAtTheStop) {
  enum class Opened { kAlone, kBeforeTheDocument, kAfterTheDocument };
  struct Row {
    const char* name;
    Opened opened;
    bool saveFails;
  };
  const Row rows[] = {
      {"opened alone", Opened::kAlone, false},
      {"a document naming it loaded after", Opened::kBeforeTheDocument, false},
      {"a document naming it loaded before", Opened::kAfterTheDocument, false},
      {"its file replaced by a folder", Opened::kAlone, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestEngine engine;
    StartArgs args;
    args.catalogFile = VM_BIN_DIR "/catalog/catalog";
    ASSERT_NE(engine.Start(args), 0);
    const std::string home = engine.Scratch() / "";
    const std::string file = home + "host.web";
    const std::string docweb = row.opened == Opened::kAlone ? "" : "<?DOCWEB \"" + file + "\">";
    std::ofstream(home + "de.sgm") << docweb << "<!DOCTYPE p [<!ELEMENT p - - (#PCDATA)>]><p>one two</p>";
    const auto loadDoc = [&] { return VmLoadDoc((home + "de.sgm").c_str(), nullptr, 0, nullptr, 0); };
    VmWord web = 0, doc = 0;
    if (row.opened == Opened::kAfterTheDocument) {
      std::ofstream(file) << "<!DOCTYPE WEB PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\">"
                             "<WEB><WEBNAME>Host</WEBNAME></WEB>";
      doc = loadDoc();
      web = VmOpenWeb(file.c_str(), nullptr, nullptr, 0);
    } else {
      web = VmNewWeb(file.c_str(), nullptr, "Host");
      doc = loadDoc();
    }
    ASSERT_NE(web, 0);
    ASSERT_NE(doc, 0);
    ASSERT_EQ(VmBeginWebEdit(web), 1);
    const VmWord anchor = VmNewRangeAnchor(web, doc, 0, 3, "kept");
    ASSERT_EQ(VmSetAnchorNote(anchor, "a note kept at the stop"), 1);
    if (row.saveFails) {
      std::filesystem::remove(file);
      std::filesystem::create_directory(file);
    }
    engine.Listen(VM_EV_LOCKED_OBJECTS, 1);
    engine.Listen(VM_EV_WEB_REMOVED);
    engine.ClearRecords();
    engine.Stop();
    const auto& messages = engine.Messages();
    const bool told = std::any_of(messages.begin(), messages.end(),
                                  [](const RecordedMessage& message) { return message.number == 40; });
    EXPECT_EQ(told, row.saveFails);
    EXPECT_EQ(engine.EventsOf(VM_EV_WEB_REMOVED).size(), 1u);
    if (!row.saveFails) {
      EXPECT_NE(ReadWholeFile(file).find("a note kept at the stop"), std::string::npos) << "the edits were dropped";
    }
  }
}

// ---- Enumerations ----

// A walk whose first call deletes every other anchor, or closes their web, hands nothing more:
// a deletion from inside the walk waits for the walk to end, but its anchors are dead already.
// One deleted anchor is skipped, and the walk goes on past it.
struct AnchorWalk {
  const char* name;
  std::function<VmWord(VmWord web, VmWord doc, VmWord first, VmEnumProc proc)> run;
  size_t count;  // anchors the walk hands when nothing is deleted
};

enum class WalkReaction { kDeleteOthers, kDeleteOne, kCloseWeb };

struct WalkHost {
  std::vector<VmWord> anchors;
  VmWord web = 0;
  WalkReaction reaction = WalkReaction::kDeleteOthers;
  std::vector<VmWord> handed;
  std::vector<VmWord> deadWhenHanded;
  VmWord closedAgain = -1;
};
WalkHost* walkHost = nullptr;

VmWord WalkProc(VmWord handle, VmWord) {
  WalkHost& host = *walkHost;
  if (VmGetAnchorWeb(handle) == 0) host.deadWhenHanded.push_back(handle);
  host.handed.push_back(handle);
  if (host.handed.size() == 1) {
    switch (host.reaction) {
      case WalkReaction::kCloseWeb:
        VmCloseWeb(host.web);
        // Closing is under way: the web is dead to the host, and is not let go twice.
        host.closedAgain = VmCloseWeb(host.web);
        break;
      case WalkReaction::kDeleteOthers:
        for (VmWord anchor : host.anchors)
          if (anchor != handle) VmDeleteAnchor(anchor);
        break;
      case WalkReaction::kDeleteOne:
        // One in the middle, so that others come after it in every walk's order.
        VmDeleteAnchor(host.anchors[handle == host.anchors[2] ? 3 : 2]);
        break;
    }
  }
  return 0;
}

class ReentryWalk : public ManualFixture {};

TEST_F(ReentryWalk, AWalkHandsNoAnchorDeletedOrClosedDuringIt) {
  const AnchorWalk walks[] = {
      {"web anchors", [](VmWord web, VmWord, VmWord, VmEnumProc proc) { return VmEnumWebAnchors(web, 1, proc, 0); }, 5},
      {"document anchors", [](VmWord, VmWord doc, VmWord, VmEnumProc proc) { return VmEnumDocAnchors(doc, 1, proc, 0); }, 5},
      {"bookmarks", [](VmWord, VmWord, VmWord, VmEnumProc proc) { return VmEnumBookmarks(proc, 0); }, 5},
      {"linked anchors", [](VmWord, VmWord, VmWord first, VmEnumProc proc) { return VmEnumLinkedAnchors(first, proc, 0); }, 4},
  };
  const VmWord doc = LoadManual();
  ASSERT_NE(doc, 0);
  int round = 0;
  for (const AnchorWalk& walk : walks) {
    for (WalkReaction reaction : {WalkReaction::kDeleteOthers, WalkReaction::kDeleteOne, WalkReaction::kCloseWeb}) {
      SCOPED_TRACE(std::string(walk.name) + ", reaction " + std::to_string(static_cast<int>(reaction)));
      WalkHost host;
      host.reaction = reaction;
      host.web = VmNewWeb((Home() + "walk" + std::to_string(round++) + ".web").c_str(), nullptr, "Walk");
      ASSERT_NE(host.web, 0);
      ASSERT_EQ(VmBeginWebEdit(host.web), 1);
      for (VmWord at : {100, 300, 500, 700, 900}) {
        const VmWord anchor = VmNewRangeAnchor(host.web, doc, at, 8, "spot");
        ASSERT_NE(anchor, 0);
        ASSERT_EQ(VmSetBookmark(anchor, 1), 1);
        if (!host.anchors.empty()) {
          ASSERT_EQ(VmLinkAnchors(host.anchors.front(), anchor), 1);
        }
        host.anchors.push_back(anchor);
      }
      walkHost = &host;
      EXPECT_EQ(walk.run(host.web, doc, host.anchors.front(), &WalkProc), 0);
      walkHost = nullptr;
      EXPECT_EQ(host.handed.size(), reaction == WalkReaction::kDeleteOne ? walk.count - 1 : 1u)
          << "the walk handed what was deleted or closed, or stopped at it";
      EXPECT_TRUE(host.deadWhenHanded.empty());
      if (reaction == WalkReaction::kCloseWeb) {
        EXPECT_EQ(host.closedAgain, 0);
      }
      // What the walk's first call left: the web with its anchors, or nothing.
      if (reaction != WalkReaction::kCloseWeb) {
        EXPECT_EQ(VmCloseWeb(host.web), 1);
      }
    }
  }
}

// ---- Exports whose object closes during their own host calls ----

class ReentryOwnObject : public ManualFixture {
 protected:
  void TearDown() override { windows_.DestroyAll(); }
  // The first `event` closes the window's view (or destroys the window); `reacted` tells it came.
  void CloseOnFirst(VmWord event, wnd::WindowHandle window, bool& reacted, bool destroy = false) {
    engine_.Listen(event, [&reacted, window, destroy](const RecordedEvent&) -> VmWord {
      if (!reacted) {
        reacted = true;
        if (destroy)
          wnd::DestroyWindow(window);
        else
          VmCloseView(window);
      }
      return 0;
    });
  }
  HookedWindows windows_;
};

TEST_F(ReentryOwnObject, ShowGraphicAnswersZeroWhenEventOneClosedTheView) {
  Plot::Register();
  std::ofstream(Home() + "pic.plot") << "plot";
  const std::string figs = "<!DOCTYPE figs [<!NOTATION PLOT SYSTEM><!ENTITY pic SYSTEM \"" + Home() +
                           "pic.plot\" NDATA PLOT><!ELEMENT figs - - (#PCDATA)>]><figs>x</figs>";
  const VmWord doc = VmLoadDocText(figs.c_str(), nullptr, nullptr, 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  const VmWord pic = VmFindDocEnt(doc, "pic");
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "the window destroyed" : "the view closed");
    const wnd::WindowHandle window = windows_.Make(200, 200);
    bool reacted = false;
    CloseOnFirst(VM_EV_GRAPHIC_VIEW_CHANGED, window, reacted, destroy);
    EXPECT_EQ(VmShowGraphic(window, pic, 256, 0, 0, 0), 0);
    EXPECT_TRUE(reacted);
    EXPECT_EQ(VmGetViewKind(window), 0);
    engine_.Listen(VM_EV_GRAPHIC_VIEW_CHANGED, 0);
  }
}

TEST_F(ReentryOwnObject, FindTextAnswersZeroWhenItsHistoryEventClosedTheView) {
  const VmWord doc = LoadManual();
  const wnd::WindowHandle window = windows_.Make(300, 200);
  ASSERT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, VM_VIEW_HISTORY), 1);
  wnd::PumpMessages();
  ASSERT_EQ(VmFindText(window, "Paragraph 1.2", 0), 1) << "found where nothing records history";
  bool reacted = false;
  CloseOnFirst(VM_EV_HISTORY_STATE, window, reacted);
  EXPECT_EQ(VmFindText(window, "Paragraph 4.6", 0), 0);
  EXPECT_TRUE(reacted) << "the find moved nothing";
  EXPECT_EQ(VmGetViewKind(window), 0);
}

// A sheet or navigator the host lets go of while its own reload reads the file (event 3), loading
// past the cache there, is not freed under the reload, which answers failure; a navigator read
// from a text while the host does the same is loaded.
TEST_F(ReentryOwnObject, ACacheFreesNothingAnExportIsWorkingOn) {
  WriteEvictingCopies(Home());
  const std::string navText = ReadWholeFile(Home() + "manual.nav");
  const std::string sheetFile = Home() + "manual.ssh";
  const std::string navFile = Home() + "manual.nav";
  const struct {
    const char* name;
    std::function<VmWord()> load;
    std::function<VmWord(VmWord)> run;
    VmWord expected;
  } rows[] = {
      {"sheet reload", [&] { return VmLoadSsh(sheetFile.c_str(), nullptr, nullptr, 0); },
       [](VmWord sheet) { return VmReloadSsh(sheet); }, 0},
      {"navigator reload", [&] { return VmLoadNav(navFile.c_str(), nullptr, nullptr, 0); },
       [](VmWord nav) { return VmReloadNav(nav); }, 0},
      {"navigator from text", [] { return VmWord{0}; },
       [&](VmWord) { return VmLoadNavText(navText.c_str(), nullptr, nullptr, nullptr, 0) ? VmWord{1} : 0; },
       1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const VmWord handle = row.load();
    bool reacted = false;
    engine_.Listen(VM_EV_OPEN_ENTITY, [&](const RecordedEvent&) -> VmWord {
      if (!reacted) {
        reacted = true;
        LoadPastTheCaches(Home(), {handle});
      }
      return 0;
    });
    EXPECT_EQ(row.run(handle), row.expected);
    engine_.Listen(VM_EV_OPEN_ENTITY, 0);
    EXPECT_TRUE(reacted) << "nothing was read";
  }
  ExpectEngineWorks(Home(), windows_);
}

// The kept-documents cache holds a document's last use, and the document alone names a web
// (its DOCWEB). Following an anchor of that web reads the target's file (event 3), where the host
// closes the views of the document shown, so that the cache (capacity 1) keeps that one and lets
// the kept one go: the document, and with it the web whose anchor is being followed, go when the
// follow is done, which answers as usual.
TEST_F(ReentryOwnObject, TheKeptDocumentsCacheFreesNothingAnExportIsWorkingOn) {
  std::filesystem::copy_file(Home() + "manual.sgm", Home() + "target.sgm");
  const std::string webFile = Home() + "kept.web";
  {
    const VmWord target = VmLoadDoc((Home() + "target.sgm").c_str(), nullptr, 0, nullptr, 0);
    const VmWord web = VmNewWeb(webFile.c_str(), nullptr, "Kept");
    ASSERT_EQ(VmBeginWebEdit(web), 1);
    const VmWord from = VmNewRangeAnchor(web, target, 100, 8, "from");
    const VmWord to = VmNewRangeAnchor(web, target, 2000, 8, "to");
    ASSERT_EQ(VmLinkAnchors(from, to), 1);
    ASSERT_EQ(VmSetBookmark(from, 1), 1);
    ASSERT_EQ(VmSaveWeb(web), 1);
    ASSERT_EQ(VmEndWebEdit(web), 1);
    ASSERT_EQ(VmCloseWeb(web), 1);
    ASSERT_EQ(VmUnloadDoc(target), 1);
  }
  // The fixture's catalog knows no web DTD: the web names the one beside it.
  std::filesystem::copy_file(VM_BIN_DIR "/catalog/web.dtd", Home() + "web.dtd");
  std::string saved = ReadWholeFile(webFile);
  const std::string publicId = "\"-//Merok Information AB//DTD Web v2.00//EN\"";
  ASSERT_NE(saved.find(publicId), std::string::npos);
  saved.insert(saved.find(publicId) + publicId.size(), " \"web.dtd\"");
  std::ofstream(webFile) << saved;
  std::ofstream(Home() + "kept.sgm") << "<?DOCWEB \"kept.web\"><!DOCTYPE D [<!ELEMENT D - - ANY>]><D>kept</D>";
  VmSetDocCacheSize(1);
  const VmWord kept = VmLoadDoc((Home() + "kept.sgm").c_str(), nullptr, 0, nullptr, 0);
  const VmWord plain = VmLoadDoc((Home() + "plain.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(kept, 0);
  ASSERT_NE(plain, 0);
  const wnd::WindowHandle window = windows_.Make(300, 200);
  ASSERT_EQ(VmOpenDocView(window, kept, 0, 0, 0, 0, 0, 0), 1);
  ASSERT_EQ(VmOpenDocView(window, plain, 0, 0, 0, 0, 0, 0), 1);
  ASSERT_EQ(VmUnlockHandle(kept), 0);
  // The web's bookmarks, each handle kept.
  auto bookmarks = [] {
    std::vector<VmWord> found;
    VmEnumBookmarks(
        [](VmWord anchor, VmWord list) {
          VmLockHandle(anchor);
          reinterpret_cast<std::vector<VmWord>*>(list)->push_back(anchor);
          return VmWord{0};
        },
        reinterpret_cast<VmWord>(&found));
    return found;
  };
  const std::vector<VmWord> found = bookmarks();
  ASSERT_EQ(found.size(), 1u) << "the document's web was not opened";
  const VmWord bookmark = found.front();
  bool reacted = false;
  engine_.Listen(VM_EV_OPEN_ENTITY, [&](const RecordedEvent&) -> VmWord {
    if (!reacted) {
      reacted = true;
      EXPECT_EQ(VmCloseDocViews(plain), 1);
    }
    return 0;
  });
  EXPECT_EQ(VmActivateAnchor(bookmark), 1);
  engine_.Listen(VM_EV_OPEN_ENTITY, 0);
  EXPECT_TRUE(reacted) << "the follow read no file";
  // The kept document went after the follow, and its web with it.
  EXPECT_EQ(VmGetHandleKind(bookmark), 0);
  EXPECT_TRUE(bookmarks().empty());
  EXPECT_NE(ReadWholeFile(webFile).find("Kept"), std::string::npos);
  ExpectEngineWorks(Home(), windows_);
}

// A paged job begun on a document whose style sheet is read for it (event 3), where the host
// lets go of the document's last handle: the job is built on it all the same, and the document
// goes with the job.
TEST_F(ReentryOwnObject, APagedJobHoldsItsDocumentWhileItsSheetIsRead) {
  VmSetDocCacheSize(0);
  const VmWord doc = LoadManual();
  ASSERT_NE(doc, 0);
  SgmlDoc* document = Doc(doc);
  bool reacted = false;
  engine_.Listen(VM_EV_OPEN_ENTITY, [&](const RecordedEvent&) -> VmWord {
    if (!reacted) {
      reacted = true;
      VmUnlockHandle(doc);
    }
    return 0;
  });
  gdi::HDC dc = gdi::CreatePdfDC((Home() + "job.pdf").c_str(), 595, 842, 600);
  ASSERT_NE(dc, 0);
  VmWord pages = 0;
  const VmWord job = VmBeginPrintJob(doc, 0, 0, 0, 5, dc, 600, 600, 4960, 7016, &pages);
  engine_.Listen(VM_EV_OPEN_ENTITY, 0);
  EXPECT_TRUE(reacted) << "the job read no file";
  EXPECT_NE(job, 0);
  EXPECT_GT(pages, 0);
  EXPECT_EQ(VmPrintJobPage(job, dc), 1);
  const std::vector<SgmlDoc*> during = LoadedDocs();
  EXPECT_NE(std::find(during.begin(), during.end(), document), during.end());
  VmEndPrintJob(job);
  gdi::DeleteDC(dc);
  const std::vector<SgmlDoc*> after = LoadedDocs();
  EXPECT_EQ(std::find(after.begin(), after.end(), document), after.end()) << "the job kept its document";
  ExpectEngineWorks(Home(), windows_);
}

// A web's last close at the top level lets it go at once, and its going tells the host (the web
// removed, its bookmarks gone): a close from those events finds it closing and answers 0, and an
// open of the same file there reads a web of its own that outlives the going one.
TEST_F(ReentryOwnObject, AWebsGoingIsNotClosedAgainNorReopenedFromItsEvents) {
  const VmWord doc = LoadManual();
  const std::string file = Home() + "going.web";
  for (VmWord event : {VM_EV_WEB_REMOVED, VM_EV_MARKS_CHANGED}) {
    SCOPED_TRACE("on event " + std::to_string(event));
    const VmWord web = VmNewWeb(file.c_str(), nullptr, "Going");
    ASSERT_EQ(VmBeginWebEdit(web), 1);
    const VmWord anchor = VmNewRangeAnchor(web, doc, 100, 8, "spot");
    ASSERT_EQ(VmSetBookmark(anchor, 1), 1);
    ASSERT_EQ(VmEndWebEdit(web), 1);
    VmWord closedAgain = -1, reopened = 0;
    engine_.Listen(event, [&](const RecordedEvent&) -> VmWord {
      if (closedAgain == -1) {
        closedAgain = VmCloseWeb(web);
        reopened = VmOpenWeb(file.c_str(), nullptr, nullptr, 0);
      }
      return 0;
    });
    EXPECT_EQ(VmCloseWeb(web), 1);
    engine_.Listen(event, 0);
    EXPECT_EQ(closedAgain, 0);
    EXPECT_EQ(VmCloseWeb(web), 0);
    ASSERT_NE(reopened, 0);
    char name[32] = "";
    ASSERT_NE(VmGetWebName(reopened, name, sizeof name), nullptr);
    EXPECT_STREQ(name, "Going");
    EXPECT_EQ(VmCloseWeb(reopened), 1);
  }
}

// However the show goes (scrolled, marked, made current), a view its host closed from one of
// the show's events is not reported shown.
TEST_F(ReentryOwnObject, ShowTagInViewAnswersZeroWhenItsEventsClosedTheView) {
  const VmWord doc = LoadManual();
  struct Show {
    VmWord makeCurrent, scroll, mark;
  };
  int reactions = 0;
  for (Show show : {Show{1, 1, 1}, Show{1, 1, 0}, Show{1, 0, 0}, Show{0, 1, 1}, Show{0, 1, 0}}) {
    for (VmWord event : {VM_EV_HISTORY_STATE, VM_EV_ELEMENT_TEXT, VM_EV_VIEW_START_SET, VM_EV_SCROLL_BARS}) {
      SCOPED_TRACE(std::to_string(show.makeCurrent) + std::to_string(show.scroll) +
                   std::to_string(show.mark) + " closed on event " + std::to_string(event));
      const wnd::WindowHandle window = windows_.Make(300, 200);
      ASSERT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, VM_VIEW_HISTORY), 1);
      wnd::PumpMessages();
      bool reacted = false;
      CloseOnFirst(event, window, reacted);
      const VmWord answer =
          VmShowTagInView(window, VmFindTagById(doc, "S4"), show.makeCurrent, show.scroll, show.mark);
      engine_.Listen(event, 0);
      if (reacted) {
        ++reactions;
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(VmGetViewKind(window), 0);
      } else {
        EXPECT_EQ(answer, 1);
      }
    }
  }
  EXPECT_GT(reactions, 0) << "no show raised an event";
}

TEST_F(ReentryOwnObject, ANoteTypedForAnAnchorDeletedMeanwhileIsRefusedAloud) {
  const VmWord doc = LoadManual();
  const VmWord web = VmNewWeb((Home() + "n.web").c_str(), nullptr, "Notes");
  ASSERT_EQ(VmBeginWebEdit(web), 1);
  const VmWord anchor = VmNewRangeAnchor(web, doc, 100, 8, "spot");
  ASSERT_NE(anchor, 0);
  engine_.Listen(VM_EV_DIALOG_CREATED, [&](const RecordedEvent&) -> VmWord {
    VmDeleteAnchor(anchor);
    return 0;
  });
  dlg::DialogScript script;
  script.Queue(*dlg::ParseDialogAction("DlgNote type 108 typed while it went", nullptr));
  script.Queue(*dlg::ParseDialogAction("DlgNote click 1", nullptr));
  engine_.ClearRecords();
  EXPECT_EQ(VmShowNoteDialog(0, anchor), 0);
  EXPECT_EQ(script.Left(), 0u);
  const auto& messages = engine_.Messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const RecordedMessage& message) {
    return message.number == kMsgNoteOfRemovedAnchor;
  })) << "the typed note went without a word";
  EXPECT_EQ(VmGetAnchorWeb(anchor), 0);
}

// An anchor deleted from inside a host call goes when the outermost frame returns, and its going
// lays out the views of its document. A picture unplaced by that layout lets the host load the
// document's file again; its document being unloaded, the load is a fresh parse, which the open
// webs mark. The going anchor is out of the web by then: the fresh document never indexes it,
// and a view of it shows the anchors that stay (alone; linked and a bookmark, its partner
// staying).
enum class GoingAnchor { kAlone, kLinkedAndBookmarked };

struct GoingAnchorCase {
  GoingAnchor shape;
  const char* name;
};

struct DeletingHost {
  VmWord doc = 0;
  VmWord anchor = 0;
  bool asked = false;
  static VmWord DeleteThenUnload(VmWord, VmWord data) {
    auto* host = reinterpret_cast<DeletingHost*>(data);
    if (!host->asked) {
      host->asked = true;
      VmDeleteAnchor(host->anchor);
      VmUnloadDoc(host->doc);
    }
    return 0;
  }
};

VmWord CountOne(VmWord, VmWord data) {
  ++*reinterpret_cast<int*>(data);
  return 1;
}

TEST_F(ReentryOwnObject, AnAnchorGoingWhileAFreshParseOfItsFileLoadsIsNotMarkedThere) {
  // Placed in the text, so a layout of the view unplaces it.
  RegisterPlotHandler({{VM_NH_CREATE_FOR_ENTITY, &Plot::Create},
                       {VM_NH_DESTROY, &Plot::Destroy},
                       {VM_NH_PLACE, &Plot::Place},
                       {VM_NH_PLACE_IN_TEXT, &Plot::Place},
                       {VM_NH_UNPLACE, &Plot::Unplace}});
  std::ofstream(Home() + "pic.plot") << "plot";
  const std::string path = Home() + "marked.sgm";
  std::ofstream(path) << "<!DOCTYPE figs [<!NOTATION PLOT SYSTEM><!ENTITY pic SYSTEM \"" << Home()
                      << "pic.plot\" NDATA PLOT><!ELEMENT figs - - (#PCDATA)>]><figs>Words before "
                         "the figure &pic; and more words after it.</figs>";
  for (const GoingAnchorCase& shape : {GoingAnchorCase{GoingAnchor::kAlone, "alone"},
                                       GoingAnchorCase{GoingAnchor::kLinkedAndBookmarked, "linked"}}) {
    SCOPED_TRACE(shape.name);
    DeletingHost host;
    host.doc = VmLoadDoc(path.c_str(), nullptr, 0, nullptr, 0);
    ASSERT_NE(host.doc, 0);
    const wnd::WindowHandle window = windows_.Make(300, 200);
    ASSERT_EQ(VmOpenDocView(window, host.doc, 0, 0, 0, 0, 0, 0), 1);
    wnd::UpdateWindow(window);
    const VmWord web = VmNewWeb((Home() + "marks-" + shape.name + ".web").c_str(), nullptr, "Marks");
    ASSERT_EQ(VmBeginWebEdit(web), 1);
    host.anchor = VmNewRangeAnchor(web, host.doc, 0, 5, "going");
    ASSERT_NE(host.anchor, 0);
    int staying = 0;
    if (shape.shape == GoingAnchor::kLinkedAndBookmarked) {
      const VmWord partner = VmNewRangeAnchor(web, host.doc, 6, 6, "staying");
      ASSERT_NE(partner, 0);
      ASSERT_EQ(VmLinkAnchors(host.anchor, partner), 1);
      ASSERT_EQ(VmSetBookmark(host.anchor, 1), 1);
      staying = 1;
    }
    VmWord fresh = 0;
    Plot::onUnplace = [&] {
      if (host.asked && !fresh) fresh = VmLoadDoc(path.c_str(), nullptr, 0, nullptr, 0);
    };
    VmEnumDocElements(host.doc, &DeletingHost::DeleteThenUnload, reinterpret_cast<VmWord>(&host));
    Plot::onUnplace = nullptr;
    ASSERT_TRUE(host.asked);
    ASSERT_NE(fresh, 0) << "no picture went while the anchor's views laid out";
    ASSERT_NE(Doc(fresh), nullptr);
    EXPECT_EQ(Doc(fresh)->Locations().Count(), static_cast<size_t>(staying))
        << "the fresh parse indexes an anchor that went";
    int bookmarks = 0;
    VmEnumBookmarks(&CountOne, reinterpret_cast<VmWord>(&bookmarks));
    EXPECT_EQ(bookmarks, 0);
    const wnd::WindowHandle again = windows_.Make(300, 200);
    EXPECT_EQ(VmOpenDocView(again, fresh, 0, 0, 0, 0, 0, 0), 1);
    wnd::UpdateWindow(again);
    VmCloseView(again);
    VmUnloadDoc(fresh);
    if (VmCloseWeb(web) == 0) {
      VmEndWebEdit(web);
      EXPECT_EQ(VmCloseWeb(web), 1);
    }
  }
}

// A host window whose procedure destroys it on the first size message the engine sends, before
// or after handing the message to the engine.
wnd::WindowHandle sizeVictim = 0;
bool destroyAfterHook = false;
intptr_t DestroyedOnSize(wnd::WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  const bool victim = message == wnd::kWmSize && window == sizeVictim;
  if (victim) sizeVictim = 0;
  if (victim && !destroyAfterHook) {
    wnd::DestroyWindow(window);
    return 0;
  }
  VmWord result = 0;
  const VmWord hooked = VmHookWindowMessage(window, message, static_cast<VmWord>(wordParam), longParam, &result);
  if (victim) wnd::DestroyWindow(window);
  return hooked ? result : wnd::DefWindowProc(window, message, wordParam, longParam);
}

TEST_F(ReentryOwnObject, OpenDocViewAnswersZeroWhenTheHostDestroyedTheWindowOnItsSize) {
  const VmWord doc = LoadManual();
  for (bool afterHook : {false, true}) {
    SCOPED_TRACE(afterHook ? "destroyed after the engine had the message" : "destroyed before");
    destroyAfterHook = afterHook;
    wnd::WindowSpec spec;
    spec.style = wnd::kWsVisible;
    spec.rect = gdi::RECT{0, 0, 300, 200};
    spec.proc = DestroyedOnSize;
    const wnd::WindowHandle window = wnd::CreateWindow(spec);
    sizeVictim = window;
    EXPECT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(sizeVictim, 0) << "the open sent no size message";
    EXPECT_FALSE(wnd::IsWindow(window));
    EXPECT_EQ(engine_.Context()->Windows().Find(window), nullptr) << "the record outlived its window";
    sizeVictim = 0;
  }
}

}  // namespace
}  // namespace vm::test
