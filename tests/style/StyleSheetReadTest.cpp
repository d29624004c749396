// Reading STYLESHEET documents: structure, property values, qualifiers, margins and icons.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SheetDocs.h"
#include "core/CountedRef.h"
#include "sgml/model/Entity.h"
#include "sgml/resources/ExtId.h"
#include "style/GeneratedFormat.h"
#include "style/QualifiedStyle.h"
#include "style/SpacingValue.h"
#include "style/Style.h"
#include "style/StyleSheet.h"
#include "style/StyleValues.h"
#include "style/TextLine.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Reads stylesheet documents from text and checks what the resulting sheet holds. SheetText wraps
// a body, and optionally a declaration subset, into a whole document; ReadSheet parses it and
// builds the StyleSheet from the parsed document. Tests that need the parsed document itself, or a
// second reading into the same sheet, do these steps by hand. Small helpers turn a null atom or a
// missing text line into a visible text, so that a failed comparison prints.
std::string SheetText(const std::string& body, const std::string& subset = "",
                      const std::string& root = "STYLESHEET") {
  std::string text =
      "<!DOCTYPE " + root + " PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\"";
  if (!subset.empty()) text += " [" + subset + "]";
  return text + ">\n<" + root + ">\n" + body + "\n</" + root + ">\n";
}

// The parsed document ends with this function, so the checks see what the sheet has kept for
// itself. The error test is an EXPECT because an ASSERT cannot return from a function with a
// result.
CountedRef<StyleSheet> ReadSheet(const std::string& text) {
  test::ParsedSheetDoc parsed(text);
  EXPECT_FALSE(parsed.HasError()) << text;
  return MakeCounted<StyleSheet>(parsed.Doc());
}

std::string Name(const Atom* atom) { return atom ? atom->Text() : "<none>"; }
std::string FirstLine(const GeneratedFormat* part) {
  return part && part->FirstLine() ? Name(part->FirstLine()->Text()) : "<none>";
}

struct ReadCase {
  const char* what;
  const char* body;
  std::function<void(StyleSheet&)> check;
};

