// One entry of a navigator display: an element the navigator accepts, titled by the formatted
// content of its title element, with an expand/collapse icon, a mark and a count of search hits.
// Its child entries are linked as box-list neighbours: spliced into the display's list right
// after the entry while it is expanded, kept in the entry's own list while it is collapsed.
#pragma once

#include <cstdint>
#include <string>

#include "core/NodeList.h"
#include "layout/LayoutBox.h"

namespace vm {

class ElemNode;
class OutputDevice;
struct NavEntryQuery;

// Notification codes an entry answers besides the entry queries (NavDisplay.h).
inline constexpr int kNavPointerMoved = 0;    // text position under the pointer; repaints
inline constexpr int kNavPointerPlaced = 1;   // the same, without repainting
inline constexpr int kNavIsMarked = 3;        // 2 marked, 1 not
inline constexpr int kNavMark = 4;            // the entry and every entry below it
inline constexpr int kNavUnmark = 5;
inline constexpr int kNavCollectTags = 6;     // a TagSet*
inline constexpr int kNavCountHits = 17;      // a NodeList* of RangeItems, in text order
inline constexpr int kNavExpandAt = 18;       // a text position
// Answers 1 with the entry element written through the argument (an ElemNode**) when expanded.
inline constexpr int kNavExpandedElement = 19;
// The argument is an ElemNode*** holding the place in a record of expanded entries ended by
// none; the entry moves it to where its scan stopped (none at the end) and expands when named.
inline constexpr int kNavRestoreExpansion = 20;

// What every entry of a device resolution is measured with: the navigator icons (3 to 7) and
// the device's default font.
struct NavMetrics {
  int iconWidth = 0;       // the widest navigator icon
  int iconHeight = 0;      // the tallest
  int hitDigitsWidth = 0;  // the widest of "000" ... "999"
  int fontAscent = 0;
  int fontDescent = 0;
  int rowHeight = 0;
};
// The metrics of the device's resolution, measured on the first call for it; without a device,
// those of a 96-dpi screen without a font.
const NavMetrics& NavMetricsFor(OutputDevice* device);

class NavEntryBox : public LayoutBox {
 public:
  static constexpr uint8_t kExpanded = 1;
  static constexpr uint8_t kCurrent = 2;
  static constexpr uint8_t kLocate = 4;
  static constexpr uint8_t kMarked = 8;
  // Title flags of TocBody::FindTitle: this one becomes kLocate.
  static constexpr uint32_t kTitleLocate = 4;

  // Listed in `list` (the display's box list) when top-level.
  NavEntryBox(ElemNode* entry, ElemNode* title, CharFormat* format, int level, uint32_t titleFlags,
              NodeList* list);
  // Collapsed children go with their entry.
  ~NavEntryBox() override;

  int32_t TextLength() override;
  int IsBlockStart() override { return 1; }
  int Ascent() override { return 0; }
  int Descent() override;
  int Width() override;
  int LeftIndent() override { return 3; }
  int RightIndent() override { return 3; }
  int BaselineShift() override { return 0; }
  int Justify() override { return 0; }
  int LineKind() override { return 0; }
  int ChangeBar() override { return 0; }
  void FitWidth(int) override {}
  void EmitItems(NodeList& items) override;
  // The entry's icon, right-aligned in the box and centred in the row, and the mark over it.
  void Paint(int x, int y) override;
  int Notify(int x, int y, int kind, intptr_t argument) override;

  // Appends a child entry at the end of the children (kept collapsed).
  void AddChild(NavEntryBox* child);
  // Splices the children in after the entry; nothing without children or when expanded.
  bool Expand();
  // Collapses the expanded children first, then takes the children out of the list.
  bool Collapse();
  bool Toggle() { return IsExpanded() ? Collapse() : Expand(); }

  NodeList& TitleBoxes() { return titleBoxes_; }
  ElemNode* EntryElement() const { return entry_; }
  ElemNode* TitleElement() const { return title_; }
  NavEntryBox* Parent() const { return parent_; }
  NavEntryBox* FirstChild() const { return firstChild_; }
  NavEntryBox* NextSibling() const { return nextSibling_; }
  NavEntryBox* PrevSibling() const { return prevSibling_; }
  bool HasChildren() const { return firstChild_ != nullptr; }
  bool IsExpanded() const { return (flags_ & kExpanded) != 0; }
  uint8_t Flags() const { return flags_; }
  int Level() const { return level_; }
  uint16_t HitCount() const { return hitCount_; }
  int IconOffset() const { return iconOffset_; }
  // The built-in icon the entry shows now (with the "at" forms for the current entry of the
  // current view).
  int IconNumber();
  // Where the icon column starts: the hit digits while the current view shows hits, then 12
  // units a level.
  int IconColumn();
  // The icon's left edge and top relative to the drawing point (the row's top).
  int IconLeft();
  int IconTop();
  // The document text the entry stands for, [start, end) of its element.
  bool EntryHolds(int32_t position) const;

 private:
  NodeList* Containing();
  void MarkAll(bool on);
  void CountHits(NodeList* ranges);
  void ExpandAt(int32_t position);
  ElemNode** RestoreExpansion(ElemNode** item);
  int Navigate(int kind, NavEntryQuery* query);
  void FillQuery(NavEntryQuery* query);
  int PointerAt(int kind, int32_t position, int x, int y);
  // The neighbouring top-level entry in the display's list.
  NavEntryBox* TopLevelNeighbour(bool next);

  NodeList titleBoxes_;
  ElemNode* entry_;
  ElemNode* title_;
  NodeList* list_;
  NavEntryBox* parent_ = nullptr;
  NavEntryBox* firstChild_ = nullptr;
  NavEntryBox* lastChild_ = nullptr;
  NavEntryBox* prevSibling_ = nullptr;
  NavEntryBox* nextSibling_ = nullptr;
  // The children while collapsed.
  NodeList children_;
  int32_t iconOffset_ = 0;
  uint16_t hitCount_ = 0;
  uint8_t flags_ = 0;
  int level_;
};

// One line for dumps: the level as two blanks each, then "level flags hits 'title' icon" (the
// title's text as its boxes copy it; a document must be in scope, LayoutDocument.h).
std::string DescribeNavEntry(NavEntryBox& entry, int32_t documentEnd);

}  // namespace vm
