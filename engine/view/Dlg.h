// The controller of one of the engine's own dialogs, which fills its controls and reacts to its
// commands. It reaches the controls only through its DlgItems (the running dialog's window),
// never the dialog layer itself, so tests may give it any items.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "api/Vellumat.h"

namespace vm {

class DlgItems;

// The template a controller names; the host may replace each by its own of the same name.
enum class DlgTemplateIndex : int {
  kInput = 0,
  kList = 1,
  kNote = 2,
  kLink = 3,
  kPrint = 4,
  kPrinterSetup = 5,
  kPageSetup = 6,  // the printer's paper and orientation (the print dialog's Setup)
};

// The template's name of the index ("DlgInput" ...), none outside the table.
const char* DialogTemplateName(DlgTemplateIndex index);

// The ids every template gives its OK and Cancel buttons, and the list notifications the
// controllers react to.
inline constexpr int kDlgIdOk = 1;
inline constexpr int kDlgIdCancel = 2;
inline constexpr int kDlgNotifySelChange = 1;
inline constexpr int kDlgNotifyDoubleClick = 2;

// Results the controllers end with: OK, Cancel, and "open the partner dialog".
inline constexpr int kDlgResultOk = 1;
inline constexpr int kDlgResultCancel = 0;
inline constexpr int kDlgResultPartner = 3;

class Dlg {
 public:
  Dlg();
  // Deletes its items (the window's record leaves the dialog map with them).
  virtual ~Dlg();
  Dlg(const Dlg&) = delete;
  Dlg& operator=(const Dlg&) = delete;

  virtual DlgTemplateIndex TemplateIndex() = 0;
  // The caption to show; none keeps the template's own.
  virtual std::optional<std::string> Caption() { return std::nullopt; }
  virtual int Init() { return 1; }
  // Reacts to control `id`'s notification `code`: 0 ends the dialog with `*result`, anything
  // else leaves it open.
  virtual int Command(int id, int code, int* result) = 0;

  // The use count: 1 at construction; the last Release deletes the controller.
  void AddRef() { ++uses_; }
  void Release();
  int32_t Uses() const { return uses_; }

  // Binds the controller and the window's items both ways, tells the host a dialog was created
  // and answers Init.
  int Attach(std::unique_ptr<DlgItems> items);
  DlgItems* Items() const { return wnd_.get(); }
  // The dialog window's handle; 0 before the window exists.
  virtual VmWord Window() const;

  // The items' operations on the controller itself; without a window they do nothing and
  // answer none.
  void BringToTop();
  void Cancel();
  void EnableItem(int id, bool enable);
  void ShowItem(int id, bool show);
  void FocusItem(int id);
  void SetItemText(int id, const std::string& text);
  // At most size - 1 bytes and a zero; the length copied.
  int GetItemText(int id, char* buffer, int size);
  std::string ItemText(int id);
  int ListAdd(int id, const std::string& text);
  int ListCurSel(int id);
  int ListSelItems(int id, int* indexes, int capacity);
  void ListSetCurSel(int id, int index);
  void ListSetHorizontalExtent(int id, int pixels);
  int ItemTextWidth(int id, const std::string& text);
  int ComboAdd(int id, const std::string& text);
  int ComboCurSel(int id);
  void ComboSetCurSel(int id, int index);
  void ComboReset(int id);
  void CheckButton(int id, int state);
  int IsChecked(int id);
  void SetReadOnly(int id, bool readOnly);

 private:
  int32_t uses_ = 1;
  std::unique_ptr<DlgItems> wnd_;
};

// Holds a controller for a scope; the reference is the holder's.
class DlgRef {
 public:
  explicit DlgRef(Dlg* dialog) : dialog_(dialog) {}
  ~DlgRef() {
    if (dialog_) dialog_->Release();
  }
  DlgRef(const DlgRef&) = delete;
  DlgRef& operator=(const DlgRef&) = delete;
  Dlg* get() const { return dialog_; }
  Dlg* operator->() const { return dialog_; }

 private:
  Dlg* dialog_;
};

}  // namespace vm
