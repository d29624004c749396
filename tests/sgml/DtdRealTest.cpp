// The real HTML 4.01 Strict and DocBook 4.1 DTDs from Debian packages read without a message and
// declare what they should.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "ParseRecorder.h"
#include "core/Atom.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/NameList.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/ExtId.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

using test::ParseRecorder;

// Parses two large published DTDs from their installed files and compares the result with known
// facts about them: element flags, entity types and texts, and one attribute's definition. A
// ParseRecorder collects the parser's messages, which must be none for a whole DTD. The HTML DTD
// is then cut at many points to show that truncated input ends in at most one error, with the stop
// flag agreeing.
const char* const kHtmlStrict = "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-html401-19991224/strict.dtd";
const char* const kDocBookCatalog = "/usr/share/sgml/docbook/dtd/4.1/catalog";
const char* const kIsoCatalog = "/usr/share/sgml/entities/sgml-iso-entities-8879.1986/catalog";

// Gives -1 for an element that is not declared, which matches none of the expected values, so a
// missing element fails its row without a null dereference.
int Flags(SgmlParser& parser, const char* name) {
  ElementType* type = parser.GetDtd()->FindElemType(name);
  return type ? type->Flags() : -1;
}

TEST(dtd_real, Html401Strict) {
  ASSERT_EQ(access(kHtmlStrict, R_OK), 0)
      << "the Debian package w3c-sgml-lib is not installed (./setup.sh installs it)";
  test::TestContext context;
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  ExtId* id = new ExtId(nullptr, nullptr, nullptr, kHtmlStrict, nullptr, kExtDocType);
  parser->ParseDtd(id, true);
  // Gives up the test's own use once the parse is over.
  id->Release();
  EXPECT_FALSE(parser->StopFlag());
  EXPECT_TRUE(recorder.Messages().empty());

  int elements = 0;
  // The step takes no argument, so the position of the walk is kept in the DTD; a second walk of
  // the same DTD inside this one would disturb it.
  for (ElementType* t = parser->GetDtd()->FirstElemType(); t; t = parser->GetDtd()->NextElemType())
    ++elements;
  EXPECT_EQ(elements, 77);
  int entities = 0, cdata = 0;
  SgmlDoc& doc = *parser->Document();
  for (Entity* e = doc.FirstEntity(); e; e = doc.NextEntity()) {
    ++entities;
    // The comparison adds 1 for a match. Both totals reach 252 only if every entity in the walk
    // has this type.
    cdata += e->GetType() == 29;
  }
  EXPECT_EQ(entities, 252);
  EXPECT_EQ(cdata, 252);

  const std::pair<const char*, int> flags[] = {
      {"BR", 0x41},     {"P", 0x48},      {"HTML", 0x60},     {"TBODY", 0x60},
      {"TD", 0x48},     {"TH", 0x48},     {"SCRIPT", 0x0A},   {"STYLE", 0x0A},
      {"TEXTAREA", 0x08}, {"TABLE", 0x00},
  };
  // The whole flag word is compared, so an extra bit fails as surely as a missing one.
  for (const auto& [name, value] : flags) EXPECT_EQ(Flags(*parser, name), value) << name;
  EXPECT_EQ(test::GeneralText(*parser, "nbsp"), "\xA0");
  EXPECT_EQ(test::ParamText(*parser, "reserved"), "");
  AttrDef* selected = parser->GetDtd()->FindElemType("OPTION")->Attrs().Find("SELECTED");
  ASSERT_NE(selected, nullptr);
  // The attribute is declared by a group of names, not a reserved word: the declared value is 0
  // and the one permitted name, SELECTED, stands in the group.
  EXPECT_EQ(selected->DeclaredValue(), 0);
  ASSERT_NE(selected->Group(), nullptr);
  ASSERT_EQ(selected->Group()->Count(), 1);
  EXPECT_STREQ(selected->Group()->FirstItem()->Name()->Text(), "SELECTED");
  EXPECT_EQ(selected->DefaultKind(), 25);
}

TEST(dtd_real, DocBook41) {
  ASSERT_EQ(access(kDocBookCatalog, R_OK), 0)
      << "the Debian package docbook is not installed (./setup.sh installs it)";
  ASSERT_EQ(access(kIsoCatalog, R_OK), 0)
      << "the Debian package sgml-data is not installed (./setup.sh installs it)";
  test::TestContext context;
  test::ScratchDir dir;
  // The parser takes one catalog, so this small file refers to both installed ones, for the DTD
  // itself and for the ISO entity sets it uses.
  dir.WriteFile("catalog", std::string("CATALOG \"")
                                 .append(kDocBookCatalog)
                                 .append("\"\nCATALOG \"")
                                 .append(kIsoCatalog)
                                 .append("\"\n"));
  Catalog catalog((dir / "catalog").c_str());
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder, &catalog);
  // Only a public identifier is given, so the DTD can be found through the catalog alone.
  ExtId* id = new ExtId(&catalog, nullptr, nullptr, nullptr, "-//OASIS//DTD DocBook V4.1//EN",
                        kExtDocType);
  parser->ParseDtd(id, true);
  id->Release();
  EXPECT_FALSE(parser->StopFlag());
  EXPECT_TRUE(recorder.Messages().empty());
  const std::pair<const char*, int> flags[] = {
      {"PARA", 0x48}, {"BOOK", 0x40}, {"XREF", 0x41}, {"ANCHOR", 0x41}, {"GRAPHIC", 0x41},
      {"PROGRAMLISTING", 0x08},
  };
  for (const auto& [name, value] : flags) EXPECT_EQ(Flags(*parser, name), value) << name;
  Entity* aacute = parser->Document()->FindEntityExact("aacute");
  ASSERT_NE(aacute, nullptr);
  EXPECT_EQ(aacute->GetType(), 30);
  // The character is kept as its bracketed name, unlike nbsp in the HTML DTD, whose text is the
  // single byte A0.
  EXPECT_STREQ(aacute->GetText(), "[aacute]");
}

// Prefixes of the HTML DTD cut at evenly spaced offsets end with success or one error.
TEST(dtd_real, HtmlPrefixesEndCleanly) {
  ASSERT_EQ(access(kHtmlStrict, R_OK), 0)
      << "the Debian package w3c-sgml-lib is not installed (./setup.sh installs it)";
  test::TestContext context;
  std::string text = test::ReadWholeFile(kHtmlStrict);
  const size_t cuts = 300;
  for (size_t i = 1; i <= cuts; ++i) {
    // Multiplying before dividing spreads the cuts evenly: a text of 30000 bytes would be cut at
    // 100, 200 and so on. The last round, i = 300, takes the whole text.
    std::string prefix = text.substr(0, text.size() * i / cuts);
    // Recorder and parser are new in each round, so neither errors nor declarations carry over to
    // the next prefix.
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDtdText(*parser, prefix);
    size_t errors = 0;
    for (const auto& r : recorder.records) errors += r.IsMessage() && r.IsError();
    EXPECT_LE(errors, 1u) << "cut at " << prefix.size();
    // The flag has to agree in both directions: set after an error, and clear when the prefix
    // happens to end between declarations.
    EXPECT_EQ(parser->StopFlag(), errors == 1) << "cut at " << prefix.size();
  }
}

}  // namespace
}  // namespace vm
