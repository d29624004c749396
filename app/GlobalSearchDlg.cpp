/*
 * Turns the choices of the search dialog into what a search runs: an SQL statement that picks
 * files by information type, and engine query texts that find and mark the phrase inside them. One
 * table of type boxes drives both the dialog's check boxes and the query builder, which pair its
 * rows by index with the request's ticked flags. The request enters through the dialog's
 * constructor, is shown by OnInitDialog and is rewritten by OnOK alone, so a cancelled dialog
 * still holds what it was given.
 */
#include "GlobalSearchDlg.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "TrevikIds.h"

namespace trevik {

using vm::dlg::ControlKind;

// Row order is also the index order of GlobalSearchRequest::ticked. That array has a fixed size of
// 7, so a new row here needs a larger array, or the loops over the boxes would read past its end.
const std::vector<SearchTypeBox>& SearchTypeBoxes() {
  static const std::vector<SearchTypeBox> boxes = {
      {static_cast<int>(kIdcSearchDescOp), {"Description_and_Operation"}, "desc_op", 9},
      {static_cast<int>(kIdcSearchDiagnostics), {"Diagnostics"}, "diag_test", 6},
      {static_cast<int>(kIdcSearchGeneralProcedures), {"General_Procedures"}, "gen_proc", 8},
      {static_cast<int>(kIdcSearchMaintenance), {"Maintenance"}, "mant", 0},
      {static_cast<int>(kIdcSearchRemoveInstall), {"Remove", "Invehicle", "Disasmbl"}, "rem_inst", 7},
      {static_cast<int>(kIdcSearchSpecialTools), {"Sst"}, "spec_tool", 4},
      {static_cast<int>(kIdcSearchSpecifications), {"Specification"}, "spec", 5},
  };
  return boxes;
}

std::string QueryLiteral(const std::string& phrase) {
  // Quoted strings written one against the other join into one word, so a text holding both
  // quote characters is a string in one quote up to the other's next place, then one in that.
  if (phrase.empty()) return "\"\"";
  std::string literal;
  for (size_t at = 0; at < phrase.size();) {
    // A quote that is not found gives npos, the largest size_t, so text without a double quote
    // goes into double quotes. For a"b'c the first pass finds 1 and 3 and writes 'a"b', the second
    // starts at 3 and writes "'c". The two finds can't both answer the current place, so each pass
    // moves forward.
    const size_t doubleQuote = phrase.find('"', at), apostrophe = phrase.find('\'', at);
    const char quote = doubleQuote >= apostrophe ? '"' : '\'';
    const size_t end = std::min(std::max(doubleQuote, apostrophe), phrase.size());
    literal += quote + phrase.substr(at, end - at) + quote;
    at = end;
  }
  return literal;
}

std::vector<std::string> QueryParts(const FileSearch& search) {
  const std::string literal = QueryLiteral(search.text);
  std::vector<std::string> parts;
  for (const std::string& element : search.elements)
    parts.push_back(search.titlesOnly ? "(<title> cont " + literal + ") in <" + element + ">"
                                      : literal + " in <" + element + ">");
  return parts;
}

std::pair<std::string, VmWord> MarkQuery(const FileSearch& search) {
  // Longer texts make an empty phrase in the query language.
  constexpr size_t kLongestPhrase = 98;
  const VmWord matchCase = search.matchCase ? kFindMatchCase : 0;
  // The length tested is that of the typed text, without the quotes QueryLiteral adds. A titles
  // search of 99 characters therefore falls through to the literal search, with flags 8, or 9 when
  // case matters.
  if (search.titlesOnly && search.text.size() <= kLongestPhrase)
    return {"(<title> cont " + QueryLiteral(search.text) + ")", matchCase};
  return {search.text, kFindWholeText + matchCase};
}

GlobalFileQuery BuildFileQuery(const GlobalSearchRequest& request,
                               const std::function<std::string(const std::string&)>& dtdName) {
  GlobalFileQuery query;
  query.search.text = request.text;
  query.search.titlesOnly = request.titlesOnly;
  query.search.matchCase = request.matchCase;
  // With nothing ticked the skip below never fires and all rows are taken, so the condition put in
  // parentheses is never empty.
  const bool any = std::find(request.ticked.begin(), request.ticked.end(), true) != request.ticked.end();
  std::string condition;
  const std::vector<SearchTypeBox>& boxes = SearchTypeBoxes();
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (any && !request.ticked[i]) continue;
    condition += (condition.empty() ? "" : " OR ") + std::string(boxes[i].column) + " = 'Yes'";
    for (const char* key : boxes[i].dtdKeys) {
      const std::string element = dtdName(key);
      // The digit is added once per key, even when the profile names no element, so the Remove &
      // Install box alone adds "777".
      query.typeDigits += std::to_string(boxes[i].type);
      // A type the profile names no element for searches nothing.
      if (!element.empty()) query.search.elements.push_back(element);
    }
  }
  // The parentheses hold the OR list together. AND binds tighter in SQL, so without them the
  // second and later columns would match files of other models.
  query.sql = "SELECT file_name FROM t_file_cont WHERE fk_modl = ? AND (" + condition +
              ") ORDER BY rowid";
  return query;
}

