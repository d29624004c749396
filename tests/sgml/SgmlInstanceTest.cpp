// The document instance: text and white space, tags and minimisation, attributes, references,
// marked sections and declared content, IDs.
#include "sgml/parser/SgmlParser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ParseRecorder.h"
#include "core/PagedText.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/LinkRuleTable.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/ExtId.h"
#include "support/DocBuilder.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

using test::ParseRecorder;

const std::string kDtd =
    "<!DOCTYPE p [<!ELEMENT p - - (#PCDATA|b)*><!ELEMENT b - - (#PCDATA)>"
    "<!ELEMENT l - - (i)+><!ELEMENT i - - (#PCDATA)><!ELEMENT pre - - (#PCDATA)>"
    "<!ELEMENT e - O EMPTY><!ELEMENT s - - CDATA><!ELEMENT r - - RCDATA>"
    "<!ENTITY x \"[x]\"><!ENTITY m \"<b>x</b>\"><!ENTITY cd CDATA \"<b>\">"
    "<!ENTITY self \"&other;\"><!ENTITY other \"&self;\">"
    "<!ATTLIST foo a CDATA #IMPLIED>"
    "<?VERBATIM \"pre\">]>";

// The result of one parse flattened to plain values, so that it can still be compared once Parse
// has destroyed the parser. Positions in tree and marks count from the start of the whole text,
// with the prolog's instructions still behind the instance's.
struct Parsed {
  std::string text;   // raw bytes of the instance's text
  std::string prolog; // the prolog's instructions written after it
  std::string tree;   // "P[0,15)(B[6,9))"
  std::vector<std::string> messages;
  std::string marks;  // "1@1 "
  std::string values; // "P C=x N=Y; "
};

// Goes along siblings in the loop and down to children by recursion, so a null node, as for a
// document without a root, adds nothing. Siblings follow each other without a separator: P over
// "abc" with B on the second byte gives "P[0,3)(B[1,2))". The ranges are half open.
void DumpTree(const ElemNode* node, std::string& out) {
  for (; node; node = node->NextSibling()) {
    out += std::string(node->TypeNameText()) + "[" + std::to_string(node->Start()) + "," +
           std::to_string(node->End()) + ")";
    if (node->FirstChild()) {
      out += "(";
      DumpTree(node->FirstChild(), out);
      out += ")";
    }
  }
}

// Parses the string from memory with a new parser and copies out what the tests compare. The
// recorder is declared before the parser and is therefore destroyed after it, since the parser
// reports into it. The document is reached through the parser, so everything must be read before
// the return.
Parsed Parse(const std::string& doc) {
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDocText(*parser, doc, false);
  Parsed out;
  SgmlDoc* d = parser->Document();
  int64_t length = d->TextLength();
  // A document cut short may have no text, and out.text then stays empty. The buffer has one byte
  // more than the text, which the substr drops again.
  if (d->Text() && length > 0) {
    std::string buffer(length + 1, '\0');
    d->Text()->CopyText(buffer.data(), 0, static_cast<int32_t>(length), false);
    out.text = buffer.substr(0, length);
  }
  // The instructions of the prolog lie behind the instance's text, and the first prolog mark tells
  // where they begin. The tail has to be copied before the resize, which would throw it away. With
  // 12 bytes of instance text the mark stands at 12, so bytes 0-11 stay in text and the rest goes
  // to prolog.
  if (TextMark* first = d->FirstPrologMark()) {
    out.prolog = out.text.substr(first->Position());
    out.text.resize(first->Position());
  }
  DumpTree(d->Root(), out.tree);
  out.values = test::DumpValues(d->Root());
  out.messages = recorder.Messages();
  for (TextMark* m = d->Marks().First(); m; m = m->NextMark())
    out.marks += std::to_string(m->Kind()) + "@" + std::to_string(m->Position()) + " ";
  return out;
}

// One table row. An empty tree means that the tree is not compared, while text and messages always
// are, so {} for the messages demands a parse without any.
struct Case {
  const char* what;
  std::string instance;
  std::string text;
  std::string tree;
  std::vector<std::string> messages;
};

// One context serves the whole table, but each row gets its own parser and document through Parse,
// so no row sees the elements of another. The trace names the row that failed.
void RunCases(const std::vector<Case>& cases) {
  test::TestContext context;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parsed p = Parse(kDtd + c.instance);
    EXPECT_EQ(p.text, c.text);
    if (!c.tree.empty()) {
      EXPECT_EQ(p.tree, c.tree);
    }
    EXPECT_EQ(p.messages, c.messages);
  }
}

