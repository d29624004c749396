// Interning names against a std::unordered_set<std::string> on the same keys.
//
// "Atom.Intern": every key is already held (the names of a loaded DTD); each lookup finds it,
// adds a use and drops it again. "Atom.InternNew": an empty table takes every key, then lets
// them all go, so each record is made and freed.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/Atom.h"

namespace {

// A few thousand names of a large DTD: 2 to 16 upper-case letters, digits and hyphens.
const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::mt19937 random(1906);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
    std::unordered_set<std::string> seen;
    std::vector<std::string> out;
    while (out.size() < 4000) {
      std::string key(2 + random() % 15, ' ');
      for (size_t i = 0; i < key.size(); ++i) key[i] = alphabet[random() % (i ? 37 : 26)];  // a letter first
      if (seen.insert(key).second) out.push_back(key);
    }
    return out;
  }();
  return keys;
}

void InternHeldOurs(benchmark::State& state) {
  const auto& keys = Keys();
  vm::NameTable table;
  std::vector<vm::CountedRef<vm::Atom>> held;
  for (const std::string& k : keys) held.push_back(vm::Atom::Intern(table, k.data(), k.size()));
  for (auto _ : state) {
    for (const std::string& k : keys) {
      vm::CountedRef<vm::Atom> atom = vm::Atom::Intern(table, k.data(), k.size());
      // Values only: the by-reference DoNotOptimize of benchmark 1.7 ("+m,r") is miscompiled by
      // GCC 12 in the sanitized build, which then reloads the pointer from the wrong stack slot.
      benchmark::DoNotOptimize(atom->Text());
    }
  }
  held.clear();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

void InternHeldReference(benchmark::State& state) {
  const auto& keys = Keys();
  std::unordered_set<std::string> set(keys.begin(), keys.end());
  for (auto _ : state) {
    for (const std::string& k : keys) {
      benchmark::DoNotOptimize(set.insert(std::string(k.data(), k.size())).first->data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

void InternNewOurs(benchmark::State& state) {
  const auto& keys = Keys();
  vm::NameTable table;
  std::vector<vm::CountedRef<vm::Atom>> atoms(keys.size());
  for (auto _ : state) {
    for (size_t i = 0; i < keys.size(); ++i) atoms[i] = vm::Atom::Intern(table, keys[i].data(), keys[i].size());
    for (vm::CountedRef<vm::Atom>& a : atoms) a.Reset();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

void InternNewReference(benchmark::State& state) {
  const auto& keys = Keys();
  std::unordered_set<std::string> set;
  for (auto _ : state) {
    for (const std::string& k : keys) {
      benchmark::DoNotOptimize(set.insert(std::string(k.data(), k.size())).first->data());
    }
    set.clear();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

}  // namespace

BENCHMARK(InternHeldOurs)->Name("Atom.Intern/ours");
BENCHMARK(InternHeldReference)->Name("Atom.Intern/reference");
BENCHMARK(InternNewOurs)->Name("Atom.InternNew/ours");
BENCHMARK(InternNewReference)->Name("Atom.InternNew/reference");
