// The boxes the formatter makes through the box factory: their copied text over ranges, their
// extents on the recording device, generated text with host texts and page numbers, and the
// graphic uses and sub-displays they hold.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Arena.h"
#include "core/EngineGlobals.h"
#include "layout/BoxFactory.h"
#include "layout/BuiltinIconBox.h"
#include "layout/DisplayNode.h"
#include "layout/EntityRefBox.h"
#include "layout/FormatKey.h"
#include "layout/GenTextBox.h"
#include "layout/GraphicBox.h"
#include "layout/GraphicReplaced.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutHost.h"
#include "layout/MarkupBox.h"
#include "layout/MouseTrack.h"
#include "layout/NumberBox.h"
#include "layout/TextRunBox.h"
#include "layout/WidgetBox.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/TextMark.h"
#include "style/CounterFormat.h"
#include "style/TextLine.h"
#include "support/DocBuilder.h"
#include "support/FakeStyleHost.h"
#include "LayoutFixture.h"

namespace vm {
namespace {

using test::HeldFormat;

// A sub-display holding boxes of its own, made by its parent on request.
class SubNode final : public DisplayNode {
 public:
  DisplayKind Kind() override { return DisplayKind::kNode; }
  DisplayNode* AddRef() override { return this; }
  SgmlDoc* Document() override { return nullptr; }
  ElemNode* Element() override { return element; }
  DisplayNode* FindCovering(int32_t, int32_t) override { return nullptr; }
  LayoutBox* FirstBox() override { return static_cast<LayoutBox*>(boxes.First()); }
  DisplayNode* NewSubDisplay(ElemNode* of, CharFormat*) override {
    children.push_back(std::make_unique<SubNode>());
    children.back()->element = of;
    return children.back().get();
  }

  ElemNode* element = nullptr;
  NodeList boxes;
  std::vector<std::unique_ptr<SubNode>> children;
};

class Key final : public FormatKey {
 public:
  const char* Text() const override { return "dial"; }
};

// A small document with every kind of thing a box refers to, the arena boxes come from, and the
// box list that ends them. Positions: "he\x01lo" 0-5, the instruction "pi text" 5-12, "world"
// 12-17, E 17-20, M (EMPTY) 20-20, F 20-21 holding a reference to the GIF entity logo.
struct BoxDoc {
  BoxDoc() {
    auto* entity = new ExternalEntity(nullptr, nullptr, "logo", "f", nullptr, kExtGeneralEntity);
    Notation* notation = dtd->AddNotation(MakeCounted<Notation>("GIF"));
    notation->SetPublicId("-//X//NOTATION GIF//EN");
    notation->SetSystemId("gif");
    entity->SetType(kReservedNdata);
    entity->SetNotation(notation);
    doc->AddEntity(entity);
    root = test::BuildDoc(*dtd, *doc,
                          "<R>he\x01lo{PI:pi text}world<E A=v B=\"x y\">abc</E><M></M>"
                          "<F>{ENT:logo}</F></R>");
    element = root->FirstChild();
    empty = element->NextSibling();
    empty->Type()->SetFlags(1);
    figure = empty->NextSibling();
    for (TextMark* mark = doc->Marks().First(); mark; mark = mark->NextMark()) {
      if (mark->Kind() == TextMark::kContentPi) pi = mark;
      if (mark->Kind() == TextMark::kEntityRef) ref = mark;
    }
  }
  ~BoxDoc() {
    boxes.DeleteAll();
    lines.clear();
    doc->Release();
    dtd->Release();
  }

  template <typename Box>
  Box* Keep(Box* box) {
    boxes.Append(box);
    return box;
  }
  TextLine* Line(const char* templateText) {
    lines.push_back(std::make_unique<TextLine>(Atom::Intern(EngineNameTable(), templateText)));
    return lines.back().get();
  }

