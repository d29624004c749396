// What generated text and list numbers put in a view's lines: the items a template gives (words,
// tabs, icons, page numbers, host texts), what they paint, how link items follow their link,
// and that copying and measuring agree even when the host changes its answer.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "context/EngineContext.h"
#include "core/EngineGlobals.h"
#include "layout/BoxFactory.h"
#include "layout/GenTextBox.h"
#include "layout/GenTextItems.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutHost.h"
#include "layout/MouseTrack.h"
#include "layout/NumberBox.h"
#include "layout/StringItem.h"
#include "layout/TabItem.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "style/CounterFormat.h"
#include "style/IconDef.h"
#include "style/TextLine.h"
#include "support/FakeObjects.h"
#include "LayoutFixture.h"

namespace vm {
namespace {

using test::HeldFormat;

// Host texts by key, answered afresh at each question (a key of "grow" answers one letter more
// each time); link following and attribute lists are logged.
class RecordingLayoutHost : public LayoutHost {
 public:
  std::optional<std::string> HostElementText(SgmlDoc*, ElemNode*, const char* key) override {
    if (std::string(key) == "grow") return std::string(++grown, 'g');
    auto found = texts.find(key);
    if (found == texts.end()) return std::nullopt;
    return found->second;
  }
  IconMetrics BuiltinIconMetrics(int icon) override {
    return icon == kIconDefault ? IconMetrics{16, 12, 2} : IconMetrics{};
  }
  void ResolveLinkEnds(LayoutView*, SgmlDoc*, ElemNode* element, int flag) override {
    log.push_back(std::string("link-ends ") + element->TypeNameText() + " " + std::to_string(flag));
  }

  std::map<std::string, std::string> texts{{"who", "Ann  Lee"}, {"tab", "a\tb"}, {"none", ""}};
  int grown = 0;
  std::vector<std::string> log;
};

// An item as Kind:text/width, the text the item holds or shows.
std::string Describe(DisplayItem& item) {
  if (auto* text = dynamic_cast<TextItem*>(&item)) {
    return std::string(dynamic_cast<LinkTextItem*>(&item) ? "LinkText" : "Text") + ":\"" + text->Text() + "\"/" +
           std::to_string(item.Width());
  }
  if (auto* icon = dynamic_cast<IconItem*>(&item)) {
    return std::string(dynamic_cast<LinkIconItem*>(&item) ? "LinkIcon" : "Icon") +
           (icon->Renderer() ? ":sheet/" : ":default/") + std::to_string(item.Width());
  }
  if (auto* page = dynamic_cast<PageNumberItem*>(&item)) {
    return "Page:\"" + page->Text() + "\"/" + std::to_string(item.Width());
  }
  if (auto* number = dynamic_cast<StringItem*>(&item)) {
    return "String:\"" + number->Text() + "\"/" + std::to_string(item.Width());
  }
  if (dynamic_cast<TabItem*>(&item)) return "Tab";
  return "Plain";
}

std::string Describe(const NodeList& items) {
  std::string out;
  for (auto* node = items.First(); node; node = node->Next()) {
    if (!out.empty()) out += " ";
    out += Describe(*static_cast<DisplayItem*>(node));
  }
  return out;
}

// The box's copy of [from, to) with the length it promised, checking that it wrote no further.
std::string Copy(LayoutBox* box, int32_t from, int32_t to) {
  int32_t length = box->TextLengthIn(from, to);
  std::string out(static_cast<size_t>(length) + 8, '#');
  box->CopyText(from, to, out.data());
  EXPECT_EQ(out.substr(static_cast<size_t>(length)), std::string(8, '#'));
  return out.substr(0, static_cast<size_t>(length));
}

class GenTextItemsTest : public test::LayoutFixture {
 protected:
  void SetUp() override {
    test::LayoutFixture::SetUp();
    plain_.reset(new CharFormat(nullptr, nullptr));
    auto host = std::make_unique<RecordingLayoutHost>();
    host_ = host.get();
    inner_ = engine_.Context()->SetLayoutHost(std::move(host));
    // E covers [4, 7) with an attribute holding ESC and one holding two blanks; L is a link element over [7, 9).
    doc_ = world_->NewDoc("D", "<R>abcd<E A=v B=\"\x1bIstar\x1b\" C=\"x  y\">efg</E><L>hi</L></R>");
    element_ = doc_->Root()->FirstChild();
    link_ = element_->NextSibling();
    world_->Name(element_, "E");
    world_->Name(link_, "L");
    layoutDoc_.emplace(doc_);
    display_ = world_->NewDisplay("display", doc_, doc_->Root());
    display_->sheet = &sheet_;
    view_ = world_->NewView("view", display_);
    onView_.emplace(view_, &device_);
    star_ = world_->NewGraphic(world_->NewId("star"), 20, 10);
    world_->Name(star_, "star");
    star_->placement.height = 10;
    star_->placement.descent = 2;
    star_->placement.width = 20;
    auto icon = std::make_unique<IconDef>(CountedRef<ExtId>::Share(world_->NewId("star")), nullptr);
    icon->ReplaceGraphic(star_);
    sheet_.AddIcon(std::move(icon));
  }
  void TearDown() override {
    items_.DeleteAll();
    onView_.reset();
    boxes_.DeleteAll();
    lines_.clear();
    SetCurrentPageNumber(1);
    SetCurrentPageCount(1);
    layoutDoc_.reset();
    engine_.Context()->SetLayoutHost(std::move(inner_));
    plain_.reset();
    test::LayoutFixture::TearDown();
  }

