// links_bench: locations of a large document. Ladders written and followed back, and ranges
// described and resolved back, against xmllint evaluating child-position XPath paths to the same
// places in the document converted to XML.
//
// Set-up (not timed): gen_large_sgml writes the 10 MB document of first_screen_bench to $TMPDIR
// (else /tmp) when it is not there yet; the engine starts in-process as a host starts it; `osx`
// (package opensp) converts the document to XML once; 10,000 element places and 10,000 text
// ranges are drawn with a fixed seed; this process and its children are pinned to one processor.
// Timed in CPU time (user and system), best of five:
//   Links.LadderRoundTrip   for each place: LadderWriteStart, then EvalTeiPointer of the ladder
//                           on a new cursor at the root, which must land on the place
//   Links.DescribeResolve   for each range: DescribeRange, then ResolveRangeDesc (the ranges
//                           that come back exactly are counted)
//   reference               `xmllint --shell` on the XML fed one `xpath /*[1]/*[2]/...` line a
//                           place (`sh -c exec`, so wait4 reports xmllint itself), less
//                           `xmllint --noout` on the same file (its parse)
// Goal (first estimate) printed beside the figures: a ladder round trip at least 3 times faster
// per place than xmllint's evaluation of its path. The exit status is 0 either way.
//
// usage: links_bench [FILE]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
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
#include "web/Location.h"
#include "web/LocationLadder.h"
#include "web/TeiPointer.h"
#include "web/TreeCursor.h"

namespace {

using bench::ChildResult;
using bench::SelfCpuSeconds;
using bench::Spawn;

constexpr int kRounds = 5;
constexpr size_t kPlaces = 10000;
constexpr double kGoalRatio = 3;
// xmllint's shell reads a command line of at most this many characters.
constexpr size_t kShellLine = 490;

std::string TempPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

std::vector<vm::ElemNode*> Elements(vm::ElemNode* root) {
  std::vector<vm::ElemNode*> all;
  for (vm::ElemNode* node = root; node;) {
    all.push_back(node);
    if (node->FirstChild()) {
      node = node->FirstChild();
      continue;
    }
    while (node && !node->NextSibling()) node = node->Parent();
    if (node) node = node->NextSibling();
  }
  return all;
}

// "/*[1]/*[3]/...": the element's position among its parent's elements at each level.
std::string XPathOf(const vm::ElemNode* node) {
  std::vector<int> steps;
  for (; node; node = node->Parent()) {
    int position = 1;
    if (const vm::ElemNode* parent = node->Parent()) {
      for (const vm::ElemNode* sibling = parent->FirstChild(); sibling != node;
           sibling = sibling->NextSibling())
        ++position;
    }
    steps.push_back(position);
  }
  std::string path;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step)
    path += "/*[" + std::to_string(*step) + "]";
  return path;
}

struct Figures {
  double ladder = std::numeric_limits<double>::infinity();
  double describe = std::numeric_limits<double>::infinity();
  double shell = std::numeric_limits<double>::infinity();
  double parse = std::numeric_limits<double>::infinity();
  size_t landed = 0;
  size_t exact = 0;
  size_t resolved = 0;
};