TEST(StyleSheetRead, StylesPartsAndValues) {
  test::TestContext context;
  auto style = [](StyleSheet& s, const char* tag) {
    Style* found = s.FindStyleByTag(tag, 0);
    EXPECT_NE(found, nullptr) << tag;
    return found;
  };
  const ReadCase cases[] = {
      {"a STYLE without breaks is inline", "<STYLE TAG=\"P\"></STYLE>",
       [&](StyleSheet& s) {
         Style* p = style(s, "P");
         EXPECT_FALSE(p->BreakBefore());
         EXPECT_FALSE(p->BreakAfter());
       }},
      {"BEFORE makes an inline part, A-TEXT alone a block part",
       "<STYLE TAG=\"P\"><BEFORE></BEFORE><Z-TEXT V='z'></STYLE>",
       [&](StyleSheet& s) {
         Style* p = style(s, "P");
         ASSERT_NE(p->Before(), nullptr);
         EXPECT_FALSE(p->Before()->BreakBefore());
         EXPECT_FALSE(p->Before()->BreakAfter());
         // A part that Z-TEXT makes by itself gets both breaks, while one made by BEFORE starts
         // with none. The A- keywords go to the Before part, the Z- keywords to the After part.
         ASSERT_NE(p->After(), nullptr);
         EXPECT_TRUE(p->After()->BreakBefore());
         EXPECT_TRUE(p->After()->BreakAfter());
         EXPECT_EQ(FirstLine(p->After()), "z");
       }},
      {"text goes into a part a BEFORE made, keeping its breaks",
       "<STYLE TAG=\"P\"><BEFORE><BREAK-AFTER></BEFORE><A-TEXT V='a'></STYLE>",
       [&](StyleSheet& s) {
         GeneratedFormat* part = style(s, "P")->Before();
         ASSERT_NE(part, nullptr);
         EXPECT_FALSE(part->BreakBefore());
         EXPECT_TRUE(part->BreakAfter());
         EXPECT_EQ(FirstLine(part), "a");
       }},
      {"font sizes out of range are ignored, in parts too (not wrapped to 44)",
       "<STYLE TAG=\"A\"><FONT-SIZE V=\"3\"></STYLE><STYLE TAG=\"B\"><FONT-SIZE V=\"256\">"
       "</STYLE><STYLE TAG=\"C\"><A-FONT-SIZE V=\"300\"></STYLE><STYLE TAG=\"D\">"
       "<FONT-SIZE V=\" 12\"></STYLE>",
       [&](StyleSheet& s) {
         EXPECT_EQ(style(s, "A")->FontSize(), 0);
         EXPECT_EQ(style(s, "B")->FontSize(), 0);
         // The size 300 is dropped before a part is made for it, so no empty part is left behind.
         EXPECT_EQ(style(s, "C")->Before(), nullptr);
         EXPECT_EQ(style(s, "D")->FontSize(), 12);
       }},
      {"font offsets 8 and -7 store nibbles 15 and 0; 9 is ignored",
       "<STYLE TAG=\"A\"><FONT-OFFS V=\"8\"></STYLE><STYLE TAG=\"B\"><FONT-OFFS V=\"-7\">"
       "</STYLE><STYLE TAG=\"C\"><FONT-OFFS V=\"9\"></STYLE>",
       [&](StyleSheet& s) {
         // The nibble holds the offset plus 7: 8 gives 15, -7 gives 0, and 9 would need 16. The
         // reader takes 8 although StylePropValidate refuses it.
         EXPECT_EQ(style(s, "A")->FontOffset(), 15);
         EXPECT_EQ(style(s, "B")->FontOffset(), 0);
         EXPECT_EQ(style(s, "C")->FontOffset(), Format::kNoOffset);
       }},
      {"narrow fields ignore what they cannot hold",
       "<STYLE TAG=\"P\"><LEADING V=\"256\"><FONT-SCALE V=\"40000\"><SPC-ABOVE V=\"-40000\">"
       "<A-RULER V=\"255\"><Z-RULER V=\"254\"><SPC-LEFT V=\"+=99999\"></STYLE>",
       [&](StyleSheet& s) {
         Style* p = style(s, "P");
         EXPECT_EQ(p->Leading(), 0);
         EXPECT_EQ(p->FontScale(), 0);
         EXPECT_EQ(p->SpaceAbove(), 0);
         // A ruler is stored plus one in a byte, so 255 is dropped and makes no part, while 254
         // becomes 255.
         EXPECT_EQ(p->Before(), nullptr);
         ASSERT_NE(p->After(), nullptr);
         EXPECT_EQ(p->After()->Rule(), 255);
         // Relative spacing is the exception in this list: a too large amount is cut to the
         // maximum instead of being ignored.
         EXPECT_EQ(p->SpaceLeft(), SpcValueMake(kSpcRelative, kSpcMaxAmount));
       }},
      {"PRN-FF 0 leaves a form feed set earlier",
       "<STYLE TAG=\"P\"><PRN-FF V=\"1\"><PRN-FF V=\"0\"></STYLE>",
       [&](StyleSheet& s) { EXPECT_TRUE(style(s, "P")->FormFeed()); }},
      {"spacing: relative, negative relative, signed absolute",
       "<STYLE TAG=\"P\"><SPC-LEFT V=\"+=12\"><SPC-INDENT V=\" -=6\"><SPC-RIGHT V=\"-4\">"
       "</STYLE>",
       [&](StyleSheet& s) {
         Style* p = style(s, "P");
         EXPECT_EQ(p->SpaceLeft(), SpcValueMake(kSpcRelative, 12));
         EXPECT_EQ(p->SpaceIndent(), SpcValueMake(kSpcRelative, -6));
         EXPECT_EQ(p->SpaceRight(), SpcValueMake(kSpcAbsolute, -4));
       }},
      {"enumerations are case-blind; unknown texts store 0",
       "<STYLE TAG=\"P\"><FONT-WEIGHT V=\"bold\"><JUSTIFY V=\"middle\"><VISIBLE V=\"HIDE\">"
       "<TABLE V=\"tbl-cals\"><ANUMB-TYPE V=\"ROMAN-UP\"></STYLE>",
       [&](StyleSheet& s) {
         Style* p = style(s, "P");
         EXPECT_EQ(p->FontWeight(), Format::kWeightBold);
         EXPECT_EQ(p->Justify(), 0);
         EXPECT_EQ(p->Visible(), Format::kVisibleHide);
         EXPECT_EQ(p->TableKind(), 3);
         EXPECT_EQ(p->Numbering(), 3 << 4);
       }},
      {"a second STYLE with the same TAG and OCCUR adds to the first",
       "<STYLE TAG=\"P\" OCCUR=First><FONT-SIZE V=10></STYLE>"
       "<STYLE TAG=\"P\" OCCUR=first><LEADING V=2></STYLE><STYLE TAG=\"P\"></STYLE>",
       [&](StyleSheet& s) {
         Style* first = s.FindStyleByTag("P", kOccurFirst);
         ASSERT_NE(first, nullptr);
         // Both values are in one style, so First and first name the same occurrence; the STYLE
         // without OCCUR made a separate one.
         EXPECT_EQ(first->FontSize(), 10);
         EXPECT_EQ(first->Leading(), 2);
         EXPECT_NE(s.FindStyleByTag("P", kOccurAll), first);
       }},
      {"style-level keywords inside a part and qualifiers inside a qualified style are ignored",
       "<STYLE TAG=\"P\"><BEFORE><PAGE-COLOR V=\"Red\"><FONT-SIZE V=9></BEFORE>"
       "<QUAL-STYLE QUAL=\"[A]\"><ATTR-STYLE ATTR=\"B\" VAL=\"c\"><FONT-SIZE V=7>"
       "</ATTR-STYLE></QUAL-STYLE></STYLE>",
       [&](StyleSheet& s) {
         Style* p = style(s, "P");
         EXPECT_EQ(p->PageColor(), nullptr);
         EXPECT_EQ(p->Before()->FontSize(), 9);
         ASSERT_NE(p->FirstQualified(), nullptr);
         EXPECT_EQ(p->FirstQualified()->Next(), nullptr);
         // The inner ATTR-STYLE is skipped with its content, so its size 7 does not reach the
         // outer qualified style either.
         EXPECT_EQ(p->FirstQualified()->FontSize(), 0);
       }},
      {"FONT-FAMILY without V interns the empty name",
       "<STYLE TAG=\"P\"><FONT-FAMILY></STYLE>",
       [&](StyleSheet& s) { EXPECT_EQ(Name(style(s, "P")->FontFamily()), ""); }},
      {"a STYLE without TAG is skipped", "<STYLE OCCUR=First><FONT-SIZE V=9></STYLE>",
       [&](StyleSheet& s) { EXPECT_EQ(s.FirstStyleList(), nullptr); }},
      {"the last MARGINS wins; absent attributes are unset",
       "<SHEET><MARGINS TOP=\"1\" LEFT=\"2\"><MARGINS TOP=\"3\"></SHEET>",
       [&](StyleSheet& s) {
         // Margins are kept in hundredths, so 3 is 300. The second MARGINS replaces the whole set:
         // LEFT="2" from the first does not survive.
         EXPECT_EQ(s.GetMargin(StyleSheet::kTop), 300);
         EXPECT_EQ(s.GetMargin(StyleSheet::kLeft), StyleSheet::kMarginUnset);
       }},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    CountedRef<StyleSheet> sheet = ReadSheet(SheetText(c.body));
    // A failed ASSERT in a check returns from that lambda alone, so the remaining cases still run.
    c.check(*sheet);
  }
}

