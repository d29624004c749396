// The items a dialog or the host chooses from (link targets, attributes), in the order they were
// appended, with a caption.
#pragma once

#include <string>

#include "core/SList.h"

namespace vm {

class ChoiceItem : public SListItem {
 public:
  // The text the dialogs and the host show for the item.
  virtual std::string Describe() const { return "<default>"; }
  // What happens when the user picks the item.
  virtual void Choose() {}
};

// Owns its items. Items are only ever appended, so the list keeps its last item to append there.
class ChoiceList : public SList {
 public:
  // The caption is copied; none gives the engine context's untitled name.
  explicit ChoiceList(const char* caption = nullptr);

  void Append(ChoiceItem* item);
  ChoiceItem* FirstItem() const { return static_cast<ChoiceItem*>(First()); }
  static ChoiceItem* NextItem(const ChoiceItem* item) {
    return static_cast<ChoiceItem*>(item->Next());
  }
  const std::string& Caption() const { return caption_; }

 private:
  SListItem* last_ = nullptr;
  std::string caption_;
};

}  // namespace vm
