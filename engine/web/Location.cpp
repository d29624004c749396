// Tree paths and word runs: describing a range, and resolving a description back to it.
#include "web/Location.h"

#include <algorithm>

#include "core/CharTable.h"
#include "core/NameSet.h"
#include "core/PagedText.h"
#include "core/StrRoutines.h"
#include "sgml/model/Entity.h"
#include "sgml/model/NameList.h"
#include "web/TextCursor.h"
#include "web/TreeCursor.h"
#include "web/WordIndex.h"

namespace vm {
namespace {

// Half-open text positions: start is the word's first character, end is one past its last.
struct Word {
  int64_t start = 0;
  int64_t end = 0;
};

// The next run of characters other than the blank; false at the end of the text.
bool ReadWord(TextCursor& cursor, Word& word) {
  // On success the blank that ended the word is consumed too, so the next call starts behind it.
  // When no word is left, the caller's word keeps its old value, and the loops below rely on that
  // to remember the last word read.
  int c;
  do {
    c = cursor.NextChar();
    if (c == TextCursor::kEnd) return false;
  } while (c == ' ');
  // A boundary reads as a blank, so a word's first character is always consumed here.
  word.start = cursor.Position() - 1;
  word.end = cursor.Position();
  for (;;) {
    c = cursor.NextChar();
    if (c == TextCursor::kEnd || c == ' ') return true;
    word.end = cursor.Position();
  }
}

// Guards the upper bound alone: the values passed in are word counts and distances already known
// to be positive.
int64_t Clamp32(int64_t value) { return std::min<int64_t>(value, INT32_MAX); }

// Runs of words that end at most this far from their place are read from the place; longer
// ones are looked up in the document's word index.
constexpr int64_t kShortRun = 512;

}  // namespace

// Counts along the parent's children, adding one extra for each gap before the node. With a parent
// starting at 0 and children [5,10), [10,20) and [25,30), the leading gap is 1, the children are
// 2, 3 and 5, and the gap from 20 to 25 is 4. ApplyTreeLoc takes the same numbers as steps, so
// both must count gaps alike.
int TreePositionNumber(const ElemNode* node) {
  const ElemNode* parent = node->Parent();
  if (!parent) return 1;
  const ElemNode* child = parent->FirstChild();
  int number = parent->Start() < child->Start() ? 2 : 1;
  for (; child != node; child = child->NextSibling()) {
    const ElemNode* next = child->NextSibling();
    number += child->End() < next->Start() ? 2 : 1;
  }
  return number;
}

// The range is written after the whole path has been walked, so a path that fails leaves it as it
// was.
bool ApplyTreeLoc(const std::vector<int32_t>& markers, DocRange& range) {
  if (!range.node || !range.document) return false;
  if (range.start != range.node->Start() || range.end != range.node->End())
    return markers.size() == 1 && markers[0] == 1;
  TreeCursor cursor(range.document.Get(), range.node);
  // Marker n takes n - 1 steps along one level. The path {1, 3} stays on the node, goes down to
  // its first place and moves on two places. A marker below 1 takes no step, like 1.
  for (size_t k = 0; k < markers.size(); ++k) {
    for (int32_t i = 1; i < markers[k]; ++i) {
      if (!cursor.MoveNext()) return false;
    }
    // Going down happens between markers, so the last one may end on a gap. A gap or an element
    // without children has no numbered places below it.
    if (k + 1 < markers.size()) {
      if (cursor.OnGap() || !cursor.Current()->FirstChild() || !cursor.MoveDown()) return false;
    }
  }
  cursor.GetRange(range.start, range.end);
  // A gap has no node of its own: the node becomes the element around it, while start and end stay
  // those of the gap.
  range.node = cursor.OnGap() ? cursor.Parent() : cursor.Current();
  return true;
}

// Counting starts at range.start. The range's node is left alone, and start and end change on
// success alone.
bool ApplyDataLoc(int32_t first, int32_t count, DocRange& range) {
  if (!range.document) return false;
  const SgmlDoc& document = *range.document;
  // Without text the end is 0, and the check on the first number then refuses any word.
  const int64_t textEnd = document.Text() ? document.TextLength() : 0;
  // Every word holds a character: a number past the characters left cannot be reached. Words
  // from a place inside the document are no more than the document's (places start at element
  // edges, which words do not cross).
  if (first < 1 || first > textEnd - range.start) return false;
  // The number of the run's last word, summed in 64 bits so that large values cannot overflow.
  // First 500 with count 13 gives 512 and is read from the place; count 14 gives 513 and goes to
  // the index.
  if (int64_t{first} + std::max(count, 1) - 1 > kShortRun) {
    const WordIndex& index = WordIndex::Of(*range.document);
    // When the index gives no word for this start, control falls through to reading from the
    // place.
    if (const std::optional<size_t> from = index.FirstFrom(range.start)) {
      const std::vector<WordIndex::Word>& words = index.Words();
      const size_t at = *from + static_cast<size_t>(first) - 1;
      if (at >= words.size()) return false;
      // A run longer than the words left is cut at the last word; a missing first word alone makes
      // the call fail.
      const size_t last = std::min(at + static_cast<size_t>(std::max(count, 1)) - 1, words.size() - 1);
      range.start = words[at].start;
      range.end = std::min<int64_t>(words[last].end, textEnd);
      return true;
    }
  }
  TextCursor cursor(document, range.start, range.node);
  Word word;
  int32_t read = 0;
  while (read < first && ReadWord(cursor, word)) ++read;
  if (read < first) return false;
  const int64_t start = word.start;
  if (start >= textEnd) return false;
  // If the text runs out early, word still holds the last word read, so the run ends there. A
  // count of 0 or 1 reads nothing more.
  for (int32_t i = 1; i < count && ReadWord(cursor, word); ++i) {
  }
  range.start = start;
  range.end = std::min(word.end, textEnd);
  return true;
}

// For "one two three" counted from 0 and the range [5,10), the first word ending after 5 is "two"
// at [4,7), so first is 2 and narrowStart 1. "three" at [8,13) starts before 10, so count is 2 and
// narrowEnd is 13 - 10 = 3.
DataLoc CountDataLoc(const SgmlDoc& document, int64_t from, int64_t start, int64_t end) {
  DataLoc loc;
  TextCursor cursor(document, from);
  Word word;
  Word read;
  int64_t number = 0;
  // The first word ending after the start, else (blanks after the text's last word) the last
  // word reached.
  while (ReadWord(cursor, read)) {
    word = read;
    ++number;
    if (word.end > start) break;
  }
  if (number == 0) return loc;
  loc.first = static_cast<int32_t>(Clamp32(number));
  // A start in the blanks before the word needs no trim; the described run then begins at the word
  // itself.
  if (word.start < start) loc.narrowStart = static_cast<int32_t>(Clamp32(start - word.start));
  // A separate variable, because the word that ends this loop may already lie beyond the range and
  // must not replace the last covered one.
  Word next;
  int64_t count = 1;
  while (ReadWord(cursor, next) && next.start < end) {
    word = next;
    ++count;
  }
  loc.count = static_cast<int32_t>(Clamp32(count));
  if (end < word.end) loc.narrowEnd = static_cast<int32_t>(Clamp32(word.end - end));
  return loc;
}

std::optional<RangeDesc> DescribeRange(const SgmlDoc& document, int64_t start, int64_t end) {
  const ElemNode* p = document.ElemAt(start);
  if (!p) return std::nullopt;
  while (p->Parent() && p->Parent()->Start() == p->Start() && p->End() < end) p = p->Parent();
  // The path starts at the nearest element with an ID, or at the root, whose ID is then left
  // empty.
  const ElemNode* top = p;
  while (!top->GetIdValue() && top->Parent()) top = top->Parent();
  RangeDesc desc;
  if (const char* id = top->GetIdValue()) desc.id = id;

  auto exactly = [&](const ElemNode* e) { return e->Start() == start && e->End() == end; };
  // q is the element the path leads to. For an exact match it is the outermost element below or at
  // top with the same extent, which shortens the path. Otherwise it is top itself when that starts
  // where p does, else the outermost one sharing p's start.
  const ElemNode* q = p;
  if (exactly(p)) {
    while (q != top && q->Parent() && q->Parent()->Start() == q->Start() &&
           q->Parent()->End() == q->End())
      q = q->Parent();
  } else if (top->Start() == p->Start()) {
    q = top;
  } else {
    while (q != top && q->Parent() && q->Parent()->Start() == q->Start()) q = q->Parent();
  }

  int64_t placeStart = q->Start();
  int64_t placeEnd = q->End();
  if (q != top) {
    std::vector<const ElemNode*> path;
    for (const ElemNode* up = q; up != top; up = up->Parent()) path.push_back(up);
    // The first marker stands for top itself, so ApplyTreeLoc takes no step before going down.
    desc.markers.push_back(1);
    const ElemNode* reached = top;
    // A path too deep for kMaxMarkers stops early. reached is then the last element that got a
    // marker, and the word run counts from its start.
    for (auto it = path.rbegin(); it != path.rend() && desc.markers.size() < kMaxMarkers; ++it) {
      desc.markers.push_back(TreePositionNumber(*it));
      reached = *it;
    }
    placeStart = reached->Start();
    placeEnd = reached->End();
    // One more marker narrows the place to a child or gap of q, but not when the path was cut
    // short above q or when q already is the range.
    const ElemNode* child = reached == q ? q->FirstChild() : nullptr;
    if (child && !exactly(q) && desc.markers.size() < kMaxMarkers) {
      int32_t number = 1;
      if (start < child->Start()) {
        placeStart = q->Start();
        placeEnd = child->Start();
      } else {
        number = TreePositionNumber(child);
        for (;; child = child->NextSibling()) {
          const ElemNode* next = child->NextSibling();
          const int64_t after = next ? next->Start() : q->End();
          if (start < child->End()) {
            placeStart = child->Start();
            placeEnd = child->End();
            break;
          }
          // The start lies in the gap behind this child, whose number is one higher. With q
          // starting at 0, children [5,10) and [15,20) and start 12, the first child is 2 and the
          // place becomes gap 3, [10,15).
          if (start < after) {
            ++number;
            placeStart = child->End();
            placeEnd = after;
            break;
          }
          if (!next) break;
          number = TreePositionNumber(next);
        }
      }
      desc.markers.push_back(number);
    }
  }
  // A word run is added when the place reached is not exactly the range; its words count from the
  // start of that place, as ApplyDataLoc will count them.
  if (start != placeStart || end != placeEnd) {
    DataLoc loc = CountDataLoc(document, placeStart, start, end);
    desc.firstToken = loc.first;
    desc.tokenCount = loc.count;
    desc.narrowStart = loc.narrowStart;
    desc.narrowEnd = loc.narrowEnd;
  }
  return desc;
}

bool ResolveRangeDesc(SgmlDoc* document, const RangeDesc& desc, int64_t* start, int64_t* length) {
  if (!document || !document->Root()) return false;
  ElemNode* element = document->Root();
  if (!desc.id.empty() && !(element = document->FindById(desc.id.c_str()))) return false;
  DocRange range(document, element);
  // The path must come before the words: ApplyTreeLoc needs a range that is exactly its node's,
  // which a word run would have narrowed.
  if (!desc.markers.empty() && !ApplyTreeLoc(desc.markers, range)) return false;
  if (desc.firstToken != 0 && !ApplyDataLoc(desc.firstToken, desc.tokenCount, range)) return false;
  int64_t at = range.start;
  int64_t size = range.end - range.start;
  // Continuing the CountDataLoc example, the words give [4,13); trims of 1 and 3 move the start to
  // 5 and leave 9 - 1 - 3 = 5 characters, the original [5,10).
  if (desc.narrowStart) {
    const int64_t last = std::max<int64_t>(document->TextLength() - 1, 0);
    at = std::min<int64_t>(at + desc.narrowStart, last);
    size -= desc.narrowStart;
  }
  size -= desc.narrowEnd;
  *start = at;
  *length = std::max<int64_t>(size, 1);
  return true;
}

namespace {

// The element's own text, as the paged store holds it.
std::string ElementText(const SgmlDoc& document, const ElemNode& element) {
  if (!document.Text() || element.End() <= element.Start()) return std::string();
  return document.Text()->DupText(static_cast<int32_t>(element.Start()),
                                  static_cast<int32_t>(element.End()), false).get();
}

constexpr size_t kMaxWordPiece = 99;
constexpr size_t kMaxNumbers = 50;

}  // namespace

void SplitContentWords(const SgmlDoc& document, const ElemNode& element, NameSet& words, bool fold) {
  const std::string text = ElementText(document, element);
  const bool upper = fold && document.FoldNames() == 1;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) NameSetAdd(words, word);
    word.clear();
  };
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsSeparatorChar(byte)) {
      flush();
      continue;
    }
    // A longer word is cut, not dropped: 250 characters enter the set as pieces of 99, 99 and 52.
    if (word.size() == kMaxWordPiece) flush();
    word += static_cast<char>(upper ? CharToUpper(byte) : byte);
  }
  // The last word has no separator behind it to flush it.
  flush();
}

