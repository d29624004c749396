// Placing many hits at once: the blocks and searched elements of a document are read as text
// ranges through the engine's element queries (a walk inside the engine), and each hit is placed
// by the ranges holding it. A common word has hits in nearly every element, and a climb a hit
// costs some ten engine calls; the map costs a few calls a title, once.
//
// The places are those Locate finds. An element holds a hit (of one character or more) exactly
// when it holds the hit's first position and is long enough, so the elements holding a hit are
// the ancestors Locate climbs that hold it whole. A block is an element, no title, figure or
// table, whose first place inside is a title element: seen from the title, it has no sibling
// before it and its parent starts where it does (a text gap before it would come first).
#include <algorithm>
#include <cstring>
#include <utility>

#include "EngineStubs.h"
#include "SearchHitPlaces.h"
#include "TextCase.h"

namespace trevik {
namespace {

// A map costs a few calls a title; a climb about ten calls a hit. Below this many hits a
// document's titles are not even queried.
constexpr size_t kMapMinHits = 64;
constexpr size_t kCallsPerClimb = 10;
constexpr size_t kTextBuffer = 300;

VmWord End(const VmRangeRecord& range) { return range.start + range.length; }

bool Contains(const VmRangeRecord& outer, const VmRangeRecord& inner) {
  return outer.start <= inner.start && End(inner) <= End(outer);
}

// The elements of one type, by a query naming it (quoted, so a name that is an operator word
// stays a name); the engine folds it as the document's names are folded.
std::string TypeQuery(const std::string& name) { return "<\"" + name + "\">"; }

std::vector<std::string> DocTypeNames(VmHDoc doc) {
  std::vector<std::string> names;
  CallVmEnumDocElements(
      doc,
      [](VmWord item, VmWord into) -> VmWord {
        const auto* record = reinterpret_cast<const VmElementTypeRecord*>(item);
        if (record && record->name)
          reinterpret_cast<std::vector<std::string>*>(into)->push_back(reinterpret_cast<const char*>(record->name));
        return 0;
      },
      reinterpret_cast<VmWord>(&names));
  return names;
}

// Nested ranges in document order (an element before those inside it), swept once with hits in
// document order: after Reach(hit) the stack holds exactly the ranges that hold the hit.
class RangeSweep {
 public:
  explicit RangeSweep(const std::vector<VmRangeRecord>& ranges) : ranges_(ranges) {}
  // Whether the ranges holding the hit are those that held the last one reached: no range starts
  // at or before it that was not yet reached, and the innermost one held still holds it.
  bool Same(const VmRangeRecord& hit) const {
    return (next_ == ranges_.size() || ranges_[next_].start > hit.start) &&
           (stack_.empty() || End(hit) <= End(ranges_[stack_.back()]));
  }
  void Reach(const VmRangeRecord& hit) {
    for (; next_ < ranges_.size() && ranges_[next_].start <= hit.start; ++next_) {
      // Element ranges nest or lie apart: one that does not hold the next has ended before it.
      while (!stack_.empty() && !Contains(ranges_[stack_.back()], ranges_[next_])) stack_.pop_back();
      stack_.push_back(next_);
    }
    // One that ends before this hit does cannot hold a later one either.
    while (!stack_.empty() && !Contains(ranges_[stack_.back()], hit)) stack_.pop_back();
  }
  const std::vector<size_t>& Holding() const { return stack_; }

