// Fuzz target of host re-entry: the input drives a host over the exported functions. The engine
// starts on a scratch home with a small manual and a sheet whose paragraphs ask the host for
// texts; the host holds a view on a headless window, a web with anchors, a selection and a paged
// print job. Each byte of the input chooses an export to run; whenever the engine calls the host
// (an event, an enumeration procedure, a window message pumped during printing), the next byte
// chooses what the host does from inside the call: nothing, a destructive export (close the
// view, destroy the window, unload the document, release the sheet, close the web, delete an
// anchor, clear the selection, end the job, stop the engine, refresh the sheet's or the
// navigator's views, merge a document, change the display mode, reload the sheet or the
// picture, delete a style rule, load and let go of more sheets and navigators than their caches
// keep, show and let go of more pictures than the picture cache keeps, shrink the document
// cache, let go of a document's handle) or another export of the list. A second document holds
// host-drawn pictures of its own, so pictures go with each of the caches' drops. The sheet asks the host while
// formatting (texts, visibility, a colour, a condition function) and a picture in the text and
// in a graphic view is drawn by a notation handler whose paint, unplacing and destroying react
// too. A stop outside every engine call stops the engine for real, and what it raises (views
// going, the locked-objects warning, the picture's unplacing and destroying) reacts like any
// other host call, so a reaction may make again what the stop has let go of (a paged job, a
// view, a web, a document, a graphic view); the host then starts it again and builds its world
// anew. At the end of each input the engine must still load a document and paint a view. A
// fault shows as a sanitizer report.
//
// The engine is kept from one input to the next (a start costs more than most inputs): each
// input begins on a world built the same way and lets go of it at its end, and the engine stops
// after a bounded number of inputs, so what an input leaves behind cannot pile up.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "api/StylePropEdit.h"
#include "api/Vellumat.h"
#include "context/LibraryGlobals.h"
#include "dlg/DialogScript.h"
#include "gdi/Gdi.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vm::fuzz {
namespace {

constexpr const char* kManual =
    "<!DOCTYPE MANUAL [<!ELEMENT MANUAL - - (TITLE, SECTION+)><!ELEMENT SECTION - - (TITLE, "
    "PARA+)><!ELEMENT (TITLE|PARA) - - (#PCDATA)><!ATTLIST SECTION ID ID #IMPLIED>"
    "<!NOTATION GIF SYSTEM><!ENTITY pic SYSTEM \"pic.gif\" NDATA GIF>"
    "<!NOTATION PLOT SYSTEM><!ENTITY plot SYSTEM \"pic.plot\" NDATA PLOT>]>\n"
    "<MANUAL><TITLE>Brakes</TITLE>\n";

constexpr const char* kSheet =
    "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">"
    "<STYLESHEET NAME=\"asking\"><STYLE TAG=\"TITLE\"><BREAK-BEFORE><BREAK-AFTER>"
    "<QUAL-STYLE QUAL=\"\\askhost(x)=Y\"><FONT-SIZE V=14></QUAL-STYLE></STYLE>"
    "<STYLE TAG=\"PARA\"><BREAK-BEFORE><BREAK-AFTER><A-TEXT V=\"\\gen(k) \"><VISIBLE V=Query>"
    "<FONT-COLOR V=\"Brake Red\"></STYLE></STYLESHEET>";

constexpr const char* kNavigator =
    "<!DOCTYPE TOC-DEF PUBLIC \"-//Merok Information AB//DTD Navigator v2.00//EN\">"
    "<TOC-DEF NAME=\"Contents\"><TOC BODY=\"SECTION\" TITLE=\"TITLE\"></TOC-DEF>";

// A second document with host-drawn pictures: two in its text, and seven more that the host
// shows one after another in a graphic view, past what the picture cache keeps unused.
constexpr int kEvictingPictures = 7;

std::string FiguresText(const std::string& home) {
  std::string text = "<!DOCTYPE FIGS [<!ELEMENT FIGS - - (#PCDATA)><!NOTATION PLOT SYSTEM>"
                     "<!ENTITY plot SYSTEM \"" + home + "pic.plot\" NDATA PLOT>"
                     "<!ENTITY plot2 SYSTEM \"" + home + "pic2.plot\" NDATA PLOT>";
  for (int n = 1; n <= kEvictingPictures; ++n)
    text += "<!ENTITY p" + std::to_string(n) + " SYSTEM \"" + home + "p" + std::to_string(n) +
            ".plot\" NDATA PLOT>";
  return text + "]><FIGS>Figure &plot; and figure &plot2;.</FIGS>\n";
}

// A document of the manual's type, merged into it.
constexpr const char* kMerged =
    "<!DOCTYPE MANUAL [<!ELEMENT MANUAL - - (TITLE, SECTION+)><!ELEMENT SECTION - - (TITLE, "
    "PARA+)><!ELEMENT (TITLE|PARA) - - (#PCDATA)>]><MANUAL><TITLE>More</TITLE><SECTION>"
    "<TITLE>Merged</TITLE><PARA>Merged words.</PARA></SECTION></MANUAL>";

// How many hooked window procedures are running: each is inside an engine call, whoever pumped
// its message.
int hookedCalls = 0;

intptr_t HookedProc(wnd::WindowHandle window, unsigned message, uintptr_t w, intptr_t l) {
  VmWord result = 0;
  ++hookedCalls;
  const bool hooked = VmHookWindowMessage(window, message, static_cast<VmWord>(w), l, &result);
  --hookedCalls;
  if (hooked) return result;
  return wnd::DefWindowProc(window, message, w, l);
}

// The scratch home, made once per process.
const std::string& Home() {
  static const std::string home = [] {
    char folder[] = "/tmp/vm-reentry-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    const std::string path = std::string(folder) + "/";
    std::string manual = kManual;
    // Short, so that an input's layouts and prints cost little and it gets further.
    for (int section = 1; section <= 4; ++section) {
      manual += "<SECTION ID=S" + std::to_string(section) + "><TITLE>Part " +
                std::to_string(section) + "</TITLE>\n";
      for (int para = 1; para <= 3; ++para)
        manual += std::string(para == 1 ? "<PARA>&plot; " : "<PARA>") +
                  "The caliper bracket holds the pads against the disc while the piston "
                  "presses them, step " + std::to_string(para) + ".</PARA>\n";
      manual += "</SECTION>\n";
    }
    std::ofstream(path + "manual.sgm") << manual << "</MANUAL>\n";
    std::ofstream(path + "pic.plot") << "plot";
    std::ofstream(path + "pic2.plot") << "plot";
    for (int n = 1; n <= kEvictingPictures; ++n) std::ofstream(path + "p" + std::to_string(n) + ".plot") << "plot";
    std::ofstream(path + "figs.sgm") << FiguresText(path);
    std::ofstream(path + "catalog") << "CATALOG \"" VM_DATA_DIR "/catalog/catalog\"\n";
    std::ofstream(path + "win.ini") << "[ZEAPP]\nMAINHOME=" << path << "\nTEMPHOME=" << path << "\n";
    setenv("VELLUMAT_WIN_INI", (path + "win.ini").c_str(), 1);
    return path;
  }();
  return home;
}

class Host {
 public:
  // Starts the engine when it is not running, builds the input's world and plays the input.
  void Play(const uint8_t* data, size_t size) {
    data_ = data;
    size_ = size;
    at_ = 0;
    depth_ = 0;
    outside_ = 0;
    current_ = 0;
    if (!started_ && !Start()) std::abort();
    Build();
    while (at_ < size_) Run(Next());
  }

