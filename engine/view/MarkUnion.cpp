// The union of a view's marks.
#include "view/MarkUnion.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

namespace vm {

void AppendRangeUnion(const RangeList& ranges, RangeList& out) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (RangeItem* item = ranges.FirstItem(); item; item = item->NextItem())
    spans.emplace_back(item->Start(), item->End());
  std::sort(spans.begin(), spans.end());
  size_t i = 0;
  while (i < spans.size()) {
    int32_t start = spans[i].first;
    int32_t end = spans[i].second;
    for (++i; i < spans.size() && spans[i].first < end; ++i) end = std::max(end, spans[i].second);
    RangeListAdd(out, start, end);
  }
}

MarkUnion::MarkUnion(RangeList& marks) : marks_(marks) { marks_.AddWatcher(this); }

MarkUnion::~MarkUnion() { marks_.RemoveWatcher(this); }

const RangeList& MarkUnion::Spans() {
  if (!built_) Build();
  return spans_;
}

RangeItem* MarkUnion::SpanBefore(int32_t position) { return RangeListFindBefore(Spans(), position); }

void MarkUnion::Build() {
  Forget();
  for (RangeItem* mark = marks_.FirstItem(); mark; mark = mark->NextItem()) all_.emplace(mark->Start(), mark->End());
  built_ = true;
  Sweep(all_.begin(), all_.end());
}

void MarkUnion::Forget() {
  built_ = false;
  all_.clear();
  groups_.clear();
  spans_.DeleteAll();
}

void MarkUnion::Linked(RangeItem& mark) {
  if (!built_) return;
  const int32_t start = mark.Start();
  const int32_t end = mark.End();
  all_.emplace(start, end);
  if (start < end)
    Join(start, end);
  else
    AddPoint(start, end);
}

void MarkUnion::Unlinked(RangeItem& mark) {
  if (!built_) return;
  const int32_t start = mark.Start();
  const int32_t end = mark.End();
  auto known = all_.find({start, end});
  // An element's range read now that differs from when it came: made again at the next look.
  if (known == all_.end()) return Forget();
  all_.erase(known);
  if (start < end) {
    // The span holding it: the last starting at or before it (one without a length at the same
    // start comes before it; inside it there is none).
    auto upper = groups_.upper_bound(start);
    if (upper == groups_.begin()) return Forget();
    const auto group = std::prev(upper);
    const TextSpan* span = group->second;
    if (span->End() <= span->Start() || span->End() < end) return Forget();
    Resweep(group->first, span->End());
    return;
  }
  // A mark without a length inside a span changes nothing; else its own span goes.
  if (Holding(start) != groups_.end()) return;
  for (auto group = groups_.lower_bound(start); group != groups_.end() && group->first == start; ++group)
    if (group->second->End() == end) {
      Drop(group);
      return;
    }
  Forget();
}

MarkUnion::Groups::iterator MarkUnion::Holding(int32_t position) {
  // Spans with a length do not overlap, and none without one lies inside them: only the span
  // just before the first starting at `position` can reach past it.
  auto at = groups_.lower_bound(position);
  if (at == groups_.begin()) return groups_.end();
  auto before = std::prev(at);
  const TextSpan* span = before->second;
  return span->Start() < span->End() && span->End() > position ? before : groups_.end();
}

void MarkUnion::Join(int32_t start, int32_t end) {
  int32_t from = start;
  int32_t to = end;
  auto group = Holding(start);
  if (group == groups_.end()) group = groups_.lower_bound(start);
  while (group != groups_.end() && group->first < end) {
    const TextSpan* span = group->second;
    // A span without a length at the mark's start stays before it.
    if (span->End() <= span->Start() && span->Start() <= start) {
      ++group;
      continue;
    }
    from = std::min(from, span->Start());
    to = std::max(to, span->End());
    group = Drop(group);
  }
  Place(from, to);
}

void MarkUnion::AddPoint(int32_t start, int32_t end) {
  if (Holding(start) == groups_.end()) Place(start, end);
}

void MarkUnion::Resweep(int32_t from, int32_t to) {
  for (auto group = groups_.lower_bound(from); group != groups_.end() && group->first < to;) group = Drop(group);
  Sweep(all_.lower_bound({from, INT32_MIN}), all_.lower_bound({to, INT32_MIN}));
}

void MarkUnion::Sweep(Marks::const_iterator mark, Marks::const_iterator stop) {
  while (mark != stop) {
    const int32_t start = mark->first;
    int32_t end = mark->second;
    for (++mark; mark != stop && mark->first < end; ++mark) end = std::max(end, mark->second);
    Place(start, end);
  }
}

void MarkUnion::Place(int32_t start, int32_t end) {
  // Spans starting at the same place are in order of end, as the sorted sweep makes them.
  auto at = groups_.lower_bound(start);
  while (at != groups_.end() && at->first == start && at->second->End() < end) ++at;
  auto* span = new TextSpan(start, end);
  if (at != groups_.end())
    spans_.InsertBefore(at->second, span);
  else
    spans_.Append(span);
  groups_.emplace_hint(at, start, span);
}

MarkUnion::Groups::iterator MarkUnion::Drop(Groups::iterator group) {
  TextSpan* span = group->second;
  spans_.Remove(span);
  delete span;
  return groups_.erase(group);
}

}  // namespace vm
