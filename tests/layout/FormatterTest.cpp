// The formatter: the order of an element's boxes, merged breaks, rules, line ends, the host's
// visibility answers, numbering groups, link marks, entity references, sub-displays of icon
// elements, deep documents, and what an unwinding pass leaves behind.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/EngineMessages.h"
#include "layout/CharFormat.h"
#include "layout/DisplayBuild.h"
#include "layout/DrawingLevel.h"
#include "layout/FormatCache.h"
#include "layout/Formatter.h"
#include "layout/StyleCaches.h"
#include "layout/Zoom.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/TextMark.h"
#include "FormatterFixture.h"

namespace vm {
namespace {

using test::FormatterFixture;

class FormatterTest : public FormatterFixture {
 protected:
  // Messages "Internal Error %d" at that place.
  int InternalErrors(int place) {
    int count = 0;
    for (const auto& message : engine_.Messages())
      count += message.number == kMsgInternalError && message.args[0] == place;
    return count;
  }
  LayoutBox* RunOf(DisplayNode* node, const std::string& text) {
    ScopedLayoutDocument reading(doc_);
    for (LayoutBox* box = node->FirstBox(); box; box = box->Next()) {
      if (test::BoxClass(box) != "TextRunBox") continue;
      std::string copy(static_cast<size_t>(box->TextLength()), '\0');
      box->CopyText(box->Position(), box->Position() + box->TextLength(), copy.data());
      if (copy == text) return box;
    }
    return nullptr;
  }
};

TEST_F(FormatterTest, AnElementsBoxesComeInTheirOrder) {
  Build("<DOC><SEC>Body</SEC></DOC>");
  Style* sec = AddBlock("SEC");
  sec->SetSpaceAbove(6);
  sec->SetSpaceBelow(4);
  sec->SetBeforeText("Note:");
  sec->EnsureBefore()->SetRule(3);
  sec->SetAfterText("End");
  sec->EnsureAfter()->SetRule(2);
  sec->SetNumbering(NumberingState::kLinear);
  DocDisplay* display = Formatted(kDisplayShowTags);
  EXPECT_EQ(Dump(display),
            "BlockBreakBox@0 0\n"
            "BlockBreakBox@0 0\n"
            "StartTagBox@0 '<DOC>'\n"
            "BlockBreakBox@0 0\n"
            "BeforeRuleBox@0 2\n"
            "BlockBreakBox@0 6\n"
            "StartTagBox@0 '<SEC>'\n"
            "ElemGenTextBox@0 'Note:'\n"
            "NumberBox@0 '1. '\n"
            "TextRunBox@0 'Body'\n"
            "ElemGenTextBox@4 'End'\n"
            "EndTagBox@4 '</SEC>'\n"
            "BlockBreakBox@4 4\n"
            "AfterRuleBox@4 1\n"
            "BlockBreakBox@4 0\n"
            "EndTagBox@4 '</DOC>'\n"
            "BlockBreakBox@4 0\n");
  // The generated texts and the number carry the parts' formats, not the element's.
  LayoutBox* body = RunOf(display, "Body");
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body->Prev()->Format(), body->Format());
}

TEST_F(FormatterTest, ConsecutiveBreaksMergeWithTheirSpace) {
  Build("<DOC><P1>a</P1><P2>b</P2></DOC>");
  Style* first = Add("P1");
  first->SetBreakAfter(vm::Format::kBreakAfter);
  first->SetSpaceBelow(4);
  Style* second = Add("P2");
  second->SetBreakBefore(vm::Format::kBreakBefore);
  second->SetSpaceAbove(6);
  EXPECT_NE(Dump(Formatted()).find("TextRunBox@0 'a'\nBlockBreakBox@1 10\nTextRunBox@1 'b'\n"),
            std::string::npos);
}

TEST_F(FormatterTest, PendingSpaceSaturatesAtTheBreaksRange) {
  struct Case {
    int requests;
    int space;
    int32_t expected;
  } cases[] = {{2, 5, 10}, {40, 1000, 32767}, {40, -1000, -32768}, {1, 70000, 4464}};
  for (const Case& c : cases) {
    Formatter formatter(nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < c.requests; ++i) formatter.RequestBlockBreak(c.space);
    // The space is a signed 16-bit value: 70000 arrives as 4464.
    EXPECT_EQ(formatter.PendingSpace(), c.expected) << c.requests << " x " << c.space;
  }
}

TEST_F(FormatterTest, RuleThicknessIsTheRulerNumber) {
  struct Case {
    uint8_t ruleByte;  // RULER + 1, 0 for none
    const char* before;
    const char* after;
  } cases[] = {{0, "", ""}, {1, "", ""}, {3, "BeforeRuleBox@0 2", "AfterRuleBox@1 2"}};
  for (const Case& c : cases) {
    held_.clear();
    sheet_ = MakeCounted<StyleSheet>();
    if (doc_) doc_->Release();
    Build("<DOC><P>x</P></DOC>");
    Style* p = AddBlock("P");
    p->EnsureBefore()->SetRule(c.ruleByte);
    p->EnsureAfter()->SetRule(c.ruleByte);
    DocDisplay* display = Formatted();
    EXPECT_EQ(Only(display, "BeforeRuleBox"), c.before) << int{c.ruleByte};
    EXPECT_EQ(Only(display, "AfterRuleBox"), c.after) << int{c.ruleByte};
  }
}

TEST_F(FormatterTest, TwoLineEndsInARowMakeAnEmptyLine) {
  Build("<DOC><PRE>a{LF}{LF}b{LF}c</PRE></DOC>");
  AddBlock("PRE");
  std::string dump = Dump(Formatted());
  EXPECT_NE(dump.find("TextRunBox@0 'a'\n"
                      "BlockBreakBox@2 0\n"
                      "EmptyLineBox@2\n"
                      "BlockBreakBox@3 0\n"
                      "TextRunBox@3 'b'\n"
                      "BlockBreakBox@5 0\n"
                      "TextRunBox@5 'c'\n"),
            std::string::npos)
      << dump;
  // A line end at the start of a stretch leaves no empty run.
  EXPECT_EQ(dump.find("TextRunBox@1"), std::string::npos);
}

class QueryTest : public FormatterTest {
 protected:
  void SetUp() override {
    FormatterTest::SetUp();
    Build("<DOC><ITEM>a</ITEM><SEC><ITEM>b</ITEM></SEC><ITEM>c</ITEM></DOC>");
    Style* item = Add("ITEM");
    item->SetNumbering(NumberingState::kLinear);
    item->SetBreakBefore(vm::Format::kBreakBefore);
    sec_ = Add("SEC");
  }
  Style* sec_;
};

TEST_F(QueryTest, TheHostsAnswerDecidesVisibilityAndCounting) {
  struct Case {
    uint8_t visible;
    VmWord answer;
    const char* numbers;
  } cases[] = {
      {vm::Format::kVisibleQuery, 0, "NumberBox@0 '1. ' | NumberBox@1 '2. ' | NumberBox@2 '3. '"},
      {vm::Format::kVisibleQuery, 1, "NumberBox@0 '1. ' | NumberBox@2 '3. '"},
      {vm::Format::kVisibleQuery, 2, "NumberBox@0 '1. ' | NumberBox@2 '2. '"},
      {vm::Format::kVisibleQuery, 7, "NumberBox@0 '1. ' | NumberBox@1 '2. ' | NumberBox@2 '3. '"},
      {vm::Format::kVisibleHide, 0, "NumberBox@0 '1. ' | NumberBox@2 '3. '"},
  };
  HandleRegistry& handles = engine_.Context()->Handles();
  for (const Case& c : cases) {
    sec_->SetVisible(c.visible);
    engine_.ClearRecords();
    VmWord asked = 0;
    bool liveDuringEvent = false;
    engine_.Listen(VM_EV_ELEMENT_VISIBILITY, [&](const test::RecordedEvent& event) -> VmWord {
      asked = event.a;
      TagCursor* tag = handles.LookupTagHandle(event.a);
      liveDuringEvent = tag != nullptr;
      return c.answer;
    });
    held_.clear();
    DocDisplay* display = Formatted();
    EXPECT_EQ(Only(display, "NumberBox"), c.numbers) << c.answer;
    // The element's end popped exactly one style: c is formatted as a is.
    ASSERT_NE(RunOf(display, "a"), nullptr);
    ASSERT_NE(RunOf(display, "c"), nullptr);
    EXPECT_EQ(RunOf(display, "a")->Format(), RunOf(display, "c")->Format());
    auto events = engine_.EventsOf(VM_EV_ELEMENT_VISIBILITY);
    if (c.visible == vm::Format::kVisibleHide) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].object, 0u);  // no view
    EXPECT_TRUE(liveDuringEvent);
    EXPECT_EQ(handles.LookupTagHandle(asked), nullptr);
  }
}

