// What a parsed instance leaves in the document model beyond its text: node flags, the notation
// table, hotspots, IDREF exclusions, link rules, and the DOCPARAM and DOCWEB instructions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ParseRecorder.h"
#include "core/Atom.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/LinkRuleTable.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/ExtId.h"
#include "support/DocBuilder.h"
#include "support/FakeWorld.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

using test::ParseRecorder;

// The children of an element, in order.
std::vector<ElemNode*> Children(const ElemNode& node) {
  std::vector<ElemNode*> out;
  for (ElemNode* c = node.FirstChild(); c; c = c->NextSibling()) out.push_back(c);
  return out;
}

TEST(InstanceModel, FlagsNotationsAndHotspots) {
  test::TestContext context;
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDocText(
      *parser,
      "<!DOCTYPE d [<!ELEMENT d - - ANY><!ELEMENT p - - (#PCDATA)><!ELEMENT hs - - ANY>"
      "<!ELEMENT fig - - ANY><!NOTATION gif SYSTEM \"gif\">"
      "<!ENTITY pic SYSTEM \"pic.gif\" NDATA gif>"
      "<!ATTLIST fig form NOTATION (gif|tex) #IMPLIED>"
      "<!ATTLIST hs merok-af CDATA #IMPLIED graphic ENTITY #IMPLIED id ID #IMPLIED "
      "ref IDREF #IMPLIED>]>"
      "<d><p></p><p> </p><fig form=gif>x</fig><fig form=tex>y</fig>"
      "<hs Merok-AF=hotspot graphic=pic ref=h2>a</hs>"
      "<hs merok-af=HOTSPOT graphic=pic id=h2 ref=nowhere>b</hs><hs id=h3>c</hs>"
      "<hs merok-af=hotspot graphic=pic id=h4>d</hs></d>",
      false);
  EXPECT_TRUE(recorder.Messages().empty());
  SgmlDoc* doc = parser->Document();
  ASSERT_NE(doc->Root(), nullptr);
  std::vector<ElemNode*> c = Children(*doc->Root());
  ASSERT_EQ(c.size(), 8u);
  // Empty, and blanks only: both keep the no-content flag.
  EXPECT_EQ(c[0]->Flags() & kNodeNoContent, kNodeNoContent);
  EXPECT_EQ(c[1]->Flags() & kNodeNoContent, kNodeNoContent);
  EXPECT_EQ(c[2]->Flags() & kNodeNoContent, 0);
  // NOTATION values: flag 0x40 and a use in the document's notation table; TEX was never
  // declared and is made for the use.
  EXPECT_EQ(c[2]->Flags() & kNodeNotation, kNodeNotation);
  EXPECT_EQ(c[3]->Flags() & kNodeNotation, kNodeNotation);
  EXPECT_EQ(doc->FindNotationUse("GIF"), parser->GetDtd()->FindNotation("GIF"));
  Notation* tex = doc->FindNotationUse("TEX");
  ASSERT_NE(tex, nullptr);
  EXPECT_TRUE(tex->NeverDeclared());
  EXPECT_EQ(doc->FindNotationUse("PIC"), nullptr);
  // Hotspots: the one without an ID answers "%" and stays out of the ID index.
  ElemNode* noId = c[4];
  ElemNode* withId = c[5];
  EXPECT_TRUE(noId->IsHotspot());
  EXPECT_STREQ(noId->GetIdValue(), "%");
  EXPECT_EQ(doc->FindById("%"), nullptr);
  EXPECT_TRUE(withId->IsHotspot());
  EXPECT_EQ(doc->FindById("H2"), withId);
  EXPECT_FALSE(c[6]->IsHotspot());  // an ID alone makes no hotspot
  // Nor does the HOTSPOT form with an ID alone: nothing to point at. The element keeps its ID.
  EXPECT_FALSE(c[7]->IsHotspot());
  EXPECT_EQ(doc->FindById("H4"), c[7]);
  GraphicHotspots* record = doc->Hotspots().First();
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->GetEntity()->GetName(), "pic");
  EXPECT_EQ(record->FirstElement(), withId);  // most recent first
  EXPECT_EQ(GraphicHotspots::NextElement(record->FirstElement()), noId);
  EXPECT_EQ(record->NextRecord(), nullptr);
  // IDREF checks: H2 is referred to and resolved; NOWHERE is not, without a message.
  EXPECT_EQ(noId->Flags() & kNodeIdCheckFlags, kNodeIdRefResolved);
  EXPECT_EQ(withId->Flags() & kNodeIdCheckFlags, kNodeIdTarget | kNodeIdRefBroken);
}

