// Loads that meet themselves: a document whose DOCWEB names a document being loaded, a load made
// while the same file unloads, a handle kept over an engine restart, and the stop's closing save
// of a web read short.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ManualFixture.h"
#include "PlotHandler.h"
#include "gdi/Gdi.h"
#include "support/BmpFile.h"
#include "support/HookedWindows.h"
#include "support/ScratchDir.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"
#include "web/WebFactory.h"
#include "web/WebImpl.h"
#include "web/WebList.h"
#include "sgml/resources/ExtId.h"
#include "wnd/Messages.h"

namespace vm::test {
namespace {

namespace fs = std::filesystem;

int RunCommand(const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); }

size_t FilesIn(const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return 0;
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

const char* const kDoctype = "<!DOCTYPE D [<!ELEMENT D - - ANY>]>";

// The documents of a chain: each names the next as its web, the last names the first.
struct ChainRow {
  const char* name;
  std::vector<std::string> files;
};

const ChainRow kChains[] = {
    {"a document naming itself", {"d.sgm"}},
    {"two documents naming each other", {"a.sgm", "b.sgm"}},
    {"three documents in a ring", {"a.sgm", "b.sgm", "c.sgm"}},
};

void WriteChain(const std::string& home, const ChainRow& row) {
  for (size_t i = 0; i < row.files.size(); ++i) {
    const std::string& next = row.files[(i + 1) % row.files.size()];
    std::ofstream(home + row.files[i]) << "<?DOCWEB \"" << next << "\">" << kDoctype << "<D>x</D>";
  }
}

struct ParseMessage {
  int number;
  std::string location;
  VmWord position;
  std::string text;
};

int RecordParseMessage(const VmParseRecord* record, VmWord userData) {
  if (record->flags & 2) {
    auto* messages = reinterpret_cast<std::vector<ParseMessage>*>(userData);
    const char* location = reinterpret_cast<const char*>(record->location);
    const char* text = reinterpret_cast<const char*>(record->text);
    messages->push_back({static_cast<int>(record->number), location ? location : "", record->position,
                         text ? text : ""});
  }
  return 1;
}

// A host-drawn picture whose destruction the test reacts to.
struct Plot {
  static inline std::function<void()> onDestroy;
  static VmWord Create(VmWord, VmWord, VmWord size, VmWord) {
    *reinterpret_cast<VmHostSize*>(size) = VmHostSize{40, 8, 30, 0};
    return 88;
  }
  static VmWord Destroy(VmWord) {
    if (onDestroy) {
      auto run = std::move(onDestroy);
      onDestroy = nullptr;
      run();
    }
    return 0;
  }
  static VmWord Place(VmWord, VmWord, VmWord) { return 500; }
  static VmWord Unplace(VmWord) { return 0; }
  static void Register() {
    RegisterPlotHandler({{VM_NH_CREATE_FOR_ENTITY, &Create},
                         {VM_NH_DESTROY, &Destroy},
                         {VM_NH_PLACE, &Place},
                         {VM_NH_UNPLACE, &Unplace}});
  }
};

class LoadChain : public ManualFixture {
 protected:
  void TearDown() override {
    Plot::onDestroy = nullptr;
    windows_.DestroyAll();
  }
  std::string TempHome() const { return Home() + "tmp"; }
  HookedWindows windows_;
};

// The first document of the chain loads and shows; the entry naming a document still being parsed
// is skipped with warning 56 at the instruction (the host hears it when its own parse names it),
// and nothing of the chain's parses stays in the temporary folder once it is unloaded.
TEST_F(LoadChain, ADocWebNamingADocumentBeingLoadedIsSkippedAndTheDocumentLoads) {
  for (const ChainRow& row : kChains) {
    SCOPED_TRACE(row.name);
    WriteChain(Home(), row);
    const std::string first = Home() + row.files[0];
    std::vector<ParseMessage> messages;
    const VmWord doc = VmLoadDoc(first.c_str(), nullptr, 0, &RecordParseMessage,
                                 reinterpret_cast<VmWord>(&messages));
    ASSERT_NE(doc, 0);
    EXPECT_EQ(VmGetDocLength(doc), 1);
    if (row.files.size() == 1) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].number, 56);
      EXPECT_EQ(messages[0].location, first) << "the place is the instruction's file";
      EXPECT_EQ(messages[0].position, 17) << "the place is the instruction's end";
      EXPECT_EQ(messages[0].text, first) << "the web's file";
    } else {
      EXPECT_TRUE(messages.empty()) << "the skip is in the web's own parse, which the host does not hear";
    }
    const wnd::WindowHandle window = windows_.Make(300, 200);
    ASSERT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, 0x4000), 1);
    wnd::PumpMessages();
    DocView* view = engine_.Context()->Views().FindDocView(window);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->TopLine(), nullptr) << "the document is shown";
    // Another document naming the first as its web opens it; the first's own skipped entry,
    // which counted on no web, takes nothing from it when the first goes.
    std::ofstream(Home() + "e.sgm") << "<?DOCWEB \"" << row.files[0] << "\">" << kDoctype << "<D>e</D>";
    const VmWord other = VmLoadDoc((Home() + "e.sgm").c_str(), nullptr, 0, nullptr, 0);
    ASSERT_NE(other, 0);
    WebList* webs = engine_.Context()->Webs().OpenWebs();
    ASSERT_NE(webs, nullptr);
    auto firstWebOpen = [&] {
      return std::any_of(webs->Webs().begin(), webs->Webs().end(), [&](const auto& web) {
        return web->Entity() && web->Entity()->GetPath() == first;
      });
    };
    EXPECT_TRUE(firstWebOpen());
    EXPECT_EQ(VmUnloadDoc(doc), 1);
    EXPECT_TRUE(firstWebOpen()) << "the first document's going closed a web another names";
    EXPECT_EQ(VmUnloadDoc(other), 1);
    EXPECT_EQ(webs->Webs().size(), 0u);
    EXPECT_EQ(LoadedDocs().size(), 0u);
    EXPECT_EQ(FilesIn(TempHome()), 0u) << "a parse left its pages";
    windows_.DestroyAll();
  }
}

