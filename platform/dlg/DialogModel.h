// A running dialog's state: its controls' texts, rows, selections and enabled states, its
// caption and place. The back ends show it; the application changes it and hears about the
// user's actions through a listener. Changes the program makes notify nobody.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dlg/DialogTemplate.h"

namespace vm::dlg {

class DialogListener {
 public:
  virtual ~DialogListener() = default;
  // The user acted on control `id`: kNotifyClicked, kNotifySelChange, kNotifyDoubleClick or
  // kNotifyEditChange.
  virtual void OnNotify(int id, int code) = 0;
};

// Told of every change, so a screen can follow the model.
class DialogObserver {
 public:
  virtual ~DialogObserver() = default;
  virtual void ControlChanged(int id) = 0;
  virtual void DialogChanged() = 0;  // caption, place, topmost, focus, raised, ended
};

struct ControlState {
  ControlTemplate layout;
  bool enabled = true;
  std::vector<std::string> rows;
  int selection = -1;
  std::vector<int> selections;  // multiple-selection lists: every selected row, in order
  std::string text;  // what the control shows: a label, an edit's text, a button's caption
  bool checked = false;
  bool readOnly = false;
  bool visible = true;
  int horizontalExtent = 0;  // list boxes: how wide the rows scroll, in pixels
  unsigned rowsRevision = 0;  // lists and combo boxes: counts the changes of their rows
};

class DialogModel {
 public:
  // A template in dialog units is placed in pixels by the dialog font first (DialogFont.h).
  explicit DialogModel(const DialogTemplate& dialog);

  // A number naming the running dialog, never given twice in a process.
  uintptr_t Handle() const { return handle_; }

  const DialogTemplate& Template() const { return template_; }
  const std::vector<ControlState>& Controls() const { return controls_; }
  const ControlState* Find(int id) const;

  void SetListener(DialogListener* listener) { listener_ = listener; }
  void SetObserver(DialogObserver* observer) { observer_ = observer; }
  DialogObserver* Observer() const { return observer_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  struct Place {
    int x = 0, y = 0, width = 0, height = 0;
  };
  const Place& Placement() const { return place_; }
  void SetPlacement(const Place& place, bool topmost);
  bool Topmost() const { return topmost_; }
  // A modeless dialog the user works beside: the program's other windows keep taking input while
  // it shows (a progress box, by default, holds them off).
  void SetOthersTakeInput(bool on) { othersTakeInput_ = on; }
  bool OthersTakeInput() const { return othersTakeInput_; }

  // The control that takes the keys when the dialog shows; 0 leaves it to the back end. A static
  // text or an unknown id is refused (false), keeping the focus where it was.
  bool SetFocus(int id);
  int Focus() const { return focus_; }

  void Enable(int id, bool enabled);
  bool IsEnabled(int id) const;
  void Show(int id, bool visible);
  bool IsVisible(int id) const;

  // Texts of labels, edits and buttons; an edit's text keeps its line breaks as CR LF.
  void SetText(int id, const std::string& text);
  std::string Text(int id) const;
  void SetReadOnly(int id, bool readOnly);
  bool IsReadOnly(int id) const;
  // Check boxes.
  void SetChecked(int id, bool checked);
  bool IsChecked(int id) const;
  void SetHorizontalExtent(int id, int pixels);
  int HorizontalExtent(int id) const;
  // Brings the dialog above the others; the count says how often it was asked.
  void Raise();
  int RaiseCount() const { return raised_; }

  // Lists and combo boxes. Indexes outside the rows are refused (-1 or false), never read.
  int ListAdd(int id, const std::string& text);  // the new row's index; sorted lists insert in order
  void ListReset(int id);
  // Every row at once, one change for a screen to follow however many rows (a sorted list
  // sorts them); the selection is cleared.
  void ListSetRows(int id, std::vector<std::string> rows);
  int ListCount(int id) const;
  int ListGetSel(int id) const;  // -1 when nothing is selected (a multiple-selection list: the last row clicked)
  bool ListSetSel(int id, int index);  // -1 clears; no notification; a multiple-selection list keeps that row only
  // Every selected row in order (one at most in a single-selection list).
  std::vector<int> ListSelections(int id) const;
  std::string ListText(int id, int index) const;
  int ListFindExact(int id, const std::string& text) const;  // -1 when absent

  // The user's actions, from a back end: ignored on a disabled control or an ended dialog.
  // Selecting a row of a multiple-selection list selects it or, when it was selected, clears it.
  bool UserSelect(int id, int index);
  bool UserClick(int id);
  // Typing into an edit (not a read-only one) replaces its text; a single-line edit keeps the
  // first line only.
  bool UserType(int id, const std::string& text);
  // A check box set to the state (a click when it changes).
  bool UserCheck(int id, bool checked);
  // A double click on a list row: it is selected first (a selection change when it was not).
  bool UserDoubleClick(int id, int index);

  // The first ending wins: a later one (a command ending the dialog from inside another) is
  // ignored.
  void End(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

 private:
  ControlState* FindMutable(int id);
  ControlState* FindList(int id);
  ControlState* FindKind(int id, ControlKind kind);
  void Changed(int id);

  DialogTemplate template_;
  std::vector<ControlState> controls_;
  std::string caption_;
  Place place_;
  bool topmost_ = false;
  bool othersTakeInput_ = false;
  int focus_ = 0;
  uintptr_t handle_ = 0;
  int raised_ = 0;
  bool ended_ = false;
  int result_ = 0;
  DialogListener* listener_ = nullptr;
  DialogObserver* observer_ = nullptr;
};

}  // namespace vm::dlg