// Most rows turn on the blank that is held back until what follows is known. In "a\n<b>" the line
// end becomes the blank at 1 and B starts at 2, whereas in "text\n</p>" the end tag drops it. An
// element left without content still covers one position, hence P[0,1) for "<p></p>".
TEST(SgmlInstance, TextAndWhiteSpace) {
  // In the preserve mode row the line end after the start tag goes, the next one becomes a blank
  // and the two spaces become bytes of value 1. The expected string is split before "b" because b
  // is a hex digit and would otherwise be taken into the \x01 escape.
  RunCases({
      {"text around a child", "<p>Hello <b>big</b> world</p>", "Hello big world",
       "P[0,15)(B[6,9))", {}},
      {"line ends after a start and before an end tag", "<p>\ntext\n</p>", "text", "P[0,4)", {}},
      {"a line end before a start tag is a blank", "<p>a\n<b>b</b></p>", "a b", "P[0,3)(B[2,3))",
       {}},
      {"runs of white space", "<p>a   \n\n  b</p>", "a b", "", {}},
      {"an empty element holds one blank", "<p></p>", " ", "P[0,1)", {}},
      {"no character data, no white space", "<l> <i>x</i> <i>y</i> </l>", "xy", "", {}},
      {"comments in content", "<p>a<!-- c -->b</p>", "ab", "", {}},
      {"preserve mode", "<pre>\na\n  b</pre>", "a \x01\x01" "b", "", {}},
      {"CR LF line ends", "<p>\r\ntext\r\n</p>", "text", "P[0,4)", {}},
      {"lone CR line ends", "<p>a\r<b>b</b></p>", "a b", "P[0,3)(B[2,3))", {}},
      // A tab is a pending blank, which the line end before an end tag drops with its own.
      {"a tab and a line end before an end tag", "<p>x\t\n</p>", "x", "P[0,1)", {}},
      {"tabs between words are one blank", "<p>x\t\ty\t\nz</p>", "x y z", "P[0,5)", {}},
      {"a tab before a start tag is a blank", "<p>x\t<b>y</b></p>", "x y", "P[0,3)(B[2,3))",
       {}},
      // Made by an ATTLIST alone: an undeclared type, with its warning and character data.
      {"an element type only an ATTLIST names", "<p><foo a=1>a b  c</foo><foo>d</foo></p>",
       "a b cd", "P[0,6)(FOO[0,5)FOO[5,6))", {"W16 FOO"}},
  });
}

// An end tag for an EMPTY element passes without a word, but one for an element that is not open
// gives W20. In "<p>a<e/>b</p>" the blank at 1 is the position E itself covers. A tag may also be
// closed by the "<" of the next one, as in "<p<b>". Rows that end in an error mostly leave the
// tree unchecked.
TEST(SgmlInstance, TagsAndMinimisation) {
  RunCases({
      {"end tag of an element not open", "<p>a</x></p>", "a", "P[0,1)", {"W20 X"}},
      {"end tag of an EMPTY element", "<p>a</e></p>", "a", "P[0,1)", {}},
      {"an end tag closes descendants", "<p><b>t</p>", "t", "P[0,1)(B[0,1))", {}},
      {"empty end tag", "<p>a<b>b</>c</p>", "abc", "P[0,3)(B[1,2))", {}},
      {"empty start tag", "<p><b>a</b><>b</></p>", "ab", "P[0,2)(B[0,1)B[1,2))", {}},
      {"empty start tag at the start", "<>a</p>", "a", "P[0,1)", {}},
      {"null end tag", "<p><b/text/</p>", "text", "P[0,4)(B[0,4))", {}},
      {"XML empty tag", "<p>a<e/>b</p>", "a b", "P[0,3)(E[1,2))", {}},
      {"unclosed tags", "<p<b>a</b</p>", "a", "P[0,1)(B[0,1))", {}},
      {"bad start tag close", "<p x=1 =</p>", "", "", {"W15 X", "E27"}},
      {"bad end tag close", "<p></p x>", " ", "", {"E28"}},
      {"input ends inside an element", "<p>a", "a", "", {"E51"}},
      {"< and </ before no letter are data", "<p>a <-- b </1 c</p>", "a <-- b </1 c", "", {}},
      {"nothing after the document element", "<p>a</p>junk<b>", "a", "P[0,1)", {}},
  });
}

TEST(SgmlInstance, NestingLimit) {
  test::TestContext context;
  std::string ok = "<!DOCTYPE b [<!ELEMENT b - - ANY>]>";
  // The copy is taken while ok still holds the DOCTYPE alone, so it has to come before the loops
  // that add the tags.
  std::string deep = ok;
  for (int i = 0; i < 48; ++i) ok += "<b>";
  for (int i = 0; i < 48; ++i) ok += "</b>";
  EXPECT_TRUE(Parse(ok).messages.empty());
  // 48 open elements are the most allowed, so the 49th start tag gives E13. No end tags are
  // written, and the lack of an E51 for them shows that the parse stops at the limit.
  for (int i = 0; i < 49; ++i) deep += "<b>";
  EXPECT_EQ(Parse(deep).messages, std::vector<std::string>{"E13"});
}

