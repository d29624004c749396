// The names the ENTITYRC writer gives files: relative below its own folder, else absolute.
#include "sgml/resources/PathMakeRelative.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(PathMakeRelativeTest, Table) {
  struct Case {
    const char* dirA;
    const char* fileA;
    const char* dirB;
    const char* fileB;
    const char* expected;
  };
  const Case cases[] = {
      {"/d/", "x.ssh", "/d/", "entityrc", "x.ssh"},
      {"/d/sub/", "x.ssh", "/d/", "entityrc", "sub/x.ssh"},
      {"/d/sub/../", "x.ssh", "/d/", "entityrc", "x.ssh"},
      {"/other/", "x.ssh", "/d/", "entityrc", "/other/x.ssh"},
      {nullptr, "/d/x.ssh", "/d/", "entityrc", "x.ssh"},
      {"/d/", "x.ssh", nullptr, "/d/rc/entityrc", "/d/x.ssh"},
      // The comparison is byte for byte: a different case or separator is another folder.
      {"/D/", "x.ssh", "/d/", "entityrc", "/D/x.ssh"},
      {"\\d\\", "x.ssh", "\\d\\", "entityrc", "x.ssh"},
      {"/d/", "x.ssh", "/d/", "", "x.ssh"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathMakeRelative(c.dirA, c.fileA, c.dirB, c.fileB), c.expected)
        << (c.dirA ? c.dirA : "") << c.fileA;
  }
}

}  // namespace
}  // namespace vm