// vmtool: the same chains parse whole (exit 0, no crash), the warning names the file and the
// place, and the temporary folder is left empty.
TEST_F(LoadChain, VmtoolParsesADocumentWhoseDocWebNamesItselfAndSaysWhere) {
  for (const ChainRow& row : kChains) {
    SCOPED_TRACE(row.name);
    WriteChain(Home(), row);
    const std::string temp = Home() + "vmtool-tmp";
    fs::create_directories(temp);
    const std::string errors = Home() + "errors.txt";
    for (const char* command : {"parse", "text"}) {
      SCOPED_TRACE(command);
      const std::string out = Home() + "out.txt";
      fs::remove(out);
      const std::string output = std::string(command) == "text" ? " '" + out + "'" : "";
      ASSERT_EQ(RunCommand("TMPDIR='" + temp + "' " VM_BIN_DIR "/vmtool " + command + " --catalog '" + Home() +
                           "catalog' '" + Home() + row.files[0] + "'" + output + " > /dev/null 2> '" + errors +
                           "'"),
                0)
          << ReadWholeFile(errors);
      // The last document of the chain names the first, which is being parsed.
      const std::string last = Home() + row.files.back();
      const std::string warning = "W56 " + last + ":17 Web '" + Home() + row.files[0] +
                                  "' not opened: it is a document being loaded";
      EXPECT_NE(ReadWholeFile(errors).find(warning), std::string::npos) << ReadWholeFile(errors);
      EXPECT_EQ(FilesIn(temp), 0u);
    }
  }
}

// A document naming itself through a link to its own folder names another path at every level:
// the chain ends all the same (at the same file once it is known as one, else at a depth no
// manual reaches), the document parsed whole.
TEST_F(LoadChain, VmtoolEndsAChainOfSpellingsOfOneFile) {
  fs::create_directory_symlink(".", Home() + "up");
  std::ofstream(Home() + "s.sgm") << "<?DOCWEB \"up/s.sgm\">" << kDoctype << "<D>x</D>";
  const std::string errors = Home() + "errors.txt";
  ASSERT_EQ(RunCommand(VM_BIN_DIR "/vmtool parse --catalog '" + Home() + "catalog' '" + Home() +
                       "s.sgm' > /dev/null 2> '" + errors + "'"),
            0)
      << ReadWholeFile(errors);
  EXPECT_NE(ReadWholeFile(errors).find("' not opened: "), std::string::npos) << ReadWholeFile(errors);
}

