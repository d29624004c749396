// The engine context's caches load style sheets and navigators named by documents.
#include <gtest/gtest.h>

#include <string>

#include "context/HostContext.h"
#include "context/StyleSheetCache.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/StyleSpec.h"
#include "style/Navigator.h"
#include "style/StyleSheet.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// Runs a real engine on files in a scratch folder and checks that its caches turn a document's
// associations into loaded style sheets and navigators. SetUp writes the files and then starts the
// engine with the catalog and entityrc among them. Load fetches a document, Association picks out
// one of its specifications, and the cache's Get turns that into a sheet.
class SheetCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ScratchDir& dir = engine_.Scratch();
    dir.WriteFile("s.ssh",
                  "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet "
                  "v2.00//EN\">\n<STYLESHEET NAME=\"S\">\n<STYLE TAG=\"A\">\n<FONT-SIZE V=12>\n"
                  "</STYLE>\n</STYLESHEET>\n");
    dir.WriteFile("n.nav",
                  "<!DOCTYPE TOC-DEF PUBLIC \"-//Merok Information AB//DTD Navigator v2.00//EN\">"
                  "\n<TOC-DEF NAME=\"N\">\n<TOC BODY=\"A\">\n</TOC-DEF>\n");
    dir.WriteFile("a.dtd", "<!ELEMENT a - - (#PCDATA)>\n");
    // The second line chains to the project's catalog, so both the small test DTD and the
    // project's own identifiers can be resolved.
    dir.WriteFile("catalog", "PUBLIC \"-//T//DTD A//EN\" a.dtd\nCATALOG \"" VM_DATA_DIR
                             "/catalog/catalog\"\n");
    // Ties both files to the public identifier of the DTD, so a document of that type needs no
    // instruction of its own.
    dir.WriteFile("entityrc",
                  "PUBLIC \"-//T//DTD A//EN\"\n\tSTYLESPEC \"Rc\" \"s.ssh\"\n"
                  "\tNAVIGATOR \"Contents\" \"n.nav\"\n");
    // Names its sheet by a processing instruction and carries its DTD inside, so entityrc has no
    // part in it.
    dir.WriteFile("own.sgm",
                  "<?STYLESPEC \"Own\" \"s.ssh\">"
                  "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a>x</a>");
    dir.WriteFile("typed.sgm", "<!DOCTYPE a PUBLIC \"-//T//DTD A//EN\"><a>y</a>");
    // The paths are kept in members because the start arguments hold bare character pointers into
    // them.
    catalog_ = dir / "catalog";
    entityRc_ = dir / "entityrc";
    test::StartArgs args;
    args.catalogFile = catalog_.c_str();
    args.entityRcFile = entityRc_.c_str();
    ASSERT_NE(engine_.Start(args), 0);
  }

  CountedRef<SgmlDoc> Load(const char* name) {
    std::string path = engine_.Scratch() / name;
    CountedRef<ExtId> id = ExtId::Make(nullptr, nullptr, nullptr, path.c_str(), nullptr);
    return engine_.Context()->GetDocLoader()->FindOrLoad(id.Get());
  }
  // Gives the first specification of that kind, or null. The document's list holds it, so the
  // caller must keep the document while using the pointer.
  static ExtId* Association(SgmlDoc& doc, int kind) {
    for (const CountedRef<StyleSpec>& spec : doc.StyleSpecs())
      if (spec->Kind() == kind) return spec.Get();
    return nullptr;
  }

  test::TestEngine engine_;
  std::string catalog_;
  std::string entityRc_;
};

TEST_F(SheetCacheTest, AssociationsGiveLoadedSheets) {
  CountedRef<SgmlDoc> own = Load("own.sgm");
  CountedRef<SgmlDoc> typed = Load("typed.sgm");
  // A failed load would give an empty reference, and both are dereferenced below.
  ASSERT_TRUE(own && typed);
  StyleSheetCache* cache = engine_.Context()->GetStyleSheetCache();
  ExtId* ownSpec = Association(*own, StyleSpec::kStyleSheet);
  ExtId* typedSpec = Association(*typed, StyleSpec::kStyleSheet);
  ASSERT_TRUE(ownSpec && typedSpec);
  StyleSheet* fromInstruction = cache->Get(ownSpec);
  ASSERT_NE(fromInstruction, nullptr);
  EXPECT_STREQ(fromInstruction->Name(), "S");
  Style* a = fromInstruction->FindStyleByTag("A", 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->FontSize(), 12);
  // The two documents reach s.ssh through different identifiers, yet the cache must hand out the
  // very same object.
  StyleSheet* fromEntityRc = cache->Get(typedSpec);
  EXPECT_EQ(fromEntityRc, fromInstruction) << "one file, one sheet";

  Navigator* nav =
      engine_.Context()->GetNavDefCache()->Get(Association(*typed, StyleSpec::kNavigator));
  ASSERT_NE(nav, nullptr);
  EXPECT_STREQ(nav->Name(), "N");
  EXPECT_NE(nav->FindBody("A"), nullptr);
  // The loads must also be quiet: a warning on the way would show up here.
  EXPECT_TRUE(engine_.Messages().empty());
}

TEST_F(SheetCacheTest, WithoutIdentifierTheDefaultSheet) {
  StyleSheetCache* cache = engine_.Context()->GetStyleSheetCache();
  StyleSheet* sheet = cache->Get(nullptr);
  ASSERT_NE(sheet, nullptr);
  // The default sheet comes from no file, hence no entity and no styles; a second request returns
  // the same object.
  EXPECT_EQ(sheet->Entity(), nullptr);
  EXPECT_EQ(sheet->FirstStyleList(), nullptr);
  EXPECT_EQ(cache->Get(nullptr), sheet);
}

}  // namespace
}  // namespace vm
