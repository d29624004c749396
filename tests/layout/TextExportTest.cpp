// The plain-text export: the line rules, numbering, merged styles, marks, host texts, and what
// a failed write leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/OutFile.h"
#include "core/PagedText.h"
#include "layout/EntityShownBySetup.h"
#include "layout/LayoutHost.h"
#include "layout/MergeCache.h"
#include "layout/NumberingState.h"
#include "layout/TextExporter.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/TextMark.h"
#include "sgml/resources/SetupFile.h"
#include "style/Style.h"
#include "style/StyleSheet.h"
#include "support/DocBuilder.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Collects what an OutFile writes in a string owned by the caller, which must outlive the stream.
// Write appends and reports the full count, so output through it never fails here; failures are
// tested with real files instead.
class StringStream : public ByteStream {
 public:
  explicit StringStream(std::string& bytes) : bytes_(bytes) {}
  int32_t Write(const void* buffer, int32_t count) override {
    bytes_.append(static_cast<const char*>(buffer), count);
    return count;
  }

 private:
  std::string& bytes_;
};

// A context that is also layout's host: SETUP tables from a file and host texts from a table,
// with a record of the keys asked.
class HostContext : public test::TestContext, public LayoutHost {
 public:
  // Answers for the layout host only; any other kind gets null.
  ModuleHost* Host(HostKind kind) override { return kind == HostKind::kLayout ? this : nullptr; }
  // With no setup loaded both lookups answer null, the same as for an identifier that is not
  // found.
  SetupEntry* FindSetupByPublicId(const char* id) override {
    return setup ? setup->FindByPublicId(id) : nullptr;
  }
  SetupEntry* FindSetupByName(const char* name) override {
    return setup ? setup->FindByName(name) : nullptr;
  }
  std::optional<std::string> HostElementText(SgmlDoc*, ElemNode* element,
                                             const char* key) override {
    // Recorded before the table is searched, so that a key without a text shows up in asked as
    // well.
    asked.push_back(std::string("element ") + element->TypeNameText() + " " + key);
    return Answer(key);
  }
  std::optional<std::string> HostEntityText(TextMark* mark, const char* key) override {
    // The cast is unchecked: the mark must be an entity reference.
    Entity* entity = static_cast<EntityRefMark*>(mark)->GetEntity();
    asked.push_back(std::string("entity ") + entity->GetName() + " " + key);
    return Answer(key);
  }

  std::unique_ptr<SetupFile> setup;
  std::map<std::string, std::string> texts;
  std::vector<std::string> asked;

 private:
  // An unknown key gives nullopt, which is distinct from a key whose text is empty.
  std::optional<std::string> Answer(const char* key) {
    auto found = texts.find(key);
    if (found == texts.end()) return std::nullopt;
    return found->second;
  }
};

class TextExportTest : public ::testing::Test {
 protected:
  // The document goes before the DTD it was built with. Both are released while context_ and
  // sheet_ still exist, since members are destroyed only after TearDown.
  void TearDown() override {
    if (doc_) doc_->Release();
    dtd_->Release();
  }
  // Overwrites doc_ without releasing it, so a test that builds twice must release the first
  // document itself.
  ElemNode* Build(const char* description) {
    doc_ = new SgmlDoc;
    AddEntities();
    return test::BuildDoc(*dtd_, *doc_, description);
  }
  // Hook for fixtures whose descriptions refer to entities. Build calls it when doc_ is already
  // set but still has no content.
  virtual void AddEntities() {}
  Style* Add(const char* tag, uint8_t numbering = 0, bool block = true) {
    Style* style = sheet_->AddStyle(new Style(tag));
    style->SetNumbering(numbering);
    if (block) style->SetBreakBefore(Format::kBreakBefore);
    return style;
  }
  // Each call gives an exporter with fresh state, writing to the end of bytes_. A test that has
  // built nothing gets an empty DOC, because the exporter takes a document by reference.
  std::unique_ptr<TextExporter> Exporter() {
    if (!doc_) Build("<DOC></DOC>");
    auto output = std::make_unique<OutFile>(std::make_unique<StringStream>(bytes_), true);
    return std::make_unique<TextExporter>(std::move(output), *doc_, *sheet_);
  }
  // The export of the whole document (or the element), CR LF shown as LF.
  std::string Export(ElemNode* element = nullptr) {
    // The stream appends, so the bytes of an earlier export have to go first.
    bytes_.clear();
    auto exporter = Exporter();
    exporter->Run(element ? element : doc_->Root());
    EXPECT_EQ(exporter->Close(), 1);
    std::string text;
    // Drops a CR only when an LF follows. A lone CR stays in the result and makes the comparison
    // fail.
    for (size_t i = 0; i < bytes_.size(); ++i)
      if (!(bytes_[i] == '\r' && i + 1 < bytes_.size() && bytes_[i + 1] == '\n'))
        text += bytes_[i];
    return text;
  }

