// The engine's dialog templates.
#include "view/EngineDlgTemplates.h"

#include <utility>

namespace vm {
namespace {

using sys::ControlKind;
using sys::ControlTemplate;
using sys::DialogTemplate;

// Describes the engine's dialogs as data. Small helpers fill in one control each, a function per
// dialog gathers them through Dialog, and EngineDialogTemplates returns the whole set. Control ids
// count only within their dialog: 101 is a label in one and a list box in another, so code that
// looks up a control must know which dialog it is in. Ids 1 and 2 are the confirming and
// cancelling buttons throughout, matching IDOK and IDCANCEL on Windows.
ControlTemplate Control(ControlKind kind, int id, const char* text, int x, int y, int width,
                        int height) {
  ControlTemplate control;
  control.kind = kind;
  control.id = id;
  control.text = text;
  control.x = x;
  control.y = y;
  control.width = width;
  control.height = height;
  return control;
}

// The height is fixed at 8 units, enough for one line of text, so a longer text needs more width.
ControlTemplate Label(int id, const char* text, int x, int y, int width) {
  return Control(ControlKind::StaticText, id, text, x, y, width, 8);
}

// All buttons are 50 by 14, so neighbours in a row start 54 apart for a gap of 4: OK at 89 ends at
// 139 and Cancel follows at 143.
ControlTemplate Button(int id, const char* text, int x, int y, bool isDefault = false) {
  ControlTemplate button = Control(ControlKind::PushButton, id, text, x, y, 50, 14);
  button.isDefault = isDefault;
  return button;
}

// Starts empty and on a single line; a caller that wants more sets multiLine on the result.
ControlTemplate Edit(int id, int x, int y, int width, int height) {
  return Control(ControlKind::Edit, id, "", x, y, width, height);
}

DialogTemplate Dialog(const char* name, const char* caption, int width, int height,
                      std::vector<ControlTemplate> controls) {
  DialogTemplate dialog;
  dialog.name = name;
  dialog.caption = caption;
  dialog.width = width;
  dialog.height = height;
  dialog.controls = std::move(controls);
  // Positions and sizes are in dialog units, which scale with the dialog's font, and not in
  // pixels.
  dialog.dialogUnits = true;
  return dialog;
}

DialogTemplate InputTemplate() {
  // Keeps a margin of 7 on both sides: the field is 200 - 14 = 186 wide, and Cancel ends at 143 +
  // 50 = 193.
  return Dialog("DlgInput", "Specify", 200, 58,
                {Label(101, "Text", 7, 7, 186), Edit(102, 7, 18, 186, 13),
                 Button(2, "Cancel", 143, 38), Button(1, "OK", 89, 38, true)});
}

DialogTemplate ListTemplate() {
  ControlTemplate rows = Control(ControlKind::ListBox, 101, "", 7, 7, 166, 86);
  // Scrolls both ways, so rows wider than the box can still be read.
  rows.vScroll = true;
  rows.hScroll = true;
  return Dialog("DlgList", "ListDlg", 180, 120,
                {rows, Button(2, "Cancel", 123, 99), Button(1, "OK", 69, 99, true)});
}

DialogTemplate NoteTemplate() {
  ControlTemplate bookmark = Control(ControlKind::CheckBox, 105, "&Bookmark", 7, 48, 60, 10);
  ControlTemplate note = Edit(108, 7, 76, 226, 92);
  // The flags must be set before the control goes into the list below, which takes a copy; a later
  // change would not reach the dialog.
  note.multiLine = true;
  note.vScroll = true;
  // The note field ends at 76 + 92 = 168, which leaves 8 units above the button row at 176. An
  // ampersand in a text marks the next letter as its access key.
  return Dialog("DlgNote", "Annotation", 240, 196,
                {Control(ControlKind::GroupBox, 203, "", 7, 3, 226, 22),
                 Label(101, "Web [Closed]:", 13, 12, 52), Label(102, "webname", 67, 12, 160),
                 Label(200, "Name:", 7, 32, 30), Edit(103, 40, 30, 130, 12),
                 Label(201, "Zoom (%):", 176, 32, 34), Edit(104, 211, 30, 22, 12), bookmark,
                 Button(106, "&Links...", 73, 46), Button(107, "&Locate", 127, 46),
                 Label(202, "Note:", 7, 66, 30), note, Button(109, "&Remove", 7, 176),
                 Button(2, "Cancel", 129, 176), Button(1, "OK", 183, 176, true)});
}

DialogTemplate LinkTemplate() {
  ControlTemplate targets = Control(ControlKind::ListBox, 107, "", 7, 78, 150, 64);
  targets.vScroll = true;
  // There is no button with id 1 here. Cancel is the default, so Enter closes the dialog and
  // following a link takes the Follow button.
  return Dialog("DlgLink", "Follow Link", 220, 150,
                {Control(ControlKind::GroupBox, 202, "", 7, 3, 206, 22),
                 Label(101, "Web [Closed]:", 13, 12, 52), Label(102, "webname", 67, 12, 140),
                 Label(200, "Link Source Name:", 7, 32, 70), Edit(103, 78, 30, 135, 12),
                 Button(104, "&Remove", 7, 48), Button(105, "&Notes...", 61, 48),
                 Button(106, "&Locate", 115, 48), Label(201, "Link Targets Name:", 7, 68, 80),
                 targets, Button(108, "&Follow", 163, 78), Button(109, "&Unlink", 163, 96),
                 Button(2, "Cancel", 163, 128, true)});
}

// The print loop's progress box: what prints where, the phase and the page, and Cancel.
DialogTemplate PrintAbortTemplate() {
  // Controls with id -1 are fixed text and frames that share the number, so they cannot be looked
  // up singly. Labels 101 to 103 hold patterns with one %s each, which must stay in step with the
  // code that fills them in.
  return Dialog("DlgPrnAbort", "Printing", 160, 118,
                {Control(ControlKind::GroupBox, -1, "", 6, 3, 148, 50),
                 Label(-1, "Printing", 10, 10, 140), Label(101, "%s", 10, 20, 140),
                 Label(102, "on the %s Printer", 10, 30, 140), Label(103, "connected to %s", 10, 40, 140),
                 Control(ControlKind::GroupBox, -1, "", 6, 56, 148, 32),
                 Label(104, "Text", 10, 63, 140), Label(-1, "Page:", 10, 75, 30),
                 Label(105, "0", 42, 75, 60), Button(2, "Cancel", 55, 96, true)});
}

// The height of 60 covers the opened list, not just the closed field. That is why a list at y 10
// can have other controls below it from y 26 on.
ControlTemplate DropList(int id, int x, int y, int width) {
  ControlTemplate combo = Control(ControlKind::ComboBox, id, "", x, y, width, 60);
  combo.vScroll = true;
  return combo;
}

// The width of 90 keeps the print dialog's boxes, which start at 14 and end at 104, clear of the
// frame at 124.
ControlTemplate CheckBox(int id, const char* text, int x, int y) {
  return Control(ControlKind::CheckBox, id, text, x, y, 90, 10);
}

DialogTemplate PrintTemplate() {
  ControlTemplate sheets = Control(ControlKind::ListBox, 103, "", 14, 64, 110, 46);
  sheets.vScroll = true;
  ControlTemplate navigators = Control(ControlKind::ListBox, 104, "", 134, 64, 110, 46);
  navigators.vScroll = true;
  // Several navigators can be chosen at once, while the style sheet list beside it keeps to a
  // single choice.
  navigators.multiSelect = true;
  // Frame 206 lies inside frame 205, and both end at 251, which is 7 short of the width of 258.
  // Labels stand 2 units lower than the drop lists beside them, so that their texts line up.
  return Dialog("DlgPrint", "Print Document", 258, 210,
                {Control(ControlKind::GroupBox, 209, "", 7, 3, 244, 36), Label(201, "Printer:", 14, 12, 40),
                 DropList(101, 56, 10, 188), Label(202, "Document:", 14, 26, 40), Label(102, "title", 56, 26, 188),
                 Control(ControlKind::GroupBox, 210, "", 7, 42, 244, 74), Label(203, "Style Sheet", 14, 52, 100),
                 sheets, Label(204, "Navigators:", 134, 52, 100), navigators,
                 Control(ControlKind::GroupBox, 205, "", 7, 119, 244, 64),
                 CheckBox(105, "Print Selection Only", 14, 127), CheckBox(106, "&Indent Navigators", 14, 141),
                 CheckBox(107, "&Top Rule", 14, 155), CheckBox(108, "&Bottom Rule", 14, 169),
                 Control(ControlKind::GroupBox, 206, "", 124, 119, 127, 64), Label(207, "Page number:", 130, 129, 55),
                 DropList(109, 186, 127, 60), Label(208, "Date:", 130, 147, 55), DropList(110, 186, 145, 60),
                 Button(111, "&Setup", 7, 190), Button(2, "Cancel", 147, 190), Button(1, "&Print", 201, 190, true)});
}

DialogTemplate PrinterSetupTemplate() {
  // Setup stands apart at the left edge, while Cancel and Ok keep the usual step of 54, from 109
  // to 163.
  return Dialog("DlgPrnSetup", "Select Printer", 220, 62,
                {Label(200, "&Printer and port", 7, 7, 206), DropList(101, 7, 18, 206), Button(102, "&Setup", 7, 42),
                 Button(2, "&Cancel", 109, 42), Button(1, "&Ok", 163, 42, true)});
}

DialogTemplate PageSetupTemplate() {
  // The two rows are 16 apart, at 7 and 23, and the lists end at 60 + 123 = 183, again 7 from the
  // edge.
  return Dialog("DlgPageSetup", "Page Setup", 190, 62,
                {Label(200, "Paper:", 7, 9, 50), DropList(101, 60, 7, 123), Label(201, "Orientation:", 7, 25, 50),
                 DropList(102, 60, 23, 123), Button(2, "Cancel", 75, 42), Button(1, "&Ok", 129, 42, true)});
}

}  // namespace

// The builders above are local to this source, so a new dialog can be had from outside only once
// it is listed here. Each call builds a fresh set that belongs to the caller.
std::vector<sys::DialogTemplate> EngineDialogTemplates() {
  return {InputTemplate(), ListTemplate(),  NoteTemplate(),        LinkTemplate(),
          PrintTemplate(), PrinterSetupTemplate(), PrintAbortTemplate(), PageSetupTemplate()};
}

}  // namespace vm
