#include "SearchHitPlaces.h"

#include <algorithm>
#include <utility>

#include "DocTypeTable.h"
#include "TextCase.h"

namespace trevik {
namespace {

bool Holds(VmWord start, VmWord length, const VmRangeRecord& hit) {
  return start <= hit.start && hit.start + hit.length <= start + length;
}

// The element of that name is a block: its first child is a title and it is no figure or table.
bool IsBlockNamed(const CEngineHandle& element, const std::string& name, const BlockNames& names) {
  if (SameName(name, names.figure) || SameName(name, names.table) || SameName(name, names.title)) return false;
  CEngineHandle child;
  child.Assign(element);
  return child.GoFirstChild() && SameName(child.GetName(), names.title);
}

}  // namespace

BlockNames ProfileBlockNames() { return {DtdName("Title"), DtdName("Illus"), DtdName("Table")}; }

bool IsHitBlock(const CEngineHandle& element, const BlockNames& names) {
  return IsBlockNamed(element, element.GetName(), names);
}

bool FindHitBlock(VmHDoc doc, const VmRangeRecord& hit, const BlockNames& names, CEngineHandle* block) {
  CEngineHandle element;
  element.SetAtDocPos(doc, hit.start);
  for (bool more = element.IsValid(); more; more = element.GoParent()) {
    VmWord start = 0, length = 0;
    if (element.GetRange(&start, &length) && Holds(start, length, hit) && IsHitBlock(element, names)) {
      *block = std::move(element);
      return true;
    }
  }
  return false;
}

HitPlaces::HitPlaces(VmHDoc doc, std::vector<std::string> elements, BlockNames names, bool ofTitle)
    : doc_(doc), elements_(std::move(elements)), names_(std::move(names)), ofTitle_(ofTitle) {
  if (elements_.size() > kMaxElements) elements_.resize(kMaxElements);
}

const HitPlaces::NameFacts& HitPlaces::FactsOf(const char* name) {
  // The engine answers an element type's name at one address for as long as the document is
  // loaded, so the name is compared with the searched ones once a type, not once an element.
  for (const NameFacts& facts : facts_)
    if (facts.name == name) return facts;
  const std::string text = name ? name : "";
  NameFacts facts{name, {}, SameName(text, names_.title), false};
  facts.caption = facts.title || SameName(text, names_.figure) || SameName(text, names_.table);
  for (size_t i = 0; i < elements_.size(); ++i) facts.elements[i] = SameName(text, elements_[i]);
  facts_.push_back(facts);
  return facts_.back();
}

HitPlaces::Rung HitPlaces::MakeRung(CEngineHandle& element, const char* name, VmWord start, VmWord length,
                                    bool checkBlock) {
  const NameFacts& facts = FactsOf(name);
  Rung rung{name, start, length, facts.elements, facts.title, -1};
  if (facts.caption) return rung;
  if (!checkBlock) {
    rung.block = kUnchecked;
    return rung;
  }
  rung.block = BlockAt(element, start, length, &rung.leaf);
  return rung;
}

int HitPlaces::BlockAt(CEngineHandle& element, VmWord start, VmWord length, bool* leaf) {
  // The handle looks at the first child and comes back: a second handle for it would cost a
  // copy and a release for every element climbed. A block's title is read then too, so no
  // handle stays locked for it.
  int block = -1;
  const bool child = element.GoFirstChild();
  if (leaf) *leaf = !child;
  if (child) {
    if (FactsOf(element.NameText()).title) {
      blocks_.push_back({{start, length}, element.GetText()});
      block = static_cast<int>(blocks_.size() - 1);
    }
    element.GoParent();
  }
  return block;
}

int HitPlaces::BlockOfRung(size_t index, const VmRangeRecord& hit) {
  Rung& rung = ladder_[index];
  if (rung.block != kUnchecked) return rung.block;
  // The rung is `index` steps above the hit's innermost element.
  CEngineHandle element;
  element.SetAtDocPos(doc_, hit.start);
  bool there = element.IsValid();
  for (size_t step = 0; there && step < index; ++step) there = element.GoParent();
  rung.block = there ? BlockAt(element, rung.start, rung.length) : -1;
  return rung.block;
}

bool HitPlaces::SameAsLast(const VmRangeRecord& hit) const {
  if (!lastHit_ || ladder_.empty() || !ladder_[0].leaf || hit.length < 1) return false;
  const Rung& element = ladder_[0];
  // The element the engine finds at any position inside it is that one: it has none inside.
  return hit.start >= lastHit_->start && Holds(element.start, element.length, *lastHit_) &&
         Holds(element.start, element.length, hit);
}

std::vector<HitPlaces::Place> HitPlaces::LocateListed(const std::vector<VmRangeRecord>& hits,
                                                      const std::function<void()>& pump) {
  std::vector<Place> listed;
  placedByMap_ = LocateByMap(hits, pump, &listed);
  if (placedByMap_) return listed;
  auto blockRange = [this](const Place& place) {
    return place.block >= 0 ? BlockRange(place.block) : VmRangeRecord{0, 0};
  };
  size_t seen = 0;
  for (const VmRangeRecord& hit : hits) {
    if (++seen % 256 == 0 && pump) pump();
    if (SameAsLast(hit)) continue;
    Place place = Locate(hit);
    if (!listed.empty()) {
      const Place& last = listed.back();
      const VmRangeRecord a = blockRange(place), b = blockRange(last);
      if (a.start == b.start && a.length == b.length && (place.inElement & ~last.inElement).none()) continue;
    }
    listed.push_back(std::move(place));
  }
  return listed;
}

HitPlaces::Place HitPlaces::Locate(const VmRangeRecord& hit) {
  Place place;
  place.hit = hit;
  lastHit_ = hit;
  CEngineHandle element;
  element.SetAtDocPos(doc_, hit.start);
  VmWord start = 0, length = 0;
  if (!element.GetRange(&start, &length)) {
    ladder_.clear();
    return place;
  }
  // A hit in the last hit's innermost element shares its ladder; another climbs until it meets
  // one of the last ladder's elements and shares the rest. Above the block found for this hit
  // an element's first child is looked at only when a later hit needs it.
  if (ladder_.empty() || ladder_[0].start != start || ladder_[0].length != length) {
    fresh_.clear();
    bool blockFound = false;
    for (;;) {
      const char* name = element.NameText();
      auto known = std::find_if(ladder_.begin(), ladder_.end(), [&](const Rung& rung) {
        return rung.start == start && rung.length == length && rung.name == name;
      });
      if (known != ladder_.end()) {
        fresh_.insert(fresh_.end(), known, ladder_.end());
        break;
      }
      fresh_.push_back(MakeRung(element, name, start, length, !blockFound));
      blockFound = blockFound || (fresh_.back().block >= 0 && Holds(start, length, hit));
      if (!element.GoParent() || !element.GetRange(&start, &length)) break;
    }
    ladder_.swap(fresh_);
  }
  for (size_t index = 0; index < ladder_.size(); ++index) {
    const Rung& rung = ladder_[index];
    if (!Holds(rung.start, rung.length, hit)) continue;
    if (rung.title && !place.title) place.title = VmRangeRecord{rung.start, rung.length};
    if (place.block < 0) place.block = BlockOfRung(index, hit);
    // For titles, the elements from the title up hold it.
    if (!ofTitle_ || place.title) place.inElement |= rung.elements;
  }
  return place;
}

}  // namespace trevik
