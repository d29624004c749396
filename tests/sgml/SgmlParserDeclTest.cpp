// Markup declarations: a fixture of every declaration against its dump, a table of declaration
// errors, ATTLIST limits, global attribute lists, NIDREF records and relative parameter entities.
#include "sgml/parser/SgmlParser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ParseRecorder.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "sgml/resources/ExtId.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

using test::ParseRecorder;

// Runs the dtd command of vmtool through the shell and returns what it prints, with stderr merged
// in so that messages and dump arrive as one text. The arguments reach the shell unquoted, so a
// path in them must hold no blanks or shell characters.
std::string RunTool(const std::string& arguments, int& status) {
  std::string command = std::string(VM_BIN_DIR).append("/vmtool dtd ").append(arguments).append(" 2>&1");
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // pclose waits for the tool and returns a wait status, from which WEXITSTATUS takes the exit
  // code. It must follow the read loop, which runs until the tool closes its output.
  status = WEXITSTATUS(pclose(pipe));
  return out;
}

TEST(SgmlParserDecl, FixtureDumpMatchesGolden) {
  const std::string dir = std::string(VM_FIXTURES_DIR).append("/sgml/");
  int status = -1;
  std::string out = RunTool(dir + "decls.dtd", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, test::ReadWholeFile(dir + "decls.golden"));
}

// The number after the path is the count of bytes read when the message is raised: 3 is just past
// "%q;", and 19 is just past FOO in bad.dtd. A warning keeps exit status 0 and the declaration
// after it is still read. An error gives status 1, yet the dump is printed and lists A as
// undeclared.
TEST(SgmlParserDecl, ToolReportsMessagesAndStatus) {
  test::ScratchDir dir;
  dir.WriteFile("q.dtd", "%q;<!ELEMENT a - - ANY>");
  dir.WriteFile("bad.dtd", "<!ELEMENT a - - FOO>");
  int status = -1;
  EXPECT_EQ(RunTool(dir / "q.dtd", status),
            "W3 " + (dir / "q.dtd") + ":3 Undefined entity: 'q'\nELEMENT A flags=0x08 content=ANY\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RunTool(dir / "bad.dtd", status),
            "E26 " + (dir / "bad.dtd") + ":19 Bad element content specification: 'FOO'\n"
            "ELEMENT A flags=0x00 UNDECLARED\n");
  EXPECT_EQ(status, 1);
}

struct FlagCase {
  std::string dtd;
  const char* element;
  int flags;
};

// The flags add up from the parts of the declaration. EMPTY alone gives 0x01, and an O in the
// second place adds 0x40, hence 0x41; O in both places gives 0x60, so the first O adds 0x20.
// Groups with #PCDATA or data tokens end up with the 0x08 of ANY, groups of plain elements with
// 0x00. Of two declarations for one element the first holds: EMPTY followed by ANY stays 0x01.
TEST(SgmlParserDecl, ElementFlags) {
  const std::vector<FlagCase> cases = {
      {"<!ELEMENT a - O EMPTY>", "A", 0x41},
      {"<!ELEMENT a O O (x)>", "A", 0x60},
      {"<!ELEMENT (b|c) - - (#PCDATA|d)*>", "C", 0x08},
      {"<!ELEMENT f - - (g,h)>", "F", 0x00},
      {"<!ELEMENT f - - ((g|h)+,(i&j)?)>", "F", 0x00},
      {"<!ELEMENT a - - CDATA>", "A", 0x0A},
      {"<!ELEMENT a - - RCDATA>", "A", 0x0B},
      {"<!ELEMENT a - - ANY>", "A", 0x08},
      {"<!ELEMENT a - - ([d, \"t\"])>", "A", 0x08},
      {"<!ELEMENT a - - ([d, (\"t\"|'u'), \" \"])>", "A", 0x08},
      {"<!ELEMENT a EMPTY>", "A", 0x01},
      {"<!ELEMENT a - - EMPTY><!ELEMENT a O O ANY>", "A", 0x01},
      {"<!ELEMENT h 1 - - ANY>", "H1", 0x08},
      {"<!ELEMENT --c-- a --d-- - --e-- O EMPTY>", "A", 0x41},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.dtd);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDtdText(*parser, c.dtd);
    EXPECT_TRUE(recorder.Messages().empty());
    // The lookup takes the folded name, so the table lists elements in upper case. "h 1" is found
    // as H1, the rank being joined to the name.
    ElementType* type = parser->GetDtd()->FindElemType(c.element);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Flags(), c.flags);
  }
}

struct ErrorCase {
  std::string dtd;
  std::vector<std::string> messages;
};

