// Dialog 148 "Global Search": a text, Match Case, Titles only and seven information-type boxes;
// and the file query and engine query parts built from what was chosen.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "afx/Dialog.h"
#include "api/Vellumat.h"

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

// Flags of the engine's text search: case matters; the whole text is one literal text.
inline constexpr VmWord kFindMatchCase = 1;
inline constexpr VmWord kFindWholeText = 8;
// The view stays where it is rather than moving to a hit it does not show.
inline constexpr VmWord kFindNoMove = 0x10;

// What a search of the vehicle's files looks for: the typed text as one literal text, found as
// the current document's search finds it (across inline elements, case-blind over the whole
// alphabet unless matchCase, at any length), kept where it lies inside an element of one of the
// names (a part each, in order), or for titlesOnly the titles there that hold it.
struct FileSearch {
  std::string text;
  std::vector<std::string> elements;
  bool titlesOnly = false;
  bool matchCase = false;
};

// The query a global search runs: SQL with the model key as its one parameter, the search, and
// the type digits.
struct GlobalFileQuery {
  std::string sql;
  FileSearch search;
  std::string typeDigits;
};

// The technician's text as one phrase of the engine's query language, searched as plain text
// (without the pattern flag): in double quotes, or apostrophes when it holds a double quote; a
// text holding both is quoted in pieces that join.
std::string QueryLiteral(const std::string& text);
// The search written in the query language, one part per element: what the found files record.
std::vector<std::string> QueryParts(const FileSearch& search);
// The query and flags that mark a search's hits in an opened file: the text itself, or the titles
// holding it for a titles search (a phrase, so a text longer than one marks the text itself).
std::pair<std::string, VmWord> MarkQuery(const FileSearch& search);
// No box ticked counts as all seven. dtdName maps a [DTD] key to its element name.
GlobalFileQuery BuildFileQuery(const GlobalSearchRequest& request,
                               const std::function<std::string(const std::string&)>& dtdName);

vm::dlg::DialogTemplate GlobalSearchTemplate();

class CGlobalSearchDlg : public vm::afx::Dialog {
 public:
  // The search text holds at most this many characters.
  static constexpr size_t kMaxText = 300;

  // Shows the request given, as the technician left it when the dialog comes back.
  explicit CGlobalSearchDlg(GlobalSearchRequest shown = {});
  const GlobalSearchRequest& Request() const { return request_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  GlobalSearchRequest request_;
};

}  // namespace trevik