  HostContext context_;
  Dtd* dtd_ = new Dtd;
  SgmlDoc* doc_ = nullptr;
  CountedRef<StyleSheet> sheet_ = MakeCounted<StyleSheet>();
  std::string bytes_;
};

// Script letters: '|' requests a break; every other byte goes to PutChar. Output bytes as
// written, with CR LF for each line feed.
TEST_F(TextExportTest, PutCharRules) {
  std::string fifty(50, 'x');
  // Columns count from 0, so after fifty characters a blank stands at column 50 and is still
  // written, while after fifty-one it ends the line. In the tab case 49 characters and two tabs
  // reach column 51; the blank there ends the line, which shows that a tab counts as one.
  struct Case {
    const char* name;
    std::string script;
    std::string expected;
  } cases[] = {
      {"a pending break writes two line feeds before the next character", "a|b",
       "a\r\n\r\nb"},
      {"a line feed clears a pending break", "a|\nb", "a\r\nb"},
      {"a break still pending at the end writes nothing", "a|", "a"},
      {"two requests make one blank line", "a||b", "a\r\n\r\nb"},
      {"a blank at column 50 is written", fifty + " b", fifty + " b"},
      {"a blank past column 50 ends the line and is not written", fifty + "x y",
       fifty + "x\r\ny"},
      {"a tab past column 50 ends the line too", fifty + "x\ty", fifty + "x\r\ny"},
      {"a tab counts one column", std::string(49, 'x') + "\t\t y",
       std::string(49, 'x') + "\t\t\r\ny"},
      {"byte 1 is written as a blank and never ends a line", fifty + "x\x01y",
       fifty + "x y"},
      {"the line feed resets the column", fifty + "x\nz y", fifty + "x\r\nz y"},
  };
  for (const Case& c : cases) {
    bytes_.clear();
    // A new exporter for each script, so that neither the column nor a pending break carries over
    // from the case before.
    auto exporter = Exporter();
    for (char ch : c.script) {
      if (ch == '|') exporter->RequestBreak();
      else exporter->PutChar(static_cast<uint8_t>(ch));
    }
    EXPECT_EQ(exporter->Close(), 1);
    EXPECT_EQ(bytes_, c.expected) << c.name;
  }
}

TEST(NumberingStateTest, HierarchicalListsCountAsNested) {
  StyleFormat zero, block, item;
  zero.SetNumbering(NumberingState::kHZero);
  block.SetNumbering(NumberingState::kHBlock);
  item.SetNumbering(NumberingState::kHItem);
  NumberingState state;
  std::vector<std::string> numbers;
  // LIST > ITEM a (LIST > ITEM b, ITEM c), ITEM d
  state.Push(zero);
  state.Push(item);
  numbers.push_back(state.NumberText(item));
  // The block opens a level below item 1 and keeps that item's counter in front, so its items read
  // 1.1 and 1.2. Popping it brings back the outer counter, which the next item raises to 2.
  state.Push(block);
  for (int i = 0; i < 2; ++i) {
    state.Push(item);
    numbers.push_back(state.NumberText(item));
    state.Pop(item);
  }
  state.Pop(block);
  state.Pop(item);
  state.Push(item);
  numbers.push_back(state.NumberText(item));
  // ITEM d holds a list of its own, which counts from 1 again.
  state.Push(block);
  state.Push(item);
  numbers.push_back(state.NumberText(item));
  state.Pop(item);
  state.Pop(block);
  state.Pop(item);
  state.Pop(zero);
  EXPECT_EQ(numbers, (std::vector<std::string>{"1. ", "1.1. ", "1.2. ", "2. ", "2.1. "}));
  EXPECT_EQ(state.Level(), 0);

  // At level 0 an item counts nothing and shows nothing.
  state.Push(item);
  EXPECT_EQ(state.NumberText(item), "");
  EXPECT_EQ(state.CounterAt(0), 0);
  state.Pop(item);

  // A group inside another group's item shows only its own counters.
  state.Push(zero);
  state.Push(item);
  state.Push(zero);
  state.Push(item);
  EXPECT_EQ(state.NumberText(item), "1. ");
}