  Arena arena;
  NodeList boxes;
  Dtd* dtd = new Dtd;
  SgmlDoc* doc = new SgmlDoc;
  ElemNode* root = nullptr;
  ElemNode* element = nullptr;
  ElemNode* empty = nullptr;
  ElemNode* figure = nullptr;
  TextMark* pi = nullptr;
  TextMark* ref = nullptr;
  std::vector<std::unique_ptr<TextLine>> lines;
};

// The box's copy of [from, to) with the length it promised, checking that it wrote no further.
std::string Copy(LayoutBox* box, int32_t from, int32_t to) {
  int32_t length = box->TextLengthIn(from, to);
  std::string out(static_cast<size_t>(length) + 8, '#');
  box->CopyText(from, to, out.data());
  EXPECT_EQ(out.substr(static_cast<size_t>(length)), std::string(8, '#'));
  return out.substr(0, static_cast<size_t>(length));
}

// Public: the table rows below make their boxes through a reference to the fixture.
class FormatterBoxesTest : public test::LayoutFixture {
 public:
  void SetUp() override {
    test::LayoutFixture::SetUp();
    plain_.reset(new CharFormat(nullptr, nullptr));
    d_.emplace();
    ASSERT_NE(d_->pi, nullptr);
    ASSERT_NE(d_->ref, nullptr);
  }
  void TearDown() override {
    d_.reset();
    plain_.reset();
    test::LayoutFixture::TearDown();
  }

  template <typename Box>
  Box* Keep(Box* box) {
    return d_->Keep(box);
  }

