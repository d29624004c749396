// What is printed must hold what the document holds, where a reader sees it: the words of a PDF
// as `pdftotext -raw -bbox` gives them (in the order the pages draw them, each with its box), held
// against a document's plain-text export, and the words drawn outside the body.
#pragma once

#include <string>
#include <vector>

namespace vm::test {

struct PrintedWord {
  int page = 0;
  double left = 0, top = 0, right = 0, bottom = 0;  // points from the page's top left corner
  std::string text;
};

struct PrintedPages {
  double width = 0, height = 0;  // of the last page, in points
  std::vector<PrintedWord> words;
};

// Reads `pdftotext -raw -bbox` output.
PrintedPages ParsePrintedPages(const std::string& bboxHtml);

// Which words broken at line ends count as printed: pieces drawn one after another, each on a line
// below the last (or on the next page), that together spell the word.
enum class BrokenWords {
  kNone,
  // Only a word its column could not hold whole; the column is judged from the words printed
  // around the pieces.
  kWiderThanColumn,
  // Every one: a listing line wider than its column goes on inside a word when no blank lies in
  // the line's last quarter.
  kAny,
};

// Words are runs of three or more ASCII letters and digits, compared without case, counted as a
// multiset. A word the print lacks still counts as printed when it was broken as `broken` allows.
// Contents pages and headers may add words; only missing ones are answered, in the export's order,
// once each.
std::vector<std::string> WordsMissingFromPrint(const PrintedPages& print, const std::string& exportedText,
                                               BrokenWords broken = BrokenWords::kWiderThanColumn);

// Every word whose box passes an edge of the body (inside margins of that many points), as
// "page N: word".
struct Margins {
  double left, top, right, bottom;
};
std::vector<std::string> WordsOutsideBody(const PrintedPages& print, const Margins& margins);

}  // namespace vm::test