// A reference that cannot be resolved to text stays as written when its entity is undefined or its
// number is above 255, with W3 or W7. An unknown character name is dropped instead, which leaves P
// empty and so with its one blank. The line end in "&x\nb" ends the reference in place of ";" and
// is used up by it.
TEST(SgmlInstance, References) {
  RunCases({
      {"undefined entity", "<p>&zz;</p>", "&zz;", "", {"W3 zz"}},
      {"text entity", "<p>a&x;b</p>", "a[x]b", "", {}},
      {"entity holding markup", "<p>&m;</p>", "x", "P[0,1)(B[0,1))", {}},
      {"CDATA entity", "<p>&cd;</p>", "<b>", "P[0,3)", {}},
      {"character references", "<p>&#65;&#x41;&#SPACE;b&#RE;</p>", "AA b", "", {}},
      {"unallowed character entity", "<p>&#foo;</p>", " ", "", {"W7 foo"}},
      {"reference above one byte", "<p>&#8212;</p>", "&#8212;", "", {"W7 8212"}},
      {"& and &# alone stay", "<p>& &#</p>", "& &#", "", {}},
      {"a line end after a reference goes", "<p>&x\nb</p>", "[x]b", "", {}},
      {"recursive entity", "<p>&self;</p>", "", "", {"E9 self"}},
      // Off by one at the top, byte 255 would be lost without a word.
      {"character references up to 255", "<p>&#65;&#x41;&#255;&#xFF;&#256;x</p>",
       "AA\xFF\xFF&#256;x", "", {"W7 256"}},
  });
}

// In the longer IGNORE row "]>", "]]" and "<!" alone count for nothing. The inner "<![" opens a
// second level, the first "]]]>" closes that one and the last "]]]>" closes the section, leaving
// "ab". A CDATA or RCDATA element ends only at its own name, in either case: "</b>" and "</sx" are
// data in S, and "</S>" closes it.
TEST(SgmlInstance, MarkedSectionsAndDeclaredContent) {
  RunCases({
      {"CDATA section", "<p><![CDATA[<b>&x;]]></p>", "<b>&x;", "P[0,6)", {}},
      {"RCDATA section", "<p><![RCDATA[<b>&x;]]></p>", "<b>[x]", "P[0,6)", {}},
      {"IGNORE skips nested sections", "<p>a<![IGNORE[<![INCLUDE[x]]>y]]>b</p>", "ab", "", {}},
      {"IGNORE ends at the first whole close", "<p>a<![IGNORE[ ]>]] ]<!> <!<![ ]]]>> ]]]>b</p>", "ab",
       "", {}},
      {"INCLUDE parses", "<p><![INCLUDE[<b>x</b>]]></p>", "x", "P[0,1)(B[0,1))", {}},
      {"brackets in INCLUDE", "<p><![INCLUDE[a]b]]c]]></p>", "a]b]]c", "", {}},
      {"bracket outside a section", "<p>a]b</p>", "a]b", "", {}},
      {"CDATA element", "<p><s>a</b>c</sx</S></p>", "a</b>c</sx", "P[0,10)(S[0,10))", {}},
      {"RCDATA element", "<p><r>a&x;</b></r></p>", "a[x]</b>", "", {}},
      {"a line end right before a CDATA end tag goes", "<p><s>abc\n</s></p>", "abc",
       "P[0,3)(S[0,3))", {}},
      {"a line end right before an RCDATA end tag goes", "<p><r>a\nb\n</r></p>", "a b", "", {}},
      {"a line end right before a null end tag goes", "<p><s/abc\n/</p>", "abc", "", {}},
      {"a line end before a near miss is a blank", "<p><s>a\n</sx</s></p>", "a </sx", "", {}},
      // Marked sections read in preserve mode: the line end is kept.
      {"a CDATA section keeps its last line end", "<p><![CDATA[a\n]]></p>", "a ", "", {}},
  });
}

