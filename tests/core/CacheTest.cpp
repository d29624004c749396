// The document cache, the style-sheet and navigator caches, and what a started context holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/ColorTable.h"
#include "context/DocCache.h"
#include "context/HostContext.h"
#include "context/HostDocLoader.h"
#include "context/StyleSheetCache.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// Runs the caches on a started test engine and watches three things: the order of entries, use
// counts and change events. Identifiers made from short names serve as keys, and documents are
// handed to DocCache, which takes its own use of each and lets go of the oldest when full. The
// style-sheet cache instead makes its resources on demand through a callback. The last test looks
// at what the engine's start has put into the context.
CountedRef<ExtId> Id(const char* name) {
  return ExtId::Make(nullptr, nullptr, name, (std::string(name) + ".sgm").c_str(), nullptr);
}

// Joins the entity names from the newest entry to the oldest, so "CB" means C was remembered last.
// A document without an entity shows as "-".
std::string Names(const DocCache& cache) {
  std::string out;
  for (DocCacheEntry* e = cache.FirstEntry(); e; e = e->NextEntry()) {
    out += e->Doc()->Entity() ? e->Doc()->Entity()->GetName() : "-";
  }
  return out;
}

class DocCacheTest : public ::testing::Test {
 protected:
  // The engine must be running before a document or cache is made, and the events must be listened
  // for before the first change, or Changes() would miss it.
  void SetUp() override {
    engine_.Start();
    engine_.Listen(VM_EV_DOC_CACHE_CHANGED, 0);
  }
  void TearDown() override { engine_.Stop(); }
  // The caller owns the one use the new document starts with and must release it. The identifier
  // stays in ids_, so ids_[n] is the key of the n-th document made, counted from zero.
  SgmlDoc* Doc(const char* name) {
    ids_.push_back(Id(name));
    return new SgmlDoc(ids_.back().Get());
  }
  size_t Changes() { return engine_.EventsOf(VM_EV_DOC_CACHE_CHANGED).size(); }

  test::TestEngine engine_;
  std::vector<CountedRef<ExtId>> ids_;
};

TEST_F(DocCacheTest, CapacityTwoKeepsTheTwoMostRecent) {
  engine_.Context()->SetDocCacheCapacity(2);
  DocCache cache;
  SgmlDoc* a = Doc("A");
  SgmlDoc* b = Doc("B");
  SgmlDoc* c = Doc("C");
  a->AddRef();  // the test's own look at A after the cache lets go
  for (SgmlDoc* doc : {a, b, c}) {
    cache.Remember(doc);
    doc->Release();  // the cache holds the only use now (but A's extra)
  }
  EXPECT_EQ(Names(cache), "CB");
  EXPECT_EQ(a->UseCount(), 1u);
  a->Release();
  EXPECT_EQ(Changes(), 3u);
  // B is already cached, so it moves to the front without a second entry or a second use. The move
  // still counts as a change and raises the events from 3 to 4.
  cache.Remember(b);
  EXPECT_EQ(Names(cache), "BC");
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(b->UseCount(), 1u);
  EXPECT_EQ(Changes(), 4u);
  EXPECT_EQ(cache.Find(ids_[2].Get())->Doc(), c);
}

