// Naming a table whose columns paper cannot hold, and saying so once a print job.
#include "layout/TableColumnsLost.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "core/StrRoutines.h"
#include "layout/CurrentView.h"
#include "layout/GenTextBox.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutView.h"
#include "layout/PrintJob.h"
#include "layout/TableBox.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

namespace {

// The element's text with its line ends and tabs as blanks, at most `limit` bytes.
std::string ElementText(ElemNode* element, size_t limit) {
  SgmlDoc* document = CurrentLayoutDocument();
  if (!document || !element) return {};
  const int64_t from = element->Start();
  // Four positions are read for each byte wanted, so a limit of 80 copies at most 320 positions of
  // a long element.
  const int64_t to = std::min<int64_t>(element->End(), from + 4 * static_cast<int64_t>(limit));
  // The maximum keeps an end before the start from turning into a huge unsigned size, and the
  // extra byte keeps the buffer from being empty.
  std::vector<char> buffer(static_cast<size_t>(std::max<int64_t>(to - from, 0)) + 1);
  const int64_t length = document->CopyText(buffer.data(), from, to);
  // The count is forced into 0 to `limit` before the blanks are trimmed, so the result may be
  // shorter than `limit`.
  std::string text(buffer.data(), static_cast<size_t>(std::clamp<int64_t>(length, 0, static_cast<int64_t>(limit))));
  for (char& c : text)
    if (c == '\1' || c == '\n' || c == '\r' || c == '\t') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

// `first` must be below `count`: 39 of 40 takes the singular form because 39 + 1 equals 40, while
// 30 gives the range from 31.
std::string ColumnsLostText(int first, int count) {
  std::string text = first + 1 == count ? "column " + std::to_string(count)
                                        : "columns " + std::to_string(first + 1) + " to " + std::to_string(count);
  return text + " of " + std::to_string(count);
}

void ReportTableColumnsLost(TableBox* box, ElemNode* firstCell, const std::string& columns) {
  // Empty `columns` returns before the flag is set, so a later call that has columns to name still
  // reports.
  if (columns.empty() || box->LossReported()) return;
  box->SetLossReported();
  ElemNode* table = box->Table();
  ElemNode* title = nullptr;
  // Only direct children are looked at, and the first TITLE wins. With no table or no match
  // `title` stays null, for which ElementText answers an empty string.
  for (ElemNode* child = table ? table->FirstChild() : nullptr; child && !title; child = child->NextSibling())
    if (StrCmpI(child->TypeNameText(), "TITLE") == 0) title = child;
  constexpr size_t kNameLength = 80;
  std::string name;
  // A title of nothing but blanks is trimmed to empty and falls back to the page, just as a
  // missing one does.
  if (std::string text = ElementText(title, kNameLength); !text.empty()) {
    name = "\"" + text + "\"";
  } else {
    name = "on page " + std::to_string(CurrentPageNumber());
    if (std::string head = ElementText(firstCell, kNameLength); !head.empty()) name += " beginning \"" + head + "\"";
  }
  if (LayoutView* view = CurrentView())
    if (auto* job = dynamic_cast<PrintJob*>(view->Display())) job->NoteTableCut(name + ": " + columns);
  // Both strings travel as raw addresses inside integers, and `name` is a local: its address is
  // good only until this function returns.
  ShowEngineMessage(kMsgTableColumnsLost, reinterpret_cast<intptr_t>(name.c_str()),
                    reinterpret_cast<intptr_t>(columns.c_str()));
}

}  // namespace vm
