// hostile_web_bench: webs whose word numbers run past the document's text, opened over a
// document of 400,000 words (about 2.36 MB), against a web of as many valid anchors on the same
// document in the same run.
//
// Set-up (not timed): the document (4,000 paragraphs of 100 words, no IDs) is written to $TMPDIR
// (else /tmp) and loaded; three webs of 200 anchors each are written: valid anchors on random
// ranges (made through the web model and saved), anchors whose DATALOC names word 2,000,000,000
// of the root (past the characters left), and anchors naming word 1,000,000 (past the words, not
// the characters); this process is pinned to one processor. Timed in CPU time, best of five:
// VmOpenWeb of each file (parse, read, index in the loaded document), then VmCloseWeb (not
// timed).
// Goals printed beside the figures: the far web opens in under 200 ms and within 2 times the valid
// web's time; the past web, which costs one counting of the document's words, in under 200 ms.
// The exit status is 0 either way.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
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
#include "web/WebImpl.h"

namespace {

constexpr int kRounds = 5;
constexpr int kAnchors = 200;
constexpr int kParagraphs = 4000;
constexpr int kWordsPerParagraph = 100;
constexpr double kLimitMs = 200;
constexpr double kRatioGoal = 2;

std::string TempPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

const char* Verdict(bool met) { return met ? "met" : "not met"; }

void WriteDocument(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "<!DOCTYPE d [<!ELEMENT d - - (s+)><!ELEMENT s - - (p+)><!ELEMENT p - - (#PCDATA)>]>\n<d>";
  std::mt19937 random(2026);
  for (int p = 0; p < kParagraphs; ++p) {
    if (p % 40 == 0) out << (p ? "</s>\n<s>" : "<s>");
    out << "<p>";
    for (int w = 0; w < kWordsPerParagraph; ++w) out << (w ? " w" : "w") << random() % 10000;
    out << "</p>\n";
  }
  out << "</s></d>\n";
}

// A web of anchors on the root of the document, each naming the word `first`.
void WriteHostileWeb(const std::string& path, const std::string& document, long long first) {
  std::ofstream out(path, std::ios::binary);
  out << "<!DOCTYPE WEB PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\" [\n"
         "<!NOTATION SGML PUBLIC \"+//ISO 8879:1986//NOTATION STANDARD GENERALIZED MARKUP LANGUAGE//EN\">\n"
         "<!ENTITY DOC0 SYSTEM \""
      << document << "\" NDATA SGML>\n]>\n<web><webname>hostile</webname>\n<doc><title>d</title>";
  for (int n = 0; n < kAnchors; ++n) {
    out << "\n\n<anchor id=ID" << n << " linkend=ID" << n << ".DATA>\n<loc>\n<nameloc id=ID" << n
        << ".NAME>\n  <nmlist nametype=ENTITY>DOC0</nmlist>\n</nameloc>\n<dataloc id=ID" << n
        << ".DATA locsrc=ID" << n << ".NAME quantum=norm>\n  <dimlist>" << first
        << " 1</dimlist>\n</dataloc>\n</loc>\n</anchor>";
  }
  out << "\n</doc>\n</web>";
}

// The best CPU time of opening the web, in ms; the entries it indexed in `indexed`.
double OpenTime(const std::string& path, vm::SgmlDoc* document, size_t* indexed) {
  double best = std::numeric_limits<double>::infinity();
  for (int round = 0; round < kRounds; ++round) {
    const double start = bench::SelfCpuSeconds();
    VmWord web = VmOpenWeb(path.c_str(), nullptr, nullptr, 0);
    best = std::min(best, (bench::SelfCpuSeconds() - start) * 1000);
    *indexed = document->Locations().Count();
    if (!web) return -1;
    VmCloseWeb(web);
  }
  return best;
}

}  // namespace

int main() {
  const std::string path = TempPath("vm-hostile-web-bench.sgm");
  WriteDocument(path);
  if (!bench::PinToOneProcessor()) std::printf("note: the processor affinity could not be set\n");
  if (!bench::StartEngine("hostile_web_bench")) {
    std::fprintf(stderr, "hostile_web_bench: the engine did not start\n");
    return 1;
  }
  VmWord doc = 0;
  vm::SgmlDoc* document = bench::LoadDocument("hostile_web_bench", path, &doc);
  if (!document) return 1;

  const std::string validPath = TempPath("vm-hostile-web-bench-valid.web");
  VmWord made = 0;
  vm::WebImpl* web = bench::NewEditedWeb("hostile_web_bench", validPath, "valid", &made);
  if (!web) return 1;
  std::mt19937 random(54321);
  const int32_t textStart = static_cast<int32_t>(document->Root()->Start());
  const int32_t textEnd = static_cast<int32_t>(document->Root()->End());
  std::uniform_int_distribution<int32_t> at(textStart, textEnd - 2);
  std::uniform_int_distribution<int32_t> span(1, 200);
  for (int made_anchors = 0; made_anchors < kAnchors;) {
    const int32_t start = at(random);
    if (web->AddTextAnchor(document, start, std::min(span(random), textEnd - start))) ++made_anchors;
  }
  const bool saved = web->Save(nullptr);
  web->EndEdit();
  VmCloseWeb(made);
  if (!saved) {
    std::fprintf(stderr, "hostile_web_bench: the valid web was not saved\n");
    bench::StopEngine();
    return 1;
  }
  const std::string farPath = TempPath("vm-hostile-web-bench-far.web");
  const std::string pastPath = TempPath("vm-hostile-web-bench-past.web");
  WriteHostileWeb(farPath, path, 2000000000LL);
  WriteHostileWeb(pastPath, path, 1000000LL);

  size_t validIndexed = 0, farIndexed = 0, pastIndexed = 0;
  const double valid = OpenTime(validPath, document, &validIndexed);
  const double far = OpenTime(farPath, document, &farIndexed);
  const double past = OpenTime(pastPath, document, &pastIndexed);
  VmUnloadDoc(doc);
  VmUnlockHandle(doc);
  bench::StopEngine();
  if (valid < 0 || far < 0 || past < 0) {
    std::fprintf(stderr, "hostile_web_bench: a web did not open\n");
    return 1;
  }

  std::printf("document %s, %lld bytes, %d words; webs of %d anchors; CPU time, best of %d\n", path.c_str(),
              bench::FileSize(path), kParagraphs * kWordsPerParagraph, kAnchors, kRounds);
  std::printf("Web.ValidWords     %8.1f ms  (%zu entries indexed)  reference\n", valid, validIndexed);
  std::printf("Web.FarWords       %8.1f ms  (%zu entries; word 2,000,000,000)\n", far, farIndexed);
  std::printf("Web.PastWords      %8.1f ms  (%zu entries; word 1,000,000)\n", past, pastIndexed);
  const double ratio = valid > 0 ? far / valid : 0;
  std::printf("goal: the far web under %.0f ms and within %.0f times the valid web: %.1f ms, %.2f times: %s\n",
              kLimitMs, kRatioGoal, far, ratio, Verdict(far < kLimitMs && ratio <= kRatioGoal));
  // Numbers past the words but not the characters cost one counting of the document's words.
  std::printf("goal: the past web under %.0f ms (one counting of the words): %.1f ms: %s\n", kLimitMs, past,
              Verdict(past < kLimitMs));
  return 0;
}
