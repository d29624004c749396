// parse_bench --j: the double-byte engine's parse of a generated Shift-JIS document, against
// `onsgmls -s` reading the same file as Shift-JIS and against the single-byte engine's parse of
// the same bytes, in one run with every side on one processor.
//
// Rounds, each side once per round in turn, medians in CPU time: the double-byte engine loads the
// file into the full model in this process (parse, one walk, release), `onsgmls -s` runs with
// SP_CHARSET_FIXED=YES and SP_ENCODING=SJIS, and `vmtool parse` against `vmtool-j parse` (both as
// children, so each runs its own engine) on the same file and on parse_bench's large single-byte
// document. The summary prints the rates, the ratios and the goals; the exit status is 0 either
// way.
//
// usage: parse_bench --j [ROUNDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchContext.h"
#include "ChildProcess.h"
#include "CountingWalker.h"
#include "DoubleByteDocument.h"
#include "LargeDocument.h"
#include "context/LibraryGlobals.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtId.h"

namespace {

using bench::ChildResult;
using bench::SelfCpuSeconds;

constexpr double kThroughputGoal = 3.0;  // times onsgmls's rate, as for the single-byte parse
constexpr double kSameBytesGoal = 1.1;   // the double-byte parse's time over the single-byte's

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// CPU seconds of one in-process load, negative when the parse stopped.
double ParseHere(const std::string& path) {
  bench::BenchContext context;
  vm::EntityResolver resolver;
  const double cpu = SelfCpuSeconds();
  vm::ExtId* id = new vm::ExtId(&resolver, nullptr, nullptr, path.c_str(), nullptr, 0);
  bool stopped;
  {
    vm::SgmlParser parser(&resolver, nullptr, nullptr, nullptr);
    parser.ParseDoc(id, false);
    stopped = parser.StopFlag() || !parser.Document() || !parser.Document()->Root();
    if (!stopped) {
      bench::CountingWalker walker;
      walker.Run(parser.Document()->Root());
    }
  }
  id->Release();
  return stopped ? -1 : SelfCpuSeconds() - cpu;
}

// CPU seconds of a child, negative when it failed.
double Child(const std::vector<std::string>& args) {
  ChildResult child = bench::Spawn(args);
  return child.ran && child.status == 0 ? child.cpuSeconds : -1;
}

struct Side {
  explicit Side(const char* name) : name(name) {}
  const char* name;
  std::vector<double> seconds;
  bool failed = false;
  void Take(double s) {
    if (s < 0) failed = true; else seconds.push_back(s);
  }
  double Rate(long long bytes) const {
    const double m = Median(seconds);
    return !failed && m > 0 ? static_cast<double>(bytes) / m / 1e6 : 0;
  }
};

const char* Mark(bool met) { return met ? "met" : "NOT met"; }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const bool pinned = bench::PinToOneProcessor();
  const std::string sjis = bench::EnsureDoubleByteDocument();
  const std::string large = bench::EnsureLargeDocument();
  const long long sjisBytes = sjis.empty() ? -1 : bench::FileSize(sjis);
  const long long largeBytes = large.empty() ? -1 : bench::FileSize(large);
  if (sjisBytes <= 0 || largeBytes <= 0) {
    std::fprintf(stderr, "parse_bench --j: no input document\n");
    return 1;
  }
  // For onsgmls only: the file's bytes are Shift-JIS.
  setenv("SP_CHARSET_FIXED", "YES", 1);
  setenv("SP_ENCODING", "SJIS", 1);
  const std::string w = bench::BinDir() + "/vmtool";
  const std::string j = bench::BinDir() + "/vmtool-j";
  vm::LibraryInit();
  Side ours("ours, double-byte (load, walk, release)");
  Side onsgmls("onsgmls -s (SP_ENCODING=SJIS)");
  Side toolW("vmtool parse (single-byte engine)");
  Side toolJ("vmtool-j parse (double-byte engine)");
  Side largeW("vmtool parse, large single-byte document");
  Side largeJ("vmtool-j parse, large single-byte document");
  for (int round = 0; round < rounds; ++round) {
    ours.Take(ParseHere(sjis));
    onsgmls.Take(Child({"onsgmls", "-s", sjis}));
    toolW.Take(Child({w, "parse", sjis}));
    toolJ.Take(Child({j, "parse", sjis}));
    largeW.Take(Child({w, "parse", large}));
    largeJ.Take(Child({j, "parse", large}));
  }
  vm::LibraryFini();

  std::printf("\nShift-JIS input: %lld bytes; large single-byte input: %lld bytes (MB = 10^6 bytes)\n",
              sjisBytes, largeBytes);
  std::printf("medians of %d rounds, CPU time, %s\n", rounds,
              pinned ? "on one processor" : "NOT pinned (the affinity could not be set)");
  for (const Side* side : {&ours, &onsgmls, &toolW, &toolJ})
    std::printf("  %-46s %8.1f MB/s%s\n", side->name, side->Rate(sjisBytes),
                side->failed ? "  (failed)" : "");
  for (const Side* side : {&largeW, &largeJ})
    std::printf("  %-46s %8.1f MB/s%s\n", side->name, side->Rate(largeBytes),
                side->failed ? "  (failed)" : "");
  const double vsOnsgmls =
      onsgmls.Rate(sjisBytes) > 0 ? ours.Rate(sjisBytes) / onsgmls.Rate(sjisBytes) : 0;
  const double sameBytes = Median(toolW.seconds) > 0 ? Median(toolJ.seconds) / Median(toolW.seconds) : 0;
  const double largeRatio =
      Median(largeW.seconds) > 0 ? Median(largeJ.seconds) / Median(largeW.seconds) : 0;
  std::printf("goal: the double-byte parse at least %.0fx onsgmls's throughput: %.2fx, %s\n",
              kThroughputGoal, vsOnsgmls, Mark(vsOnsgmls >= kThroughputGoal));
  std::printf("goal: on the same bytes, at most %.1fx the single-byte parse's time: %.2fx, %s\n",
              kSameBytesGoal, sameBytes, Mark(sameBytes > 0 && sameBytes <= kSameBytesGoal));
  std::printf("the large single-byte document: double-byte / single-byte time %.2fx (no goal; the "
              "single-byte rate above is parse_bench's own figure in this run)\n",
              largeRatio);
  return 0;
}
