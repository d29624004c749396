// Words of text runs.
#include "layout/WordItem.h"

#include <algorithm>
#include <climits>

#include "core/PagedText.h"
#include "layout/CurrentView.h"
#include "layout/FontCache.h"
#include "layout/LayoutView.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutHost.h"
#include "layout/MouseTrack.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"
#include "layout/TextCut.h"
#include "layout/TextRunBox.h"
#include "search/RangeItem.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sys/HeapChecked.h"

namespace vm {

namespace {

constexpr bool kRecycleWords = !sys::kHeapCheckedBuild;

struct FreeWord {
  FreeWord* next;
};

// Each thread has its own list, so no lock is needed; a word joins the list of the thread that
// deletes it.
thread_local FreeWord* freeWords = nullptr;

}  // namespace

// Words are taken from the heap this many at a time.
constexpr size_t kWordsPerSlab = 1024;

void* WordItem::operator new(size_t size) {
  // A class of another size goes to the heap. The delete makes the same test, so a block returns
  // to where it came from.
  if (!kRecycleWords || size != sizeof(WordItem)) return ::operator new(size);
  if (!freeWords) {
    auto* slab = static_cast<char*>(::operator new(size * kWordsPerSlab));
    // Threading the slab from its last block to its first makes the list hand out blocks in rising
    // address order.
    for (size_t n = kWordsPerSlab; n-- > 0;) {
      auto* word = reinterpret_cast<FreeWord*>(slab + n * size);
      word->next = freeWords;
      freeWords = word;
    }
  }
  FreeWord* block = freeWords;
  // The link lies in the block itself, so it is read before the constructor writes over it.
  freeWords = block->next;
  return block;
}

void WordItem::operator delete(void* block, size_t size) {
  if (kRecycleWords && size == sizeof(WordItem) && block) {
    auto* freed = static_cast<FreeWord*>(block);
    freed->next = freeWords;
    freeWords = freed;
    return;
  }
  ::operator delete(block);
}

WordItem::WordItem(TextRunBox* box, int32_t start, int length, int32_t width, bool breakAfter)
    : DisplayItem(box),
      start_(start),
      length_(static_cast<uint8_t>(length)),
      breakAfter_(breakAfter ? 1 : 0),
      width_(width) {}

TextRunBox* WordItem::Run() const { return static_cast<TextRunBox*>(Box()); }

int WordItem::ReadText(int32_t from, int32_t to, char* out) const {
  SgmlDoc* document = CurrentLayoutDocument();
  PagedText* text = document ? document->Text() : nullptr;
  int count = static_cast<int>(to - from);
  if (count <= 0) return 0;
  if (text) {
    text->CopyText(out, from, to, true);
  } else {
    // Without a text the word reads as blanks of the same count, so offsets into the buffer still
    // match text positions.
    std::fill(out, out + count, ' ');
  }
  return count;
}

int WordItem::MeasureText(const char* text, int length) {
  return vm::MeasureText(CurrentOutputDevice(), Font(), text, length);
}

int WordItem::PositionAt(int x, int) {
  char text[kMaxLength + 1];
  int count = ReadText(start_, start_ + length_, text);
  int read = 0;
  int prefixWidth = 0;
  // Measures growing prefixes until one passes x. With characters 10 units wide, x = 25 stops at
  // the third, whose prefix is 30, and gives start + 2. An x left of the word gives its start, an
  // x past it the position after its last character.
  while (x >= prefixWidth && read < count) {
    ++read;
    prefixWidth = MeasureText(text, read);
  }
  if (x < prefixWidth && read > 0) return start_ + read - 1;
  return start_ + read;
}

int WordItem::TrailingBlankWidth() {
  char text[kMaxLength + 1];
  const int count = ReadText(start_, start_ + length_, text);
  int ink = count;
  while (ink > 0 && text[ink - 1] == ' ') --ink;
  // A word that does not end in a blank is answered without measuring.
  return ink == count ? 0 : width_ - MeasureText(text, ink);
}

DisplayItem* WordItem::SplitAtWidth(int width, bool force, int blankFrom) {
  return Cut([&](const char* text, size_t count, const std::function<int(size_t)>& measure) {
    return CutLength(text, count, width, blankFrom, force, measure);
  });
}

DisplayItem* WordItem::SplitAtBlank(int width, int blankFrom) {
  return Cut([&](const char* text, size_t count, const std::function<int(size_t)>& measure) {
    return BlankCutLength(text, count, width, blankFrom, measure);
  });
}

// Shared by both splits, which differ only in the rule that picks the length. This word becomes
// the head, and the caller gets a new item for the rest, or null with the word unchanged.
DisplayItem* WordItem::Cut(const CutRule& rule) {
  if (length_ < 2) return nullptr;
  char text[kMaxLength + 1];
  const int count = ReadText(start_, start_ + length_, text);
  // If the rule keeps the whole word, the tail is empty and the blank test below holds for it too,
  // so no empty word is made.
  const auto low = static_cast<int>(rule(text, static_cast<size_t>(count),
                                         [&](size_t n) { return MeasureText(text, static_cast<int>(n)); }));
  if (low == 0) return nullptr;
  // Blanks that end the word stay with it past the line's edge: on a line of their own they
  // would show nothing but the continuation mark.
  if (std::all_of(text + low, text + count, [](char c) { return c == ' '; })) return nullptr;
  // Made before the head changes, because the tail takes over the old break flag. A word at 100 of
  // length 10 cut at 6 leaves 100..106 here and gives a tail at 106 of length 4.
  auto* tail = new WordItem(Run(), start_ + low, count - low, MeasureText(text + low, count - low), breakAfter_ != 0);
  length_ = static_cast<uint8_t>(low);
  width_ = MeasureText(text, low);
  // The tail inherits the old mark, so a word cut several times can be joined again piece by
  // piece.
  tail->cut_ = cut_;
  breakAfter_ = 1;
  cut_ = 1;
  return tail;
}

// Undoes a Cut when the next item continues this word in the same run and both fit in one word.
// The joined item is neither changed nor deleted here, though its text now belongs to this word.
bool WordItem::JoinCut(DisplayItem* next) {
  auto* rest = dynamic_cast<WordItem*>(next);
  if (!cut_ || !rest || rest->Box() != Box() || rest->start_ != start_ + length_ ||
      length_ + rest->length_ > kMaxLength)
    return false;
  char text[kMaxLength + 1];
  length_ = static_cast<uint8_t>(length_ + rest->length_);
  // The joined text is measured afresh instead of adding the two widths.
  width_ = MeasureText(text, ReadText(start_, start_ + length_, text));
  breakAfter_ = rest->breakAfter_;
  cut_ = rest->cut_;
  return true;
}

void WordItem::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  device->SelectFont(Font());
  device->SelectColor(Color());
  if (Run()->IsLink() && !LinkSourceHidden()) {
    int underline = y + Descent() / 2;
    device->DrawLine(x, underline, x + width_, underline);
  }
  char text[kMaxLength + 1];
  int count = ReadText(start_, start_ + length_, text);
  device->DrawText(x, y, text, count);
}

