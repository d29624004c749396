// print_step_bench: the CPU time a host's paged print job takes to move to each next page
// (VmPrintJobStep with code 4), the way a host drives a preview page by page.
//
// The engine is started in-process as a host starts it; the document, style sheet and navigator
// are loaded through the exports, and the job is begun on a PDF printer DC (A4 at 600 dpi, never
// started: only its measures are used) with the page count asked for, as a preview asks; the
// begin formats the document and counts its pages, each step then breaks off the next page.
// Each step is timed alone in this process's CPU time. Prints one line of figures (read by
// bench/print-compare; N is the pages stepped through, the first included):
//   pages N begin-ms B step-mean-ms M step-median-ms D step-max-ms X
// Exit status 2 for usage, 3 when the files cannot be loaded or the job cannot begin.
//
// usage: print_step_bench [--catalog FILE] DOC SHEET [NAV]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "StartedEngine.h"
#include "api/Vellumat.h"
#include "gdi/Gdi.h"

namespace {

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

std::string TmpPath(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

// The engine takes file names as system identifiers: whole paths.
std::string Absolute(const char* path) {
  char* resolved = realpath(path, nullptr);
  if (!resolved) return path;
  std::string whole = resolved;
  std::free(resolved);
  return whole;
}

int Usage() {
  std::fputs("usage: print_step_bench [--catalog FILE] DOC SHEET [NAV]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string catalog;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--catalog") == 0 && i + 1 < argc) catalog = argv[++i];
    else if (argv[i][0] == '-') return Usage();
    else files.push_back(argv[i]);
  }
  if (files.size() != 2 && files.size() != 3) return Usage();
  if (!bench::StartEngine("print_step_bench")) {
    std::fputs("print_step_bench: the engine did not start\n", stderr);
    return 3;
  }
  int status = 3;
  if (!catalog.empty()) VmPushCatalog(Absolute(catalog.c_str()).c_str(), 0);
  const VmWord doc = VmLoadDoc(Absolute(files[0]).c_str(), nullptr, 0, nullptr, 0);
  const VmWord sheet = VmLoadSsh(Absolute(files[1]).c_str(), nullptr, nullptr, 0);
  const VmWord nav = files.size() == 3 ? VmLoadNav(Absolute(files[2]).c_str(), nullptr, nullptr, 0) : 0;
  const std::string pdf = TmpPath("vm-print-step-bench.pdf");
  vm::gdi::HDC dc = vm::gdi::CreatePdfDC(pdf.c_str(), 595, 842, 600);
  if (doc && sheet && (files.size() == 2 || nav) && dc) {
    const auto width = static_cast<VmWord>(vm::gdi::GetDeviceCaps(dc, vm::gdi::kHorzRes));
    const auto height = static_cast<VmWord>(vm::gdi::GetDeviceCaps(dc, vm::gdi::kVertRes));
    VmWord pageCount = 0;
    const double begun = CpuMs();
    const VmPrintJob job = VmBeginPrintJob(doc, 0, sheet, nav, 0, static_cast<VmHDC>(dc), 600, 600, width, height,
                                           &pageCount);
    const double beginMs = CpuMs() - begun;
    if (job) {
      std::vector<double> steps;
      for (;;) {
        const double start = CpuMs();
        const VmWord moved = VmPrintJobStep(job, static_cast<VmHDC>(dc), 4);
        const double took = CpuMs() - start;
        if (!moved) break;
        steps.push_back(took);
      }
      VmEndPrintJob(job);
      const double mean = steps.empty() ? 0 : std::accumulate(steps.begin(), steps.end(), 0.0) / steps.size();
      const double max = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
      std::sort(steps.begin(), steps.end());
      const double median = steps.empty() ? 0 : steps[steps.size() / 2];
      std::printf("pages %zu begin-ms %.1f step-mean-ms %.3f step-median-ms %.3f step-max-ms %.3f\n",
                  steps.size() + 1, beginMs, mean, median, max);
      status = 0;
    } else {
      std::fputs("print_step_bench: the print job did not begin\n", stderr);
    }
  } else {
    std::fprintf(stderr, "print_step_bench: cannot load the %s\n",
                 !doc ? "document" : !sheet ? "style sheet" : !dc ? "printer DC" : "navigator");
  }
  if (dc) vm::gdi::DeleteDC(dc);
  unlink(pdf.c_str());
  bench::StopEngine();
  return status;
}