TEST(SgmlInstance, Attributes) {
  const std::string dtd =
      "<!DOCTYPE d [<!ELEMENT d - - ANY><!ATTLIST d align (left|center) left "
      "n NMTOKEN #IMPLIED c CDATA #IMPLIED f CDATA #FIXED \"f\" req CDATA #REQUIRED "
      "id ID #IMPLIED ref IDREF #IMPLIED refs IDREFS #IMPLIED>]>";
  test::TestContext context;
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDocText(*parser,
                     dtd + "<d req=x><d center n=ab c='Ab' f=g req=y id=X1 ref=x2 refs='x1 x9'>"
                           "</d><d req=y align=left id=x2 foo=1></d><d req=z id=X1></d></d>",
                     false);
  // FOO is undeclared and X1 is given a second time by the third inner element. Setting the #FIXED
  // attribute f to another value gives no message.
  EXPECT_EQ(recorder.Messages(), (std::vector<std::string>{"W15 FOO", "W19 X1"}));
  ElemNode* root = parser->Document()->Root();
  ASSERT_NE(root, nullptr);
  ElemNode* first = root->FirstChild();
  ASSERT_NE(first, nullptr);
  // The bare word "center" is matched to align by its declared group of values. Token values such
  // as those of align and n are folded to upper case, CDATA ones such as c keep their case, and
  // the #FIXED value wins over the "g" in the tag.
  EXPECT_STREQ(first->GetAttr("ALIGN"), "CENTER");
  EXPECT_STREQ(first->GetAttr("N"), "AB");
  EXPECT_STREQ(first->GetAttr("C"), "Ab");
  EXPECT_STREQ(first->GetAttr("F"), "f");
  ElemNode* second = first->NextSibling();
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->GetAttr("ALIGN"), "LEFT");  // the default, not stored
  std::string stored;
  // The list ends with a null pointer and may itself be null, so both are tested. The undeclared
  // FOO is stored in spite of its warning.
  for (AttrValue* const* v = second->GetAttrs(); v && *v; ++v) stored += (*v)->NameText() + std::string(" ");
  EXPECT_EQ(stored, "REQ ID FOO ");
  EXPECT_STREQ(second->GetAttr("FOO"), "1");
  // Of two elements with the same ID the first keeps it; the third inner element, which repeats
  // X1, does not replace it.
  EXPECT_EQ(parser->Document()->FindById("X1"), first);
  // IDREF X2 resolves (target flag 1, referrer flag 2); IDREFS X1 names the element itself and
  // X9 nothing (flag 4).
  EXPECT_EQ(second->Flags() & kNodeIdCheckFlags, kNodeIdTarget);
  // All the flags of the mask are set on this element: its own IDREFS makes it a target through
  // X1, its IDREF to X2 resolves, and X9 names nothing.
  EXPECT_EQ(first->Flags() & kNodeIdCheckFlags, kNodeIdCheckFlags);
}

// Checks where a value without quotes ends. It must stop before "/", or "c=x/>" would take the
// slash into the value and leave P open. The blank in " after" is the position that the emptied P
// covers. A value that begins with "/" follows another rule and keeps it, giving "/x".
TEST(SgmlInstance, UnquotedValuesAreNameTokens) {
  const std::string dtd =
      "<!DOCTYPE d [<!ELEMENT d - - ANY><!ELEMENT p - - ANY>"
      "<!ATTLIST p c CDATA #IMPLIED n NMTOKEN #IMPLIED>]>";
  // As in Case, an empty tree is not compared. The values are in the form that DumpValues writes,
  // and no row may give a message.
  struct ValueCase {
    const char* what;
    std::string instance;
    std::string text;
    std::string tree;
    std::string values;
  };
  const ValueCase cases[] = {
      // "/" after the token is markup: "/>" empties P, "/" alone starts a null end tag.
      {"empty tag close after a value", "<d><p c=x/>after</d>", " after", "D[0,6)(P[0,1))",
       "P C=x; "},
      {"null end tag after a value", "<d><p c=x/text/</d>", "text", "D[0,4)(P[0,4))", "P C=x; "},
      {"token value folded", "<d><p n=x/>t</d>", " t", "D[0,2)(P[0,1))", "P N=X; "},
      {"tag close", "<d><p c=x>t</p></d>", "t", "D[0,1)(P[0,1))", "P C=x; "},
      {"blank before the close", "<d><p c=x >t</p></d>", "t", "", "P C=x; "},
      {"digits and a period", "<d><p c=1.5>t</p></d>", "t", "", "P C=1.5; "},
      {"hyphen and period", "<d><p c=a-b.c>t</p></d>", "t", "", "P C=a-b.c; "},
      {"another attribute follows", "<d><p c=x n=y>t</p></d>", "t", "", "P C=x N=Y; "},
      {"another attribute right after a literal", "<d><p c='x'n=y>t</p></d>", "t", "",
       "P C=x N=Y; "},
      // Not a name character after "=": read up to a separator or a tag delimiter.
      {"no name character after =", "<d><p c=/x>t</p></d>", "t", "", "P C=/x; "},
  };
  test::TestContext context;
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    Parsed p = Parse(dtd + c.instance);
    EXPECT_EQ(p.text, c.text);
    if (!c.tree.empty()) {
      EXPECT_EQ(p.tree, c.tree);
    }
    EXPECT_EQ(p.values, c.values);
    EXPECT_TRUE(p.messages.empty());
  }
}

