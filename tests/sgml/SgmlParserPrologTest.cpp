// The prolog: DOCTYPE and its subsets, prolog errors, the SGML declaration, marked sections,
// comments and instructions in subsets, temporary document identifiers, and DTDs found from the
// document element's name.
#include "sgml/parser/SgmlParser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ParseRecorder.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/ExtId.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

using test::ParseRecorder;

// Sorted, so that the tests do not depend on the order in which the DTD hands out its types.
// NextElemType takes no argument and goes on from a position kept in the DTD, so two such walks
// over one DTD must not be interleaved.
std::vector<std::string> Elements(SgmlParser& parser) {
  std::vector<std::string> names;
  Dtd& dtd = *parser.GetDtd();
  for (ElementType* t = dtd.FirstElemType(); t; t = dtd.NextElemType()) names.push_back(t->NameText());
  std::sort(names.begin(), names.end());
  return names;
}

// One document with the messages, the sorted element names and the state of the parser expected
// after it.
struct PrologCase {
  const char* what;
  std::string doc;
  std::vector<std::string> messages;
  std::vector<std::string> elements;
  int reached;  // -1 the instance was not reached, else its has-DTD flag
};

// An ignored section still counts the sections inside it: the first end mark closes the inner
// INCLUDE, so y is skipped just as x is. The SGML declaration ends at its last angle bracket,
// since the earlier ones lie in literals and a comment. Without a DOCTYPE the element A is created
// on the spot with W16, and the instance is reached with flag 0.
TEST(SgmlParserProlog, DocumentPrologs) {
  test::TestContext context;
  const std::string a = "<!ELEMENT a - - ANY>";
  const std::vector<PrologCase> cases = {
      {"internal subset only", "<!DOCTYPE a [" + a + "]><a></a>", {}, {"A"}, 1},
      {"no DOCTYPE", "<a></a>", {"W16 A"}, {"A"}, 0},
      {"comments and instructions first", "<?pi x><!-- c --><!>\n<!DOCTYPE a [" + a + "]><a></a>",
       {}, {"A"}, 1},
      {"text before markup", "text<a>", {"E8"}, {}, -1},
      {"second DOCTYPE", "<!DOCTYPE a [" + a + "]><!DOCTYPE b []><a></a>", {"E2"}, {"A"}, -1},
      {"not DOCTYPE", a + "<a></a>", {"E36"}, {}, -1},
      {"bad # keyword", "<!DOCTYPE #FOO><a>", {"E34"}, {}, -1},
      {"bad identifier keyword", "<!DOCTYPE a FOO \"x\"><a></a>", {"E34"}, {}, -1},
      {"declaration in the prolog", "<! x><a>", {"E48"}, {}, -1},
      {"not SGML", "<!SGMLX><a>", {"E35"}, {}, -1},
      {"SGML declaration skipped whole",
       "<!SGML \"a>b\" -- c > d -- 'e>' x><!DOCTYPE a [" + a + "]><a></a>", {}, {"A"}, 1},
      {"IGNORE around INCLUDE",
       "<!DOCTYPE a [<![ IGNORE [ <![ INCLUDE [ <!ELEMENT x - - ANY> ]]> <!ELEMENT y - - ANY> ]]>" +
           a + "]><a></a>",
       {}, {"A"}, 1},
      {"status from a parameter entity",
       "<!DOCTYPE a [<!ENTITY % p \"IGNORE\"><![ %p; [<!ELEMENT x - - ANY>]]>" + a + "]><a></a>", {},
       {"A"}, 1},
      {"last keyword decides", "<!DOCTYPE a [<![ INCLUDE IGNORE [<!ELEMENT x - - ANY>]]>" + a +
                                   "]><a></a>",
       {}, {"A"}, 1},
      {"no keyword includes", "<!DOCTYPE a [<![ [<!ELEMENT x - - ANY>]]>" + a + "]><a></a>", {},
       {"A", "X"}, 1},
      {"bad status keyword", "<!DOCTYPE a [<![ FOO [<!ELEMENT x - - ANY>]]>]><a></a>", {"E32 FOO"},
       {}, -1},
      {"comments, empty declarations and instructions in a subset",
       "<!DOCTYPE a [<!-- x --><!>" + a + "<!-- y --><?pi z><!ELEMENT b - - ANY>]><a></a>", {},
       {"A", "B"}, 1},
      {"text in a subset", "<!DOCTYPE a [x]><a></a>", {"E33"}, {}, -1},
      {"end inside DOCTYPE", "<!DOCTYPE a [" + a, {"E51"}, {"A"}, -1},
  };
  for (const PrologCase& c : cases) {
    SCOPED_TRACE(c.what);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDocText(*parser, c.doc, false);
    EXPECT_EQ(recorder.Messages(), c.messages);
    // Declarations read before an error remain in the DTD: A is still there after the second
    // DOCTYPE and after input that ends inside the subset.
    EXPECT_EQ(Elements(*parser), c.elements);
    EXPECT_EQ(parser->InstanceReached(), c.reached);
  }
}