vm::dlg::DialogTemplate GlobalSearchTemplate() {
  vm::dlg::DialogTemplate dialog;
  dialog.id = kIddGlobalSearch;
  dialog.caption = "Global Search";
  dialog.width = 360;
  dialog.height = 300;
  // Each row of SearchTypeBoxes needs its check box here, because OnInitDialog and OnOK reach the
  // boxes by those control ids.
  dialog.controls = {
      {ControlKind::StaticText, -1, "Please enter search string....", 10, 8, 340, 16},
      {ControlKind::Edit, static_cast<int>(kIdcSearchText), "", 10, 28, 340, 22},
      {ControlKind::CheckBox, static_cast<int>(kIdcSearchMatchCase), "Match Case", 10, 58, 160, 18},
      {ControlKind::CheckBox, static_cast<int>(kIdcSearchTitlesOnly), "Titles only", 190, 58, 160, 18},
      {ControlKind::GroupBox, -1, "Information types", 10, 84, 340, 168},
      {ControlKind::CheckBox, static_cast<int>(kIdcSearchDescOp), "Description && Operation (D&&O)", 20, 102, 320, 18},
      {ControlKind::CheckBox, static_cast<int>(kIdcSearchDiagnostics), "Diagnostics && Testing (D&&T)", 20, 122, 320, 18},
      {ControlKind::CheckBox, static_cast<int>(kIdcSearchGeneralProcedures), "General Procedures (GP)", 20, 142, 320, 18},
      {ControlKind::CheckBox, static_cast<int>(kIdcSearchMaintenance), "Maintenance", 20, 162, 320, 18},
      {ControlKind::CheckBox, static_cast<int>(kIdcSearchRemoveInstall), "Remove && Install (R&&I)", 20, 182, 320, 18},
      {ControlKind::CheckBox, static_cast<int>(kIdcSearchSpecialTools), "Special Tools", 20, 202, 320, 18},
      {ControlKind::CheckBox, static_cast<int>(kIdcSearchSpecifications), "Specifications", 20, 222, 320, 18},
      {ControlKind::PushButton, vm::dlg::kIdOk, "OK", 80, 262, 90, 28, false, false, true},
      {ControlKind::PushButton, vm::dlg::kIdCancel, "Cancel", 190, 262, 90, 28},
  };
  return dialog;
}

CGlobalSearchDlg::CGlobalSearchDlg(GlobalSearchRequest shown)
    : Dialog(GlobalSearchTemplate()), request_(std::move(shown)) {}

bool CGlobalSearchDlg::OnInitDialog() {
  Model().SetText(static_cast<int>(kIdcSearchText), request_.text);
  Model().SetChecked(static_cast<int>(kIdcSearchMatchCase), request_.matchCase);
  Model().SetChecked(static_cast<int>(kIdcSearchTitlesOnly), request_.titlesOnly);
  const std::vector<SearchTypeBox>& boxes = SearchTypeBoxes();
  for (size_t i = 0; i < boxes.size(); ++i) Model().SetChecked(boxes[i].control, request_.ticked[i]);
  return true;
}

void CGlobalSearchDlg::OnOK() {
  // A longer text is cut without a message: 320 characters typed leave the first 300.
  request_.text = Model().Text(static_cast<int>(kIdcSearchText)).substr(0, kMaxText);
  request_.matchCase = Model().IsChecked(static_cast<int>(kIdcSearchMatchCase));
  request_.titlesOnly = Model().IsChecked(static_cast<int>(kIdcSearchTitlesOnly));
  const std::vector<SearchTypeBox>& boxes = SearchTypeBoxes();
  for (size_t i = 0; i < boxes.size(); ++i) request_.ticked[i] = Model().IsChecked(boxes[i].control);
  EndDialog(vm::dlg::kIdOk);
}

}  // namespace trevik