TEST(NumberingStateTest, CountersGrowWithTheDepthAndTypesShowInTheText) {
  StyleFormat zero, item;
  // The low bits hold the kind of numbering and the bits from the fourth up the type of number.
  // The type is set on the group alone, yet it governs the text of its items.
  zero.SetNumbering(static_cast<uint8_t>(NumberingState::kHZero | (4 << 4)));  // ROMAN-LW
  item.SetNumbering(NumberingState::kHItem);
  NumberingState state;
  for (int i = 0; i < 300; ++i) {
    // The second item in the same group raises its counter to 2, hence "ii. " below. Items take no
    // level: 300 groups make 600 levels, two for each group, and one item pop for two pushes still
    // ends at level 0.
    state.Push(zero);
    state.Push(item);
    state.Push(item);
  }
  EXPECT_EQ(state.Level(), 600);
  EXPECT_EQ(state.NumberText(item), "ii. ");
  for (int i = 0; i < 300; ++i) {
    state.Pop(item);
    state.Pop(zero);
  }
  EXPECT_EQ(state.Level(), 0);
}

TEST_F(TextExportTest, MergedRecordsAreKeptAndQualifiedPropertiesWin) {
  Style* style = Add("P");
  style->SetAfterText("base");
  QualifiedStyle* first = style->GetQualified("[TYPE]");
  ASSERT_NE(first, nullptr);
  // Add has set a break on the base style. A zero set here counts as a value of its own and
  // overrides it, whereas a property left unset, such as the visibility, comes from the base.
  first->SetBreakBefore(0);
  first->EnsureAfter()->SetText("first");
  QualifiedStyle* second = style->GetQualified("[ID]");
  ASSERT_NE(second, nullptr);
  second->SetVisible(Format::kVisibleHide);

  MergeCache cache;
  StyleFormat* merged = cache.Lookup(style, first);
  EXPECT_EQ(cache.Lookup(style, first), merged);
  // The order of the pair matters, because the second record wins over the first.
  EXPECT_NE(cache.Lookup(first, style), merged);
  // A merged record can itself be the base of another merge, which is how several qualifications
  // add up. The checks below show that merged keeps its own values: hiding the chained record
  // leaves its visibility at 0.
  StyleFormat* chained = cache.Lookup(merged, second);
  EXPECT_EQ(std::string(merged->After()->FirstLine()->Text()->Text()), "first");
  EXPECT_FALSE(merged->BreakBefore());
  EXPECT_EQ(merged->Visible(), 0);
  EXPECT_EQ(chained->Visible(), Format::kVisibleHide);
  EXPECT_EQ(std::string(chained->After()->FirstLine()->Text()->Text()), "first");
}

TEST_F(TextExportTest, AMergedStyleCountsOnItsOwn) {
  Style* item = Add("ITEM", NumberingState::kLinear);
  // The qualified style sets no property at all. That it applies to the second ITEM is enough to
  // give that element a merged record with a separate counter, so b shows 1 and c goes on with 2.
  ASSERT_NE(item->GetQualified("[K]"), nullptr);
  Build("<DOC><ITEM>a</ITEM><ITEM K=y>b</ITEM><ITEM>c</ITEM></DOC>");
  EXPECT_EQ(Export(), "\n\n1. a\n\n1. b\n\n2. c");
}