TEST_F(FormatterTest, AnIconEntityElementWithoutItsMarkIsReportedAndSkipped) {
  Build("<DOC>x{ENT:logo}y</DOC>");
  Add("#GIF")->SetIcon("note");
  // The reference's mark goes: the element no longer meets it at its start.
  delete doc_->Marks().RemoveAfter(nullptr);
  DocDisplay* display = Formatted();
  EXPECT_EQ(InternalErrors(kIePlaceEntityRefMark), 1);
  EXPECT_EQ(Only(display, "EntityRefBox"), "");
}

TEST_F(FormatterTest, EntityReferencesInContentAndInAttributes) {
  Build("<DOC><P>a{ENT:logo}b</P></DOC>");
  AddBlock("P");
  // The element of type "#GIF" is unstyled: a break, its plain reference box, a break.
  std::string dump = Dump(Formatted());
  EXPECT_NE(dump.find("TextRunBox@0 'a'\nBlockBreakBox@1 0\nEntityRefBox@1"), std::string::npos)
      << dump;
  // An inline "#GIF" style: no breaks around it.
  Add("#GIF");
  held_.clear();
  dump = Dump(Formatted());
  EXPECT_NE(dump.find("TextRunBox@0 'a'\nEntityRefBox@1"), std::string::npos) << dump;
}

