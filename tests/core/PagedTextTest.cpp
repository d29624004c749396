// The block cache and the temporary paged text store: paging, page files, fatal errors.
#include "core/TempPagedText.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/EntryGuard.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

constexpr int32_t kPage = kPageSize;

std::string RandomText(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

void Write(PagedText& store, const std::string& text) {
  store.BeginWrite();
  for (char c : text) store.PutChar(static_cast<uint8_t>(c));
  store.EndWrite();
}

std::string Read(PagedText& store, int32_t from, int32_t to) {
  std::unique_ptr<char[]> text = store.DupText(from, to, false);
  return std::string(text.get(), static_cast<size_t>(to - from));
}

// Open descriptors that point into `folder`.
int OpenFilesIn(const std::string& folder) {
  int count = 0;
  DIR* fds = opendir("/proc/self/fd");
  while (const dirent* entry = readdir(fds)) {
    char target[4096];
    std::string link = std::string("/proc/self/fd/") + entry->d_name;
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    if (std::string(target, static_cast<size_t>(n)).rfind(folder + "/", 0) == 0) ++count;
  }
  closedir(fds);
  return count;
}

class PagedTextTest : public ::testing::Test {
 protected:
  test::ScratchDir temp_;
  test::TestContext context_{temp_.Path()};
  BlockCache& cache_ = context_.GetBlockCache();
  DamageState damage_;

  // Runs body inside the entry guard: 1 when it ran through, -1 when it failed.
  template <typename Body>
  int Guarded(Body body, bool allowed = false) {
    return EntryGuard(damage_, -1, [&] { body(); return 1; }, allowed);
  }
};

TEST_F(PagedTextTest, AllFramesLockedIsFatalFiveAndTheEngineStaysDamaged) {
  std::vector<std::unique_ptr<TempPagedText>> stores;
  for (int i = 0; i < BlockCache::kFrameCount; ++i) {
    stores.push_back(std::make_unique<TempPagedText>(cache_));
    stores.back()->BeginWrite();
    stores.back()->PutChar('a');
  }
  TempPagedText extra(cache_);
  EXPECT_EQ(Guarded([&] { extra.BeginWrite(); }), -1);
  EXPECT_EQ(context_.MessageNumbers(), std::vector<int>{5});
  EXPECT_TRUE(damage_.IsDamaged());
  bool ran = false;
  EXPECT_EQ(Guarded([&] { ran = true; }), -1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(Guarded([&] { ran = true; }, true), 1);
  EXPECT_TRUE(ran);
  // Every store still has its locked page.
  for (auto& store : stores) {
    EXPECT_EQ(store->CurrentPage()->owner, store.get());
    EXPECT_TRUE(store->CurrentPage()->locked);
  }
  stores.clear();
  EXPECT_TRUE(temp_.List().empty());
}

TEST_F(PagedTextTest, FetchWithAllFramesLockedIsFatalFive) {
  TempPagedText reader(cache_);
  Write(reader, RandomText(40 * kPage, 1));  // its first pages are in the page file
  std::vector<std::unique_ptr<TempPagedText>> stores;
  for (int i = 0; i < BlockCache::kFrameCount; ++i) {
    stores.push_back(std::make_unique<TempPagedText>(cache_));
    stores.back()->BeginWrite();
  }
  EXPECT_EQ(Guarded([&] { reader.SeekPage(0); }), -1);
  EXPECT_EQ(context_.MessageNumbers(), std::vector<int>{5});
}

TEST_F(PagedTextTest, PageFileThatCannotBeOpenedIsFatalThreeWithItsName) {
  std::string missing = temp_ / "missing";
  context_.SetTempHome(missing);
  TempPagedText store(cache_);
  EXPECT_EQ(Guarded([&] { Write(store, std::string(40 * kPage, 'x')); }), -1);
  ASSERT_EQ(context_.MessageNumbers(), std::vector<int>{3});
  EXPECT_EQ(context_.Messages()[0].text.rfind(missing + "/", 0), 0u) << context_.Messages()[0].text;
  EXPECT_EQ(context_.Messages()[0].text, store.PageFileName());
}

// The file opened; the write failed: the message's text says so, with the system's reason.
TEST_F(PagedTextTest, PageWriteCutShortIsFatalThreeWithTheReason) {
  TempPagedText store(cache_);
  int result;
  {
    test::FileSizeLimit limit(2 * kPage);  // room for two slots
    result = Guarded([&] { Write(store, std::string(40 * kPage, 'x')); });
  }
  EXPECT_EQ(result, -1);
  ASSERT_EQ(context_.MessageNumbers(), std::vector<int>{3});
  EXPECT_EQ(context_.Messages()[0].text, store.PageFileName() + ": write failed: File too large");
  EXPECT_EQ(store.SlotCount(), 2u);  // the failed page was never mapped
}

// The temporary folder may be writable by others. Whatever stands under the page file's name
// when the cache opens it again (its file was closed among more than eight), if it is not the
// file made for the store, is fatal 3: a link is not followed, a deleted name is not made anew.
TEST_F(PagedTextTest, PageFileSwappedBehindTheCacheIsFatalThree) {
  temp_.WriteFile("victim", "VICTIM");
  struct Swap {
    const char* what;
    std::function<void(const std::string& name)> apply;
  };
  const Swap swaps[] = {
      {"a link to another file",
       [&](const std::string& name) {
         ASSERT_EQ(unlink(name.c_str()), 0);
         ASSERT_EQ(symlink((temp_ / "victim").c_str(), name.c_str()), 0);
       }},
      {"the name deleted", [&](const std::string& name) { ASSERT_EQ(unlink(name.c_str()), 0); }},
      {"another file renamed into place",
       [&](const std::string& name) {
         temp_.WriteFile("other", "");
         ASSERT_EQ(rename((temp_ / "other").c_str(), name.c_str()), 0);
       }},
  };
  for (const Swap& swap : swaps) {
    SCOPED_TRACE(swap.what);
    damage_ = DamageState();
    const size_t before = context_.Messages().size();
    TempPagedText store(cache_);
    Write(store, std::string(40 * kPage, 'x'));  // 8 pages in the file, the rest in frames
    const std::string name = store.PageFileName();
    ASSERT_FALSE(name.empty());
    cache_.CloseFile(name);
    swap.apply(name);
    EXPECT_EQ(Guarded([&] { cache_.Flush(); }), -1);
    ASSERT_EQ(context_.Messages().size(), before + 1);
    EXPECT_EQ(context_.Messages().back().number, 3);
    EXPECT_EQ(context_.Messages().back().text, name);
    EXPECT_EQ(test::ReadWholeFile(temp_ / "victim"), "VICTIM");
    if (std::string(swap.what) == "the name deleted") {
      EXPECT_FALSE(test::PathExists(name));  // not made anew
    }
  }
}

TEST_F(PagedTextTest, SeekBeyondTheWrittenTextIsFatalSix) {
  TempPagedText store(cache_);
  Write(store, "short text");
  EXPECT_EQ(Guarded([&] { store.SeekPage(5 * kPage); }), -1);
  EXPECT_EQ(context_.MessageNumbers(), std::vector<int>{6});
}

TEST_F(PagedTextTest, ShortPageReadIsFatalSixAndShowsNoStaleBytes) {
  TempPagedText store(cache_);
  Write(store, RandomText(40 * kPage, 2));
  // Every page goes to the file and every frame becomes free, so the read below writes nothing
  // that would extend the file again.
  cache_.Flush();
  ASSERT_EQ(store.SlotCount(), 40u);
  ASSERT_EQ(truncate(store.PageFileName().c_str(), kPage / 2), 0);  // behind the cache's back
  EXPECT_EQ(Guarded([&] { store.SeekPage(0); }), -1);
  EXPECT_EQ(context_.MessageNumbers(), std::vector<int>{6});
  for (int i = 0; i < BlockCache::kFrameCount; ++i) {
    EXPECT_FALSE(cache_.Frame(i)->Holds(&store, 0)) << i;
  }
}

// An in-order walk reads the page file a window at a time. Pages 0 to 27 of a 60-page text went
// out in order while it was written; the file is then cut behind the cache's back. What came
// whole is read exactly, and the first page the file no longer holds is fatal 6: never the
// bytes a short window read left over.
TEST_F(PagedTextTest, InOrderWalkReadsWholePagesAheadAndNothingPastAShortFile) {
  struct Case {
    int32_t cutTo;      // the page file's length in bytes, or -1 for uncut
    int32_t pagesRead;  // pages the walk gets before its fatal error, or all 28
  };
  const std::vector<Case> cases = {
      {-1, 28},
      {10 * kPage, 10},             // the second window read comes back short
      {10 * kPage + kPage / 2, 10}, // a page half there is not there
      {kPage, 1},                   // the first window read gets nothing
      {20 * kPage, 20},             // cut inside the second window
  };
  for (const Case& c : cases) {
    test::TestContext context(temp_.Path());
    BlockCache& cache = context.GetBlockCache();
    DamageState damage;
    TempPagedText store(cache);
    const std::string text = RandomText(60 * kPage, 11);
    Write(store, text);
    ASSERT_EQ(store.SlotCount(), 28u);
    if (c.cutTo >= 0) {
      ASSERT_EQ(truncate(store.PageFileName().c_str(), c.cutTo), 0);
    }
    std::string got;
    int answer = EntryGuard(damage, -1, [&] {
      for (int32_t at = 0; at < 28 * kPage;) {
        const uint8_t* end;
        const uint8_t* run = store.TextAt(at, &end);
        got.append(reinterpret_cast<const char*>(run), static_cast<size_t>(end - run));
        at += static_cast<int32_t>(end - run);
      }
      return 1;
    });
    EXPECT_EQ(answer, c.pagesRead == 28 ? 1 : -1) << c.cutTo;
    EXPECT_EQ(context.MessageNumbers(), c.pagesRead == 28 ? std::vector<int>{} : std::vector<int>{6})
        << c.cutTo;
    EXPECT_TRUE(got == text.substr(0, static_cast<size_t>(c.pagesRead) * kPage)) << c.cutTo;
  }
}

// The window read ahead belongs to the text that was in the file: a store written again reads
// its new text, not the old pages under the same slot numbers.
TEST_F(PagedTextTest, StoreWrittenAgainReadsItsNewText) {
  TempPagedText store(cache_);
  const std::string first = RandomText(60 * kPage, 12);
  const std::string second = RandomText(60 * kPage, 13);
  Write(store, first);
  // Pages 0 to 27 are in the file: the walk ends with slots 17 to 27 read ahead.
  ASSERT_TRUE(Read(store, 0, 28 * kPage) == first.substr(0, 28 * kPage));
  Write(store, second);
  // Start inside the old window.
  EXPECT_TRUE(Read(store, 20 * kPage, 21 * kPage) == second.substr(20 * kPage, kPage));
  EXPECT_TRUE(Read(store, 0, 60 * kPage) == second);
  EXPECT_TRUE(context_.Messages().empty());
}

// Counts the calls of Overflow.
class CountingText : public TempPagedText {
 public:
  using TempPagedText::TempPagedText;
  void Overflow(uint8_t byte) override {
    ++overflows;
    TempPagedText::Overflow(byte);
  }
  int overflows = 0;
};

TEST_F(PagedTextTest, ExactlyOnePageNeedsNoOverflow) {
  CountingText store(cache_);
  store.BeginWrite();
  for (int i = 0; i < kPage; ++i) store.PutChar('p');
  EXPECT_EQ(store.overflows, 0);
  CachePage* first = store.CurrentPage();
  store.PutChar('q');
  EXPECT_EQ(store.overflows, 1);
  EXPECT_EQ(first->length, kPage);
  EXPECT_FALSE(first->locked);
  store.EndWrite();
  EXPECT_EQ(store.CurrentPage()->position, kPage);
  EXPECT_EQ(store.CurrentPage()->length, 1);
  EXPECT_EQ(Read(store, kPage - 2, kPage + 1), "ppq");
}

TEST_F(PagedTextTest, InterleavedStoresReadBackExactly) {
  constexpr int32_t kSize = 1 << 20;
  std::vector<std::string> texts;
  std::vector<std::unique_ptr<TempPagedText>> stores;
  for (unsigned s = 0; s < 3; ++s) {
    texts.push_back(RandomText(kSize, 100 + s));
    stores.push_back(std::make_unique<TempPagedText>(cache_));
    stores.back()->BeginWrite();
  }
  for (int32_t at = 0; at < kSize; at += 1000) {
    for (size_t s = 0; s < 3; ++s) {
      for (int32_t i = at; i < std::min(at + 1000, kSize); ++i)
        stores[s]->PutChar(static_cast<uint8_t>(texts[s][i]));
    }
  }
  for (auto& store : stores) store->EndWrite();

  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    size_t s = random() % 3;
    int32_t from = static_cast<int32_t>(random() % kSize);
    int32_t to = std::min(kSize, from + static_cast<int32_t>(random() % (3 * kPage)));
    std::string buffer(static_cast<size_t>(to - from) + 1, '\xEE');
    char* end = stores[s]->CopyText(buffer.data(), from, to, false);
    ASSERT_EQ(end, buffer.data() + (to - from));
    ASSERT_EQ(*end, '\0');
    ASSERT_EQ(buffer.substr(0, static_cast<size_t>(to - from)),
              texts[s].substr(static_cast<size_t>(from), static_cast<size_t>(to - from)))
        << s << " " << from << " " << to;
  }
  for (size_t s = 0; s < 3; ++s) EXPECT_TRUE(Read(*stores[s], 0, kSize) == texts[s]) << s;
  EXPECT_TRUE(context_.Messages().empty());
}

TEST_F(PagedTextTest, PageFilesLiveAsLongAsTheirStore) {
  {
    TempPagedText small(cache_);
    Write(small, "fits in memory");
    EXPECT_TRUE(small.PageFileName().empty());
  }
  EXPECT_TRUE(temp_.List().empty());
  {
    TempPagedText big(cache_);
    Write(big, std::string(40 * kPage, 'b'));
    ASSERT_FALSE(big.PageFileName().empty());
    EXPECT_EQ(temp_.List().size(), 1u);
    EXPECT_EQ(test::FileMode(big.PageFileName()), 0600);
    // Pages written once, always whole: 8 went out while writing.
    EXPECT_EQ(big.SlotCount(), 8u);
    EXPECT_EQ(test::ReadWholeFile(big.PageFileName()).size(), 8u * kPage);
  }
  EXPECT_TRUE(temp_.List().empty());
}

// Pages going out after the text is written reach the file a batch at a time; those still
// waiting in the batch read back from it, byte for byte.
TEST_F(PagedTextTest, PagesWaitingInTheBatchReadBack) {
  TempPagedText store(cache_);
  const std::string text = RandomText(20 * kPage + 100, 3);
  Write(store, text);  // fits in the frames
  ASSERT_TRUE(store.PageFileName().empty());
  cache_.Flush();      // 21 pages out: one batch written, 5 pages waiting
  ASSERT_EQ(store.SlotCount(), 21u);
  EXPECT_EQ(test::ReadWholeFile(store.PageFileName()).size(), TempPagedText::kBatchPages * kPage);
  EXPECT_TRUE(Read(store, 0, static_cast<int32_t>(text.size())) == text);
  EXPECT_TRUE(context_.Messages().empty());
}

TEST_F(PagedTextTest, AtMostEightPageFilesStayOpen) {
  std::vector<std::string> texts;
  std::vector<std::unique_ptr<TempPagedText>> stores;
  for (unsigned s = 0; s < 9; ++s) {
    texts.push_back(RandomText(34 * kPage, 200 + s));
    stores.push_back(std::make_unique<TempPagedText>(cache_));
    Write(*stores.back(), texts.back());
    EXPECT_LE(OpenFilesIn(temp_.Path()), 8) << s;
  }
  EXPECT_EQ(temp_.List().size(), 9u);
  EXPECT_EQ(OpenFilesIn(temp_.Path()), 8);
  // The first store's file was the least recently used: reading it opens it again.
  EXPECT_TRUE(Read(*stores[0], 0, 34 * kPage) == texts[0]);
  EXPECT_LE(OpenFilesIn(temp_.Path()), 8);
  EXPECT_GT(OpenFilesIn(temp_.Path()), 0);
  stores.clear();
  EXPECT_EQ(OpenFilesIn(temp_.Path()), 0);
  EXPECT_TRUE(temp_.List().empty());
}

TEST_F(PagedTextTest, FlushWhileWritingKeepsTheCurrentPage) {
  std::string text = RandomText(10 * kPage + 123, 3);
  TempPagedText store(cache_);
  store.BeginWrite();
  size_t half = 5 * kPage + 17;
  for (size_t i = 0; i < half; ++i) store.PutChar(static_cast<uint8_t>(text[i]));
  CachePage* current = store.CurrentPage();
  cache_.Flush();
  EXPECT_EQ(current->owner, &store);
  EXPECT_TRUE(current->locked);
  EXPECT_EQ(store.SlotCount(), 5u);  // the five full pages went out
  for (size_t i = half; i < text.size(); ++i) store.PutChar(static_cast<uint8_t>(text[i]));
  store.EndWrite();
  EXPECT_TRUE(Read(store, 0, static_cast<int32_t>(text.size())) == text);
}

TEST_F(PagedTextTest, TextPastFourThousandOneHundredSixtyPagesReadsBack) {
  constexpr int32_t kSize = 17100000;
  auto byteAt = [](int32_t i) { return static_cast<uint8_t>((i * 2654435761u) >> 24); };
  TempPagedText store(cache_);
  store.BeginWrite();
  for (int32_t i = 0; i < kSize; ++i) store.PutChar(byteAt(i));
  store.EndWrite();
  for (int32_t page : {4159, 4160, kSize / kPage}) {
    int32_t from = page * kPage;
    int32_t to = std::min(kSize, from + kPage);
    std::string got = Read(store, from, to);
    std::string want;
    for (int32_t i = from; i < to; ++i) want += static_cast<char>(byteAt(i));
    EXPECT_TRUE(got == want) << page;
  }
  EXPECT_TRUE(context_.Messages().empty());
}

TEST_F(PagedTextTest, DisplayCopyShowsPreservedBlanksAsBlanks) {
  TempPagedText store(cache_);
  Write(store, std::string("a\x01" "b\x02", 4));
  char buffer[8];
  store.CopyText(buffer, 0, 4, true);
  EXPECT_EQ(std::string(buffer), "a b\x02");
  store.CopyText(buffer, 0, 4, false);
  EXPECT_EQ(std::string(buffer), std::string("a\x01" "b\x02"));
  EXPECT_STREQ(store.DupText(1, 3, true).get(), " b");
}

TEST_F(PagedTextTest, StoresOnTheCurrentContextsCache) {
  TempPagedText store;
  EXPECT_EQ(&store.Cache(), &cache_);
  EXPECT_EQ(store.CurrentPage(), cache_.Frame(0));
}

}  // namespace
}  // namespace vm
