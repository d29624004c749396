// Something kept beside a range list (a view's merged marks, the ticks of its hit-mark bar) that
// hears of every change of the list as it happens.
#pragma once

namespace vm {

class RangeItem;

class RangeListWatcher {
 public:
  virtual ~RangeListWatcher() = default;
  // The item was just linked into the list.
  virtual void Linked(RangeItem& item) = 0;
  // The item was just taken out of the list (it may be deleted next).
  virtual void Unlinked(RangeItem& item) = 0;
  // Every item is about to be deleted at once; no Unlinked follows for them.
  virtual void Cleared() = 0;
};

}  // namespace vm