  // The engine still loads a document and paints a view; then the input's world goes, and
  // every so many inputs the engine with it.
  void Finish() {
    quiet_ = true;
    const VmWord doc = VmLoadDoc((Home() + "manual.sgm").c_str(), nullptr, 0, nullptr, 0);
    if (!doc) std::abort();
    const wnd::WindowHandle check = MakeWindow(200, 150, HookedProc);
    if (VmOpenDocView(check, doc, 0, 0, 0, 0, 0, 0) != 1) std::abort();
    wnd::UpdateWindow(check);
    if (VmGetViewKind(check) != 1) std::abort();
    wnd::DestroyWindow(check);
    VmUnloadDoc(doc);
    LetGo();
    // Messages the input posted and nobody pumped go unanswered, not into the next input.
    wnd::PumpMessages();
    if (++inputs_ % kInputsPerEngine == 0) Stop();
  }

  void Stop() {
    for (wnd::WindowHandle window : {window_, pumped_, pictures_})
      if (wnd::IsWindow(window)) wnd::DestroyWindow(window);
    window_ = pumped_ = pictures_ = 0;
    if (dc_) gdi::DeleteDC(dc_);
    dc_ = 0;
    VmStopEngine();
    started_ = false;
  }

 private:
  static constexpr int kInputsPerEngine = 64;