  TextLine* Line(const std::string& templateText) {
    lines_.push_back(std::make_unique<TextLine>(Atom::Intern(EngineNameTable(), templateText.c_str())));
    return lines_.back().get();
  }
  GenTextBox* Gen(const std::string& templateText, bool link = false) {
    GenTextBox* box = link ? MakeLinkGenText(arena_, 7, Line(templateText), plain_.get(), link_)
                           : MakeElemGenText(arena_, 4, Line(templateText), plain_.get(), element_);
    boxes_.Append(box);
    return box;
  }
  std::string Emit(LayoutBox* box) {
    items_.DeleteAll();
    box->EmitItems(items_);
    return Describe(items_);
  }
  DisplayItem* Item(int index) {
    auto* node = items_.First();
    for (int i = 0; i < index && node; ++i) node = node->Next();
    return static_cast<DisplayItem*>(node);
  }

  Arena arena_;
  NodeList boxes_;
  NodeList items_;
  std::vector<std::unique_ptr<TextLine>> lines_;
  HeldFormat plain_;
  RecordingLayoutHost* host_ = nullptr;
  std::unique_ptr<LayoutHost> inner_;
  SgmlDoc* doc_ = nullptr;
  ElemNode* element_ = nullptr;
  ElemNode* link_ = nullptr;
  std::optional<ScopedLayoutDocument> layoutDoc_;
  test::FakeStyleSheet sheet_;
  test::FakeDisplay* display_ = nullptr;
  test::FakeView* view_ = nullptr;
  test::FakeGraphic* star_ = nullptr;
  std::optional<ScopedCurrentView> onView_;
};

struct EmitRow {
  const char* name;
  std::string templateText;
  bool link;
  std::string items;
};

TEST_F(GenTextItemsTest, TemplatesGiveTheirItems) {
  const std::string esc = "\\27;";
  const std::vector<EmitRow> rows = {
      {"words keep one trailing blank", "See page", false, "Text:\"See \"/21 Text:\"page\"/24"},
      {"two blanks give three items", "\\att(C)", false, "Text:\"x \"/9 Text:\" \"/3 Text:\"y\"/6"},
      {"tabs", "a\\tab;b", false, "Text:\"a\"/6 Tab Text:\"b\"/6"},
      {"host text split into words", "[\\gen(who)]", false,
       "Text:\"[\"/6 Text:\"Ann \"/21 Text:\" \"/3 Text:\"Lee\"/18 Text:\"]\"/6"},
      {"host text with a tab", "\\gen(tab)", false, "Text:\"a\"/6 Tab Text:\"b\"/6"},
      {"no host text", "\\gen(nobody)", false, "Plain"},
      {"empty host text", "\\gen(none)", false, "Plain"},
      {"icon of the sheet", "\\icon(star)", false, "Icon:sheet/20"},
      {"icon without one", "\\icon(moon)", false, "Icon:default/12"},
      {"alpha-up", "\\pageno(alpha-up)", false, "Page:\"G\"/6"},
      {"alpha-lw", "\\pageno(alpha-lw)", false, "Page:\"g\"/6"},
      {"roman-up", "\\pageno(roman-up)", false, "Page:\"VII\"/18"},
      {"roman-lw", "\\pagecount(roman-lw)", false, "Page:\"xxviii\"/27"},
      {"plain", "\\pageno(0)", false, "Page:\"7\"/6"},
      {"three digits", "\\pageno(3)", false, "Page:\"007\"/18"},
      {"unknown style", esc + "Nq" + esc + esc + "Mz" + esc, false, "Plain"},
      {"unclosed escape ends the text", "ab " + esc + "Istar", false, "Text:\"ab \"/15"},
      {"another code is a word", esc + "Qword" + esc, false, "Text:\"word\"/31"},
      {"empty expansion", "", false, "Plain"},
      {"link words", "go \\icon(star)\\icon(moon)", true,
       "LinkText:\"go \"/15 LinkIcon:sheet/20 LinkIcon:default/12"},
      {"link host text", "\\gen(who)", true, "LinkText:\"Ann \"/21 LinkText:\" \"/3 LinkText:\"Lee\"/18"},
      {"attribute holding ESC gives plain words", "\\att(B)", false, "Text:\"Istar\"/30"},
  };
  SetCurrentPageNumber(7);
  SetCurrentPageCount(28);
  for (const EmitRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Emit(Gen(row.templateText, row.link)), row.items);
  }
}

// Generated words are cut for paper as a text run's words are: the blank that ends one may pass
// the line's edge, and is never cut off to stand alone.
TEST_F(GenTextItemsTest, AGeneratedWordsBlankIsNeverCutOffAlone) {
  Emit(Gen("See page"));
  auto* see = dynamic_cast<TextItem*>(Item(0));
  ASSERT_NE(see, nullptr);
  EXPECT_EQ(see->TrailingBlankWidth(), 3);
  EXPECT_EQ(Item(1)->TrailingBlankWidth(), 0);
  // "See" fits 18, its blank does not.
  EXPECT_EQ(see->SplitAtWidth(18, false, 1000), nullptr);
  EXPECT_EQ(see->SplitAtBlank(18, 0), nullptr);
  EXPECT_EQ(see->Text(), "See ");
}

struct PageRow {
  const char* templateText;
  int32_t page;
  int32_t count;
  std::string shown;
  std::string copied;
};

TEST_F(GenTextItemsTest, PageNumbers) {
  const std::vector<PageRow> rows = {
      {"\\pageno(3)", 7, 1, "007", "001"},
      {"\\pageno(roman-lw)", 4, 1, "iv", "i"},
      {"\\pagecount(alpha-up)", 1, 28, "AB", "A"},
      // Beyond the 13 bits of a counter word.
      {"\\pageno", 9000, 1, "9000", "1"},
      {"\\pageno(alpha-lw)", 9000, 1, "mhd", "a"},
      // Wider than one digit.
      {"\\pageno(12)", 7, 1, "000000000007", "000000000001"},
  };
  for (const PageRow& row : rows) {
    SCOPED_TRACE(row.templateText);
    SetCurrentPageNumber(row.page);
    SetCurrentPageCount(row.count);
    GenTextBox* box = Gen(row.templateText);
    Emit(box);
    auto* page = dynamic_cast<PageNumberItem*>(Item(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Text(), row.shown);
    EXPECT_EQ(Copy(box, 0, 100), row.copied);
    // The number is read again at each paint: the page may change under a laid-out line.
    device_.ClearLogs();
    page->Paint(3, 20);
    EXPECT_NE(device_.LogText().find("DrawText 3 20 \"" + row.shown + "\""), std::string::npos)
        << device_.LogText();
  }
}

// Words draw at the baseline, link words underline half the descent below it, and an icon the
// sheet lacks draws the default icon from its top.
TEST_F(GenTextItemsTest, WordsAndIconsPaint) {
  Emit(Gen("ab \\icon(moon)"));
  device_.ClearLogs();
  Item(0)->Paint(5, 20);
  Item(1)->Paint(20, 20);
  EXPECT_EQ(device_.LogText(), "DrawText 5 20 \"ab \" none\nDrawIcon 12 20 6 masked\n");
  Emit(Gen("go", true));
  device_.ClearLogs();
  Item(0)->Paint(5, 20);
  EXPECT_EQ(device_.LogText(), "DrawText 5 20 \"go\" none\nDrawLine 5 21 17 21\n");

  // The sheet's icon draws through the view's renderer, which goes back to the view with the
  // item, or is released when no view is current.
  world_->log.clear();
  Emit(Gen("\\icon(star)"));
  Item(0)->Paint(7, 30);
  EXPECT_EQ(world_->LogText(), "renderer view star; draw star 7 22 0");
  world_->log.clear();
  items_.DeleteAll();
  EXPECT_EQ(world_->LogText(), "park view star");
  Emit(Gen("\\icon(star)"));
  {
    ScopedCurrentView noView(nullptr, &device_);
    world_->log.clear();
    items_.DeleteAll();
  }
  EXPECT_EQ(world_->LogText(), "release star");
}

// The host answers longer at every question: the copy writes what the length measured.
TEST_F(GenTextItemsTest, CopyWritesWhatWasMeasured) {
  GenTextBox* box = Gen("<\\gen(grow)>");
  EXPECT_EQ(Copy(box, 0, 10), "<g>");
  EXPECT_EQ(Copy(box, 0, 10), "<gg>");
  // A copy of another range than the one measured writes no more than was promised.
  int32_t length = box->TextLengthIn(0, 10);
  std::string out(static_cast<size_t>(length) + 4, '#');
  box->CopyText(2, 5, out.data());
  EXPECT_EQ(out, "<gggg####");
}

TEST_F(GenTextItemsTest, NumbersEmitTheirText) {
  const uint16_t levels[] = {CounterWord(CounterType::kArabic, 1), CounterWord(CounterType::kArabic, 2),
                             CounterWord(CounterType::kArabic, 3)};
  NumberBox* single = MakeNumber(arena_, 4, CounterWord(CounterType::kRomanLower, 4), plain_.get());
  MultiNumberBox* multi = MakeMultiNumber(arena_, 4, levels, 3, plain_.get());
  boxes_.Append(single);
  boxes_.Append(multi);
  EXPECT_EQ(Emit(single), "String:\"iv. \"/18");
  EXPECT_EQ(Copy(single, 0, 10), "iv. ");
  EXPECT_EQ(Emit(multi), "String:\"1.2.3. \"/39");
  EXPECT_EQ(Copy(multi, 0, 10), "1.2.3. ");
  device_.ClearLogs();
  Item(0)->Paint(2, 14);
  EXPECT_NE(device_.LogText().find("DrawText 2 14 \"1.2.3. \""), std::string::npos) << device_.LogText();
}

// Press, drag out and back, release: the link element's range and its generated items invert
// while the pointer is inside, and the link is followed only from a release inside.
TEST_F(GenTextItemsTest, LinkItemsFollowTheirLink) {
  Emit(Gen("go \\icon(moon)", true));
  auto* word = dynamic_cast<LinkTextItem*>(Item(0));
  auto* icon = dynamic_cast<LinkIconItem*>(Item(1));
  ASSERT_NE(word, nullptr);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(word->CursorShape(), 1);
  EXPECT_EQ(icon->CursorShape(), 1);

  MouseTrack track;
  EXPECT_EQ(word->MouseDown(2, 2, track), 1);
  EXPECT_EQ(std::vector<int>({track.left, track.top, track.right, track.bottom}),
            std::vector<int>({0, 0, word->Width(), word->Ascent() + word->Descent()}));
  track.curX = 2;
  track.curY = 2;
  world_->log.clear();
  word->ShowDragFeedback(track);
  EXPECT_EQ(world_->LogText(), "repaint view 7 9; place view 8 L");
  world_->log.clear();
  track.curX = -5;
  word->RedrawDragFeedback(track);
  EXPECT_EQ(world_->LogText(), "");
  track.curX = 2;
  word->RedrawDragFeedback(track);
  EXPECT_EQ(world_->LogText(), "repaint view 7 9; place view 8 L");
  EXPECT_EQ(word->DragFeedbackValid(track), 0);
  EXPECT_EQ(word->DragEnded(track), 0);
  word->Activate(view_, track);
  EXPECT_EQ(host_->log, std::vector<std::string>{"link-ends L 1"});

  // The icon inverts the items but repaints no range.
  EXPECT_EQ(icon->MouseDown(1, 1, track), 1);
  world_->log.clear();
  icon->HideDragFeedback(track);
  EXPECT_EQ(world_->LogText(), "place view 8 L");

  // Placing the lines with code 8 and the element inverts the item over the line's height.
  device_.ClearLogs();
  EXPECT_EQ(word->Notify(10, 30, 12, 4, 8, reinterpret_cast<intptr_t>(link_)), 0);
  word->Notify(10, 30, 12, 4, 8, reinterpret_cast<intptr_t>(element_));
  word->Notify(10, 30, 12, 4, 1, reinterpret_cast<intptr_t>(link_));
  EXPECT_EQ(device_.LogText(), "InvertRect 10 18 " + std::to_string(10 + word->Width()) + " 34\n");
}

}  // namespace
}  // namespace vm
