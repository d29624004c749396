// Tags, names and literals are read in place in the input's blocks when they fit: the same
// document read a byte per block (every byte through the one-at-a-time reader), in small blocks
// that cut its markup at every offset, and in one block gives the same tree, values, text and
// messages.
#include "sgml/parser/SgmlParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ParseRecorder.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/InStream.h"
#include "support/DocBuilder.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// The bytes in blocks of a fixed size.
class ChunkedInStream : public InStream {
 public:
  ChunkedInStream(const std::string& bytes, size_t chunk)
      : InStream(nullptr), bytes_(bytes), chunk_(chunk) {}
  bool IsOpen() override { return true; }
  void Fill() override {
    size_t length = std::min(chunk_, bytes_.size() - at_);
    const auto* start = reinterpret_cast<const uint8_t*>(bytes_.data()) + at_;
    at_ += length;
    SetBlock(start, length, at_ == bytes_.size() ? kLastBlock : kMoreBlocks);
  }

 private:
  const std::string& bytes_;
  size_t chunk_;
  size_t at_ = 0;
};

struct Result {
  std::string tree, values, text, messages;
};

Result Parse(const std::string& document, size_t chunk) {
  test::ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  parser->ParseDocStream(std::make_unique<ChunkedInStream>(document, chunk), false);
  Result r;
  SgmlDoc* doc = parser->Document();
  if (doc && doc->Root()) {
    r.tree = test::DumpTree(doc->Root());
    r.values = test::DumpValues(doc->Root());
    r.text = test::DumpText(*doc);
  }
  for (const std::string& m : recorder.Messages()) r.messages += m + "\n";
  return r;
}

TEST(SgmlTagBlock, MarkupCutAtEveryOffsetReadsAsByteByByte) {
  test::TestContext context;
  const std::string document =
      "<!DOCTYPE doc [\n"
      "<!ELEMENT doc - - (item|sect-a|pre)*>\n"
      "<!ELEMENT (item|sect-a) - - (#PCDATA)>\n"
      "<!ELEMENT pre - - CDATA>\n"
      "<!ATTLIST item id ID #IMPLIED note CDATA #IMPLIED kind (alpha|beta) alpha\n"
      "  data-x CDATA #IMPLIED>\n"
      "<!ATTLIST sect-a level NUMBER #REQUIRED>\n"
      "<!ENTITY ent \"E&#38;\">\n"
      "<!ENTITY % pct \"P\">\n"
      "]>\n"
      "<doc>\n"
      // Plain tags, separators of every kind (CR LF folds), upper and lower case names.
      "<item id=i1 note=\"one two\">a</item>\n"
      "<ITEM\tid=\"i2\"\r\n  note='with \"quote\" & more&#65; &ent; %pct; -- dash\r\nend'"
      "  data-x=\"r\"  >b</Item>\n"
      // A bare token, a name with "-", a default and a missing required value.
      "<item beta>c</item><sect-a level=3>d</sect-a><sect-a>e</sect-a>\n"
      // Long names and values, an undeclared attribute, a value folded to upper case.
      "<item note=\"" + std::string(300, 'v') + "\" undeclared-name-of-some-length=x kind = beta>f</item>\n"
      // Declared character data with a near-miss end, and an empty end tag.
      "<pre>x </pr y</pre>\n<item>g</>\n"
      // References in content: ended by ";", by a line end, by another byte; an undefined one.
      "<item>&ent; &ent\n&ent,&undefined-entity-name;</item>\n"
      // After an ignored section "-" may open a comment in a tag; an end tag that closes more
      // than the innermost element, one with a separator before its ">"; a literal past its
      // limit, a name past 64 bytes, "%" in a literal of the instance.
      "<item data-x=\"%pct;\">h</item>\n"
      "<![ IGNORE [ <item>skipped</item> ]]><sect-a level=\"4\">h</sect-a><item data-x=\"1\">i</item>\n"
      "<item>j<sect-a level=\"5\">k</item><sect-a level=6>l</sect-a\n>\n"
      "<item data-x=\"%pct;\" note=\"" + std::string(4100, 'w') + "\" " + std::string(70, 'n') +
      "=\"v\">m</item>\n"
      "</doc>\n";
  Result bytewise = Parse(document, 1);
  // The byte-by-byte result itself, at the points the block reader takes over.
  EXPECT_NE(bytewise.values.find("NOTE=with \"quote\" & moreA E&#38; %pct; -- dash\nend"), std::string::npos)
      << bytewise.values;
  EXPECT_NE(bytewise.values.find("KIND=BETA"), std::string::npos) << bytewise.values;
  EXPECT_NE(bytewise.tree.find("SECT-A"), std::string::npos) << bytewise.tree;
  EXPECT_NE(bytewise.messages.find("LEVEL"), std::string::npos) << bytewise.messages;
  // A parameter reference means nothing in content, before an ignored section or after one.
  size_t first = bytewise.values.find("DATA-X=%pct;");
  ASSERT_NE(first, std::string::npos) << bytewise.values;
  EXPECT_NE(bytewise.values.find("DATA-X=%pct;", first + 1), std::string::npos) << bytewise.values;
  EXPECT_NE(bytewise.values.find(std::string(70, 'N') + "=v"), std::string::npos) << bytewise.values;
  for (size_t chunk : {2u, 3u, 7u, 61u, 100000u}) {
    SCOPED_TRACE("blocks of " + std::to_string(chunk));
    Result r = Parse(document, chunk);
    EXPECT_EQ(r.tree, bytewise.tree);
    EXPECT_EQ(r.values, bytewise.values);
    EXPECT_EQ(r.text, bytewise.text);
    EXPECT_EQ(r.messages, bytewise.messages);
  }
}

}  // namespace
}  // namespace vm