TEST_F(FormatterTest, AStyleOfTheEntityWrapsAReferenceMarkAtAnElementsStart) {
  // FIG holds the reference mark at its start without an element of its own for it.
  Build("<DOC><FIG>{ENT:logo}</FIG></DOC>");
  ElemNode* fig = Find("FIG");
  ElemNode* ref = fig->FirstChild();
  ASSERT_NE(ref, nullptr);
  ref->Unlink();
  fig->SetFlags(fig->Flags() | kNodeNoContent);
  Style* logo = Add("#logo");
  logo->SetBeforeText("[");
  logo->SetAfterText("]");
  EXPECT_EQ(Only(Formatted(), "MarkGenTextBox") , "MarkGenTextBox@0 '[' | MarkGenTextBox@0 ']'");
}

TEST_F(FormatterTest, InstructionsShowAsTheOptionsSay) {
  Build("<DOC><P>{PI:first}text{PI:mid}more</P></DOC>");
  AddBlock("P");
  EXPECT_EQ(Only(Formatted(0), "HiddenProcInstrBox"), "HiddenProcInstrBox@0");
  EXPECT_EQ(Only(Formatted(0), "ProcInstrBox"), "");
  DocDisplay* shown = Formatted(kDisplayShowProcInstrs);
  EXPECT_EQ(Only(shown, "HiddenProcInstrBox"), "");
  EXPECT_NE(Only(shown, "ProcInstrBox").find(" | "), std::string::npos);
}

