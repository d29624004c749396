// Dialog 148 "Global Search": a text, Match Case, Titles only and seven information-type boxes;
// and the file query and engine query parts built from what was chosen.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "afx/Dialog.h"

namespace trevik {

// One information-type box: its control, the [DTD] keys of the elements searched, the
// t_file_cont column tested (a fixed name, never from input) and the type number.
struct SearchTypeBox {
  int control;
  std::vector<const char*> dtdKeys;
  const char* column;
  int type;
};
// In the order the boxes are added to a search.
const std::vector<SearchTypeBox>& SearchTypeBoxes();

struct GlobalSearchRequest {
  std::string text;
  bool matchCase = false;
  bool titlesOnly = false;
  std::array<bool, 7> ticked{};
};

// The query a global search runs: SQL with the model key as its one parameter, the engine query
// parts (one per element searched, never split again), the type digits and the query that marks
// hits in the opened document.
struct GlobalFileQuery {
  std::string sql;
  std::vector<std::string> parts;
  std::string typeDigits;
  std::string markQuery;
};

// Whether the query language takes a phrase as a regular expression: it begins with "^", ends
// with "$" or holds any of "*+.?[|\".
bool HoldsPatternChars(const std::string& text);
// The text as a regular expression that matches exactly it: each pattern character escaped.
std::string EscapePatternChars(const std::string& text);
// The technician's text as one phrase of the engine's query language that finds exactly that
// text: pattern characters escaped when the phrase would be a pattern, then in double quotes, or
// apostrophes when it holds a double quote; a text holding both is quoted in pieces that join.
std::string QueryLiteral(const std::string& text);
// No box ticked counts as all seven. dtdName maps a [DTD] key to its element name.
GlobalFileQuery BuildFileQuery(const GlobalSearchRequest& request,
                               const std::function<std::string(const std::string&)>& dtdName);

vm::dlg::DialogTemplate GlobalSearchTemplate();

class CGlobalSearchDlg : public vm::afx::Dialog {
 public:
  // The search text holds at most this many characters.
  static constexpr size_t kMaxText = 300;

  CGlobalSearchDlg();
  const GlobalSearchRequest& Request() const { return request_; }

 protected:
  void OnOK() override;

 private:
  GlobalSearchRequest request_;
};

}  // namespace trevik