// Any character that is not a digit ends a number, so "-12" reads as 12 and "3.5" as 3 and 5.
std::vector<int32_t> SplitContentNumbers(const SgmlDoc& document, const ElemNode& element) {
  const std::string text = ElementText(document, element);
  std::vector<int32_t> numbers;
  std::string digits;
  auto flush = [&] {
    if (!digits.empty() && numbers.size() < kMaxNumbers) numbers.push_back(StrToInt(digits.c_str()));
    digits.clear();
  };
  for (char c : text) {
    if (IsDigitChar(static_cast<unsigned char>(c))) {
      // Unlike words, digits past the limit are dropped and do not begin another number.
      if (digits.size() < kMaxWordPiece) digits += c;
    } else {
      flush();
    }
  }
  flush();
  return numbers;
}

ExtId* ResolveNameLoc(SgmlDoc& web, const ElemNode& nameLoc, std::string* elementName) {
  // Name sets of location words have this many buckets; their order decides which word wins.
  constexpr int kWordBuckets = 32;
  auto externalEntity = [&](const char* name) -> ExtId* {
    Entity* entity = name ? web.FindEntity(name) : nullptr;
    return entity ? entity->GetExtId() : nullptr;
  };
  for (const ElemNode* list = nameLoc.FirstChild(); list; list = list->NextSibling()) {
    if (StrCmpI(list->TypeNameText(), "NMLIST") != 0) continue;
    const char* nameType = list->GetAttr("NAMETYPE");
    // A list without NAMETYPE counts as one of entities; types other than ENTITY and ELEMENT are
    // passed over.
    const bool entities = !nameType || StrCmpI(nameType, "ENTITY") == 0;
    if (!entities && StrCmpI(nameType, "ELEMENT") != 0) continue;
    NameSet words(kWordBuckets);
    SplitContentWords(web, *list, words, !entities);
    if (entities) {
      // The set is walked in bucket order, not text order, and the first name with an external
      // identifier wins.
      for (HashRecord* record : words) {
        if (ExtId* entity = externalEntity(static_cast<NameEntry*>(record)->Name())) {
          // Cleared so that the caller does not take an earlier value for an element inside this
          // entity.
          if (elementName) elementName->clear();
          return entity;
        }
      }
      continue;
    }
    ExtId* entity = externalEntity(list->GetAttr("DOCORSUB"));
    auto first = words.begin();
    // A list that lacks a usable entity or any word does not end the search; the next NMLIST is
    // tried.
    if (!entity || first == words.end()) continue;
    if (elementName) *elementName = static_cast<NameEntry*>(*first)->Name();
    return entity;
  }
  return nullptr;
}

DimList ReadDimList(const SgmlDoc& document, const ElemNode& element) {
  const std::vector<int32_t> numbers = SplitContentNumbers(document, element);
  DimList dims;
  if (!numbers.empty()) dims.first = numbers[0];
  if (numbers.size() > 1) dims.count = numbers[1];
  return dims;
}

}  // namespace vm
