// What the two kinds of table box share: the table element, and the text and pictures of the
// boxes inside their cells, which answer for the table in copying, ownership and notifications.
#pragma once

#include <cstdint>
#include <functional>

#include "layout/LayoutBox.h"

namespace vm {

class ElemNode;

class TableBox : public LayoutBox {
 public:
  TableBox(ElemNode* table, int32_t position, CharFormat* format)
      : LayoutBox(position, format), table_(table) {}

  int32_t TextLength() override;
  LayoutBox* OwnerOf(ElemNode* element) override;
  int32_t TextLengthIn(int32_t from, int32_t to) override;
  void CopyText(int32_t from, int32_t to, char* out) override;
  // Only "a graphic was replaced" (15) concerns the boxes inside the cells.
  int Notify(int x, int y, int kind, intptr_t argument) override;

  ElemNode* Table() const { return table_; }
  // The text the box stands for ends here: the table's end unless content that follows the
  // grids (a table note) is formatted after the box.
  void SetTextEnd(int32_t end) { end_ = end; }
  // A print job has said that the table lost columns (once a job: the job's boxes are its own).
  bool LossReported() const { return lossReported_; }
  void SetLossReported() { lossReported_ = true; }

 protected:
  // Visits the boxes of every cell in the table's cell order until `visit` answers false.
  virtual void VisitCellBoxes(const std::function<bool(LayoutBox*)>& visit) const = 0;

 private:
  ElemNode* table_;
  int32_t end_ = -1;
  bool lossReported_ = false;
};

}  // namespace vm