TEST(SgmlInstance, RequiredAttributeAndUndeclaredName) {
  test::TestContext context;
  const std::string dtd =
      "<!DOCTYPE d [<!ELEMENT d - - ANY><!ATTLIST d req CDATA #REQUIRED>]>";
  // A missing #REQUIRED attribute is only a warning, but a bare word that is no declared value of
  // any attribute is reported as undeclared and then ends in the error E47.
  EXPECT_EQ(Parse(dtd + "<d></d>").messages, std::vector<std::string>{"W18 REQ"});
  EXPECT_EQ(Parse(dtd + "<d req=a foo></d>").messages,
            (std::vector<std::string>{"W15 FOO", "E47"}));
  std::string many = "<d";
  // The limit counts the attributes as written and not the distinct names: 100 times the same req
  // pass without a message, and the 101st gives E11.
  for (int i = 0; i < 100; ++i) many += " req=v";
  EXPECT_TRUE(Parse(dtd + many + "></d>").messages.empty());
  EXPECT_EQ(Parse(dtd + many + " req=v></d>").messages, std::vector<std::string>{"E11"});
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

struct PiDoc {
  std::unique_ptr<HostSgmlParser> parser;
  ParseRecorder recorder;
  Parsed parsed;
};

// Follows instructions from all four places into the text. Those in content stand where they were
// read, those of the prolog behind the instance. The tab and the byte 0x80 each come out as a
// blank, which is why "after  x" has two.
TEST(SgmlInstructions, InContentAndInTheProlog) {
  test::TestContext context;
  Parsed p = Parse("<?first\tpi>" + kDtd + "<?after \x80x><p>a<?in\tcontent>b</p>");
  EXPECT_EQ(p.text, "ain contentb");
  // The prolog's instructions follow in reading order: before, inside and after the DOCTYPE.
  EXPECT_EQ(p.prolog, "first piVERBATIM \"pre\"after  x");
  // Kind 6 is the instruction in content, and 7, 8 and 9 are those before, inside and after the
  // DOCTYPE. The instance's text is 12 bytes long, "first pi" takes 8 and the VERBATIM instruction
  // 14, which gives the positions 12, 20 and 34.
  EXPECT_EQ(p.marks, "6@1 7@12 8@20 9@34 ");
  EXPECT_TRUE(p.messages.empty());
}

// The length counted is what stands between "<?" and ">": 4089 bytes are accepted and 4090 give
// E12.
TEST(SgmlInstructions, LengthLimit) {
  test::TestContext context;
  EXPECT_TRUE(Parse(kDtd + "<p><?" + std::string(4089, 'x') + "></p>").messages.empty());
  EXPECT_EQ(Parse(kDtd + "<p><?" + std::string(4090, 'x') + "></p>").messages,
            std::vector<std::string>{"E12"});
}

TEST(SgmlInstructions, EngineInstructions) {
  test::TestContext context;
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDocText(*parser,
                     "<!DOCTYPE book [<!ELEMENT book - - ANY><!ELEMENT title - - ANY>"
                     "<!ELEMENT pre - - ANY><!ELEMENT code - - ANY>]>"
                     "<?stylespec \"Screen\" \"a.ssh\"><?STYLESPEC \"One\"><?STYLESPECX \"a\" \"b\">"
                     "<?NAVIGATOR \"Nav\" \"n.nav\"><?VERBATIM \"PRE,CODE nothing\">"
                     "<?DOCTITLE \"BOOK,TITLE\"><?DOCTITLE \"X\">"
                     "<book><title>The title</title></book>",
                     false);
  // Instructions whose name only begins like a known one, here STYLESPECX, are passed over without
  // a message and leave no style spec.
  EXPECT_TRUE(recorder.Messages().empty());
  SgmlDoc* doc = parser->Document();
  ASSERT_EQ(doc->StyleSpecs().size(), 2u);
  EXPECT_STREQ(doc->StyleSpecs()[0]->GetName(), "Screen");
  // The kind follows from the number of literals: name and file give 0, a single literal gives 1.
  // The name of the instruction is matched in either case.
  EXPECT_EQ(doc->StyleSpecs()[0]->Kind(), 0);
  EXPECT_EQ(doc->StyleSpecs()[1]->Kind(), 1);
  EXPECT_EQ(parser->GetDtd()->FindElemType("PRE")->Flags() & 0x10, 0x10);
  EXPECT_EQ(parser->GetDtd()->FindElemType("CODE")->Flags() & 0x10, 0x10);
  // The first DOCTITLE stays in force and the later "X" does not replace it. The path is known
  // before the instance is read, and the title is taken from the elements it leads to.
  EXPECT_EQ(parser->TitlePath(), "BOOK,TITLE");
  EXPECT_STREQ(doc->Title(), "The title");
}

// Both functions return a pointer into the given text and set the length through the reference.
// The result has no terminator of its own, so it must be read with that length. A literal without
// its closing quote counts as none.
TEST(SgmlInstructions, PiTokens) {
  size_t length = 0;
  const char* text = " \"a b\" 'c'";
  const char* lit = PiNextLiteral(text, length);
  ASSERT_NE(lit, nullptr);
  EXPECT_EQ(std::string(lit, length), "a b");
  EXPECT_EQ(PiNextLiteral(" \"open", length), nullptr);
  EXPECT_EQ(PiNextLiteral(" name", length), nullptr);
  struct Case {
    const char* text;
    const char* token;  // none: no token
  };
  // The first word, X in each row, is skipped and what follows it is the token: a name, a name
  // with "#", a lone "*" or the inside of a quoted literal.
  for (const Case& c : std::vector<Case>{{"X #ARCHFORM y", "#ARCHFORM"},
                                         {"X * y", "*"},
                                         {"X 'q r'", "q r"},
                                         {"X \"open", nullptr},
                                         {"X ;", nullptr},
                                         {"X  name2 z", "name2"}}) {
    SCOPED_TRACE(c.text);
    const char* token = PiNextToken(c.text, length);
    if (!c.token) {
      EXPECT_EQ(token, nullptr);
    } else {
      ASSERT_NE(token, nullptr);
      EXPECT_EQ(std::string(token, length), c.token);
    }
  }
}

// With the XML declaration as the very first bytes, names keep their case, the five predefined
// entities work without a DTD and an instruction ends at "?>", so the "?" in "a?b" stays. The 11
// bytes are Item's blank, five characters from the references and "p a?b".
TEST(SgmlXml, SwitchAtByteZeroOnly) {
  test::TestContext context;
  Parsed xml = Parse("<?xml version=\"1.0\"?><Doc><Item Kind=\"a\"/>&lt;&gt;&amp;&apos;&quot;"
                     "<?p a?b?></Doc>");
  EXPECT_EQ(xml.tree, "Doc[0,11)(Item[0,1))");
  EXPECT_EQ(xml.text, " <>&'\"p a?b");
  EXPECT_TRUE(xml.messages.empty());
  // One line end before the declaration is enough to stay with SGML: names are folded to DOC and
  // the declaration becomes an ordinary prolog instruction, marked at 1 behind DOC's blank.
  Parsed late = Parse("\n<?xml version=\"1.0\"?><doc></doc>");
  EXPECT_EQ(late.tree, "DOC[0,1)");
  EXPECT_EQ(late.marks, "7@1 ");
  // The name has to be "xml" exactly; "xml-stylesheet" merely begins with it and must not switch
  // the mode.
  Parsed sheet = Parse("<?xml-stylesheet href=\"s\"?><doc></doc>");
  EXPECT_EQ(sheet.tree, "DOC[0,1)");
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

TEST(SgmlInstanceRobustness, EntitiesThatFanOutAndWriteNothingStop) {
  test::TestContext context;
  // Ten levels, each referring ten times to the next: 10^10 openings without the limit.
  std::string dtd = "<!DOCTYPE p [<!ELEMENT p - - ANY><!ENTITY e9 \"\">";
  // Each entity refers to the one numbered above it, so e8 holds ten times "&e9;" and e9 is empty.
  // As nothing is ever written, a limit on the text's size could not stop this.
  for (int level = 8; level >= 0; --level) {
    std::string next = "&e" + std::to_string(level + 1) + ";";
    std::string text;
    for (int i = 0; i < 10; ++i) text += next;
    dtd += "<!ENTITY e" + std::to_string(level) + " \"" + text + "\">";
  }
  Parsed p = Parse(dtd + "]><p>&e0;</p>");
  ASSERT_EQ(p.messages.size(), 1u);
  // Only the code is compared, because the entity named behind it depends on where the limit is
  // reached.
  EXPECT_EQ(p.messages[0].substr(0, 3), "E9 ");
}

// The many parses in the loops are not compared with anything; they have to return. The DTD is
// part of the document, so cuts and flips fall into declarations as well as content.
TEST(SgmlInstanceRobustness, CutAndFlippedDocumentsParse) {
  test::TestContext context;
  const std::string doc =
      kDtd + "<p>Hello <b>big</b> &x;&m;&cd;&#65;<![CDATA[<b>]]><pre>\na\n  b</pre>"
             "<?pi x><b/net/<s>a</b></S>&zz;</p>";
  unsigned seed = 12345;
  for (size_t cut = 0; cut <= doc.size(); cut += 7) Parse(doc.substr(0, cut));
  for (int round = 0; round < 200; ++round) {
    std::string flipped = doc;
    for (int i = 0; i < 3; ++i) {
      // A fixed seed and unsigned arithmetic, which wraps by definition, give the same flips in
      // each run, so a failure can be repeated. The position comes from the higher bits, since the
      // lowest bits of such a generator repeat after a few steps.
      seed = seed * 1103515245u + 12345u;
      size_t at = (seed >> 8) % flipped.size();
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << ((seed >> 4) % 8)));
    }
    Parse(flipped);
  }
  // The unchanged document still gives its text after all that.
  EXPECT_TRUE(Parse(doc).messages == std::vector<std::string>{"W3 zz"});
}

