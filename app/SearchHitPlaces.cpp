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

HitPlaces::Rung HitPlaces::MakeRung(const CEngineHandle& element, const std::string& name, VmWord start,
                                    VmWord length) {
  Rung rung{name, start, length, {}, SameName(name, names_.title), -1};
  for (size_t i = 0; i < elements_.size(); ++i) rung.elements[i] = SameName(name, elements_[i]);
  if (IsBlockNamed(element, name, names_)) {
    Block block;
    block.element.Assign(element);
    block.range = {start, length};
    blocks_.push_back(std::move(block));
    rung.block = static_cast<int>(blocks_.size() - 1);
  }
  return rung;
}

HitPlaces::Place HitPlaces::Locate(const VmRangeRecord& hit) {
  Place place;
  place.hit = hit;
  CEngineHandle element;
  element.SetAtDocPos(doc_, hit.start);
  VmWord start = 0, length = 0;
  if (!element.GetRange(&start, &length)) {
    ladder_.clear();
    return place;
  }
  // A hit in the last hit's innermost element shares its ladder; another climbs until it meets
  // one of the last ladder's elements and shares the rest.
  if (ladder_.empty() || ladder_[0].start != start || ladder_[0].length != length) {
    std::vector<Rung> fresh;
    for (;;) {
      const std::string name = element.GetName();
      auto known = std::find_if(ladder_.begin(), ladder_.end(), [&](const Rung& rung) {
        return rung.start == start && rung.length == length && rung.name == name;
      });
      if (known != ladder_.end()) {
        fresh.insert(fresh.end(), std::make_move_iterator(known), std::make_move_iterator(ladder_.end()));
        break;
      }
      fresh.push_back(MakeRung(element, name, start, length));
      if (!element.GoParent() || !element.GetRange(&start, &length)) break;
    }
    ladder_ = std::move(fresh);
  }
  for (const Rung& rung : ladder_) {
    if (!Holds(rung.start, rung.length, hit)) continue;
    if (rung.title && !place.title) place.title = VmRangeRecord{rung.start, rung.length};
    if (place.block < 0) place.block = rung.block;
    // For titles, the elements from the title up hold it.
    if (!ofTitle_ || place.title) place.inElement |= rung.elements;
  }
  return place;
}

const std::string& HitPlaces::BlockTitle(int index) {
  Block& block = blocks_[static_cast<size_t>(index)];
  if (!block.title) {
    CEngineHandle title;
    title.Assign(block.element);
    block.title = title.GoFirstChild() ? title.GetText() : "";
  }
  return *block.title;
}

}  // namespace trevik
