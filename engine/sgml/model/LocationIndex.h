// A document's index of the web anchors placed in its text: entries {anchor, start, length}
// ordered by start, then longer ranges first, then by anchor. The index owns its entries and
// keeps a current entry, the cursor that layout moves forward while a block emits its items.
// The webs fill it; the document only owns it.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

namespace vm {

class WebAnchor;

struct LocationEntry {
  WebAnchor* anchor = nullptr;
  int32_t start = 0;
  int32_t length = 0;
};

class LocationIndex {
 public:
  // Takes the entry; one equal to an entry already there is deleted instead. True when added.
  bool Insert(std::unique_ptr<LocationEntry> entry);
  bool Insert(WebAnchor* anchor, int32_t start, int32_t length) {
    return Insert(std::make_unique<LocationEntry>(LocationEntry{anchor, start, length}));
  }
  // Deletes the entry equal to the given one; false when there is none. A current entry that
  // goes leaves its successor current.
  bool Remove(const LocationEntry& entry);
  // Deletes every entry of the anchor.
  void Remove(const WebAnchor* anchor);

  // The first entry, and the one after an entry of the index; none past the end.
  const LocationEntry* First() const;
  const LocationEntry* After(const LocationEntry* entry) const;

  // The cursor: FindFrom makes the first entry starting at or after the position current (none
  // past the end); Next moves on and answers the new current entry.
  const LocationEntry* FindFrom(int32_t position);
  const LocationEntry* Current() const { return current_ == entries_.end() ? nullptr : current_->get(); }
  const LocationEntry* Next();

  bool IsEmpty() const { return entries_.empty(); }
  size_t Count() const { return entries_.size(); }

 private:
  struct Order {
    using is_transparent = void;
    bool operator()(const std::unique_ptr<LocationEntry>& a, const std::unique_ptr<LocationEntry>& b) const {
      return Less(*a, *b);
    }
    bool operator()(const std::unique_ptr<LocationEntry>& a, const LocationEntry& b) const { return Less(*a, b); }
    bool operator()(const LocationEntry& a, const std::unique_ptr<LocationEntry>& b) const { return Less(a, *b); }
    static bool Less(const LocationEntry& a, const LocationEntry& b);
  };
  using Entries = std::set<std::unique_ptr<LocationEntry>, Order>;

  Entries entries_;
  Entries::iterator current_ = entries_.end();
};

}  // namespace vm
