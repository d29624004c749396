// What one run of a view's print command knows: the page range the user chose and the document
// has, the page being printed, the Selection choice and the printer.
#pragma once

#include <string>

namespace vm::afx {

// A last page nobody has set: the loop then prints the first page only.
inline constexpr int kPageUnknown = 0xFFFF;

struct PrintInfo {
  int minPage = 1;
  int maxPage = kPageUnknown;  // the document's last page, once OnBeginPrinting knows it
  int fromPage = 1;            // the range the user chose
  int toPage = kPageUnknown;
  int currentPage = 1;
  int copies = 1;
  bool selection = false;         // the user chose Selection
  bool startWithSelection = false;  // the dialog opens with Selection chosen
  std::string printer;            // the chosen printer: print::kPdfDevice or a queue's name
  std::string outputPath;         // the PDF printer's file
  std::string paper;              // the page setup's paper name; empty: the printer's own
  bool landscape = false;         // the page setup's orientation (with a paper chosen)
  bool continuePrinting = true;   // false stops the page loop before the current page

  void SetMaxPage(int page) { maxPage = page; }
};

}  // namespace vm::afx
