// The uses a document's arena holds for its nodes and values.
#include "sgml/model/DocArena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/EngineGlobals.h"

namespace vm {
namespace {

// Thousands of objects share the few hundred slots of the recent table, so holds that evict each
// other must still take exactly one use per object, and the arena gives each back once.
TEST(DocArenaTest, HoldsOneUsePerObjectHoweverOftenItIsNamed) {
  std::vector<CountedRef<Atom>> atoms;
  for (int i = 0; i < 3000; ++i) {
    atoms.push_back(Atom::Intern(EngineNameTable(), ("held" + std::to_string(i)).c_str()));
  }
  Atom* outlived = atoms.front().Get();
  {
    DocArena arena;
    for (size_t i = 0; i < atoms.size(); ++i) arena.Hold(atoms[i].Get());
    for (size_t i = atoms.size(); i-- > 0;) arena.Hold(atoms[i].Get());
    for (size_t i = 0; i < atoms.size(); i += 7) arena.Hold(atoms[(i * 31) % atoms.size()].Get());
    arena.Hold(static_cast<Atom*>(nullptr));
    EXPECT_EQ(arena.HeldCount(), atoms.size());
    for (const CountedRef<Atom>& atom : atoms) ASSERT_EQ(atom->UseCount(), 2u) << atom->Text();
    // The arena's use alone keeps an object whose other holders let go.
    atoms.front().Reset();
    EXPECT_STREQ(outlived->Text(), "held0");
  }
  for (size_t i = 1; i < atoms.size(); ++i) ASSERT_EQ(atoms[i]->UseCount(), 1u) << i;
}

}  // namespace
}  // namespace vm
