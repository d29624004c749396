// The union of a view's marks. Marks are painted by inverting, so two overlapping marks (a
// query's element hits may nest) would invert their common characters twice and show them
// unmarked; painting the union inverts each covered character once.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "search/RangeList.h"
#include "search/RangeListWatcher.h"

namespace vm {

// Appends to `out`, in order of start, one range for each run of overlapping ranges of `ranges`
// (which may be in any order).
void AppendRangeUnion(const RangeList& ranges, RangeList& out);

// The union of a mark list kept as the list changes: made at the first look, then joined as a
// mark comes and split again around one that goes, so a paint looks up its first span and walks
// only those it draws. A list emptied at once is forgotten until the next look, so a search that
// fills the marks of a view nobody paints costs nothing here.
class MarkUnion : public RangeListWatcher {
 public:
  explicit MarkUnion(RangeList& marks);
  MarkUnion(const MarkUnion&) = delete;
  MarkUnion& operator=(const MarkUnion&) = delete;
  ~MarkUnion() override;

  // The spans, as AppendRangeUnion would make them.
  const RangeList& Spans();
  // RangeListFindBefore over the spans.
  RangeItem* SpanBefore(int32_t position);

  void Linked(RangeItem& mark) override;
  void Unlinked(RangeItem& mark) override;
  void Cleared() override { Forget(); }

 private:
  using Marks = std::multiset<std::pair<int32_t, int32_t>>;
  using Groups = std::multimap<int32_t, TextSpan*>;
  void Build();
  void Forget();
  // A mark with a length joins the spans it overlaps; one without is a span of its own unless a
  // span holds it.
  void Join(int32_t start, int32_t end);
  void AddPoint(int32_t start, int32_t end);
  // The spans of the marks starting in [from, to), made again.
  void Resweep(int32_t from, int32_t to);
  // The spans of a run of marks in order, placed.
  void Sweep(Marks::const_iterator mark, Marks::const_iterator stop);
  void Place(int32_t start, int32_t end);
  Groups::iterator Drop(Groups::iterator group);
  // The span with a length that holds `position` inside, past its start.
  Groups::iterator Holding(int32_t position);

  RangeList& marks_;
  bool built_ = false;
  // Every mark's extent, in order.
  Marks all_;
  // The spans by start; those without a length come before the one with at the same start.
  Groups groups_;
  RangeList spans_;
};

}  // namespace vm
