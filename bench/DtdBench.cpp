// Reading the HTML 4.01 Strict DTD: ours runs "vmtool dtd" on it, the reference runs OpenSP's
// onsgmls over a small document that uses it; both as processes, so both pay a process start, and
// the time that counts is real time (the work is in the child).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ChildProcess.h"

namespace {

using bench::BinDir;

const char* const kHtmlStrict =
    "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-html401-19991224/strict.dtd";

void Run(benchmark::State& state, const std::string& command) {
  if (access(kHtmlStrict, R_OK) != 0) {
    state.SkipWithError("package w3c-sgml-lib is not installed");
    return;
  }
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  }
}

void DtdOurs(benchmark::State& state) {
  Run(state, BinDir() + "/vmtool dtd " + kHtmlStrict + " > /dev/null");
}

void DtdReference(benchmark::State& state) {
  std::string doc = "/tmp/vm-bench-dtd-" + std::to_string(getpid()) + ".sgm";
  std::ofstream(doc) << "<!DOCTYPE HTML SYSTEM \"" << kHtmlStrict
                     << "\"><HTML><HEAD><TITLE>t</TITLE></HEAD><BODY></BODY></HTML>\n";
  Run(state, "onsgmls -s " + doc + " > /dev/null 2>&1; true");
  unlink(doc.c_str());
}

}  // namespace

BENCHMARK(DtdOurs)->Name("DtdRead.Html401Strict/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DtdReference)->Name("DtdRead.Html401Strict/reference")->Unit(benchmark::kMillisecond)->UseRealTime();