// The internal subset is read first and the first declaration of an entity holds, so e stays
// "internal", while f can come from ext.dtd alone. A missing subset is a warning and the instance
// is still reached. W16 follows in each case, because no subset declares the element a.
TEST(SgmlParserProlog, ExternalSubsetMissingOrReadAfterTheInternal) {
  test::TestContext context;
  test::ScratchDir dir;
  dir.WriteFile("ext.dtd", "<!ENTITY e \"external\"><!ENTITY f \"external\">");
  struct Case {
    std::string doc;
    std::vector<std::string> messages;
    std::string e;
    std::string f;
  };
  const std::vector<Case> cases = {
      {"<!DOCTYPE a SYSTEM \"missing.dtd\" [<!ENTITY e \"internal\">]><a></a>",
       {"W1 missing.dtd", "W16 A"}, "internal", "<none>"},
      {"<!DOCTYPE a PUBLIC \"-//X//DTD Y//EN\" \"missing.dtd\"><a></a>", {"W1 -//X//DTD Y//EN", "W16 A"},
       "<none>", "<none>"},
      {"<!DOCTYPE a SYSTEM \"ext.dtd\" [<!ENTITY e \"internal\">]><a></a>", {"W16 A"}, "internal",
       "external"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    dir.WriteFile("doc.sgm", c.doc);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    ExtId* id = new ExtId(nullptr, nullptr, nullptr, (dir / "doc.sgm").c_str(), nullptr, 0);
    parser->ParseDoc(id, false);
    id->Release();
    EXPECT_EQ(recorder.Messages(), c.messages);
    EXPECT_EQ(parser->InstanceReached(), 1);
    EXPECT_EQ(test::GeneralText(*parser, "e"), c.e);
    EXPECT_EQ(test::GeneralText(*parser, "f"), c.f);
  }
}

// With no identifier after SYSTEM, the document type name is what the catalog is asked for. The
// name is folded first, so "a" finds the entry for "A". B has no entry, and W1 then shows the name
// in place of an identifier.
TEST(SgmlParserProlog, SystemWithoutLiteralReadsTheSubsetTheCatalogNames) {
  test::TestContext context;
  test::ScratchDir dir;
  dir.WriteFile("ext.dtd", "<!ENTITY e \"external\"><!ENTITY f \"external\">");
  dir.WriteFile("catalog", "DOCTYPE \"A\" \"ext.dtd\"\n");
  Catalog catalog((dir / "catalog").c_str());
  struct Case {
    std::string doc;
    EntityResolver* resolver;
    std::vector<std::string> messages;
    // f is declared in ext.dtd alone, so its text tells whether the external subset was read.
    std::string f;
  };
  const std::vector<Case> cases = {
      {"<!doctype a system [<!ENTITY e \"internal\">]><a></a>", &catalog, {"W16 A"}, "external"},
      {"<!DOCTYPE a SYSTEM><a></a>", &catalog, {"W16 A"}, "external"},
      {"<!DOCTYPE b SYSTEM><b></b>", &catalog, {"W1 B", "W16 B"}, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    dir.WriteFile("doc.sgm", c.doc);
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder, c.resolver);
    ExtId* id = new ExtId(nullptr, nullptr, nullptr, (dir / "doc.sgm").c_str(), nullptr, 0);
    parser->ParseDoc(id, false);
    id->Release();
    EXPECT_EQ(recorder.Messages(), c.messages);
    EXPECT_EQ(test::GeneralText(*parser, "f"), c.f);
  }
}

// Memory documents without identifier are numbered per process from 0; the check runs in a
// process of its own.
TEST(SgmlParserProlog, TemporaryIdentifiersOfAFreshProcess) {
  // The variable marks the child process. Without this test the child would start another copy of
  // itself, and so on without end.
  if (!std::getenv("VM_FRESH_PROCESS_CHILD")) {
    // The path is built from the process number of the test, because /proc/self would mean the
    // shell or another program it runs. The filter keeps other tests from using up numbers in the
    // child.
    std::string command = "VM_FRESH_PROCESS_CHILD=1 /proc/" + std::to_string(getpid()) +
                          "/exe --gtest_filter=SgmlParserProlog.TemporaryIdentifiersOfAFreshProcess"
                          " > /dev/null 2>&1";
    // The test program exits with 0 if its checks passed, so the child's result is carried over by
    // its exit status.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    // The parent makes no check of its own, since tests run earlier in this process may already
    // have taken the first numbers.
    return;
  }
  // The second pass shows that the count belongs to the process and not to a parser, as each pass
  // creates a new one.
  for (const char* expected : {"Z:\\TMP-DOC\\0", "Z:\\TMP-DOC\\1"}) {
    ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDocText(*parser, "<a></a>", true);
    ASSERT_NE(parser->DocExtId(), nullptr);
    EXPECT_STREQ(parser->DocExtId()->GetSystemId(), expected);
  }
}

TEST(SgmlParserProlog, EntityRcAssociationsAndTitlePath) {
  test::TestContext context;
  test::ScratchDir dir;
  dir.WriteFile("entityrc", "PUBLIC \"-//D//DTD X//EN\" DOCTITLE \"BOOK,TITLE\" "
                            "STYLESPEC \"Own\" \"own.ssh\"\n");
  EntityRc entityRc(nullptr, (dir / "entityrc").c_str());
  // The entries must be loaded before a parser that uses them starts, since the associations are
  // looked up during the parse.
  entityRc.Load();
  const std::string doc = "<!DOCTYPE book PUBLIC \"-//D//DTD X//EN\" [<!ELEMENT book - - ANY>]><book></book>";
  // The entry matches on the public identifier alone, so its style sheet is listed although the
  // DTD itself cannot be opened and gives W1. The title path is filled in just for a full parse;
  // with the DTD alone it stays empty.
  for (bool dtdOnly : {true, false}) {
    SCOPED_TRACE(dtdOnly);
    ParseRecorder recorder;
    HostSgmlParser parser(&ParseRecorder::Procedure, recorder.User(), nullptr, &entityRc,
                          nullptr, nullptr);
    test::ParseDocText(parser, doc, dtdOnly);
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"W1 -//D//DTD X//EN"});
    ASSERT_EQ(parser.Document()->StyleSpecs().size(), 1u);
    EXPECT_STREQ(parser.Document()->StyleSpecs()[0]->GetName(), "Own");
    EXPECT_EQ(parser.TitlePath(), dtdOnly ? "" : "BOOK,TITLE");
    // After a full parse the document refers to the very identifier object of the DOCTYPE; after a
    // parse of the DTD alone it does not.
    EXPECT_EQ(parser.Document()->DtdId() == parser.DoctypeExtId(), !dtdOnly);
  }
}