TEST(StyleSheetRead, AttributeTestsBecomeQualifiers) {
  test::TestContext context;
  // IMPLIED and NOT IMPLIED, in either case, test for absence and presence. For other values &Q;
  // is turned into a double quote and the qualifier takes the quote sign the value lacks: x"y goes
  // in single quotes, it's in double ones. A value with both signs cannot be written, so its style
  // is dropped, without a message.
  const std::pair<const char*, const char*> cases[] = {
      {"IMPLIED", "NOT [TYPE]"},
      {"not implied", "[TYPE]"},
      {"x&Q;y", "[TYPE]='x\"y'"},
      {"it's", "[TYPE]=\"it's\""},
      {"a&Q;b'c", nullptr},
  };
  for (const auto& [value, qualifier] : cases) {
    CountedRef<StyleSheet> sheet = ReadSheet(SheetText(
        std::string("<STYLE TAG=\"P\"><ATTR-STYLE ATTR=\"TYPE\" VAL=\"") + value +
        "\"><FONT-SIZE V=9></ATTR-STYLE></STYLE>"));
    Style* p = sheet->FindStyleByTag("P", 0);
    ASSERT_NE(p, nullptr);
    QualifiedStyle* q = p->FirstQualified();
    if (!qualifier) {
      EXPECT_EQ(q, nullptr) << value;
      continue;
    }
    ASSERT_NE(q, nullptr) << value;
    EXPECT_EQ(q->Qualifier(), qualifier);
    EXPECT_EQ(q->FontSize(), 9);
  }
  EXPECT_TRUE(context.Messages().empty());
}