// Each INCLUDE section in content is a level of recursion: deep nesting must stop with a
// message, not with the stack.
TEST(SgmlInstanceRobustness, SectionsInContentNestAtMost256Deep) {
  test::TestContext context;
  const std::string dtd =
      "<!DOCTYPE p [<!ELEMENT p - - ANY><!ENTITY % i \"INCLUDE\">]>";
  // Writes the opening depth times, one "x" and as many closes, so the sections are balanced and
  // the depth is all that can go wrong.
  auto nested = [&](int depth, const std::string& open) {
    std::string doc = dtd + "<p>";
    for (int i = 0; i < depth; ++i) doc += open;
    doc += "x";
    for (int i = 0; i < depth; ++i) doc += "]]>";
    return Parse(doc + "</p>");
  };
  // A section without a keyword is parsed like INCLUDE. 256 levels are still accepted, and the
  // text inside the innermost one arrives.
  Parsed deepest = nested(256, "<![[");
  EXPECT_EQ(deepest.text, "x");
  EXPECT_TRUE(deepest.messages.empty());
  // 257 is the first depth over the limit; 3000 shows that going far beyond it still gives a
  // single message. The second opening takes its keyword from a parameter entity, which must not
  // get round the count.
  for (int depth : {257, 3000}) {
    SCOPED_TRACE(depth);
    // The limit is named in message 0's text, not passed off as a missing "]"; the document's
    // name follows.
    for (const char* open : {"<![[", "<![%i;["}) {
      const std::vector<std::string> messages = nested(depth, open).messages;
      ASSERT_EQ(messages.size(), 1u) << open;
      // With 0 as the start, rfind looks at the beginning only, so this tests for a prefix and
      // leaves the document's name open.
      EXPECT_EQ(messages[0].rfind("E0 marked sections nested more than 256 deep: ", 0), 0u)
          << messages[0];
    }
  }
}

