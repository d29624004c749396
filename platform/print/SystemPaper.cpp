// The system's default paper, as libpaper and the locale tell it.
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "print/PrinterOptions.h"

namespace vm::print {

namespace {

// libpaper's configuration: the first word of the file that is no comment.
std::string PaperNameFromFile(const std::string& path) {
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t end = line.find_first_of(" \t\r#", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  return {};
}

// The locale's LC_PAPER size in millimetres, matched to a paper we know (within 2 mm).
const PaperSize* LocalePaper() {
  locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0));
  if (!locale) return nullptr;
  // glibc answers these two as numbers in the pointer's place.
  const auto height = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
  const auto width = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
  freelocale(locale);
  int count = 0;
  const PaperSize* papers = PdfPapers(count);
  for (int i = 0; i < count; ++i) {
    const int w = static_cast<int>(papers[i].widthPt * 25.4 / 72 + 0.5);
    const int h = static_cast<int>(papers[i].heightPt * 25.4 / 72 + 0.5);
    if (std::abs(w - width) <= 2 && std::abs(h - height) <= 2) return &papers[i];
  }
  return nullptr;
}

}  // namespace

const PaperSize* FindPaper(const std::string& name) {
  int count = 0;
  const PaperSize* papers = PdfPapers(count);
  for (int i = 0; i < count; ++i)
    if (strcasecmp(papers[i].name, name.c_str()) == 0) return &papers[i];
  return nullptr;
}

PaperSize SystemPaper(std::string* unknown) {
  // As libpaper: $PAPERSIZE, else the file $PAPERCONF names, else /etc/papersize.
  if (const char* size = std::getenv("PAPERSIZE"); size && *size) {
    if (const PaperSize* paper = FindPaper(size)) return *paper;
    if (unknown) *unknown = size;
  }
  const char* conf = std::getenv("PAPERCONF");
  const std::string configured = PaperNameFromFile(conf && *conf ? conf : "/etc/papersize");
  if (const PaperSize* paper = FindPaper(configured)) return *paper;
  if (unknown && unknown->empty()) *unknown = configured;
  if (const PaperSize* paper = LocalePaper()) return *paper;
  int count = 0;
  return PdfPapers(count)[0];
}

}  // namespace vm::print
