// Data runs in content are scanned in place in the input's blocks: text that crosses many blocks,
// with every kind of white space, references and plain brackets between its words, comes out as
// the content rules give it, from a file read block by block and from one block in memory alike.
#include "sgml/parser/SgmlParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ParseRecorder.h"
#include "core/PagedText.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/FileInStream.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

struct Built {
  std::string document;
  std::string text;  // what the document's text must be
};

Built BuildDocument() {
  Built b;
  b.document =
      "<!DOCTYPE p [<!ELEMENT p - - (#PCDATA|b)*><!ELEMENT b - - (#PCDATA)>"
      "<!ENTITY x \"[x  y]\">]>\n<p>";
  const char* separators[] = {" ", "  ", "\t", "\r\n", " \n ", "\n", "\r", " \t "};
  for (int i = 0; b.document.size() <= 6u * FileInStream::kBlockSize; ++i) {
    // Words of varying length, so runs and blanks fall on every offset of the input blocks.
    std::string word = std::string("w").append(std::to_string(i * 7919 % 100003));
    if (i) b.text += ' ';
    switch (i % 13) {
      case 3:  // a reference right after a word; a blank follows it, not a line end
        b.document += word + "&x;";
        b.text += word + "[x y]";
        b.document += ' ';
        continue;
      case 5:
        b.document += "<b>" + word + "</b>";
        b.text += word;
        break;
      case 8:  // brackets and slashes are data outside sections and null end tags
        b.document += word + "]/" + word;
        b.text += word + "]/" + word;
        break;
      default:
        b.document += word;
        b.text += word;
        break;
    }
    b.document += separators[i % 8];
  }
  b.document += "end</p>\n";
  b.text += " end";
  return b;
}

std::string TextOf(SgmlDoc& doc) {
  int64_t length = doc.TextLength();
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  doc.Text()->CopyText(buffer.data(), 0, static_cast<int32_t>(length), false);
  buffer.resize(static_cast<size_t>(length));
  return buffer;
}

TEST(SgmlContentRun, TextAcrossInputBlocksFollowsTheContentRules) {
  test::TestContext context;
  test::ScratchDir dir;
  Built built = BuildDocument();
  ASSERT_GT(built.document.size(), 6u * FileInStream::kBlockSize);
  dir.WriteFile("long.sgm", built.document);

  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "memory");
    test::ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    if (fromFile) {
      parser->ParseDocStream(std::make_unique<FileInStream>((dir / "long.sgm").c_str(), nullptr), false);
    } else {
      test::ParseDocText(*parser, built.document, false);
    }
    EXPECT_TRUE(recorder.Messages().empty());
    SgmlDoc* doc = parser->Document();
    ASSERT_NE(doc->Root(), nullptr);
    EXPECT_EQ(TextOf(*doc), built.text);
    EXPECT_EQ(doc->Root()->End(), built.text.size());
  }
}

}  // namespace
}  // namespace vm
