#include "support/PrintedWords.h"

#include <algorithm>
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


// Whether the column a cut word was printed in could have held it whole on one line. The column
// is found from the words drawn on the pieces' lines and the line below: it begins at the leftmost
// word that shares their horizontal extent and ends a cell's padding before the next word to their
// right (the body's edge, mirroring the left margin, when none is there). Pieces on different
// pages are not judged.
bool ColumnHolds(const PrintedPages& print, const std::vector<const PrintedWord*>& cut) {
  constexpr double kCellPadding = 6;  // points between the text of two neighbouring cells, at least
  constexpr double kSlack = 0.5;
  const PrintedWord& first = *cut.front();
  double whole = 0, left = first.left, right = first.right, bottom = first.bottom;
  for (const PrintedWord* piece : cut) {
    if (piece->page != first.page) return false;
    whole += piece->right - piece->left;
    left = std::min(left, piece->left);
    right = std::max(right, piece->right);
    bottom = std::max(bottom, piece->bottom);
  }
  const double lineHeight = first.bottom - first.top;
  double columnLeft = left, pageLeft = print.width, nextLeft = print.width;
  for (const PrintedWord& word : print.words) {
    if (word.page != first.page) continue;
    pageLeft = std::min(pageLeft, word.left);
    // The lines of the pieces and the line below them: the line above may be a paragraph that
    // the table follows.
    if (word.bottom < first.top + lineHeight / 2 || word.top > bottom + lineHeight) continue;
    if (word.right > left && word.left < right) columnLeft = std::min(columnLeft, word.left);
    if (word.left >= right + kSlack) nextLeft = std::min(nextLeft, word.left - kCellPadding);
  }
  const double columnRight = nextLeft < print.width ? nextLeft : print.width - pageLeft;
  return whole <= columnRight - columnLeft;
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
                                               BrokenWords broken) {
  std::map<std::string, int> printed;
  std::vector<Piece> pieces;
  for (const PrintedWord& word : print.words) {
    for (const std::string& run : Runs(word.text, 1)) {
      if (run.size() >= 3) ++printed[run];
      pieces.push_back({run, &word});
    }
  }
  // A word broken at line ends: pieces in drawing order, each on a later line than the one before
  // and, unless any break is forgiven (a listing goes on at the line's start), below it (a table
  // may draw the first lines of all its cells before their second lines).
  auto brokenAtLineEnds = [&](const std::string& word) {
    constexpr size_t kLookAhead = 400;
    auto below = [&](const PrintedWord& previous, const PrintedWord& next) {
      return OnALaterLine(previous, next) &&
             (broken == BrokenWords::kAny || (next.left < previous.right && next.right > previous.left));
    };
    for (size_t first = 0; first < pieces.size(); ++first) {
      if (pieces[first].text.size() >= word.size() || word.compare(0, pieces[first].text.size(), pieces[first].text) != 0)
        continue;
      std::string spelled = pieces[first].text;
      std::vector<const PrintedWord*> cut{pieces[first].word};
      for (size_t last = first; spelled.size() < word.size();) {
        size_t next = last + 1;
        while (next < pieces.size() && next <= last + kLookAhead && !below(*pieces[last].word, *pieces[next].word)) ++next;
        if (next >= pieces.size() || next > last + kLookAhead ||
            word.compare(spelled.size(), pieces[next].text.size(), pieces[next].text) != 0)
          break;
        spelled += pieces[next].text;
        cut.push_back(pieces[next].word);
        last = next;
      }
      if (spelled == word) return broken == BrokenWords::kAny || !ColumnHolds(print, cut);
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
    if (told.count(word) || (broken != BrokenWords::kNone && brokenAtLineEnds(word))) continue;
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