 private:
  const std::vector<VmRangeRecord>& ranges_;
  size_t next_ = 0;
  std::vector<size_t> stack_;
};

}  // namespace

bool HitPlaces::ReadMap(size_t hits, std::vector<Marked>* marked) {
  const std::vector<std::string> types = DocTypeNames(doc_);
  if (types.empty()) return false;
  std::vector<std::string> titleTypes;
  for (const std::string& type : types) {
    if (type.find('"') != std::string::npos) return false;
    if (SameName(type, names_.title)) titleTypes.push_back(type);
  }
  // Blocks of two title types could not be put in one document order.
  if (titleTypes.size() > 1) return false;
  blocks_.clear();
  if (!titleTypes.empty()) {
    const VmWord set = CallVmQueryTagSet(doc_, TypeQuery(titleTypes[0]).c_str(), 0);
    if (!set) return false;
    // A title costs one call, a block's title four more and its text.
    const size_t titles = static_cast<size_t>(CallVmGetTagSetCount(set));
    if (titles * 2 > hits * kCallsPerClimb) {
      CallVmUnlockHandle(set);
      return false;
    }
    blocks_.reserve(titles);
    CallVmEnumTagSet(
        set,
        [](VmWord tag, VmWord self) -> VmWord {
          auto& places = *reinterpret_cast<HitPlaces*>(self);
          // The engine moves its cursor to each title anew, so moving it here is free.
          if (CallVmTagPrevSibling(tag)) return 0;
          char text[kTextBuffer];
          if (!CallVmGetTagText(tag, 0, text, kTextBuffer)) text[0] = 0;
          text[kTextBuffer - 1] = 0;
          if (!CallVmTagParent(tag)) return 0;
          if (places.FactsOf(CallVmGetTagName(tag)).caption) return 0;
          VmWord start = 0, length = 0;
          if (!CallVmGetTagRange(tag, &start, &length)) return 0;
          places.blocks_.push_back({{start, length}, text});
          return 0;
        },
        reinterpret_cast<VmWord>(this));
    CallVmUnlockHandle(set);
  }
  for (const std::string& type : types) {
    std::bitset<kMaxElements> bits;
    for (size_t i = 0; i < elements_.size(); ++i) bits[i] = SameName(type, elements_[i]);
    if (bits.none()) continue;
    const VmWord set = CallVmQuerySelSet(doc_, TypeQuery(type).c_str(), 0);
    if (!set) return false;
    std::vector<VmRangeRecord> ranges;
    CallVmEnumSelSet(
        set, 0,
        [](VmWord range, VmWord into) -> VmWord {
          if (const auto* record = reinterpret_cast<const VmRangeRecord*>(range))
            reinterpret_cast<std::vector<VmRangeRecord>*>(into)->push_back(*record);
          return 0;
        },
        reinterpret_cast<VmWord>(&ranges));
    CallVmUnlockHandle(set);
    for (const VmRangeRecord& range : ranges) marked->push_back({range, bits});
  }
  // Each type's elements come in document order; together, an element before those inside it.
  std::stable_sort(marked->begin(), marked->end(), [](const Marked& a, const Marked& b) {
    return a.range.start != b.range.start ? a.range.start < b.range.start : a.range.length > b.range.length;
  });
  return true;
}

bool HitPlaces::LocateByMap(const std::vector<VmRangeRecord>& hits, const std::function<void()>& pump,
                            std::vector<Place>* listed) {
  if (ofTitle_ || hits.size() < kMapMinHits) return false;
  VmWord last = 0;
  for (const VmRangeRecord& hit : hits) {
    // In document order and apart, each of one character or more.
    if (hit.length < 1 || hit.start < last) return false;
    last = End(hit);
  }
  std::vector<Marked> marked;
  if (!ReadMap(hits.size(), &marked)) {
    blocks_.clear();
    return false;
  }
  std::vector<VmRangeRecord> blockRanges, markedRanges;
  for (const Block& block : blocks_) blockRanges.push_back(block.range);
  for (const Marked& element : marked) markedRanges.push_back(element.range);
  RangeSweep blocks(blockRanges), elements(markedRanges);
  size_t seen = 0;
  for (const VmRangeRecord& hit : hits) {
    if (++seen % 256 == 0 && pump) pump();
    // Held by the ranges that held the last hit, it has that one's place, which added no line
    // or was listed: either way this one adds none.
    if (seen > 1 && blocks.Same(hit) && elements.Same(hit)) continue;
    blocks.Reach(hit);
    elements.Reach(hit);
    Place place;
    place.hit = hit;
    // The innermost block holding it; of two with one range, the later is inside.
    if (!blocks.Holding().empty()) place.block = static_cast<int>(blocks.Holding().back());
    for (size_t index : elements.Holding()) place.inElement |= marked[index].elements;
    if (!listed->empty()) {
      // As LocateListed: blocks compare by range.
      const Place& kept = listed->back();
      const VmRangeRecord a = place.block >= 0 ? BlockRange(place.block) : VmRangeRecord{0, 0};
      const VmRangeRecord b = kept.block >= 0 ? BlockRange(kept.block) : VmRangeRecord{0, 0};
      if (a.start == b.start && a.length == b.length && (place.inElement & ~kept.inElement).none()) continue;
    }
    listed->push_back(std::move(place));
  }
  return true;
}

}  // namespace trevik
