// Writing style sheets: the text written, values that must survive a write and a read, and
// saves that fail.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SheetDocs.h"
#include "core/CountedRef.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/FileSink.h"
#include "style/GeneratedFormat.h"
#include "style/QualifiedStyle.h"
#include "style/Style.h"
#include "style/StyleSheet.h"
#include "style/TextLine.h"
#include "support/FileSizeLimit.h"
#include "support/MemorySink.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// This head and kReadHead stop before the end of the declaration, so a test can add ">" or look
// for the "[" of an internal subset.
const std::string kHead =
    "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\"";
// Public identifiers are kept normalised, so a sheet read from a file writes this form.
const std::string kReadHead =
    "<!DOCTYPE STYLESHEET PUBLIC \"-//MEROK INFORMATION AB//DTD STYLESHEET V2.00//EN\"";

std::string Written(StyleSheet& sheet) {
  test::MemorySink sink;
  EXPECT_EQ(sheet.Write(&sink), 1);
  return sink.Bytes();
}

// Any parse error or message fails the calling test, so use this only for text that must read
// without complaint. The parsed document object goes out of scope here, while the sheet lives on.
CountedRef<StyleSheet> Read(const std::string& text) {
  test::ParsedSheetDoc parsed(text);
  EXPECT_FALSE(parsed.HasError()) << text;
  for (const std::string& m : parsed.Messages()) ADD_FAILURE() << m << "\n" << text;
  return MakeCounted<StyleSheet>(parsed.Doc());
}

// Gives a missing atom a text of its own, so a failed comparison prints it instead of reading
// through null.
std::string Name(const Atom* atom) { return atom ? atom->Text() : "<none>"; }

TEST(StyleSheetWrite, WrittenForms) {
  test::TestContext context;
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>();
  // Margins are held in hundredths, and a negative one is a percentage: 7200 is written as 72, 105
  // as 1.05 and -2500 as 25%. A whole number loses its decimals, while 150 keeps both as 1.50.
  sheet->SetMargin(StyleSheet::kTop, 7200);
  sheet->SetMargin(StyleSheet::kLeft, 150);
  sheet->SetMargin(StyleSheet::kRight, 105);
  sheet->SetMargin(StyleSheet::kBottom, -2500);
  Style* ab = sheet->AddStyle(new Style("A,B", kOccurFirst));
  // With both breaks cleared no BREAK element is written, so the start and end tags stand on
  // neighbouring lines as the expected pieces have them.
  ab->SetBreakBefore(0);
  ab->SetBreakAfter(0);
  Style* c = sheet->AddStyle(new Style("C"));
  c->SetBreakBefore(0);
  c->SetBreakAfter(0);
  // The numbering type sits above the low four bits: 3 << 4 is ROMAN-UP with the low bits 0, which
  // writes ANUMB-TYPE and no AUTO-NUMB.
  c->SetNumbering(3 << 4);
  Style* d = sheet->AddStyle(new Style("D"));
  d->SetBreakBefore(0);
  d->SetBreakAfter(0);
  // The offset is held with 7 added, so 15 is written as 15 - 7 = 8.
  d->SetFontOffset(15);
  std::string text = Written(*sheet);
  const char* const expected[] = {
      "<!DOCTYPE STYLESHEET PUBLIC \"-//MEROK INFORMATION AB//DTD STYLESHEET V2.00//EN\"[\n"
      "<!ELEMENT sheet (margins?)>",
      "\n\n<SHEET>\n<MARGINS\n  TOP=\"72\"\n  LEFT=\"1.50\"\n  RIGHT=\"1.05\"\n  BOTTOM=\"25%\">"
      "\n</SHEET>",
      "\n\n<STYLE TAG=\"A,B\" OCCUR=First>\n</STYLE>",
      "\n\n<STYLE TAG=\"C\">\n<ANUMB-TYPE V=\"ROMAN-UP\">\n</STYLE>",
      "\n\n<STYLE TAG=\"D\">\n<FONT-OFFS V=\"8\">\n</STYLE>",
      "\n\n</STYLESHEET>\n",
  };
  for (const char* piece : expected) EXPECT_NE(text.find(piece), std::string::npos) << piece;
  EXPECT_EQ(text.find("AUTO-NUMB"), std::string::npos);

  c->SetNumbering(1);
  EXPECT_EQ(Written(*sheet).find("ANUMB-TYPE"), std::string::npos) << "ARABIC is not written";
}

