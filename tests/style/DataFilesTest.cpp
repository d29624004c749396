// The shipped DTDs, catalog, style sheet, navigator and sample document.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SheetDocs.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "style/Style.h"
#include "style/StyleKeywords.h"
#include "style/StyleSheet.h"
#include "support/TestContext.h"

namespace vm {
namespace {

using test::ParsedSheetDoc;

// The identifier is public only, with no system identifier after it, so the parser can reach the
// DTD only by looking the identifier up. The closing newline lets a test append its document
// element directly.
const char* const kSheetHead =
    "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">\n";
const char* const kNavHead =
    "<!DOCTYPE TOC-DEF PUBLIC \"-//Merok Information AB//DTD Navigator v2.00//EN\">\n";
const char* const kIsoLat1 = "/usr/share/sgml/entities/sgml-iso-entities-8879.1986/ISOlat1.ent";

// Every keyword element, in each place it may stand, must be declared: an undeclared empty
// element would swallow the properties after it as its content.
TEST(DataFiles, DocumentsOfBothTypesParseCleanly) {
  // Declared before the parsed documents, so it is destroyed after them; keep it first in each
  // test.
  test::TestContext context;
  // BREAK-BEFORE stands both directly in a STYLE and inside BEFORE, and LINE stands in AFTER
  // within an ATTR-STYLE, so the content models of the nested parts are exercised too. The keyword
  // elements carry no end tags, as an empty element must not. The navigator text puts two TOC
  // elements side by side for the same reason.
  const std::pair<const char*, std::string> cases[] = {
      {"sheet", std::string(kSheetHead) +
                    "<STYLESHEET NAME=\"n\" DTD=\"d\" VERSION=\"2.00\">\n<SHEET>\n<MARGINS "
                    "TOP=\"1\">\n</SHEET>\n<STYLE TAG=\"P\" OCCUR=First>\n<FONT-SIZE V=12>\n"
                    "<BREAK-BEFORE>\n<BREAK-AFTER>\n<CHANGEBAR>\n<A-TEXT V='x'>\n<BEFORE>\n"
                    "<FONT-WEIGHT V=Bold>\n<BREAK-BEFORE>\n</BEFORE>\n<ATTR-STYLE ATTR=\"T\" "
                    "VAL=\"a\">\n<AFTER>\n<LINE V=Over>\n</AFTER>\n</ATTR-STYLE>\n<QUAL-STYLE "
                    "QUAL=\"[T]\">\n<Z-RULER V=\"1\">\n</QUAL-STYLE>\n</STYLE>\n</STYLESHEET>\n"},
      {"navigator", std::string(kNavHead) +
                        "<TOC-DEF NAME=\"n\" SCALE=80>\n<TOC BODY=\"S\" TITLE=\"T\" "
                        "LOCATE=BODY>\n<TOC BODY=\"s\" QUAL=\"[a]\">\n</TOC-DEF>\n"},
  };
  for (const auto& [name, text] : cases) {
    ParsedSheetDoc parsed(text);
    EXPECT_FALSE(parsed.HasError()) << name;
    EXPECT_FALSE(parsed.HasMessage(1)) << name << ": external subset not found";
    EXPECT_FALSE(parsed.HasMessage(16)) << name << ": undeclared element";
    // Any message fails the case, even one that leaves HasError() false. The two numbered checks
    // above only give the likeliest causes a readable name.
    for (const std::string& m : parsed.Messages()) ADD_FAILURE() << name << ": " << m;
  }
}

// Writes every keyword element into one STYLE without end tags and then looks at the shape of the
// tree. If one were not declared empty, the next keyword would become its child, so FirstChild()
// would no longer be null and the count of siblings would drop.
TEST(DataFiles, KeywordElementsAreEmptyAndSiblings) {
  test::TestContext context;
  std::string text = std::string(kSheetHead) + "<STYLESHEET>\n<STYLE TAG=\"P\">\n";
  // The bounds are inclusive, so 58 - 7 + 1 = 52 elements are written, the number expected below.
  // A new keyword code means changing both the range and that count.
  for (int code = 7; code <= 58; ++code) {
    std::string keyword(StyleKeywordText(static_cast<uint8_t>(code)));
    text += "<" + keyword + " V=\"1\">\n";
  }
  text += "</STYLE>\n</STYLESHEET>\n";
  ParsedSheetDoc parsed(text);
  ASSERT_NE(parsed.Doc()->Root(), nullptr);
  const ElemNode* style = parsed.Doc()->Root()->FirstChild();
  ASSERT_NE(style, nullptr);
  int children = 0;
  for (const ElemNode* c = style->FirstChild(); c; c = c->NextSibling()) {
    EXPECT_EQ(c->FirstChild(), nullptr) << c->TypeNameText();
    ++children;
  }
  EXPECT_EQ(children, 52);
  EXPECT_FALSE(parsed.HasError());
}

// Neither text declares the entities itself, so each of the two DTDs has to supply all five. The
// expected value is five characters long: double quote, apostrophe, ampersand, tab, ampersand. An
// entity that expanded to nothing, or to its own reference, would change the string.
TEST(DataFiles, WriterEntitiesGiveOneCharacterEach) {
  test::TestContext context;
  ParsedSheetDoc parsed(std::string(kSheetHead) +
                        "<STYLESHEET NAME=\"&Q;&q;&A;&T;&amp;\"></STYLESHEET>\n");
  ASSERT_NE(parsed.Doc()->Root(), nullptr);
  EXPECT_STREQ(parsed.Doc()->Root()->GetAttr("NAME"), "\"'&\t&");
  ParsedSheetDoc nav(std::string(kNavHead) + "<TOC-DEF NAME=\"&Q;&q;&A;&T;&amp;\"></TOC-DEF>\n");
  ASSERT_NE(nav.Doc()->Root(), nullptr);
  EXPECT_STREQ(nav.Doc()->Root()->GetAttr("NAME"), "\"'&\t&");
}

// The declarations an old sheet carries come before the DTD's: the first element declaration
// stays and attribute lists merge.
TEST(DataFiles, Version0DeclarationsComeFirst) {
  test::TestContext context;
  // The declarations between the square brackets form the internal subset, which SGML reads before
  // the external DTD. MARGINS and FONT-SHADOW are therefore declared twice, and the parse must
  // still end without an error. The value "3 -2" must also get through, although the subset
  // declares V as NUMBER.
  std::string text =
      "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\"[\n"
      "<!ELEMENT sheet (margins?)>\n<!ELEMENT margins EMPTY>\n<!ATTLIST margins\n"
      "\tleft CDATA #IMPLIED\n\tright CDATA #IMPLIED\n\ttop CDATA #IMPLIED\n"
      "\tbottom CDATA #IMPLIED>\n\n<!ELEMENT font-shadow EMPTY>\n<!ATTLIST font-shadow\n"
      "\tv NUMBER #REQUIRED>\n\n<!ELEMENT shadow-color EMPTY>\n<!ATTLIST shadow-color\n"
      "\tv CDATA #REQUIRED>\n\n]>\n\n<STYLESHEET>\n<SHEET>\n<MARGINS TOP=\"72\">\n</SHEET>\n"
      "<STYLE TAG=\"P\">\n<FONT-SHADOW V=\"3 -2\">\n<SHADOW-COLOR V=\"Red\">\n</STYLE>\n"
      "</STYLESHEET>\n";
  ParsedSheetDoc parsed(text);
  EXPECT_FALSE(parsed.HasError());
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>(parsed.Doc());
  // The margin comes back in hundredths of the written unit: TOP="72" gives 72 * 100 = 7200.
  EXPECT_EQ(sheet->GetMargin(StyleSheet::kTop), 7200);
  Style* style = sheet->FindStyleByTag("P", 0);
  ASSERT_NE(style, nullptr);
  // Both shadow offsets share one number, each raised by 8 so that a negative one fits in four
  // bits. For "3 -2" that is 11 * 16 + 6 = 182.
  EXPECT_EQ(style->FontShadow(), (3 + 8) * 16 + (-2 + 8));
  ASSERT_NE(style->ShadowColor(), nullptr);
  EXPECT_STREQ(style->ShadowColor()->Text(), "Red");
}

TEST(DataFiles, Latin1EntitiesAreThoseOfIsoLat1) {
  // A missing package stops the test here with an instruction, instead of showing up later as a
  // puzzling difference between two sets.
  ASSERT_EQ(access(kIsoLat1, R_OK), 0)
      << "the Debian package sgml-data is not installed (./setup.sh installs it)";
  test::TestContext context;
  // Collects the name and text of each entity of type 30. The set makes declaration order
  // irrelevant. NextEntity() takes no argument, so the document itself holds the position of the
  // walk; don't start a second walk over the same document inside this one.
  auto sdataOf = [](SgmlDoc& doc) {
    std::set<std::pair<std::string, std::string>> found;
    for (Entity* e = doc.FirstEntity(); e; e = doc.NextEntity())
      if (e->GetType() == 30) found.emplace(e->GetName(), e->GetText());
    return found;
  };
  ParsedSheetDoc ours(std::string(kSheetHead) + "<STYLESHEET></STYLESHEET>\n");
  // The reference document pulls the system's entity file in through a parameter entity and
  // declares just the one element it needs. Its entities thus come from that file and not from the
  // style sheet DTD.
  ParsedSheetDoc iso(std::string("<!DOCTYPE STYLESHEET [<!ENTITY % l SYSTEM \"") + kIsoLat1 +
                     "\"> %l; <!ELEMENT STYLESHEET - - EMPTY>]><STYLESHEET>\n");
  auto expected = sdataOf(*iso.Doc());
  // Guards the comparison below: if the reference file failed to load, two empty sets would
  // compare equal.
  EXPECT_EQ(expected.size(), 62u);
  EXPECT_EQ(sdataOf(*ours.Doc()), expected);
}

// The DocBook versions the shipped ENTITYRC gives the sheet to, each read through the project
// catalog.
const char* const kDocBookVersions[] = {
    "-//Davenport//DTD DocBook V3.0//EN", "-//OASIS//DTD DocBook V3.1//EN", "-//OASIS//DTD DocBook V4.0//EN",
    "-//OASIS//DTD DocBook V4.1//EN",     "-//OASIS//DTD DocBook V4.2//EN", "-//OASIS//DTD DocBook V4.3//EN",
    "-//OASIS//DTD DocBook V4.4//EN",     "-//OASIS//DTD DocBook V4.5//EN",
};

// Loads every DocBook version's DTD through the project catalog and checks every element name
// the shipped files use: each is some version's.
TEST(DataFiles, ShippedFilesNameDocBookElements) {
  test::TestContext context;
  // The parsed samples stay alive for the whole test because the lambda below goes back to their
  // DTDs for each name.
  std::vector<std::unique_ptr<ParsedSheetDoc>> samples;
  for (const char* version : kDocBookVersions) {
    samples.push_back(std::make_unique<ParsedSheetDoc>(std::string("<!DOCTYPE article PUBLIC \"") + version +
                                                       "\"><article></article>\n"));
    ASSERT_NE(samples.back()->Parser().GetDtd(), nullptr) << version;
  }
  // Splits a comma-separated list and looks each name up in the loaded DTDs; one that knows it is
  // enough. Blanks around a comma are not trimmed and would become part of the name. An empty list
  // checks nothing.
  auto check = [&](const std::string& list, const char* where) {
    std::stringstream names(list);
    std::string name;
    while (std::getline(names, name, ',')) {
      bool found = false;
      for (const auto& sample : samples) {
        Dtd* dtd = sample->Parser().GetDtd();
        // "#NAME" styles a data entity of notation NAME where it stands in the text.
        found = found || (name[0] == '#' ? dtd->FindNotation(name.c_str() + 1) != nullptr
                                         : dtd->FindElemType(name.c_str()) != nullptr);
      }
      EXPECT_TRUE(found) << where << ": " << name;
    }
  };
  ParsedSheetDoc sheet(test::ReadFileText(VM_DATA_DIR "/stylesheets/docbook41.ssh"));
  ASSERT_FALSE(sheet.HasError());
  int styles = 0;
  for (const ElemNode* s = sheet.Doc()->Root()->FirstChild(); s; s = s->NextSibling()) {
    // Children of the root without a TAG, such as SHEET, name no element and are skipped.
    if (const char* tag = s->GetAttr("TAG")) {
      check(tag, "docbook41.ssh");
      ++styles;
    }
  }
  // Shows that the loop really met styles; without it, a sheet whose children were lost would pass
  // with nothing checked.
  EXPECT_GT(styles, 50);
  ParsedSheetDoc nav(test::ReadFileText(VM_DATA_DIR "/stylesheets/docbook41.nav"));
  ASSERT_FALSE(nav.HasError());
  for (const ElemNode* t = nav.Doc()->Root()->FirstChild(); t; t = t->NextSibling()) {
    check(t->GetAttr("BODY"), "docbook41.nav");
    // TITLE may be left out, and a null pointer cannot be turned into the string that check()
    // takes.
    if (const char* title = t->GetAttr("TITLE")) check(title, "docbook41.nav");
  }
}

// An element without a style is a block, so a type the sheet forgets breaks sentences apart
// wherever a document uses it: every type each DocBook version's DTD declares has a style of its
// own, without context or occurrence, that any element of the type falls back on; so has every
// notation, for a data entity that stands in running text. The ENTITYRC names exactly those
// versions, and the verbatim elements it names are the DTD's.
TEST(DataFiles, ShippedSheetStylesEveryDocBookElement) {
  test::TestContext context;
  ParsedSheetDoc parsed(test::ReadFileText(VM_DATA_DIR "/stylesheets/docbook41.ssh"));
  ASSERT_FALSE(parsed.HasError());
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>(parsed.Doc());
  const std::string entityrc = test::ReadFileText(VM_DATA_DIR "/entityrc/entityrc");
  int versions = 0;
  for (const char* version : kDocBookVersions) {
    SCOPED_TRACE(version);
    ParsedSheetDoc sample(std::string("<!DOCTYPE article PUBLIC \"") + version + "\"><article></article>\n");
    Dtd* dtd = sample.Parser().GetDtd();
    ASSERT_NE(dtd, nullptr);
    int types = 0;
    // The DTD holds the position of this walk, since NextElemType() takes no argument. The lookup
    // in the body goes to the sheet and leaves that position alone.
    for (ElementType* type = dtd->FirstElemType(); type; type = dtd->NextElemType()) {
      ++types;
      EXPECT_NE(sheet->FindStyleByTag(type->Name()->Text(), kOccurAll), nullptr)
          << "no style for " << type->Name()->Text();
    }
    EXPECT_GT(types, 300);
    int notations = 0;
    for (Notation* notation : dtd->EachNotation()) {
      ++notations;
      std::string name = std::string("#") + notation->Name();
      EXPECT_NE(sheet->FindStyleByTag(name, kOccurAll), nullptr) << "no style for " << name;
    }
    EXPECT_GT(notations, 20);
    // The closing quote is part of the search text, so only the complete identifier matches.
    const size_t entry = entityrc.find(std::string("PUBLIC \"") + version + "\"");
    ASSERT_NE(entry, std::string::npos);
    ++versions;
    // The search begins at this version's entry and takes the first VERBATIM after it. Adding 10
    // skips the word, the blank and the opening quote (8 + 1 + 1), and the list then runs up to
    // the next quote.
    const size_t verbatim = entityrc.find("VERBATIM \"", entry) + 10;
    std::stringstream names(entityrc.substr(verbatim, entityrc.find('"', verbatim) - verbatim));
    std::string name;
    int verbatims = 0;
    // These names are separated by white space, unlike the comma lists in TAG, BODY and TITLE.
    while (names >> name) {
      ++verbatims;
      EXPECT_NE(dtd->FindElemType(name.c_str()), nullptr) << "verbatim " << name;
    }
    EXPECT_GE(verbatims, 6);
  }
  // Counts each "DocBook V" in the whole text, wherever it stands. An entry for a version absent
  // from the table raises the count above the number of versions checked and fails.
  size_t entries = 0;
  for (size_t at = entityrc.find("DocBook V"); at != std::string::npos; at = entityrc.find("DocBook V", at + 1)) ++entries;
  EXPECT_EQ(entries, static_cast<size_t>(versions));
}

TEST(DataFiles, SampleIsValidDocBook) {
  ASSERT_EQ(access("/usr/bin/onsgmls", X_OK), 0)
      << "the Debian package opensp is not installed (./setup.sh installs it)";
  // With -s the validator writes no parse output, only its messages. Those go to standard error,
  // so 2>&1 is needed to bring them into the pipe.
  std::string command = "SGML_CATALOG_FILES=/etc/sgml/catalog onsgmls -s " VM_SAMPLES_DIR
                        "/docbook/article.sgml 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // The loop above reads to end of file first, so the validator cannot stall on a full pipe. The
  // empty-output check then also catches a warning that leaves the exit status at 0.
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(output, "");
  test::TestContext context;
  ParsedSheetDoc sample(test::ReadFileText(VM_SAMPLES_DIR "/docbook/article.sgml"));
  EXPECT_FALSE(sample.HasError());
  // Only messages starting with E count as failures here; the sample may draw others from the
  // project's own parser.
  for (const std::string& m : sample.Messages())
    if (m[0] == 'E') ADD_FAILURE() << m;
}

}  // namespace
}  // namespace vm