  HeldFormat plain_;
  std::optional<BoxDoc> d_;
};

struct CopyRow {
  const char* name;
  std::function<LayoutBox*(FormatterBoxesTest&)> make;
  int32_t from;
  int32_t to;
  std::string copied;
};

TEST_F(FormatterBoxesTest, CopyRules) {
  auto run = [](FormatterBoxesTest& t) { return MakeTextRun(t.d_->arena, 0, 5, t.plain_.get(), false); };
  auto start = [](FormatterBoxesTest& t) { return MakeStartTag(t.d_->arena, t.d_->element, t.plain_.get()); };
  auto end = [](FormatterBoxesTest& t) { return MakeEndTag(t.d_->arena, t.d_->element, t.plain_.get()); };
  auto pi = [](FormatterBoxesTest& t) { return MakeProcInstr(t.d_->arena, t.d_->pi, t.plain_.get(), true); };
  auto number = [](FormatterBoxesTest& t) {
    return MakeNumber(t.d_->arena, 17, CounterWord(CounterType::kRomanLower, 4), t.plain_.get());
  };
  const std::vector<CopyRow> rows = {
      // The preserved space is copied as a blank.
      {"whole run", run, 0, 100, "he lo"},
      {"run clipped at both ends", run, 1, 3, "e\x20"},
      {"run outside the range", run, 5, 9, ""},
      {"start tag with attributes", start, 0, 100, "<E A=\"v\" B=\"x y\">"},
      // A range that ends where the element starts takes none of its tag...
      {"start tag, range ending at it", start, 0, 17, ""},
      {"start tag, range inside it", start, 18, 19, "<E A=\"v\" B=\"x y\">"},
      {"end tag", end, 0, 100, "</E>"},
      // ...and one that starts where it ends none of its end tag.
      {"end tag, range starting at it", end, 20, 100, ""},
      {"end tag of an EMPTY type",
       [](FormatterBoxesTest& t) { return MakeEndTag(t.d_->arena, t.d_->empty, t.plain_.get()); }, 0, 100, ""},
      {"whole instruction", pi, 0, 100, "<?pi text>"},
      {"instruction clipped", pi, 6, 8, "<?i >"},
      {"instruction outside the range", pi, 0, 5, ""},
      {"hidden instruction",
       [](FormatterBoxesTest& t) { return MakeProcInstr(t.d_->arena, t.d_->pi, t.plain_.get(), false); }, 0, 100,
       ""},
      {"number", number, 0, 100, "iv. "},
      {"number in a range ending at it", number, 0, 17, ""},
      {"number in a range starting at it", number, 17, 18, "iv. "},
      {"levels",
       [](FormatterBoxesTest& t) {
         const uint16_t counters[] = {1, 2, CounterWord(CounterType::kAlphaUp, 3)};
         return MakeMultiNumber(t.d_->arena, 17, counters, 3, t.plain_.get());
       },
       0, 100, "1.2.C. "},
      {"entity reference",
       [](FormatterBoxesTest& t) {
         return MakeEntityRef(t.d_->arena, t.d_->figure, t.d_->ref, t.plain_.get(), nullptr, false);
       },
       0, 100, ""},
  };
  ScopedLayoutDocument document(d_->doc);
  for (const CopyRow& row : rows) {
    SCOPED_TRACE(row.name);
    LayoutBox* box = Keep(row.make(*this));
    EXPECT_EQ(Copy(box, row.from, row.to), row.copied);
  }
}

struct ExtentRow {
  const char* name;
  std::function<LayoutBox*(FormatterBoxesTest&)> make;
  int ascent;
  int descent;
  int width;
  int32_t textLength;
  int generated;
  int cursor;
};

// The fixed-metric font at 10 points on 96 dots per inch: ascent 11, descent 3. The graphic box
// reserves the default built-in icon.
TEST_F(FormatterBoxesTest, Extents) {
  const std::vector<ExtentRow> rows = {
      {"run", [](FormatterBoxesTest& t) { return MakeTextRun(t.d_->arena, 0, 5, t.plain_.get(), false); }, 11, 3,
       0, 5, 0, 0},
      {"link run", [](FormatterBoxesTest& t) { return MakeTextRun(t.d_->arena, 0, 5, t.plain_.get(), true); },
       11, 3, 0, 5, 0, 1},
      {"number", [](FormatterBoxesTest& t) { return MakeNumber(t.d_->arena, 17, 3, t.plain_.get()); }, 11, 3, 0,
       0, 0, 0},
      // Markers are measured in the default font: ascent 11 + 1, the height made odd.
      {"start tag", [](FormatterBoxesTest& t) { return MakeStartTag(t.d_->arena, t.d_->element, t.plain_.get()); },
       12, 3, 29, 0, 0, 0},
      {"end tag", [](FormatterBoxesTest& t) { return MakeEndTag(t.d_->arena, t.d_->element, t.plain_.get()); }, 12,
       4, 24, 0, 1, 0},
      {"entity reference",
       [](FormatterBoxesTest& t) {
         return MakeEntityRef(t.d_->arena, t.d_->figure, t.d_->ref, t.plain_.get(), nullptr, true);
       },
       0, 0, 0, 1, 0, 0},
      {"graphic",
       [](FormatterBoxesTest& t) {
         return MakeGraphic(t.d_->arena, t.d_->element, t.plain_.get(), nullptr, nullptr, nullptr);
       },
       BuiltinIconAscentOnDevice(kIconDefault), BuiltinIconDescentOnDevice(kIconDefault),
       BuiltinIconWidthOnDevice(kIconDefault), 3, 0, 11},
      {"widget",
       [](FormatterBoxesTest& t) {
         static Key key;
         return MakeWidget(t.d_->arena, t.d_->element, &key, t.plain_.get());
       },
       0, 0, 0, 3, 0, 0},
  };
  for (const ExtentRow& row : rows) {
    SCOPED_TRACE(row.name);
    LayoutBox* box = Keep(row.make(*this));
    EXPECT_EQ(box->Ascent(), row.ascent);
    EXPECT_EQ(box->Descent(), row.descent);
    EXPECT_EQ(box->Width(), row.width);
    EXPECT_EQ(box->TextLength(), row.textLength);
    EXPECT_EQ(box->IsGenerated(), row.generated);
    EXPECT_EQ(box->CursorShape(), row.cursor);
    EXPECT_EQ(box->LineKind(), 0);
  }
  EXPECT_GT(BuiltinIconWidthOnDevice(kIconDefault), 0);
}

// A run's end word carries the link flag above the largest text position.
TEST_F(FormatterBoxesTest, RunEndWordKeepsTheLinkFlagApart) {
  auto* run = Keep(static_cast<TextRunBox*>(
      MakeTextRun(d_->arena, 0x100, TextMark::kMaxPosition, plain_.get(), true)));
  EXPECT_EQ(run->End(), TextMark::kMaxPosition);
  EXPECT_TRUE(run->IsLink());
  EXPECT_EQ(run->TextLength(), TextMark::kMaxPosition - 0x100);
  MouseTrack track;
  EXPECT_EQ(run->DragFeedbackValid(track), 0);
  EXPECT_EQ(run->DragEnded(track), 0);
}

TEST_F(FormatterBoxesTest, MarkupBoxesReferToTheirElements) {
  StartTagBox* start = Keep(MakeStartTag(d_->arena, d_->element, plain_.get()));
  EndTagBox* end = Keep(MakeEndTag(d_->arena, d_->element, plain_.get()));
  EXPECT_EQ(start->Position(), 17);
  EXPECT_EQ(end->Position(), 20);
  EXPECT_EQ(start->RefObject(), d_->element);
  EXPECT_EQ(end->RefObject(), d_->element);
  EXPECT_EQ(Keep(MakeProcInstr(d_->arena, d_->pi, plain_.get(), false))->Position(), 5);
}

// A context that is layout's host, with host texts by key and a record of what it was asked.
class TextHost : public test::TestContext, public LayoutHost {
 public:
  ModuleHost* Host(HostKind kind) override { return kind == HostKind::kLayout ? this : nullptr; }
  std::optional<std::string> HostElementText(SgmlDoc* document, ElemNode* element,
                                             const char* key) override {
    asked.push_back(std::string("element ") + element->TypeNameText() + " " + key +
                    (document ? " in its document" : ""));
    return Answer(key);
  }
  std::optional<std::string> HostEntityText(TextMark* mark, const char* key) override {
    Entity* entity = static_cast<EntityRefMark*>(mark)->GetEntity();
    asked.push_back(std::string("entity ") + entity->GetName() + " " + key);
    return Answer(key);
  }