TEST(StyleSheetWrite, InternalSubsetByVersionAndLabel) {
  test::TestContext context;
  std::string v2 = kHead + ">\n<STYLESHEET VERSION=\"2.00\"></STYLESHEET>\n";
  CountedRef<StyleSheet> sheet = Read(v2);
  std::string first = Written(*sheet);
  // rfind from position 0 can only match at the very start, so this is a starts-with test: the
  // declaration closes at once, without an internal subset.
  EXPECT_EQ(first.rfind(kReadHead + ">\n\n<STYLESHEET VERSION=\"2.00\">", 0), 0u) << first;
  EXPECT_EQ(Written(*Read(first)), first);
  // A sheet of before version 2 keeps its declarations and gains no VERSION.
  std::string old = Written(*Read(kHead + ">\n<STYLESHEET NAME=\"Old\"></STYLESHEET>\n"));
  EXPECT_NE(old.find("[\n<!ELEMENT sheet (margins?)>"), std::string::npos);
  EXPECT_NE(old.find("<STYLESHEET NAME=\"Old\">"), std::string::npos) << old;
  EXPECT_EQ(Written(*Read(old)), old);

  // A label needs an entity declaration, so even a version 2 sheet then gets an internal subset,
  // holding nothing but the label's entity.
  sheet->SetHardcopyLabel("Proof");
  EXPECT_NE(Written(*sheet).find(
                "[\n\n<!-- Background Label for Hardcopy -->\n<!ENTITY PrnBG \"Proof\">\n]>"),
            std::string::npos);
}

TEST(StyleSheetWrite, LabelsReadBackUnchanged) {
  test::TestContext context;
  for (const char* label : {"Proof", "a&b", "it's", "say \"hi\"", "it's \"x\"", "50%off",
                            "&#65;", "100%"}) {
    CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>();
    // The label travels as an entity literal, where quotes, "&" and "%" have meanings of their
    // own. "&#65;" must come back as those five characters and not as "A", and "%off" must not be
    // taken for a parameter entity.
    sheet->SetHardcopyLabel(label);
    CountedRef<StyleSheet> back = Read(Written(*sheet));
    EXPECT_STREQ(back->HardcopyLabel(), label);
  }
}

// Values holding the characters that end a literal or start a reference.
TEST(StyleSheetWrite, EscapedValuesReadBackUnchanged) {
  test::TestContext context;
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>();
  sheet->SetName("a\"b&c");
  sheet->SetDtdName("AT&T");
  Style* p = sheet->AddStyle(new Style("P"));
  p->SetFontFamily("x\"y");
  p->SetBeforeText("R&D's AT&T");
  // The qualifier holds a tab, both kinds of quote and an ampersand, so no choice of delimiter
  // spares the writer from escaping.
  p->GetQualified("\\env(X)='a\tb\"c&d'");
  CountedRef<StyleSheet> back = Read(Written(*sheet));
  EXPECT_STREQ(back->Name(), "a\"b&c");
  EXPECT_STREQ(back->DtdName(), "AT&T");
  Style* q = back->FindStyleByTag("P", 0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(Name(q->FontFamily()), "x\"y");
  ASSERT_NE(q->Before(), nullptr);
  EXPECT_EQ(q->Before()->JoinText(), "R&D's AT&T");
  ASSERT_NE(q->FirstQualified(), nullptr);
  EXPECT_EQ(q->FirstQualified()->Qualifier(), "\\env(X)='a\tb\"c&d'");
  std::string text = Written(*back);
  EXPECT_EQ(Written(*Read(text)), text);
}

// A sheet whose DTD cannot be found declares none of the named escapes: it saves the
// characters as character references, and they read back the same, save after save (with "&A;"
// each save made "a&b" one "A" longer).
TEST(StyleSheetWrite, AnUnknownDocumentTypeGetsCharacterReferences) {
  test::TestContext context;
  // Read fails a test on any parse error, and here the DTD cannot be found, so the text is parsed
  // directly.
  test::ParsedSheetDoc parsed(
      "<!DOCTYPE STYLESHEET SYSTEM \"no-such.dtd\">\n"
      "<STYLESHEET NAME=\"a&#34;b&#38;c\">\n<STYLE TAG=\"P\">\n<A-TEXT V='R&#38;D&#39;s'>\n"
      "</STYLE>\n</STYLESHEET>\n");
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>(parsed.Doc());
  ASSERT_STREQ(sheet->Name(), "a\"b&c");
  const std::string text = Written(*sheet);
  // The apostrophe is escaped as well because the A-TEXT value is written between apostrophes.
  for (const char* written : {"NAME=\"a&#34;b&#38;c\"", "V='R&#38;D&#39;s'"})
    EXPECT_NE(text.find(written), std::string::npos) << written << "\n" << text;
  test::ParsedSheetDoc again(text);
  CountedRef<StyleSheet> back = MakeCounted<StyleSheet>(again.Doc());
  EXPECT_STREQ(back->Name(), "a\"b&c");
  Style* p = back->FindStyleByTag("P", 0);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->Before(), nullptr);
  EXPECT_EQ(p->Before()->JoinText(), "R&D's");
  // Without its DTD the sheet's empty elements nest once; from the second save on it is stable.
  const std::string second = Written(*back);
  test::ParsedSheetDoc third(second);
  EXPECT_EQ(Written(*MakeCounted<StyleSheet>(third.Doc())), second);
}

