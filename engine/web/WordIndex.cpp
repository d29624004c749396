// The word index of a document.
#include "web/WordIndex.h"

#include <algorithm>
#include <memory>

#include "core/CharTable.h"
#include "core/PagedText.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"

namespace vm {
namespace {

// Every start and end of an element, ascending.
std::vector<int64_t> ElementEdges(const ElemNode* root) {
  std::vector<int64_t> edges;
  // Pre-order walk without recursion: after a leaf it climbs to the nearest ancestor with a next
  // sibling and stops on returning to the root, whose own siblings are not visited.
  for (const ElemNode* element = root; element;) {
    edges.push_back(element->Start());
    edges.push_back(element->End());
    if (element->FirstChild()) {
      element = element->FirstChild();
      continue;
    }
    while (element && element != root && !element->NextSibling()) element = element->Parent();
    element = !element || element == root ? nullptr : element->NextSibling();
  }
  // An element's end is pushed before its children's edges, so the list needs sorting for the
  // constructor to consume it with one forward index.
  std::sort(edges.begin(), edges.end());
  return edges;
}

}  // namespace

WordIndex::WordIndex(const SgmlDoc& document) {
  const ElemNode* root = document.Root();
  PagedText* text = document.Text();
  if (!root || !text) return;
  // The index stays empty here, and FirstFrom answers none for every position.
  if (root->Start() > 0) {
    whole_ = false;
    return;
  }
  const int64_t textEnd = document.TextLength();
  const std::vector<int64_t> edges = ElementEdges(root);
  size_t edge = 0;
  TextMark* mark = document.Marks().FirstAtOrAfter(0);
  int64_t position = 0;
  bool inWord = false;
  Word word{};
  auto endWord = [&] {
    if (inWord) words_.push_back(word);
    inWord = false;
  };
  while (position < textEnd) {
    // The text of marks is passed over (not notation runs and SDATA texts), as TextCursor does.
    for (;;) {
      while (mark && mark->Position() < position) mark = mark->NextMark();
      if (!mark || mark->Position() != position) break;
      const int kind = mark->Kind();
      // After a jump the loop looks again, since another mark may begin where this one ended.
      // Marks without extent are just stepped over.
      if (kind != TextMark::kNotationRun && kind != TextMark::kSdata && mark->End() > position)
        position = mark->End();
      else
        mark = mark->NextMark();
    }
    if (position >= textEnd) break;
    // Element edges reached since the last character end a word.
    bool boundary = false;
    // Edges inside a passed-over mark text count too, and several at one place end the word once.
    while (edge < edges.size() && edges[edge] <= position) {
      boundary = true;
      ++edge;
    }
    if (boundary) endWord();
    // The run stops at the next mark or edge, so within it only blanks can end a word.
    int64_t limit = std::min<int64_t>(textEnd, mark ? int64_t{mark->Position()} : textEnd);
    if (edge < edges.size()) limit = std::min(limit, edges[edge]);
    const uint8_t* runEnd = nullptr;
    const uint8_t* at = text->TextAt(static_cast<int32_t>(position), &runEnd);
    if (!at || runEnd <= at) break;
    const int64_t run = std::min<int64_t>(runEnd - at, limit - position);
    for (int64_t i = 0; i < run; ++i) {
      if (CharToDisplay(at[i]) == ' ') {
        endWord();
        continue;
      }
      const auto here = static_cast<int32_t>(position + i);
      if (!inWord) {
        inWord = true;
        word.start = here;
      }
      // A word may continue across a mark: "ab" at 0, mark text from 2 to 5 and "cd" at 5 give one
      // word from 0 to 7.
      word.end = here + 1;
    }
    position += run;
  }
  endWord();
}

const WordIndex& WordIndex::Of(SgmlDoc& document) {
  if (auto* kept = dynamic_cast<WordIndex*>(document.TextDerived())) return *kept;
  auto made = std::make_unique<WordIndex>(document);
  // Taken before the move; the object itself stays where it is when the document takes ownership.
  const WordIndex& index = *made;
  document.SetTextDerived(std::move(made));
  return index;
}

std::optional<size_t> WordIndex::FirstFrom(int64_t position) const {
  if (!whole_) return std::nullopt;
  auto first = std::lower_bound(words_.begin(), words_.end(), position,
                                [](const Word& word, int64_t at) { return word.start < at; });
  // Words ascend without overlapping, so only the one before can cross the position. With words
  // 0-3 and 4-8, position 3 gives 1, 5 gives none, and 8 gives 2, the word count.
  if (first != words_.begin() && std::prev(first)->end > position) return std::nullopt;
  return static_cast<size_t>(first - words_.begin());
}

}  // namespace vm
