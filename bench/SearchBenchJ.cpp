// search_bench --j: the double-byte search over the generated Shift-JIS document's text, beside
// the single-byte search on the same bytes and `grep -o -F` of the same pattern, in one run with
// every side on one processor.
//
// Set-up (not timed): the double-byte engine parses the document of parse_bench --j; the text of
// its root is copied byte for byte into a plain file, copies separated by a line feed, until the
// file holds at least 100 MB. Timed, best of three, in CPU time: SearchDoc (which hands a plain
// pattern to the double-byte search) and SearchText (the single-byte search) over the document
// once per copy, and `grep -o -F WORD FILE` with LC_ALL=C as a child. The counts are printed and
// may differ by design: the single-byte search and grep also count the word's bytes where they
// straddle two characters. The exit status is 0 either way.
//
// usage: search_bench --j
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchContext.h"
#include "ChildProcess.h"
#include "DoubleByteDocument.h"
#include "context/LibraryGlobals.h"
#include "core/PagedText.h"
#include "search/RangeList.h"
#include "search/SearchDoc.h"
#include "search/TextSearch.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtId.h"

namespace {

using bench::SelfCpuSeconds;

constexpr double kGrepGoal = 0.5;        // the double-byte rate over grep's
constexpr double kSingleByteGoal = 1.5;  // the double-byte time over SearchText's
constexpr long long kFileBytes = 100'000'000;

long long CountLines(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return -1;
  long long lines = 0;
  for (int c; (c = std::fgetc(file)) != EOF;)
    if (c == '\n') ++lines;
  std::fclose(file);
  return lines;
}

struct Timed {
  double best = 0;
  long long hits = 0;
  void Take(double seconds, long long count) {
    if (best == 0 || seconds < best) best = seconds;
    hits = count;
  }
};

}  // namespace

int main() {
  const bool pinned = bench::PinToOneProcessor();
  const std::string path = bench::EnsureDoubleByteDocument();
  if (path.empty()) {
    std::fprintf(stderr, "search_bench --j: no input document\n");
    return 1;
  }
  vm::LibraryInit();
  int status = 0;
  {
    bench::BenchContext context;
    const std::string& folder = context.Home();
    vm::EntityResolver resolver;
    vm::ExtId* id = new vm::ExtId(&resolver, nullptr, nullptr, path.c_str(), nullptr, 0);
    vm::SgmlDoc* doc = nullptr;
    {
      vm::SgmlParser parser(&resolver, nullptr, nullptr, nullptr);
      parser.ParseDoc(id, false);
      doc = parser.Document();
      if (doc && doc->Root()) doc->AddRef(); else doc = nullptr;
    }
    id->Release();
    if (!doc) {
      std::fprintf(stderr, "search_bench --j: the document did not parse\n");
      status = 1;
    } else {
      const vm::ElemNode* root = doc->Root();
      const int32_t start = root->Start();
      const int32_t end = root->End();
      const long long docBytes = end - start;
      std::string text(static_cast<size_t>(docBytes) + 1, '\0');
      doc->Text()->CopyText(text.data(), start, end, false);
      text.resize(static_cast<size_t>(docBytes));
      const std::string textFile = folder + "/text.txt";
      FILE* file = std::fopen(textFile.c_str(), "wb");
      long long written = 0;
      int copies = 0;
      while (file && written < kFileBytes) {
        if (copies > 0) written += static_cast<long long>(std::fwrite("\n", 1, 1, file));
        written += static_cast<long long>(std::fwrite(text.data(), 1, text.size(), file));
        ++copies;
      }
      if (file) std::fclose(file);

      Timed dbcs, single, grep;
      const std::string out = folder + "/grep.out";
      for (int round = 0; round < 3; ++round) {
        double cpu = SelfCpuSeconds();
        long long hits = 0;
        for (int i = 0; i < copies; ++i) {
          vm::RangeList result;
          hits += vm::SearchDoc(bench::kDoubleByteRareWord, *doc, nullptr, result, 1);
        }
        dbcs.Take(SelfCpuSeconds() - cpu, hits);
        cpu = SelfCpuSeconds();
        hits = 0;
        for (int i = 0; i < copies; ++i) {
          vm::RangeList result;
          char pattern[sizeof bench::kDoubleByteRareWord];
          std::memcpy(pattern, bench::kDoubleByteRareWord, sizeof pattern);
          hits += vm::SearchText(pattern, *doc->Text(), result, start, end, false);
        }
        single.Take(SelfCpuSeconds() - cpu, hits);
        bench::ChildResult child =
            bench::Spawn({"grep", "-o", "-F", bench::kDoubleByteRareWord, textFile}, out, true);
        grep.Take(child.ran ? child.cpuSeconds : 0, CountLines(out));
      }
      std::remove(out.c_str());
      doc->Release();

      const double mb = 1e6;
      const double bytes = static_cast<double>(docBytes) * copies;
      auto rate = [&](const Timed& t) { return t.best > 0 ? bytes / t.best / mb : 0; };
      std::printf("\ntext: %d copies of %lld bytes (%.1f MB; MB = 10^6 bytes); best of three, CPU "
                  "time, %s\n",
                  copies, docBytes, bytes / mb,
                  pinned ? "on one processor" : "NOT pinned (the affinity could not be set)");
      std::printf("  %-38s %8.1f MB/s  %lld hits\n", "double-byte search (SearchDoc)", rate(dbcs),
                  dbcs.hits);
      std::printf("  %-38s %8.1f MB/s  %lld hits\n", "single-byte search (SearchText)", rate(single),
                  single.hits);
      std::printf("  %-38s %8.1f MB/s  %lld matches\n", "LC_ALL=C grep -o -F", rate(grep), grep.hits);
      const double vsGrep = rate(grep) > 0 ? rate(dbcs) / rate(grep) : 0;
      const double vsSingle = single.best > 0 ? dbcs.best / single.best : 0;
      std::printf("goal: at least %.1fx grep's rate: %.2fx, %s\n", kGrepGoal, vsGrep,
                  vsGrep >= kGrepGoal ? "met" : "NOT met");
      std::printf("goal: at most %.1fx SearchText's time: %.2fx, %s\n", kSingleByteGoal, vsSingle,
                  vsSingle > 0 && vsSingle <= kSingleByteGoal ? "met" : "NOT met");
    }
  }
  vm::LibraryFini();
  return status;
}
