// Shift-JIS character data in the double-byte build: a trail byte stays with its lead byte
// whatever markup character it equals, and the element that holds such a pair is flagged.
#include <gtest/gtest.h>

#include <string>

#include "core/PagedText.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/ParseRecorder.h"
#include "support/TestContext.h"

namespace vm {
namespace {

std::string TextOf(SgmlDoc& doc) {
  const int64_t length = doc.TextLength();
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  doc.Text()->CopyText(buffer.data(), 0, static_cast<int32_t>(length), false);
  buffer.resize(static_cast<size_t>(length));
  return buffer;
}

// The names of the flagged elements in document order.
std::string Flagged(const ElemNode* element) {
  std::string out;
  if (element->Flags() & kNodeDoubleByte) out += std::string(element->TypeNameText()) + " ";
  for (const ElemNode* child = element->FirstChild(); child; child = child->NextSibling())
    out += Flagged(child);
  return out;
}

TEST(DbcsParse, PairsStayTogetherAndFlagTheirElement) {
  struct Row {
    const char* name;
    std::string body;
    std::string text;
    std::string flagged;
    const char* messages = "{}";
  };
  const Row rows[] = {
      {"a trail ] inside a marked section", "<D><![ INCLUDE [a\x83]]]>b</D>", "a\x83]b", "D "},
      {"trail bytes \\ | [", "<D><P>\x95\\\x83|\x83[</P></D>", "\x95\\\x83|\x83[", "P "},
      {"a lead byte, a blank", "<D><P>\x82 x</P></D>", "\x82 x", ""},
      {"a lead byte before a tag", "<D><P>a\x82</P>b</D>", "a\x82" "b", ""},
      // The document's end inside content is reported alike with or without the lead byte.
      {"a lead byte last in the document", "<D>x\x82", "x\x82", "", "{ \"E51\" }"},
      {"a plain byte last in the document", "<D>xy", "xy", "", "{ \"E51\" }"},
      {"a lead byte as a trail byte", "<D>\x81\x81\x81\x42</D>", "\x81\x81\x81\x42", "D "},
      {"pairs in two elements", "<D>\x82\xA0<P>\x88\x9F</P><P>no</P></D>", "\x82\xA0\x88\x9Fno", "D P "},
      {"no lead byte", "<D><P>plain ] text</P></D>", "plain ] text", ""},
      // Sections whose text is not content: a trail byte neither ends nor opens anything, and
      // the element whose content holds the section is flagged.
      {"a trail ] before ]> in CDATA", "<D>a<![ CDATA [\x83]]>x<D>y]]>b</D>", "a\x83]]>x<D>yb", "D "},
      {"trail bytes [ | \\ in RCDATA", "<D><P><![ RCDATA [\x81[\x83|\x83\\&#38;]]></P></D>",
       "\x81[\x83|\x83\\&", "P "},
      {"a trail ] last in a CDATA section", "<D><P><![ CDATA [\x83]]]>z</P></D>", "\x83]z", "P "},
      {"a trail ] before ]> in IGNORE", "<D>a<![ IGNORE [\x83]]>x<D>y\x83[\x83]]]>b</D>", "ab", ""},
      {"a lead byte before < in CDATA", "<D>a<![ CDATA [x\x82<y]]>b</D>", "ax\x82<yb", ""},
      {"]]]> ends a CDATA section after one ]", "<D>a<![ CDATA [x]]]>b</D>", "ax]b", ""},
  };
  test::TestContext context;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string document =
        "<!DOCTYPE D [<!ELEMENT D - O (#PCDATA|P)*><!ELEMENT P - - (#PCDATA)>]>" + row.body;
    test::ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDocText(*parser, document, false);
    EXPECT_EQ(testing::PrintToString(recorder.Messages()), row.messages);
    SgmlDoc* doc = parser->Document();
    ASSERT_NE(doc->Root(), nullptr);
    EXPECT_EQ(TextOf(*doc), row.text);
    EXPECT_EQ(Flagged(doc->Root()), row.flagged);
  }
}

}  // namespace
}  // namespace vm
