// The block cache's page list: construction order, candidates, release, flush and hits.
#include "core/BlockCache.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/EngineFatal.h"
#include "core/PagedText.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// A store that records what the cache asks of it.
class RecordingStore : public PagedText {
 public:
  using PagedText::PagedText;
  void SeekPage(int32_t) override {}
  const uint8_t* TextAt(int32_t, const uint8_t**) override { return nullptr; }
  void PageOut(CachePage* page) override { pagedOut.push_back(page); }
  // Notes the request and fills in only the page's position and length, not its bytes. The integer
  // division rounds down to the start of the page: with pages of 4096 bytes, 5000 becomes 4096.
  // FetchPage can find the page again only if these fields are set.
  void PageIn(CachePage* page, int32_t position) override {
    pagedIn.emplace_back(page, position);
    page->position = position / kPageSize * kPageSize;
    page->length = kPageSize;
  }

  std::vector<CachePage*> pagedOut;
  std::vector<std::pair<CachePage*, int32_t>> pagedIn;
};

// Takes a snapshot of the list from the head along next, so tests can compare the order before and
// after a call.
std::vector<CachePage*> PageList(const BlockCache& cache) {
  std::vector<CachePage*> pages;
  for (CachePage* page = cache.Head(); page != nullptr; page = page->next) pages.push_back(page);
  return pages;
}

TEST(BlockCache, FramesStartFreeInIndexOrder) {
  BlockCache cache;
  std::vector<CachePage*> list = PageList(cache);
  ASSERT_EQ(list.size(), 32u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(list[i], cache.Frame(i));
    EXPECT_EQ(list[i]->owner, nullptr);
    // -1 cannot be mistaken for a page that starts at position 0.
    EXPECT_EQ(list[i]->position, -1);
    EXPECT_EQ(list[i]->length, 0);
    EXPECT_FALSE(list[i]->locked);
  }
}

TEST(BlockCache, CandidateStepsTowardTheFrontPastLockedFrames) {
  BlockCache cache;
  RecordingStore s(cache), t(cache);
  std::vector<CachePage*> reserved;
  // Each reserved frame is locked and moves to the front, so after 32 calls the list runs from
  // reserved[31] down to reserved[0], with no free frame left.
  for (int i = 0; i < 32; ++i) reserved.push_back(cache.ReservePage(&s));
  EXPECT_EQ(reserved[0], cache.Frame(0));  // free frames are taken from the front
  EXPECT_EQ(PageList(cache).back(), reserved[0]);
  // The search for a frame begins at the tail. reserved[0] is locked there, so the next one
  // forward, reserved[1], is the only candidate; its old owner must be given the page through
  // PageOut.
  reserved[1]->locked = 0;  // the tail (reserved[0]) stays locked
  CachePage* page = cache.ReservePage(&t);
  EXPECT_EQ(page, reserved[1]);
  EXPECT_EQ(s.pagedOut, std::vector<CachePage*>{reserved[1]});
  EXPECT_EQ(page->owner, &t);
  EXPECT_TRUE(page->locked);
  EXPECT_EQ(page->length, 0);
  EXPECT_EQ(cache.Head(), page);
}

TEST(BlockCache, ReleaseMovesAStoresPagesToTheEndInListOrder) {
  BlockCache cache;
  RecordingStore s(cache), t(cache);
  CachePage* s1 = cache.ReservePage(&s);
  CachePage* t1 = cache.ReservePage(&t);
  CachePage* s2 = cache.ReservePage(&s);
  // Reserving s1, t1, s2 has put them at the front as s2, t1, s1. The values set here let the test
  // see that a release keeps them. Afterwards t1 leads, 29 free frames follow, and s2 and s1 take
  // indexes 30 and 31.
  s2->position = 4096;
  s2->length = 10;
  cache.ReleaseStore(&s);
  std::vector<CachePage*> list = PageList(cache);
  EXPECT_EQ(list.front(), t1);
  EXPECT_EQ(list[30], s2);  // s2 was nearer the front than s1
  EXPECT_EQ(list[31], s1);
  for (CachePage* page : {s1, s2}) {
    EXPECT_EQ(page->owner, nullptr);
    EXPECT_FALSE(page->locked);
  }
  EXPECT_EQ(s2->position, 4096);  // data, position and length stay
  EXPECT_EQ(s2->length, 10);
}

