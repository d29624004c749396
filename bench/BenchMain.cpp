// Main of vm_bench: runs every benchmark, then prints each of our figures beside the reference
// figure measured in the same run, with their ratio. A benchmark run in repetitions gives the
// median of its repetitions.
//
// A pair is two benchmarks named "<pair>/ours" and "<pair>/reference" (for example
// "BTreeMap.Find/ours" and "BTreeMap.Find/reference"); arguments after the side are kept. A run
// whose work is in child processes carries their CPU seconds as the counter "child_cpu", which
// then stands for its CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class PairReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string name = run.benchmark_name();
      for (const char* side : {"/ours", "/reference"}) {
        auto at = name.find(side);
        if (at == std::string::npos) continue;
        std::string key = name.substr(0, at) + name.substr(at + std::string(side).size());
        auto& pair = pairs_[key];
        auto child = run.counters.find("child_cpu");
        const double time = child != run.counters.end()
                                ? child->second.value * benchmark::GetTimeUnitMultiplier(run.time_unit)
                                : run.GetAdjustedCPUTime();
        (side[1] == 'o' ? pair.first : pair.second).push_back(time);
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-44s %14s %14s %8s\n", "pair (cpu time per iteration)", "ours", "reference", "ratio");
    for (auto& [key, times] : pairs_) {
      const double ours = Median(times.first), reference = Median(times.second);
      if (ours <= 0 || reference <= 0) continue;
      std::printf("%-44s %14.1f %14.1f %8.2f\n", key.c_str(), ours, reference, ours / reference);
    }
    std::printf("ratio = ours / reference; below 1 means ours is faster.\n");
  }

 private:
  // The middle one of a side's repetitions (the mean of the middle two), or 0 for none: one
  // slow repetition on a busy machine does not move it.
  static double Median(std::vector<double>& times) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    const size_t half = times.size() / 2;
    return times.size() % 2 ? times[half] : (times[half - 1] + times[half]) / 2;
  }

  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> pairs_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
