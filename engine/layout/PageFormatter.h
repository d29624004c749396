// The formatter of a print job. Besides the document's boxes it makes what only paper needs: it
// prints only the job's element ranges, captures the first HEAD, FOOT, HEAD-1 and FOOT-1 elements
// into the job's regions wherever they stand, turns PRN-TYPE LHEAD..RFOOT into running-header
// fields and PRN-FF into page-break markers, records the pages of elements that contents lists
// refer to, and turns elements whose style has an ICON into numbered notes after the document.
#pragma once

#include <cstdint>
#include <vector>

#include "core/NodeList.h"
#include "layout/Formatter.h"

namespace vm {

class FootnoteBodyBox;
class Navigator;
class PrintJob;
class TocEntryBox;
class TagSetEntry;

class PageFormatter : public Formatter {
 public:
  // The whole job into the display's own list; output starts detached and attaches inside the
  // print ranges.
  explicit PageFormatter(PrintJob* job);
  ~PageFormatter() override;

  int OpenElement(ElemNode* element) override;
  int CloseElement(ElemNode* element) override;
  // The document pass, then the notes; with breaks the running-header fields of contents pages
  // are cleared first and a last block break ends the document.
  int FormatPass(bool withBreaks) override;
  // The element becomes a note: its number here, its content after the document.
  void AddIcon(ElemNode* element, DisplayNode* display, Atom* iconName) override;
  void AddFlagIcon(ElemNode*) override {}
  void AddNamedIcon(ElemNode*) override {}
  // No rules in contents lists.
  void AddBeforeRule(int32_t position, int thickness) override;
  void AddAfterRule(int32_t position, int thickness) override;

 private:
  // Region capture: the element that opened a region and the output it replaced.
  struct OpenRegion {
    ElemNode* element;
    NodeList* saved;
  };
  // Where an element's page record goes: after its leading block break, else before its first
  // box, else at the end.
  void PlacePageRecord(int32_t* record, int32_t position, ListNode* before);
  void AddPageRecordsOfDescendants(ElemNode* element, ListNode* before);
  void AddBoxAt(LayoutBox* box, ListNode* before);
  // Moves the range iterator past the element and every range nested in it.
  void LeaveRange(ElemNode* element);
  void AddNotes();
  // Runs the body with the format stack holding only the format (unchanged without one).
  template <typename Body>
  void InFormat(CharFormat* format, Body body);
  // One printed contents list: the navigator's entries inside the print ranges.
  void ContentsPass(vm::Navigator* navigator, bool another);
  int OpenContentsElement(ElemNode* element);
  int CloseContentsElement(ElemNode* element);

  PrintJob* job_;
  TagSetEntry* range_ = nullptr;
  std::vector<OpenRegion> regions_;
  NodeList pendingNotes_;
  int noteCount_ = 0;
  // The element formatted into a note: its own ICON does not apply again.
  ElemNode* noteElement_ = nullptr;
  // The document root's format (one use): notes stand after the document, so they are formatted
  // in its context, not in that of the list or note they were called from.
  CharFormat* rootFormat_ = nullptr;
  // The contents pass under way: its navigator, whether the walk is inside a print range, the
  // entry being filled and its title, the level, and per open element whether it opened an
  // entry.
  vm::Navigator* navigator_ = nullptr;
  bool inside_ = false;
  TocEntryBox* entry_ = nullptr;
  ElemNode* entryTitle_ = nullptr;
  int level_ = 0;
  std::vector<uint8_t> opened_;
};

}  // namespace vm