TEST(StyleSheetWrite, HighBytesWithoutCharacterNames) {
  test::TestContext context;
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>();
  // Byte E9 is 233, and with no name for it the sheet writes the number. The apostrophe has a
  // named escape here and becomes "&q;".
  sheet->AddStyle(new Style("P"))->SetBeforeText("it's \xE9");
  std::string text = Written(*sheet);
  EXPECT_NE(text.find("<A-TEXT V='it&q;s &#233;'>"), std::string::npos) << text;
  // The sheet stays in a local because it owns the style that back points to.
  CountedRef<StyleSheet> read = Read(text);
  Style* back = read->FindStyleByTag("P", 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Before()->JoinText(), "it's \xE9");
}

TEST(StyleSheetWrite, HighBytesByTheirSdataNames) {
  test::TestEngine engine;
  std::filesystem::create_directories(engine.Scratch() / "sdata");
  // The map is on disk before the engine starts with this folder. It names byte E9 "[eacute]", and
  // the reference is written without the brackets, as "&eacute;".
  engine.Scratch().WriteFile("sdata/sdata.map", "SDATA \"[eacute]\" \"\xE9\"\n");
  std::string folder = engine.Scratch() / "sdata";
  test::StartArgs args;
  args.sdataHome = folder.c_str();
  ASSERT_NE(engine.Start(args), 0);
  CountedRef<StyleSheet> sheet = Read(kHead + "><STYLESHEET><STYLE TAG=\"P\">"
                                              "<A-TEXT V='\xE9'></STYLE></STYLESHEET>");
  ASSERT_NE(sheet->CharNames(), nullptr);
  std::string text = Written(*sheet);
  EXPECT_NE(text.find("<A-TEXT V='&eacute;'>"), std::string::npos) << text;
  CountedRef<StyleSheet> read = Read(text);
  Style* back = read->FindStyleByTag("P", 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Before()->JoinText(), "\xE9");
}

// SECTION and WARNING share a bucket: the order in the bucket must survive a read.
TEST(StyleSheetWrite, SharedBucketKeepsItsOrder) {
  test::TestContext context;
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>();
  sheet->AddStyle(new Style("SECTION"));
  sheet->AddStyle(new Style("WARNING"));
  // Checks the precondition: the second list of the walk is also the next one in the first list's
  // bucket. If the names hashed apart, the test would say nothing about bucket order.
  ASSERT_EQ(sheet->NextStyleList(sheet->FirstStyleList()),
            sheet->FirstStyleList()->NextInBucket())
      << "the two lists should share a bucket";
  // A read that turned the bucket round would swap the two styles each time, so this text and the
  // next would differ.
  std::string first = Written(*Read(Written(*sheet)));
  EXPECT_EQ(Written(*Read(first)), first);
}

TEST(StyleSheetWrite, InlinePartWithTextStaysInline) {
  test::TestContext context;
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>();
  Style* p = sheet->AddStyle(new Style("P"));
  GeneratedFormat* part = p->EnsureAfter();
  // Text and a rule are set on a part with neither break; reading them back must not turn the part
  // into a block.
  part->SetBreakBefore(0);
  part->SetBreakAfter(0);
  part->SetText("x");
  part->SetRule(3);
  CountedRef<StyleSheet> read = Read(Written(*sheet));
  Style* back = read->FindStyleByTag("P", 0);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->After(), nullptr);
  EXPECT_FALSE(back->After()->BreakBefore());
  EXPECT_FALSE(back->After()->BreakAfter());
  EXPECT_EQ(back->After()->JoinText(), "x");
  EXPECT_EQ(back->After()->Rule(), 3);
}