// An input that ends before any element gives E51 when the whole document is wanted and nothing
// when only the DTD is, whether it is empty, blank or has just a DOCTYPE.
TEST(SgmlInstanceRobustness, DocumentsWithoutAnElementAreCutShort) {
  test::TestContext context;
  struct EndCase {
    const char* what;
    std::string doc;
    bool dtdOnly;
    std::vector<std::string> messages;
  };
  const EndCase cases[] = {
      {"no bytes", "", false, {"E51"}},
      {"0 bytes only", std::string(1024, '\0'), false, {"E51"}},
      {"blanks only", " \n\t\n", false, {"E51"}},
      {"a DOCTYPE and nothing more", kDtd + "\n", false, {"E51"}},
      // Reading for the DTD wants no element.
      {"no bytes, for the DTD", "", true, {}},
      {"a DOCTYPE alone, for the DTD", kDtd, true, {}},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDocText(*parser, c.doc, c.dtdOnly);
    EXPECT_EQ(recorder.Messages(), c.messages);
  }
  // 0 bytes are dropped wherever they stand; the text after them still counts. Those of the
  // content are told once, with their count and the place of the first.
  Parsed p = Parse(std::string(5000, '\0') + kDtd + "<p>a" + std::string(3, '\0') + "b</p>");
  EXPECT_EQ(p.text, "ab");
  EXPECT_EQ(p.messages, std::vector<std::string>{"W55 3 times, the first at byte " +
                                                 std::to_string(5000 + kDtd.size() + 4)});
}

TEST(SgmlInstanceRobustness, TextOverTheLimitStopsWithItsCause) {
  test::TestContext context;
  test::ScratchDir dir;
  // One byte more than 24-bit positions reach.
  dir.WriteFile("big.sgm", kDtd + "<p>" + std::string(0xFFFFFF + 1, 'x') + "</p>");
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  // The test holds its own reference to the ExtId and gives it back once the parse is over.
  ExtId* id = new ExtId(nullptr, nullptr, nullptr, (dir / "big.sgm").c_str(), nullptr, 0);
  parser->ParseDoc(id, false);
  id->Release();
  EXPECT_EQ(recorder.Messages(),
            std::vector<std::string>{"E0 document text over 16 MB: " + (dir / "big.sgm")});
  // The text read up to the limit is kept: 16777215 of the 16777216 bytes, the highest length that
  // fits 24 bits.
  EXPECT_EQ(parser->Document()->TextLength(), 0xFFFFFF);
}

TEST(SgmlInstanceRobustness, LongAttributeValueIsCutWithOneWarning) {
  test::TestContext context;
  const std::string dtd =
      "<!DOCTYPE d [<!ELEMENT d - - ANY><!ATTLIST d c CDATA #IMPLIED>]>";
  // A value of 10 MiB is cut to 4000 bytes, but the parser still reads on to the closing quote;
  // otherwise the remaining "v" bytes would turn up in the text instead of "t".
  Parsed p = Parse(dtd + "<d c=\"" + std::string(10 << 20, 'v') + "\">t</d>");
  EXPECT_EQ(p.values, "D C=" + std::string(4000, 'v') + "; ");
  EXPECT_EQ(p.messages, std::vector<std::string>{"W54 4000"});
  EXPECT_EQ(p.text, "t");
}

// The documents of the conformance test: the written fixtures, the LDP HOWTOs and the two read
// in place from Debian packages.
std::vector<std::string> ConformanceDocuments() {
  const std::string base = VM_FIXTURES_DIR "/../conformance/";
  std::vector<std::string> paths;
  for (const char* folder : {"fixtures", "ldp"}) {
    for (const auto& entry : std::filesystem::directory_iterator(base + folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".sgml" || extension == ".html") paths.push_back(entry.path().string());
    }
  }
  // The order in which a directory is listed is not specified, and the caller's random sequence
  // runs on from document to document. Sorting therefore keeps the flips of each document the same
  // from run to run.
  std::sort(paths.begin(), paths.end());
  paths.push_back("/usr/share/doc/sgml-data/examples/html-4.01.html");
  paths.push_back("/usr/share/doc/man-db/examples/manpage.example.sgml");
  return paths;
}