// The default style sheet beside the DTD stands in only for a list with nothing in it: the
// document's own STYLESPEC instruction counts, though its ENTITYRC entry gives nothing.
TEST(SgmlParserProlog, DefaultStyleSheetOnlyForAnEmptyList) {
  test::TestContext context;
  test::ScratchDir dir;
  dir.WriteFile("entityrc", "PUBLIC \"-//D//DTD X//EN\" DOCTITLE \"BOOK,TITLE\"\n");
  dir.WriteFile("x.dtd", "<!ELEMENT book - - ANY>");
  // An empty file is enough: its presence beside x.dtd, under the same base name, is what brings
  // in the default sheet.
  dir.WriteFile("x.ssh", "");
  EntityRc entityRc(nullptr, (dir / "entityrc").c_str());
  entityRc.Load();
  const std::string doctype = "<!DOCTYPE book PUBLIC \"-//D//DTD X//EN\" \"x.dtd\">";
  struct SheetCase {
    std::string doc;
    std::vector<std::string> sheets;
  };
  const SheetCase cases[] = {
      {doctype + "<?STYLESPEC \"Own\" \"own.ssh\"><book></book>", {"Own"}},
      {doctype + "<book></book>", {"Default Style Sheet"}},
  };
  // The ENTITYRC entry has a title path and no STYLESPEC, so it adds nothing in either case. The
  // instruction puts "Own" on the list, which keeps the default out even though x.ssh exists;
  // without it the list is empty and the default is added.
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.doc);
    dir.WriteFile("doc.sgm", c.doc);
    ParseRecorder recorder;
    HostSgmlParser parser(&ParseRecorder::Procedure, recorder.User(), nullptr, &entityRc,
                          nullptr, nullptr);
    ExtId* id = new ExtId(nullptr, nullptr, nullptr, (dir / "doc.sgm").c_str(), nullptr, 0);
    parser.ParseDoc(id, false);
    id->Release();
    EXPECT_TRUE(recorder.Messages().empty());
    std::vector<std::string> sheets;
    for (const auto& spec : parser.Document()->StyleSpecs()) sheets.push_back(spec->GetName());
    EXPECT_EQ(sheets, c.sheets);
  }
}

// Exposes the DTD lookup that the instance uses for a document without DOCTYPE.
class DtdLookupParser : public HostSgmlParser {
 public:
  using HostSgmlParser::HostSgmlParser;
  // Must be set before ParseDoc, which calls the lookup; the result is read from found afterwards.
  const char* lookFor = "BOOK";
  ElementType* found = nullptr;

