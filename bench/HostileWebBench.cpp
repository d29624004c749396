// hostile_web_bench: webs whose word numbers lie near the end of a long element, run past the
// document's text or are many, opened over a document of 400,000 words (about 2.36 MB), against
// webs of as many anchors near the element's start and of valid anchors on the same document in
// the same run.
//
// Set-up (not timed): the document (4,000 paragraphs of 100 words, no IDs) is written to $TMPDIR
// (else /tmp) and loaded; webs of 200 anchors each are written: valid anchors on random ranges
// (made through the web model and saved), anchors whose DATALOC of the root names one of its
// first 200 words, one of its last 200 words, word 2,000,000,000 (past the characters left),
// word 1,000,000 (past the words, not the characters), or its first word with a count of
// 2,000,000,000 (past its end); and webs of 200 and of 2,000 anchors on words spread over the
// whole root. This process is pinned to one processor. Timed in CPU time, best of five (fewer
// when a round takes over a second; the first open, which may read the document's word index,
// printed beside it): VmOpenWeb of each file (parse, read, index in the loaded document), then
// VmCloseWeb (not timed).
// Goals printed beside the figures: the far web opens in under 200 ms and within 2 times the
// valid web's time; the past web in under 200 ms; the end web and the long-count web within 2
// times the start web; 2,000 spread anchors within 10 times 200. The exit status is 0 either way.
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
// Ten times the anchors within ten times the time.
constexpr double kManyGoal = 10;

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

struct Words {
  long long first;
  long long count;
};

// A web of anchors on the root of the document, each naming its words.
void WriteHostileWeb(const std::string& path, const std::string& document, const std::vector<Words>& anchors) {
  std::ofstream out(path, std::ios::binary);
  out << "<!DOCTYPE WEB PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\" [\n"
         "<!NOTATION SGML PUBLIC \"+//ISO 8879:1986//NOTATION STANDARD GENERALIZED MARKUP LANGUAGE//EN\">\n"
         "<!ENTITY DOC0 SYSTEM \""
      << document << "\" NDATA SGML>\n]>\n<web><webname>hostile</webname>\n<doc><title>d</title>";
  for (size_t n = 0; n < anchors.size(); ++n) {
    out << "\n\n<anchor id=ID" << n << " linkend=ID" << n << ".DATA>\n<loc>\n<nameloc id=ID" << n
        << ".NAME>\n  <nmlist nametype=ENTITY>DOC0</nmlist>\n</nameloc>\n<dataloc id=ID" << n
        << ".DATA locsrc=ID" << n << ".NAME quantum=norm>\n  <dimlist>" << anchors[n].first << " "
        << anchors[n].count << "</dimlist>\n</dataloc>\n</loc>\n</anchor>";
  }
  out << "\n</doc>\n</web>";
}

// `n` anchors each naming the word `first` + i * `step` (i from 0), `count` words long.
std::vector<Words> Run(int n, long long first, long long step, long long count) {
  std::vector<Words> words;
  for (int i = 0; i < n; ++i) words.push_back({first + i * step, count});
  return words;
}

// The best CPU time of opening the web, in ms; the entries it indexed in `indexed`, the first
// open's time in `first`.
double OpenTime(const std::string& path, vm::SgmlDoc* document, size_t* indexed, double* first) {
  double best = std::numeric_limits<double>::infinity();
  double spent = 0;
  for (int round = 0; round < kRounds && (round == 0 || spent < 1000); ++round) {
    const double start = bench::SelfCpuSeconds();
    VmWord web = VmOpenWeb(path.c_str(), nullptr, nullptr, 0);
    const double took = (bench::SelfCpuSeconds() - start) * 1000;
    if (round == 0) *first = took;
    best = std::min(best, took);
    spent += took;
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
  const int words = kParagraphs * kWordsPerParagraph;
  struct Case {
    const char* name;
    const char* about;
    std::vector<Words> anchors;
    double ms = 0;
    double first = 0;
    size_t indexed = 0;
  };
  std::vector<Case> cases = {
      {"Web.StartWords", "the root's first 200 words", Run(kAnchors, 1, 1, 1)},
      {"Web.EndWords", "the root's last 200 words", Run(kAnchors, words - kAnchors + 1, 1, 1)},
      {"Web.LongCount", "word 1, count 2,000,000,000", Run(kAnchors, 1, 0, 2000000000LL)},
      {"Web.FarWords", "word 2,000,000,000", Run(kAnchors, 2000000000LL, 0, 1)},
      {"Web.PastWords", "word 1,000,000", Run(kAnchors, 1000000LL, 0, 1)},
      {"Web.Spread200", "200 words spread over the root", Run(kAnchors, 1000, words / kAnchors, 3)},
      {"Web.Spread2000", "2,000 words spread over the root", Run(kAnchors * 10, 100, words / (kAnchors * 10), 3)},
  };
  size_t validIndexed = 0;
  double validFirst = 0;
  const double valid = OpenTime(validPath, document, &validIndexed, &validFirst);
  bool opened = valid >= 0;
  for (Case& c : cases) {
    const std::string webPath = TempPath((std::string("vm-hostile-web-bench-") + c.name + ".web").c_str());
    WriteHostileWeb(webPath, path, c.anchors);
    c.ms = OpenTime(webPath, document, &c.indexed, &c.first);
    opened = opened && c.ms >= 0;
  }
  VmUnloadDoc(doc);
  VmUnlockHandle(doc);
  bench::StopEngine();
  if (!opened) {
    std::fprintf(stderr, "hostile_web_bench: a web did not open\n");
    return 1;
  }

  std::printf("document %s, %lld bytes, %d words; webs of %d anchors; CPU time, best of up to %d\n",
              path.c_str(), bench::FileSize(path), words, kAnchors, kRounds);
  // A document keeps the index of its words that the first far number read: the first open
  // of such a web pays the reading.
  std::printf("Web.ValidWords     %8.1f ms  (first open %.1f ms; %zu entries indexed)  reference\n", valid,
              validFirst, validIndexed);
  for (const Case& c : cases)
    std::printf("%-18s %8.1f ms  (first open %.1f ms; %zu entries; %s)\n", c.name, c.ms, c.first, c.indexed,
                c.about);
  auto ms = [&](const char* name) {
    for (const Case& c : cases)
      if (std::string(name) == c.name) return c.ms;
    return 0.0;
  };
  const double start = ms("Web.StartWords");
  auto ratioGoal = [&](const char* what, double figure, double reference, const char* referenceName, double goal) {
    const double ratio = reference > 0 ? figure / reference : 0;
    std::printf("goal: %s within %.0f times %s: %.1f ms, %.2f times: %s\n", what, goal, referenceName, figure,
                ratio, Verdict(ratio <= goal));
  };
  const double far = ms("Web.FarWords");
  std::printf("goal: the far web under %.0f ms: %.1f ms: %s\n", kLimitMs, far, Verdict(far < kLimitMs));
  ratioGoal("the far web", far, valid, "the valid web", kRatioGoal);
  // Numbers past the words but not the characters cost one reading of the document's words.
  std::printf("goal: the past web under %.0f ms (one reading of the words): %.1f ms: %s\n", kLimitMs,
              ms("Web.PastWords"), Verdict(ms("Web.PastWords") < kLimitMs));
  ratioGoal("the end web", ms("Web.EndWords"), start, "the start web", kRatioGoal);
  ratioGoal("the long-count web", ms("Web.LongCount"), start, "the start web", kRatioGoal);
  ratioGoal("2,000 spread anchors", ms("Web.Spread2000"), ms("Web.Spread200"), "200", kManyGoal);
  return 0;
}