// Each text holds one mistake. A message is recorded as its letter and number, followed by the
// offending word where the message carries one, as in "E26 FOO".
TEST(SgmlParserDecl, DeclarationErrors) {
  const std::vector<ErrorCase> cases = {
      {"<!ELEMENT a - X EMPTY>", {"E25"}},
      {"<!ELEMENT a - - FOO>", {"E26 FOO"}},
      {"<!ELEMENT a - - (#FOO)>", {"E37"}},
      {"<!ELEMENT a - - (b,c>", {"E42"}},
      {"<!ELEMENT a - - ([d \"t\"])>", {"E43"}},
      {"<!ELEMENT a - - ([d, \"t\")>", {"E44"}},
      {"<!ELEMENT a - - ([d, t])>", {"E50"}},
      {"<!ELEMENT a - - ANY x>", {"E45"}},
      {"<!ENTITY e SYSTEM \"x\" FOO n>", {"E23 FOO"}},
      {"<!ENTITY e FOO \"x\">", {"E24 FOO"}},
      {"<!ENTITY #FOO \"x\">", {"E38"}},
      {"<!ENTITY e CDATA x>", {"E46"}},
      {"<!ENTITY e PUBLIC>", {"E22"}},
      {"<!ENTITY e \"x\" y>", {"E45"}},
      {"<!ATTLIST #NOTATION #FOO a CDATA #IMPLIED>", {"E17"}},
      {"<!ATTLIST #FOO a CDATA #IMPLIED>", {"E39"}},
      {"<!ATTLIST a x RCDATA #IMPLIED>", {"E30 RCDATA"}},
      {"<!ATTLIST a x CDATA #BOGUS>", {"E31 BOGUS"}},
      {"<!ATTLIST a x NOTATION y #IMPLIED>", {"E41"}},
      {"<!NOTATION n FOO>", {"E22"}},
      {"<!SHORTREF map x ent>", {"W29"}},
      {"<!USEMAP #FOO a>", {"E40"}},
      {"<!EOR x>", {"E45"}},
      {"<!FOO x>", {"E33"}},
      {"text", {"E33"}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.dtd);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDtdText(*parser, c.dtd);
    // The lists are compared whole, so a follow-up message caused by the first error fails the
    // case too.
    EXPECT_EQ(recorder.Messages(), c.messages);
  }
}

// Builds a single ATTLIST for element e with the given number of definitions, named a0, a1 and so
// on. The names must differ, since the test counts the stored attributes.
std::string Attlist(int count) {
  std::string dtd = "<!ATTLIST e";
  for (int i = 0; i < count; ++i) dtd += " a" + std::to_string(i) + " CDATA #IMPLIED";
  return dtd + ">";
}

TEST(SgmlParserDecl, AttlistHoldsAtMost100Definitions) {
  // 100 is the last count accepted and 101 the first refused. Passing the limit drops the whole
  // list with E11; the first 100 definitions are not kept.
  for (int count : {100, 101}) {
    SCOPED_TRACE(count);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    std::string dtd = Attlist(count);
    test::ParseDtdText(*parser, dtd);
    ElementType* e = parser->GetDtd()->FindElemType("E");
    if (count == 100) {
      EXPECT_TRUE(recorder.Messages().empty());
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->Attrs().Count(), 100u);
    } else {
      EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"E11"});
      // No ELEMENT declaration exists for e, so the refused list may leave either no type or a
      // type without attributes. With 100 definitions the ATTLIST alone brings the type into
      // being.
      EXPECT_TRUE(e == nullptr || e->Attrs().Count() == 0);
    }
  }
}

