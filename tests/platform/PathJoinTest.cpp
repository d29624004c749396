// Names from data joined below their folder: what may not leave it is refused.
#include <gtest/gtest.h>

#include "sys/PathJoin.h"

namespace vm::sys {
namespace {

TEST(PathJoinTest, JoinsNamesThatStayBelowTheFolder) {
  struct Case {
    const char* folder;
    const char* name;
    std::optional<std::string> joined;
  };
  const Case cases[] = {
      {"/d/OW2001EN", "nav.sgm", "/d/OW2001EN/nav.sgm"},
      {"/d/OW2001EN/", "sub\\A.SGM", "/d/OW2001EN/sub\\A.SGM"},  // kept for the mapping
      {"/d", "a..b.sgm", "/d/a..b.sgm"},                        // dots inside a name are fine
      {"/d", "./a.sgm", "/d/./a.sgm"},
      {"/d", "", std::nullopt},
      {"/d", "/etc/passwd", std::nullopt},
      {"/d", "\\etc\\passwd", std::nullopt},
      {"/d", "../x.sgm", std::nullopt},
      {"/d", "..\\x.sgm", std::nullopt},
      {"/d", "a/../../x.sgm", std::nullopt},
      {"/d", "a\\..", std::nullopt},
      {"/d", "C:\\x.sgm", std::nullopt},
      {"/d", "VM-TEXT:x", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JoinBelowFolder(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

}  // namespace
}  // namespace vm::sys