// The hidden ITEM b takes number 2, so c shows 3. The line feed and the loose text in SEC must
// leave no trace either, not even an extra break.
TEST_F(TextExportTest, CountersAdvanceInsideHiddenElements) {
  Add("ITEM", NumberingState::kLinear);
  for (uint8_t visible : {Format::kVisibleHide, Format::kVisibleQuery}) {
    Style* section = Add("SEC", 0, false);
    section->SetVisible(visible);
    Build("<DOC><ITEM>a</ITEM><SEC>s<ITEM>b</ITEM>{LF}t</SEC><ITEM>c</ITEM></DOC>");
    EXPECT_EQ(Export(), "\n\n1. a\n\n3. c") << int(visible);
    // Build would overwrite the pointer, so the document is released here. Setting it to null
    // keeps TearDown from releasing the last one a second time.
    doc_->Release();
    doc_ = nullptr;
  }
}

// Exporting the third ITEM alone looks neither at the elements before it, so it shows 1 instead of
// 3, nor at its hidden parent, so it is written at all.
TEST_F(TextExportTest, ASubtreeStartsFresh) {
  Add("ITEM", NumberingState::kLinear);
  Style* doc = Add("DOC", 0, false);
  doc->SetVisible(Format::kVisibleHide);
  Build("<DOC><ITEM>a</ITEM><ITEM>b</ITEM><ITEM>c</ITEM></DOC>");
  ElemNode* third = doc_->Root()->FirstChild()->NextSibling()->NextSibling();
  EXPECT_EQ(Export(third), "\n\n1. c");
}

TEST_F(TextExportTest, InstructionTextsAndSdataInItsOwnFontAreNotWritten) {
  Build("<DOC>a{PI:zz}b{LF}c{TAB}dXYe</DOC>");
  // An SDATA replacement shown in its own font stands over "XY".
  int64_t at = static_cast<int64_t>(test::DumpText(*doc_).find("XY"));
  TextMarkList& marks = doc_->Marks();
  TextMark* before = nullptr;
  // Finds the last mark that starts before the new one, so that the list stays ordered by
  // position.
  for (TextMark* m = marks.First(); m && m->Position() < at; m = m->NextMark()) before = m;
  marks.InsertAfter(before, new SdataMarkRecord(at, at + 2, nullptr));
  EXPECT_EQ(Export(), "\n\nab\nc\tde");
}

TEST_F(TextExportTest, DeepNestingNumbersEveryLevel) {
  Style* list = Add("L", NumberingState::kHZero, false);
  (void)list;
  Add("I", NumberingState::kHItem);
  std::string description = "<DOC>";
  for (int i = 0; i < 150; ++i) description += "<L><I>x";
  for (int i = 0; i < 150; ++i) description += "</I></L>";
  description += "</DOC>";
  Build(description.c_str());
  std::string text = Export();
  // Each item is the first of its own group: "1. x" at every depth.
  size_t count = 0;
  for (size_t at = text.find("1. x"); at != std::string::npos; at = text.find("1. x", at + 1))
    ++count;
  EXPECT_EQ(count, 150u);
  // The count alone would not do: a number such as "1.1. x" contains "1. x" too. Only the absence
  // of "1.1" shows that no group continued the number of the one around it.
  EXPECT_EQ(text.find("1.1"), std::string::npos);
}

class EntityExportTest : public TextExportTest {
 protected:
  void AddEntities() override {
    // The three entities cover the ways a SETUP entry can match: logo by public or system
    // identifier, movie by system identifier only, and plain, which has no notation, not at all.
    struct Def {
      const char* name;
      const char* notation;
      const char* publicId;
      const char* systemId;
    } defs[] = {{"logo", "GIF", "-//X//NOTATION GIF//EN", "gif"},
                {"movie", "MPG", nullptr, "mpg"},
                {"plain", nullptr, nullptr, nullptr}};
    for (const Def& def : defs) {
      auto* entity =
          new ExternalEntity(nullptr, nullptr, def.name, "f", nullptr, kExtGeneralEntity);
      if (def.notation) {
        Notation* notation = dtd_->AddNotation(MakeCounted<Notation>(def.notation));
        if (def.publicId) notation->SetPublicId(def.publicId);
        notation->SetSystemId(def.systemId);
        entity->SetType(kReservedNdata);
        entity->SetNotation(notation);
      }
      doc_->AddEntity(entity);
    }
  }
};