  static wnd::WindowHandle MakeWindow(int width, int height, wnd::WindowProc proc) {
    wnd::WindowSpec spec;
    spec.style = wnd::kWsVisible;
    spec.rect = gdi::RECT{0, 0, width, height};
    spec.proc = proc;
    return wnd::CreateWindow(spec);
  }

  bool Start() {
    if (!VmStartEngine(0, "Reentry", (Home() + "catalog").c_str(), nullptr, nullptr, nullptr,
                       nullptr))
      return false;
    for (VmWord event : {0, 1, 15, 24, 26, 27, 28, 30, 42, 45, 46, 49})
      VmSetCallback(0, event, &Host::Event, reinterpret_cast<VmWord>(this));
    RegisterPlotHandler();
    if (!dc_) dc_ = gdi::CreatePdfDC((Home() + "job.pdf").c_str(), 300, 400, 150);
    VmSelectPrinter(("PDF file,vmpdf," + Home() + "printed.pdf").c_str());
    started_ = true;
    return true;
  }

  // The world every input begins on.
  void Build() {
    quiet_ = true;
    if (!wnd::IsWindow(window_)) window_ = MakeWindow(300, 200, HookedProc);
    if (!wnd::IsWindow(pumped_)) pumped_ = MakeWindow(10, 10, &Host::PumpedProc);
    if (!wnd::IsWindow(pictures_)) pictures_ = MakeWindow(120, 120, HookedProc);
    figs_ = VmLoadDoc((Home() + "figs.sgm").c_str(), nullptr, 0, nullptr, 0);
    docs_.push_back(figs_);
    // The engine's own capacity, which an input may lower.
    VmSetDocCacheSize(4);
    Run(kLoadDoc);
    sheet_ = VmLoadSshText(kSheet, nullptr, nullptr, nullptr, 0);
    nav_ = VmLoadNavText(kNavigator, nullptr, nullptr, nullptr, 0);
    merged_ = VmLoadDocText(kMerged, nullptr, nullptr, 0, nullptr, 0);
    docs_.push_back(merged_);
    Run(kOpenView);
    Run(kNewWeb);
    Run(kBeginJob);
    quiet_ = false;
  }

  // What the input's host holds goes: its job, view, web, documents, sheet and navigator.
  void LetGo() {
    quiet_ = true;
    VmEndPrintJob(job_);
    VmCloseView(window_);
    if (VmCloseWeb(web_) == 0) {
      VmEndWebEdit(web_);
      VmCloseWeb(web_);
    }
    for (VmWord doc : docs_) VmUnloadDoc(doc);
    docs_.clear();
    VmUnlockHandle(sheet_);
    VmUnlockHandle(nav_);
    VmCloseView(pictures_);
    job_ = 0;
    web_ = doc_ = sheet_ = nav_ = merged_ = figs_ = 0;
    anchors_.clear();
  }

  // A stop outside every engine call stops the engine; the host starts it again on a new world.
  void StopAtTopLevel() {
    docs_.clear();
    Stop();
    if (!Start()) std::abort();
    Build();
  }

