// The paged text store against plain alternatives on the same bytes.
//
// "PagedText.Write": 96 KB written byte by byte and read back in 1000-byte runs; the text fits
// the 32 frames, so this is the cost of PutChar and CopyText against a std::string.
// "PagedText.Spill": 4 MiB written and read back, so most pages go through a page file; the
// reference writes the same bytes to a temporary file with stdio and reads them back.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchContext.h"
#include "core/BlockCache.h"
#include "core/CoreContext.h"
#include "core/TempPagedText.h"

namespace {

using bench::BenchContext;

std::string Text(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
  return text;
}

void RoundTripOurs(benchmark::State& state) {
  BenchContext context;
  const std::string text = Text(static_cast<size_t>(state.range(0)));
  std::vector<char> buffer(1001);
  for (auto _ : state) {
    vm::TempPagedText store;
    store.BeginWrite();
    for (char c : text) store.PutChar(static_cast<uint8_t>(c));
    store.EndWrite();
    int32_t size = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < size; at += 1000) {
      store.CopyText(buffer.data(), at, std::min(size, at + 1000), false);
      benchmark::DoNotOptimize(buffer[0]);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void WriteReference(benchmark::State& state) {
  const std::string text = Text(static_cast<size_t>(state.range(0)));
  std::vector<char> buffer(1001);
  for (auto _ : state) {
    std::string store;
    for (char c : text) store.push_back(c);
    for (size_t at = 0; at < store.size(); at += 1000) {
      size_t run = std::min<size_t>(1000, store.size() - at);
      store.copy(buffer.data(), run, at);
      benchmark::DoNotOptimize(buffer[0]);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void SpillReference(benchmark::State& state) {
  const std::string text = Text(static_cast<size_t>(state.range(0)));
  std::vector<char> buffer(1001);
  for (auto _ : state) {
    std::FILE* file = std::tmpfile();
    for (char c : text) std::putc(c, file);
    std::fflush(file);
    for (size_t at = 0; at < text.size(); at += 1000) {
      std::fseek(file, static_cast<long>(at), SEEK_SET);
      size_t got = std::fread(buffer.data(), 1, std::min<size_t>(1000, text.size() - at), file);
      benchmark::DoNotOptimize(got);
    }
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(RoundTripOurs)->Name("PagedText.Write/ours")->Arg(96 * 1024);
BENCHMARK(WriteReference)->Name("PagedText.Write/reference")->Arg(96 * 1024);
BENCHMARK(RoundTripOurs)->Name("PagedText.Spill/ours")->Arg(4 << 20);
BENCHMARK(SpillReference)->Name("PagedText.Spill/reference")->Arg(4 << 20);
