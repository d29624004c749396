// Qualified styles: editing them on a style, merging those whose condition holds, and icons
// that only a qualified style names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EngineMessages.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "style/StyleSheet.h"
#include "support/DocBuilder.h"
#include "support/FakeStyleHost.h"

namespace vm {
namespace {

// Checks how conditional variants of a style are kept, merged and asked for icons. A test puts
// qualified styles on a Style, then passes paragraphs from Para to ApplyQualifiedStyles or
// GivesIcon, which weigh each condition against the element's TYPE attribute. The document is
// built on the first call of Para, so root_ is null until then. TearDown releases the document and
// the DTD while the host and the sheet still exist.
class QualifiedStyleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The document was built with the DTD, so it is let go first.
    doc_->Release();
    dtd_->Release();
  }
  // <D><P TYPE=warning>…</P><P>…</P><P TYPE=note>…</P></D>: children 0, 1 and 2.
  ElemNode* Para(int i) {
    if (!root_) root_ = test::BuildDoc(*dtd_, *doc_, "<D><P type=warning>w</P><P>p</P><P type=note>n</P></D>");
    // i must be 0, 1 or 2, as the walk does not look for the end of the children.
    ElemNode* e = root_->FirstChild();
    while (i-- > 0) e = e->NextSibling();
    return e;
  }

  test::FakeStyleHost host_;
  Dtd* dtd_ = new Dtd;
  SgmlDoc* doc_ = new SgmlDoc;
  ElemNode* root_ = nullptr;
  CountedRef<StyleSheet> sheet_ = MakeCounted<StyleSheet>();
};

TEST_F(QualifiedStyleTest, GetFindAndRemoveByQualifierText) {
  Style style("P");
  QualifiedStyle* made = style.GetQualified("[TYPE]='warning'");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Qualifier(), "[TYPE]='warning'");
  EXPECT_EQ(style.GetQualified("[TYPE]='warning'"), made);
  EXPECT_EQ(style.FindQualified("[type]='WARNING'"), made);  // the text compares case-blind
  // A new qualifier goes behind the existing ones, and that order later decides which setting
  // wins.
  QualifiedStyle* second = style.GetQualified("[ID]");
  EXPECT_EQ(style.FirstQualified(), made);
  EXPECT_EQ(made->Next(), second);
  style.RemoveQualified("[TYPE]='WARNING'");
  EXPECT_EQ(style.FirstQualified(), second);
  EXPECT_EQ(style.FindQualified("[TYPE]='warning'"), nullptr);
  // Removing an unknown qualifier leaves the list as it was.
  style.RemoveQualified("absent");
  EXPECT_EQ(style.FirstQualified(), second);
}

TEST_F(QualifiedStyleTest, AQualifierThatDoesNotCompileMakesNothingAndReportsOnce) {
  Style style("P");
  // The parenthesis is never closed. Unlike a navigator entry, which is kept without a condition,
  // no qualified style is made here.
  EXPECT_EQ(style.GetQualified("(a"), nullptr);
  EXPECT_EQ(style.FirstQualified(), nullptr);
  EXPECT_EQ(host_.MessageNumbers(), std::vector<int>{28});
}

TEST_F(QualifiedStyleTest, EveryQualifiedStyleThatHoldsIsMergedLaterOnesWinning) {
  Style* style = sheet_->AddStyle(new Style("P"));
  style->SetFontSize(10);
  QualifiedStyle* first = style->GetQualified("[TYPE]");
  first->SetFontFamily("Arial");
  first->SetFontSize(12);
  first->SetBreakAfter(0);
  QualifiedStyle* second = style->GetQualified("[TYPE]='warning'");
  second->SetFontSize(14);
  second->EnsureBefore()->SetText("Warning:");
  // No paragraph has this type, so a red font in any result would mean that the condition was
  // ignored.
  QualifiedStyle* never = style->GetQualified("[TYPE]='caution'");
  never->SetFontColor("red");

  std::unique_ptr<StyleFormat> warning = ApplyQualifiedStyles(*style, doc_, Para(0), nullptr);
  ASSERT_NE(warning, nullptr);
  // The size goes from 12 to 14 as the second style is laid over the first; the family stays Arial
  // because the second does not set one.
  EXPECT_EQ(warning->FontSize(), 14);
  EXPECT_STREQ(warning->FontFamily()->Text(), "Arial");
  EXPECT_FALSE(warning->BreakAfter());
  EXPECT_EQ(warning->FontColor(), nullptr);
  ASSERT_NE(warning->Before(), nullptr);
  EXPECT_EQ(warning->Before()->JoinText(), "Warning:");

  std::unique_ptr<StyleFormat> note = ApplyQualifiedStyles(*style, doc_, Para(2), nullptr);
  ASSERT_NE(note, nullptr);
  // For TYPE=note just the first condition holds, so its 12 stands and no text comes before.
  EXPECT_EQ(note->FontSize(), 12);
  EXPECT_EQ(note->Before(), nullptr);

  // Nothing holds: the style itself applies.
  EXPECT_EQ(ApplyQualifiedStyles(*style, doc_, Para(1), nullptr), nullptr);
  EXPECT_EQ(style->FontSize(), 10);  // the style itself is never changed
}

TEST_F(QualifiedStyleTest, GivesIconAsksTheQualifiedStylesWhoseConditionHolds) {
  Style* style = sheet_->AddStyle(new Style("P"));
  style->GetQualified("[TYPE]='warning'")->SetIcon("warn");
  style->GetQualified("[TYPE]='caution'")->SetIcon("caution");
  EXPECT_TRUE(sheet_->GivesIcon(doc_, Para(0)));
  EXPECT_FALSE(sheet_->GivesIcon(doc_, Para(1)));
  EXPECT_FALSE(sheet_->GivesIcon(doc_, Para(2)));
  // root_ is set by now because the Para calls above built the document.
  EXPECT_FALSE(sheet_->GivesIcon(doc_, root_));  // no style at all
  style->SetIcon("para");
  // The style's own icon needs no condition, so the paragraph without TYPE now has one too.
  EXPECT_TRUE(sheet_->GivesIcon(doc_, Para(1)));
}

}  // namespace
}  // namespace vm
