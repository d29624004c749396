// Runs a fuzz target over every file of a corpus folder, without a fuzzing engine: the test
// command's replay of the seeds and of every input that once crashed. With a number of rounds
// it replays the corpus that many times and prints the executions per second of CPU time, the
// figure that tells whether a target's per-input cost lets a fuzzer search well.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s <target> <corpus folder> [rounds]\n", argv[0]);
    return 2;
  }
  const int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : 1;
  const vm::fuzz::FuzzTarget* target = vm::fuzz::FindFuzzTarget(argv[1]);
  if (!target) {
    std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
    return 2;
  }
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(argv[2])) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "empty corpus %s\n", argv[2]);
    return 1;
  }
  std::vector<std::vector<uint8_t>> contents;
  for (const std::filesystem::path& input : inputs) {
    std::ifstream file(input, std::ios::binary);
    contents.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  auto cpuSeconds = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  };
  // The first round (and the process's own start) is set-up, not counted.
  for (const std::vector<uint8_t>& bytes : contents) target->entry(bytes.data(), bytes.size());
  const double start = cpuSeconds();
  for (int round = 1; round < rounds; ++round) {
    for (const std::vector<uint8_t>& bytes : contents) target->entry(bytes.data(), bytes.size());
  }
  std::printf("%s: %zu inputs replayed\n", target->name, inputs.size());
  if (rounds > 1) {
    const double spent = cpuSeconds() - start;
    const double runs = static_cast<double>(rounds - 1) * static_cast<double>(contents.size());
    std::printf("%s: %.0f executions in %.2f s of CPU time: %.0f a second\n", target->name, runs,
                spent, spent > 0 ? runs / spent : 0.0);
  }
  return 0;
}
