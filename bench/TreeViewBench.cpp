// tree_view_bench: reading a large document's structure through HTAGs and showing it in a tree
// view, against onsgmls writing the same file's ESIS.
//
// Set-up (not timed): gen_large_sgml writes the 10 MB document of first_screen_bench to $TMPDIR
// (else /tmp) when it is not there yet; the engine starts in-process as a host starts it (real
// fonts, 96 dpi, off-screen painting); this process and its children are pinned to one
// processor. Timed in CPU time (user and system), best of five:
//   load + walk   VmLoadDoc of the file, then every element visited through VmTagFirstChild,
//                 VmTagNextSibling and VmTagParent with VmGetTagName, then VmUnloadDoc
//   reference     `onsgmls` writing the file's ESIS to /dev/null, a child started with
//                 posix_spawn, its CPU time from wait4
//   first paint   VmOpenTreeView on a headless 800 x 600 window with every branch open, and the
//                 window painted
//   show last     ShowElement of the document's last element on that view, and the paint
// Goals (first estimates) printed beside the figures: load plus walk at least 3 times faster than
// onsgmls; the first paint and ShowElement each under a quarter of the load time (printed too). The exit status
// is 0 either way.
//
// usage: tree_view_bench [FILE]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "ChildProcess.h"
#include "StartedEngine.h"
#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "view/TreeView.h"
#include "view/ViewFactory.h"
#include "wnd/Window.h"

namespace {

using bench::ChildResult;
using bench::SelfCpuSeconds;
using bench::Spawn;

constexpr int kRounds = 5;
constexpr double kWalkGoalRatio = 3;
constexpr double kViewGoalShare = 0.25;

std::string DefaultPath() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/vm-first-screen-10mb.sgm";
}

// Loads the document (its CPU time in `loadMs`) and visits every element through one cursor;
// answers the count, 0 when the document did not load.
long LoadAndWalk(const std::string& path, double* loadMs) {
  const double start = SelfCpuSeconds();
  VmWord doc = VmLoadDoc(path.c_str(), nullptr, 0, nullptr, 0);
  *loadMs = (SelfCpuSeconds() - start) * 1000;
  if (!doc) return 0;
  long count = 0;
  size_t nameBytes = 0;
  VmWord tag = VmGetRootTag(doc);
  while (tag) {
    ++count;
    if (const char* name = VmGetTagName(tag)) nameBytes += name[0] != 0;
    if (VmTagFirstChild(tag)) continue;
    bool moved = false;
    while (!(moved = VmTagNextSibling(tag) != 0))
      if (!VmTagParent(tag)) break;
    if (!moved) break;
  }
  if (tag) VmUnlockHandle(tag);
  VmUnloadDoc(doc);
  VmUnlockHandle(doc);
  return nameBytes > 0 ? count : 0;
}

void OpenEveryBranch(vm::ElemNode* root) {
  for (vm::ElemNode* node = root; node;) {
    node->SetFlags(node->Flags() & ~vm::kNodeCollapsed);
    if (node->FirstChild()) {
      node = node->FirstChild();
      continue;
    }
    while (node && !node->NextSibling()) node = node->Parent();
    if (node) node = node->NextSibling();
  }
}

vm::ElemNode* LastElement(vm::ElemNode* node) {
  while (node && node->FirstChild()) {
    node = node->FirstChild();
    while (node->NextSibling()) node = node->NextSibling();
  }
  return node;
}

struct Figures {
  double load = std::numeric_limits<double>::infinity();
  double walk = std::numeric_limits<double>::infinity();
  double reference = std::numeric_limits<double>::infinity();
  double firstPaint = std::numeric_limits<double>::infinity();
  double showLast = std::numeric_limits<double>::infinity();
  long elements = 0;
};

