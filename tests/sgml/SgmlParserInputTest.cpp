// The parser's input: line ends and comments in declarations, parameter references, expanded
// literals, limits, recursion and the end of input, checked through what the model holds.
#include "sgml/parser/SgmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParseRecorder.h"
#include "core/PagedText.h"
#include "sgml/model/NameList.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

using test::ParseRecorder;

struct EntityCase {
  const char* what;
  std::string dtd;
  const char* entity;  // general entity whose text is checked ("%p" for a parameter entity)
  std::string text;
  std::vector<std::string> messages;
};

// An entity with CDATA has the references in its literal expanded when it is declared, while a
// plain one stores them as written. That is why the two kinds have separate limits, 4000 and 4095
// bytes. An unknown name loses just its semicolon: "a&zz;b" becomes "a&zzb".
TEST(SgmlParserInput, DeclarationsReadFromMemory) {
  // 5000 bytes exceed both limits, so the same string serves the plain and the expanded case.
  const std::string fiveThousand(5000, 'a');
  // The text with 0 bytes is built with its length of 18, because a string made from the bare
  // literal would end at the first 0. For the inserted text cut at 4000, 3990 bytes of a leave
  // room for 10 of the 3000 bytes of b.
  const std::vector<EntityCase> cases = {
      {"CR LF and a lone CR become LF", "<!ENTITY e \"x\r\ny\rz\">", "e", "x\ny\nz", {}},
      {"comments removed", "<!ENTITY -- c -- e \"v\">", "e", "v", {}},
      {"reference ended by a blank", "<!ENTITY % p \"x\"><!ENTITY a \"%p b\">", "a", "x b", {}},
      {"undefined parameter entity", "%q;<!ENTITY a \"v\">", "a", "v", {"W3 q"}},
      {"hex and decimal references", "<!ENTITY a CDATA \"&#x41;&#65;\">", "a", "AA", {}},
      {"reference without digits", "<!ENTITY a CDATA \"&#;\">", "a", "&#", {}},
      {"unknown entity keeps its name", "<!ENTITY a CDATA \"a&zz;b\">", "a", "a&zzb", {}},
      {"known entity inserted", "<!ENTITY c \"C\"><!ENTITY a CDATA \"x&c;y\">", "a", "xCy", {}},
      // One level: an inserted text is not scanned again, so its own references stay as text.
      {"inserted text not scanned again",
       "<!ENTITY a0 \"lol\"><!ENTITY a1 \"&a0;&a0;\"><!ENTITY a CDATA \"x&a1;y\">", "a",
       "x&a0;&a0;y", {}},
      {"SDATA without replacement, warned once per text",
       "<!ENTITY s SDATA \"[s]\"><!ENTITY a CDATA \"x&s;&s;y\"><!ENTITY b CDATA \"&s;\">", "a",
       "x&s&sy", {"W5 [s]"}},
      {"plain entity keeps references", "<!ENTITY a \"&#65;\">", "a", "&#65;", {}},
      {"above 255 kept as written", "<!ENTITY a CDATA \"x&#8212;y\">", "a", "x&#8212;y", {}},
      {"overflowing digits kept", "<!ENTITY a CDATA \"&#99999999999999999999;\">", "a",
       "&#99999999999999999999;", {}},
      // A cut literal is reported once; one that just fits, and its dropped 0 bytes, are not.
      {"plain literal cut at 4095", "<!ENTITY a \"" + fiveThousand + "\">", "a",
       std::string(4095, 'a'), {"W54 4095"}},
      {"plain literal of 4095 bytes", "<!ENTITY a \"" + std::string(4095, 'a') + "\">", "a",
       std::string(4095, 'a'), {}},
      {"expanded literal cut at 4000", "<!ENTITY a CDATA \"" + fiveThousand + "\">", "a",
       std::string(4000, 'a'), {"W54 4000"}},
      {"expanded literal of 4000 bytes", "<!ENTITY a CDATA \"" + std::string(4000, 'a') + "\">",
       "a", std::string(4000, 'a'), {}},
      {"inserted text cut at 4000",
       "<!ENTITY big \"" + std::string(3000, 'b') + "\"><!ENTITY a CDATA \"" +
           std::string(3990, 'a') + "&big;\">",
       "a", std::string(3990, 'a') + std::string(10, 'b'), {"W54 4000"}},
      {"character reference past the limit", "<!ENTITY a CDATA \"" + std::string(4000, 'a') +
       "&#65;\">", "a", std::string(4000, 'a'), {"W54 4000"}},
      {"0 bytes dropped without a word", std::string("<!ENTITY a \"x\0\0y\">", 18), "a", "xy",
       {}},
      {"quote inside a parameter entity is data",
       "<!ENTITY % q '\"'><!ENTITY a \"x%q;y\">", "a", "x\"y", {}},
  };
  for (const EntityCase& c : cases) {
    SCOPED_TRACE(c.what);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDtdText(*parser, c.dtd);
    // The messages of this table are warnings, after which the parser carries on. Errors that stop
    // it have their own table.
    EXPECT_FALSE(parser->StopFlag());
    EXPECT_EQ(test::GeneralText(*parser, c.entity), c.text);
    EXPECT_EQ(recorder.Messages(), c.messages);
  }
}