const char* Verdict(bool met) { return met ? "met" : "not met"; }

}  // namespace

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : TempPath("vm-first-screen-10mb.sgm");
  if (bench::FileSize(path) <= 0) {
    std::printf("writing %s with gen_large_sgml\n", path.c_str());
    ChildResult gen = Spawn({bench::BinDir() + "/gen_large_sgml", path, "10"});
    if (!gen.ran || gen.status != 0 || bench::FileSize(path) <= 0) {
      std::fprintf(stderr, "links_bench: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const std::string xml = TempPath("vm-links-bench.xml");
  ChildResult converted = Spawn({"osx", path}, xml);
  if (!converted.ran || bench::FileSize(xml) <= 0) {
    std::fprintf(stderr, "links_bench: osx did not convert %s (package opensp)\n", path.c_str());
    return 1;
  }
  if (!bench::PinToOneProcessor()) std::printf("note: the processor affinity could not be set\n");
  if (!bench::StartEngine("links_bench")) {
    std::fprintf(stderr, "links_bench: the engine did not start\n");
    return 1;
  }
  VmWord doc = VmLoadDoc(path.c_str(), nullptr, 0, nullptr, 0);
  vm::SgmlDoc* document =
      doc ? vm::GetCurrentHost()->Handles().LookupDocHandle(vm::HandleFromWord(doc)) : nullptr;
  if (!document || !document->Root()) {
    std::fprintf(stderr, "links_bench: the document did not load\n");
    bench::StopEngine();
    return 1;
  }
  const std::vector<vm::ElemNode*> all = Elements(document->Root());
  std::mt19937 random(12345);
  std::vector<vm::ElemNode*> places;
  const std::string commands = TempPath("vm-links-bench.xpath");
  {
    std::ofstream out(commands);
    std::uniform_int_distribution<size_t> pick(0, all.size() - 1);
    while (places.size() < kPlaces) {
      vm::ElemNode* node = all[pick(random)];
      const std::string xpath = XPathOf(node);
      if (xpath.size() > kShellLine) continue;
      places.push_back(node);
      out << "xpath " << xpath << "\n";
    }
    out << "quit\n";
  }
  const int64_t textStart = document->Root()->Start();
  const int64_t textEnd = document->Root()->End();
  std::vector<std::pair<int64_t, int64_t>> ranges;
  std::uniform_int_distribution<int64_t> at(textStart, textEnd - 2);
  std::uniform_int_distribution<int64_t> span(1, 200);
  while (ranges.size() < kPlaces) {
    const int64_t start = at(random);
    ranges.emplace_back(start, std::min(textEnd, start + span(random)));
  }

  Figures best;
  for (int round = 0; round < kRounds; ++round) {
    size_t landed = 0;
    std::string ladder;
    double start = SelfCpuSeconds();
    for (vm::ElemNode* node : places) {
      ladder.clear();
      vm::LadderWriteStart(ladder, node);
      vm::TreeCursor cursor(document, nullptr);
      if (vm::EvalTeiPointer(cursor, ladder.c_str(), nullptr, nullptr) && !cursor.OnGap() &&
          cursor.Current() == node)
        ++landed;
    }
    best.ladder = std::min(best.ladder, (SelfCpuSeconds() - start) * 1000);
    best.landed = landed;

    size_t exact = 0, resolved = 0;
    start = SelfCpuSeconds();
    for (const auto& [from, to] : ranges) {
      std::optional<vm::RangeDesc> desc = vm::DescribeRange(*document, from, to);
      int64_t position = 0, length = 0;
      if (!desc || !vm::ResolveRangeDesc(document, *desc, &position, &length)) continue;
      ++resolved;
      exact += position == from && position + length == to;
    }
    best.describe = std::min(best.describe, (SelfCpuSeconds() - start) * 1000);
    best.exact = exact;
    best.resolved = resolved;

    ChildResult shell =
        Spawn({"sh", "-c", "exec xmllint --shell \"$0\" < \"$1\"", xml, commands});
    ChildResult parse = Spawn({"xmllint", "--noout", xml});
    if (!shell.ran || !parse.ran || parse.status != 0) {
      std::fprintf(stderr, "links_bench: xmllint did not run (package libxml2-utils)\n");
      bench::StopEngine();
      return 1;
    }
    best.shell = std::min(best.shell, shell.cpuSeconds * 1000);
    best.parse = std::min(best.parse, parse.cpuSeconds * 1000);
  }
  VmUnloadDoc(doc);
  VmUnlockHandle(doc);
  bench::StopEngine();

  const double peer = std::max(best.shell - best.parse, 0.0);
  std::printf("document %s, %lld bytes, %zu elements; %zu places, %zu ranges; CPU time, best of %d\n",
              path.c_str(), bench::FileSize(path), all.size(), places.size(), ranges.size(),
              kRounds);
  std::printf("Links.LadderRoundTrip  %9.1f ms  %7.2f us a place  (%zu of %zu land back)\n",
              best.ladder, best.ladder * 1000 / places.size(), best.landed, places.size());
  std::printf("Links.DescribeResolve  %9.1f ms  %7.2f us a range  (%zu resolve, %zu exactly)\n",
              best.describe, best.describe * 1000 / ranges.size(), best.resolved, best.exact);
  std::printf("xmllint --shell        %9.1f ms, less its parse %.1f ms: %.1f ms  %7.2f us a place\n",
              best.shell, best.parse, peer, peer * 1000 / places.size());
  const double ratio = best.ladder > 0 ? peer / best.ladder : 0;
  std::printf("goal: a ladder round trip at least %.0f times faster than xmllint's XPath: %.2f times: %s\n",
              kGoalRatio, ratio, Verdict(ratio >= kGoalRatio));
  std::printf("DescribeResolve beside it: %.2f times xmllint's time a place\n",
              best.describe > 0 ? peer / best.describe : 0);
  return 0;
}
