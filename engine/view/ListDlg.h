// The list dialog: the user picks one entry of a choice list (link targets, attributes). The
// wide list dialog of an application also scrolls its rows sideways as far as the widest.
#pragma once

#include <memory>

#include "view/ChoiceList.h"
#include "view/Dlg.h"

namespace vm {

inline constexpr int kListRowsId = 101;

class ListDlg : public Dlg {
 public:
  // Takes the list.
  explicit ListDlg(ChoiceList* choices);

  DlgTemplateIndex TemplateIndex() override { return DlgTemplateIndex::kList; }
  std::optional<std::string> Caption() override;
  int Init() override;
  int Command(int id, int code, int* result) override;

 protected:
  // The entry at the index, none outside the list.
  ChoiceItem* ItemAt(int index) const;
  ChoiceList& Choices() const { return *choices_; }

 private:
  std::unique_ptr<ChoiceList> choices_;
};

class WideListDlg : public ListDlg {
 public:
  using ListDlg::ListDlg;
  // The horizontal extent is the widest entry plus the width of "X".
  int Init() override;
};

}  // namespace vm