 private:
  enum Action : uint8_t {
    kNothing, kLoadDoc, kOpenView, kCloseView, kDestroyWindow, kUnloadDoc, kReleaseSheet,
    kNewWeb, kCloseWeb, kDeleteAnchor, kAddSelRange, kClearSelection, kLineDown, kShowTag,
    kFindText, kBeginJob, kJobStep, kJobPage, kEndJob, kPrintDoc, kEnumSelRanges,
    kEnumWebAnchors, kEnumBookmarks, kEnumDocEnts, kEnumDocElements, kStopEngine, kPostMessage,
    kRefreshSheetViews, kRefreshNavViews, kOpenNavView, kMergeDoc, kDisplayMode, kReloadSheet,
    kDeleteStyle, kReloadPictures, kShowPicture, kEvictCaches, kEvictPictures, kDocCache, kUnlockDoc,
    kActionCount
  };

  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

  static VmWord Event(VmWord, VmWord, VmWord, VmWord, VmWord userData) {
    reinterpret_cast<Host*>(userData)->React();
    return 0;
  }
  static VmWord Enumerated(VmWord item, VmWord userData) {
    auto* host = reinterpret_cast<Host*>(userData);
    host->current_ = item;
    host->React();
    return 0;
  }
  // The notation handler of the PLOT picture: the host draws it, and its paint reacts.
  static VmWord PlotCreate(VmWord, VmWord, VmWord size, VmWord) {
    *reinterpret_cast<VmHostSize*>(size) = VmHostSize{40, 10, 30, 4};
    return 71;
  }
  static VmWord PlotPlace(VmWord, VmWord, VmWord) { return 72; }
  // The picture's placement and object going (also as a stop lets go of them) react too.
  static VmWord PlotGoing(VmWord) {
    if (current) current->React();
    return 0;
  }
  static VmWord PlotPaint(VmWord, VmWord, VmWord) {
    if (current) current->React();
    return 0;
  }
  static VmWord PlotPaintScaled(VmWord, VmWord) {
    if (current) current->React();
    return 0;
  }
  static void RegisterPlotHandler() {
    static const std::vector<VmWord> record = [] {
      std::vector<VmWord> words(VM_NOTATION_HANDLER_WORDS, 0);
      words[VM_NH_FORMAT] = reinterpret_cast<VmWord>("PLOT");
      words[VM_NH_CREATE_FOR_ENTITY] = reinterpret_cast<VmWord>(&PlotCreate);
      words[VM_NH_DESTROY] = reinterpret_cast<VmWord>(&PlotGoing);
      words[VM_NH_PLACE_IN_TEXT] = reinterpret_cast<VmWord>(&PlotPlace);
      words[VM_NH_PLACE_FOR_PRINT] = reinterpret_cast<VmWord>(&PlotPlace);
      words[VM_NH_PLACE] = reinterpret_cast<VmWord>(&PlotPlace);
      words[VM_NH_UNPLACE] = reinterpret_cast<VmWord>(&PlotGoing);
      words[VM_NH_PAINT] = reinterpret_cast<VmWord>(&PlotPaint);
      words[VM_NH_PAINT_SCALED] = reinterpret_cast<VmWord>(&PlotPaintScaled);
      return words;
    }();
    VmRegisterNotationHandler(record.data());
    const char* const any = reinterpret_cast<const char*>(1);
    VmSetNotationRule("PLOT", "PLOT", any, any);
  }

  static intptr_t PumpedProc(wnd::WindowHandle window, unsigned message, uintptr_t w, intptr_t l) {
    if (message == kReactMessage && current) current->React();
    return wnd::DefWindowProc(window, message, w, l);
  }

  // From inside a host call: the next byte says what the host does, at most four calls deep.
  void React() {
    if (quiet_ || depth_ >= 4) return;
    ++depth_;
    Run(Next());
    --depth_;
  }

