// What is printed must hold what the document holds: the words of a document's plain-text export
// that its printout (the text pdftotext reads out of the PDF) lacks.
#pragma once

#include <string>
#include <vector>

namespace vm::test {

// Words are runs of three or more ASCII letters and digits, compared without case, counted as a
// multiset. A word the print lacks still counts as printed when it stands in the print's text
// with everything but letters and digits taken out (a word cut at a line's end, or joined to its
// neighbour there). Contents pages and headers may add words; only missing ones are answered,
// in the export's order, once each.
std::vector<std::string> WordsMissingFromPrint(const std::string& printedText, const std::string& exportedText);

}  // namespace vm::test