TEST(BlockCache, FlushPagesOutUnlockedPagesInPlace) {
  BlockCache cache;
  RecordingStore s(cache);
  CachePage* locked = cache.ReservePage(&s);
  CachePage* unlocked = cache.ReservePage(&s);
  // A reserved page starts locked; only this one may be flushed, while the other must keep its
  // owner.
  unlocked->locked = 0;
  std::vector<CachePage*> before = PageList(cache);
  cache.Flush();
  EXPECT_EQ(PageList(cache), before);
  EXPECT_EQ(s.pagedOut, std::vector<CachePage*>{unlocked});
  EXPECT_EQ(unlocked->owner, nullptr);
  EXPECT_EQ(locked->owner, &s);
}

TEST(BlockCache, FetchHitsMoveToTheFrontAndMissesPageIn) {
  BlockCache cache;
  RecordingStore s(cache), t(cache);
  CachePage* first = cache.FetchPage(&s, 5000);
  ASSERT_EQ(s.pagedIn.size(), 1u);
  EXPECT_EQ(s.pagedIn[0], std::make_pair(first, 5000));
  EXPECT_EQ(first->owner, &s);
  CachePage* other = cache.FetchPage(&t, 5000);  // same position, other store: a miss
  EXPECT_NE(other, first);
  EXPECT_EQ(cache.Head(), other);
  // 8191 is the last byte of the page that holds 5000, so this is a hit: nothing more is paged in,
  // and the frame returns to the front.
  EXPECT_EQ(cache.FetchPage(&s, 8191), first);
  EXPECT_EQ(s.pagedIn.size(), 1u);
  EXPECT_EQ(cache.Head(), first);
}

// A store whose pages cannot be read.
class FailingStore : public RecordingStore {
 public:
  using RecordingStore::RecordingStore;
  // The base call comes first, so the page already carries a position and a length when the error
  // is raised. The cache has to undo a half-filled frame, not an untouched one.
  void PageIn(CachePage* page, int32_t position) override {
    RecordingStore::PageIn(page, position);
    BlockCacheFatal(6);
  }
};

TEST(BlockCache, FrameThatCouldNotBeFilledStaysFree) {
  test::TestContext context;
  BlockCache cache;
  FailingStore s(cache);
  EXPECT_THROW(cache.FetchPage(&s, 0), EngineFatalError);
  EXPECT_EQ(context.MessageNumbers(), std::vector<int>{6});
  for (CachePage* page : PageList(cache)) EXPECT_EQ(page->owner, nullptr);
  // PageIn had written position 0 before failing; the frame at the end of the list must show -1.
  EXPECT_EQ(PageList(cache).back()->position, -1);
}

TEST(BlockCache, OpenFileKeepsStreamsAndReopensClosedOnes) {
  test::ScratchDir dir;
  BlockCache cache;
  std::string a = dir / "a";
  ByteStream* stream = cache.OpenFile(a, true);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Write("abc", 3), 3);
  EXPECT_EQ(cache.OpenFile(a, false), stream);  // whatever mode it was opened in
  // Closing ends the first stream, so the read below goes through a new one that starts at the
  // beginning of the file and finds the bytes written before.
  cache.CloseFile(a);
  cache.CloseFile(a);  // not open: nothing happens
  ByteStream* again = cache.OpenFile(a, false);
  // Four zeroed bytes leave a terminator after the three that are read, as the string comparison
  // needs.
  char text[4] = {};
  EXPECT_EQ(again->Read(text, 3), 3);
  EXPECT_STREQ(text, "abc");
}

}  // namespace
}  // namespace vm
