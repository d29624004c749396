// `vmtool esis --model` in both builds: a trail byte "]" stays in its character only in the
// double-byte build, which flags the element (32); a document without lead bytes reads the same.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/ScratchDir.h"
#include "support/CommandOutput.h"

namespace vm {
namespace {

std::string Esis(const std::string& options, const std::string& file) {
  std::string command = std::string(VM_BIN_DIR) + "/vmtool esis --model " + options + " '" + file + "' 2>&1";
  return test::CommandOutput(command);
}

TEST(DbcsEsis, ATrailBracketEndsASectionOnlyInTheSingleByteBuild) {
  test::ScratchDir scratch;
  const std::string file = scratch / "section.sgm";
  scratch.WriteFile("section.sgm",
                    "<!DOCTYPE D [<!ELEMENT D - O (#PCDATA|P)*><!ELEMENT P - - (#PCDATA)>]>"
                    "<D><![ INCLUDE [a\x83]]>b<P>c</P></D>");
  EXPECT_EQ(Esis("", file), "(D plain 0\n-a\x83" "b\n(P plain 0\n-c\n)P\n)D\nC1\nD-\n");
  // In the double-byte build the section stays open to the end, which is told at its start.
  EXPECT_EQ(Esis("--j", file), "W57 " + file + ":76 Marked section not closed before the end of the "
                               "document\n(D plain 32\n-a\x83]]>b\n(P plain 0\n-c\n)P\n)D\nC1\nD-\n");
}

// CDATA and RCDATA sections flag the element holding them; the double-byte dump writes a trail
// byte 0x5C as it stands (as onsgmls writes Shift-JIS), a backslash alone still doubled.
TEST(DbcsEsis, TextSectionsFlagTheirElementAndTrailBytesStayAsTheyAre) {
  test::ScratchDir scratch;
  const std::string file = scratch / "sections.sgm";
  scratch.WriteFile("sections.sgm",
                    "<!DOCTYPE D [<!ELEMENT D - O (#PCDATA|P)*><!ELEMENT P - - (#PCDATA)>]>"
                    "<D>a<P><![ CDATA [\x83\\\x83]]]></P><P><![ RCDATA [\x83\\n]]></P>\\</D>");
  EXPECT_EQ(Esis("--j", file),
            "(D plain 0\n-a\n(P plain 32\n-\x83\\\x83]\n)P\n(P plain 32\n-\x83\\n\n)P\n-\\\\\n)D\nC1\nD-\n");
  EXPECT_EQ(Esis("", file),
            "(D plain 0\n-a\n(P plain 0\n-\x83\\\\\x83]\n)P\n(P plain 0\n-\x83\\\\n\n)P\n-\\\\\n)D\nC1\nD-\n");
}

// The compiled form keeps the flag; a document compiled by the single-byte build has none.
TEST(DbcsEsis, CompiledDocumentsKeepTheFlagOfTheBuildThatCompiledThem) {
  test::ScratchDir scratch;
  scratch.WriteFile("pair.sgm",
                    "<!DOCTYPE D [<!ELEMENT D - O (#PCDATA|P)*><!ELEMENT P - - (#PCDATA)>]>"
                    "<D>a<P>\x88\x9F</P></D>");
  const std::string tool = std::string(VM_BIN_DIR) + "/vmtool compile ";
  const std::string source = scratch / "pair.sgm";
  ASSERT_EQ(std::system((tool + "--j '" + source + "' '" + scratch / "j.vmb" + "'").c_str()), 0);
  ASSERT_EQ(std::system((tool + "'" + source + "' '" + scratch / "w.vmb" + "'").c_str()), 0);
  const std::string flagged = "(D plain 0\n-a\n(P plain 32\n-\x88\x9F\n)P\n)D\nC1\nD-\n";
  EXPECT_EQ(Esis("--j", source), flagged);
  EXPECT_EQ(Esis("--j", scratch / "j.vmb"), flagged);
  EXPECT_EQ(Esis("--j", scratch / "w.vmb"), "(D plain 0\n-a\n(P plain 0\n-\x88\x9F\n)P\n)D\nC1\nD-\n");
}

TEST(DbcsEsis, DocumentsWithoutLeadBytesReadAlike) {
  for (const char* document : {"/search/manual.sgm", "/layout/docbook/inline.sgml"}) {
    SCOPED_TRACE(document);
    const std::string file = std::string(VM_FIXTURES_DIR) + document;
    const std::string single = Esis("", file);
    EXPECT_NE(single.find("C1\n"), std::string::npos);
    EXPECT_EQ(Esis("--j", file), single);
  }
}

}  // namespace
}  // namespace vm