  std::map<std::string, std::string> texts{{"who", "Ann"}, {"empty", ""}};
  std::vector<std::string> asked;

 private:
  std::optional<std::string> Answer(const char* key) {
    auto found = texts.find(key);
    if (found == texts.end()) return std::nullopt;
    return found->second;
  }
};

class GeneratedTextTest : public ::testing::Test {
 protected:
  TextHost host_;
  BoxDoc d_;
  HeldFormat plain_{new CharFormat(nullptr, nullptr)};
};

struct GenRow {
  const char* templateText;
  std::string copied;
};

// Generated text is expanded again at every copy: host texts as they are, one blank per icon, a
// page number's style letter or its digits as zeros and a 1.
TEST_F(GeneratedTextTest, CopiesItsExpansion) {
  const std::vector<GenRow> rows = {
      {"Note:", "Note:"},
      {"By \\gen(who) now", "By Ann now"},
      {"[\\gen(nobody)\\gen(empty)]", "[]"},
      {"a\\icon(star)b", "a b"},
      {"p\\pageno(roman-lw) of \\pagecount(alpha-up)", "pi of A"},
      {"\\pageno(3)|\\pageno(0)|\\pageno", "001|1|1"},
      {"\\att(A) \\att(B)", "v x y"},
      {"", ""},
  };
  ScopedLayoutDocument document(d_.doc);
  for (const GenRow& row : rows) {
    SCOPED_TRACE(row.templateText);
    ElemGenTextBox* box =
        d_.Keep(MakeElemGenText(d_.arena, 17, d_.Line(row.templateText), plain_.get(), d_.element));
    // Atomic whatever the range.
    EXPECT_EQ(Copy(box, 30, 31), row.copied);
    EXPECT_EQ(Copy(box, 0, 100), row.copied);
  }
}

// Without a view the host answers for the element in the document being copied, or for the
// entity reference; each copy asks again, once: the copy writes what its length measured.
TEST_F(GeneratedTextTest, AsksTheHostAtEachCopy) {
  ScopedLayoutDocument document(d_.doc);
  ElemGenTextBox* onElement =
      d_.Keep(MakeElemGenText(d_.arena, 17, d_.Line("\\gen(who)"), plain_.get(), d_.element));
  MarkGenTextBox* onReference = d_.Keep(
      MakeMarkGenText(d_.arena, 20, d_.Line("<\\gen(who)>"), plain_.get(), d_.ref, d_.figure));
  EXPECT_EQ(Copy(onElement, 0, 100), "Ann");
  host_.texts["who"] = "Bob";
  EXPECT_EQ(Copy(onReference, 0, 100), "<Bob>");
  EXPECT_EQ(host_.asked,
            (std::vector<std::string>{"element E who in its document", "entity logo who"}));
}

TEST_F(FormatterBoxesTest, GeneratedTextBoxesAnswerForTheirHolders) {
  ElemGenTextBox* before = Keep(MakeElemGenText(d_->arena, 17, d_->Line("x"), plain_.get(), d_->element));
  ElemGenTextBox* after = Keep(MakeElemGenText(d_->arena, 20, d_->Line("x"), plain_.get(), d_->element));
  LinkGenTextBox* link = Keep(MakeLinkGenText(d_->arena, 17, d_->Line("x"), plain_.get(), d_->element));
  MarkGenTextBox* atRef = Keep(MakeMarkGenText(d_->arena, 20, d_->Line("x"), plain_.get(), d_->ref, d_->figure));
  MarkGenTextBox* afterRef = Keep(MakeMarkGenText(d_->arena, 21, d_->Line("x"), plain_.get(), d_->ref, d_->figure));
  EXPECT_EQ(before->IsGenerated(), 0);
  EXPECT_EQ(after->IsGenerated(), 1);
  EXPECT_EQ(atRef->IsGenerated(), 0);
  EXPECT_EQ(afterRef->IsGenerated(), 1);
  EXPECT_EQ(before->IsLinkText(), 0);
  EXPECT_EQ(link->IsLinkText(), 1);
  EXPECT_EQ(before->RefObject(), d_->element);
  EXPECT_EQ(before->HolderElement(), d_->root);
  EXPECT_EQ(before->AttrDefs(), &d_->element->Type()->Attrs());
  EXPECT_EQ(before->AttrValues(), d_->element->GetAttrs());
  EXPECT_EQ(before->EntityMark(), nullptr);
  EXPECT_EQ(atRef->RefObject(), nullptr);
  EXPECT_EQ(atRef->HolderElement(), d_->figure);
  EXPECT_EQ(atRef->EntityMark(), d_->ref);
  Notation* notation = static_cast<NotationMark*>(d_->ref)->GetNotation();
  EXPECT_EQ(atRef->AttrDefs(), &notation->Attrs());
}

// The template's atom lives as long as the box, whatever happens to the line.
TEST_F(FormatterBoxesTest, GeneratedTextHoldsItsTemplate) {
  auto line = std::make_unique<TextLine>(Atom::Intern(EngineNameTable(), "kept only by the box"));
  ElemGenTextBox* box = Keep(MakeElemGenText(d_->arena, 17, line.get(), plain_.get(), d_->element));
  line.reset();
  ScopedLayoutDocument document(d_->doc);
  EXPECT_EQ(Copy(box, 0, 100), "kept only by the box");
}

struct ProbeRow {
  const char* name;
  bool probe;
  bool usedBefore;
  const char* templateText;
  uint8_t markBefore;
  uint8_t markAfter;
  bool usedAfter;
};

TEST_F(FormatterBoxesTest, PageCountProbe) {
  const std::vector<ProbeRow> rows = {
      {"no probe", false, false, "\\pagecount", 0, 0, false},
      {"names the count", true, false, "of \\pagecount(3)", 0, 1, true},
      {"does not", true, false, "\\pageno", 0, 2, false},
      // Exact case: the expansion folds, the probe does not.
      {"other case", true, false, "\\PageCount", 0, 2, false},
      {"known to name it", true, false, "plain", 1, 1, true},
      {"known not to", true, false, "\\pagecount", 2, 2, false},
      {"already used", true, true, "\\pagecount", 0, 0, true},
  };
  for (const ProbeRow& row : rows) {
    SCOPED_TRACE(row.name);
    SetPageCountProbe(row.probe);
    SetPageCountUsed(row.usedBefore);
    TextLine* line = d_->Line(row.templateText);
    line->SetPageCountMark(row.markBefore);
    Keep(MakeElemGenText(d_->arena, 17, line, plain_.get(), d_->element));
    EXPECT_EQ(line->PageCountMark(), row.markAfter);
    EXPECT_EQ(PageCountUsed(), row.usedAfter);
  }
  SetPageCountProbe(false);
  SetPageCountUsed(false);
}

TEST_F(FormatterBoxesTest, MultiNumberCopiesItsCounters) {
  std::vector<uint16_t> counters(300, 1);
  MultiNumberBox* box = Keep(MakeMultiNumber(d_->arena, 17, counters.data(), 300, plain_.get()));
  counters.assign(300, 7);
  EXPECT_EQ(box->Count(), 300);
  EXPECT_EQ(box->CounterAt(299), 1);
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += "1.";
  ScopedLayoutDocument document(d_->doc);
  EXPECT_EQ(Copy(box, 0, 100), expected + " ");
}

// An icon box makes its element's sub-display and copies what the sub-display holds.
TEST_F(FormatterBoxesTest, GraphicBoxCopiesItsSubDisplay) {
  SubNode parent;
  test::FakeIconGraphic graphic("note");
  CountedRef<Atom> name = Atom::Intern(EngineNameTable(), "note");
  GraphicBox* box = Keep(MakeGraphic(d_->arena, d_->element, plain_.get(), &parent, name.Get(), &graphic));
  ASSERT_EQ(parent.children.size(), 1u);
  SubNode* sub = parent.children[0].get();
  EXPECT_EQ(sub->element, d_->element);
  EXPECT_EQ(box->Graphic(), sub);
  EXPECT_EQ(box->RefObject(), d_->element);
  EXPECT_EQ(box->IconName(), name.Get());
  EXPECT_EQ(graphic.uses, 1);
  sub->boxes.Append(MakeStartTag(d_->arena, d_->element, plain_.get()));
  sub->boxes.Append(MakeTextRun(d_->arena, 17, 20, plain_.get(), false));
  sub->boxes.Append(MakeNumber(d_->arena, 20, 2, plain_.get()));
  ScopedLayoutDocument document(d_->doc);
  EXPECT_EQ(Copy(box, 0, 100), "<E A=\"v\" B=\"x y\">abc2. ");
  // The number stands where the range ends.
  EXPECT_EQ(Copy(box, 19, 20), "<E A=\"v\" B=\"x y\">c");
  MouseTrack track;
  EXPECT_EQ(box->MouseDown(3, 4, track), 1);
  EXPECT_EQ(track.right, box->Width());
  EXPECT_EQ(track.bottom, box->Ascent() + box->Descent());
  sub->boxes.DeleteAll();
  d_->boxes.DeleteAll();
  EXPECT_EQ(graphic.uses, 0);
}

// The view finds the box that shows an entity's picture; an icon or a SETUP entry shows none.
TEST_F(FormatterBoxesTest, EntityReferenceOwnsItsEntity) {
  test::FakeIconGraphic graphic("icon");
  ElemNode* reference = d_->figure->FirstChild();
  ASSERT_NE(reference, nullptr);
  ASSERT_NE(reference->GetEntity(), nullptr);
  EntityRefBox* plain = Keep(MakeEntityRef(d_->arena, d_->figure, d_->ref, plain_.get(), nullptr, false));
  EntityRefBox* withIcon = Keep(MakeEntityRef(d_->arena, d_->figure, d_->ref, plain_.get(), &graphic, true));
  EXPECT_EQ(plain->Position(), 20);
  EXPECT_EQ(plain->OwnerOf(reference), plain);
  EXPECT_EQ(plain->OwnerOf(d_->element), nullptr);
  EXPECT_EQ(withIcon->OwnerOf(reference), nullptr);
  EXPECT_TRUE(withIcon->IsLink());
  EXPECT_EQ(graphic.uses, 1);
  d_->boxes.DeleteAll();
  EXPECT_EQ(graphic.uses, 0);
}

// A reloaded graphic: the boxes that held the old one move their use to the new one (or to
// none when the reload failed); boxes holding another graphic keep it.
TEST_F(FormatterBoxesTest, BoxesMoveToAReloadedGraphic) {
  test::FakeIconGraphic old("old"), fresh("fresh"), other("other");
  SubNode display;
  CountedRef<Atom> name = Atom::Intern(EngineNameTable(), "note");
  auto* icon = MakeGraphic(d_->arena, d_->element, plain_.get(), nullptr, name.Get(), &old);
  auto* reference = MakeEntityRef(d_->arena, d_->figure, d_->ref, plain_.get(), &old, false);
  auto* unrelated = MakeEntityRef(d_->arena, d_->figure, d_->ref, plain_.get(), &other, false);
  display.boxes.Append(icon);
  display.boxes.Append(MakeTextRun(d_->arena, 17, 20, plain_.get(), false));
  display.boxes.Append(reference);
  display.boxes.Append(unrelated);
  ASSERT_EQ(old.uses, 2);

  EXPECT_EQ(NotifyGraphicReplaced(display, &old, &fresh), 2);
  EXPECT_EQ(icon->IconGraphic(), &fresh);
  EXPECT_EQ(reference->Icon(), &fresh);
  EXPECT_EQ(unrelated->Icon(), &other);
  EXPECT_EQ(old.uses, 0);
  EXPECT_EQ(fresh.uses, 2);
  EXPECT_EQ(other.uses, 1);
  // Another notification kind or a graphic nobody holds changes nothing.
  GraphicReplacement pair{&old, &other};
  EXPECT_EQ(icon->Notify(0, 0, kNotifyGraphicReplaced + 1, reinterpret_cast<intptr_t>(&pair)), 0);
  EXPECT_EQ(NotifyGraphicReplaced(display, &old, &other), 0);

  EXPECT_EQ(NotifyGraphicReplaced(display, &fresh, nullptr), 2);
  EXPECT_EQ(reference->Icon(), nullptr);
  EXPECT_EQ(fresh.uses, 0);
  display.boxes.DeleteAll();
  EXPECT_EQ(other.uses, 0);
}

TEST_F(FormatterBoxesTest, WidgetBoxNamesItsFormat) {
  Key key;
  WidgetBox* box = Keep(MakeWidget(d_->arena, d_->element, &key, plain_.get()));
  EXPECT_STREQ(box->WidgetName(), "dial");
  EXPECT_EQ(box->RefObject(), d_->element);
  EXPECT_EQ(box->Position(), 17);
}

}  // namespace
}  // namespace vm