// An entity without a matching entry is shown, and so is one whose entry has a LAUNCH command; an
// entry without LAUNCH hides it. In the last case both entries match logo, and the PUBLIC one
// decides: its LAUNCH gives 1, although the ENTITY entry alone would give 0.
TEST_F(EntityExportTest, SetupDecidesWhetherAnEntityIsShown) {
  test::ScratchDir dir;
  struct Case {
    const char* setup;
    const char* entity;
    int shown;
  } cases[] = {
      {"", "plain", 1},
      {"", "logo", 1},
      {"PUBLIC \"-//X//NOTATION GIF//EN\"\n", "logo", 0},
      {"PUBLIC \"-//X//NOTATION GIF//EN\" LAUNCH \"view %s\"\n", "logo", 1},
      {"ENTITY \"mpg\"\n", "movie", 0},
      {"PUBLIC \"-//X//NOTATION GIF//EN\" LAUNCH \"v\"\nENTITY \"gif\"\n", "logo", 1},
  };
  Build("<DOC>x</DOC>");
  for (const Case& c : cases) {
    dir.WriteFile("setup", c.setup);
    context_.setup = std::make_unique<SetupFile>((dir / "setup").c_str());
    EXPECT_EQ(EntityShownBySetup(doc_->FindEntity(c.entity)), c.shown)
        << c.setup << " " << c.entity;
  }
}

TEST_F(TextExportTest, AFailedWriteAnswersZeroAndKeepsWhatWasThere) {
  Add("P");
  std::string description = "<DOC>";
  // 300 paragraphs of 40 characters make at least 12000 bytes, far above the limit of 100 set
  // below.
  for (int i = 0; i < 300; ++i) description += "<P>" + std::string(40, 'x') + "</P>";
  description += "</DOC>";
  Build(description.c_str());
  test::ScratchDir dir;
  dir.WriteFile("old.txt", "old");
  // An unusual mode, so that the check below notices if the old file was replaced by a new one
  // with default permissions.
  chmod((dir / "old.txt").c_str(), 0640);
  for (const char* name : {"new.txt", "old.txt"}) {
    std::string path = dir / name;
    int answer;
    {
      // The limit holds for this block only, so it is gone before the results are checked and
      // before the full export at the end.
      test::FileSizeLimit limit(100);
      answer = ExportPlainText(*doc_, nullptr, *sheet_, path.c_str());
    }
    EXPECT_EQ(answer, 0) << name;
    struct stat info;
    if (std::string(name) == "old.txt") {
      EXPECT_EQ(test::ReadWholeFile(path), "old");
      ASSERT_EQ(stat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0640u);
    } else {
      EXPECT_NE(stat(path.c_str(), &info), 0);
    }
  }
  // The exact listing also proves that a failed export leaves no partial or temporary file behind.
  // The next call fails for another reason, a directory that does not exist, and must not create
  // it.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"old.txt"}));
  EXPECT_EQ(ExportPlainText(*doc_, nullptr, *sheet_, (dir / "none/out.txt").c_str()), 0);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"old.txt"}));
  // Without a limit the same export is written whole.
  EXPECT_EQ(ExportPlainText(*doc_, nullptr, *sheet_, (dir / "old.txt").c_str()), 1);
  EXPECT_GT(test::ReadWholeFile(dir / "old.txt").size(), 8192u);
}

// The reference stands between blank lines although its style asks for no break. Its before and
// after texts enclose nothing but the host's answer, giving "[K]".
TEST_F(EntityExportTest, AReferenceWritesItsTextsAndAsksTheHostForItsOwn) {
  Style* logo = Add("#logo", 0, false);
  logo->SetBeforeText("[\\gen(k)");
  logo->SetAfterText("]");
  Style* p = Add("P", 0, false);
  // The host has no text for the key "none". It is asked all the same, nothing is written in that
  // place, and the colon follows directly: "K:".
  p->SetBeforeText("\\gen(k)\\gen(none):");
  context_.texts["k"] = "K";
  Build("<DOC><P>a{ENT:logo}b</P></DOC>");
  EXPECT_EQ(Export(), "\n\nK:a\n\n[K]\n\nb");
  // The order is that of the output: both keys of P come before the one of the entity. The same
  // key k is asked again for the entity, so the answer given to P is not reused.
  EXPECT_EQ(context_.asked,
            (std::vector<std::string>{"element P k", "element P none", "entity logo k"}));
}

}  // namespace
}  // namespace vm