TEST_F(FormatterTest, NumberingGroupsShowTheInnermostGroupsCounters) {
  Build("<DOC><LIST><ITEM>a<SUB><ITEM>b</ITEM><ITEM>c</ITEM></SUB></ITEM>"
        "<ITEM>d</ITEM></LIST></DOC>");
  Add("LIST")->SetNumbering(NumberingState::kHZero);
  Add("SUB")->SetNumbering(NumberingState::kHBlock);
  Style* item = Add("ITEM");
  item->SetNumbering(NumberingState::kHItem);
  item->SetBreakBefore(vm::Format::kBreakBefore);
  EXPECT_EQ(Only(Formatted(), "MultiNumberBox"),
            "MultiNumberBox@0 '1. ' | MultiNumberBox@1 '1.1. ' | MultiNumberBox@2 '1.2. ' | "
            "MultiNumberBox@3 '2. '");
}

TEST_F(FormatterTest, LinkSourcesAndTargetsGetTheirIcons) {
  Build("<DOC><P>t</P><X></X><Y></Y><Z>z</Z><B></B></DOC>");
  Find("P")->SetFlags(kNodeIdTarget);
  // X: a resolved reference without text; Y: one whose style shows text; Z: one with content;
  // B: a broken reference.
  Find("X")->SetFlags(kNodeIdRefResolved | kNodeNoContent);
  Find("Y")->SetFlags(kNodeIdRefResolved | kNodeNoContent);
  Find("Z")->SetFlags(kNodeIdRefResolved);
  Find("B")->SetFlags(kNodeIdRefBroken | kNodeNoContent);
  Add("Y")->SetBeforeText("see");
  DocDisplay* display = Formatted();
  EXPECT_EQ(Only(display, "FlagIconBox"), "FlagIconBox@0");
  EXPECT_EQ(Only(display, "IconBox"), "IconBox@1");
  EXPECT_EQ(Only(display, "LinkGenTextBox"), "LinkGenTextBox@1 'see'");
  EXPECT_EQ(Only(display, "BuiltinIconBox"), "BuiltinIconBox@2");
  // Suppressed link targets lose their flag.
  Add("P")->SetLinkTarget(0x08);  // LINKDST Suppress
  held_.clear();
  EXPECT_EQ(Only(Formatted(), "FlagIconBox"), "");
}

TEST_F(FormatterTest, AStartBelowTheRootTakesItsAncestorsFormatsOnly) {
  Build("<DOC><CHAP><P>text</P></CHAP></DOC>");
  Find("CHAP")->SetFlags(kNodeIdRefResolved);
  Add("DOC")->SetFontFamily("Courier New");
  Style* chap = AddBlock("CHAP");
  chap->SetBeforeText("Chapter");
  chap->SetNumbering(NumberingState::kLinear);
  Style* p = AddBlock("P");
  p->SetBeforeText("Para");
  p->EnsureBefore()->SetRule(3);
  DocDisplay* display = Formatted(kDisplayShowTags, Find("P"));
  // The pass's own break, then P's (no rule, tag or text of its own), the run, the closing break.
  EXPECT_EQ(Dump(display),
            "BlockBreakBox@0 0\nBlockBreakBox@0 0\nTextRunBox@0 'text'\nBlockBreakBox@4 0\n");
  LayoutBox* run = RunOf(display, "text");
  ASSERT_NE(run, nullptr);
  ASSERT_NE(run->Format()->Face(), nullptr);
  EXPECT_STREQ(run->Format()->Face()->Text(), "Courier New");
  EXPECT_EQ(run->CursorShape(), 1);  // link text
}