// Each real document cut at three evenly spaced offsets and once with four bytes flipped. The
// DTD read dominates each parse (DocBook's is large), so the cuts are few.
TEST(SgmlInstanceRobustness, ConformanceDocumentsCutAndFlipped) {
  test::TestContext context;
  Catalog catalog(VM_FIXTURES_DIR "/sgml/catalog/conformance");
  unsigned seed = 4242;
  std::vector<std::string> documents = ConformanceDocuments();
  // Guards against folders that have lost their files, with which the loop would pass while
  // testing little.
  EXPECT_GE(documents.size(), 26u);
  for (const std::string& path : documents) {
    SCOPED_TRACE(path);
    ASSERT_EQ(access(path.c_str(), R_OK), 0)
        << "install the Debian packages sgml-data and man-db (./setup.sh does)";
    const std::string doc = test::ReadWholeFile(path);
    // Each text gets a fresh parser and recorder, while the catalog is shared and outlives them
    // all. The messages are not compared, since a damaged document may give any.
    auto parse = [&](const std::string& text) {
      ParseRecorder recorder;
      auto parser = test::NewParser(recorder, &catalog);
      test::ParseDocText(*parser, text, false);
    };
    // Multiplying before dividing puts the cuts at a quarter, a half and three quarters: 250, 500
    // and 750 for 1000 bytes.
    for (size_t k = 1; k <= 3; ++k) parse(doc.substr(0, doc.size() * k / 4));
    std::string flipped = doc;
    for (int i = 0; i < 4; ++i) {
      seed = seed * 1103515245u + 12345u;
      size_t at = (seed >> 8) % flipped.size();
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << ((seed >> 4) % 8)));
    }
    parse(flipped);
  }
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

// Link instructions stand before the DOCTYPE and so name elements that are not declared yet. The
// incomplete ones, TAGLINK and ATTLINK without a link type, must pass without a message.
TEST(SgmlInstanceModel, DataEntitiesLinksAndNidref) {
  test::TestContext context;
  ParseRecorder recorder;
  auto parser = test::NewParser(recorder);
  test::ParseDocText(
      *parser,
      "<?TAGLINK gnlink \"GRAPHNAV\"><?TAGLINK x><?ATTLINK linktype xref \"TEI-P3\" \"V\">"
      "<?ATTLINK linktype xref><?TAGLINK #ARCHFORM f a \"T\">"
      "<!DOCTYPE d [<!ELEMENT d - - ANY><!ELEMENT gnlink - - ANY><!ELEMENT r - - ANY>"
      "<!ATTLIST r linktype CDATA #IMPLIED ref IDREF #IMPLIED pic ENTITY #IMPLIED>"
      "<!NOTATION gif SYSTEM \"gif\"><!ENTITY g SYSTEM \"g.gif\" NDATA gif>"
      "<?NIDREF r ref>]>"
      "<d><gnlink>a</gnlink><r linktype=Xref ref=nothing pic=g>b</r>&g;</d>",
      false);
  EXPECT_TRUE(recorder.Messages().empty());
  ElemNode* d = parser->Document()->Root();
  ASSERT_NE(d, nullptr);
  ElemNode* gnlink = d->FirstChild();
  ElemNode* r = gnlink->NextSibling();
  ElemNode* ref = r->NextSibling();
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(gnlink->Flags() & kNodeLink, kNodeLink);
  // The rule for GNLINK was given a type but no value, so the value is null and not an empty
  // string.
  const LinkRule* rule = parser->Document()->LinkRules().FindForElem(*gnlink);
  ASSERT_NE(rule, nullptr);
  EXPECT_STREQ(rule->TypeText(), "GRAPHNAV");
  EXPECT_EQ(rule->ValueText(), nullptr);
  // The link of R comes from the value of its attribute: "Xref" in the tag matches "xref" in the
  // ATTLINK rule whatever the case.
  EXPECT_EQ(r->Flags() & kNodeLink, kNodeLink);
  // NIDREF: the unresolved IDREF sets no flag.
  EXPECT_EQ(r->Flags() & kNodeIdCheckFlags, 0);
  // A reference to a data entity in content makes a node of its own, named "#" and the folded name
  // of the notation. It covers the blank at 3, the last position of the text.
  EXPECT_STREQ(ref->TypeNameText(), "#GIF");
  // Text: "a", the ENTITY attribute's blank and "b", the reference's blank.
  std::string marks;
  for (TextMark* m = parser->Document()->Marks().First(); m; m = m->NextMark())
    if (m->Kind() == TextMark::kEntityRef) marks += "4@" + std::to_string(m->Position()) + " ";
  EXPECT_EQ(marks, "4@1 4@3 ");
  EXPECT_EQ(ref->Start(), 3u);
  EXPECT_EQ(ref->End(), 4u);
}

}  // namespace
}  // namespace vm