// Walks the ranges in rising order and inverts the part of each that lies in this word. The span
// carries the current range from word to word, so the words must be painted in text order.
void WordItem::PaintSelection(PaintSpan* span) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device || !span) return;
  const int32_t end = start_ + length_;
  RangeItem* range = span->range;
  int32_t selectFrom = range ? range->Start() : INT32_MAX;
  while (range && end > selectFrom) {
    char text[2 * kMaxLength + 2];
    int held = 0;
    int leftOffset = 0;
    int32_t from = start_;
    if (start_ < selectFrom) {
      held = ReadText(start_, selectFrom, text);
      // Both edges are measured as prefixes from the word's start. For a word 100..110 and a range
      // 103..106, the left edge is the width of 3 characters and the right edge that of 6.
      leftOffset = MeasureText(text, held);
      from = selectFrom;
    }
    int32_t to = end;
    if (range->End() < end) {
      to = range->End();
      range = range->NextItem();
      selectFrom = range ? range->Start() : INT32_MAX;
    } else {
      // The range reaches the word's end or beyond, so the loop stops but the range stays current
      // for the next word.
      selectFrom = INT32_MAX;
    }
    held += ReadText(from, to, text + held);
    int rightOffset = MeasureText(text, held);
    device->InvertRect(span->left + leftOffset, span->top, span->left + rightOffset, span->top + span->height);
  }
  span->range = range;
}

int WordItem::MouseDown(int, int, MouseTrack& track) {
  if (!Run()->IsLink()) return 0;
  track.SetItemRect(*this);
  return 1;
}

void WordItem::RedrawDragFeedback(MouseTrack& track) {
  if (!track.IsCurInside()) return;
  LayoutView* view = CurrentView();
  SgmlDoc* document = CurrentLayoutDocument();
  if (!view || !document) return;
  // A link may cover many words, so the nearest enclosing element with either flag is repainted
  // whole.
  ElemNode* element = document->ElemAt(start_);
  while (element && !(element->Flags() & (kNodeIdRefResolved | kNodeLink))) element = element->Parent();
  if (!element) return;
  view->RepaintRange(static_cast<int32_t>(element->Start()), static_cast<int32_t>(element->End()));
}

void WordItem::Activate(LayoutView* view, MouseTrack&) {
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return;
  SgmlDoc* document = view ? view->Document() : nullptr;
  if (!document) document = CurrentLayoutDocument();
  if (!document) return;
  TextRunBox* run = Run();
  // The element is looked up for the whole run, so every word of a run activates the same link.
  host->ResolveLinkEnds(view, document, document->ElemSpanning(run->Position(), run->End()), 1);
}

}  // namespace vm