TEST_F(DocCacheTest, UnnamedDocumentsDropsAndLoweredCapacities) {
  DocCache cache;
  auto* unnamed = new SgmlDoc;
  cache.Remember(unnamed);
  cache.Remember(unnamed);
  EXPECT_EQ(cache.Count(), 2);  // no identifier: always a new entry
  // The test's own use and one for each of the two entries.
  EXPECT_EQ(unnamed->UseCount(), 3u);
  unnamed->Release();
  size_t before = Changes();
  CountedRef<ExtId> absent = Id("absent");
  cache.Drop(absent.Get());
  EXPECT_EQ(Changes(), before);
  SgmlDoc* x = Doc("X");
  cache.Remember(x);
  x->Release();
  SgmlDoc* y = Doc("Y");
  cache.Remember(y);
  y->Release();
  EXPECT_EQ(cache.Count(), 4);
  // Lowering the capacity sends no change event, as the total below shows. The four entries, Y, X
  // and the unnamed document twice, are cut to Y when Z arrives, leaving room for it within two.
  engine_.Context()->SetDocCacheCapacity(2);
  SgmlDoc* z = Doc("Z");
  cache.Remember(z);
  z->Release();
  EXPECT_EQ(Names(cache), "ZY");  // trimmed from the back before Z went in
  cache.Drop(ids_[1].Get());
  EXPECT_EQ(Names(cache), "Z");
  EXPECT_EQ(Changes(), before + 4);  // X, Y, Z and the drop
  // With no capacity the cache takes no use of W, so the test's Release is the last one.
  engine_.Context()->SetDocCacheCapacity(0);
  SgmlDoc* w = Doc("W");
  cache.Remember(w);
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(w->UseCount(), 1u);
  w->Release();
}

TEST(ResourceCacheTest, ReusesEqualIdentifiersAndEvictsUnusedFromTheBack) {
  test::TestEngine engine;
  engine.Start();
  StyleSheetCache cache;
  int made = 0;
  cache.SetCreate([&made](ExtId* id) {
    ++made;
    return MakeCounted<EntityResource>(id);
  });
  std::vector<CountedRef<ExtId>> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(Id((std::string("s").append(std::to_string(i))).c_str()));
  // Plain pointers, which keep no resource alive. The cache may therefore drop s0 when s5 arrives,
  // and loaded[0] must not be used after that.
  std::vector<EntityResource*> loaded;
  for (auto& id : ids) loaded.push_back(cache.Load(id.Get()));
  EXPECT_EQ(made, 6);
  EXPECT_EQ(cache.Count(), 5);  // the oldest went when the sixth came
  EXPECT_EQ(cache.Find(ids[0].Get()), nullptr);
  // A separate object with the same content as ids[3]: finding the loaded resource shows that
  // identifiers are compared by what they say, not by address. The hit also moves the resource to
  // the front, and made stays at 6.
  CountedRef<ExtId> again = Id("s3");
  EXPECT_EQ(cache.Load(again.Get()), loaded[3]);
  EXPECT_EQ(cache.FirstResource(), loaded[3]);
  EXPECT_EQ(made, 6);
  NavDefCache navigators;
  EXPECT_NE(navigators.Load(ids[0].Get()), nullptr);  // an empty navigator: the file does not load
  engine.Stop();
}

TEST(StartupTest, AStartedContextHoldsTheRealLoaderCachesAndColourTable) {
  test::TestEngine engine;
  engine.Start();
  HostContext* host = engine.Context();
  // The context hands out an interface; the cast shows that the concrete loader is behind it and
  // gives access to its resolver.
  auto* loader = dynamic_cast<HostDocLoader*>(host->GetDocLoader());
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->Resolver(), host->GetCatalog());
  EXPECT_EQ(loader->GetEntityRc(), host->GetEntityRc());
  // The equality above would also hold if both sides were null, so the resolver is checked on its
  // own.
  EXPECT_NE(loader->Resolver(), nullptr);
  ASSERT_NE(host->GetDocCache(), nullptr);
  EXPECT_EQ(host->GetDocCache()->Count(), 0);
  EXPECT_EQ(host->DocCacheCapacity(), 4);
  ASSERT_NE(host->GetStyleSheetCache(), nullptr);
  EXPECT_EQ(host->GetStyleSheetCache()->Maximum(), 5);
  ASSERT_NE(host->GetNavDefCache(), nullptr);
  EXPECT_NE(dynamic_cast<AppColorTable*>(host->GetColorTable()), nullptr);
  engine.Stop();
}

}  // namespace
}  // namespace vm
