// The controls of a running engine dialog as its controller reaches them. DlgWnd gives them over
// a dialog of the dialog layer; tests may give their own.
#pragma once

#include <string>

#include "api/Vellumat.h"

namespace vm {

class Dlg;

class DlgItems {
 public:
  virtual ~DlgItems() = default;

  virtual VmWord Window() = 0;
  virtual void BringToTop() = 0;
  // Sends the dialog its Cancel command, as if pressed; nothing once the window is gone.
  virtual void Cancel() = 0;
  virtual void EnableItem(int id, bool enable) = 0;
  virtual void ShowItem(int id, bool show) = 0;
  virtual void FocusItem(int id) = 0;
  virtual void SetItemText(int id, const std::string& text) = 0;
  virtual std::string ItemText(int id) = 0;
  virtual int ListAdd(int id, const std::string& text) = 0;
  virtual int ListCurSel(int id) = 0;
  virtual int ListSelItems(int id, int* indexes, int capacity) = 0;
  virtual void ListSetCurSel(int id, int index) = 0;
  virtual void ListSetHorizontalExtent(int id, int pixels) = 0;
  // The width of the text in the control's font, in pixels.
  virtual int ItemTextWidth(int id, const std::string& text) = 0;
  virtual int ComboAdd(int id, const std::string& text) = 0;
  virtual int ComboCurSel(int id) = 0;
  virtual void ComboSetCurSel(int id, int index) = 0;
  virtual void ComboReset(int id) = 0;
  virtual void CheckButton(int id, int state) = 0;
  virtual int IsChecked(int id) = 0;
  virtual void SetReadOnly(int id, bool readOnly) = 0;

  // The controller served; none until Dlg::Attach.
  Dlg* dlg = nullptr;
};

}  // namespace vm
