// Mathematics as the formatter leaves it: the content of each part of a fraction, a group of
// scripts or a radical formatted into a list of its own, and the box that holds the lists and
// emits the one item that arranges them in two dimensions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/NodeList.h"
#include "layout/LayoutBox.h"

namespace vm {

class CharFormat;
class DisplayNode;
class ElemNode;
class SgmlDoc;

// MATH roles of the style model.
enum MathKind : uint8_t {
  kMathFraction = 1,
  kMathRadical = 2,
  kMathRadix = 3,
  kMathSuperior = 4,
  kMathInferior = 5,
  kMathAbove = 6,
  kMathBelow = 7,
};

// Nested mathematics deeper than this is formatted as ordinary text.
constexpr int kMaxMathNesting = 32;

// What a part list is formatted with: the display whose formatter factory makes the pass, the
// document and the format in force at the part's element.
struct MathPartSource {
  DisplayNode* display;
  SgmlDoc* document;
  CharFormat* format;
};

// The math parts being formatted now, the outermost counting 1 (the engine runs on one thread).
int MathNesting();

// Counts one level of math nesting for its lifetime.
class ScopedMathNesting {
 public:
  ScopedMathNesting();
  ~ScopedMathNesting();
  ScopedMathNesting(const ScopedMathNesting&) = delete;
  ScopedMathNesting& operator=(const ScopedMathNesting&) = delete;
};

// The boxes of one element's content.
class MathPartList : public NodeList {
 public:
  MathPartList() = default;
  // Formats the element's content into the list with a formatter of the display's kind.
  MathPartList(const MathPartSource& source, ElemNode* element) { Fill(source, element); }
  void Fill(const MathPartSource& source, ElemNode* element);

  LayoutBox* FirstBox() const { return static_cast<LayoutBox*>(First()); }
  // The first box's position; 0 when empty.
  int32_t StartPos() const;
  int32_t TextLengthIn(int32_t from, int32_t to) const;
  void CopyText(int32_t from, int32_t to, char* out) const;
};

// What the three boxes share: copying, ownership and notifications go to the boxes of their part
// lists, in the order the text is copied.
class MathBox : public LayoutBox {
 public:
  using LayoutBox::LayoutBox;

  int32_t TextLength() override { return length_; }
  int32_t TextLengthIn(int32_t from, int32_t to) override;
  void CopyText(int32_t from, int32_t to, char* out) override;
  LayoutBox* OwnerOf(ElemNode* element) override;
  // Only "a graphic was replaced" (15) concerns the boxes inside the parts.
  int Notify(int x, int y, int kind, intptr_t argument) override;

  // Each part list that exists, in copy order, with its role's name.
  virtual void VisitParts(const std::function<void(const char* role, const MathPartList& part)>& visit) const = 0;

 protected:
  void SetLength(int32_t length) { length_ = length; }

 private:
  int32_t length_ = 0;
};

class MathFractionBox : public MathBox {
 public:
  // Over the two elements; the formatter fills the parts, each in its element's own format.
  MathFractionBox(ElemNode* numerator, ElemNode* denominator, CharFormat* format);

  void EmitItems(NodeList& items) override;
  void VisitParts(const std::function<void(const char*, const MathPartList&)>& visit) const override;

  MathPartList& Numerator() { return numerator_; }
  MathPartList& Denominator() { return denominator_; }

 private:
  MathPartList numerator_;
  MathPartList denominator_;
};

class MathScriptBox : public MathBox {
 public:
  // An empty group at the first script element's start.
  MathScriptBox(int32_t position, CharFormat* format) : MathBox(position, format) {}

  // Formats the element into the part of its kind: 1, or 0 when that part is filled already
  // (the element is then ordinary text).
  int AddPart(uint8_t kind, const MathPartSource& source, ElemNode* element);
  // Takes the last item of the list (unless it starts a block) as its base.
  void EmitItems(NodeList& items) override;
  void VisitParts(const std::function<void(const char*, const MathPartList&)>& visit) const override;

  const MathPartList* Above() const { return above_.get(); }
  const MathPartList* Superior() const { return superior_.get(); }
  const MathPartList* Inferior() const { return inferior_.get(); }
  const MathPartList* Below() const { return below_.get(); }

 private:
  std::unique_ptr<MathPartList> above_;
  std::unique_ptr<MathPartList> superior_;
  std::unique_ptr<MathPartList> inferior_;
  std::unique_ptr<MathPartList> below_;
};

class MathRadicalBox : public MathBox {
 public:
  // Formats the radical's content (the source's format is the radical's own); its first Radix
  // element becomes the index. The box takes `format`.
  MathRadicalBox(const MathPartSource& source, ElemNode* radical, CharFormat* format);

  void EmitItems(NodeList& items) override;
  void VisitParts(const std::function<void(const char*, const MathPartList&)>& visit) const override;

  const MathPartList* Index() const { return index_.get(); }
  const MathPartList& Content() const { return content_; }
  bool HasIndex() const { return index_ != nullptr; }
  void SetIndex(std::unique_ptr<MathPartList> index) { index_ = std::move(index); }

 private:
  std::unique_ptr<MathPartList> index_;
  MathPartList content_;
};

}  // namespace vm
