// A text run's words and anchor marks.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/CharTable.h"
#include "core/PagedText.h"
#include "core/PagedTextReader.h"
#include "layout/AnchorMarkItem.h"
#include "layout/CurrentView.h"
#include "layout/FontCache.h"
#include "layout/LayoutDocument.h"
#include "layout/OutputDevice.h"
#include "layout/PrintLayoutDepth.h"
#include "layout/TextRunBox.h"
#include "layout/WordItem.h"
#include "sgml/model/LocationIndex.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

namespace {

// Gathers the characters of one word; each call has its own.
class WordBuffer {
 public:
  // The items made here refer to the run, and the font is looked up once for all of its words.
  WordBuffer(TextRunBox& run, NodeList& items) : run_(run), items_(items), font_(run.Font()) {}
  bool IsEmpty() const { return count_ == 0; }
  bool IsFull() const { return count_ == WordItem::kMaxLength; }
  // Nothing is checked here, so the caller tests IsFull first. The first character put sets the
  // word's start; the positions that follow must be consecutive, as the word keeps only a start
  // and a count.
  void Put(int32_t position, uint8_t byte) {
    if (count_ == 0) start_ = position;
    bytes_[count_++] = static_cast<char>(byte);
  }
  void Flush(bool breakAfter) {
    if (count_ == 0) return;
    // The width covers the characters as displayed, with the blanks that end the word.
    int32_t width = MeasureText(CurrentOutputDevice(), font_, bytes_, count_);
    items_.Append(new WordItem(&run_, start_, count_, width, breakAfter));
    count_ = 0;
  }

 private:
  TextRunBox& run_;
  NodeList& items_;
  FontEntry* font_;
  char bytes_[WordItem::kMaxLength];
  int count_ = 0;
  int32_t start_ = 0;
};

}  // namespace

void TextRunBox::EmitItems(NodeList& items) {
  const int32_t end = End();
  int32_t position = Position();
  SgmlDoc* document = CurrentLayoutDocument();
  PagedText* text = document ? document->Text() : nullptr;
  if (position >= end || !text) return;

  constexpr int32_t kNoAnchor = INT32_MAX;
  // At any other print layout depth the run gives words alone and the index's current entry does
  // not move.
  LocationIndex* anchors = PrintLayoutDepth() == 0 ? &document->Locations() : nullptr;
  int32_t nextAnchor = kNoAnchor;
  if (anchors) {
    const LocationEntry* entry = anchors->Current();
    // An entry at or past the run's end is left current for a later run to meet.
    if (entry && entry->start < end) {
      while (entry && entry->start < position) entry = anchors->Next();
      if (entry && entry->start < end) nextAnchor = entry->start;
    }
  }

  PagedTextReader reader(*text);
  WordBuffer word(*this, items);
  const bool flows = Flows();
  auto isBlank = [flows](uint8_t byte) { return byte == ' ' || (flows && (byte == '\1' || byte == '\n')); };
  while (position < end) {
    // Words stop at an anchor so that its mark falls between items. A run 10..20 with an anchor at
    // 14 gives the words of 10..14, the mark, then the words of 14..20.
    const int32_t segmentEnd = std::min(nextAnchor, end);
    while (position < segmentEnd) {
      uint8_t byte = reader.At(position);
      if (!isBlank(byte) && !word.IsFull()) {
        word.Put(position, CharToDisplay(byte));
        ++position;
        continue;
      }
      // A blank or a full buffer ends the word after the blanks that still fit.
      while (position < segmentEnd && !word.IsFull() && isBlank(reader.At(position))) {
        word.Put(position, ' ');
        ++position;
      }
      // With 140 characters and no blank the loop above takes nothing, and the full word is still
      // flushed with a break allowed after it.
      word.Flush(true);
    }
    // Text left here met an anchor or the run's end without a blank, so no line may break after
    // it. After a blank the buffer is already empty and this does nothing.
    word.Flush(false);
    if (nextAnchor == kNoAnchor) break;
    const LocationEntry* entry = anchors->Current();
    // Several anchors may start at one position, and each gets its own mark.
    while (entry && entry->start == nextAnchor) {
      items.Append(new AnchorMarkItem(this, *entry));
      entry = anchors->Next();
    }
    nextAnchor = entry && entry->start < end ? entry->start : kNoAnchor;
  }
}

}  // namespace vm