TEST_F(FormatterTest, IconElementsGetSubDisplaysInTheTree) {
  Build("<DOC><FN>one</FN><FN>two<FN>three</FN></FN></DOC>");
  Style* note = Add("FN");
  note->SetIcon("note");
  note->SetNumbering(NumberingState::kLinear);
  note->SetBeforeText("Note");
  DocDisplay* display = Formatted();
  DisplayNode* first = display->FirstChildNode();
  ASSERT_NE(first, nullptr);
  DisplayNode* second = first->NextSiblingNode();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->NextSiblingNode(), nullptr);
  ASSERT_NE(second->FirstChildNode(), nullptr);
  EXPECT_EQ(first->Element(), Find("FN", 0));
  EXPECT_EQ(second->FirstChildNode()->Element(), Find("FN", 2));
  EXPECT_EQ(second->FirstChildNode()->Kind(), DisplayKind::kNode);
  // A sub-display starts with a break, shows no BEFORE text of its own element but keeps the
  // number the outer pass counted.
  EXPECT_EQ(Dump(first), "BlockBreakBox@0 0\nNumberBox@0 '1. '\nTextRunBox@0 'one'\nBlockBreakBox@3 0\n");
  // The nested element's own number and icon come in its parent's sub-display.
  EXPECT_EQ(Only(second, "NumberBox"), "NumberBox@3 '2. ' | NumberBox@6 '3. '");
  EXPECT_EQ(Only(second->FirstChildNode(), "NumberBox"), "NumberBox@6 '3. '");
  EXPECT_NE(Only(display, "GraphicBox").find("1. one"), std::string::npos);
}

// A sub-display's pass takes the text marks from its element's start: one at that very
// position counts, the ones before it (in the document's other elements) do not.
TEST_F(FormatterTest, ASubDisplaysPassMeetsTheMarksOfItsOwnText) {
  Build("<DOC><PRE>a{LF}b</PRE><FN>{LF}c{LF}{LF}d</FN><PRE>e{LF}f</PRE></DOC>");
  AddBlock("PRE");
  Add("FN")->SetIcon("note");
  DocDisplay* display = Formatted();
  DisplayNode* note = display->FirstChildNode();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(Dump(note),
            "BlockBreakBox@3 0\n"
            "BlockBreakBox@4 0\n"
            "TextRunBox@4 'c'\n"
            "BlockBreakBox@6 0\n"
            "EmptyLineBox@6\n"
            "BlockBreakBox@7 0\n"
            "TextRunBox@7 'd'\n"
            "BlockBreakBox@8 0\n");
  // The outer pass still meets the marks after the element.
  EXPECT_NE(Dump(display).find("TextRunBox@8 'e'\nBlockBreakBox@10 0\nTextRunBox@10 'f'\n"),
            std::string::npos)
      << Dump(display);
}

TEST_F(FormatterTest, LastPoppedFormatLivesWhileTheCachesDo) {
  ScopedStyleCaches caches;
  Formatter formatter(nullptr, nullptr, nullptr, nullptr, nullptr);
  Style bold("B");
  bold.SetFontWeight(vm::Format::kWeightBold);
  formatter.PushFormat(&bold);
  CharFormat* pushed = formatter.CurrentFormat();
  formatter.PopFormat(&bold);
  EXPECT_EQ(formatter.LastPoppedFormat(), pushed);
  EXPECT_TRUE(formatter.LastPoppedFormat()->Bold());
  EXPECT_EQ(pushed->UseCount(), 1u);  // the cache's own use keeps it
}

// Formats a deep chain: no walk, push or pop may recurse.
TEST_F(FormatterTest, TenThousandLevelsFormatWithCountersAndLinks) {
  constexpr int kDepth = 10000;
  std::string description;
  for (int i = 0; i < kDepth; ++i) description += i % 2 ? "<B>" : "<A>";
  description += "x";
  for (int i = 0; i < kDepth; ++i) description += "</>";
  Build(description);
  Style* a = Add("A");
  a->SetNumbering(NumberingState::kLinear);
  a->SetVisible(vm::Format::kVisibleShow);
  Style* b = Add("B");
  b->SetNumbering(NumberingState::kHZero);
  int depth = 0;
  ElemNode* deepest = doc_->Root();
  for (ElemNode* e = doc_->Root(); e; e = e->FirstChild(), ++depth) {
    if (depth % 10 == 0) e->SetFlags(kNodeIdRefResolved);
    deepest = e;
  }
  DocDisplay* display = Formatted();
  // 5000 A elements each count once and show a number; the innermost run is link text.
  std::string numbers = Only(display, "NumberBox");
  EXPECT_NE(numbers.find("'5000. '"), std::string::npos);
  LayoutBox* run = RunOf(display, "x");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->CursorShape(), 1);
  // A pass that starts at the deepest element pushes every ancestor's format.
  DocDisplay* inner = Formatted(0, deepest);
  EXPECT_EQ(Dump(inner), "BlockBreakBox@0 0\nTextRunBox@0 'x'\nBlockBreakBox@1 0\n");
}