TEST(StyleSheetRead, QualifierThatDoesNotCompileIsReportedOnceAndSkipped) {
  test::TestContext context;
  CountedRef<StyleSheet> sheet = ReadSheet(SheetText(
      "<STYLE TAG=\"P\"><QUAL-STYLE QUAL=\"[A\"><FONT-SIZE V=9></QUAL-STYLE>"
      "<FONT-SIZE V=8></STYLE>"));
  Style* p = sheet->FindStyleByTag("P", 0);
  ASSERT_NE(p, nullptr);
  // The content of the refused QUAL-STYLE goes with it, while the FONT-SIZE after it still belongs
  // to the style: 8, not 9.
  EXPECT_EQ(p->FirstQualified(), nullptr);
  EXPECT_EQ(p->FontSize(), 8);
  EXPECT_EQ(context.MessageNumbers(), std::vector<int>{28});
}

TEST(StyleSheetRead, MarginTexts) {
  // Plain numbers become hundredths and percentages negative hundredths, so 25% is -2500. Decimals
  // after the second are cut, not rounded: 1.999 gives 199. Text that is no number gives 0, and a
  // number too large is held at the limit of its sign.
  const std::pair<const char*, int32_t> cases[] = {
      {"72", 7200},   {"1.5", 150},     {"1.05", 105}, {"25%", -2500}, {"10 %", -1000},
      {"12.", 1200},  {"1.999", 199},   {"x", 0},      {"", 0},        {" 3", 300},
      {"99999999999", INT32_MAX},       {"99999999999%", -INT32_MAX},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ReadMargin(text), value) << text;
  // Null stands for an absent attribute and is kept apart from the empty text, which gives 0.
  EXPECT_EQ(ReadMargin(static_cast<const char*>(nullptr)), StyleSheet::kMarginUnset);
}

TEST(StyleSheetRead, HeaderValues) {
  test::TestContext context;
  // The number before the dot is the version, but 10.0 gives 0, as does a missing attribute.
  const std::pair<const char*, int> versions[] = {
      {" VERSION=\"2.00\"", 2}, {" VERSION=\"2.1\"", 2}, {" VERSION=\"10.0\"", 0}, {"", 0}};
  for (const auto& [attribute, version] : versions) {
    std::string text = SheetText("");
    // The replaced text is the start tag, 12 characters long; the DOCTYPE and the end tag do not
    // contain it in this form.
    text.replace(text.find("<STYLESHEET>"), 12,
                 std::string("<STYLESHEET NAME=\"n\" DTD=\"d\"") + attribute + ">");
    CountedRef<StyleSheet> sheet = ReadSheet(text);
    EXPECT_EQ(sheet->Version(), version) << attribute;
    EXPECT_STREQ(sheet->Name(), "n");
    EXPECT_STREQ(sheet->DtdName(), "d");
    ASSERT_NE(sheet->DocumentId(), nullptr);
    EXPECT_STREQ(sheet->DocumentId()->GetPublicId(),
                 "-//MEROK INFORMATION AB//DTD STYLESHEET V2.00//EN");
  }
  // A label in the old form: the double quote as "&Q;" in a plain entity.
  CountedRef<StyleSheet> old =
      ReadSheet(SheetText("", "<!ENTITY PrnBG \"say &Q;hi&Q;\">"));
  EXPECT_STREQ(old->HardcopyLabel(), "say \"hi\"");
}

