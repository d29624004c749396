// Double-byte text runs cut into characters and words.
#include "dbcs/DbcsTextRunBox.h"

#include <climits>

#include "core/CharTable.h"
#include "core/PagedText.h"
#include "core/PagedTextReader.h"
#include "dbcs/DbcsByteClass.h"
#include "dbcs/DbcsCharItem.h"
#include "layout/AnchorMarkItem.h"
#include "layout/CurrentView.h"
#include "layout/FontCache.h"
#include "layout/LayoutDocument.h"
#include "layout/OutputDevice.h"
#include "layout/PrintLayoutDepth.h"
#include "layout/WordItem.h"
#include "sgml/model/LocationIndex.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

namespace {

constexpr int32_t kNoAnchor = INT32_MAX;

// The anchors of the location index that start inside the run, met in position order.
class AnchorFeed {
 public:
  AnchorFeed(LocationIndex* anchors, int32_t start, int32_t end) : anchors_(anchors), end_(end) {
    if (!anchors_) return;
    const LocationEntry* entry = anchors_->Current();
    if (!entry || entry->start >= end_) return;
    while (entry && entry->start < start) entry = anchors_->Next();
    Settle(entry);
  }
  int32_t Next() const { return next_; }
  // Appends a mark for every anchor that starts before `limit`.
  void EmitBefore(int32_t limit, TextRunBox* box, NodeList& items) {
    if (next_ >= limit) return;
    const LocationEntry* entry = anchors_->Current();
    while (entry && entry->start < limit && entry->start < end_) {
      items.Append(new AnchorMarkItem(box, *entry));
      entry = anchors_->Next();
    }
    Settle(entry);
  }

 private:
  void Settle(const LocationEntry* entry) { next_ = entry && entry->start < end_ ? entry->start : kNoAnchor; }

  LocationIndex* anchors_;
  int32_t end_;
  int32_t next_ = kNoAnchor;
};

}  // namespace

void DbcsTextRunBox::EmitItems(NodeList& items) {
  const int32_t end = End();
  int32_t position = Position();
  SgmlDoc* document = CurrentLayoutDocument();
  PagedText* text = document ? document->Text() : nullptr;
  if (position >= end || !text) return;

  PagedTextReader reader(*text);
  AnchorFeed anchors(PrintLayoutDepth() == 0 ? &document->Locations() : nullptr, position, end);
  FontEntry* font = Font();
  auto measure = [font](const char* bytes, int count) {
    return font ? MeasureText(CurrentOutputDevice(), font, bytes, count) : 0;
  };
  // A lead byte starts a character only with a valid trail byte inside the run; alone it is a
  // single-byte character of a word.
  auto pairAt = [&](int32_t at) {
    return at + 1 < end && IsDbcsLead(reader.At(at)) && IsDbcsTrail(reader.At(at + 1));
  };

  // The last character or word: a character that must not begin a line forbids a break after it.
  WordItem* previous = nullptr;
  DbcsCharItem* previousChar = nullptr;
  auto forbidBreakBefore = [&]() {
    if (previousChar) previousChar->SetBreakAfter();
    else if (previous) previous->ForbidBreakAfter();
  };

  while (position < end) {
    if (pairAt(position)) {
      const uint8_t lead = reader.At(position);
      const uint8_t trail = reader.At(position + 1);
      anchors.EmitBefore(position + 2, this, items);
      if (DbcsNoLineStart(lead, trail)) forbidBreakBefore();
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      auto* item = new DbcsCharItem(this, position, lead, trail, measure(bytes, 2));
      items.Append(item);
      previous = previousChar = item;
      position += 2;
      continue;
    }
    anchors.EmitBefore(position + 1, this, items);
    if (DbcsByteClass(reader.At(position)) & kDbcsNoLineStart) forbidBreakBefore();
    // One word: up to and with a blank, a full buffer, an anchor or a double-byte character.
    char bytes[WordItem::kMaxLength];
    const int32_t start = position;
    const int32_t stop = anchors.Next() < end ? anchors.Next() : end;
    int count = 0;
    uint8_t last = 0;
    do {
      last = reader.At(position);
      bytes[count++] = static_cast<char>(CharToDisplay(last));
      ++position;
    } while (last != ' ' && count < WordItem::kMaxLength && position < stop && !pairAt(position));
    // A word cut by an anchor or the run's end goes on in what follows, as in a single-byte run.
    const bool breakAfter =
        last == ' ' || (position < stop && !(DbcsByteClass(last) & kDbcsNoBreakAfter));
    auto* word = new WordItem(this, start, count, measure(bytes, count), breakAfter);
    items.Append(word);
    previous = word;
    previousChar = nullptr;
  }
}

LayoutBox* MakeDbcsTextRun(Arena& arena, int32_t start, int32_t end, CharFormat* format,
                           bool link) {
  return new (arena) DbcsTextRunBox(start, end, format, link);
}

}  // namespace vm