TEST_F(FormatterTest, NestedIconElementsNestTheirNodes) {
  constexpr int kDepth = 300;
  std::string description = "<DOC>";
  // Each level starts one character later, so every node has a range of its own.
  for (int i = 0; i < kDepth; ++i) description += "<FN>y";
  description += "x";
  for (int i = 0; i < kDepth; ++i) description += "</FN>";
  description += "</DOC>";
  Build(description);
  Add("FN")->SetIcon("note");
  DocDisplay* display = Formatted();
  int nodes = 0;
  DisplayNode* innermost = display;
  for (DisplayNode* n = display->FirstChildNode(); n; n = n->FirstChildNode(), ++nodes)
    innermost = n;
  EXPECT_EQ(nodes, kDepth);
  ElemNode* last = Find("FN", kDepth - 1);
  EXPECT_EQ(display->FindCovering(static_cast<int32_t>(last->Start()),
                                  static_cast<int32_t>(last->End())),
            innermost);
}

// A display whose formatters (its own and its sub-displays') run out of memory after a number
// of boxes between them.
class FailingDisplay : public DocDisplay {
 public:
  using DocDisplay::DocDisplay;
  class FailingFormatter : public Formatter {
   public:
    FailingFormatter(int& left, DisplayNode* node, NodeList* output, SgmlDoc* document,
                     CharFormat* format, ElemNode* start)
        : Formatter(node, output, document, format, start), left_(left) {}
    int AddBox(LayoutBox* box) override {
      if (--left_ == 0) {
        box->~LayoutBox();
        throw std::bad_alloc();
      }
      return Formatter::AddBox(box);
    }

   private:
    int& left_;
  };
  std::unique_ptr<Formatter> CreateFormatter(DisplayNode* node, NodeList* output,
                                             SgmlDoc* document, CharFormat* format,
                                             ElemNode* start) override {
    return std::make_unique<FailingFormatter>(left, node, output, document, format, start);
  }
  int left = 0;
};

TEST_F(FormatterTest, AnUnwindingPassLeavesTheSharedStateAsItWas) {
  Build("<DOC><P>a<FN>in<FN>deep</FN></FN>b</P></DOC>");
  Style* p = AddBlock("P");
  p->SetFontScale(150);
  Style* fn = Add("FN");
  fn->SetIcon("note");
  fn->SetFontScale(200);
  Add("DOC")->SetVisible(vm::Format::kVisibleQuery);
  engine_.Listen(VM_EV_ELEMENT_VISIBILITY, 0);
  // Fails at every box in turn, the sub-displays' included, until a pass completes.
  int failures = 0;
  for (int failAfter = 1;; ++failAfter) {
    auto* display = new FailingDisplay(doc_, sheet_.Get(), 0);
    held_.emplace_back(display);
    display->left = failAfter;
    size_t depth = LevelDepth();
    int32_t skips = HiddenSkipCount();
    bool failed = false;
    try {
      display->Reformat();
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    EXPECT_EQ(LevelDepth(), depth);
    EXPECT_EQ(HiddenSkipCount(), skips);
    EXPECT_FALSE(display->IsFormatting());
    if (!failed) break;
    ++failures;
  }
  EXPECT_GE(failures, 8);
}

}  // namespace
}  // namespace vm