TEST(StyleSheetRead, OtherDocumentElementGivesHeaderButNoStyles) {
  test::TestContext context;
  // The subset declares what the document uses, so it parses without the stylesheet DTD. OTHER
  // still supplies NAME, but its STYLE is not read.
  test::ParsedSheetDoc parsed(
      "<!DOCTYPE OTHER [<!ELEMENT OTHER - - ANY><!ELEMENT STYLE - - ANY>"
      "<!ATTLIST OTHER NAME CDATA #IMPLIED><!ATTLIST STYLE TAG CDATA #IMPLIED>]>"
      "<OTHER NAME=\"o\"><STYLE TAG=\"P\"></STYLE></OTHER>");
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>(parsed.Doc());
  EXPECT_STREQ(sheet->Name(), "o");
  EXPECT_EQ(sheet->FirstStyleList(), nullptr);
  // The declared DTD has no identifier to write.
  EXPECT_EQ(sheet->DocumentId(), nullptr);
}

TEST(StyleSheetRead, ReadingAgainWithoutSheetKeepsMargins) {
  test::TestContext context;
  CountedRef<StyleSheet> sheet =
      ReadSheet(SheetText("<SHEET><MARGINS TOP=\"1\" LEFT=\"2\" RIGHT=\"3\" BOTTOM=\"4\">"
                          "</SHEET>"));
  test::ParsedSheetDoc again(SheetText("<STYLE TAG=\"P\"></STYLE>"));
  // This document has no SHEET, so nothing replaces the margins; a MARGINS element would have
  // unset the ones it leaves out.
  sheet->ReadHeader(again.Doc());
  EXPECT_EQ(sheet->GetMargin(StyleSheet::kTop), 100);
  EXPECT_EQ(sheet->GetMargin(StyleSheet::kBottom), 400);
}

TEST(StyleSheetRead, IconDefinitions) {
  test::TestContext context;
  // An icon is an entity whose SSHTYPE is icon in either case, so first and second qualify; mask,
  // plain and other do not. The entity first names mask before mask is declared.
  const std::string subset =
      "<!NOTATION gif SYSTEM \"gif\">"
      "<!ATTLIST #NOTATION gif SSHTYPE CDATA #IMPLIED MASK CDATA #IMPLIED>"
      "<!ENTITY first SYSTEM \"first.gif\" NDATA gif [SSHTYPE=\"icon\" MASK=\"mask\"]>"
      "<!ENTITY mask SYSTEM \"mask.gif\" NDATA gif>"
      "<!ENTITY plain SYSTEM \"plain.gif\">"
      "<!ENTITY other SYSTEM \"other.gif\" NDATA gif [SSHTYPE=\"picture\"]>"
      "<!ENTITY second SYSTEM \"second.gif\" NDATA gif [SSHTYPE=\"ICON\"]>";
  test::ParsedSheetDoc parsed(SheetText("", subset));
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>(parsed.Doc());
  std::vector<std::string> icons;
  for (IconDef* icon = sheet->FirstIcon(); icon; icon = icon->Next()) {
    icons.push_back(std::string(icon->Name()) + "/" +
                    (icon->Mask() ? icon->Mask()->GetName() : "-"));
  }
  // The entity the reader meets last comes first.
  std::vector<std::string> walked;
  // The expected order is taken from the document's own walk instead of being fixed here;
  // inserting at the front reverses it. NextEntity goes on from a position the document keeps, so
  // the loop must not start another walk.
  for (Entity* e = parsed.Doc()->FirstEntity(); e; e = parsed.Doc()->NextEntity()) {
    std::string name = e->GetName();
    if (name == "first") walked.insert(walked.begin(), "first/mask");
    if (name == "second") walked.insert(walked.begin(), "second/-");
  }
  EXPECT_EQ(icons, walked);
  // Guards against both lists being empty and so equal.
  EXPECT_EQ(icons.size(), 2u);
}

}  // namespace
}  // namespace vm
