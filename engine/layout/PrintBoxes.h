// The boxes only paper needs: note numbers and note bodies, page-break and contents-end markers,
// running-header fields, and the page records of contents lists with their references. The
// paginated view reads them back while it lays out and paints pages.
#pragma once

#include <string>

#include "core/NodeList.h"
#include "layout/CompositeItem.h"
#include "layout/LayoutBox.h"

namespace vm {

class ElemNode;
class PageRecords;

// Notify code that asks a box what page break it stands for.
inline constexpr int kNotifyPageMarker = 7;
// Marker values: a forced page break, the end of the last contents list, the end of a contents
// list that another follows.
inline constexpr int kMarkerPageBreak = 1;
inline constexpr int kMarkerLastContents = 2;
inline constexpr int kMarkerMoreContents = 3;

// Running-header fields: codes 9 to 14 (left, middle, right header; left, middle, right footer).
inline constexpr int kFirstPageField = 9;
inline constexpr int kPageFieldCount = 6;
inline constexpr int kPageFieldLength = 60;

// A running line longer than its room: `text` cut to at most `limit` bytes, ending in "..." after
// its last whole word (inside a word only when no blank stands in the second half); the text
// itself when it is no longer than the limit.
std::string ShortenedText(const std::string& text, size_t limit);

// A note's number where its element stood, raised above the line's baseline.
class FootnoteRefBox : public LayoutBox {
 public:
  FootnoteRefBox(int32_t position, CharFormat* format, int number)
      : LayoutBox(position, format), number_(number) {}
  int Ascent() override;
  int Descent() override;
  int Width() override;
  void Paint(int x, int y) override;
  int Number() const { return number_; }

 private:
  int number_;
};

// The same number opening the note's text after the document; holds the note's content boxes
// until the page formatter moves them into the display.
class FootnoteBodyBox : public FootnoteRefBox {
 public:
  FootnoteBodyBox(int32_t position, CharFormat* format, int number)
      : FootnoteRefBox(position, format, number) {}
  ~FootnoteBodyBox() override { content_.DeleteAll(); }
  NodeList& Content() { return content_; }

 private:
  NodeList content_;
};

// A block of its own that tells the pagination where a page must end.
class MarkerBox : public LayoutBox {
 public:
  MarkerBox(int32_t position, CharFormat* format, int value) : LayoutBox(position, format), value_(value) {}
  int IsBlockStart() override { return 1; }
  int IsGenerated() override { return 1; }
  int Notify(int x, int y, int kind, intptr_t argument) override;
  int Value() const { return value_; }

 private:
  int value_;
};

// Sets a running-header field to a fixed text when painted.
class HeaderTextBox : public LayoutBox {
 public:
  HeaderTextBox(int32_t position, CharFormat* format, std::string text, int field)
      : LayoutBox(position, format), text_(std::move(text)), field_(field) {}
  int IsGenerated() override { return 1; }
  void Paint(int x, int y) override;
  const std::string& Text() const { return text_; }
  int Field() const { return field_; }

 private:
  std::string text_;
  int field_;
};

// Sets a running-header field to the start of an element's text when painted.
class HeaderElemBox : public LayoutBox {
 public:
  HeaderElemBox(int32_t position, CharFormat* format, ElemNode* element, int field)
      : LayoutBox(position, format), element_(element), field_(field) {}
  int IsGenerated() override { return 1; }
  void Paint(int x, int y) override;
  // At most 60 characters of the element's text; the preserved space (character 1) and line
  // ends become blanks.
  std::string FieldText() const;
  int Field() const { return field_; }

 private:
  ElemNode* element_;
  int field_;
};

// One entry of a printed contents list: its title's boxes, indented by its level, and the page
// reference after them.
class TocEntryBox : public LayoutBox {
 public:
  TocEntryBox(ElemNode* entry, ElemNode* title, CharFormat* format, int level);
  ~TocEntryBox() override { content_.DeleteAll(); }
  int IsBlockStart() override { return 1; }
  int Ascent() override { return 0; }
  int Descent() override { return 0; }
  int Width() override;
  int LeftIndent() override;
  int RightIndent() override;
  int BaselineShift() override { return 0; }
  // One TocEntryItem over the content.
  void EmitItems(NodeList& items) override;
  NodeList& Content() { return content_; }
  ElemNode* Entry() const { return entry_; }
  ElemNode* Title() const { return title_; }
  int Level() const { return level_; }

 private:
  ElemNode* entry_;
  ElemNode* title_;
  uint8_t level_;
  NodeList content_;
};

// A contents entry's lines: its content broken to the page width less the level's indent, drawn
// shifted by it.
class TocEntryItem : public CompositeItem {
 public:
  TocEntryItem(TocEntryBox* box, int pageWidth);
  int Ascent() override { return 0; }
  int Descent() override { return CompositeItem::Ascent(); }
  int Width() override { return shift_ + CompositeItem::Width(); }
  int LeftIndent() override;
  int RightIndent() override;
  int Justify() override { return 0; }
  void FitWidth(int) override {}
  void Paint(int x, int y) override;

 private:
  int shift_;
};

// Writes the page its block is laid out on into its element's record.
class PageNoRecordBox : public LayoutBox {
 public:
  PageNoRecordBox(int32_t position, CharFormat* format, int32_t* record)
      : LayoutBox(position, format), record_(record) {}
  int IsGenerated() override { return 1; }
  void EmitItems(NodeList& items) override;
  // The page the box ended up on: a block laid out while one page filled may begin the next.
  void SetPage(int32_t page) {
    if (record_) *record_ = page;
  }

 private:
  int32_t* record_;
};

// " N": the page recorded for a contents entry's target, " xx" before it is known.
class PageRefBox : public LayoutBox {
 public:
  PageRefBox(int32_t position, CharFormat* format, const int32_t* record)
      : LayoutBox(position, format), record_(record) {}
  int IsGenerated() override { return 1; }
  int Ascent() override;
  int Descent() override;
  int Width() override;
  void Paint(int x, int y) override;
  std::string Text() const;

 private:
  const int32_t* record_;
};

}  // namespace vm
