// The anchor location index.
#include "sgml/model/LocationIndex.h"

#include <cstdint>
#include <functional>

namespace vm {

bool LocationIndex::Order::Less(const LocationEntry& a, const LocationEntry& b) {
  if (a.start != b.start) return a.start < b.start;
  if (a.length != b.length) return a.length > b.length;
  return std::less<const WebAnchor*>()(a.anchor, b.anchor);
}

bool LocationIndex::Insert(std::unique_ptr<LocationEntry> entry) {
  if (!entry) return false;
  // The set deletes a refused entry; inserting moves neither the entries nor the cursor.
  return entries_.insert(std::move(entry)).second;
}

bool LocationIndex::Remove(const LocationEntry& entry) {
  auto it = entries_.find(entry);
  if (it == entries_.end()) return false;
  if (it == current_) ++current_;
  entries_.erase(it);
  return true;
}

void LocationIndex::Remove(const WebAnchor* anchor) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if ((*it)->anchor != anchor) {
      ++it;
      continue;
    }
    if (it == current_) ++current_;
    it = entries_.erase(it);
  }
}

const LocationEntry* LocationIndex::First() const {
  return entries_.empty() ? nullptr : entries_.begin()->get();
}

const LocationEntry* LocationIndex::After(const LocationEntry* entry) const {
  if (!entry) return nullptr;
  auto it = entries_.upper_bound(*entry);
  return it == entries_.end() ? nullptr : it->get();
}

const LocationEntry* LocationIndex::FindFrom(int32_t position) {
  // Of the entries at a start, the longest comes first, so no entry orders before this key.
  current_ = entries_.lower_bound(LocationEntry{nullptr, position, INT32_MAX});
  return Current();
}

const LocationEntry* LocationIndex::Next() {
  if (current_ != entries_.end()) ++current_;
  return Current();
}

}  // namespace vm
