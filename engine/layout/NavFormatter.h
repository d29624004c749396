// The formatter of a navigator display: it walks the document as the navigator defines its
// entries, makes one entry box per accepted element, and formats only the entries' title
// elements, each into its entry's own box list. Nothing else of the document is emitted; rules,
// tags and icons are left out of the titles, and instructions show only in their hidden form.
#pragma once

#include <vector>

#include "layout/Formatter.h"

namespace vm {

class NavDisplay;
class NavEntryBox;
class Navigator;

class NavFormatter : public Formatter {
 public:
  NavFormatter(NavDisplay* display, Navigator* navigator, ElemNode* startElement);
  ~NavFormatter() override;

  int OpenElement(ElemNode* element) override;
  int CloseElement(ElemNode* element) override;
  // Text outside the titles makes no boxes: its marks are passed over.
  int CharacterData(ElemNode* element, int64_t from, int64_t to) override;
  // The navigator's size limits and scale around the walk, a closing break, then the expansion
  // kept from before the reformat (or the only top-level entry expanded).
  int FormatPass(bool withBreaks) override;
  void AddBeforeRule(int32_t, int) override {}
  void AddAfterRule(int32_t, int) override {}
  void AddStartTag(ElemNode*) override {}
  void AddFlagIcon(ElemNode*) override {}
  void AddEndTag(ElemNode*) override {}
  void AddProcInstr(TextMark* mark, CharFormat* format, bool shown) override;

 private:
  NavDisplay* navDisplay_;
  Navigator* navigator_;
  // The title element in force per element depth; grows with the document's depth.
  std::vector<ElemNode*> titles_{nullptr};
  // The enclosing entries of the current one, one per entry level.
  std::vector<NavEntryBox*> enclosing_;
  NavEntryBox* current_ = nullptr;
  NavEntryBox* firstTop_ = nullptr;
  bool singleTop_ = true;
};

}  // namespace vm
