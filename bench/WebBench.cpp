// web_bench: a large web over the large document. Opening it (parse, read, index in the loaded
// document) beside `onsgmls -s` on the same web file, and saving it beside onsgmls writing the
// file's ESIS to /dev/null.
//
// Set-up (not timed): gen_large_sgml writes the 10 MB document of first_screen_bench to $TMPDIR
// (else /tmp) when it is not there yet; the engine starts in-process as a host starts it and
// loads the document; a web of 20,000 anchors on ranges drawn with a fixed seed and 10,000 links
// between them is made through the web model and saved; this process and its children are
// pinned to one processor. Timed in CPU time (user and system), best of five:
//   Web.OpenLarge    VmOpenWeb on the file (parse, read, index in the loaded document), then
//                    VmCloseWeb (not timed)
//   Web.Parse        the web file's parse alone, then (printed beside it) the read of the
//                    parsed file into a web and the index of its anchors in the document
//   Web.Save         the web written to a file
//   reference        `onsgmls -s` on the web file; `onsgmls` writing its ESIS to /dev/null
// Goals (first estimates) printed beside the figures: open and index at least 2 times the
// peer's rate, the parse alone 3 times; the save at least 3 times faster than onsgmls's ESIS.
// The exit status is 0 either way.
//
// usage: web_bench [FILE]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "StartedEngine.h"
#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/FileSink.h"
#include "web/WebImpl.h"
#include "web/WebReader.h"
#include "web/WebWriter.h"

