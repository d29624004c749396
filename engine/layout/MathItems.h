// Mathematics as a view places it: the items of each part laid in one row, and the three items
// that arrange rows in two dimensions (a fraction with its bar, scripts around a base, a radical
// sign with an optional index). Each item owns its rows; a row owns its items.
#pragma once

#include <cstdint>
#include <memory>

#include "core/NodeList.h"
#include "layout/DisplayItem.h"

namespace vm {

class MathFractionBox;
class MathPartList;
class MathRadicalBox;
class MathScriptBox;

// A script item takes no base that would nest math items deeper than this: rows and bases are
// measured, painted and hit-tested recursively.
constexpr int kMaxMathItemDepth = 64;

// The items a part list's boxes emit, side by side on one baseline.
class MathRow : public NodeList {
 public:
  explicit MathRow(const MathPartList& part);

  // Greatest (ascent - shift) and (descent + shift) of the items, at least 0.
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  int Width() const { return width_; }
  int Height() const { return ascent_ + descent_; }
  // The deepest math item in the row; 0 without one.
  int Depth() const { return depth_; }
  DisplayItem* FirstItem() const { return static_cast<DisplayItem*>(First()); }

  // Each item at x along the baseline y (plus its shift) while x is on the device.
  void Paint(int x, int y);
  // The first non-zero answer of the items' MatchesLocate at their painted places.
  int MatchesLocate(LocateRequest& request, int x, int y);
  // The items overlapping the span's ranges paint their selection, the row's left edge at x and
  // its baseline at y; the span's range moves on as the items finish ranges.
  void PaintSelection(PaintSpan& span, int x, int y);
  // The item under x (the last one past the row's end), y from the row's top, the point made
  // relative to the item found; none for an empty row.
  DisplayItem* ItemAt(int x, int y, int* outX, int* outY);

 private:
  int ascent_ = 0;
  int descent_ = 0;
  int width_ = 0;
  int depth_ = 0;
};

// What the three items share: how deeply math items nest in them.
class MathItem : public DisplayItem {
 public:
  using DisplayItem::DisplayItem;
  // 1 plus the deepest math item inside.
  int Depth() const { return depth_; }

 protected:
  void SetDepth(int depth) { depth_ = depth; }

 private:
  int depth_ = 1;
};

// The item's math depth, 0 for an item that is not mathematics.
int MathItemDepth(DisplayItem* item);

class MathFractionItem : public MathItem {
 public:
  // The item joins `items`: its last item, unless that starts a block, is the one before the
  // fraction, whose ascent less descent (a) raises the bar by a/2 above the baseline.
  MathFractionItem(MathFractionBox* box, const NodeList& items);

  void SetLineStart() override { lead_ = 0; }
  int Ascent() override;
  int Descent() override;
  int Width() override;
  void PaintSelection(PaintSpan* span) override;
  void Paint(int x, int y) override;
  int MatchesLocate(LocateRequest& request, int x, int y) override;
  DisplayItem* ItemAt(int x, int y, int* outX, int* outY) override;

  MathRow& NumeratorRow() { return *numerator_; }
  MathRow& DenominatorRow() { return *denominator_; }
  // The ascent less the descent of the item before; 0 at a line's start.
  int Lead() const { return lead_; }

 private:
  // Where the parts go for the baseline y: the numerator's baseline and the bar's y.
  int NumeratorBaseline(int y) { return y + numerator_->Ascent() - Ascent(); }
  int BarY(int y) { return NumeratorBaseline(y) + numerator_->Descent() + 2; }

  std::unique_ptr<MathRow> numerator_;
  std::unique_ptr<MathRow> denominator_;
  int lead_ = 0;
};

class MathScriptItem : public MathItem {
 public:
  // The base (none: the scripts stand alone) is owned from now on.
  MathScriptItem(MathScriptBox* box, std::unique_ptr<DisplayItem> base);

  int32_t StartPos() override;
  int32_t Length() override;
  int CanBreakAfter() override { return 0; }
  int Ascent() override;
  int Descent() override;
  int Width() override;
  void PaintSelection(PaintSpan* span) override;
  void Paint(int x, int y) override;
  int MatchesLocate(LocateRequest& request, int x, int y) override;
  DisplayItem* ItemAt(int x, int y, int* outX, int* outY) override;

  DisplayItem* Base() const { return base_.get(); }
  MathRow* AboveRow() const { return above_.get(); }
  MathRow* SuperiorRow() const { return superior_.get(); }
  MathRow* InferiorRow() const { return inferior_.get(); }
  MathRow* BelowRow() const { return below_.get(); }

 private:
  // Where each part stands, from the item's left edge and its baseline.
  struct Places {
    int baseX, aboveX, belowX, scriptX;
    int aboveY, belowY, superiorY, inferiorY;  // baselines
  };
  Places PlacesAt(int x, int y);
  // The base's ascent, descent and width (with its shift), 0 without a base; measured once, as
  // a base that is itself a script item would otherwise be measured again at every level.
  int BaseAscent() const { return baseAscent_; }
  int BaseDescent() const { return baseDescent_; }
  int BaseWidth() const { return baseWidth_; }
  int AboveTop();
  int SuperiorTop();
  int InferiorBottom();
  int BelowBottom();

  std::unique_ptr<DisplayItem> base_;
  int baseAscent_ = 0;
  int baseDescent_ = 0;
  int baseWidth_ = 0;
  std::unique_ptr<MathRow> above_;
  std::unique_ptr<MathRow> superior_;
  std::unique_ptr<MathRow> inferior_;
  std::unique_ptr<MathRow> below_;
};

class MathRadicalItem : public MathItem {
 public:
  explicit MathRadicalItem(MathRadicalBox* box);

  int Ascent() override;
  int Descent() override;
  int Width() override;
  void PaintSelection(PaintSpan* span) override;
  void Paint(int x, int y) override;
  int MatchesLocate(LocateRequest& request, int x, int y) override;
  DisplayItem* ItemAt(int x, int y, int* outX, int* outY) override;

  MathRow& ContentRow() { return *content_; }
  MathRow* IndexRow() const { return index_.get(); }

 private:
  // H: the sign's height.
  // The content's height and the gap above it.
  int SignHeight() const;
  // How far an index wider than a quarter of the sign pushes the sign right.
  int IndexOverhang() const;
  int IndexBaseline(int y) const;

  std::unique_ptr<MathRow> content_;
  std::unique_ptr<MathRow> index_;
};

}  // namespace vm
