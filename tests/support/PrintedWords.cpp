#include "support/PrintedWords.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

namespace vm::test {

namespace {

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80; }

// The runs of letters and digits of a text, lower case, with none shorter than `least`.
std::vector<std::string> Runs(const std::string& text, size_t least) {
  std::vector<std::string> runs;
  std::string run;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && IsWordByte(text[i])) {
      run += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
      continue;
    }
    if (!run.empty() && run.size() >= least) runs.push_back(run);
    run.clear();
  }
  return runs;
}

double Attribute(const std::string& tag, const char* name) {
  const size_t at = tag.find(std::string(" ") + name + "=\"");
  return at == std::string::npos ? 0 : std::atof(tag.c_str() + at + std::char_traits<char>::length(name) + 3);
}

std::string Unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                                          {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) text.replace(at, std::char_traits<char>::length(from), to);
  return text;
}

// One piece of a printed word: a run of letters and digits and where it was drawn.
struct Piece {
  std::string text;
  const PrintedWord* word;
};

// Whether `next` was drawn on a line below `previous` (or on a later page).
bool OnALaterLine(const PrintedWord& previous, const PrintedWord& next) {
  if (next.page != previous.page) return next.page > previous.page;
  return next.top >= (previous.top + previous.bottom) / 2;
}

}  // namespace

PrintedPages ParsePrintedPages(const std::string& html) {
  PrintedPages pages;
  int page = 0;
  for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    const size_t close = html.find('>', at);
    if (close == std::string::npos) break;
    const std::string tag = html.substr(at, close - at);
    if (tag.rfind("<page ", 0) == 0) {
      ++page;
      pages.width = Attribute(tag, "width");
      pages.height = Attribute(tag, "height");
    } else if (tag.rfind("<word ", 0) == 0) {
      const size_t end = html.find("</word>", close);
      if (end == std::string::npos) break;
      pages.words.push_back({page, Attribute(tag, "xMin"), Attribute(tag, "yMin"), Attribute(tag, "xMax"),
                             Attribute(tag, "yMax"), Unescaped(html.substr(close + 1, end - close - 1))});
    }
  }
  return pages;
}

std::vector<std::string> WordsMissingFromPrint(const PrintedPages& print, const std::string& exportedText,
                                               bool breaksForgiven) {
  std::map<std::string, int> printed;
  std::vector<Piece> pieces;
  for (const PrintedWord& word : print.words) {
    for (const std::string& run : Runs(word.text, 1)) {
      if (run.size() >= 3) ++printed[run];
      pieces.push_back({run, &word});
    }
  }
  // A word broken at line ends: pieces in drawing order, each below the one before.
  auto brokenAtLineEnds = [&](const std::string& word) {
    for (size_t first = 0; first < pieces.size(); ++first) {
      std::string spelled = pieces[first].text;
      for (size_t next = first + 1; spelled.size() < word.size() && word.compare(0, spelled.size(), spelled) == 0 &&
                                    next < pieces.size() && OnALaterLine(*pieces[next - 1].word, *pieces[next].word);
           ++next)
        spelled += pieces[next].text;
      if (spelled == word && spelled != pieces[first].text) return true;
    }
    return false;
  };
  std::vector<std::string> missing;
  std::set<std::string> told;
  for (const std::string& word : Runs(exportedText, 3)) {
    if (int& count = printed[word]; count > 0) {
      --count;
      continue;
    }
    if (told.count(word) || (breaksForgiven && brokenAtLineEnds(word))) continue;
    told.insert(word);
    missing.push_back(word);
  }
  return missing;
}

std::vector<std::string> WordsOutsideBody(const PrintedPages& print, const Margins& margins) {
  // Half a point for the rounding of the boxes.
  constexpr double kSlack = 0.5;
  std::vector<std::string> outside;
  for (const PrintedWord& word : print.words) {
    if (word.left >= margins.left - kSlack && word.right <= print.width - margins.right + kSlack &&
        word.top >= margins.top - kSlack && word.bottom <= print.height - margins.bottom + kSlack)
      continue;
    outside.push_back("page " + std::to_string(word.page) + ": " + word.text);
  }
  return outside;
}

}  // namespace vm::test