TEST(SgmlParserDecl, GlobalListsAndNidrefsAfterTheDtd) {
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  // Both records are made before a DTD has been read and must wait for the attribute definitions.
  // Without an element the record is for attribute R wherever it occurs; without an attribute it
  // is for the ID references of element B.
  parser->AddNidref(nullptr, "R");
  parser->AddNidref("B", nullptr);
  std::string dtd =
      "<!ELEMENT a - - ANY><!ELEMENT b - - ANY><!ELEMENT c - - ANY>"
      "<!ATTLIST #ALL g CDATA #IMPLIED>"
      "<!ATTLIST #IMPLICIT imp CDATA #IMPLIED>"
      "<!ATTLIST #NOTATION #IMPLICIT ni CDATA #IMPLIED>"
      "<!ATTLIST #NOTATION #ALL na CDATA #IMPLIED>"
      "<!ATTLIST a r IDREF #IMPLIED s IDREF #IMPLIED>"
      "<!ATTLIST b s IDREFS #IMPLIED>"
      "<!ATTLIST c s IDREF #IMPLIED>"
      "<!ENTITY pic SYSTEM \"p\" NDATA used>"
      "<!NOTATION decl SYSTEM \"d\">";
  test::ParseDtdText(*parser, dtd);
  ASSERT_TRUE(recorder.Messages().empty());
  Dtd& d = *parser->GetDtd();
  // #ALL reaches each of the three declared elements. #IMPLICIT is held back from them, because
  // they have declarations of their own.
  for (const char* name : {"A", "B", "C"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(d.FindElemType(name)->Attrs().Find("G"), nullptr);
    EXPECT_EQ(d.FindElemType(name)->Attrs().Find("IMP"), nullptr);
  }
  // The #IMPLICIT definitions are kept in a list of their own on the parser.
  EXPECT_NE(parser->GlobalAttrs(SgmlParser::kElemImplicit).Find("IMP"), nullptr);
  // USED is known from the NDATA of the entity alone and has no NOTATION declaration, so it gets
  // the #IMPLICIT list as well as the #ALL list; DECL gets just the latter. Both names appear
  // after the ATTLIST declarations, so the lists cannot be handed out at the moment they are read.
  EXPECT_NE(d.FindNotation("USED")->Attrs().Find("NI"), nullptr);
  EXPECT_EQ(d.FindNotation("DECL")->Attrs().Find("NI"), nullptr);
  EXPECT_NE(d.FindNotation("USED")->Attrs().Find("NA"), nullptr);
  EXPECT_NE(d.FindNotation("DECL")->Attrs().Find("NA"), nullptr);
  // 0x40 is the mark left by the records: R turns from 0x02 into 0x42 through the attribute name,
  // and S of B carries the bit through the element name. S of A and of C match neither record and
  // stay at 0x02.
  EXPECT_EQ(d.FindElemType("A")->Attrs().Find("R")->Flags(), 0x42);
  EXPECT_EQ(d.FindElemType("A")->Attrs().Find("S")->Flags(), 0x02);
  EXPECT_EQ(d.FindElemType("B")->Attrs().Find("S")->Flags(), 0x46);
  EXPECT_EQ(d.FindElemType("C")->Attrs().Find("S")->Flags(), 0x02);
}

// The data attributes of an external entity, as the values of a start tag against the
// notation's definitions.
TEST(SgmlParserDecl, DataAttributesAreReadAsAStartTagsAre) {
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  // In pic2 the bare value "in" has no attribute name; it is assigned to UNIT, whose group lists
  // it. The W18 comes from pic2, since pic gives NEED a value, and LABEL shows up in neither
  // entity.
  test::ParseDtdText(*parser,
                     "<!NOTATION gif SYSTEM 'gif'>"
                     "<!ATTLIST #NOTATION gif unit (cm|in) #IMPLIED w NUMBER #IMPLIED "
                     "src ENTITY logo label CDATA 'x' need CDATA #REQUIRED>"
                     "<!ENTITY pic SYSTEM 'pic.gif' NDATA gif "
                     "[unit=cm w='10' foo=Bar -- a comment -- need=y]>"
                     "<!ENTITY pic2 SYSTEM 'pic2.gif' NDATA gif [in]>"
                     "<!ENTITY after 'x'>");
  // An undeclared name is defined and warned about; a REQUIRED one left out is warned about.
  EXPECT_EQ(recorder.Messages(), (std::vector<std::string>{"W15 FOO", "W18 NEED"}));
  auto values = [&](const char* name) {
    std::string out;
    Entity* entity = parser->Document()->FindEntityExact(name);
    if (!entity) return std::string("<no entity>");
    // The data attributes form an array of pointers closed by a null pointer, and the array itself
    // may be null.
    for (AttrValue* const* v = entity->GetDataAttrs(); v && *v; ++v)
      out += std::string((*v)->NameText()) + "=" + (*v)->ValueText() + " ";
    return out;
  };
  // Token values are folded; the ENTITY default is copied, the CDATA one is not.
  EXPECT_EQ(values("pic"), "UNIT=CM W=10 FOO=Bar NEED=y SRC=logo ");
  EXPECT_EQ(values("pic2"), "UNIT=IN SRC=logo ");
  // An entity declared after the two warnings is still stored, so neither of them ends the parse.
  EXPECT_EQ(test::GeneralText(*parser, "after"), "x");
  EXPECT_NE(parser->GetDtd()->FindNotation("GIF")->Attrs().Find("FOO"), nullptr);
}

TEST(SgmlParserDecl, RelativeParameterEntityResolvesAgainstItsDtd) {
  test::TestContext context;
  test::ScratchDir dir;
  ASSERT_EQ(mkdir((dir / "d1").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir / "d2").c_str(), 0700), 0);
  // Both folders hold a mod.ent with a different element. Resolving against the document's folder
  // would therefore open a file without complaint, and just the element name shows which one was
  // read.
  dir.WriteFile("d1/ext.dtd", "<!ENTITY % mod SYSTEM \"mod.ent\">%mod;");
  dir.WriteFile("d1/mod.ent", "<!ELEMENT fromd1 - - ANY>");
  dir.WriteFile("d2/mod.ent", "<!ELEMENT fromd2 - - ANY>");
  dir.WriteFile("d2/doc.sgm", "<!DOCTYPE a SYSTEM \"../d1/ext.dtd\"><a>");
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  ExtId* id = new ExtId(nullptr, nullptr, nullptr, (dir / "d2/doc.sgm").c_str(), nullptr, 0);
  // With true the parse ends after the DTD, so the undeclared document element a brings no W16.
  parser->ParseDoc(id, true);
  id->Release();
  EXPECT_TRUE(recorder.Messages().empty());
  EXPECT_NE(parser->GetDtd()->FindElemType("FROMD1"), nullptr);
  EXPECT_EQ(parser->GetDtd()->FindElemType("FROMD2"), nullptr);
}

}  // namespace
}  // namespace vm
