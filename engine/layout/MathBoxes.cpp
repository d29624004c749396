// The part lists and boxes of mathematics.
#include "layout/MathBoxes.h"

#include "layout/DisplayNode.h"
#include "layout/Formatter.h"
#include "layout/MathFormatter.h"
#include "layout/MathItems.h"
#include "sgml/model/ElemNode.h"

namespace vm {

namespace {

// Formats each part of a fraction, script group or radical into its own box list by a nested
// formatter pass, and lets the enclosing box treat those lists as one run of text. Copying,
// ownership and notification all walk the lists through VisitParts, whose order is the copy order,
// so lengths and copied text stay in step. EmitItems then turns the box into a single item. This
// counter is shared by all nested passes and changed only through ScopedMathNesting.
int mathNesting = 0;

// A box takes part in copying [from, to) when its text meets the range; a box without text (a
// break) when it stands inside it.
bool Overlaps(LayoutBox* box, int32_t from, int32_t to) {
  int32_t start = box->Position();
  int32_t length = box->TextLength();
  // A break at 15 belongs to [15, 20) but not to [10, 15). A box with text over [10, 15) meets
  // [12, 20) but not [15, 20).
  if (length <= 0) return start >= from && start < to;
  return start < to && start + length > from;
}

int32_t LengthOf(const ElemNode* element) {
  return static_cast<int32_t>(element->End()) - static_cast<int32_t>(element->Start());
}

}  // namespace

int MathNesting() { return mathNesting; }
ScopedMathNesting::ScopedMathNesting() { ++mathNesting; }
ScopedMathNesting::~ScopedMathNesting() { --mathNesting; }

void MathPartList::Fill(const MathPartSource& source, ElemNode* element) {
  // Without a display or element the list simply stays empty.
  if (!source.display || !element) return;
  // A pass of its own that makes no sub-display: it takes no display-build level.
  ScopedMathNesting nesting;
  std::unique_ptr<Formatter> formatter =
      source.display->CreateFormatter(source.display, this, source.document, source.format, element);
  // The display may supply no formatter; the list is then left empty too.
  if (formatter) formatter->FormatPass(false);
}

int32_t MathPartList::StartPos() const {
  LayoutBox* first = FirstBox();
  return first ? first->Position() : 0;
}

// Uses the same filter and the same per-box lengths as CopyText, so the sum is the room its buffer
// must have.
int32_t MathPartList::TextLengthIn(int32_t from, int32_t to) const {
  int32_t length = 0;
  for (LayoutBox* box = FirstBox(); box; box = box->Next())
    if (Overlaps(box, from, to)) length += box->TextLengthIn(from, to);
  return length;
}

void MathPartList::CopyText(int32_t from, int32_t to, char* out) const {
  for (LayoutBox* box = FirstBox(); box; box = box->Next()) {
    if (!Overlaps(box, from, to)) continue;
    box->CopyText(from, to, out);
    // CopyText does not report what it wrote, so the box is asked again for its length in the same
    // range.
    out += box->TextLengthIn(from, to);
  }
}

int32_t MathBox::TextLengthIn(int32_t from, int32_t to) {
  int32_t length = 0;
  VisitParts([&](const char*, const MathPartList& part) { length += part.TextLengthIn(from, to); });
  return length;
}

void MathBox::CopyText(int32_t from, int32_t to, char* out) {
  VisitParts([&](const char*, const MathPartList& part) {
    part.CopyText(from, to, out);
    out += part.TextLengthIn(from, to);
  });
}

LayoutBox* MathBox::OwnerOf(ElemNode* element) {
  LayoutBox* owner = nullptr;
  VisitParts([&](const char*, const MathPartList& part) {
    // The visit cannot be cut short; once an owner is found, the remaining parts are passed over
    // by the loop condition.
    for (LayoutBox* box = part.FirstBox(); box && !owner; box = box->Next()) owner = box->OwnerOf(element);
  });
  return owner;
}

int MathBox::Notify(int x, int y, int kind, intptr_t argument) {
  if (kind != 15) return 0;
  int answer = 0;
  VisitParts([&](const char*, const MathPartList& part) {
    // Each box in each part is told, and their answers are added up.
    for (LayoutBox* box = part.FirstBox(); box; box = box->Next()) answer += box->Notify(x, y, kind, argument);
  });
  return answer;
}

MathFractionBox::MathFractionBox(ElemNode* numerator, ElemNode* denominator, CharFormat* format)
    : MathBox(static_cast<int32_t>(numerator->Start()), format) {
  // The length covers everything from the numerator's start to the denominator's end: [10, 20)
  // over [22, 30) gives 20, with the gap counted.
  SetLength(static_cast<int32_t>(denominator->End()) - static_cast<int32_t>(numerator->Start()));
}

// The item is built before it is appended, so the list's last item is still the one in front of
// the fraction. Both parts must be filled by then, as the item builds its rows from them.
void MathFractionBox::EmitItems(NodeList& items) { items.Append(new MathFractionItem(this, items)); }

void MathFractionBox::VisitParts(const std::function<void(const char*, const MathPartList&)>& visit) const {
  visit("numerator", numerator_);
  visit("denominator", denominator_);
}

int MathScriptBox::AddPart(uint8_t kind, const MathPartSource& source, ElemNode* element) {
  std::unique_ptr<MathPartList>* part = nullptr;
  switch (kind) {
    case kMathSuperior:
      part = &superior_;
      break;
    case kMathInferior:
      part = &inferior_;
      break;
    case kMathAbove:
      part = &above_;
      break;
    case kMathBelow:
      part = &below_;
      break;
    default:
      return 0;
  }
  // A second script of the same kind is refused and the first is kept.
  if (*part) return 0;
  *part = std::make_unique<MathPartList>(source, element);
  // The length is the sum of the scripts' own extents: after elements of 4 and 6 it is 10.
  SetLength(TextLength() + LengthOf(element));
  return 1;
}

void MathScriptBox::EmitItems(NodeList& items) {
  std::unique_ptr<DisplayItem> base;
  auto* last = static_cast<DisplayItem*>(items.Last());
  // At the depth limit the preceding item stays in the list and the scripts get no base, which
  // bounds how deep items can nest.
  if (last && !last->IsBlockStart() && MathItemDepth(last) < kMaxMathItemDepth) {
    // Taken out of the list before the pointer takes ownership, so that the item has one owner.
    items.Remove(last);
    base.reset(last);
  }
  items.Append(new MathScriptItem(this, std::move(base)));
}

void MathScriptBox::VisitParts(const std::function<void(const char*, const MathPartList&)>& visit) const {
  if (above_) visit("above", *above_);
  if (superior_) visit("superior", *superior_);
  if (inferior_) visit("inferior", *inferior_);
  if (below_) visit("below", *below_);
}

MathRadicalBox::MathRadicalBox(const MathPartSource& source, ElemNode* radical, CharFormat* format)
    : MathBox(static_cast<int32_t>(radical->Start()), format) {
  // Set before the early return, so the box covers its element even when nothing is formatted.
  SetLength(LengthOf(radical));
  if (!source.display) return;
  ScopedMathNesting nesting;
  // The formatter receives the box itself because it hands over the index during the pass.
  MathFormatter content(source.display, &content_, source.document, source.format, radical, this);
  content.FormatPass(false);
}

void MathRadicalBox::EmitItems(NodeList& items) { items.Append(new MathRadicalItem(this)); }

void MathRadicalBox::VisitParts(const std::function<void(const char*, const MathPartList&)>& visit) const {
  // The index comes first when it starts before the content or there is no content: an index at 12
  // precedes content at 20 but follows content at 5.
  bool indexFirst = index_ && (content_.IsEmpty() || index_->StartPos() < content_.StartPos());
  if (indexFirst) visit("index", *index_);
  visit("content", content_);
  if (index_ && !indexFirst) visit("index", *index_);
}

}  // namespace vm
