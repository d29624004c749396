// graphic_view_bench: a large one-bit fax page shown through VmShowGraphic in a headless window,
// against PIL (python3-pil) opening the same file and resizing it to the window in the same run.
//
// Set-up (not timed): a 10000 x 14000 page in CCITT group 4 written to $TMPDIR (else /tmp) by the
// sample writer; the engine starts in-process as a host starts it; this process and its children
// are pinned to one processor. Timed in CPU time, five rounds, medians compared:
//   first paint   VmShowGraphic into a new 1000 x 800 window at the zoom that fits the page into
//                 the window, and the window painted (the picture read and decoded, the view
//                 made and drawn); the window is destroyed after each round. The first round
//                 reads and decodes the file; later rounds find the picture in the engine's
//                 graphics cache, so the cold first round is the figure set against PIL
//   zoom step     VmZoomGraphicSteps one step in, and the paint
//   page scroll   a page down of the vertical bar, and the paint
//   PIL           Image.open(f).resize((1000, 800), Image.NEAREST), timed inside Python
// Goals (first estimates) printed beside the ratios: the first paint at least 1.5 times faster
// than PIL, a zoom step or page scroll at least 20 times. The exit status is 0 either way.
//
// usage: graphic_view_bench
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "RasterFixtures.h"
#include "StartedEngine.h"
#include "api/Vellumat.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace {

constexpr int kRounds = 5;
constexpr int kPageWidth = 10000;
constexpr int kPageHeight = 14000;
constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 800;
constexpr double kFirstPaintGoal = 1.5;
constexpr double kRepaintGoal = 20;

std::string TmpPath(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// PIL's CPU seconds to open the file and resize it to the window, or a negative value when
// Python or PIL could not run.
double PilSeconds(const std::string& path) {
  static const char kScript[] =
      "import sys, time\n"
      "from PIL import Image\n"
      "start = time.process_time()\n"
      "Image.open(sys.argv[1]).resize((1000, 800), Image.NEAREST)\n"
      "print(time.process_time() - start)\n";
  // Debian's python3-pil belongs to the system's Python, which another python3 on PATH may hide.
  static const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  const std::string out = TmpPath("vm-graphic-bench-pil.txt");
  const bench::ChildResult result = bench::Spawn({python, "-c", kScript, path}, out);
  if (!result.ran || result.status != 0) return -1;
  std::ifstream in(out);
  double seconds = -1;
  in >> seconds;
  return in ? seconds : -1;
}

// The page as the entity PICTURE of a small document.
VmWord DeclarePage(const std::string& path, VmWord* doc) {
  const std::string text = "<!DOCTYPE G [<!NOTATION TIFF SYSTEM><!ENTITY PICTURE SYSTEM \"" + path +
                           "\" NDATA TIFF><!ELEMENT G - O EMPTY>]><G>";
  *doc = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
  return *doc ? VmFindDocEnt(*doc, "PICTURE") : 0;
}

const char* Verdict(bool met) { return met ? "met" : "not met"; }

}  // namespace

int main() {
  const std::string page = TmpPath("vm-graphic-bench-page.tif");
  if (!vm::fixtures::WriteFaxTiff(page, kPageWidth, kPageHeight, 1)) {
    std::fprintf(stderr, "graphic_view_bench: cannot write %s\n", page.c_str());
    return 1;
  }
  if (!bench::PinToOneProcessor()) std::printf("note: the processor affinity could not be set\n");
  if (!bench::StartEngine("graphic_view_bench")) {
    std::fprintf(stderr, "graphic_view_bench: the engine did not start\n");
    return 1;
  }
  VmWord doc = 0;
  const VmWord hent = DeclarePage(page, &doc);
  // The zoom that fits the whole page into the window.
  const int zoom = std::min(kWindowWidth * 256 / kPageWidth, kWindowHeight * 256 / kPageHeight);
  std::vector<double> first, step, scroll, pil;
  bool ok = hent != 0;
  for (int round = 0; round < kRounds && ok; ++round) {
    vm::wnd::WindowHandle window = bench::NewViewWindow(kWindowWidth, kWindowHeight);
    double start = bench::SelfCpuSeconds();
    ok = VmShowGraphic(window, hent, zoom, 0, 0, 0) != 0;
    bench::Paint(window);
    first.push_back(bench::SelfCpuSeconds() - start);
    start = bench::SelfCpuSeconds();
    ok = ok && VmZoomGraphicSteps(window, 0, 0, 1) != 0;
    bench::Paint(window);
    step.push_back(bench::SelfCpuSeconds() - start);
    const VmWord before = VmGetGraphicScrollY(window);
    start = bench::SelfCpuSeconds();
    vm::wnd::SendMessage(window, vm::wnd::kWmVScroll, 3, 0);
    bench::Paint(window);
    scroll.push_back(bench::SelfCpuSeconds() - start);
    ok = ok && VmGetGraphicScrollY(window) != before;
    vm::wnd::DestroyWindow(window);
    const double theirs = PilSeconds(page);
    if (theirs >= 0) pil.push_back(theirs);
  }
  if (doc) VmUnloadDoc(doc);
  bench::StopEngine();
  if (!ok) {
    std::fprintf(stderr, "graphic_view_bench: a step failed\n");
    return 1;
  }
  const double coldMs = first.front() * 1000;
  const double firstMs = Median(first) * 1000, stepMs = Median(step) * 1000, scrollMs = Median(scroll) * 1000;
  std::printf("G4 page %d x %d in a %d x %d window at zoom %d; median CPU ms of %d rounds\n", kPageWidth, kPageHeight,
              kWindowWidth, kWindowHeight, zoom, kRounds);
  std::printf("first paint, cold  %9.1f ms (file read and decoded)\n", coldMs);
  std::printf("first paint        %9.1f ms (median; the picture cached)\n", firstMs);
  std::printf("zoom step          %9.2f ms\n", stepMs);
  std::printf("page scroll        %9.2f ms\n", scrollMs);
  if (pil.empty()) {
    std::printf("PIL open + resize          -    no PIL (python3-pil)\n");
    return 0;
  }
  const double pilMs = Median(pil) * 1000;
  std::printf("PIL open + resize  %9.1f ms\n", pilMs);
  std::printf("goal: the cold first paint at least %.1f times faster than PIL: %.2f times: %s\n",
              kFirstPaintGoal, pilMs / coldMs, Verdict(pilMs / coldMs >= kFirstPaintGoal));
  std::printf("goal: a zoom step at least %.0f times faster than PIL: %.1f times: %s\n", kRepaintGoal,
              pilMs / stepMs, Verdict(pilMs / stepMs >= kRepaintGoal));
  std::printf("goal: a page scroll at least %.0f times faster than PIL: %.1f times: %s\n", kRepaintGoal,
              pilMs / scrollMs, Verdict(pilMs / scrollMs >= kRepaintGoal));
  return 0;
}