// A value is kept as text in the document's arena; only a name from a group (a name-token group
// or NOTATION) is interned, since lookups compare those by identity.
TEST(InstanceModel, ValuesKeepTheirTextAndNamesFromAGroupAreInterned) {
  test::TestContext context;
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDocText(
      *parser,
      "<!DOCTYPE d [<!ELEMENT d - - ANY><!ELEMENT p - - (#PCDATA)><!NOTATION gif SYSTEM \"gif\">"
      "<!ATTLIST p kind (a|b) #IMPLIED note CDATA #IMPLIED form NOTATION (gif) #IMPLIED "
      "id ID #IMPLIED ref IDREFS #IMPLIED>]>"
      "<d><p kind=a note=\"two  words\" form=gif id=p1 ref=\"p1 p2\">x</p><p a id=p2>y</p></d>",
      false);
  EXPECT_TRUE(recorder.Messages().empty());
  ElemNode* first = parser->Document()->Root()->FirstChild();
  ElemNode* second = first->NextSibling();
  auto valueOf = [](ElemNode* node, const char* name) -> const AttrValue* {
    for (AttrValue* const* v = node->GetAttrs(); *v; ++v)
      if (std::strcmp((*v)->NameText(), name) == 0) return *v;
    return nullptr;
  };
  struct Row {
    const char* name;
    const char* text;
    bool interned;
  };
  const Row rows[] = {{"KIND", "A", true}, {"NOTE", "two  words", false}, {"FORM", "GIF", true},
                      {"ID", "P1", false}, {"REF", "P1 P2", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const AttrValue* value = valueOf(first, row.name);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->ValueText(), row.text);
    EXPECT_EQ(value->ValueLength(), std::strlen(row.text));
    EXPECT_EQ(value->Value() != nullptr, row.interned);
  }
  EXPECT_EQ(valueOf(second, "KIND")->Value(), valueOf(first, "KIND")->Value());
  EXPECT_STREQ(first->GetNotationAttr()->Text(), "GIF");
  EXPECT_EQ(parser->Document()->FindById("P2"), second);
  EXPECT_EQ(second->Flags() & kNodeIdTarget, kNodeIdTarget);
  EXPECT_EQ(first->Flags() & kNodeIdRefResolved, kNodeIdRefResolved);
}

TEST(InstanceModel, AValueEqualToItsDefaultActsAsLeftOut) {
  test::TestContext context;
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDocText(*parser,
                     "<!DOCTYPE d [<!ELEMENT d - - ANY><!ELEMENT q - - ANY>"
                     "<!NOTATION gif SYSTEM \"gif\"><!ATTLIST q id ID #IMPLIED ref IDREF \"t\" "
                     "form NOTATION (gif) gif>]><d><q id=t ref=t form=gif>x</q><q>y</q></d>",
                     false);
  EXPECT_TRUE(recorder.Messages().empty());
  std::vector<ElemNode*> c = Children(*parser->Document()->Root());
  ASSERT_EQ(c.size(), 2u);
  // Written or left out, the default is checked as an IDREF and uses its notation.
  const uint8_t checked = kNodeIdCheckFlags | kNodeNotation;
  EXPECT_EQ(c[0]->Flags() & checked, kNodeIdTarget | kNodeIdRefResolved | kNodeNotation);
  EXPECT_EQ(c[1]->Flags() & checked, kNodeIdRefResolved | kNodeNotation);
  EXPECT_NE(parser->Document()->FindNotationUse("GIF"), nullptr);
}