bool MeasureViews(const std::string& path, Figures& best) {
  VmWord doc = VmLoadDoc(path.c_str(), nullptr, 0, nullptr, 0);
  vm::SgmlDoc* document = doc ? vm::GetCurrentHost()->Handles().LookupDocHandle(vm::HandleFromWord(doc)) : nullptr;
  if (!document || !document->Root()) return false;
  vm::ElemNode* last = LastElement(document->Root());
  for (int round = 0; round < kRounds; ++round) {
    OpenEveryBranch(document->Root());
    vm::wnd::WindowHandle window = bench::NewViewWindow(800, 600);
    double start = SelfCpuSeconds();
    if (!VmOpenTreeView(window, doc, 0, 0, 0)) return false;
    bench::Paint(window);
    best.firstPaint = std::min(best.firstPaint, (SelfCpuSeconds() - start) * 1000);
    vm::TreeView* tree = vm::GetCurrentHost()->Views().FindTreeView(window);
    if (!tree) return false;
    start = SelfCpuSeconds();
    tree->ShowElement(last);
    bench::Paint(window);
    best.showLast = std::min(best.showLast, (SelfCpuSeconds() - start) * 1000);
    if (tree->Selected() != last) return false;
    vm::wnd::DestroyWindow(window);
  }
  VmUnloadDoc(doc);
  VmUnlockHandle(doc);
  return true;
}

const char* Verdict(bool met) { return met ? "met" : "not met"; }

}  // namespace

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : DefaultPath();
  if (bench::FileSize(path) <= 0) {
    std::printf("writing %s with gen_large_sgml\n", path.c_str());
    ChildResult gen = Spawn({bench::BinDir() + "/gen_large_sgml", path, "10"});
    if (!gen.ran || gen.status != 0 || bench::FileSize(path) <= 0) {
      std::fprintf(stderr, "tree_view_bench: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!bench::PinToOneProcessor()) std::printf("note: the processor affinity could not be set\n");
  if (!bench::StartEngine("tree_view_bench")) {
    std::fprintf(stderr, "tree_view_bench: the engine did not start\n");
    return 1;
  }
  Figures best;
  bool ok = true;
  for (int round = 0; round < kRounds && ok; ++round) {
    double start = SelfCpuSeconds();
    double load = 0;
    best.elements = LoadAndWalk(path, &load);
    best.load = std::min(best.load, load);
    best.walk = std::min(best.walk, (SelfCpuSeconds() - start) * 1000);
    ok = best.elements > 0;
    ChildResult child = Spawn({"onsgmls", path});
    if (!child.ran || child.status != 0) {
      std::fprintf(stderr, "tree_view_bench: %s\n",
                   child.ran ? "onsgmls reported errors" : "onsgmls did not start (package opensp)");
      ok = false;
    }
    best.reference = std::min(best.reference, child.cpuSeconds * 1000);
  }
  ok = ok && MeasureViews(path, best);
  bench::StopEngine();
  if (!ok) {
    std::fprintf(stderr, "tree_view_bench: a step failed\n");
    return 1;
  }
  std::printf("document %s, %lld bytes, %ld elements; CPU time, best of %d\n", path.c_str(),
              bench::FileSize(path), best.elements, kRounds);
  std::printf("load            %9.1f ms\n", best.load);
  std::printf("load + walk     %9.1f ms\n", best.walk);
  std::printf("onsgmls (ESIS)  %9.1f ms\n", best.reference);
  std::printf("first paint     %9.1f ms (every branch open)\n", best.firstPaint);
  std::printf("show last       %9.1f ms\n", best.showLast);
  const double ratio = best.reference / best.walk;
  std::printf("goal: load + walk at least %.0f times faster than onsgmls: %.2f times: %s\n", kWalkGoalRatio, ratio,
              Verdict(ratio >= kWalkGoalRatio));
  std::printf("goal: first paint under %.0f %% of the load: %.1f %%: %s\n", kViewGoalShare * 100,
              best.firstPaint / best.load * 100, Verdict(best.firstPaint < best.load * kViewGoalShare));
  std::printf("goal: ShowElement under %.0f %% of the load: %.1f %%: %s\n", kViewGoalShare * 100,
              best.showLast / best.load * 100, Verdict(best.showLast < best.load * kViewGoalShare));
  return 0;
}
