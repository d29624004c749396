// Double-byte text runs cut into character items and words, the line-breaking rules set on them,
// anchor marks among them, and what a character item does under the mouse and in a selection.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/PagedText.h"
#include "dbcs/DbcsCharItem.h"
#include "dbcs/DbcsTextRunBox.h"
#include "layout/AnchorMarkItem.h"
#include "layout/LayoutDocument.h"
#include "layout/PaintSpan.h"
#include "layout/WebAnchor.h"
#include "layout/WordItem.h"
#include "search/RangeList.h"
#include "sgml/model/LocationIndex.h"
#include "sgml/model/SgmlDoc.h"
#include "layout/LayoutFixture.h"

namespace vm {
namespace {

// Double-byte runs over a small parsed document emit display items, which are compared as text.
// Doc wraps the text in an R element and opens a layout scope on it, Run makes a box over a
// half-open span of text offsets, and Emit fills items_ from that box and returns what Describe
// writes. Doc has to come before Emit, and each Emit deletes the items of the one before.
// PlainAnchor is an anchor without a web, enough to place marks at chosen offsets.
class PlainAnchor : public WebAnchor {
 public:
  WebFace* Web() override { return nullptr; }
};

// Characters as "C<start>", words as their text (bytes above 0x7F in hex), each with its width
// and whether a break may follow; marks as [start].
std::string Describe(const NodeList& items) {
  std::string out;
  for (auto* node = items.First(); node; node = node->Next()) {
    auto* item = static_cast<DisplayItem*>(node);
    if (!out.empty()) out += " ";
    if (dynamic_cast<AnchorMarkItem*>(item)) {
      out += "[" + std::to_string(item->StartPos()) + "]";
      continue;
    }
    if (dynamic_cast<DbcsCharItem*>(item)) {
      out += "C" + std::to_string(item->StartPos());
    } else {
      std::string text(static_cast<size_t>(item->Length()), '\0');
      item->Box()->CopyText(item->StartPos(), item->EndPos(), text.data());
      std::string shown;
      // Read as unsigned, so that a byte such as 0x82 fails the ASCII test and prints as two hex
      // digits, not as a negative number.
      for (unsigned char c : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        shown += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(hex);
      }
      out += "\"" + shown + "\"";
    }
    out += "/" + std::to_string(item->Width()) + "/" + std::to_string(item->CanBreakAfter());
  }
  return out;
}

class DbcsItemsTest : public test::LayoutFixture {
 protected:
  void SetUp() override {
    test::LayoutFixture::SetUp();
    plain_.reset(new CharFormat(nullptr, nullptr));
  }
  void TearDown() override {
    // Items go before the boxes they read their text from, and the boxes before the format they
    // were given.
    items_.DeleteAll();
    boxes_.DeleteAll();
    layoutDoc_.reset();
    plain_.reset();
    test::LayoutFixture::TearDown();
  }
  void Doc(const std::string& text) {
    doc_ = world_->NewDoc("D", "<R>" + text + "</R>");
    // Ends the old layout scope first; the assignment alone would build the new one while the old
    // still stood.
    layoutDoc_.reset();
    layoutDoc_ = std::make_unique<ScopedLayoutDocument>(doc_);
  }
  DbcsTextRunBox* Run(int32_t start, int32_t end) {
    auto* run = new (arena_) DbcsTextRunBox(start, end, plain_.get(), false);
    boxes_.Append(run);
    return run;
  }
  std::string Emit(DbcsTextRunBox* run) {
    items_.DeleteAll();
    // Called for its effect on the index, as the result is dropped: the marks that EmitItems adds
    // come from the locations held there.
    doc_->Locations().FindFrom(run->Position());
    run->EmitItems(items_);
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
  test::HeldFormat plain_;
  SgmlDoc* doc_ = nullptr;
  std::unique_ptr<ScopedLayoutDocument> layoutDoc_;
};

TEST_F(DbcsItemsTest, CharactersWordsAndBreaks) {
  struct Row {
    const char* name;
    std::string text;
    std::string items;
  };
  const std::string a140(140, 'a');
  // A 0 as the last figure keeps an item with its follower: the full stop 81 42 and the small kana
  // 82 A1 may not begin a line, and the bracket 81 69 may not end one. Long words are cut at 140
  // letters, so 300 give 140, 140 and 20, at 6 units a letter.
  const Row rows[] = {
      {"two characters and a full stop", "\x88\x9F\x88\x9F\x81\x42", "C0/13/1 C2/13/0 C4/13/1"},
      {"a character and a full stop", "\x88\x9F.", "C0/13/0 \".\"/6/0"},
      {"an opening bracket", "\x81\x69\x88\x9F", "C0/13/0 C2/13/1"},
      {"two blanks", "a  b", "\"a \"/9/1 \" \"/3/1 \"b\"/6/0"},
      {"a lone lead byte last", "a\x82", "\"a\\x82\"/12/0"},
      {"a lead byte and a blank", "\x82 x", "\"\\x82 \"/9/1 \"x\"/6/0"},
      {"300 letters", std::string(300, 'a'),
       "\"" + a140 + "\"/840/1 \"" + a140 + "\"/840/1 \"" + std::string(20, 'a') + "\"/120/0"},
      {"small kana", "\x88\x9F\x82\xA1\x88\x9F\x83\x62", "C0/13/0 C2/13/1 C4/13/0 C6/13/1"},
      {"an opening parenthesis", "(\x88\x9F", "\"(\"/6/0 C1/13/1"},
      {"a closing mark after a word", "abc\x81\x42", "\"abc\"/18/0 C3/13/1"},
      {"a word between characters", "\x88\x9F" "ab\x88\x9F", "C0/13/1 \"ab\"/12/1 C4/13/1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The run ends before the added "!", which is no trail byte, so a lead byte last in the run
    // stays alone.
    Doc(row.text + "!");
    EXPECT_EQ(Emit(Run(0, static_cast<int32_t>(row.text.size()))), row.items);
  }
}

TEST_F(DbcsItemsTest, MarksInsideACharacterGoBeforeIt) {
  // Anchors at 1 (inside the first character), 4 (before the word) and 5 (inside it).
  Doc("\x88\x9F\x88\x9F" "abc");
  std::vector<std::unique_ptr<PlainAnchor>> anchors;
  for (int32_t start : {1, 4, 5}) {
    anchors.push_back(std::make_unique<PlainAnchor>());
    doc_->Locations().Insert(anchors.back().get(), start, 1);
  }
  EXPECT_EQ(Emit(Run(0, 7)), "[1] C0/13/1 C2/13/1 [4] \"a\"/6/0 [5] \"bc\"/12/0");
  // The index was given bare pointers, so each anchor is taken out before the vector frees it.
  items_.DeleteAll();
  for (auto& anchor : anchors) doc_->Locations().Remove(anchor.get());
}

TEST_F(DbcsItemsTest, CharactersAcrossAPageEnd) {
  // The letters fill offsets 0 to 4094, which leaves the lead byte at 4095 and its trail byte at
  // 4096, on the next page.
  std::string text(4095, 'x');
  text += "\x88\x9F";
  Doc(text);
  doc_->Text()->Cache().Flush();
  EXPECT_EQ(Emit(Run(4095, 4097)), "C4095/13/1");
}

TEST_F(DbcsItemsTest, HitTestsAndSelectionTakeTheWholeCharacter) {
  Doc("\x88\x9F\x88\x9F");
  // Only the items left in items_ matter here; another Emit would delete the one that second
  // points to.
  Emit(Run(0, 4));
  DisplayItem* second = Item(1);
  EXPECT_EQ(second->PositionAt(0, 0), 2);
  EXPECT_EQ(second->PositionAt(11, 0), 2);
  EXPECT_EQ(second->PositionAt(12, 0), 4);

  struct Row {
    int32_t start;
    int32_t end;
    std::string log;
  };
  // The item covers 2 to 4. A range that takes in its lead byte, such as 0-3, inverts the full 13
  // units from 20 to 33.
  const Row rows[] = {
      {2, 4, "InvertRect 20 0 33 15\n"},
      {0, 3, "InvertRect 20 0 33 15\n"},
      {3, 4, ""},  // starts inside the character
      {0, 2, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.start) + "-" + std::to_string(row.end));
    RangeList selection;
    RangeListAdd(selection, row.start, row.end);
    PaintSpan span;
    span.left = 20;
    span.height = 15;
    span.range = selection.FirstItem();
    device_.ClearLogs();
    second->PaintSelection(&span);
    EXPECT_EQ(device_.LogText(), row.log);
  }
}

}  // namespace
}  // namespace vm