 protected:
  // Takes the place of reading the instance. The prolog is still handled by the base class, so the
  // lookup runs at the point where a real document would need its DTD.
  void ParseInstance(bool) override { found = LoadDtdFor(lookFor); }
};

class SgmlParserDtdLookup : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so parser_, declared last, goes before the scratch
  // folder and the context it worked with.
  test::TestContext context_;
  test::ScratchDir dir_;

  // Parses "<x>" from doc.sgm in the scratch folder and looks the name up.
  ElementType* Lookup(const char* name, ParseRecorder& recorder, EntityResolver* resolver,
                      std::vector<std::string>* elements = nullptr) {
    // The text has no DOCTYPE, so no DTD is loaded before the lookup. The document lies in the
    // scratch folder because files named after an element are looked for beside it.
    dir_.WriteFile("doc.sgm", "<x>");
    parser_ = std::make_unique<DtdLookupParser>(&ParseRecorder::Procedure, recorder.User(),
                                                resolver, nullptr, nullptr, nullptr);
    parser_->lookFor = name;
    ExtId* id = new ExtId(nullptr, nullptr, nullptr, (dir_ / "doc.sgm").c_str(), nullptr, 0);
    parser_->ParseDoc(id, false);
    id->Release();
    if (elements) *elements = Elements(*parser_);
    return parser_->found;
  }
  // Kept beyond Lookup because the tests go on using the element type it returns. The next Lookup
  // replaces the parser, so an earlier result must not be used after it.
  std::unique_ptr<DtdLookupParser> parser_;
};

TEST_F(SgmlParserDtdLookup, CatalogEntryThenFileNamedByTheElement) {
  ASSERT_EQ(mkdir((dir_ / "dtds").c_str(), 0700), 0);
  dir_.WriteFile("dtds/book.dtd", "<!ELEMENT book - - ANY><!ELEMENT chapter - - ANY>");
  dir_.WriteFile("catalog", "DOCTYPE BOOK \"dtds/book.dtd\"\n");
  Catalog catalog((dir_ / "catalog").c_str());
  ParseRecorder recorder;
  std::vector<std::string> elements;
  ElementType* type = Lookup("BOOK", recorder, &catalog, &elements);
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(type->NameText(), "BOOK");
  // The catalog entry loads the DTD as a whole, so CHAPTER is present although just BOOK was asked
  // for.
  EXPECT_EQ(elements, (std::vector<std::string>{"BOOK", "CHAPTER"}));
  EXPECT_TRUE(recorder.Messages().empty());

  // With no resolver there is no catalog to ask, and the file is found by the element's name
  // exactly as given, without an extension.
  dir_.WriteFile("ARTICLE", "<!ELEMENT article - - ANY>");
  ParseRecorder second;
  type = Lookup("ARTICLE", second, nullptr, &elements);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->Flags(), 0x08);
  // The flags do not tell a declared ANY from an element made up for want of a DTD, since both
  // have 0x08. The absence of W16 shows that the file was read.
  EXPECT_TRUE(second.Messages().empty());
}

// Two outcomes are kept apart. A DTD that is found but has errors gives E1 and no type, and the
// messages from inside it are not passed on. A name that leads to no usable file gives W16 and a
// type created for it.
TEST_F(SgmlParserDtdLookup, FailuresAndNamesThatAreNoFileNames) {
  dir_.WriteFile("BAD", "<!ENTITY % q \"x\">%zz;<!ELEMENT bad - - FOO>");
  // Opening a FIFO for reading normally waits for a writer, so the lookup has to pass over it or
  // the test would hang.
  ASSERT_EQ(mkfifo((dir_ / "FIFO").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir_ / "SUB").c_str(), 0700), 0);
  // The file exists under that path, so W16 for "SUB/X" shows that a name with a slash is not used
  // as a path.
  dir_.WriteFile("SUB/X", "<!ELEMENT x - - ANY>");
  struct Case {
    const char* name;
    std::vector<std::string> messages;
    bool found;
  };
  const std::vector<Case> cases = {
      {"BAD", {"E1 BAD"}, false},
      {"MISSING", {"W16 MISSING"}, true},
      {"FIFO", {"W16 FIFO"}, true},
      {"SUB/X", {"W16 SUB/X"}, true},
      {"..", {"W16 .."}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParseRecorder recorder;
    std::vector<std::string> elements;
    ElementType* type = Lookup(c.name, recorder, nullptr, &elements);
    EXPECT_EQ(recorder.Messages(), c.messages);
    EXPECT_EQ(type != nullptr, c.found);
    if (type) {
      EXPECT_EQ(type->Flags(), 0x08);
      // The made-up element is the sole content of the DTD, so nothing was read from a file on the
      // way.
      EXPECT_EQ(elements, std::vector<std::string>{c.name});
    }
  }
}

}  // namespace
}  // namespace vm