TEST(SgmlParserInput, PublicIdentifierKeeps255Bytes) {
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  std::string dtd = "<!ENTITY e PUBLIC \"" + std::string(300, 'P') + "\">";
  test::ParseDtdText(*parser, dtd);
  Entity* e = parser->Document()->FindEntityExact("e");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->GetExtId()->GetPublicId()), std::string(255, 'P'));
}

// A system or public identifier longer than 255 bytes is kept cut for messages only: cut, it
// would name another file (here d.dtd and x.ent, which exist).
TEST(SgmlParserInput, IdentifiersOverTheLimitResolveToNothing) {
  test::TestContext context;
  test::ScratchDir dir;
  dir.WriteFile("d.dtd", "<!ELEMENT d - - ANY>");
  dir.WriteFile("x.ent", "ENTITY TEXT");
  std::string steps;
  // 125 times "./" makes 250 bytes, and "x.ent" and "d.dtd" have 5 each. A cut at 255 bytes thus
  // falls exactly after the name of an existing file, which would be opened if the cut identifier
  // were used.
  for (int i = 0; i < 125; ++i) steps += "./";
  const std::string entityId = steps + "x.ent.does-not-exist";
  const std::string dtdId = steps + "d.dtd.does-not-exist";
  const std::string publicId(300, 'P');
  struct IdCase {
    const char* what;
    std::string doc;
    std::string text;
    std::vector<std::string> messages;
  };
  const IdCase cases[] = {
      {"system identifier of an entity",
       "<!DOCTYPE d [<!ELEMENT d - - ANY><!ENTITY e SYSTEM '" + entityId + "'>]><d>&e;</d>", " ",
       {"W4 " + entityId.substr(0, 255)}},
      {"public identifier of an entity",
       "<!DOCTYPE d [<!ELEMENT d - - ANY><!ENTITY e PUBLIC '" + publicId + "' 'x.ent'>]>"
       "<d>&e;</d>",
       " ", {"W4 " + publicId.substr(0, 255)}},
      {"system identifier of a DOCTYPE", "<!DOCTYPE d SYSTEM '" + dtdId + "'><d>t</d>", "t",
       {"W1 " + dtdId.substr(0, 255), "W16 D"}},
      // One byte less, the same identifier opens.
      {"255 bytes open", "<!DOCTYPE d [<!ELEMENT d - - ANY><!ENTITY e SYSTEM '" +
       entityId.substr(0, 255) + "'>]><d>&e;</d>", "ENTITY TEXT", {}},
  };
  // An entity that cannot be opened leaves a single blank in the text. The overlong public
  // identifier has this effect although the system identifier beside it, x.ent, names a file that
  // exists. The DOCTYPE case adds W16 because D stays undeclared when its DTD is not read.
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.what);
    dir.WriteFile("doc.sgm", c.doc);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    ExtId* id = new ExtId(nullptr, nullptr, nullptr, (dir / "doc.sgm").c_str(), nullptr, 0);
    parser->ParseDoc(id, false);
    id->Release();
    EXPECT_EQ(recorder.Messages(), c.messages);
    SgmlDoc* doc = parser->Document();
    // The buffer is one byte longer than the text while it is filled, and is then cut back so that
    // the comparison sees the text alone.
    std::string text(static_cast<size_t>(doc->TextLength()) + 1, '\0');
    doc->Text()->CopyText(text.data(), 0, static_cast<int32_t>(doc->TextLength()), false);
    text.resize(static_cast<size_t>(doc->TextLength()));
    EXPECT_EQ(text, c.text);
  }
}