  void Run(uint8_t byte) {
    const auto action = static_cast<Action>(byte % kActionCount);
    const VmWord count = static_cast<VmWord>(byte / kActionCount);
    switch (action) {
      case kNothing: break;
      case kLoadDoc:
        // The manual, or the second document with host-drawn pictures.
        doc_ = VmLoadDoc((Home() + (count % 2 ? "figs.sgm" : "manual.sgm")).c_str(), nullptr, 0, nullptr, 0);
        docs_.push_back(doc_);
        break;
      case kOpenView: VmOpenDocView(window_, doc_, sheet_, 0, 0, 0, 0, 0x4000 | 128 | 16); break;
      case kCloseView: VmCloseView(window_); break;
      case kDestroyWindow: wnd::DestroyWindow(window_); break;
      case kUnloadDoc: VmUnloadDoc(doc_); break;
      case kReleaseSheet: VmUnlockHandle(sheet_); break;
      case kNewWeb:
        web_ = VmNewWeb((Home() + "w" + std::to_string(webs_++ % 4) + ".web").c_str(), nullptr, "R");
        VmBeginWebEdit(web_);
        anchors_.clear();
        for (VmWord at : {40, 300, 900}) {
          VmWord anchor = VmNewRangeAnchor(web_, doc_, at, 9, "a");
          VmSetBookmark(anchor, 1);
          if (!anchors_.empty()) VmLinkAnchors(anchors_.front(), anchor);
          anchors_.push_back(anchor);
        }
        break;
      case kCloseWeb: VmCloseWeb(web_); break;
      case kDeleteAnchor:
        VmDeleteAnchor(count % 2 && current_ ? current_ : anchors_.empty() ? 0 : anchors_[count % anchors_.size()]);
        break;
      case kAddSelRange: VmAddSelRange(window_, 20 + 37 * count, 11); break;
      case kClearSelection: VmClearSelection(window_); break;
      case kLineDown:
        VmViewCommand(window_, 3);
        {
          // The host's own pump: a message it hands its own procedure is outside every engine
          // call when the pump itself is.
          const int outside = outside_;
          if (AtTopLevel()) outside_ = depth_ + 1;
          wnd::PumpMessages();
          outside_ = outside;
        }
        break;
      case kShowTag: VmShowTagInView(window_, VmFindTagById(doc_, count % 2 ? "S4" : "S2"), 1, 1, 1); break;
      case kFindText: VmFindText(window_, "piston", 0); break;
      case kBeginJob:
        job_ = VmBeginPrintJob(doc_, 0, sheet_, 0, 0, dc_, 150, 150, 600, 800, nullptr);
        break;
      case kJobStep: VmPrintJobStep(job_, dc_, count % 2 ? 4 : 0); break;
      case kJobPage: VmPrintJobPage(job_, dc_); break;
      case kEndJob: VmEndPrintJob(job_); break;
      case kPrintDoc: VmPrintDoc(doc_, 0, sheet_, 0, 0); break;
      case kEnumSelRanges: VmEnumSelRanges(window_, &Host::Enumerated, reinterpret_cast<VmWord>(this)); break;
      case kEnumWebAnchors: VmEnumWebAnchors(web_, 1, &Host::Enumerated, reinterpret_cast<VmWord>(this)); break;
      case kEnumBookmarks: VmEnumBookmarks(&Host::Enumerated, reinterpret_cast<VmWord>(this)); break;
      case kEnumDocEnts: VmEnumDocEnts(doc_, &Host::Enumerated, reinterpret_cast<VmWord>(this)); break;
      case kEnumDocElements: VmEnumDocElements(doc_, &Host::Enumerated, reinterpret_cast<VmWord>(this)); break;
      case kStopEngine:
        // From inside a host call the stop is refused; outside every engine call it stops.
        if (!AtTopLevel())
          VmStopEngine();
        else
          StopAtTopLevel();
        break;
      case kPostMessage: wnd::PostMessage(pumped_, kReactMessage, 0, 0); break;
      case kRefreshSheetViews: VmRefreshSshViews(sheet_); break;
      case kRefreshNavViews: VmRefreshNavViews(nav_); break;
      case kOpenNavView: VmOpenDocView(window_, doc_, sheet_, nav_, 0, 0, 0, 0); break;
      case kMergeDoc: VmMergeDoc(VmGetRootTag(doc_), merged_, 0); break;
      case kDisplayMode: VmSetViewFlags(window_, VmGetViewFlags(window_) ^ (4 << (count % 2))); break;
      case kReloadSheet: VmReloadSsh(sheet_); break;
      case kDeleteStyle: {
        std::vector<char*> none(kPropEntries, nullptr);
        VmSetStyleProps(sheet_, count % 2 ? "TITLE" : "PARA", 0, nullptr, none.data());
        break;
      }
      case kReloadPictures: VmReloadEntityDocs(VmFindDocEnt(doc_, "plot")); break;
      case kShowPicture:
        VmShowGraphic(count % 3 == 2 ? pictures_ : window_, VmFindDocEnt(doc_, count % 3 == 1 ? "plot2" : "plot"),
                      256, 0, 0, 0);
        break;
      case kEvictCaches:
        // The host's own sheet and navigator let go of too, or not: either may be working
        // beneath.
        if (count % 2) {
          VmUnlockHandle(sheet_);
          VmUnlockHandle(nav_);
        }
        for (int load = 0; load < 6 + count % 4; ++load) {
          VmUnlockHandle(VmLoadSshText(kSheet, nullptr, nullptr, nullptr, 0));
          VmUnlockHandle(VmLoadNavText(kNavigator, nullptr, nullptr, nullptr, 0));
        }
        break;
      case kEvictPictures:
        // Each shown and let go of: the picture cache evicts the oldest unused ones, whose
        // handler hears them go.
        for (int n = 1; n <= 4 + count % 4; ++n) {
          VmShowGraphic(pictures_, VmFindDocEnt(figs_, ("p" + std::to_string(n)).c_str()), 256, 0, 0, 0);
          VmCloseView(pictures_);
        }
        break;
      case kDocCache:
        // A view turned from a document keeps it here; a smaller cache drops the oldest.
        VmSetDocCacheSize(count % 3);
        break;
      case kUnlockDoc:
        // The document's handle goes: a view or the document cache may be its last holder.
        VmUnlockHandle(doc_);
        break;
      case kActionCount: break;
    }
  }