namespace {

using bench::ChildResult;
using bench::SelfCpuSeconds;
using bench::Spawn;

constexpr int kRounds = 5;
constexpr size_t kAnchors = 20000;
constexpr size_t kLinks = 10000;
constexpr double kOpenGoal = 2;
constexpr double kParseGoal = 3;
constexpr double kSaveGoal = 3;

std::string TempPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

const char* Verdict(bool met) { return met ? "met" : "not met"; }

struct Figures {
  double open = std::numeric_limits<double>::infinity();
  double parse = std::numeric_limits<double>::infinity();
  double read = std::numeric_limits<double>::infinity();
  double index = std::numeric_limits<double>::infinity();
  double save = std::numeric_limits<double>::infinity();
  double peerParse = std::numeric_limits<double>::infinity();
  double peerEsis = std::numeric_limits<double>::infinity();
  size_t indexed = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : TempPath("vm-first-screen-10mb.sgm");
  if (bench::FileSize(path) <= 0) {
    std::printf("writing %s with gen_large_sgml\n", path.c_str());
    ChildResult gen = Spawn({bench::BinDir() + "/gen_large_sgml", path, "10"});
    if (!gen.ran || gen.status != 0 || bench::FileSize(path) <= 0) {
      std::fprintf(stderr, "web_bench: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!bench::PinToOneProcessor()) std::printf("note: the processor affinity could not be set\n");
  if (!bench::StartEngine("web_bench")) {
    std::fprintf(stderr, "web_bench: the engine did not start\n");
    return 1;
  }
  VmWord doc = 0;
  vm::SgmlDoc* document = bench::LoadDocument("web_bench", path, &doc);
  if (!document) return 1;

  // The web: anchors on random ranges, links between random anchors.
  const std::string webPath = TempPath("vm-web-bench.web");
  VmWord made = 0;
  vm::WebImpl* web = bench::NewEditedWeb("web_bench", webPath, "Large", &made);
  if (!web) return 1;
  std::mt19937 random(54321);
  const int32_t textStart = static_cast<int32_t>(document->Root()->Start());
  const int32_t textEnd = static_cast<int32_t>(document->Root()->End());
  std::uniform_int_distribution<int32_t> at(textStart, textEnd - 2);
  std::uniform_int_distribution<int32_t> span(1, 200);
  std::vector<vm::WebAnchor*> anchors;
  while (anchors.size() < kAnchors) {
    const int32_t start = at(random);
    if (vm::WebAnchor* anchor = web->AddTextAnchor(document, start, std::min(span(random), textEnd - start)))
      anchors.push_back(anchor);
  }
  std::uniform_int_distribution<size_t> pick(0, anchors.size() - 1);
  for (size_t i = 0; i < kLinks; ++i) web->AddLink(anchors[pick(random)], anchors[pick(random)], false);
  if (!web->Save(nullptr)) {
    std::fprintf(stderr, "web_bench: the web was not saved\n");
    bench::StopEngine();
    return 1;
  }
  web->EndEdit();
  VmCloseWeb(made);

  const std::string catalog = bench::BinDir() + "/catalog/catalog";
  const std::string savedPath = TempPath("vm-web-bench-save.web");
  Figures best;
  for (int round = 0; round < kRounds; ++round) {
    double start = SelfCpuSeconds();
    VmWord opened = VmOpenWeb(webPath.c_str(), nullptr, nullptr, 0);
    best.open = std::min(best.open, (SelfCpuSeconds() - start) * 1000);
    best.indexed = document->Locations().Count();
    vm::WebImpl* read = bench::WebOf(opened);
    if (!read) {
      std::fprintf(stderr, "web_bench: the web did not open\n");
      bench::StopEngine();
      return 1;
    }
    start = SelfCpuSeconds();
    {
      vm::FileSink sink(savedPath.c_str(), nullptr, false);
      read->Save(&sink);
      sink.Close();
    }
    best.save = std::min(best.save, (SelfCpuSeconds() - start) * 1000);
    VmCloseWeb(opened);

    // The open's three steps apart: the parse, the read of the parsed file into a web, and the
    // index of its anchors in the loaded document.
    start = SelfCpuSeconds();
    std::unique_ptr<vm::SgmlParser> parsed = bench::Parse(webPath);
    best.parse = std::min(best.parse, (SelfCpuSeconds() - start) * 1000);
    vm::SgmlDoc* webDoc = parsed ? parsed->Document() : nullptr;
    if (webDoc && webDoc->Root()) {
      vm::CountedRef<vm::ExtId> webId = vm::ExtId::Make(nullptr, nullptr, nullptr, webPath.c_str(), nullptr);
      vm::WebImpl steps(webId.Get());
      start = SelfCpuSeconds();
      vm::ReadWeb(steps, *webDoc);
      best.read = std::min(best.read, (SelfCpuSeconds() - start) * 1000);
      start = SelfCpuSeconds();
      steps.AttachDocument(document);
      best.index = std::min(best.index, (SelfCpuSeconds() - start) * 1000);
      steps.DetachDocument(document);
    }

    ChildResult check = Spawn({"onsgmls", "-s", "-c", catalog, webPath});
    ChildResult esis = Spawn({"onsgmls", "-c", catalog, webPath}, "/dev/null");
    if (!check.ran || !esis.ran) {
      std::fprintf(stderr, "web_bench: onsgmls did not run (package opensp)\n");
      bench::StopEngine();
      return 1;
    }
    best.peerParse = std::min(best.peerParse, check.cpuSeconds * 1000);
    best.peerEsis = std::min(best.peerEsis, esis.cpuSeconds * 1000);
  }
  VmUnloadDoc(doc);
  VmUnlockHandle(doc);
  bench::StopEngine();

  std::printf("document %s, %lld bytes; web %s, %lld bytes, %zu anchors, %zu links; CPU time, best of %d\n",
              path.c_str(), bench::FileSize(path), webPath.c_str(), bench::FileSize(webPath), kAnchors,
              kLinks, kRounds);
  std::printf("Web.OpenLarge   %9.1f ms  (parse, read, index: %zu entries in the document)\n", best.open,
              best.indexed);
  std::printf("Web.Parse       %9.1f ms\n", best.parse);
  std::printf("  then read     %9.1f ms  (the parsed file into a web)\n", best.read);
  std::printf("  then index    %9.1f ms  (its anchors in the loaded document)\n", best.index);
  std::printf("Web.Save        %9.1f ms\n", best.save);
  std::printf("onsgmls -s      %9.1f ms\n", best.peerParse);
  std::printf("onsgmls ESIS    %9.1f ms\n", best.peerEsis);
  const double open = best.open > 0 ? best.peerParse / best.open : 0;
  const double parse = best.parse > 0 ? best.peerParse / best.parse : 0;
  const double save = best.save > 0 ? best.peerEsis / best.save : 0;
  std::printf("goal: open and index at least %.0f times the peer's rate: %.2f times: %s\n", kOpenGoal, open,
              Verdict(open >= kOpenGoal));
  std::printf("goal: the parse alone at least %.0f times: %.2f times: %s\n", kParseGoal, parse,
              Verdict(parse >= kParseGoal));
  std::printf("goal: the save at least %.0f times faster than onsgmls's ESIS: %.2f times: %s\n", kSaveGoal,
              save, Verdict(save >= kSaveGoal));
  return 0;
}