// Opening an entity looks for it among the open inputs by key, not by walking them: a chain
// of entities each referring to the next costs a few comparisons per opening, not one per
// input open.
TEST(SgmlParserInput, RecursionCheckDoesNotWalkTheOpenInputs) {
  test::TestContext context;
  // Plain entities keep their references, so nothing is expanded while the chain is declared and
  // the nesting arises when e0 is opened in the instance. Walking the open inputs would take about
  // 4000 * 4001 / 2, or 8 million, comparisons; the bound below allows 32000.
  constexpr int kChain = 4000;
  std::string dtd = "<!DOCTYPE p [<!ELEMENT p - - ANY>";
  for (int i = 0; i < kChain; ++i)
    dtd += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i + 1) + ";\">";
  dtd += "<!ENTITY e" + std::to_string(kChain) + " \"end\">]>";
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDocText(*parser, dtd + "<p>&e0;</p>", false);
  EXPECT_TRUE(recorder.Messages().empty());
  // The 3 characters are "end", the text of the last entity, so the whole chain was followed.
  EXPECT_EQ(parser->Document()->TextLength(), 3);
  EXPECT_LT(parser->RecursionCheckComparisons(), 8u * kChain);
}

struct StopCase {
  const char* what;
  std::string dtd;
  std::vector<std::string> messages;
};

// An error ends the parse at once, so each list holds one error as its last entry. The two nesting
// cases use 300 levels against a limit of 256, and the name has 4097 bytes, one more than is
// accepted. An undefined parameter entity is a mere warning; the word "bad" after the last literal
// is there to raise E45, so that the case meets the stop flag checked for the whole table.
TEST(SgmlParserInput, InputErrorsStopTheParse) {
  std::string nestedSections;
  // A marked section without a keyword counts as included, so each opening nests inside the one
  // before it until the limit is passed.
  for (int i = 0; i < 300; ++i) nestedSections += "<![[";
  const std::vector<StopCase> cases = {
      {"end inside a declaration", "<!ENTITY e \"x\"", {"E51"}},
      {"end inside a literal", "<!ENTITY e \"x", {"E51"}},
      {"end inside a comment", "<!ENTITY -- x", {"E51"}},
      {"unclosed group", "<!ELEMENT (a|b - - ANY>", {"E42"}},
      {"model groups nested too deep",
       "<!ELEMENT a - - " + std::string(300, '(') + "b" + std::string(300, ')') + ">",
       {"E0 model groups nested more than 256 deep: "}},
      {"marked sections nested too deep", nestedSections,
       {"E0 marked sections nested more than 256 deep: "}},
      {"name too long", "<!ELEMENT " + std::string(4097, 'n') + " - - ANY>", {"E21"}},
      // Parameter literals expand their references when declared, so b is not there yet.
      {"reference in a literal to a later entity", "<!ENTITY % a \"%b;\"><!ENTITY % b \"x\">"
       "<!ENTITY e \"%a;\"><!ENTITY e2 \"\" bad>", {"W3 b", "E45"}},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDtdText(*parser, c.dtd);
    EXPECT_TRUE(parser->StopFlag());
    EXPECT_EQ(recorder.Messages(), c.messages);
  }
}

TEST(SgmlParserInput, NameOf4096BytesIsAccepted) {
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  // Upper case letters are used so that the folded name equals this string and the lookup below
  // can take it as it is.
  std::string name(4096, 'N');
  test::ParseDtdText(*parser, "<!ELEMENT " + name + " - - ANY>");
  EXPECT_FALSE(parser->StopFlag());
  EXPECT_NE(parser->GetDtd()->FindElemType(name.c_str()), nullptr);
}

// The connectors may be mixed within one name group: here a bar and a comma both separate names,
// and the declaration applies to all three.
TEST(SgmlParserInput, NameGroups) {
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDtdText(*parser, "<!ELEMENT (a|b,c) - - ANY>");
  EXPECT_FALSE(parser->StopFlag());
  for (const char* name : {"A", "B", "C"}) EXPECT_NE(parser->GetDtd()->FindElemType(name), nullptr);
}

// The main DTD opens a, a opens b, and b asks for a while a is still open. E9 names the entity
// that would be opened a second time.
TEST(SgmlParserInput, RecursiveExternalEntitiesStop) {
  test::TestContext context;
  test::ScratchDir dir;
  dir.WriteFile("a.ent", "%b;");
  dir.WriteFile("b.ent", "%a;");
  dir.WriteFile("main.dtd",
                "<!ENTITY % a SYSTEM \"a.ent\"><!ENTITY % b SYSTEM \"b.ent\">%a;"
                "<!ELEMENT after - - ANY>");
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  ExtId* id = new ExtId(nullptr, nullptr, nullptr, (dir / "main.dtd").c_str(), nullptr, kExtDocType);
  parser->ParseDtd(id, true);
  id->Release();
  EXPECT_TRUE(parser->StopFlag());
  EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"E9 a"});
  // The stop covers the whole DTD and not just the entity, so the declaration after the reference
  // is not reached.
  EXPECT_EQ(parser->GetDtd()->FindElemType("AFTER"), nullptr);
}

}  // namespace
}  // namespace vm