  // Outside every engine call: no host call deeper than the host's own pump, and no hooked
  // window procedure beneath.
  bool AtTopLevel() const { return depth_ <= outside_ && hookedCalls == 0; }

  static constexpr unsigned kReactMessage = 0x8077;
  static inline Host* current = nullptr;

 public:
  void MakeCurrent() { current = this; }
  static void ClearCurrent() { current = nullptr; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t at_ = 0;
  bool started_ = false;
  int inputs_ = 0;
  std::vector<VmWord> docs_;
  int depth_ = 0;
  // The depth of a reaction the host's own message pump calls, outside every engine call.
  int outside_ = 0;
  bool quiet_ = false;
  wnd::WindowHandle window_ = 0;
  wnd::WindowHandle pumped_ = 0;
  gdi::HDC dc_ = 0;
  VmWord doc_ = 0;
  VmWord sheet_ = 0;
  VmWord nav_ = 0;
  VmWord merged_ = 0;
  VmWord figs_ = 0;
  wnd::WindowHandle pictures_ = 0;
  VmWord web_ = 0;
  int webs_ = 0;
  std::vector<VmWord> anchors_;
  VmWord current_ = 0;
  VmPrintJob job_ = 0;
};

}  // namespace

int FuzzReentry(const uint8_t* data, size_t size) {
  // What loading the engine library does, once for the process; the host and its engine stay
  // from one input to the next.
  static Host* host = [] {
    LibraryInit();
    std::atexit([] { LibraryFini(); });
    static Host kept;
    return &kept;
  }();
  // The print loop's progress box runs headless on an empty script.
  dlg::DialogScript script;
  host->MakeCurrent();
  host->Play(data, size);
  host->Finish();
  Host::ClearCurrent();
  // The engine of the last input stays until the process ends (still reachable, so no leak):
  // the platform's tables a stop would use go at exit in no order the target controls.
  return 0;
}

}  // namespace vm::fuzz
