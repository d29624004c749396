// A navigator display: a document display that shows the document's table of contents as the
// navigator defines it. It holds a handle reference on its navigator for its whole life, as
// every user of a navigator does, so the navigator cache keeps it.
//
// Its boxes are entry boxes (NavEntryBox), made by a NavFormatter; the entries expanded before
// a reformat are expanded again after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CountedRef.h"
#include "layout/DocDisplay.h"
#include "style/Navigator.h"

namespace vm {

class ElemNode;

// The record a view hands the boxes of a navigator display with an entry query: the entry box
// that answered's parent, the entry's element and its title element, then the entry's hit count,
// flags and level. Boxes read the element to look for and fill the rest when they answer 1.
struct NavEntryQuery {
  void* parentEntry;
  ElemNode* entry;
  ElemNode* title;
  uint16_t hitCount;
  int8_t flags;
  int8_t level;
};
static_assert(sizeof(void*) != 8 || sizeof(NavEntryQuery) == 32);
static_assert(offsetof(NavEntryQuery, hitCount) == 3 * sizeof(void*));
static_assert(offsetof(NavEntryQuery, flags) == 3 * sizeof(void*) + 2);
static_assert(offsetof(NavEntryQuery, level) == 3 * sizeof(void*) + 3);

// Notification codes of the entry queries and of expanding and collapsing an entry.
inline constexpr int kNavQueryEntry = 21;
inline constexpr int kNavQueryParent = 22;
inline constexpr int kNavQueryFirstChild = 23;
inline constexpr int kNavQueryPrev = 24;
inline constexpr int kNavQueryNext = 25;
inline constexpr int kNavCollapse = 26;
inline constexpr int kNavExpand = 27;

class NavDisplay : public DocDisplay {
 public:
  // Formats with options 0 in the given sheet: the opener passes the navigator's own sheet when
  // it names one the engine can load.
  NavDisplay(SgmlDoc* document, vm::StyleSheet* sheet, vm::Navigator* navigator,
             ElemNode* startElement = nullptr);
  ~NavDisplay() override;

  DisplayKind Kind() override { return DisplayKind::kNavigator; }
  void* Navigator() override { return navigator_.Get(); }
  // With keepState, records the expanded entries first; the views showing the display forget
  // their current entry.
  void Clear(int keepState) override;
  // A NavFormatter for the display's own pass, a plain formatter for anything else.
  std::unique_ptr<Formatter> CreateFormatter(DisplayNode* node, NodeList* output,
                                             SgmlDoc* document, CharFormat* format,
                                             ElemNode* startElement) override;
  // The entry elements recorded by the last Clear, in list order; the record is emptied.
  std::vector<ElemNode*> TakeSavedExpansion() { return std::move(savedExpansion_); }

 private:
  // Counted as well: the cache may be emptied while a display still shows the navigator.
  CountedRef<vm::Navigator> navigator_;
  std::vector<ElemNode*> savedExpansion_;
  bool formatted_ = false;
};

}  // namespace vm