TEST(InstanceModel, NidrefAllExcludesEveryIdref) {
  test::TestContext context;
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDocText(*parser,
                     "<!DOCTYPE d [<!ELEMENT d - - ANY><!ATTLIST d id ID #IMPLIED "
                     "ref IDREF #IMPLIED refs IDREFS #IMPLIED><?NIDREF * *>]>"
                     "<d id=a><d ref=a refs='a b'></d></d>",
                     false);
  EXPECT_TRUE(recorder.Messages().empty());
  ElemNode* root = parser->Document()->Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Flags() & kNodeIdCheckFlags, 0);
  EXPECT_EQ(root->FirstChild()->Flags() & 0x07, 0);
}

TEST(InstanceModel, TagLinkValueAndArchitecturalFormRules) {
  test::TestContext context;
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDocText(*parser,
                     "<?TAGLINK x \"T\" \"V\"><?TAGLINK #ARCHFORM f a \"T\">"
                     "<?ATTLINK #ARCHFORM f linktype xref \"T\"><?ATTLINK linktype \"T\">"
                     "<!DOCTYPE d [<!ELEMENT d - - ANY><!ELEMENT x - - ANY><!ELEMENT a - - ANY>"
                     "<!ATTLIST a linktype CDATA #IMPLIED>]>"
                     "<d><x>1</x><a linktype=xref>2</a></d>",
                     false);
  EXPECT_TRUE(recorder.Messages().empty());
  SgmlDoc* doc = parser->Document();
  ASSERT_NE(doc->Root(), nullptr);
  std::vector<ElemNode*> c = Children(*doc->Root());
  ASSERT_EQ(c.size(), 2u);
  const LinkRule* rule = doc->LinkRules().FindForElem(*c[0]);
  ASSERT_NE(rule, nullptr);
  EXPECT_STREQ(rule->TypeText(), "T");
  EXPECT_STREQ(rule->ValueText(), "V");
  EXPECT_EQ(c[0]->Flags() & kNodeLink, kNodeLink);
  // Rules under #ARCHFORM, and an ATTLINK without its attribute value, match nothing.
  EXPECT_EQ(doc->LinkRules().FindForElem(*c[1]), nullptr);
  EXPECT_EQ(c[1]->Flags() & kNodeLink, 0);
}

TEST(InstanceModel, InstructionsOfADocumentReadFromAFile) {
  test::TestContext context;
  test::ScratchDir dir;
  dir.WriteFile("doc.sgm",
                "<!DOCTYPE p [<!ELEMENT p - - ANY>]><?STYLESPEC \"Screen\" \"a.ssh\">"
                "<?DOCPARAM SYSTEM \"moved.sgm\" TITLE>"
                "<p>a<?DOCPARAM public \"-//Acme//DOC  Moved//EN\" TITLE \"T\"></p>");
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  CountedRef<ExtId> id = ExtId::Make(nullptr, nullptr, nullptr, (dir / "doc.sgm").c_str(),
                                     nullptr);
  parser->ParseDoc(id.Get(), false);
  EXPECT_TRUE(recorder.Messages().empty());
  SgmlDoc* doc = parser->Document();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Entity(), id.Get());
  // The style sheet resolves against the document's folder.
  ASSERT_EQ(doc->StyleSpecs().size(), 1u);
  EXPECT_EQ(doc->StyleSpecs()[0]->GetPath(), dir / "a.ssh");
  EXPECT_EQ(id->GetPath(), dir / "moved.sgm");
  EXPECT_STREQ(id->GetPublicId(), "-//ACME//DOC MOVED//EN");
  EXPECT_STREQ(doc->Title(), "T");
  // The progress records: SYSTEM in the prolog (with the DTD-phase bit), PUBLIC in content.
  std::vector<VmWord> flags;
  for (const test::ParseRecordCopy& r : recorder.records) {
    if (r.Number() == HostSgmlParser::kProgress &&
        (r.words[0] & (HostSgmlParser::kDocParamSystem | HostSgmlParser::kDocParamPublic)))
      flags.push_back(r.words[0]);
  }
  EXPECT_EQ(flags, (std::vector<VmWord>{16 | 1, 32}));
}

