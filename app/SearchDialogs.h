// The search dialogs besides Global Search: 130 "Search Current Document" (counts and steps
// through the hits of the document pane), 149 the match list, 185 "SRO Search" and 186 "Torque
// Search" (one text each). The match list is modeless: the frame stays usable beside it, and
// the document closes it (CTrevikDoc::CloseMatchList). The others run as modal dialogs; the
// local search stays open for any number of OKs.
#pragma once

#include <optional>
#include <string>

#include "afx/Dialog.h"
#include "api/Vellumat.h"

namespace trevik {

class CTrevikDoc;

vm::dlg::DialogTemplate LocalSearchTemplate();
vm::dlg::DialogTemplate MatchListTemplate();
vm::dlg::DialogTemplate SearchEntryTemplate(unsigned id, const char* caption, const char* prompt);

// A dialog stands over the pane where the engine puts the hit it moves to: the view moves down
// until the hit's box as the pane draws it is below the dialog, and a line more, so the line
// before it shows too.
void KeepHitClearOf(VmHWnd pane, const vm::dlg::DialogModel::Place& dialog, const VmRangeRecord& hit);

// The count field's text: the number in decimal, or "99999+" above the five digits the field
// is made for (a count is never cut to its first digits).
std::string MatchCountText(long count);

class CLocalSearchDlg : public vm::afx::Dialog {
 public:
  explicit CLocalSearchDlg(CTrevikDoc& doc);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void Step(int command);
  CTrevikDoc& doc_;
};

class CMatchListDlg : public vm::afx::Dialog {
 public:
  explicit CMatchListDlg(CTrevikDoc& doc);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  CTrevikDoc& doc_;
};

// One text and OK: the SRO number or the part name.
class CSearchEntryDlg : public vm::afx::Dialog {
 public:
  // Shows the text given (the one typed before, when the dialog comes back after a message).
  CSearchEntryDlg(vm::dlg::DialogTemplate spec, std::string shown) : Dialog(std::move(spec)), text_(std::move(shown)) {}
  const std::string& Text() const { return text_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::string text_;
};

class CSroSearchDlg : public CSearchEntryDlg {
 public:
  explicit CSroSearchDlg(std::string shown = {});
};

class CTorqueSearchDlg : public CSearchEntryDlg {
 public:
  explicit CTorqueSearchDlg(std::string shown = {});
};

}  // namespace trevik