// A qualified style starts with both breaks set, so the breaks it cleared must be written.
TEST(StyleSheetWrite, QualifiedStyleKeepsItsBreaks) {
  test::TestContext context;
  struct Case {
    bool before, after;
  };
  // All four combinations are tried, as a cleared break left unwritten would come back set.
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>();
    sheet->SetVersion(2);
    QualifiedStyle* q = sheet->AddStyle(new Style("P"))->GetQualified("[ROLE]");
    ASSERT_NE(q, nullptr);
    // The setters take the flag itself or 0, not a bool, which is why the getters are compared
    // with 0 below.
    q->SetBreakBefore(c.before ? Format::kBreakBefore : 0);
    q->SetBreakAfter(c.after ? Format::kBreakAfter : 0);
    std::string first = Written(*sheet);
    CountedRef<StyleSheet> read = Read(first);
    Style* back = read->FindStyleByTag("P", 0);
    ASSERT_NE(back, nullptr);
    QualifiedStyle* backQ = back->FirstQualified();
    ASSERT_NE(backQ, nullptr);
    EXPECT_EQ(backQ->BreakBefore() != 0, c.before) << first;
    EXPECT_EQ(backQ->BreakAfter() != 0, c.after) << first;
    // The made sheet names the default public identifier, the read one its normalised form.
    std::string second = Written(*read);
    EXPECT_EQ(second.substr(second.find("<STYLESHEET")), first.substr(first.find("<STYLESHEET")));
  }
}

// Files written before the cleared form read as they always did: a BREAK element without V
// sets its break, and a qualified style without BREAK elements is a block.
TEST(StyleSheetWrite, OldQualifiedStylesReadAsBefore) {
  test::TestContext context;
  CountedRef<StyleSheet> sheet =
      Read(kHead + "><STYLESHEET><STYLE TAG=\"P\"><QUAL-STYLE QUAL=\"[A]\"></QUAL-STYLE>"
                   "<QUAL-STYLE QUAL=\"[B]\"><BREAK-AFTER></QUAL-STYLE>"
                   "<BREAK-BEFORE></STYLE></STYLESHEET>");
  Style* p = sheet->FindStyleByTag("P", 0);
  ASSERT_NE(p, nullptr);
  // A plain style read from a file has only the breaks it names: P has BREAK-BEFORE alone, so the
  // break after stays clear. [A] names none and [B] only one, yet each keeps both breaks.
  EXPECT_TRUE(p->BreakBefore());
  EXPECT_FALSE(p->BreakAfter());
  for (QualifiedStyle* q = p->FirstQualified(); q; q = q->Next()) {
    EXPECT_TRUE(q->BreakBefore()) << q->Qualifier();
    EXPECT_TRUE(q->BreakAfter()) << q->Qualifier();
  }
}

TEST(StyleSheetWrite, NoTargetReportsMessage17) {
  test::TestContext context;
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>();
  // The sheet has no file of its own and gets no sink, so there is nowhere to write; a sink that
  // was never opened fails the same way. Each try reports 17 once.
  EXPECT_EQ(sheet->Write(nullptr), 0);
  OutSink closed;
  EXPECT_EQ(sheet->Write(&closed), 0);
  EXPECT_EQ(context.MessageNumbers(), (std::vector<int>{17, 17}));
}

TEST(StyleSheetWrite, SavesToItsOwnFileAtomically) {
  test::TestContext context;
  test::ScratchDir dir;
  const std::string old = "old bytes\n";
  dir.WriteFile("a.ssh", old);
  ASSERT_EQ(chmod((dir / "a.ssh").c_str(), 0640), 0);
  CountedRef<ExtId> id = ExtId::Make(nullptr, nullptr, nullptr, (dir / "a.ssh").c_str(), nullptr);
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>(id.Get());
  // Fifty styles make the text far longer than the 200 bytes allowed below, so the write fails
  // partway.
  for (int i = 0; i < 50; ++i) sheet->AddStyle(new Style("E" + std::to_string(i)));
  {
    test::FileSizeLimit limit(200);
    EXPECT_EQ(sheet->Write(nullptr), 0);
  }
  EXPECT_EQ(context.MessageNumbers(), std::vector<int>{17});
  // After the failure the old bytes are whole and no temporary file is left in the folder.
  EXPECT_EQ(test::ReadWholeFile(dir / "a.ssh"), old);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a.ssh"});

  // With the limit gone the same call replaces the content, and the file keeps its mode.
  EXPECT_EQ(sheet->Write(nullptr), 1);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a.ssh"});
  EXPECT_EQ(test::FileMode(dir / "a.ssh") & 0777, 0640);
  std::string saved = test::ReadWholeFile(dir / "a.ssh");
  EXPECT_NE(saved.find("\r\n</STYLESHEET>\r\n"), std::string::npos) << "text mode";
}

}  // namespace
}  // namespace vm