// A web file loaded as a document and being unloaded is no answer to a DOCWEB naming it: the web
// is made from the file as it now stands, not from the going document's older reading.
TEST_F(LoadChain, ADocWebNamingADocumentBeingUnloadedReadsItsFileAnew) {
  const std::string web = Home() + "w.web";
  auto writeWeb = [&](const char* name) {
    std::ofstream(web, std::ios::trunc) << "<!DOCTYPE WEB PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\">"
                                        << "<WEB><WEBNAME>" << name << "</WEBNAME></WEB>";
  };
  writeWeb("First");
  std::ofstream(Home() + "q.sgm") << "<?DOCWEB \"w.web\">" << kDoctype << "<D>q</D>";
  const VmWord going = VmLoadDoc(web.c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(going, 0);
  const wnd::WindowHandle shown = windows_.Make(300, 200);
  ASSERT_EQ(VmOpenDocView(shown, going, 0, 0, 0, 0, 0, 0), 1);
  wnd::PumpMessages();
  writeWeb("Second");
  VmWord naming = -1;
  // The going document's view empties while it is still listed: the load meets it there.
  engine_.Listen(VM_EV_VIEW_CHANGED, [&](const RecordedEvent&) -> VmWord {
    if (naming == -1) naming = VmLoadDoc((Home() + "q.sgm").c_str(), nullptr, 0, nullptr, 0);
    return 0;
  });
  ASSERT_EQ(VmUnloadDoc(going), 1);
  ASSERT_NE(naming, -1) << "no view event came during the unload";
  ASSERT_NE(naming, 0);
  const VmWord opened = VmOpenWeb(web.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(opened, 0);
  char name[64] = {};
  ASSERT_NE(VmGetWebName(opened, name, sizeof name), nullptr);
  EXPECT_STREQ(name, "Second");
  VmCloseWeb(opened);
  EXPECT_EQ(VmUnloadDoc(naming), 1);
}

// A compiled document being unloaded is no answer to an open of its compiled file made meanwhile:
// the open reads the file into a document of its own.
TEST_F(LoadChain, ACompiledOpenDuringAnUnloadIsAFreshDocument) {
  const std::string source = Home() + "c.sgm";
  const std::string compiled = Home() + "c.vmb";
  std::ofstream(source) << kDoctype << "<D>compiled once</D>";
  const VmWord parsed = VmLoadDoc(source.c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(parsed, 0);
  ASSERT_EQ(VmSaveCompiledDoc(parsed, compiled.c_str()), 1);
  ASSERT_EQ(VmUnloadDoc(parsed), 1);
  const VmWord going = VmOpenCompiledDoc(compiled.c_str(), 0, nullptr, nullptr);
  ASSERT_NE(going, 0);
  const wnd::WindowHandle shown = windows_.Make(300, 200);
  ASSERT_EQ(VmOpenDocView(shown, going, 0, 0, 0, 0, 0, 0), 1);
  wnd::PumpMessages();
  VmWord opened = -1;
  engine_.Listen(VM_EV_VIEW_CHANGED, [&](const RecordedEvent&) -> VmWord {
    if (opened == -1) opened = VmOpenCompiledDoc(compiled.c_str(), 0, nullptr, nullptr);
    return 0;
  });
  ASSERT_EQ(VmUnloadDoc(going), 1);
  ASSERT_NE(opened, -1) << "no view event came during the unload";
  EXPECT_NE(opened, 0) << "the open answered the going document";
  EXPECT_NE(opened, going);
  EXPECT_GT(VmGetDocLength(opened), 0);
  EXPECT_EQ(VmUnloadDoc(opened), 1);
}

// A DOCWEB naming a file that is not there is placed at the instruction, not at "#UNKNOWN:0".
TEST_F(LoadChain, AMissingDocWebFileIsPlacedAtItsInstruction) {
  std::ofstream(Home() + "m.sgm") << "<?DOCWEB \"gone.web\">" << kDoctype << "<D>x</D>";
  const std::string errors = Home() + "errors.txt";
  ASSERT_EQ(RunCommand(VM_BIN_DIR "/vmtool parse --catalog '" + Home() + "catalog' '" + Home() +
                       "m.sgm' > /dev/null 2> '" + errors + "'"),
            0);
  const std::string said = ReadWholeFile(errors);
  EXPECT_NE(said.find("E0 " + Home() + "m.sgm:20 Can't open document '" + Home() + "gone.web'"), std::string::npos)
      << said;
  EXPECT_EQ(said.find("#UNKNOWN"), std::string::npos) << said;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Webs loading webs spread as well as deepen. One document naming seventy webs loads the first
// 64 and skips the rest with warning 59 at each one's instruction (the document loads and shows
// the host where); a chain whose documents name the same missing files again and again tries
// each file once, so it neither multiplies its loads nor reaches the allowance.
TEST_F(LoadChain, TheWebsOneDocumentLoadsAreBounded) {
  constexpr int kNamed = 70;
  std::string root = "";
  for (int n = 0; n < kNamed; ++n) {
    const std::string name = "w" + std::to_string(n) + ".sgm";
    std::ofstream(Home() + name) << kDoctype << "<D>" << n << "</D>";
    root += "<?DOCWEB \"" + name + "\">";
  }
  const std::string fan = Home() + "fan.sgm";
  std::ofstream(fan) << root << kDoctype << "<D>x</D>";
  std::vector<ParseMessage> messages;
  const VmWord doc =
      VmLoadDoc(fan.c_str(), nullptr, 0, &RecordParseMessage, reinterpret_cast<VmWord>(&messages));
  ASSERT_NE(doc, 0);
  EXPECT_EQ(VmGetDocLength(doc), 1);
  ASSERT_EQ(messages.size(), static_cast<size_t>(kNamed - 64));
  std::vector<std::string> skipped;
  for (const ParseMessage& message : messages) {
    EXPECT_EQ(message.number, 59);
    EXPECT_EQ(message.location, fan) << "the place is the instruction's file";
    EXPECT_EQ(message.text.rfind(Home() + "w", 0), 0u) << message.text;
    skipped.push_back(message.text);
  }
  WebList* webs = engine_.Context()->Webs().OpenWebs();
  ASSERT_NE(webs, nullptr);
  EXPECT_EQ(webs->Webs().size(), 64u);
  // Every web named is open or was told skipped, none both.
  for (const auto& web : webs->Webs()) {
    const std::string path = web->Entity() ? web->Entity()->GetPath().value_or("") : "";
    EXPECT_EQ(std::count(skipped.begin(), skipped.end(), path), 0) << path;
  }
  std::sort(skipped.begin(), skipped.end());
  EXPECT_EQ(std::unique(skipped.begin(), skipped.end()), skipped.end());
  EXPECT_EQ(VmUnloadDoc(doc), 1);
  EXPECT_EQ(webs->Webs().size(), 0u);

  const std::string errors = Home() + "errors.txt";
  ASSERT_EQ(RunCommand(VM_BIN_DIR "/vmtool parse --catalog '" + Home() + "catalog' '" + fan + "' > /dev/null 2> '" +
                       errors + "'"),
            0);
  const std::string said = ReadWholeFile(errors);
  EXPECT_EQ(CountOf(said, "' not opened: more than 64 webs loaded for one document"), static_cast<size_t>(kNamed - 64))
      << said;
  EXPECT_NE(said.find("W59 " + fan + ":"), std::string::npos) << said;

  // Four documents, each naming the same twenty missing files: 84 loads if each name were tried
  // anew, 24 when a file that gave nothing is not tried again.
  std::string spread;
  for (const char* part : {"a", "b", "c", "d"}) {
    std::string missing;
    for (int n = 0; n < 20; ++n) missing += "<?DOCWEB \"gone" + std::to_string(n) + ".web\">";
    std::ofstream(Home() + part + ".sgm") << missing << kDoctype << "<D>" << part << "</D>";
    spread += std::string("<?DOCWEB \"") + part + ".sgm\">";
  }
  std::ofstream(Home() + "spread.sgm") << spread << kDoctype << "<D>x</D>";
  ASSERT_EQ(RunCommand(VM_BIN_DIR "/vmtool parse --catalog '" + Home() + "catalog' '" + Home() +
                       "spread.sgm' > /dev/null 2> '" + errors + "'"),
            0);
  const std::string spreadSaid = ReadWholeFile(errors);
  EXPECT_EQ(CountOf(spreadSaid, "Can't open document"), 20u) << spreadSaid;
  EXPECT_EQ(spreadSaid.find("W59"), std::string::npos) << spreadSaid;
}

// A load made while the same file unloads (from the unload's own VM_NH_DESTROY, and from an event
// of a host call the unload waits for) parses the file again with a handle of its own: the
// unloaded document is gone when VmUnloadDoc answers and is not handed out again.
TEST_F(LoadChain, ALoadDuringAnUnloadIsAFreshDocument) {
  Plot::Register();
  const std::string file = Home() + "p1.sgm";
  std::ofstream(file) << "<!DOCTYPE D [<!NOTATION PLOT SYSTEM><!ENTITY plot SYSTEM \"plot.dat\" NDATA PLOT>"
                         "<!ELEMENT D - - ANY>]><D>x &plot; y</D>";
  std::ofstream(Home() + "plot.dat") << "plot";
  const wnd::WindowHandle first = windows_.Make(300, 200);
  const wnd::WindowHandle second = windows_.Make(300, 200);
  const wnd::WindowHandle shown = windows_.Make(300, 200);
  const VmWord going = VmLoadDoc(file.c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(going, 0);
  SgmlDoc* goingDoc = Doc(going);
  const VmWord length = VmGetDocLength(going);
  // The picture is placed in a view: the unload's closing of the views lets it go, and the
  // document's going deletes it.
  ASSERT_EQ(VmOpenDocView(first, going, 0, 0, 0, 0, 0, 0x4000), 1);
  ASSERT_EQ(VmOpenDocView(second, going, 0, 0, 0, 0, 0, 0x4000), 1);
  wnd::PumpMessages();
  VmWord loaded = -1;
  VmWord opened = -1;
  VmWord viewDoc = -1;
  VmWord goingShown = -1;
  // While the unload empties one view the other still shows the document: no new handle to it.
  std::vector<VmWord> handedWhileEmptying;
  engine_.Listen(VM_EV_VIEW_CHANGED, [&](const RecordedEvent&) -> VmWord {
    if (loaded == -1) handedWhileEmptying.push_back(VmGetViewDoc(first) | VmGetViewDoc(second));
    return 0;
  });
  const wnd::WindowHandle again = windows_.Make(300, 200);
  Plot::onDestroy = [&] {
    goingShown = VmOpenDocView(again, going, 0, 0, 0, 0, 0, 0) | VmOpenTreeView(again, going, 0, 0, 0);
    loaded = VmLoadDoc(file.c_str(), nullptr, 0, nullptr, 0);
    opened = VmOpenDocView(shown, loaded, 0, 0, 0, 0, 0, 0);
    viewDoc = VmGetViewDoc(shown);
  };
  ASSERT_EQ(VmUnloadDoc(going), 1);
  ASSERT_NE(loaded, -1) << "the picture was not destroyed by the unload";
  Plot::onDestroy = nullptr;
  EXPECT_EQ(goingShown, 0) << "the going document was shown again inside its unload";
  EXPECT_EQ(VmGetViewKind(again), 0);
  EXPECT_EQ(handedWhileEmptying, std::vector<VmWord>(handedWhileEmptying.size(), 0));
  EXPECT_FALSE(handedWhileEmptying.empty());
  EXPECT_NE(loaded, 0);
  EXPECT_NE(loaded, going) << "the going document's handle was answered";
  EXPECT_EQ(opened, 1);
  EXPECT_NE(viewDoc, 0);
  EXPECT_NE(Doc(loaded), goingDoc);
  EXPECT_EQ(Doc(going), nullptr) << "the going handle still answers";
  const std::vector<SgmlDoc*> docs = LoadedDocs();
  ASSERT_EQ(docs.size(), 1u) << "the unloaded document stayed loaded";
  EXPECT_EQ(docs[0], Doc(loaded));
  DocView* view = engine_.Context()->Views().FindDocView(shown);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Document(), Doc(loaded));
  EXPECT_EQ(VmGetDocLength(loaded), length);
  EXPECT_EQ(VmGetViewKind(first), 0) << "the unloaded document's view was not emptied";
  EXPECT_EQ(VmGetViewKind(second), 0);
  EXPECT_EQ(VmUnloadDoc(loaded), 1);
  EXPECT_EQ(LoadedDocs().size(), 0u);
}

// An anchor deleted while its document unloads goes from every document of the file that indexed
// it: a job keeps the going document listed, the host loads the file anew from the unload's event
// (the web indexes the anchor there too) and deletes the anchor, which goes when the unload ends.
TEST_F(LoadChain, AnAnchorDeletedDuringAnUnloadLeavesEveryDocumentOfItsFile) {
  const std::string file = Home() + "p1.sgm";
  std::ofstream(file) << kDoctype << "<D>one two three</D>";
  gdi::HDC dc = gdi::CreatePdfDC((Home() + "job.pdf").c_str(), 595, 842, 600);
  ASSERT_NE(dc, 0);
  const wnd::WindowHandle window = windows_.Make(300, 200);
  const VmWord going = VmLoadDoc(file.c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(going, 0);
  const VmWord web = VmNewWeb((Home() + "p1.web").c_str(), nullptr, "W");
  ASSERT_NE(web, 0);
  ASSERT_EQ(VmBeginWebEdit(web), 1);
  const VmWord anchor = VmNewRangeAnchor(web, going, 4, 3, "two");
  ASSERT_NE(anchor, 0);
  ASSERT_EQ(VmOpenDocView(window, going, 0, 0, 0, 0, 0, 0x4000), 1);
  VmWord pages = 0;
  const VmWord job = VmBeginPrintJob(going, 0, 0, 0, 5, dc, 600, 600, 4960, 7016, &pages);
  ASSERT_NE(job, 0);
  VmWord loaded = -1;
  VmWord deleted = -1;
  engine_.Listen(VM_EV_VIEW_CHANGED, [&](const RecordedEvent&) -> VmWord {
    if (loaded != -1) return 0;
    loaded = VmLoadDoc(file.c_str(), nullptr, 0, nullptr, 0);
    deleted = VmDeleteAnchor(anchor);
    return 0;
  });
  ASSERT_EQ(VmUnloadDoc(going), 1);
  ASSERT_NE(loaded, -1) << "no event came from the unload";
  ASSERT_NE(loaded, 0);
  EXPECT_EQ(deleted, 1);
  ASSERT_NE(Doc(loaded), nullptr);
  // The going document, which the job keeps, and the fresh one.
  const std::vector<SgmlDoc*> docs = LoadedDocs();
  EXPECT_EQ(docs.size(), 2u);
  for (SgmlDoc* doc : docs)
    EXPECT_EQ(doc->Locations().First(), nullptr) << (doc == Doc(loaded) ? "the fresh" : "the going")
                                                 << " document still indexes the deleted anchor";
  VmEndPrintJob(job);
  EXPECT_EQ(VmCloseWeb(web), 1);
  EXPECT_EQ(VmUnloadDoc(loaded), 1);
  gdi::DeleteDC(dc);
}

// Paged jobs the host left open end in the stop's first sweep, while exports still answer: four
// jobs, each on a document with a picture the host draws and a web of its own (its DOCWEB). Each
// picture's VM_NH_DESTROY can still load a document, and so can each web's going (event 14),
// which comes when its job let go of the document (none is refused, none left for the context's
// deletion).
TEST_F(LoadChain, PagedJobsLeftOpenEndWhileTheEngineIsWhole) {
  Plot::Register();
  gdi::HDC dc = gdi::CreatePdfDC((Home() + "job.pdf").c_str(), 595, 842, 600);
  ASSERT_NE(dc, 0);
  // The fixture's catalog knows no web DTD: each web names the one beside it.
  fs::copy_file(VM_BIN_DIR "/catalog/web.dtd", Home() + "web.dtd");
  std::string manual = ReadWholeFile(Home() + "manual.sgm");
  manual.insert(manual.find("<PARA>") + 6, "&plot; ");
  for (int i = 0; i < 4; ++i) {
    std::string copy = manual;
    const std::string plot = Home() + "pic" + std::to_string(i) + ".plot";
    copy.insert(copy.find('>'), " [<!NOTATION PLOT SYSTEM><!ENTITY plot SYSTEM \"" + plot + "\" NDATA PLOT>]");
    std::ofstream(plot) << "plot";
    const std::string web = "m" + std::to_string(i) + ".web";
    std::ofstream(Home() + web) << "<!DOCTYPE WEB PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\" "
                                   "\"web.dtd\"><WEB><WEBNAME>Job " << i << "</WEBNAME></WEB>";
    copy.insert(0, "<?DOCWEB \"" + web + "\">");
    const std::string file = Home() + "m" + std::to_string(i) + ".sgm";
    std::ofstream(file) << copy;
    const VmWord doc = VmLoadDoc(file.c_str(), nullptr, 0, nullptr, 0);
    ASSERT_NE(doc, 0);
    VmWord pages = 0;
    const VmWord job = VmBeginPrintJob(doc, 0, 0, 0, 5, dc, 600, 600, 4960, 7016, &pages);
    ASSERT_NE(job, 0);
    ASSERT_EQ(VmPrintJobPage(job, dc), 1);
  }
  std::vector<VmWord> answers;
  std::function<void()> react = [&] {
    answers.push_back(VmLoadDocText("<!DOCTYPE D [<!ELEMENT D - - ANY>]><D>x</D>", nullptr, nullptr, 0, nullptr, 0));
    Plot::onDestroy = react;
  };
  Plot::onDestroy = react;
  std::vector<VmWord> webAnswers;
  engine_.Listen(VM_EV_WEB_REMOVED, [&](const RecordedEvent&) -> VmWord {
    webAnswers.push_back(VmLoadDocText("<!DOCTYPE D [<!ELEMENT D - - ANY>]><D>x</D>", nullptr, nullptr, 0, nullptr, 0));
    return 0;
  });
  engine_.Listen(VM_EV_LOCKED_OBJECTS, 1);
  engine_.Stop();
  Plot::onDestroy = nullptr;
  gdi::DeleteDC(dc);
  ASSERT_EQ(answers.size(), 4u) << "a picture was not destroyed";
  for (VmWord answer : answers) EXPECT_NE(answer, 0) << "an export was refused";
  ASSERT_EQ(webAnswers.size(), 4u) << "a document's web did not go";
  for (VmWord answer : webAnswers) EXPECT_NE(answer, 0) << "a job ended after exports were refused";
}

// The first engine of the process gives 2 first; a later one goes on after the last number the
// stopped one gave, so a handle kept over the restart names nothing.
TEST_F(LoadChain, AHandleOfAStoppedEngineAnswersNothingInTheNext) {
  const VmWord before = LoadManual();
  ASSERT_NE(before, 0);
  char name[100] = {};
  ASSERT_NE(VmGetDocName(before, name, sizeof name), nullptr);
  engine_.Stop();
  StartArgs args;
  args.catalogFile = "catalog";
  args.entityRcFile = "entityrc";
  ASSERT_NE(engine_.Start(args), 0);
  std::ofstream(Home() + "other.sgm") << kDoctype << "<D>other</D>";
  const VmWord after = VmLoadDoc((Home() + "other.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(after, 0);
  EXPECT_GT(after, before);
  EXPECT_EQ(VmGetDocName(before, name, sizeof name), nullptr) << "the stale handle named " << name;
  EXPECT_EQ(VmGetHandleKind(before), 0);
  EXPECT_EQ(VmGetDocLength(before), 0);
  EXPECT_EQ(VmGetDocLength(after), 5);
}

// The host adds an anchor "added" to its open web on a new document and stops the engine with
// the web still open; answers the web's file as the stop left it.
std::string AnchorAddedThenStopped(TestEngine& engine, VmWord web, const std::string& file) {
  const std::string document = engine.Scratch() / "doc.sgm";
  std::ofstream(document) << kDoctype << "<D>one two</D>";
  const VmWord doc = VmLoadDoc(document.c_str(), nullptr, 0, nullptr, 0);
  EXPECT_NE(doc, 0);
  EXPECT_EQ(VmBeginWebEdit(web), 1);
  EXPECT_NE(VmNewRangeAnchor(web, doc, 0, 3, "added"), 0);
  engine.Listen(VM_EV_LOCKED_OBJECTS, 1);
  engine.Stop();
  return ReadWholeFile(file);
}

// The stop saves a web the host holds open only when its file was read whole: read without the
// web DTD (with message 39, or with none at all) the file stays as it was, anchors and title.
// A save that fails names the web's file in message 40.
TEST(LoadChainStop, TheStopSavesAHostsWebOnlyWhenItsFileWasReadWhole) {
  const std::string anchors =
      "<WEB><WEBNAME>Kept</WEBNAME><DOC><TITLE>manual</TITLE>"
      "<ANCHOR ID=a1 LINKEND=l1><LOC><NAMELOC ID=l1 LOCSRC=n1>x</NAMELOC></LOC><HEAD>one</HEAD></ANCHOR>"
      "</DOC></WEB>";
  struct Row {
    const char* name;
    std::string text;
    bool saved;
  };
  const Row rows[] = {
      {"read whole", "<!DOCTYPE WEB PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\"><WEB><WEBNAME>Kept</WEBNAME></WEB>",
       true},
      {"no web DTD, message 39", "<!DOCTYPE WEB SYSTEM \"nosuch.dtd\">" + anchors, false},
      {"no DOCTYPE, upper-case tags, no message", anchors, false},
      {"no web DTD and no anchor to read", "<!DOCTYPE WEB SYSTEM \"nosuch.dtd\"><WEB><WEBNAME>Kept</WEBNAME></WEB>",
       false},
      {"the web DTD, an anchor whose location does not read",
       "<!DOCTYPE WEB PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\"><WEB><WEBNAME>Kept</WEBNAME><DOC>"
       "<TITLE>manual</TITLE><ANCHOR ID=a1 LINKEND=nosuch><LOC><NAMELOC ID=l1>x</NAMELOC></LOC></ANCHOR></DOC></WEB>",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestEngine engine;
    StartArgs args;
    args.catalogFile = VM_BIN_DIR "/catalog/catalog";
    ASSERT_NE(engine.Start(args), 0);
    const std::string home = engine.Scratch() / "";
    const std::string file = home + "host.web";
    std::ofstream(file) << row.text;
    const VmWord web = VmOpenWeb(file.c_str(), nullptr, nullptr, 0);
    ASSERT_NE(web, 0);
    const std::string after = AnchorAddedThenStopped(engine, web, file);
    if (row.saved) {
      EXPECT_NE(after, row.text) << "the edited web was not saved";
      EXPECT_NE(after.find("added"), std::string::npos);
    } else {
      EXPECT_EQ(after, row.text) << "a web read short was rewritten";
    }
  }
}

// A web VmNewWeb made holds only what it wrote, so the stop saves the host's edit even when the
// catalog lacks the web DTD and the file could not be read back whole.
TEST(LoadChainStop, TheStopSavesAWebVmNewWebMadeWithoutTheWebDtd) {
  TestEngine engine;
  const std::string home = engine.Scratch() / "";
  std::ofstream(home + "empty.cat") << "-- no web DTD here --\n";
  StartArgs args;
  const std::string catalog = home + "empty.cat";
  args.catalogFile = catalog.c_str();
  ASSERT_NE(engine.Start(args), 0);
  const std::string file = home + "made.web";
  const VmWord web = VmNewWeb(file.c_str(), nullptr, "Made");
  ASSERT_NE(web, 0);
  EXPECT_NE(AnchorAddedThenStopped(engine, web, file).find("added"), std::string::npos)
      << "the new web's edit was not saved";
}

TEST(LoadChainStop, AFailedSaveAtTheStopNamesTheWebsFile) {
  TestEngine engine;
  StartArgs args;
  args.catalogFile = VM_BIN_DIR "/catalog/catalog";
  ASSERT_NE(engine.Start(args), 0);
  const std::string home = engine.Scratch() / "";
  std::vector<std::string> files;
  for (const char* name : {"one.web", "two.web"}) {
    files.push_back(home + name);
    const VmWord web = VmNewWeb(files.back().c_str(), nullptr, name);
    ASSERT_NE(web, 0);
    ASSERT_EQ(VmBeginWebEdit(web), 1);
    ASSERT_EQ(VmSetWebName(web, "changed"), 1);
  }
  // The second cannot be written: a folder stands at its name.
  fs::remove(files[1]);
  fs::create_directory(files[1]);
  engine.Listen(VM_EV_LOCKED_OBJECTS, 1);
  // The argument record is readable during the event only.
  std::vector<std::string> named;
  engine.Listen(VM_EV_MESSAGE, [&](const RecordedEvent& event) -> VmWord {
    const auto* args = reinterpret_cast<const VmMessageArgs*>(event.b);
    const char* path = args ? reinterpret_cast<const char*>(args->arg1) : nullptr;
    if (event.a == 40) named.push_back(path ? path : "(none)");
    return 0;
  });
  engine.Stop();
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0], files[1]);
}

}  // namespace
}  // namespace vm::test
