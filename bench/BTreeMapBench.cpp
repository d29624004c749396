// BTreeMap lookups and inserts against std::map on the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "core/BTreeMap.h"

namespace {

// The base map leaves the order of keys to its subclass. Comparing by value matches the default
// order of std::map, so both sides sort alike.
class IntMap : public vm::BTreeMap {
 public:
  // Gives 1, 0 or -1 without subtracting the keys, which could overflow or lose bits when narrowed
  // to int. For 5 and 9 it is 0 - 1 = -1.
  int Compare(Key a, Key b) const override { return (a > b) - (a < b); }
};

// `count` distinct keys in random order, the same for both sides.
std::vector<intptr_t> Keys(int64_t count) {
  std::vector<intptr_t> keys(static_cast<size_t>(count));
  // Rising values 13, 7932, 15851 and so on are distinct before the shuffle, and the fixed seed
  // repeats the same order in every run.
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<intptr_t>(i) * 7919 + 13;
  std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
  return keys;
}

// Lookups in another random order, so neither side profits from the insertion order.
std::vector<intptr_t> Probes(const std::vector<intptr_t>& keys) {
  std::vector<intptr_t> probes = keys;
  std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
  return probes;
}

void FindOurs(benchmark::State& state) {
  std::vector<intptr_t> keys = Keys(state.range(0));
  IntMap map;
  // Filled outside the timed loop, so only lookups are measured.
  for (intptr_t key : keys) map.Insert(key, static_cast<uintptr_t>(key) + 1);
  std::vector<intptr_t> probes = Probes(keys);
  for (auto _ : state) {
    for (intptr_t key : probes) benchmark::DoNotOptimize(map.Find(key));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FindReference(benchmark::State& state) {
  std::vector<intptr_t> keys = Keys(state.range(0));
  std::map<intptr_t, uintptr_t> map;
  for (intptr_t key : keys) map.emplace(key, static_cast<uintptr_t>(key) + 1);
  std::vector<intptr_t> probes = Probes(keys);
  for (auto _ : state) {
    // Needs no test for end(), because the probes are the very keys inserted above.
    for (intptr_t key : probes) benchmark::DoNotOptimize(map.find(key)->second);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void InsertOurs(benchmark::State& state) {
  std::vector<intptr_t> keys = Keys(state.range(0));
  for (auto _ : state) {
    // Made and destroyed inside the timed loop, so freeing the nodes counts too, as it does for
    // std::map below.
    IntMap map;
    for (intptr_t key : keys) map.Insert(key, static_cast<uintptr_t>(key) + 1);
    benchmark::DoNotOptimize(map.Root());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void InsertReference(benchmark::State& state) {
  std::vector<intptr_t> keys = Keys(state.range(0));
  for (auto _ : state) {
    std::map<intptr_t, uintptr_t> map;
    for (intptr_t key : keys) map.emplace(key, static_cast<uintptr_t>(key) + 1);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Both sides run with the same key counts, so their results can be compared pair by pair.
BENCHMARK(FindOurs)->Name("BTreeMap.Find/ours")->Arg(1000)->Arg(100000);
BENCHMARK(FindReference)->Name("BTreeMap.Find/reference")->Arg(1000)->Arg(100000);
BENCHMARK(InsertOurs)->Name("BTreeMap.Insert/ours")->Arg(1000)->Arg(100000);
BENCHMARK(InsertReference)->Name("BTreeMap.Insert/reference")->Arg(1000)->Arg(100000);

}  // namespace