TEST(InstanceModel, SdataReferencesThroughTheMap) {
  test::TestEngine engine;
  std::filesystem::create_directories(engine.Scratch() / "sdata");
  engine.Scratch().WriteFile("sdata/sdata.map",
                             "FONTSPEC sym 'Symbol' SDATA \"[alpha]\" \"a\" FDATA sym "
                             "SDATA \"[aacute]\" \"&#225;\"");
  std::string folder = engine.Scratch() / "sdata";
  test::StartArgs args;
  args.sdataHome = folder.c_str();
  ASSERT_NE(engine.Start(args), 0);
  engine.Listen(VM_EV_SDATA_FONT, 0);
  const std::string dtd =
      "<!DOCTYPE p [<!ELEMENT p - - (#PCDATA)><!ENTITY alpha SDATA \"[alpha]\">"
      "<!ENTITY aacute SDATA \"[aacute]\"><!ENTITY zz SDATA \"[zz]\">]>";
  for (int parse = 0; parse < 2; ++parse) {
    SCOPED_TRACE(parse);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDocText(*parser, dtd + "<p>&alpha;&aacute;&zz;&zz;</p>", false);
    // Warned once per text and parse.
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"W5 [zz]"});
    SgmlDoc* doc = parser->Document();
    std::string text(static_cast<size_t>(doc->TextLength()), '\0');
    ASSERT_EQ(doc->CopyText(text.data(), 0, doc->TextLength()), 10);
    EXPECT_EQ(text, "a\xE1[zz][zz]");
    // Only the replacement with a font is covered by a mark.
    TextMark* mark = doc->Marks().First();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Kind(), TextMark::kSdata);
    EXPECT_EQ(mark->Position(), 0u);
    EXPECT_EQ(mark->End(), 1u);
    EXPECT_NE(static_cast<SdataMarkRecord*>(mark)->GetFormat(), nullptr);
    EXPECT_EQ(mark->NextMark(), nullptr);
  }
  engine.Stop();
}

// Plays the parser for the web documents DOCWEB names: each becomes a small document, and the
// test sees whether the document naming them was complete by then.
class WebDocHook {
 public:
  explicit WebDocHook(SgmlParser*& naming) {
    previous_ = SgmlParser::SetTestHook([this, &naming](SgmlParser& parser, ExtId*, bool) {
      ++parses;
      namingWasBuilt = naming && naming->Document()->Root() &&
                       naming->Document()->Root()->End() > 0;
      test::BuildDoc(*parser.GetDtd(), *parser.Document(), "<WEB>w</WEB>");
    });
  }
  ~WebDocHook() { SgmlParser::SetTestHook(std::move(previous_)); }
  int parses = 0;
  bool namingWasBuilt = false;

 private:
  SgmlParser::TestHook previous_;
};

TEST(InstanceModel, TwoDocWebsNamingOneFileOpenOneWebAfterTheInstance) {
  test::TestEngine engine;
  engine.Start();
  {
    test::FakeWorld world(*engine.Context());
    SgmlParser* naming = nullptr;
    WebDocHook hook(naming);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    naming = parser.get();
    test::ParseDocText(*parser,
                       "<?DOCWEB \"notes.web\"><!DOCTYPE p [<!ELEMENT p - - ANY>]>"
                       "<p>a<?DOCWEB \"notes.web\"><?DOCWEB></p>",
                       false);
    EXPECT_TRUE(recorder.Messages().empty());
    int entries = 0;
    for (EntityResource* r = parser->Document()->Webs().FirstResource(); r; r = r->NextResource())
      ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(hook.parses, 1);
    EXPECT_TRUE(hook.namingWasBuilt);
    ASSERT_EQ(world.webs.size(), 1u);
    EXPECT_EQ(world.webs[0]->docWebCount, 1);
    EXPECT_TRUE(world.webs[0]->open);
    parser.reset();
    // The document's last use closes its web.
    EXPECT_FALSE(world.webs[0]->open);
  }
  engine.Stop();
}

}  // namespace
}  // namespace vm
