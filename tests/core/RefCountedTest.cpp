// The counted base and CountedRef: who holds the first use, when the object goes, and the checks.
#include "core/RefCounted.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/CountedRef.h"

namespace vm {
namespace {

// Checks the use count through handles and through direct AddRef and Release calls. Counted raises
// the caller's int from its destructor, so a test can read the result once the object is gone;
// that int must outlive the object.
class Counted : public RefCounted<Counted> {
 public:
  explicit Counted(int* deaths) : deaths_(deaths) {}

 private:
  friend class RefCounted<Counted>;
  ~Counted() { ++*deaths_; }
  int* deaths_;
};

TEST(RefCounted, TheMakersUseIsTheFirstAndTheLastReleaseDeletes) {
  int deaths = 0;
  CountedRef<Counted> made = MakeCounted<Counted>(&deaths);
  EXPECT_EQ(made->UseCount(), 1u);
  CountedRef<Counted> shared = made;
  CountedRef<Counted> borrowedThenShared = CountedRef<Counted>::Share(made.Get());
  EXPECT_EQ(made->UseCount(), 3u);
  // The move hands over the use that shared held, so the count stays at 3.
  CountedRef<Counted> moved = std::move(shared);
  EXPECT_EQ(made->UseCount(), 3u);
  made.Reset();
  moved.Reset();
  EXPECT_EQ(deaths, 0);
  borrowedThenShared.Reset();
  EXPECT_EQ(deaths, 1);
}

TEST(RefCounted, CountsPastSixteenBits) {
  int deaths = 0;
  CountedRef<Counted> made = MakeCounted<Counted>(&deaths);
  // 70000 is above 65535, where a 16-bit count would wrap.
  for (int i = 0; i < 70000; ++i) made->AddRef();
  EXPECT_EQ(made->UseCount(), 70001u);
  for (int i = 0; i < 70000; ++i) made->Release();
  EXPECT_EQ(deaths, 0);
}

}  // namespace
}  // namespace vm
